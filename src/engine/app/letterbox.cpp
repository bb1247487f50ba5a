// The portrait area of a window and the offscreen target the letterboxed frame is drawn into.
#include "engine/app/letterbox.h"

#include <epoxy/gl.h>

#include <cmath>

namespace engine {

namespace {
constexpr int kShapeWide = 9, kShapeTall = 16;
}  // namespace

CanvasArea PortraitArea(int width, int height) {
    if (width <= 0 || height <= 0) return {0, 0, width, height};
    // Wider than the shape by more than a pixel's rounding: bars beside it.
    const int fitted = static_cast<int>(std::lround(static_cast<double>(height) * kShapeWide / kShapeTall));
    if (width <= fitted + 1) return {0, 0, width, height};
    return {(width - fitted) / 2, 0, fitted, height};
}

Letterbox::~Letterbox() { Release(); }

void Letterbox::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

void Letterbox::Begin(int width, int height, float r, float g, float b) {
    if (width != width_ || height != height_ || !framebuffer_) {
        Release();
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width, height);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Letterbox::Present(const CanvasArea& area, int drawableWidth, int drawableHeight) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0.02f, 0.03f, 0.06f, 1.0f);  // the bars: near black, so the canvas reads as the screen
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // GL counts rows from the bottom; the area is from the top.
    const int bottom = drawableHeight - area.y - area.height;
    glBlitFramebuffer(0, 0, width_, height_, area.x, bottom, area.x + area.width, bottom + area.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
