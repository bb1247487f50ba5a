// The recording batch: quads cut to the clip, colours multiplied by the alpha stack.
#include "engine/render/recording_batch2d.h"

namespace engine::render {

// All three stacks are reset here, so anything left pushed in the previous frame cannot affect
// this one.
void RecordingBatch2D::Begin(int width, int height) {
    quads_.clear();
    clips_.Reset();
    alphas_.Reset();
    rotations_.Reset();
    width_ = width;
    height_ = height;
    unbalanced_ = 0;
    inFrame_ = true;
}

void RecordingBatch2D::Add(const Rect& dest, const Texture* texture, const Rect& uv, Color color, bool coverage) {
    Rect d = dest, t = uv;
    if (clips_.active()) {
        // CutQuad trims the rectangle and its texture coordinates together; false means nothing is
        // left to record.
        if (!CutQuad(d, t, clips_.current())) return;
    } else if (!(d.width > 0) || !(d.height > 0)) {
        // The negated tests above also drop a NaN size, which "<= 0" would let through.
        return;
    }
    // Alpha and rotation are stored by value, so later pops do not change recorded quads.
    quads_.push_back({d, texture, t, ApplyAlpha(color, alphas_.current()), coverage, rotations_.angle()});
}

void RecordingBatch2D::Quad(const Rect& dest, const Texture* texture, const Rect& uv, Color color) {
    Add(dest, texture, uv, color, false);
}

void RecordingBatch2D::AlphaQuad(const Rect& dest, const Texture* texture, const Rect& uv, Color color) {
    Add(dest, texture, uv, color, true);
}

void RecordingBatch2D::PopClip() {
    if (!clips_.Pop()) ++unbalanced_;
}

void RecordingBatch2D::PopAlpha() {
    if (!alphas_.Pop()) ++unbalanced_;
}

void RecordingBatch2D::PopRotation() {
    if (!rotations_.Pop()) ++unbalanced_;
}

// Two clips left open plus one earlier surplus PopAlpha give 3.
void RecordingBatch2D::End() {
    unbalanced_ += static_cast<int>(clips_.depth() + alphas_.depth() + rotations_.depth());
    inFrame_ = false;
}

}  // namespace engine::render
