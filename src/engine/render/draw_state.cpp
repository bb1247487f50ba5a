// Clip and alpha stacks shared by the GL batch and the recorder.
#include "engine/render/draw_state.h"

#include <cmath>

#include <algorithm>

namespace engine::render {

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // NaN sizes fall through to an empty rectangle.
    if (!(x1 > x0) || !(y1 > y0)) return Rect{x0, y0, 0, 0};
    return Rect::MinMax(x0, y0, x1, y1);
}

void ClipStack::Push(const Rect& rect) {
    Rect r = rect;
    if (!(r.width > 0) || !(r.height > 0)) r = Rect{r.x, r.y, 0, 0};
    stack_.push_back(stack_.empty() ? r : Intersect(stack_.back(), r));
}

bool ClipStack::Pop() {
    if (stack_.empty()) return false;
    stack_.pop_back();
    return true;
}

void AlphaStack::Push(float alpha) {
    if (!(alpha >= 0)) alpha = 0;  // NaN and negatives hide
    stack_.push_back(current() * std::min(alpha, 1.0f));
}

bool AlphaStack::Pop() {
    if (stack_.empty()) return false;
    stack_.pop_back();
    return true;
}

bool CutQuad(Rect& dest, Rect& uv, const Rect& clip) {
    if (!(dest.width > 0) || !(dest.height > 0)) return false;
    const Rect cut = Intersect(dest, clip);
    if (cut.width <= 0 || cut.height <= 0) return false;
    if (cut == dest) return true;
    const float su = uv.width / dest.width, sv = uv.height / dest.height;
    uv = Rect{uv.x + (cut.x - dest.x) * su, uv.y + (cut.y - dest.y) * sv, cut.width * su, cut.height * sv};
    dest = cut;
    return true;
}

Color ApplyAlpha(Color color, float alpha) {
    float a = color.a * alpha;
    if (!(a >= 0)) a = 0;
    color.a = std::min(a, 1.0f);
    return color;
}

void RotationStack::Push(glm::vec2 pivot, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    // Screen y points down, so a positive angle turns clockwise as seen.
    const glm::mat2 turn(c, s, -s, c);
    // p' = pivot + turn * (p - pivot), then the outer rotations.
    Entry e{turn, pivot - turn * pivot, radians};
    if (!stack_.empty()) {
        const Entry& outer = stack_.back();
        e = Entry{outer.linear * e.linear, outer.linear * e.offset + outer.offset, outer.angle + radians};
    }
    stack_.push_back(e);
}

bool RotationStack::Pop() {
    if (stack_.empty()) return false;
    stack_.pop_back();
    return true;
}

glm::vec2 RotationStack::Apply(glm::vec2 p) const {
    if (stack_.empty()) return p;
    return stack_.back().linear * p + stack_.back().offset;
}

}  // namespace engine::render
