// The recording sound backend's read-outs.
#include "services/sound.h"

namespace services {

std::vector<std::string> RecordingSound::Names() const {
    std::vector<std::string> out;
    for (const Call& c : calls_.Calls()) out.push_back(c.Name);
    return out;
}

}  // namespace services
