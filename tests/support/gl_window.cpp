// Opening the tests' GL window, or saying why not.
#include "support/gl_window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define TV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a compiler without __has_feature could not parse it in the #elif
// line.
#define TV_UNDER_ASAN 1
#endif
#endif

namespace testing_support {

std::unique_ptr<engine::Window> OpenTestWindow(const char* title, int width, int height, std::string& skipReason) {
#ifdef TV_UNDER_ASAN
    const char* asan = std::getenv("ASAN_OPTIONS");
    if (!asan || !std::strstr(asan, "detect_leaks=0")) {
        skipReason = "under AddressSanitizer with leak checks (set ASAN_OPTIONS=detect_leaks=0 to run)";
        return nullptr;
    }
#endif
    // The final 0 keeps a driver that is already set. It has to come before Open, which brings up
    // the video.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = std::make_unique<engine::Window>();
    std::string error;
    if (!window->Open(title, width, height, error)) {
        skipReason = "no GL context: " + error;
        return nullptr;
    }
    // Swaps no longer wait for the display's refresh. The call acts on the current GL context, so
    // it follows Open.
    SDL_GL_SetSwapInterval(0);
    return window;
}

}  // namespace testing_support
