// Keeping the portrait canvas whole in any window: where it lies in the drawable, and an offscreen
// target of its size that is drawn into and then copied there, with dark bars beside it.
#pragma once

namespace engine {

// The canvas's place in the window, in drawable pixels from the top left.
struct CanvasArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const CanvasArea&) const = default;
};

// The largest area of the portrait shape (9:16) centred in a `width` × `height` drawable. A window
// at least as tall as that shape gets its whole drawable (a taller phone keeps its full width); a
// wider one, landscape or square, gets bars left and right.
CanvasArea PortraitArea(int width, int height);

// The GL side: a colour and depth target of the area's size. Needs the window's context.
class Letterbox {
public:
    Letterbox() = default;
    ~Letterbox();
    Letterbox(const Letterbox&) = delete;
    Letterbox& operator=(const Letterbox&) = delete;

    // Makes the target current (created or resized as needed) and clears it to the colour.
    void Begin(int width, int height, float r, float g, float b);
    // Back to the window: its drawable is cleared to the bars' colour and the target copied into
    // `area`.
    void Present(const CanvasArea& area, int drawableWidth, int drawableHeight);
    // Lets go of the GL objects (before the context goes).
    void Release();

private:
    unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
