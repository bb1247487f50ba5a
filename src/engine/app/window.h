// The game window: an SDL2 window with an OpenGL 3.3 core context, frame pacing and screenshots.
#pragma once

#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window; on failure returns false and sets `error`.
    bool Open(const std::string& title, int width, int height, std::string& error);
    bool isOpen() const { return window_ != nullptr; }

    // Drains SDL's event queue into `handler`.
    void PollEvents(const std::function<void(const SDL_Event&)>& handler);
    void BeginFrame(float r, float g, float b);
    // Presents the frame, then waits until the one before it is drawn: at most two frames are in
    // flight. A swap alone may neither flush nor wait (SDL's offscreen driver), and a software
    // rasteriser then falls hundreds of frames behind, holding each one's commands in memory.
    void EndFrame();
    void SetTitle(const std::string& title);
    // Whether the swap waits for the display's refresh (asked for; a driver may not do it).
    void SetVsync(bool on);
    // Neither hidden nor minimised: there is something to draw for.
    bool Shown() const;
    int drawableWidth() const;
    int drawableHeight() const;
    // Drawable pixels per window point on each axis (above 1 on high-density screens): mouse
    // events come in points, drawing and the interface work in pixels.
    float pixelsPerPointX() const;
    float pixelsPerPointY() const;

    // Writes the frame drawn since BeginFrame (call before EndFrame) as a PNG with opaque alpha.
    bool SaveScreenshot(const std::string& path, std::string& error);

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void* previousFrameDone_ = nullptr;  // a GL fence after the last frame presented
};

}  // namespace engine
