// SDL2 window and GL context.
#include "engine/app/window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <vector>

#include "engine/render/renderer2d.h"
#include "engine/render3d/renderer3d.h"

namespace engine {

namespace {
// A frame that takes longer than this to draw is not waited for any longer (a stuck driver must not
// freeze the game's clocks and input for good).
constexpr GLuint64 kFrameWaitLimitNs = 1'000'000'000;
}  // namespace

// The fence and the renderers' objects need the context, the context needs its window, and the
// video system goes last. Open clears or never sets these members when it fails, so nothing is
// released twice.
Window::~Window() {
    if (previousFrameDone_) glDeleteSync(static_cast<GLsync>(previousFrameDone_));
    // GPU objects die with the context: the renderer lets go of its handles while it is current.
    if (context_) render3d::ReleaseGpuResources();
    if (context_) render::ReleaseGpuResources();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Each failure path undoes the steps before it in reverse order and leaves window_ null, so isOpen
// stays false and the destructor does not shut the video system down a second time.
bool Window::Open(const std::string& title, int width, int height, std::string& error) {
    // Set before the video system starts, so that high-density drawing is not switched off.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    // SDL reads the GL attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    return true;
}

void Window::PollEvents(const std::function<void(const SDL_Event&)>& handler) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handler(e);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

// A window 540 points wide with a drawable of 1080 pixels gives 2. A width of zero gives 1 instead
// of a division by zero.
float Window::pixelsPerPointX() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(w) : 1.0f;
}

float Window::pixelsPerPointY() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h > 0 ? static_cast<float>(drawableHeight()) / static_cast<float>(h) : 1.0f;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// The viewport is set anew each frame because the window can be resized, and GL does not follow
// the new size by itself.
void Window::BeginFrame(float r, float g, float b) {
    glViewport(0, 0, drawableWidth(), drawableHeight());
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The fence waited for belongs to the frame before the one just presented; the new fence then
// takes its place. On the first frame there is none, so nothing is waited for.
void Window::EndFrame() {
    SDL_GL_SwapWindow(window_);
    if (previousFrameDone_) {
        auto* fence = static_cast<GLsync>(previousFrameDone_);
        // The flush bit sends the fence to the GPU if it is still queued; without it the wait
        // could run to its limit. The result is not examined: after a timeout the fence is dropped
        // and the program carries on.
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitLimitNs);
        glDeleteSync(fence);
    }
    previousFrameDone_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::SetVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

bool Window::Shown() const { return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0; }

bool Window::SaveScreenshot(const std::string& path, std::string& error) {
    const int w = drawableWidth(), h = drawableHeight();
    // The width is widened before multiplying, so the byte count is not computed in int.
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Called after drawing and before presenting: the back buffer holds the finished frame.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // GL returns the bottom row first and PNG starts at the top. With a height of 960, output
        // row 0 comes from row 959.
        std::copy_n(&pixels[static_cast<size_t>(h - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
        // Alpha in the back buffer is whatever drawing left there, and it would show as
        // transparency in the picture.
        for (size_t x = 0; x < static_cast<size_t>(w); ++x) flipped[static_cast<size_t>(y) * row + x * 4 + 3] = 255;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(row))) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace engine
