// A Batch2D that records what would be drawn, clip and alpha applied, for headless tests.
#pragma once

#include <vector>

#include "engine/render/batch2d.h"
#include "engine/render/draw_state.h"

namespace engine::render {

struct RecordedQuad {
    Rect dest;  // after clipping
    const Texture* texture = nullptr;  // nullptr: a solid fill
    Rect uv;    // cut with dest
    Color color;  // alpha stack applied (straight alpha)
    bool coverage = false;  // drawn with AlphaQuad
    float rotation = 0;     // radians of the rotations in effect
};

// Records every quad that survives clipping, as the GL batch would draw it (the GL batch cuts with
// the scissor instead, to the same pixels). Begin clears the record; End keeps it for reading.
class RecordingBatch2D final : public Batch2D {
public:
    void Begin(int width, int height) override;
    void Quad(const Rect& dest, const Texture* texture, const Rect& uv, Color color) override;
    void AlphaQuad(const Rect& dest, const Texture* texture, const Rect& uv, Color color) override;
    void PushClip(const Rect& rect) override { clips_.Push(rect); }
    void PopClip() override;
    void PushAlpha(float alpha) override { alphas_.Push(alpha); }
    void PopAlpha() override;
    void PushRotation(glm::vec2 pivot, float radians) override { rotations_.Push(pivot, radians); }
    void PopRotation() override;
    void End() override;

    const std::vector<RecordedQuad>& quads() const { return quads_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Pushes still open at End (a caller that forgot to pop), and pops with nothing pushed.
    int unbalanced() const { return unbalanced_; }
    size_t clipDepth() const { return clips_.depth(); }
    float alpha() const { return alphas_.current(); }
    bool inFrame() const { return inFrame_; }

private:
    void Add(const Rect& dest, const Texture* texture, const Rect& uv, Color color, bool coverage);

    std::vector<RecordedQuad> quads_;
    ClipStack clips_;
    AlphaStack alphas_;
    RotationStack rotations_;
    int width_ = 0, height_ = 0;
    int unbalanced_ = 0;
    bool inFrame_ = false;
};

}  // namespace engine::render
