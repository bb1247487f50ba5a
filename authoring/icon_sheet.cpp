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
// unused indices simply leave empty cells; the interface sprites fill row 4, each 2 px inside its
// cell so filtering never reaches a neighbour.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

// One icon: layers painted in order over a dark outline of their joint silhouette.
class Icon {
public:
    // A part of the icon's silhouette (and of its outline).
    Icon& Part(Sdf shape, Colour c) {
        layers_.push_back({std::move(shape), c, true, 0});
        return *this;
    }
    // Detail inside the silhouette: no effect on the outline.
    Icon& Detail(Sdf shape, Colour c) {
        layers_.push_back({std::move(shape), c, false, 0});
        return *this;
    }
    // A part with an outline of its own, drawn just before it (over what is below it).
    Icon& Outlined(Sdf shape, Colour c, float width = kOutlineWidth) {
        layers_.push_back({std::move(shape), c, true, width});
        return *this;
    }

    void Render(Canvas& canvas, int ox, int oy, int size) const {
        std::vector<Sdf> silhouette;
        for (const Layer& l : layers_)
            if (l.silhouette) silhouette.push_back(l.shape);
        if (!silhouette.empty()) canvas.Fill(ox, oy, size, size, Offset(Union(silhouette), kOutlineWidth), kOutline);
        for (const Layer& l : layers_) {
            if (l.ownOutline > 0) canvas.Fill(ox, oy, size, size, Offset(l.shape, l.ownOutline), kOutline);
            canvas.Fill(ox, oy, size, size, l.shape, l.colour);
        }
    }

private:
    struct Layer {
        Sdf shape;
        Colour colour;
        bool silhouette;
        float ownOutline;
    };
    std::vector<Layer> layers_;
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

// The round multiplier badge: a scalloped rosette.
void Badge(Icon& icon) {
    const V c(64, 64);
    std::vector<Sdf> rosette = {Circle(c, 46)};
    for (int k = 0; k < 14; ++k) {
        const float a = Radians(static_cast<float>(k) * 360.0f / 14.0f - 90.0f);
        rosette.push_back(Circle(c + 46.0f * V(std::cos(a), std::sin(a)), 10));
    }
    icon.Part(Union(rosette), Hex(0xF4572E));
    icon.Detail(Circle(c, 41), Hex(0xFF7A45));
    icon.Detail(Arc(c, 36, 200, 250, 2.5f), Hex(0xFFB08A));  // shine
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

Icon Parcel() {
    Icon i;
    const Colour ribbon = kRed;
    i.Part(Circle(V(50, 26), 12), ribbon);  // bow loops
    i.Part(Circle(V(78, 26), 12), ribbon);
    i.Detail(Circle(V(50, 26), 5), kRedDark);
    i.Detail(Circle(V(78, 26), 5), kRedDark);
    i.Part(BoxMinMax(18, 52, 110, 114, 5), kCardboard);     // box
    i.Part(BoxMinMax(12, 36, 116, 56, 5), kCardboardDark);  // lid
    i.Detail(BoxMinMax(55, 36, 73, 114), ribbon);
    i.Detail(BoxMinMax(18, 56, 110, 61), Hex(0x9C6536));    // lid's shadow on the box
    i.Detail(BoxMinMax(55, 56, 73, 61), kRedDark);
    i.Part(Circle(V(64, 34), 8), ribbon);                   // knot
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
    Badge(i);
    if (n > 0) BadgeNumber(i, n);
    return i;
}

// ---------------------------------------------------------------------------------------------
// Interface sprites (white, to be tinted)

struct NamedSprite {
    std::string name;
    int w, h;
    int border[4];  // left, top, right, bottom; all 0: not nine-slice
    std::function<void(Canvas&, int, int)> paint;
};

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

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path outDir = argc > 1 ? argv[1] : "assets/sprites";
    constexpr int kCell = 128, kColumns = 8, kIconRows = 4;
    const std::vector<NamedSprite> sprites = InterfaceSprites();
    const int spriteRows = (static_cast<int>(sprites.size()) + kColumns - 1) / kColumns;
    Canvas canvas(kCell * kColumns, kCell * (kIconRows + spriteRows));

    nlohmann::json doc;
    doc["image"] = "icons.png";
    doc["width"] = canvas.width();
    doc["height"] = canvas.height();
    doc["icons"] = nlohmann::json::array();
    for (const IconEntry& e : Icons()) {
        const int x = (e.index % kColumns) * kCell, y = (e.index / kColumns) * kCell;
        e.make().Render(canvas, x, y, kCell);
        doc["icons"].push_back({{"index", e.index}, {"name", e.name}, {"rect", {x, y, kCell, kCell}}});
    }
    doc["sprites"] = nlohmann::json::array();
    for (size_t k = 0; k < sprites.size(); ++k) {
        const NamedSprite& s = sprites[k];
        const int x = static_cast<int>(k % kColumns) * kCell + 2, y = (kIconRows + static_cast<int>(k / kColumns)) * kCell + 2;
        s.paint(canvas, x, y);
        nlohmann::json item = {{"name", s.name}, {"rect", {x, y, s.w, s.h}}};
        if (s.border[0] || s.border[1] || s.border[2] || s.border[3])
            item["border"] = {s.border[0], s.border[1], s.border[2], s.border[3]};
        doc["sprites"].push_back(item);
    }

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
    std::printf("icon_sheet: %zu icons and %zu interface sprites in %s (%dx%d)\n", Icons().size(), sprites.size(),
                png.c_str(), canvas.width(), canvas.height());
    return 0;
}
