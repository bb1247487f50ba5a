// The recording notification backend's read-outs.
#include "services/notifications.h"

namespace services {

std::vector<RecordingNotifications::Call> RecordingNotifications::ShownOf(int32_t kind) const {
    std::vector<Call> out;
    for (const Call& c : calls_.Calls())
        if (!c.Close && c.Kind == kind) out.push_back(c);
    return out;
}

}  // namespace services
