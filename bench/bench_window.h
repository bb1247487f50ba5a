// The one GL window the frame benchmarks draw into (540 × 960, SDL's offscreen driver by default).
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/app/window.h"

namespace bench_support {

inline constexpr int kWindowWidth = 540, kWindowHeight = 960;

struct GlWindow {
    engine::Window* window = nullptr;
    SDL_Window* sdlWindow = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;

    void MakeCurrent() const { SDL_GL_MakeCurrent(sdlWindow, context); }
};

// Opened on first use and never closed: closing it would release the icon sheet's and the glyph
// pages' GPU copies under the benchmarks that run later, and at exit the renderer it would release
// them through may already be gone.
inline GlWindow& SharedWindow() {
    static GlWindow w = [] {
        GlWindow h;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("TARNVALE_FPS", "0", 1);  // the frame alone, without the frame-rate readout
        auto* window = new engine::Window();
        if (!window->Open("bench", kWindowWidth, kWindowHeight, h.error)) {
            delete window;
            return h;
        }
        SDL_GL_SetSwapInterval(0);  // measure the drawing, not a display's refresh
        h.window = window;
        h.sdlWindow = SDL_GL_GetCurrentWindow();
        h.context = SDL_GL_GetCurrentContext();
        // The textures uploaded here (icon sheet, glyph pages) are process-wide: contexts made after
        // this one share them, so the other GL benchmarks still see them.
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        return h;
    }();
    return w;
}

}  // namespace bench_support
