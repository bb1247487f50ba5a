// Authoring tool: draws the icon sheet (inline text icons and interface sprites) from geometric shapes.
//
// Run from the repository root: `icon_sheet [output-dir]` (default assets/sprites). It writes
// icons.png and icons.json. Nothing is random, so the output is the same on every run.
//
// Every icon is built from signed-distance shapes (circles, rounded boxes, polygons, strokes, arcs)
// and painted with analytic anti-aliasing: a pixel's coverage is 0.5 - d, d being the signed
// distance in pixels from its centre to the shape's edge. Icons are drawn at 128 × 128 and shown
// in text at about 24 px, so they are bold, flat and outlined in one dark colour: the outline
// keeps them readable on light and dark panels alike.
//
// Sheet layout: icon N sits in cell N of an 8-column grid of 128-pixel cells (rows 0-3), so the
// unused indices simply leave empty cells. The cells after them hold, in order, the interface
// sprites (each 2 px inside its cell so filtering never reaches a neighbour) and the named icons
// (whole cells, like the indexed ones); the sheet grows by a row of cells when they need one.
// A named entry that shows an indexed icon (Car is the Vehicle) points at that icon's cell.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace {

using V = glm::vec2;
using Sdf = std::function<float(V)>;  // negative inside, in pixels
constexpr float kPi = 3.14159265358979f;

float Radians(float degrees) { return degrees * kPi / 180.0f; }

// ---------------------------------------------------------------------------------------------
// Shapes

Sdf Circle(V c, float r) {
    return [=](V p) { return glm::length(p - c) - r; };
}

// A box with centre `c`, half size `half` and corner radius `r`.
Sdf Box(V c, V half, float r = 0) {
    return [=](V p) {
        const V q = glm::abs(p - c) - half + V(r);
        return glm::length(glm::max(q, V(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}

Sdf BoxMinMax(float x0, float y0, float x1, float y1, float r = 0) {
    return Box(V((x0 + x1) / 2, (y0 + y1) / 2), V((x1 - x0) / 2, (y1 - y0) / 2), r);
}

// A stroke from a to b with round ends, `r` being half its width.
Sdf Capsule(V a, V b, float r) {
    return [=](V p) {
        const V pa = p - a, ba = b - a;
        const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - r;
    };
}

float SegmentDistance(V p, V a, V b) {
    const V pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    const float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h);
}

// An exact signed distance to a simple polygon (either winding).
Sdf Polygon(std::vector<V> pts) {
    return [pts = std::move(pts)](V p) {
        float d = glm::dot(p - pts[0], p - pts[0]);
        float s = 1;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const V e = pts[j] - pts[i], w = p - pts[i];
            const V b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            const bool c1 = p.y >= pts[i].y, c2 = p.y < pts[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

// A stroke through the points, round joins and ends.
Sdf Polyline(std::vector<V> pts, float r) {
    return [pts = std::move(pts), r](V p) {
        float d = 1e9f;
        for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, SegmentDistance(p, pts[i], pts[i + 1]));
        return d - r;
    };
}

// A stroke along the circle (c, radius) from angle a0 to a1 (degrees, clockwise on screen since y
// points down: 0 is right, 90 is down), round ends, `r` being half its width.
Sdf Arc(V c, float radius, float a0, float a1, float r) {
    const float start = Radians(a0), span = Radians(a1 - a0);
    const V e0 = c + radius * V(std::cos(start), std::sin(start));
    const V e1 = c + radius * V(std::cos(start + span), std::sin(start + span));
    return [=](V p) {
        const V q = p - c;
        float t = std::atan2(q.y, q.x) - start;
        while (t < 0) t += 2 * kPi;
        while (t >= 2 * kPi) t -= 2 * kPi;
        if (t <= span) return std::abs(glm::length(q) - radius) - r;
        return std::min(glm::length(p - e0), glm::length(p - e1)) - r;
    };
}

// The points of a star with `n` tips, the first pointing up.
std::vector<V> StarPoints(V c, int n, float outer, float inner) {
    std::vector<V> pts;
    for (int k = 0; k < 2 * n; ++k) {
        const float a = Radians(-90.0f + 180.0f * static_cast<float>(k) / static_cast<float>(n));
        const float r = (k % 2 == 0) ? outer : inner;
        pts.push_back(c + r * V(std::cos(a), std::sin(a)));
    }
    return pts;
}

Sdf Union(std::vector<Sdf> parts) {
    return [parts = std::move(parts)](V p) {
        float d = 1e9f;
        for (const Sdf& s : parts) d = std::min(d, s(p));
        return d;
    };
}
Sdf Intersect(Sdf a, Sdf b) {
    return [=](V p) { return std::max(a(p), b(p)); };
}
Sdf Translate(Sdf a, V by) {
    return [=](V p) { return a(p - by); };
}
// Grows the shape by `d` (shrinks when negative); corners round.
Sdf Offset(Sdf a, float d) {
    return [=](V p) { return a(p) - d; };
}
// Everything below the line y = `y` (the rows with larger y).
Sdf Below(float y) {
    return [=](V p) { return y - p.y; };
}
Sdf Above(float y) {
    return [=](V p) { return p.y - y; };
}
// What of `a` lies outside `b`.
Sdf Subtract(Sdf a, Sdf b) {
    return [=](V p) { return std::max(a(p), -b(p)); };
}
// A band of half width `r` along the shape's edge.
Sdf Shell(Sdf a, float r) {
    return [=](V p) { return std::abs(a(p)) - r; };
}
// Turns the shape by `degrees` about `c` (clockwise on screen).
Sdf Rotate(Sdf a, V c, float degrees) {
    const float cs = std::cos(Radians(degrees)), sn = std::sin(Radians(degrees));
    return [=](V p) {
        const V q = p - c;
        return a(c + V(cs * q.x + sn * q.y, -sn * q.x + cs * q.y));
    };
}
// Scales the shape by `k` about `c`; distances scale with it so edges stay sharp.
Sdf Scale(Sdf a, V c, float k) {
    return [=](V p) { return a(c + (p - c) / k) * k; };
}
// A leaf or petal: the lens between two circles, pointed at `a` and `b`, `r` thick at its middle.
Sdf Lens(V a, V b, float r) {
    const V m = (a + b) * 0.5f, dir = glm::normalize(b - a), n(-dir.y, dir.x);
    const float half = glm::length(b - a) / 2, radius = (half * half + r * r) / (2 * r);
    return Intersect(Circle(m + n * (radius - r), radius), Circle(m - n * (radius - r), radius));
}

// ---------------------------------------------------------------------------------------------
// Colours and the canvas

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;  // straight alpha
};

Colour Hex(uint32_t rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
            static_cast<float>(rgb & 255) / 255.0f, a};
}

const Colour kOutline = Hex(0x23283B);
const Colour kWhite = Hex(0xFFFFFF);
const Colour kGold = Hex(0xFFC63A), kGoldDark = Hex(0xE0940F), kGoldLight = Hex(0xFFE58A), kGoldInk = Hex(0xC97F08);
const Colour kRed = Hex(0xE8483B), kRedDark = Hex(0xB8342A);
const Colour kBlue = Hex(0x4A8CFF), kBlueDark = Hex(0x2F67D0);
const Colour kGreen = Hex(0x3CCB68), kGreenLight = Hex(0xA9F0C2);
const Colour kGlass = Hex(0xE6F5FF), kWindow = Hex(0xBDE7FF);
const Colour kCream = Hex(0xFFF1D2);
const Colour kOrange = Hex(0xFFA726);
const Colour kPurple = Hex(0xA55CF5);
const Colour kCardboard = Hex(0xD9A066), kCardboardDark = Hex(0xB97D45);
const Colour kTyre = Hex(0x2E3347), kHub = Hex(0xCBD2DD);

constexpr float kOutlineWidth = 5.0f;

// Premultiplied RGBA floats; painting is "over".
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0.0f) {}

    // Paints `shape` (in coordinates local to the region's top-left) inside the region.
    void Fill(int ox, int oy, int w, int h, const Sdf& shape, Colour c) {
        Paint(ox, oy, w, h, [&](V p) {
            Colour out = c;
            out.a *= std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            return out;
        });
    }

    // Clears what is painted under `shape`, by its coverage: a window through the sprite.
    void Erase(int ox, int oy, int w, int h, const Sdf& shape) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float cover = std::clamp(0.5f - shape(V(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)), 0.0f, 1.0f);
                if (cover <= 0) continue;
                float* d = &px_[(static_cast<size_t>(oy + y) * static_cast<size_t>(w_) + static_cast<size_t>(ox + x)) * 4];
                for (int c = 0; c < 4; ++c) d[c] *= 1 - cover;
            }
    }

    // Paints a colour chosen per pixel (`fn` gets the pixel centre, region-local).
    void Paint(int ox, int oy, int w, int h, const std::function<Colour(V)>& fn) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Colour c = fn(V(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
                if (c.a <= 0) continue;
                float* d = &px_[(static_cast<size_t>(oy + y) * static_cast<size_t>(w_) + static_cast<size_t>(ox + x)) * 4];
                const float k = 1 - c.a;
                d[0] = c.r * c.a + d[0] * k;
                d[1] = c.g * c.a + d[1] * k;
                d[2] = c.b * c.a + d[2] * k;
                d[3] = c.a + d[3] * k;
            }
    }

    // Straight-alpha 8-bit pixels (the PNG convention).
    std::vector<unsigned char> Pixels() const {
        std::vector<unsigned char> out(px_.size());
        for (size_t i = 0; i < px_.size(); i += 4) {
            const float a = px_[i + 3];
            for (size_t c = 0; c < 3; ++c) {
                const float straight = a > 0 ? px_[i + c] / a : 0.0f;
                out[i + c] = static_cast<unsigned char>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255.0f));
            }
            out[i + 3] = static_cast<unsigned char>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
        }
        return out;
    }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    int w_, h_;
    std::vector<float> px_;
};

