// The desktop's remote settings: a JSON file in the data folder.
#include "services/remote_settings.h"

#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace services {

RemoteSettings::Values FileRemoteSettings::Fetch() {
    std::ifstream in(path_);
    if (!in) return {};
    // The `false` turns off parse exceptions: malformed text comes back as a discarded value,
    // tested below.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log("Remote settings: " + path_ + " is not a JSON object; ignored");
        return {};
    }
    Values values;
    for (const auto& [key, value] : doc.items()) {
        // Compared as 64 bits before narrowing, so 2147483648 is skipped instead of wrapping to a
        // negative number. 1.0 and true are skipped too, and the remaining keys are still read.
        if (!value.is_number_integer() || value.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
            value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
            engine::Log("Remote settings: \"" + key + "\" is not a whole number; ignored");
            continue;
        }
        values[key] = value.get<std::int32_t>();
    }
    return values;
}

}  // namespace services
