// The debug log sink.
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
// Sends each line to every live capture, to stderr only while no capture is live, and to the
// mirror file when one is open; all of this state is shared and unlocked.
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}
FILE* g_file = nullptr;
bool g_stderr = true;
}  // namespace

void Log(std::string_view line) {
    for (LogCapture* c : captures()) c->lines_.emplace_back(line);
    if (g_stderr && captures().empty()) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (g_file) {
        std::fwrite(line.data(), 1, line.size(), g_file);
        std::fputc('\n', g_file);
        // Flushing per line keeps what was already logged if the program then crashes.
        std::fflush(g_file);
    }
}

bool SetLogFile(const std::string& path) {
    // The old file closes first, so a failed open leaves no mirror.
    if (g_file) std::fclose(g_file);
    g_file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    return path.empty() || g_file != nullptr;
}

void SetLogToStderr(bool on) { g_stderr = on; }

LogCapture::LogCapture() { captures().push_back(this); }
// Removal is by address, so captures may end in any order.
LogCapture::~LogCapture() { std::erase(captures(), this); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

// A line holding the text twice counts once.
size_t LogCapture::count(std::string_view text) const {
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

}  // namespace engine
