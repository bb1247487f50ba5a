// Values the game's operators set remotely (the advert switches), as whole numbers by key. Backends:
// null (none: the game keeps its defaults), recording (tests: values set by hand) and the desktop
// stand-in, a JSON file of keys and whole numbers in the data folder.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace services {

class NullRemoteSettings;

class RemoteSettings {
public:
    using NullBackend = NullRemoteSettings;
    using Values = std::map<std::string, std::int32_t>;
    virtual ~RemoteSettings() = default;
    // The values last fetched; a key that is absent keeps the game's own value.
    virtual Values Fetch() = 0;
};

class NullRemoteSettings final : public RemoteSettings {
public:
    Values Fetch() override { return {}; }
};

class RecordingRemoteSettings final : public RemoteSettings {
public:
    Values values;
    int fetches = 0;
    Values Fetch() override {
        ++fetches;
        return values;
    }
};

// Reads `path` at every fetch: an object of keys and whole numbers. A missing file is no values; a
// malformed file or a value that is not a whole number is logged and skipped.
class FileRemoteSettings final : public RemoteSettings {
public:
    explicit FileRemoteSettings(std::string path) : path_(std::move(path)) {}
    Values Fetch() override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace services
