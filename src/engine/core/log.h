// The debug log: plain lines, no levels. Tests capture it; the program can mirror it to a file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes one line to the log (stderr when no file is set, plus every capture in place).
void Log(std::string_view line);

// Mirrors the log into a file (appending). Returns false when the file cannot be opened.
bool SetLogFile(const std::string& path);
// Silences the copy to stderr (headless tools that print their own output).
void SetLogToStderr(bool on);

// Collects every line logged while it lives; used by tests to assert on the exact texts.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;  // any line that contains the text
    size_t count(std::string_view text) const;   // lines that contain the text
    void clear() { lines_.clear(); }

private:
    friend void Log(std::string_view line);
    std::vector<std::string> lines_;
};

}  // namespace engine
