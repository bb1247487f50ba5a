// A child program for the kill test: saves two keys that must always agree, as fast as it can, until killed.
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/prefs/prefs.h"

// "a" holds the counter's text repeated to about 64 KB, "b" the counter; both go in one Save().
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_writer <data dir>\n");
        return 2;
    }
    std::string error;
    if (!engine::Prefs::OpenFile(argv[1], error)) {
        std::fprintf(stderr, "prefs_writer: %s\n", error.c_str());
        return 3;
    }
    engine::PrefsStore& prefs = engine::Prefs::Current();
    // Carry on from what an earlier, killed writer committed, so the test can see that it stays.
    for (int32_t counter = prefs.GetInt("b") + 1;; ++counter) {
        const std::string digits = std::to_string(counter);
        std::string text;
        text.reserve(64 * 1024 + digits.size());
        while (text.size() < 64 * 1024) text += digits;
        prefs.SetString("a", text);
        prefs.SetInt("b", counter);
        if (!prefs.Save()) return 4;
        // Tells the test how long a start takes on this machine (sanitizer builds start slowly).
        if (counter == 1) std::ofstream(std::string(argv[1]) + "/first-save-done");
    }
}
