// A window with a GL context for the tests that draw (SDL's offscreen driver unless another is set).
#pragma once

#include <memory>
#include <string>

#include "engine/app/window.h"

namespace testing_support {

// The open window, or nullptr with `skipReason` set: no GL context here, or a build under
// AddressSanitizer whose leak checker would report the GL driver's own allocations at exit.
std::unique_ptr<engine::Window> OpenTestWindow(const char* title, int width, int height, std::string& skipReason);

}  // namespace testing_support
