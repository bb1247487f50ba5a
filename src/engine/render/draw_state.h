// The clip and alpha stacks every Batch2D implementation keeps, and cutting a quad to a clip.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"
#include "engine/render/batch2d.h"

namespace engine::render {

// Nested clip rectangles: each push intersects with the one in effect, so a child never draws
// outside its parent. An empty intersection clips everything away.
class ClipStack {
public:
    void Reset() { stack_.clear(); }
    void Push(const Rect& rect);
    // Returns false (and changes nothing) when nothing is pushed.
    bool Pop();
    bool active() const { return !stack_.empty(); }
    // The clip in effect (only meaningful when active()); its width or height may be 0.
    const Rect& current() const { return stack_.back(); }
    size_t depth() const { return stack_.size(); }

private:
    std::vector<Rect> stack_;
};

// Nested alphas multiply.
class AlphaStack {
public:
    void Reset() { stack_.clear(); }
    void Push(float alpha);
    bool Pop();
    float current() const { return stack_.empty() ? 1.0f : stack_.back(); }
    size_t depth() const { return stack_.size(); }

private:
    std::vector<float> stack_;
};

// Nested rotations about screen points (a wobbling button, a turning sunburst). Each push turns
// everything drawn until its pop about `pivot`, after the rotations already in effect.
class RotationStack {
public:
    void Reset() { stack_.clear(); }
    void Push(glm::vec2 pivot, float radians);
    bool Pop();
    bool active() const { return !stack_.empty(); }
    size_t depth() const { return stack_.size(); }
    // Total angle in effect (radians).
    float angle() const { return stack_.empty() ? 0.0f : stack_.back().angle; }
    // A point drawn while the rotations are in effect ends up here.
    glm::vec2 Apply(glm::vec2 p) const;

private:
    struct Entry {
        glm::mat2 linear;
        glm::vec2 offset;
        float angle;
    };
    std::vector<Entry> stack_;
};

// The intersection of two rectangles; width and height are 0 when they do not overlap.
Rect Intersect(const Rect& a, const Rect& b);

// Cuts `dest` to `clip`, moving the texture coordinates with it (axis-aligned quads interpolate
// linearly, so the cut is exact). Returns false when nothing of the quad is left. Quads with no
// area (width or height 0 or less) are dropped too.
bool CutQuad(Rect& dest, Rect& uv, const Rect& clip);

// `color` with its alpha multiplied by `alpha`, clamped to 0..1.
Color ApplyAlpha(Color color, float alpha);

}  // namespace engine::render
