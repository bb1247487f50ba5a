// Polygons in the plane: ear-clipping triangulation, mitred offsets, convex clipping.
#include "engine/geometry/polygon.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace engine {

namespace {

// Works on outlines whose closing edge is implied, so a corner's neighbours are found modulo the
// corner count. SignedArea2 gives the winding, which the triangulation, offset, normal and
// clipping code turns into a sign so that either direction works. InsetUpTo retries OffsetPolygon
// with smaller distances, and OffsetPolygon rejects a result by comparing areas and then asking
// IsSimple, which tests pairs of edges with SegmentsCross. No state is kept between calls.
bool SegmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    auto orient = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {
        const double v = (static_cast<double>(q.x) - p.x) * (static_cast<double>(r.y) - p.y) -
                         (static_cast<double>(q.y) - p.y) * (static_cast<double>(r.x) - p.x);
        return v > 0 ? 1 : (v < 0 ? -1 : 0);
    };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    return o1 != o2 && o3 != o4 && o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0;
}

}  // namespace

double SignedArea2(std::span<const glm::vec2> p) {
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const glm::vec2& a = p[i];
        const glm::vec2& b = p[(i + 1) % p.size()];
        // For the unit square (0,0), (1,0), (1,1), (0,1) the terms are 0, 1, 1, 0: the sum 2 is
        // twice the area.
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

std::vector<uint32_t> TriangulatePolygon(std::span<const glm::vec2> polygon) {
    std::vector<uint32_t> out;
    if (polygon.size() < 3) return out;
    // Multiplying each cross product by this makes a positive value mean convex for both windings.
    const double orientation = SignedArea2(polygon) >= 0 ? 1.0 : -1.0;
    std::vector<uint32_t> ring;
    for (uint32_t i = 0; i < polygon.size(); ++i) {
        // Repeated corners would make zero-length edges that confuse the ear tests.
        if (!ring.empty() && polygon[i] == polygon[ring.back()]) continue;
        // The ring holds indices into the input, so skipped corners do not shift the indices that
        // are returned.
        ring.push_back(i);
    }
    while (ring.size() > 1 && polygon[ring.front()] == polygon[ring.back()]) ring.pop_back();

    auto cross = [&](uint32_t a, uint32_t b, uint32_t c) {
        const glm::dvec2 pa(polygon[a]), pb(polygon[b]), pc(polygon[c]);
        return ((pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x)) * orientation;
    };
    // Inside or on the edges of triangle abc (which turns the polygon's way).
    auto inside = [&](uint32_t p, uint32_t a, uint32_t b, uint32_t c) {
        return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
    };
    size_t start = 0;
    while (ring.size() > 3) {
        const size_t n = ring.size();
        bool clipped = false;
        for (size_t k = 0; k < n && !clipped; ++k) {
            const size_t i = (start + k) % n;
            const uint32_t a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            if (cross(a, b, c) <= 0) continue;  // reflex or straight: not an ear
            bool ear = true;
            for (size_t j = 0; j < n && ear; ++j) {
                const uint32_t p = ring[j];
                if (p == a || p == b || p == c) continue;
                // Another index may hold the same point, as where an outline touches itself. The
                // edge-inclusive inside test would count it and block a valid ear.
                if (polygon[p] == polygon[a] || polygon[p] == polygon[b] || polygon[p] == polygon[c]) continue;
                if (inside(p, a, b, c)) ear = false;
            }
            if (!ear) continue;
            out.insert(out.end(), {a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            // After the erase this slot holds the corner that followed, so the search goes on
            // round the ring. If the last slot was erased, the modulo wraps it to 0.
            start = i;
            clipped = true;
        }
        if (clipped) continue;
        // No ear: the rest is degenerate (straight runs) or not simple. Drop a straight corner if
        // there is one, else clip the most convex corner anyway so the loop always ends.
        size_t best = 0;
        double bestCross = -std::numeric_limits<double>::infinity();
        bool dropped = false;
        for (size_t i = 0; i < n; ++i) {
            const double c = cross(ring[(i + n - 1) % n], ring[i], ring[(i + 1) % n]);
            // A straight corner spans no area, so it goes without a triangle. The erase shifts the
            // later slots, hence the break and a fresh pass.
            if (std::abs(c) < 1e-12) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                dropped = true;
                break;
            }
            if (c > bestCross) {
                bestCross = c;
                best = i;
            }
        }
        if (dropped) continue;
        out.insert(out.end(), {ring[(best + n - 1) % n], ring[best], ring[(best + 1) % n]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(best));
    }
    // The ring can hold fewer than three corners here once repeats are removed, and a flat last
    // triangle is left out.
    if (ring.size() == 3 && cross(ring[0], ring[1], ring[2]) > 0) out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}

bool IsSimple(std::span<const glm::vec2> p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
        }
    return true;
}

std::vector<glm::vec2> OffsetPolygon(std::span<const glm::vec2> polygon, float distance) {
    const size_t n = polygon.size();
    if (n < 3) return {};
    const float sign = SignedArea2(polygon) >= 0 ? 1.0f : -1.0f;
    auto inward = [&](size_t i) {  // of the edge from corner i to i + 1
        const glm::vec2 e = polygon[(i + 1) % n] - polygon[i];
        const float length = glm::length(e);
        // The left normal of an edge points inwards when the outline turns counter-clockwise; sign
        // flips it otherwise. A tiny edge gives zero, so the corner follows its other edge alone.
        return length > 1e-6f ? sign * glm::vec2(-e.y, e.x) / length : glm::vec2(0.0f);
    };
    std::vector<glm::vec2> out(n);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 n0 = inward((i + n - 1) % n), n1 = inward(i);
        const float denom = 1.0f + glm::dot(n0, n1);
        // This shift has length `distance` along both normals. With normals (1,0) and (0,1), denom
        // is 1 and the corner moves by (distance, distance). When the edges double back denom
        // nears zero, so one normal is used instead of dividing.
        glm::vec2 v = denom > 1e-3f ? (n0 + n1) * (distance / denom) : n1 * distance;
        const float cap = std::abs(distance) * 2.5f;  // sharp corners would throw mitres far off
        if (glm::length(v) > cap) v = glm::normalize(v) * cap;
        out[i] = polygon[i] + v;
    }
    const double before = SignedArea2(polygon), after = SignedArea2(out);
    // An inset that overshoots can keep its winding: a square of side 2 inset by 3 comes out with
    // side 4, its doubled area going from 8 to 32. The size test catches that, the sign test a
    // flipped winding.
    if ((before > 0) != (after > 0) || (distance > 0 && std::abs(after) >= std::abs(before))) return {};
    if (!IsSimple(out)) return {};
    return out;
}

std::vector<glm::vec2> CleanOutline(std::span<const glm::vec2> polygon, float minGap) {
    std::vector<glm::vec2> out;
    // The gap is measured from the last corner kept, not the last one seen: at 0, 0.03 and 0.06
    // along a line with a gap of 0.05, only the middle one goes.
    for (const glm::vec2& p : polygon)
        if (out.empty() || glm::length(p - out.back()) >= minGap) out.push_back(p);
    while (out.size() > 1 && glm::length(out.back() - out.front()) < minGap) out.pop_back();
    return out;
}

std::vector<glm::vec2> InsetUpTo(std::span<const glm::vec2> polygon, float distance) {
    // Each try starts again from the original outline, at 1, 0.75, 0.5625 and so on of the
    // distance, down to a fifth of it. The absolute values let negative distances shrink the same
    // way.
    for (float d = distance; std::abs(d) >= std::abs(distance) * 0.2f; d *= 0.75f) {
        std::vector<glm::vec2> inset = OffsetPolygon(polygon, d);
        if (!inset.empty()) return inset;
    }
    return {};
}

glm::vec2 OutwardNormal(std::span<const glm::vec2> polygon, size_t i) {
    const glm::vec2 e = polygon[(i + 1) % polygon.size()] - polygon[i];
    const float length = glm::length(e);
    // Written as a negation so that a NaN length also gives the zero normal.
    if (!(length > 1e-6f)) return glm::vec2(0.0f);
    const float sign = SignedArea2(polygon) >= 0 ? 1.0f : -1.0f;
    return -sign * glm::vec2(-e.y, e.x) / length;
}

std::vector<glm::vec2> ClipToConvex(std::span<const glm::vec2> subject, std::span<const glm::vec2> clip) {
    std::vector<glm::vec2> out(subject.begin(), subject.end());
    const float sign = SignedArea2(clip) >= 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < clip.size() && !out.empty(); ++i) {
        const glm::vec2 a = clip[i], b = clip[(i + 1) % clip.size()];
        auto side = [&](glm::vec2 p) { return sign * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)); };
        std::vector<glm::vec2> in;
        // Each pass clips the previous pass's result against one edge's half-plane; the swap also
        // leaves `out` empty for refilling.
        in.swap(out);
        for (size_t j = 0; j < in.size(); ++j) {
            const glm::vec2 p = in[j], q = in[(j + 1) % in.size()];
            const float sp = side(p), sq = side(q);
            if (sp >= 0) out.push_back(p);
            // The signs differ here, so the divisor cannot be zero. With sp = 3 and sq = -1 the
            // cut lies 0.75 of the way from p to q.
            if ((sp >= 0) != (sq >= 0)) out.push_back(p + (q - p) * (sp / (sp - sq)));
        }
    }
    return out;
}

}  // namespace engine