// One icon: layers painted in order over a dark outline of their joint silhouette, then any
// smaller icons laid over it (badges), each with an outline of its own.
class Icon {
public:
    // A part of the icon's silhouette (and of its outline).
    Icon& Part(Sdf shape, Colour c) {
        layers_.push_back({std::move(shape), c, true, 0, false});
        return *this;
    }
    // Detail inside the silhouette: no effect on the outline.
    Icon& Detail(Sdf shape, Colour c) {
        layers_.push_back({std::move(shape), c, false, 0, false});
        return *this;
    }
    // A part with an outline of its own, drawn just before it (over what is below it).
    Icon& Outlined(Sdf shape, Colour c, float width = kOutlineWidth) {
        layers_.push_back({std::move(shape), c, true, width, false});
        return *this;
    }
    // A window cut through what is painted so far, edged in the outline colour `rim` wide: the
    // white icons show the button under them through their details.
    Icon& Hole(Sdf shape, float rim = 0) {
        if (rim > 0) Detail(Offset(shape, rim), kOutline);
        layers_.push_back({std::move(shape), {}, false, 0, true});
        return *this;
    }
    // `top` drawn `scale` times its size, its centre at `at`, over this icon. Its outline keeps
    // the full width so a small badge stays as bold as the icon under it.
    Icon& Overlay(const Icon& top, V at, float scale) {
        overlays_.push_back(top.Transformed(at, scale));
        return *this;
    }

    void Render(Canvas& canvas, int ox, int oy, int size) const {
        std::vector<Sdf> silhouette;
        for (const Layer& l : layers_)
            if (l.silhouette) silhouette.push_back(l.shape);
        if (!silhouette.empty()) canvas.Fill(ox, oy, size, size, Offset(Union(silhouette), kOutlineWidth), kOutline);
        for (const Layer& l : layers_) {
            if (l.erase) {
                canvas.Erase(ox, oy, size, size, l.shape);
                continue;
            }
            if (l.ownOutline > 0) canvas.Fill(ox, oy, size, size, Offset(l.shape, l.ownOutline), kOutline);
            canvas.Fill(ox, oy, size, size, l.shape, l.colour);
        }
        for (const Icon& top : overlays_) top.Render(canvas, ox, oy, size);
    }

private:
    struct Layer {
        Sdf shape;
        Colour colour;
        bool silhouette;
        float ownOutline;
        bool erase;
    };

    Icon Transformed(V at, float scale) const {
        Icon out;
        for (const Layer& l : layers_) {
            Layer moved = l;
            moved.shape = Translate(Scale(l.shape, V(64, 64), scale), at - V(64, 64));
            out.layers_.push_back(std::move(moved));
        }
        for (const Icon& top : overlays_) out.overlays_.push_back(top.Transformed(at, scale));
        return out;
    }

    std::vector<Layer> layers_;
    std::vector<Icon> overlays_;
};

// ---------------------------------------------------------------------------------------------
// Pieces used by several icons

// A "$" of height about 60 × scale, centred on c.
std::vector<Sdf> DollarSign(V c, float scale) {
    const float r = 12 * scale, stroke = 5.5f * scale;
    return {
        Arc(c + V(0, -12 * scale), r, 90, 335, stroke),
        Arc(c + V(0, 12 * scale), r, -90, 155, stroke),
        Capsule(c + V(0, -31 * scale), c + V(0, 31 * scale), 3.5f * scale),
    };
}

void Coin(Icon& icon, V c, float radius) {
    icon.Part(Circle(c, radius), kGoldDark);
    icon.Detail(Circle(c, radius * 0.8f), kGold);
    icon.Detail(Arc(c, radius * 0.87f, 195, 255, radius * 0.045f), kGoldLight);  // shine on the rim
    icon.Detail(Union(DollarSign(c, radius / 56.0f)), kGoldInk);
}

// A seven-segment digit (bold rounded strokes) of width w and height h centred on c.
std::vector<Sdf> Digit(int digit, V c, float w, float h, float r) {
    const float x0 = c.x - w / 2, x1 = c.x + w / 2, y0 = c.y - h / 2, ym = c.y, y1 = c.y + h / 2;
    const V a0(x0, y0), a1(x1, y0), m0(x0, ym), m1(x1, ym), b0(x0, y1), b1(x1, y1);
    // Segments a (top), b, c (right), d (bottom), e, f (left), g (middle).
    const std::pair<V, V> seg[7] = {{a0, a1}, {a1, m1}, {m1, b1}, {b0, b1}, {m0, b0}, {a0, m0}, {m0, m1}};
    static const char* const kOn[10] = {"abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};
    std::vector<Sdf> out;
    if (digit == 1) {  // one centred stroke reads better than two segments on the right
        out.push_back(Capsule(V(c.x, y0), V(c.x, y1), r));
        out.push_back(Capsule(V(c.x, y0), V(c.x - w * 0.35f, y0 + h * 0.2f), r));
        return out;
    }
    for (const char* s = kOn[digit]; *s; ++s) out.push_back(Capsule(seg[*s - 'a'].first, seg[*s - 'a'].second, r));
    return out;
}

std::vector<Sdf> Times(V c, float half, float r) {
    return {Capsule(c + V(-half, -half), c + V(half, half), r), Capsule(c + V(half, -half), c + V(-half, half), r)};
}

// The multiplier badge's colours: its scalloped rim, its face and the shine on it.
struct BadgeLook {
    Colour rim, face, shine;
};
const BadgeLook kBadgeOrange{Hex(0xF4572E), Hex(0xFF7A45), Hex(0xFFB08A)};

// The round multiplier badge: a scalloped rosette.
void Badge(Icon& icon, const BadgeLook& look = kBadgeOrange) {
    const V c(64, 64);
    std::vector<Sdf> rosette = {Circle(c, 46)};
    for (int k = 0; k < 14; ++k) {
        const float a = Radians(static_cast<float>(k) * 360.0f / 14.0f - 90.0f);
        rosette.push_back(Circle(c + 46.0f * V(std::cos(a), std::sin(a)), 10));
    }
    icon.Part(Union(rosette), look.rim);
    icon.Detail(Circle(c, 41), look.face);
    icon.Detail(Arc(c, 36, 200, 250, 2.5f), look.shine);
}

// Writes "×N" in white with a darker drop shadow (an outline would fill the digits' holes), centred
// in the badge. Glyph boxes are measured between stroke centres; strokes reach `stroke` beyond.
void BadgeNumber(Icon& icon, int n) {
    const std::string digits = std::to_string(n);
    // Two digits sit closer and narrower so "×50" stays inside the badge.
    const bool wide = digits.size() > 1;
    const float h = 44, w = wide ? 16 : 18, stroke = 5, space = wide ? 6 : 8, timesSide = 14;
    const float advanceGap = 2 * stroke + space;  // from one glyph box to the next
    std::vector<float> widths;
    float total = timesSide;
    for (char d : digits) {
        widths.push_back(d == '1' ? w * 0.35f : w);
        total += advanceGap + widths.back();
    }
    float x = 64 - total / 2;
    std::vector<Sdf> strokes = Times(V(x + timesSide / 2, 64 + h * 0.12f), timesSide / 2, 4.0f);
    x += timesSide;
    for (size_t i = 0; i < digits.size(); ++i) {
        x += advanceGap;
        const float cx = digits[i] == '1' ? x + widths[i] : x + widths[i] / 2;
        for (Sdf& s : Digit(digits[i] - '0', V(cx, 64), w, h, stroke)) strokes.push_back(std::move(s));
        x += widths[i];
    }
    const Sdf number = Union(strokes);
    icon.Detail(Translate(Offset(number, 1.5f), V(0, 3.5f)), Hex(0xA8321C));
    icon.Detail(number, kWhite);
}

void Flask(Icon& icon, Colour liquid, Colour bubbles, Colour glass) {
    const Sdf body = Offset(Polygon({{55, 48}, {73, 48}, {101, 99}, {27, 99}}), 9);
    const Sdf neck = BoxMinMax(52, 20, 76, 56, 2);
    icon.Part(neck, glass);
    icon.Part(body, glass);
    icon.Part(BoxMinMax(46, 12, 82, 24, 5), glass);  // lip
    icon.Detail(Intersect(Offset(body, -6), Below(70)), liquid);
    icon.Detail(Circle(V(52, 90), 5.5f), bubbles);
    icon.Detail(Circle(V(72, 82), 4), bubbles);
    icon.Detail(Circle(V(66, 97), 3.5f), bubbles);
    icon.Detail(Capsule(V(40, 82), V(50, 62), 3), kWhite);  // shine on the glass
}

Sdf Sparkle(V c, float size) { return Offset(Polygon(StarPoints(c, 4, size, size * 0.3f)), 1.5f); }

// ---------------------------------------------------------------------------------------------
// The icons

Icon Vehicle() {
    Icon i;
    i.Part(BoxMinMax(12, 58, 116, 92, 11), kRed);                               // body
    i.Part(Offset(Polygon({{36, 62}, {47, 38}, {82, 38}, {99, 62}}), 5), kRed);  // cabin
    i.Detail(Offset(Polygon({{43, 60}, {51, 43}, {61, 43}, {61, 60}}), 1.5f), kWindow);
    i.Detail(Offset(Polygon({{67, 60}, {67, 43}, {79, 43}, {91, 60}}), 1.5f), kWindow);
    i.Detail(BoxMinMax(104, 66, 114, 73, 3), Hex(0xFFE27A));  // headlight
    i.Detail(BoxMinMax(13, 66, 20, 73, 3), kRedDark);         // tail light
    for (float x : {38.0f, 90.0f}) {
        i.Outlined(Circle(V(x, 92), 14), kTyre, 3.5f);
        i.Detail(Circle(V(x, 92), 5.5f), kHub);
    }
    return i;
}

Icon Store() {
    Icon i;
    i.Part(BoxMinMax(24, 46, 104, 112, 4), kCream);  // walls
    i.Detail(BoxMinMax(34, 70, 58, 92, 3), kWindow);
    i.Detail(BoxMinMax(68, 72, 90, 112, 3), Hex(0x3D5C94));  // door
    i.Detail(Circle(V(84, 93), 2.2f), kGoldLight);
    // Awning: a trapezoid with scallops, in red and white stripes.
    std::vector<Sdf> awning = {Polygon({{14, 52}, {24, 24}, {104, 24}, {114, 52}})};
    for (int k = 0; k < 6; ++k) awning.push_back(Circle(V(22 + 16.667f * static_cast<float>(k), 52), 8.33f));
    const Sdf shape = Union(awning);
    i.Part(shape, kWhite);
    for (int k = 0; k < 6; k += 2) {
        const float x0 = 14 + 16.667f * static_cast<float>(k);
        // Stripes lean with the awning's sides so they meet the top edge evenly.
        const float t0 = 24 + 13.333f * static_cast<float>(k), t1 = t0 + 13.333f;
        i.Detail(Intersect(shape, Polygon({{x0, 70}, {t0, 20}, {t1, 20}, {x0 + 16.667f, 70}})), kRed);
    }
    return i;
}

Icon Transport() {
    Icon i;
    i.Part(BoxMinMax(10, 32, 84, 90, 6), kBlue);                                             // cargo box
    i.Part(Offset(Polygon({{89, 48}, {103, 48}, {116, 68}, {116, 90}, {89, 90}}), 3), kOrange);  // cab
    i.Detail(Offset(Polygon({{94, 54}, {101, 54}, {110, 68}, {94, 68}}), 1.5f), kWindow);
    // A white arrow on the box: deliveries on the move.
    i.Detail(Union({Capsule(V(24, 61), V(56, 61), 6), Offset(Polygon({{52, 45}, {72, 61}, {52, 77}}), 2.5f)}), kWhite);
    for (float x : {32.0f, 98.0f}) {
        i.Outlined(Circle(V(x, 94), 12), kTyre, 3.5f);
        i.Detail(Circle(V(x, 94), 4.5f), kHub);
    }
    return i;
}

Icon Money() {
    Icon i;
    Coin(i, V(64, 64), 54);
    return i;
}

Icon Purchases() {
    Icon i;
    const Colour bag = Hex(0xFF5C8D), bagDark = Hex(0xC8235A), band = Hex(0xFF8DB0);
    // The handle comes out from behind the bag's top.
    i.Part(Union({Arc(V(64, 42), 18, 180, 360, 5.5f), Capsule(V(46, 42), V(46, 62), 5.5f), Capsule(V(82, 42), V(82, 62), 5.5f)}),
           bagDark);
    i.Part(Offset(Polygon({{30, 54}, {98, 54}, {105, 110}, {23, 110}}), 5), bag);
    i.Detail(BoxMinMax(26, 49, 102, 60, 3), band);
    i.Detail(Circle(V(46, 66), 4.5f), bagDark);
    i.Detail(Circle(V(82, 66), 4.5f), bagDark);
    return i;
}

Icon Citizens() {
    Icon i;
    i.Part(Circle(V(64, 38), 22), kBlue);
    // Shoulders: a big rounded box cut flat at the bottom of the content.
    i.Part(Intersect(BoxMinMax(24, 68, 104, 150, 34), [](V p) { return p.y - 114; }), kBlue);
    i.Detail(Arc(V(64, 38), 15, 200, 250, 3), Hex(0x8DB8FF));  // shine
    return i;
}

Icon House() {
    Icon i;
    i.Part(BoxMinMax(82, 20, 96, 50, 2), kRedDark);  // chimney
    i.Part(BoxMinMax(26, 56, 102, 114, 4), kCream);  // walls
    i.Part(Offset(Polygon({{16, 62}, {64, 20}, {112, 62}}), 5), kRed);  // roof
    i.Detail(BoxMinMax(54, 82, 74, 114, 3), Hex(0x8D5A3B));  // door
    i.Detail(Circle(V(69, 99), 2), kGoldLight);
    i.Detail(BoxMinMax(34, 74, 48, 88, 2), kWindow);
    i.Detail(BoxMinMax(80, 74, 94, 88, 2), kWindow);
    return i;
}

Icon NeverEnding() {
    Icon i;
    // A lemniscate of Gerono-like shape: x = a cos t / (1 + sin² t), y = a sin t cos t / (1 + sin² t).
    std::vector<V> pts;
    for (int k = 0; k <= 160; ++k) {
        const float t = 2 * kPi * static_cast<float>(k) / 160.0f;
        const float s = std::sin(t), c = std::cos(t), d = 1 + s * s;
        pts.push_back(V(64, 64) + V(46 * c / d, 46 * 1.3f * s * c / d));
    }
    i.Part(Polyline(pts, 10), Hex(0x17BFC7));
    i.Detail(Polyline(pts, 3.5f), Hex(0x7FE6EA));
    return i;
}

Icon TimesSign(Colour c) {
    Icon i;
    i.Part(Union(Times(V(64, 64), 32, 13)), c);
    return i;
}

Icon Research() {
    Icon i;
    Flask(i, kGreen, kGreenLight, kGlass);
    return i;
}

Icon EpicResearch() {
    Icon i;
    Flask(i, kPurple, Hex(0xDDB8FF), Hex(0xF3E9FF));
    i.Outlined(Sparkle(V(103, 30), 15), kGoldLight, 4);
    i.Outlined(Sparkle(V(22, 44), 10), kGoldLight, 4);
    return i;
}

// A gold bar seen from the front: a trapezoid with a lighter top face.
void GoldBar(Icon& i, float cx, float top) {
    const float h = 28, bottomHalf = 26, topHalf = 18;
    const Sdf bar = Offset(Polygon({{cx - topHalf, top}, {cx + topHalf, top}, {cx + bottomHalf, top + h}, {cx - bottomHalf, top + h}}), 2.5f);
    i.Outlined(bar, kGoldDark, 4.5f);
    i.Detail(Offset(Polygon({{cx - topHalf + 4, top + 4}, {cx + topHalf - 4, top + 4}, {cx + topHalf + 1, top + 11},
                             {cx - topHalf - 1, top + 11}}), 1.5f),
             kGoldLight);
    i.Detail(Offset(Polygon({{cx - topHalf - 1, top + 13}, {cx + topHalf + 1, top + 13}, {cx + bottomHalf - 5, top + h - 4},
                             {cx - bottomHalf + 5, top + h - 4}}), 1.5f),
             kGold);
}

Icon Gold() {
    Icon i;
    GoldBar(i, 37, 82);
    GoldBar(i, 91, 82);
    GoldBar(i, 64, 48);
    i.Outlined(Sparkle(V(100, 28), 14), kWhite, 4);
    return i;
}

Icon CheckMark() {
    Icon i;
    i.Part(Polyline({{24, 66}, {52, 94}, {104, 36}}, 12), kGreen);
    return i;
}

Icon ClockFace() {
    Icon i;
    const V c(64, 64);
    const Colour rim = Hex(0xFF6A4D), ink = Hex(0x34394F);
    i.Part(Circle(c, 54), rim);
    i.Detail(Circle(c, 43), kWhite);
    for (int k = 0; k < 4; ++k) {
        const float a = Radians(90.0f * static_cast<float>(k));
        const V d(std::cos(a), std::sin(a));
        i.Detail(Capsule(c + d * 36.0f, c + d * 31.0f, 3), ink);
    }
    i.Detail(Capsule(c, V(64, 30), 4.5f), ink);   // minute hand at 12
    i.Detail(Capsule(c, V(85, 75), 5.0f), ink);   // hour hand near 4
    i.Detail(Circle(c, 6.5f), rim);
    return i;
}

Icon WatchVideo() {
    Icon i;
    const Colour frame = Hex(0x34405E);
    i.Part(Capsule(V(44, 112), V(84, 112), 5), frame);  // foot
    i.Part(BoxMinMax(58, 92, 70, 112), frame);         // stand
    i.Part(BoxMinMax(10, 18, 118, 96, 12), frame);
    i.Detail(BoxMinMax(19, 27, 109, 87, 7), Hex(0xFF4F5E));
    i.Detail(Offset(Polygon({{54, 41}, {82, 57}, {54, 73}}), 4), kWhite);  // play
    return i;
}

// A parcel's colours: the box, its lid, the lid's shadow on the box and the ribbon.
struct ParcelLook {
    Colour box, lid, shadow, ribbon, ribbonDark;
};
const ParcelLook kCardboardParcel{kCardboard, kCardboardDark, Hex(0x9C6536), kRed, kRedDark};

// A closed parcel: a box with its lid on, tied with a ribbon and a bow.
void ParcelBox(Icon& i, const ParcelLook& look) {
    i.Part(Circle(V(50, 26), 12), look.ribbon);  // bow loops
    i.Part(Circle(V(78, 26), 12), look.ribbon);
    i.Detail(Circle(V(50, 26), 5), look.ribbonDark);
    i.Detail(Circle(V(78, 26), 5), look.ribbonDark);
    i.Part(BoxMinMax(18, 52, 110, 114, 5), look.box);  // box
    i.Part(BoxMinMax(12, 36, 116, 56, 5), look.lid);   // lid
    i.Detail(BoxMinMax(55, 36, 73, 114), look.ribbon);
    i.Detail(BoxMinMax(18, 56, 110, 61), look.shadow);  // lid's shadow on the box
    i.Detail(BoxMinMax(55, 56, 73, 61), look.ribbonDark);
    i.Part(Circle(V(64, 34), 8), look.ribbon);  // knot
}

Icon Parcel() {
    Icon i;
    ParcelBox(i, kCardboardParcel);
    return i;
}

Icon PrestigePoints() {
    Icon i;
    i.Part(Offset(Polygon({{30, 10}, {52, 10}, {72, 62}, {50, 62}}), 2), kBlue);
    i.Part(Offset(Polygon({{76, 10}, {98, 10}, {78, 62}, {56, 62}}), 2), kBlueDark);
    const V c(64, 82);
    i.Outlined(Circle(c, 36), kGoldDark);
    i.Detail(Circle(c, 29), kGold);
    i.Detail(Offset(Polygon(StarPoints(c + V(0, 1), 5, 21, 9)), 2), kWhite);
    return i;
}

Icon EarningsRate() {
    Icon i;
    Coin(i, V(84, 88), 30);
    // A rising zig-zag with an arrow head, over the coin.
    const std::vector<V> line = {{16, 92}, {42, 62}, {58, 76}, {96, 34}};
    const V end = line.back(), dir = glm::normalize(line.back() - line[line.size() - 2]), n(-dir.y, dir.x);
    const Sdf arrow = Union({Polyline(line, 7.5f), Offset(Polygon({end + dir * 18.0f, end - dir * 6.0f + n * 17.0f,
                                                                     end - dir * 6.0f - n * 17.0f}), 2)});
    i.Outlined(arrow, kGreen);
    return i;
}

Icon MultiplierBadge(int n) {
    Icon i;
    Badge(i, kBadgeOrange);
    if (n > 0) BadgeNumber(i, n);
    return i;
}

// ---------------------------------------------------------------------------------------------
// Named icons (whole cells, found by name only)

Icon Avatar() {
    Icon i;
    const V c(64, 64);
    i.Part(Circle(c, 54), Hex(0x3F8FE0));
    const Sdf inside = Circle(c, 46);
    i.Detail(inside, Hex(0x8FD0FF));
    // Head and shoulders, the shoulders cut off by the rim so they fill the bottom.
    i.Detail(Circle(V(64, 50), 18), kWhite);
    i.Detail(Intersect(inside, BoxMinMax(28, 74, 100, 150, 30)), kWhite);
    i.Detail(Arc(c, 50, 200, 250, 2), Hex(0x8FC2F5));  // shine on the rim
    return i;
}

Icon Bank() {
    Icon i;
    const Colour stone = Hex(0xEEF2F8), shade = Hex(0x8796B0);
    i.Part(Offset(Polygon({{14, 44}, {64, 13}, {114, 44}}), 4), kBlue);  // pediment
    i.Detail(Circle(V(64, 33), 8), kGold);                                   // a coin on it
    i.Detail(Arc(V(64, 33), 8, 0, 360, 1.5f), kGoldDark);
    i.Part(BoxMinMax(18, 46, 110, 58, 3), stone);  // beam
    i.Part(BoxMinMax(24, 58, 104, 96), shade);     // the hall behind the columns
    for (float x : {35.0f, 54.5f, 74.0f, 93.5f}) {
        i.Detail(BoxMinMax(x - 6, 58, x + 6, 96), stone);
        i.Detail(BoxMinMax(x - 8, 58, x + 8, 63, 1), Hex(0xD3DAE6));  // capital
    }
    i.Part(BoxMinMax(16, 96, 112, 106, 2), stone);  // steps
    i.Part(BoxMinMax(8, 106, 120, 116, 3), Hex(0xCDD5E2));
    return i;
}

// An arrow from `from` to `to`: a round shaft and a triangular head `head` wide.
Sdf Arrow(V from, V to, float shaft, float head) {
    const V dir = glm::normalize(to - from), n(-dir.y, dir.x);
    const V base = to - dir * head * 0.8f;
    return Union({Capsule(from, base, shaft), Offset(Polygon({to, base + n * (head / 2), base - n * (head / 2)}), 2.5f)});
}

Icon Supply() {
    Icon i;
    const Colour frame = Hex(0xB0713A), plank = Hex(0xDDA066), seam = Hex(0xC4884F);
    i.Part(BoxMinMax(16, 52, 112, 116, 6), frame);  // a wooden crate
    const Sdf panel = BoxMinMax(26, 62, 102, 106, 2);
    i.Detail(panel, plank);
    for (float y : {77.0f, 91.0f}) i.Detail(Intersect(panel, BoxMinMax(26, y - 1.5f, 102, y + 1.5f)), seam);
    i.Detail(Intersect(panel, Capsule(V(26, 106), V(102, 62), 6)), frame);  // brace
    i.Outlined(Arrow(V(64, 16), V(64, 70), 8, 38), kGreen);                  // goods coming in
    return i;
}

Icon Invoice() {
    Icon i;
    const Colour line = Hex(0xB5C0D3);
    i.Part(Offset(Polygon({{24, 12}, {80, 12}, {100, 32}, {100, 114}, {24, 114}}), 3), kWhite);
    i.Detail(Offset(Polygon({{80, 12}, {80, 32}, {100, 32}}), 1.5f), Hex(0xD6DEEA));  // folded corner
    i.Detail(Capsule(V(38, 34), V(64, 34), 4), kBlue);  // the heading
    for (float y : {52.0f, 66.0f, 80.0f}) i.Detail(Capsule(V(38, y), V(86, y), 3.5f), line);
    i.Detail(Capsule(V(38, 94), V(56, 94), 3.5f), line);
    Coin(i, V(92, 94), 26);
    return i;
}

// A shopping cart: a basket on a frame with a handle and two wheels. White: all of it white, the
// basket's grid cut through so the button shows.
void Cart(Icon& i, bool white) {
    const Colour basket = white ? kWhite : kOrange, frame = white ? kWhite : Hex(0x4E5770);
    i.Part(Polyline({{14, 26}, {25, 26}, {38, 86}, {104, 86}}, 5.5f), frame);
    const Sdf box = Offset(Polygon({{28, 38}, {114, 38}, {104, 74}, {37, 74}}), 3);
    i.Part(box, basket);
    const Sdf grid = Intersect(Offset(box, -7), Union({Capsule(V(54, 20), V(56, 90), 2.5f), Capsule(V(76, 20), V(75, 90), 2.5f),
                                                      Capsule(V(20, 56), V(120, 56), 2.5f)}));
    if (white)
        i.Hole(grid);
    else
        i.Detail(grid, Hex(0xFFD08A));
    for (float x : {46.0f, 96.0f}) {
        i.Outlined(Circle(V(x, 104), 10), white ? kWhite : kTyre, 3.5f);
        i.Detail(Circle(V(x, 104), 3.5f), white ? kOutline : kHub);
    }
}

Icon ShoppingCart(bool white) {
    Icon i;
    Cart(i, white);
    return i;
}

// A "Z" stroke with its corners at (x0, y0) and (x1, y1).
Sdf Zed(float x0, float y0, float x1, float y1, float r) { return Polyline({{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}, r); }

Icon IdleMoney() {
    Icon i;
    Coin(i, V(54, 74), 44);
    // Money that keeps coming while the player sleeps.
    i.Outlined(Zed(88, 12, 112, 36, 4.5f), Hex(0xBFE6FF), 4);
    i.Outlined(Zed(70, 14, 82, 26, 3.5f), Hex(0xBFE6FF), 4);
    return i;
}

Icon Baby() {
    Icon i;
    const Colour skin = Hex(0xFFD3AE), cheek = Hex(0xFF9E9E), ink = Hex(0x34394F);
    for (float x : {18.0f, 110.0f}) i.Part(Circle(V(x, 72), 10), skin);  // ears
    i.Part(Circle(V(64, 70), 46), skin);
    i.Outlined(Arc(V(60, 26), 10, 180, 450, 4.5f), Hex(0xB07040), 3.5f);  // a curl of hair
    for (float x : {44.0f, 84.0f}) {
        i.Detail(Arc(V(x, 70), 8, 200, 340, 3.5f), ink);  // happy closed eyes
        i.Detail(Circle(V(x - 6 * (x < 64 ? 1.0f : -1.0f), 86), 8), cheek);
    }
    // A dummy: its shield and ring.
    i.Outlined(BoxMinMax(50, 90, 78, 102, 6), Hex(0x4FC3F7), 3.5f);
    i.Outlined(Arc(V(64, 106), 7, 0, 180, 2.5f), Hex(0x4FC3F7), 2.5f);
    return i;
}

// A heart made of two circles and the triangle under them.
Sdf HeartShape(V c, float size) {
    const float r = 27 * size;
    const V l = c + V(-20, -18) * size, rr = c + V(20, -18) * size;
    const float t = r * 0.7071f;
    return Union({Circle(l, r), Circle(rr, r),
                  Polygon({l, l + V(-t, t), c + V(0, -18 * size + t + 20 * size + t), rr + V(t, t), rr})});
}

Icon Heart() {
    Icon i;
    const Sdf heart = HeartShape(V(64, 64), 1.0f);
    i.Part(Offset(heart, 1), Hex(0xFF4D6D));
    i.Detail(Arc(V(44, 46), 16, 190, 260, 4), Hex(0xFFA3B5));
    return i;
}

const ParcelLook kCommonParcel{Hex(0xD39A5E), Hex(0xB07942), Hex(0x8F5E30), kGreen, Hex(0x259A4C)};
const ParcelLook kRareParcel{Hex(0x4A8CFF), Hex(0x2F67D0), Hex(0x2552A8), Hex(0x7FE6EA), Hex(0x17A8B0)};
const ParcelLook kEpicParcel{kPurple, Hex(0x7F3BD0), Hex(0x6A2FB3), kGold, kGoldDark};

Icon Padlock() {
    Icon i;
    i.Part(Union({Arc(V(64, 50), 24, 180, 360, 9), Capsule(V(40, 50), V(40, 62), 9), Capsule(V(88, 50), V(88, 62), 9)}),
           Hex(0xAEB8C8));  // shackle
    const Sdf body = BoxMinMax(22, 58, 106, 118, 12);
    i.Part(body, kGold);
    i.Detail(Intersect(body, Above(66)), kGoldLight);
    i.Detail(Intersect(body, Below(108)), kGoldDark);
    i.Detail(Union({Circle(V(64, 82), 9), Offset(Polygon({{60, 84}, {68, 84}, {70, 100}, {58, 100}}), 1)}), kOutline);
    return i;
}

Icon ParcelLocked(const ParcelLook& look) {
    Icon i;
    ParcelBox(i, look);
    i.Overlay(Padlock(), V(92, 86), 0.42f);
    return i;
}

Icon ParcelUnlocking(const ParcelLook& look) {
    Icon i;
    ParcelBox(i, look);
    i.Overlay(ClockFace(), V(92, 90), 0.42f);
    return i;
}

// The parcel's lid lifted off and tipped, light and sparkles coming out of the box.
Icon ParcelUnlocked(const ParcelLook& look) {
    Icon i;
    const Sdf box = BoxMinMax(18, 62, 110, 116, 5);
    i.Part(box, look.box);
    i.Detail(BoxMinMax(24, 62, 104, 70, 2), kGoldLight);  // light from inside
    i.Detail(Intersect(box, BoxMinMax(55, 70, 73, 116)), look.ribbon);
    // The lid, drawn where it sits on the closed parcel, then lifted and tipped back.
    auto lifted = [](Sdf s) { return Translate(Rotate(Scale(s, V(64, 46), 0.82f), V(64, 46), -16), V(-8, -4)); };
    i.Outlined(lifted(Union({Circle(V(50, 26), 12), Circle(V(78, 26), 12)})), look.ribbon);
    i.Detail(lifted(Circle(V(50, 26), 5)), look.ribbonDark);
    i.Detail(lifted(Circle(V(78, 26), 5)), look.ribbonDark);
    i.Outlined(lifted(BoxMinMax(12, 36, 116, 56, 5)), look.lid);
    i.Detail(lifted(BoxMinMax(55, 36, 73, 56)), look.ribbon);
    i.Outlined(lifted(Circle(V(64, 34), 8)), look.ribbon);
    i.Outlined(Sparkle(V(106, 46), 12), kGoldLight, 4);
    i.Outlined(Sparkle(V(112, 20), 7), kWhite, 4);
    return i;
}

Icon Boost() {
    Icon i;
    const Sdf bolt = Offset(Polygon({{66, 12}, {98, 12}, {78, 50}, {104, 50}, {46, 116}, {56, 71}, {28, 71}}), 2.5f);
    i.Part(bolt, kGold);
    i.Detail(Intersect(Offset(bolt, -5), Polygon({{40, 0}, {128, 0}, {40, 70}})), kGoldLight);
    return i;
}

Icon QuestionMark() {
    Icon i;
    const Sdf glyph = Union({Arc(V(64, 42), 24, 180, 410, 12), Capsule(V(84.5f, 54), V(64, 70), 12), Capsule(V(64, 70), V(64, 80), 12),
                            Circle(V(64, 106), 11)});
    i.Part(glyph, kBlue);
    i.Detail(Arc(V(64, 42), 24, 205, 250, 3.5f), Hex(0x8DB8FF));
    return i;
}

// A hand with its index finger up, the thumb out to the left: the swipe hint over the banner.
Icon Hand() {
    Icon i;
    const Colour skin = Hex(0xFFD2AE);
    i.Part(Union({Capsule(V(60, 20), V(60, 72), 12), BoxMinMax(38, 60, 100, 118, 20), Capsule(V(42, 88), V(22, 66), 11)}), skin);
    for (float x : {76.0f, 90.0f}) i.Detail(Capsule(V(x, 64), V(x, 78), 3), Hex(0xE3A27C));
    i.Detail(Capsule(V(54, 24), V(54, 40), 3.5f), kWhite);
    return i;
}

// A small plane seen from above, nose up: the planes' markers over the city.
Icon Plane() {
    Icon i;
    i.Part(Offset(Polygon({{10, 62}, {118, 62}, {118, 76}, {10, 76}}), 5), kRed);        // the wing
    i.Part(Offset(Polygon({{40, 104}, {88, 104}, {88, 114}, {40, 114}}), 4), kRed);      // the tailplane
    i.Part(Capsule(V(64, 22), V(64, 110), 11), kWhite);                                   // the body
    i.Detail(Capsule(V(64, 40), V(64, 52), 6), kWindow);                                  // the cabin
    i.Detail(Capsule(V(44, 14), V(84, 14), 4), kTyre);                                    // the propeller
    for (float x : {16.0f, 112.0f}) i.Detail(Circle(V(x, 69), 4), kWhite);                // the wing tips
    return i;
}

// A gift box: box, lid, ribbon and bow, every piece outlined so the all-white one still shows them.
struct GiftLook {
    Colour box, lid, ribbon;
};
const GiftLook kGiftColour{Hex(0xFF5C8D), Hex(0xE8407A), kGold};
const GiftLook kGiftWhite{kWhite, kWhite, kWhite};

void GiftBox(Icon& i, const GiftLook& look) {
    i.Part(Lens(V(64, 36), V(34, 16), 11), look.ribbon);  // bow
    i.Part(Lens(V(64, 36), V(94, 16), 11), look.ribbon);
    i.Part(BoxMinMax(20, 56, 108, 116, 5), look.box);
    i.Outlined(BoxMinMax(56, 56, 72, 116), look.ribbon, 3);
    i.Outlined(BoxMinMax(14, 38, 114, 60, 5), look.lid, 4);
    i.Outlined(BoxMinMax(54, 38, 74, 60), look.ribbon, 3);
    i.Outlined(Circle(V(64, 36), 8), look.ribbon, 3.5f);
}

Icon RandomGift(const GiftLook& look) {
    Icon i;
    GiftBox(i, look);
    return i;
}

// A calendar page with its rings: a gift that comes every day.
void CalendarTag(Icon& i, V at, bool white) {
    const Sdf page = BoxMinMax(at.x - 22, at.y - 20, at.x + 22, at.y + 22, 6);
    i.Outlined(page, kWhite);
    const Sdf header = Intersect(page, Above(at.y - 6));
    if (white)
        i.Detail(Capsule(V(at.x - 21, at.y - 6), V(at.x + 21, at.y - 6), 2), kOutline);
    else
        i.Detail(header, kRed);
    for (float dx : {-11.0f, 11.0f}) i.Outlined(Capsule(V(at.x + dx, at.y - 25), V(at.x + dx, at.y - 15), 3.5f), kWhite, 3);
    const Colour dots = white ? kOutline : Hex(0x9AA5B8);
    for (float dx : {-9.0f, 0.0f, 9.0f})
        for (float dy : {4.0f, 13.0f}) i.Detail(Circle(V(at.x + dx, at.y + dy), 2.8f), dots);
}

Icon DailyGift(const GiftLook& look, bool white) {
    Icon i;
    GiftBox(i, look);
    Icon tag;
    CalendarTag(tag, V(64, 64), white);
    i.Overlay(tag, V(94, 90), 0.72f);
    return i;
}

Icon TvAdWhite() {
    Icon i;
    i.Part(Capsule(V(44, 112), V(84, 112), 5), kWhite);
    i.Part(BoxMinMax(58, 92, 70, 112), kWhite);
    i.Part(Subtract(BoxMinMax(10, 18, 118, 96, 12), BoxMinMax(22, 30, 106, 84, 6)), kWhite);  // the frame, hollow
    i.Part(Offset(Polygon({{54, 41}, {82, 57}, {54, 73}}), 4), kWhite);
    return i;
}

Icon InfoWhite() {
    Icon i;
    i.Part(Shell(Circle(V(64, 64), 47), 7), kWhite);
    i.Part(Circle(V(64, 40), 8), kWhite);
    i.Part(Capsule(V(64, 58), V(64, 88), 7.5f), kWhite);
    return i;
}

Icon ResearchWhite() {
    Icon i;
    const Sdf body = Offset(Polygon({{55, 48}, {73, 48}, {101, 99}, {27, 99}}), 9);
    const Sdf glass = Union({body, BoxMinMax(52, 20, 76, 56, 2)});
    i.Part(Subtract(Offset(glass, 2), Offset(glass, -8)), kWhite);
    i.Part(BoxMinMax(44, 10, 84, 24, 5), kWhite);  // lip
    i.Part(Intersect(Offset(body, -13), Below(70)), kWhite);
    i.Hole(Circle(V(52, 90), 5));
    i.Hole(Circle(V(73, 84), 4));
    return i;
}

Icon UpgradeCityWhite() {
    Icon i;
    const Sdf left = BoxMinMax(12, 62, 44, 116, 3), right = BoxMinMax(84, 74, 116, 116, 3);
    i.Part(left, kWhite);
    i.Part(right, kWhite);
    for (float y : {72.0f, 88.0f, 104.0f}) {
        i.Hole(BoxMinMax(19, y - 4, 26, y + 4, 1));
        i.Hole(BoxMinMax(30, y - 4, 37, y + 4, 1));
    }
    for (float y : {86.0f, 102.0f}) {
        i.Hole(BoxMinMax(91, y - 4, 98, y + 4, 1));
        i.Hole(BoxMinMax(102, y - 4, 109, y + 4, 1));
    }
    i.Outlined(Arrow(V(64, 104), V(64, 12), 11, 50), kWhite);
    return i;
}

const BadgeLook kBadgeBlue{Hex(0x2F7BEA), Hex(0x4A9BFF), Hex(0xA9CFFF)};
const BadgeLook kBadgeRed{Hex(0xD63A30), Hex(0xF0554A), Hex(0xFF9E96)};
const BadgeLook kBadgeYellow{Hex(0xF2A516), kGold, kGoldLight};
const BadgeLook kBadgePink{Hex(0xE8407F), Hex(0xFF6FA3), Hex(0xFFB3CF)};

Icon Multiplier(const BadgeLook& look) {
    Icon i;
    Badge(i, look);
    return i;
}

Icon MadEmoji() {
    Icon i;
    const Colour ink = Hex(0x34394F);
    i.Part(Circle(V(64, 66), 52), Hex(0xFF6A3D));
    i.Detail(Subtract(Circle(V(64, 66), 52), Circle(V(64, 150), 110)), Hex(0xE8452A));  // flushed to the brow
    for (float s : {-1.0f, 1.0f}) {
        i.Detail(Capsule(V(64 + s * 34, 46), V(64 + s * 10, 58), 6), ink);  // frowning brows
        i.Detail(Circle(V(64 + s * 18, 72), 7), ink);
    }
    i.Detail(Arc(V(64, 112), 22, 230, 310, 5.5f), ink);  // a scowl
    return i;
}

Icon IslandMapIcon() {
    Icon i;
    const V c(64, 64);
    const Sdf sea = Circle(c, 54);
    i.Part(sea, Hex(0x38B6F0));
    i.Detail(Circle(c, 47), Hex(0x5CC8F7));
    for (V w : {V(30, 50), V(88, 38)}) i.Detail(Arc(w, 8, 200, 340, 2.5f), Hex(0xBFEAFF));  // waves
    i.Detail(Intersect(Circle(c, 47), Circle(V(64, 128), 44)), Hex(0xFFD98A));             // sand
    i.Detail(Intersect(Circle(c, 47), Shell(Circle(V(64, 128), 44), 1.5f)), Hex(0xE8B860));
    i.Outlined(Polyline({{58, 92}, {62, 76}, {68, 62}, {74, 52}}, 4.5f), Hex(0x9A6233), 3.5f);  // trunk
    const V crown(74, 50);
    std::vector<Sdf> leaves;
    for (V tip : {V(40, 50), V(50, 30), V(82, 24), V(104, 40), V(104, 64)}) leaves.push_back(Lens(crown, tip, 7));
    i.Outlined(Union(leaves), kGreen, 3.5f);
    i.Detail(Circle(V(72, 56), 4), Hex(0x8D5A3B));
    return i;
}

// An island of the map seen from above: a beach round a green hill, trees and a few roofs.
Icon Island() {
    Icon i;
    const Sdf beach = Union({Circle(V(64, 70), 46), Circle(V(38, 62), 28), Circle(V(90, 60), 30), Circle(V(62, 40), 30),
                             Circle(V(80, 92), 22)});
    i.Part(beach, Hex(0xFFDFA0));
    const Sdf grass = Union({Circle(V(64, 66), 36), Circle(V(42, 60), 20), Circle(V(86, 58), 22), Circle(V(62, 42), 22)});
    i.Detail(grass, Hex(0x7ACB4E));
    i.Detail(Intersect(grass, Circle(V(70, 40), 22)), Hex(0x92D865));  // the hill's sunny side
    for (V t : {V(40, 56), V(50, 44), V(88, 50), V(92, 66), V(46, 74)}) {
        i.Detail(Circle(t + V(1.5f, 2.5f), 8.5f), Hex(0x3C8A36));  // the tree's shade
        i.Detail(Circle(t, 8), Hex(0x4FA843));
        i.Detail(Circle(t + V(-2.5f, -2.5f), 3.5f), Hex(0x78C865));
    }
    for (V h : {V(62, 60), V(74, 70), V(60, 78)}) {
        i.Detail(BoxMinMax(h.x - 7, h.y - 5, h.x + 7, h.y + 7, 1.5f), Hex(0xFFFFFF));
        i.Detail(BoxMinMax(h.x - 8, h.y - 8, h.x + 8, h.y - 1, 1.5f), Hex(0xE8553E));  // the roof
    }
    i.Detail(Capsule(V(60, 88), V(74, 96), 2.2f), Hex(0xF4C97A));  // a path down to the beach
    return i;
}

// A soft white cloud: the mist over an island not yet discovered.
Icon Cloud() {
    Icon i;
    const Sdf cloud = Union({Circle(V(40, 72), 22), Circle(V(62, 56), 28), Circle(V(88, 66), 22), BoxMinMax(18, 66, 110, 92, 13)});
    i.Part(cloud, kWhite);
    i.Detail(Intersect(cloud, BoxMinMax(0, 84, 128, 128)), Hex(0xE3EBF3));  // the shaded underside
    return i;
}

// A cloud with an arrow going up into it. White: the arrow is cut through the cloud.
Icon CloudSave(bool white) {
    Icon i;
    const Sdf cloud = Union({Circle(V(42, 72), 22), Circle(V(68, 54), 30), Circle(V(92, 70), 22), BoxMinMax(20, 64, 108, 94, 15)});
    i.Part(cloud, white ? kWhite : Hex(0x5CB6FF));
    const Sdf arrow = Arrow(V(64, 84), V(64, 46), 6, 30);
    if (white) {
        i.Hole(arrow);
    } else {
        i.Detail(Arc(V(68, 54), 24, 200, 250, 3.5f), Hex(0xB5E0FF));
        i.Outlined(arrow, kWhite, 3.5f);
    }
    return i;
}

// ---------------------------------------------------------------------------------------------
// Emoji bubbles: the moods cars show above them. A round face in a white speech bubble whose
// tail points down at the car under it; features are few and thick so they read at 24 px.

const Colour kFaceInk = Hex(0x34394F);
const Colour kTear = Hex(0x5CC8F7), kCheek = Hex(0xFF9E9E), kLove = Hex(0xFF4D6D);
const V kFaceCentre(64, 56);
constexpr float kFaceRadius = 38;

// A face's colours: the face, its shade and whether the shade is an angry flush over the brow
// (else it rounds the chin).
struct FaceLook {
    Colour face, shade;
    bool flushed;
};
const FaceLook kHappyFace{Hex(0xFFD43B), Hex(0xF5A623), false};
const FaceLook kAngryFace{Hex(0xFF6A3D), Hex(0xE8452A), true};

// A drop hanging from a point `tip` above the round part (centre c, radius r).
Sdf Drop(V c, float r, V tip) {
    const V up = glm::normalize(tip - c), side(-up.y, up.x);
    const float cosT = r / glm::length(tip - c), sinT = std::sqrt(1 - cosT * cosT);
    // The sides run from the tip to where they touch the circle, so the drop has no corners there.
    return Union({Circle(c, r), Polygon({tip, c + r * (cosT * up + sinT * side), c + r * (cosT * up - sinT * side)})});
}

// The bubble and the bare face in it; the moods draw their features over it.
Icon EmojiBubble(const FaceLook& look) {
    Icon i;
    i.Part(Union({Circle(V(64, 56), 49), Offset(Polygon({{52, 96}, {76, 96}, {64, 117}}), 2)}), kWhite);
    const Sdf face = Circle(kFaceCentre, kFaceRadius);
    i.Outlined(face, look.face, 3.5f);
    if (look.flushed)
        i.Detail(Subtract(face, Circle(V(64, 117), 80)), look.shade);
    else
        i.Detail(Subtract(face, Circle(kFaceCentre + V(0, -6), kFaceRadius)), look.shade);
    return i;
}

// Eyes and mouths, placed on the face; `s` is -1 for the left side, 1 for the right.
V EyeAt(float s) { return V(64 + s * 15, 50); }
Sdf DotEye(float s, float r = 5.5f) { return Circle(EyeAt(s), r); }
Sdf ClosedEye(float s) { return Arc(EyeAt(s) + V(0, 5), 8, 205, 335, 4); }  // a happy "∩"
// Squeezed shut: a ">" on the left, a "<" on the right.
Sdf SqueezedEye(float s) {
    const V e = EyeAt(s);
    return Polyline({e + V(-s * 7, -7), e + V(s * 5, 0), e + V(-s * 7, 7)}, 4);
}
Sdf Smile() { return Arc(V(64, 60), 21, 25, 155, 5); }
// A laughing mouth: a half disc open downwards, `half` wide each side of the middle.
Sdf OpenMouth(float half) { return Offset(Intersect(Circle(V(64, 66), half - 2), Below(66)), 2); }
void Cheeks(Icon& i) {
    for (float s : {-1.0f, 1.0f}) i.Detail(Circle(V(64 + s * 26, 68), 6), kCheek);
}
void OpenMouthWithTongue(Icon& i, float half) {
    const Sdf mouth = OpenMouth(half);
    i.Detail(mouth, kFaceInk);
    i.Detail(Intersect(Offset(mouth, -3), Circle(V(64, 94), 14)), Hex(0xFF6B7F));
}
// Brows: worried ones rise to the middle, frowning ones fall to it.
void Brows(Icon& i, bool frowning) {
    for (float s : {-1.0f, 1.0f}) {
        const float inner = frowning ? 42 : 32, outer = frowning ? 32 : 40;
        i.Detail(Capsule(V(64 + s * 25, outer), V(64 + s * 8, inner), 4), kFaceInk);
    }
}

// Worried: a bead of sweat on the brow, a small frown.
Icon EmojiWorry1() {
    Icon i = EmojiBubble(kHappyFace);
    Brows(i, false);
    for (float s : {-1.0f, 1.0f}) i.Detail(DotEye(s), kFaceInk);
    i.Detail(Arc(V(64, 88), 14, 235, 305, 4.5f), kFaceInk);
    i.Outlined(Drop(V(95, 44), 7, V(95, 26)), kTear, 3.5f);
    return i;
}

// Worried: wide eyes with a glint, a wavering mouth.
Icon EmojiWorry2() {
    Icon i = EmojiBubble(kHappyFace);
    Brows(i, false);
    for (float s : {-1.0f, 1.0f}) {
        i.Detail(DotEye(s, 7.5f), kFaceInk);
        i.Detail(Circle(EyeAt(s) + V(2.5f, -2.5f), 2.5f), kWhite);
    }
    i.Detail(Polyline({{44, 79}, {54, 71}, {64, 79}, {74, 71}, {84, 79}}, 4), kFaceInk);
    return i;
}

// Angry: brows down hard, a scowl.
Icon EmojiAngry1() {
    Icon i = EmojiBubble(kAngryFace);
    Brows(i, true);
    for (float s : {-1.0f, 1.0f}) i.Detail(DotEye(s), kFaceInk);
    i.Detail(Arc(V(64, 96), 20, 235, 305, 5), kFaceInk);
    return i;
}

// Angry: steam puffing out above the ears, eyes screwed shut, teeth clenched.
Icon EmojiAngry2() {
    Icon i = EmojiBubble(kAngryFace);
    for (float s : {-1.0f, 1.0f}) {
        i.Outlined(Union({Circle(V(64 + s * 40, 26), 9), Circle(V(64 + s * 31, 18), 7), Circle(V(64 + s * 46, 15), 6)}),
                   Hex(0xD8DFE9), 3.5f);
        i.Detail(SqueezedEye(s), kFaceInk);
    }
    const Sdf teeth = BoxMinMax(46, 70, 82, 84, 6);
    i.Detail(Offset(teeth, 3.5f), kFaceInk);
    i.Detail(teeth, kWhite);
    i.Detail(Intersect(teeth, Union({BoxMinMax(40, 76, 88, 78), BoxMinMax(57, 66, 59, 88), BoxMinMax(69, 66, 71, 88)})),
             kFaceInk);
    return i;
}

// Laughing: eyes closed in delight, mouth wide open.
Icon EmojiLaugh1() {
    Icon i = EmojiBubble(kHappyFace);
    for (float s : {-1.0f, 1.0f}) i.Detail(ClosedEye(s), kFaceInk);
    OpenMouthWithTongue(i, 22);
    return i;
}

// Laughing to tears: eyes squeezed shut, tears of joy flying off both sides.
Icon EmojiLaugh2() {
    Icon i = EmojiBubble(kHappyFace);
    for (float s : {-1.0f, 1.0f}) i.Detail(SqueezedEye(s), kFaceInk);
    OpenMouthWithTongue(i, 24);
    for (float s : {-1.0f, 1.0f}) i.Outlined(Drop(V(64 + s * 35, 70), 7, V(64 + s * 30, 52)), kTear, 3.5f);
    return i;
}

// In love: hearts for eyes, a broad smile.
Icon EmojiLove1() {
    Icon i = EmojiBubble(kHappyFace);
    for (float s : {-1.0f, 1.0f}) {
        const Sdf heart = HeartShape(EyeAt(s) + V(0, 2), 0.26f);
        i.Detail(Offset(heart, 2.5f), kFaceInk);
        i.Detail(heart, kLove);
    }
    i.Detail(Smile(), kFaceInk);
    return i;
}

// Blowing a kiss: eyes closed, puckered lips and a heart floating off them.
Icon EmojiLove2() {
    Icon i = EmojiBubble(kHappyFace);
    for (float s : {-1.0f, 1.0f}) i.Detail(ClosedEye(s), kFaceInk);
    Cheeks(i);
    i.Detail(Union({Arc(V(62, 70), 5, 270, 450, 3.5f), Arc(V(62, 80), 5, 270, 450, 3.5f)}), kFaceInk);  // a "3"
    i.Outlined(HeartShape(V(98, 78), 0.3f), kLove, 3.5f);
    return i;
}

// Smiling, eyes closed, rosy cheeks.
Icon EmojiSmile1() {
    Icon i = EmojiBubble(kHappyFace);
    for (float s : {-1.0f, 1.0f}) i.Detail(ClosedEye(s), kFaceInk);
    Cheeks(i);
    i.Detail(Smile(), kFaceInk);
    return i;
}

// A wink: one eye open, one closed, a sparkle by the closed one.
Icon EmojiSmile2() {
    Icon i = EmojiBubble(kHappyFace);
    i.Detail(DotEye(-1, 6.5f), kFaceInk);
    i.Detail(SqueezedEye(1), kFaceInk);
    i.Detail(Arc(V(66, 58), 22, 20, 140, 5), kFaceInk);
    i.Outlined(Sparkle(V(101, 24), 10), kGoldLight, 3.5f);
    return i;
}

// ---------------------------------------------------------------------------------------------
// Interface sprites (white, to be tinted, or in the colours of their name)

struct NamedSprite {
    std::string name;
    int w, h;
    int border[4];  // left, top, right, bottom; all 0: not nine-slice
    std::function<void(Canvas&, int, int)> paint;
};

// A small button's colours: face, the gloss across its top, the lip under it and its edge.
struct ButtonLook {
    Colour face, gloss, lip, edge;
};
Colour Mix(Colour a, Colour b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1}; }
// Disabled buttons keep a trace of their colour under the grey, so yellow and red stay apart.
ButtonLook Greyed(const ButtonLook& b) {
    const Colour grey = Hex(0xC4C9D2), dark = Hex(0x959CAA);
    return {Mix(b.face, grey, 0.85f), Mix(b.face, grey, 0.85f), Mix(b.lip, dark, 0.85f), Mix(b.edge, Hex(0x7A8291), 0.85f)};
}
const ButtonLook kButtonYellow{kGold, kGoldLight, kGoldDark, Hex(0xB8740A)};
const ButtonLook kButtonRed{Hex(0xF0554A), Hex(0xFF8F86), kRedDark, Hex(0x8F2820)};
const ButtonLook kButtonGreen{kGreen, Hex(0x8EE8AA), Hex(0x27A04F), Hex(0x1D7D3D)};
const ButtonLook kButtonWhite{kWhite, kWhite, Hex(0xC9CFDA), Hex(0xA3ABBA)};

// Small buttons are 96 × 80 and slice alike in every state, so one can stand in for another.
constexpr int kSmallW = 96, kSmallH = 80;
// Borders hold the whole corner in every state: the pressed face drops 8 px, so its corner ends
// at 8 + 22 = 30, inside the top border.
constexpr int kSmallBorder[4] = {28, 32, 28, 36};

enum class ButtonState { Up, Pressed, Disabled };

// A face over a lip, in a darker edge. Pressed, the face sits down on the lip and darkens;
// disabled, it stands half as high and has no gloss.
NamedSprite SmallButton(std::string name, ButtonLook look, ButtonState state) {
    const float drop = state == ButtonState::Pressed ? 8.0f : state == ButtonState::Disabled ? 4.0f : 0.0f;
    if (state == ButtonState::Disabled) look = Greyed(look);
    if (state == ButtonState::Pressed) look.face = Mix(look.face, look.lip, 0.3f);
    const bool gloss = state == ButtonState::Up;
    return {std::move(name), kSmallW, kSmallH, {kSmallBorder[0], kSmallBorder[1], kSmallBorder[2], kSmallBorder[3]},
            [=](Canvas& c, int x, int y) {
                const float w = kSmallW, h = kSmallH, edge = 3, r = 22;
                c.Fill(x, y, kSmallW, kSmallH, BoxMinMax(0, drop, w, h, r), look.edge);
                c.Fill(x, y, kSmallW, kSmallH, BoxMinMax(edge, drop + edge, w - edge, h - edge, r - edge), look.lip);
                const float faceBottom = h - edge - (8 - drop);
                c.Fill(x, y, kSmallW, kSmallH, BoxMinMax(edge, drop + edge, w - edge, faceBottom, r - edge), look.face);
                // The gloss stays inside the top border, so slicing stretches it only sideways.
                if (gloss) c.Fill(x, y, kSmallW, kSmallH, Capsule(V(16, 11), V(w - 16, 11), 3.5f), look.gloss);
            }};
}

std::vector<NamedSprite> InterfaceSprites() {
    const Colour lip = Hex(0xBFC5D0), pressed = Hex(0xEDEFF3);
    return {
        {"RoundedPanel", 96, 96, {32, 32, 32, 32},
         [](Canvas& c, int x, int y) { c.Fill(x, y, 96, 96, BoxMinMax(0, 0, 96, 96, 28), kWhite); }},
        // A face over a darker lip: tinted, it reads as a raised button.
        {"Button", 120, 96, {36, 36, 36, 44},
         [lip](Canvas& c, int x, int y) {
             c.Fill(x, y, 120, 96, BoxMinMax(0, 10, 120, 96, 30), lip);
             c.Fill(x, y, 120, 96, BoxMinMax(0, 0, 120, 86, 30), kWhite);
         }},
        // Pressed: the face sits down on the lip and darkens a little.
        {"ButtonPressed", 120, 96, {36, 36, 36, 44},
         [pressed](Canvas& c, int x, int y) { c.Fill(x, y, 120, 96, BoxMinMax(0, 10, 120, 96, 30), pressed); }},
        {"Circle", 124, 124, {0, 0, 0, 0},
         [](Canvas& c, int x, int y) { c.Fill(x, y, 124, 124, Circle(V(62, 62), 62), kWhite); }},
        {"GaugeRing", 124, 124, {0, 0, 0, 0},
         [](Canvas& c, int x, int y) {
             c.Fill(x, y, 124, 124, [](V p) { return std::abs(glm::length(p - V(62, 62)) - 54) - 8; }, kWhite);
         }},
        // A capsule for fill gauges: ends keep their roundness, the middle stretches.
        {"Bar", 96, 48, {24, 23, 24, 23},
         [](Canvas& c, int x, int y) { c.Fill(x, y, 96, 48, BoxMinMax(0, 0, 96, 48, 24), kWhite); }},
        // A soft rounded shadow: the shape fades out over 24 px around a rounded box.
        {"Shadow", 124, 124, {48, 48, 48, 48},
         [](Canvas& c, int x, int y) {
             const Sdf box = BoxMinMax(30, 30, 94, 94, 18);
             c.Paint(x, y, 124, 124, [&](V p) {
                 const float t = std::clamp((box(p) + 6.0f) / 30.0f, 0.0f, 1.0f);
                 const float fade = 1 - t * t * (3 - 2 * t);
                 return Colour{0, 0, 0, 0.5f * fade};
             });
         }},
        // Solid white: fills drawn from the sheet share its texture and need no batch break.
        {"White", 8, 8, {0, 0, 0, 0}, [](Canvas& c, int x, int y) { c.Fill(x, y, 8, 8, BoxMinMax(-1, -1, 9, 9), kWhite); }},
        SmallButton("ButtonSmallYellow", kButtonYellow, ButtonState::Up),
        SmallButton("ButtonSmallYellowPressed", kButtonYellow, ButtonState::Pressed),
        SmallButton("ButtonSmallYellosDisabled", kButtonYellow, ButtonState::Disabled),
        SmallButton("ButtonSmallRed", kButtonRed, ButtonState::Up),
        SmallButton("ButtonSmallRedPressed", kButtonRed, ButtonState::Pressed),
        SmallButton("ButtonSmallRedDisabled", kButtonRed, ButtonState::Disabled),
        SmallButton("ButtonSmallGreen", kButtonGreen, ButtonState::Up),
        SmallButton("ButtonSmallGreenPressed", kButtonGreen, ButtonState::Pressed),
        SmallButton("ButtonSmallWhite", kButtonWhite, ButtonState::Up),
        // A row or grid cell: white, a faint lip under it to lift it off the panel.
        {"CellWhite", 96, 96, {24, 24, 24, 28},
         [](Canvas& c, int x, int y) {
             c.Fill(x, y, 96, 96, BoxMinMax(0, 4, 96, 96, 20), Hex(0xDCE1EA));
             c.Fill(x, y, 96, 96, BoxMinMax(0, 0, 96, 92, 20), kWhite);
         }},
    };
}

struct IconEntry {
    int index;
    const char* name;
    std::function<Icon()> make;
};

std::vector<IconEntry> Icons() {
    return {
        {0, "Vehicle", Vehicle},
        {1, "Store", Store},
        {2, "Transport", Transport},
        {3, "Money", Money},
        {4, "Purchases", Purchases},
        {6, "Citizens", Citizens},
        {8, "House", House},
        {9, "NeverEnding", NeverEnding},
        {11, "TimesWhite", [] { return TimesSign(kWhite); }},
        {12, "Research", Research},
        {13, "Gold", Gold},
        {14, "TimesColoured", [] { return TimesSign(Hex(0xFFB020)); }},
        {15, "CheckMark", CheckMark},
        {16, "Clock", ClockFace},
        {17, "WatchVideo", WatchVideo},
        {18, "Parcel", Parcel},
        {21, "PrestigePoints", PrestigePoints},
        {22, "EarningsRate", EarningsRate},
        {23, "MultiplierBadge", [] { return MultiplierBadge(0); }},
        {25, "EpicResearch", EpicResearch},
        {26, "MultiplierBadge4", [] { return MultiplierBadge(4); }},
        {27, "MultiplierBadge10", [] { return MultiplierBadge(10); }},
        {28, "MultiplierBadge50", [] { return MultiplierBadge(50); }},
    };
}

// A mission's picture: what the mission asks for on a disc in its family's colour (money gold,
// research purple, citizens blue, trade green, rewards orange, the city red), with a mark over it
// where the mission is about tapping or finishing.
Icon MissionBadge(const Icon& subject, Colour disc, const Icon* mark = nullptr) {
    Icon i;
    i.Part(Circle(V(64, 64), 57), disc);
    i.Detail(Circle(V(64, 64), 48), kWhite);
    i.Overlay(subject, V(64, 66), 0.62f);
    if (mark) i.Overlay(*mark, V(94, 94), 0.46f);
    return i;
}

// The start-up screen's spinner: three quarters of a ring, white so that a tint colours it.
Icon Spinner() {
    Icon i;
    i.Part(Arc(V(64, 64), 42, -90, 180, 12), kWhite);
    return i;
}

// One per mission type, named "Mission" + the type's name, in the types' order.
std::vector<std::pair<const char*, std::function<Icon()>>> MissionIcons() {
    const Colour money = kGold, research = kPurple, people = kBlue, trade = kGreen, rewards = kOrange, city = kRed;
    return {
        {"MissionCityEarnings", [=] { return MissionBadge(Money(), money); }},
        {"MissionMoneyInBank", [=] { return MissionBadge(Bank(), money); }},
        {"MissionResearch", [=] { return MissionBadge(Research(), research); }},
        {"MissionPurchasesPerSec", [=] { return MissionBadge(Purchases(), trade); }},
        {"MissionPackagesCaught", [=] { return MissionBadge(Parcel(), rewards); }},
        {"MissionEarningsPerSec", [=] { return MissionBadge(EarningsRate(), money); }},
        {"MissionPeople", [=] { return MissionBadge(Citizens(), people); }},
        {"MissionGrowCity", [=] { return MissionBadge(Baby(), people); }},
        {"MissionStartNewCity", [=] { return MissionBadge(IslandMapIcon(), city); }},
        {"MissionUseBoost", [=] { return MissionBadge(Boost(), rewards); }},
        {"MissionTransportPerSec", [=] { return MissionBadge(Transport(), trade); }},
        {"MissionCompleteTier", [=] { const Icon done = CheckMark(); return MissionBadge(Research(), research, &done); }},
        {"MissionResearchMoreEpic", [=] { return MissionBadge(EpicResearch(), research); }},
        {"MissionLifetimeEarnings", [=] { return MissionBadge(IdleMoney(), money); }},
        {"MissionCarTap", [=] { const Icon hand = Hand(); return MissionBadge(Vehicle(), trade, &hand); }},
        {"MissionPeopleTap", [=] { const Icon hand = Hand(); return MissionBadge(Citizens(), people, &hand); }},
        {"MissionOpenParcels", [=] { return MissionBadge(ParcelUnlocked(kRareParcel), rewards); }},
        {"MissionWatchTVAds", [=] { return MissionBadge(WatchVideo(), rewards); }},
        {"MissionUseMultipliers", [=] { return MissionBadge(MultiplierBadge(2), rewards); }},
        {"MissionPrestige", [=] { return MissionBadge(PrestigePoints(), city); }},
    };
}

// Named icons with art of their own, in whole cells after the interface sprites.
std::vector<std::pair<const char*, std::function<Icon()>>> NamedIcons() {
    std::vector<std::pair<const char*, std::function<Icon()>>> icons = {
        {"Avatar", Avatar},
        {"Bank", Bank},
        {"Supply", Supply},
        {"Invoice", Invoice},
        {"ShoppingCart", [] { return ShoppingCart(true); }},
        {"ShoppingCartColor", [] { return ShoppingCart(false); }},
        {"IdleMoney", IdleMoney},
        {"Baby", Baby},
        {"Heart", Heart},
        {"ParcelLockedCommon", [] { return ParcelLocked(kCommonParcel); }},
        {"ParcelUnlockingCommon", [] { return ParcelUnlocking(kCommonParcel); }},
        {"ParcelUnlockedCommon", [] { return ParcelUnlocked(kCommonParcel); }},
        {"ParcelLockedRare", [] { return ParcelLocked(kRareParcel); }},
        {"ParcelUnlockingRare", [] { return ParcelUnlocking(kRareParcel); }},
        {"ParcelUnlockedRare", [] { return ParcelUnlocked(kRareParcel); }},
        {"ParcelLockedEpic", [] { return ParcelLocked(kEpicParcel); }},
        {"ParcelUnlockingEpic", [] { return ParcelUnlocking(kEpicParcel); }},
        {"ParcelUnlockedEpic", [] { return ParcelUnlocked(kEpicParcel); }},
        {"Boost", Boost},
        {"QuestionMark", QuestionMark},
        {"RandomGiftColor", [] { return RandomGift(kGiftColour); }},
        {"RandomGiftWhite", [] { return RandomGift(kGiftWhite); }},
        {"DailyGiftColor", [] { return DailyGift(kGiftColour, false); }},
        {"DailyGiftWhite", [] { return DailyGift(kGiftWhite, true); }},
        {"TvAdWhite", TvAdWhite},
        {"InfoWhite", InfoWhite},
        {"ResearchWhite", ResearchWhite},
        {"UpgradeCityWhite", UpgradeCityWhite},
        {"MultiplierBlue", [] { return Multiplier(kBadgeBlue); }},
        {"MultiplierRed", [] { return Multiplier(kBadgeRed); }},
        {"MultiplierYellow", [] { return Multiplier(kBadgeYellow); }},
        {"MultiplierPink", [] { return Multiplier(kBadgePink); }},
        {"MadEmoji", MadEmoji},
        {"IslandMapIcon", IslandMapIcon},
        {"CloudSave", [] { return CloudSave(true); }},
        {"CloudSaveColor", [] { return CloudSave(false); }},
        // Appended last so every earlier cell keeps its place.
        {"EmojiWorry1", EmojiWorry1},
        {"EmojiWorry2", EmojiWorry2},
        {"EmojiAngry1", EmojiAngry1},
        {"EmojiAngry2", EmojiAngry2},
        {"EmojiLaugh1", EmojiLaugh1},
        {"EmojiLaugh2", EmojiLaugh2},
        {"EmojiLove1", EmojiLove1},
        {"EmojiLove2", EmojiLove2},
        {"EmojiSmile1", EmojiSmile1},
        {"EmojiSmile2", EmojiSmile2},
        {"Hand", Hand},
        {"Island", Island},
        {"Cloud", Cloud},
        {"Lock", Padlock},  // the locked mark of an epic research not yet discovered
    };
    // The mission types' pictures, after everything else.
    for (auto& icon : MissionIcons()) icons.push_back(std::move(icon));
    icons.push_back({"Spinner", Spinner});
    // Appended after them, so every earlier cell keeps its place.
    icons.emplace_back("Plane", Plane);
    return icons;
}

// Names the screens use for indexed icons: they point at the icon's cell. (House, Store, Money,
// Gold, Research, EpicResearch and Clock are the indexed icons' own names.)
std::vector<std::pair<const char*, const char*>> Aliases() {
    return {{"Car", "Vehicle"},      {"People", "Citizens"},          {"Done", "CheckMark"},
            {"Earnings", "EarningsRate"}, {"Infinity", "NeverEnding"}, {"TvAdColor", "WatchVideo"}};
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path outDir = argc > 1 ? argv[1] : "assets/sprites";
    constexpr int kCell = 128, kColumns = 8, kIconRows = 4;
    const std::vector<NamedSprite> sprites = InterfaceSprites();
    const auto named = NamedIcons();
    const int cells = kIconRows * kColumns + static_cast<int>(sprites.size() + named.size());
    Canvas canvas(kCell * kColumns, kCell * ((cells + kColumns - 1) / kColumns));
    auto cellX = [&](int cell) { return (cell % kColumns) * kCell; };
    auto cellY = [&](int cell) { return (cell / kColumns) * kCell; };

    nlohmann::json doc;
    doc["image"] = "icons.png";
    doc["width"] = canvas.width();
    doc["height"] = canvas.height();
    doc["icons"] = nlohmann::json::array();
    std::map<std::string, nlohmann::json> iconRects;
    for (const IconEntry& e : Icons()) {
        const int x = cellX(e.index), y = cellY(e.index);
        e.make().Render(canvas, x, y, kCell);
        iconRects[e.name] = {x, y, kCell, kCell};
        doc["icons"].push_back({{"index", e.index}, {"name", e.name}, {"rect", iconRects[e.name]}});
    }
    doc["sprites"] = nlohmann::json::array();
    int cell = kIconRows * kColumns;
    for (const NamedSprite& s : sprites) {
        const int x = cellX(cell) + 2, y = cellY(cell) + 2;
        ++cell;
        s.paint(canvas, x, y);
        nlohmann::json item = {{"name", s.name}, {"rect", {x, y, s.w, s.h}}};
        if (s.border[0] || s.border[1] || s.border[2] || s.border[3])
            item["border"] = {s.border[0], s.border[1], s.border[2], s.border[3]};
        doc["sprites"].push_back(item);
    }
    for (const auto& [name, make] : named) {
        const int x = cellX(cell), y = cellY(cell);
        ++cell;
        make().Render(canvas, x, y, kCell);
        doc["sprites"].push_back({{"name", name}, {"rect", {x, y, kCell, kCell}}});
    }
    for (const auto& [name, icon] : Aliases()) doc["sprites"].push_back({{"name", name}, {"rect", iconRects.at(icon)}});

    std::filesystem::create_directories(outDir);
    const std::vector<unsigned char> pixels = canvas.Pixels();
    const std::string png = (outDir / "icons.png").string();
    if (!stbi_write_png(png.c_str(), canvas.width(), canvas.height(), 4, pixels.data(), canvas.width() * 4)) {
        std::fprintf(stderr, "icon_sheet: cannot write %s\n", png.c_str());
        return 1;
    }
    // One sprite per line keeps the file easy to read and its diffs small.
    std::ofstream json(outDir / "icons.json", std::ios::binary | std::ios::trunc);
    json << "{\n \"image\": " << doc["image"].dump() << ",\n \"width\": " << doc["width"] << ",\n \"height\": " << doc["height"];
    for (const char* list : {"icons", "sprites"}) {
        json << ",\n \"" << list << "\": [";
        for (size_t k = 0; k < doc[list].size(); ++k) json << (k ? ",\n  " : "\n  ") << doc[list][k].dump();
        json << "\n ]";
    }
    json << "\n}\n";
    if (!json) {
        std::fprintf(stderr, "icon_sheet: cannot write %s\n", (outDir / "icons.json").string().c_str());
        return 1;
    }
    std::printf("icon_sheet: %zu icons, %zu interface sprites, %zu named icons and %zu aliases in %s (%dx%d)\n",
                Icons().size(), sprites.size(), named.size(), Aliases().size(), png.c_str(), canvas.width(), canvas.height());
    return 0;
}
