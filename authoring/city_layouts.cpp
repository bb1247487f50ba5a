// Authoring tool: generates the city scene layouts, assets/scenes/city_<id>.json, from a seed and a
// few parameters per city.
//
// Run from the repository root: `city_layouts [output-dir] [--seed N]` (default assets/scenes, seed 1).
// It reads the economy tables in assets/data for the number of houses, stores and vehicles of each
// city, builds the eleven towns, checks every one with ValidateCityLayout and writes them only when
// all pass. The same seed gives the same bytes.
//
// How a town is built (the recipe of each city is in kRecipes):
//   1. Roads: a grid of crossroads with its own spacing, lean (columns slanted by a few degrees) and
//      jitter; inland water (a river with bridges, a lagoon, a harbour bay) takes away the roads it
//      covers; some inner roads and corners are dropped for irregularity, a few lanes run to the beach.
//      The middle row is the main street: the tram runs along it from shore to shore.
//   2. Plots: every building stands beside a road with its front on the pavement's outer edge, 4 from
//      the road's centre line (2.5 asphalt, 1.5 pavement). The station goes on the main street near the
//      centre, then the bank and (in bigger towns) a square with a fountain; then the houses, stores
//      and garages in record order, each on the free roadside place closest to where its kind belongs:
//      houses around the first neighbourhood (where the camera starts), the first stores near it and
//      the later ones downtown. Places next to an earlier plot on the same road are tried first, so
//      plots line up in rows 1.5 apart.
//   3. The island: the hull of everything built, widened by a beach of 10 and a gentle wavy coast.
//   4. Walk areas along both pavements of every road, joined round the corners, zebra crossings near
//      the junctions; props in free ground (trees, palms, bushes, rocks, hills as the character asks),
//      lamps along the roads, a pier with boats on the shore, bridges, a fountain with benches.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_path.h"
#include "engine/assets/assets.h"
#include "engine/core/random.h"
#include "game/core/economy_tables.h"
#include "game/world/city_layout.h"

// The files are written by the same code that reads them and checked by the same rules (the game
// library's layout reader, writer and checks).

namespace {

using glm::vec2;
using glm::vec3;
using Json = nlohmann::json;
using engine::RandomSource;

constexpr int kCityCount = 11;
constexpr float kRoadHalf = 2.5f;                 // half the asphalt
constexpr float kPavementOuter = 4.0f;            // the pavement's outer edge from a road's centre line
constexpr float kLotGap = 1.5f;                   // between neighbouring plots
constexpr float kBeach = 10.0f;                   // from anything built to the shore, before the waves
constexpr float kCarPitch = 2.8f;                 // cars side by side in a garage
constexpr int kCarsInARow = 4;                    // more park in two rows
constexpr float kPi = 3.14159265358979f;

// ---------------------------------------------------------------------------------------------------
// The cities
// ---------------------------------------------------------------------------------------------------

enum class Water { kNone, kRiverAcross, kRiverDown, kLagoon, kBay };
enum class Shore { kSouth, kEast, kNorth, kWest };

struct Recipe {
    const char* character;
    int cols, rows;           // crossroads across (x) and down (z)
    float spacingX, spacingZ;
    float lean;               // x shift per unit of z: the columns lean a few degrees
    float jitter;             // random shift of whole rows and columns
    Water water;
    int waterAt;              // river: the column (or row) before it; lagoon, bay: the crossroad row
    float wideGap;            // the river's block is this much wider
    float dropShare;          // share of inner roads dropped
    int dropCorners;          // grid corners dropped
    int lanes;                // dead-end lanes towards the beach
    Shore pierShore;          // where the pier stands (not for the harbour: its piers are in the bay)
    int trees, palms, bushes, rocks, hills;  // free-ground props wanted
    int shoreRocks;           // rocks along the shore (cliffs)
    Shore rockShore;
    std::array<uint32_t, 3> roofs;  // the town's roof colours
    float land;               // extra ground between the town and the beach (for hills and woods)
};

// Wall and store colours shared by every town; the roofs give each its own tone.
constexpr std::array<uint32_t, 8> kPastelWalls = {0xF3E3C3, 0xF6CFB0, 0xCFE8CF, 0xC7DDEE,
                                                   0xE0D2EC, 0xF7EBB0, 0xF2CACA, 0xE9DCC4};
constexpr std::array<uint32_t, 7> kStoreWalls = {0xFF9E7A, 0xFFD05C, 0x5ED6C8, 0xF79AC0,
                                                  0xB7DE6E, 0x72BDF5, 0xFFB347};
constexpr std::array<uint32_t, 6> kStoreRoofs = {0xE65A50, 0x3F7FD0, 0x2FA39A, 0xF2F2F2, 0x8E6AC8, 0x4A5563};
constexpr std::array<uint32_t, 8> kCarColors = {0xE84A4A, 0x3A7BD5, 0xF5C542, 0x40B87A,
                                                 0xF2F2F2, 0xF08A3C, 0x9B6BD6, 0x3F4A5A};
constexpr std::array<uint32_t, 5> kBoatColors = {0xFFFFFF, 0xE84A4A, 0x3A7BD5, 0xF5C542, 0x40B87A};

constexpr uint32_t kRed = 0xC0504D, kBlue = 0x4A6FA5, kTeal = 0x3E8E8A, kSlate = 0x5A6470, kTerracotta = 0xB5603A;

// Buildings come from the tables (6 + city id of each kind); the recipe gives the town its shape.
const std::array<Recipe, kCityCount> kRecipes = {{
    // 0 Saltmere: a small seaside town, palms on the beach and a pier to the south.
    {"coastal town", 3, 3, 30, 28, 0.0f, 0, Water::kNone, 0, 0, 0.0f, 0, 1, Shore::kSouth,
     14, 14, 14, 4, 0, 0, Shore::kNorth, {kRed, kBlue, kTeal}, 0},
    // 1 Gullhaven: a harbour bay bites into the east of the town; piers and boats inside it.
    {"harbour", 4, 3, 30, 28, 0.0f, 1.5f, Water::kBay, 0, 0, 0.0f, 0, 0, Shore::kSouth,
     12, 6, 8, 6, 0, 0, Shore::kNorth, {kBlue, kSlate, kRed}, 2},
    // 2 Brinewick: a river runs north to south through the town; two roads bridge it.
    {"river", 4, 3, 30, 28, 0.0f, 1.5f, Water::kRiverDown, 1, 14, 0.0f, 0, 0, Shore::kEast,
     26, 0, 10, 4, 0, 0, Shore::kNorth, {kRed, kTerracotta, kSlate}, 4},
    // 3 Kelpmouth: the roads ring a lagoon in the middle of the town.
    {"lagoon", 4, 4, 30, 28, 0.0f, 1.5f, Water::kLagoon, 1, 0, 0.0f, 0, 1, Shore::kSouth,
     8, 28, 8, 4, 0, 0, Shore::kNorth, {kTeal, kBlue, kRed}, 2},
    // 4 Coralby: the town climbs gentle hills; its streets lean.
    {"hills", 4, 4, 31, 29, 0.12f, 2.0f, Water::kNone, 0, 0, 0.1f, 1, 0, Shore::kEast,
     26, 0, 12, 6, 6, 0, Shore::kNorth, {kTerracotta, kRed, kSlate}, 14},
    // 5 Driftholm: a forest town, uneven streets, trees all round.
    {"forest", 5, 4, 30, 29, -0.05f, 2.5f, Water::kNone, 0, 0, 0.22f, 2, 1, Shore::kNorth,
     70, 0, 16, 4, 0, 0, Shore::kNorth, {kSlate, kTeal, kRed}, 12},
    // 6 Skerrymoor: high cliffs to the north, rocks along them, a pier on the sheltered south side.
    {"cliffs", 5, 4, 30, 28, -0.1f, 2.0f, Water::kNone, 0, 0, 0.12f, 1, 0, Shore::kSouth,
     24, 0, 10, 6, 2, 16, Shore::kNorth, {kSlate, kBlue, kTeal}, 6},
    // 7 Amberquay: a regular downtown grid with a fountain square.
    {"downtown", 5, 4, 28, 28, 0.0f, 0.0f, Water::kNone, 0, 0, 0.0f, 0, 0, Shore::kSouth,
     30, 0, 8, 0, 0, 0, Shore::kNorth, {kRed, kBlue, kSlate}, 2},
    // 8 Lanternreach: a canal town, a river from west to east bridged three times, lamps everywhere.
    {"canal", 5, 4, 30, 28, 0.04f, 1.5f, Water::kRiverAcross, 1, 18, 0.08f, 0, 0, Shore::kSouth,
     24, 0, 12, 4, 0, 0, Shore::kNorth, {kTeal, kTerracotta, kBlue}, 4},
    // 9 Stormwatch: a windswept headland, leaning streets, rocks and hills.
    {"headland", 6, 4, 30, 29, 0.1f, 2.0f, Water::kNone, 0, 0, 0.14f, 2, 1, Shore::kSouth,
     20, 0, 10, 10, 4, 14, Shore::kEast, {kSlate, kBlue, kRed}, 8},
    // 10 Starfall Isle: the largest island, a lagoon ringed with palms.
    {"atoll", 5, 5, 30, 28, 0.0f, 1.5f, Water::kLagoon, 1, 0, 0.06f, 1, 1, Shore::kSouth,
     10, 36, 10, 6, 0, 0, Shore::kNorth, {kTeal, kRed, kBlue}, 4},
}};

const std::array<const char*, kCityCount> kCityNames = {
    "Saltmere",   "Gullhaven",  "Brinewick",  "Kelpmouth",    "Coralby",      "Driftholm",
    "Skerrymoor", "Amberquay",  "Lanternreach", "Stormwatch", "Starfall Isle"};

// ---------------------------------------------------------------------------------------------------
// Geometry on the ground plane: vec2 is (x, z)
// ---------------------------------------------------------------------------------------------------

using Quad = std::array<vec2, 4>;

float Cross2(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }
vec2 Perp(vec2 d) { return {-d.y, d.x}; }
vec2 FacingOf(float degrees) { return {std::sin(glm::radians(degrees)), std::cos(glm::radians(degrees))}; }
float DegreesOf(vec2 facing) {
    float d = glm::degrees(std::atan2(facing.x, facing.y));
    return d < 0 ? d + 360.0f : d;
}
float Round2(float v) {
    const float r = std::round(v * 100.0f) / 100.0f;
    return r == 0.0f ? 0.0f : r;
}
vec2 Round2(vec2 v) { return {Round2(v.x), Round2(v.y)}; }
vec3 OnGround(vec2 p) { return {Round2(p.x), 0.0f, Round2(p.y)}; }

// Corners of a footprint facing `facing` (local z) with `size` = (across the front, depth).
Quad QuadOf(vec2 centre, vec2 facing, vec2 size) {
    const vec2 right{facing.y, -facing.x};  // local x: the facing turned 90° clockwise seen from above
    const vec2 hx = right * (size.x * 0.5f), hz = facing * (size.y * 0.5f);
    return {centre - hx - hz, centre + hx - hz, centre + hx + hz, centre - hx + hz};
}

bool InsideQuad(const Quad& q, vec2 p, float slack = 0.0f) {
    const float turn = Cross2(q[1] - q[0], q[2] - q[1]) >= 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i) {
        const vec2 a = q[i], b = q[(i + 1) % 4];
        if (turn * Cross2(b - a, p - a) / glm::length(b - a) < -slack) return false;
    }
    return true;
}

bool InsidePolygon(const std::vector<vec2>& poly, vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return poly.size() >= 3 && inside;
}

bool SegmentsMeet(vec2 a, vec2 b, vec2 c, vec2 d) {
    const float d1 = Cross2(b - a, c - a), d2 = Cross2(b - a, d - a);
    const float d3 = Cross2(d - c, a - c), d4 = Cross2(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

float PointSegmentDistance(vec2 p, vec2 a, vec2 b) {
    const vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

float SegmentDistance(vec2 a, vec2 b, vec2 c, vec2 d) {
    if (SegmentsMeet(a, b, c, d)) return 0;
    return std::min({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d), PointSegmentDistance(c, a, b),
                     PointSegmentDistance(d, a, b)});
}

float QuadSegmentDistance(const Quad& q, vec2 a, vec2 b) {
    if (InsideQuad(q, a) || InsideQuad(q, b)) return 0;
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < 4; ++i) best = std::min(best, SegmentDistance(q[i], q[(i + 1) % 4], a, b));
    return best;
}

bool QuadsOverlap(const Quad& p, const Quad& q) {
    for (const Quad* shape : {&p, &q}) {
        for (int i = 0; i < 2; ++i) {
            const vec2 e = (*shape)[i + 1] - (*shape)[i];
            const vec2 axis = glm::normalize(vec2{-e.y, e.x});
            float pMin = 1e9f, pMax = -1e9f, qMin = 1e9f, qMax = -1e9f;
            for (vec2 v : p) pMin = std::min(pMin, glm::dot(v, axis)), pMax = std::max(pMax, glm::dot(v, axis));
            for (vec2 v : q) qMin = std::min(qMin, glm::dot(v, axis)), qMax = std::max(qMax, glm::dot(v, axis));
            if (pMax <= qMin || qMax <= pMin) return false;
        }
    }
    return true;
}

float PolygonEdgeDistance(const std::vector<vec2>& poly, vec2 p) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < poly.size(); ++i) best = std::min(best, PointSegmentDistance(p, poly[i], poly[(i + 1) % poly.size()]));
    return best;
}

// How near the footprint comes to the polygon's area (0 when they meet).
float QuadPolygonDistance(const Quad& q, const std::vector<vec2>& poly) {
    if (poly.size() < 3) return std::numeric_limits<float>::max();
    for (vec2 c : q)
        if (InsidePolygon(poly, c)) return 0;
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < poly.size(); ++i) best = std::min(best, QuadSegmentDistance(q, poly[i], poly[(i + 1) % poly.size()]));
    return best;
}

float SignedArea(const std::vector<vec2>& poly) {
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) a += Cross2(poly[i], poly[(i + 1) % poly.size()]);
    return a * 0.5f;
}

// Counter-clockwise convex hull (monotone chain).
std::vector<vec2> ConvexHull(std::vector<vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](vec2 a, vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<vec2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross2(hull[k - 1] - hull[k - 2], pts[i] - hull[k - 2]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross2(hull[k - 1] - hull[k - 2], pts[i] - hull[k - 2]) <= 0) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k - 1);
    return hull;
}

// The polygon cut to the rectangle (Sutherland-Hodgman against its four sides).
std::vector<vec2> ClipToRect(const std::vector<vec2>& poly, const engine::Rect& r) {
    std::vector<vec2> out = poly;
    const std::array<std::pair<vec2, float>, 4> sides = {{{{1, 0}, r.xMin()}, {{-1, 0}, -r.xMax()}, {{0, 1}, r.yMin()}, {{0, -1}, -r.yMax()}}};
    for (const auto& [normal, limit] : sides) {
        std::vector<vec2> in = std::move(out);
        out.clear();
        for (size_t i = 0; i < in.size(); ++i) {
            const vec2 a = in[i], b = in[(i + 1) % in.size()];
            const float da = glm::dot(a, normal) - limit, db = glm::dot(b, normal) - limit;
            if (da >= 0) out.push_back(a);
            if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
        }
    }
    return out;
}

// Where the ray from `from` along `dir` first leaves the polygon (from must be inside).
vec2 RayExit(const std::vector<vec2>& poly, vec2 from, vec2 dir) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < poly.size(); ++i) {
        const vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        const vec2 e = b - a;
        const float den = Cross2(dir, e);
        if (std::fabs(den) < 1e-6f) continue;
        const float t = Cross2(a - from, e) / den;
        const float u = Cross2(a - from, dir) / den;
        if (t > 0 && u >= 0 && u <= 1) best = std::min(best, t);
    }
    return from + dir * best;
}

// ---------------------------------------------------------------------------------------------------
// The road graph
// ---------------------------------------------------------------------------------------------------

struct Graph {
    std::vector<vec2> nodes;
    std::set<std::pair<int, int>> edges;  // (lower, higher) node index
    std::set<std::pair<int, int>> kept;   // edges no irregularity may drop (the main street, bridges)
    std::set<int> keptNodes;

    static std::pair<int, int> Key(int a, int b) { return {std::min(a, b), std::max(a, b)}; }
    void Add(int a, int b) { edges.insert(Key(a, b)); }
    std::vector<int> Neighbours(int n) const {
        std::vector<int> out;
        for (auto [a, b] : edges) {
            if (a == n) out.push_back(b);
            if (b == n) out.push_back(a);
        }
        return out;
    }
    int Degree(int n) const { return static_cast<int>(Neighbours(n).size()); }
    void RemoveNode(int n) {
        for (auto it = edges.begin(); it != edges.end();) it = (it->first == n || it->second == n) ? edges.erase(it) : std::next(it);
    }
    // Every node with a road reaches every other.
    bool Connected() const {
        std::set<int> used;
        for (auto [a, b] : edges) used.insert(a), used.insert(b);
        if (used.empty()) return true;
        std::set<int> reached{*used.begin()};
        std::vector<int> open{*used.begin()};
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            for (int next : Neighbours(at))
                if (reached.insert(next).second) open.push_back(next);
        }
        return reached.size() == used.size();
    }
};

// ---------------------------------------------------------------------------------------------------
// Building a town
// ---------------------------------------------------------------------------------------------------

enum class LotKind { kHouse, kStore, kGarage, kBank, kStation, kSquare };

struct Lot {
    LotKind kind;
    int index = 0;   // within its kind
    vec2 centre{0};
    vec2 facing{0};  // towards its road
    vec2 size{0};
    int road = -1;
    int side = 0;
    float t = 0;     // along its road from the road's first crossroad
    Quad quad{};
};

struct Road {
    int a, b;  // crossroad indices
    vec2 p, q, dir;
    float length;
};

struct Prop {
    std::string kind;
    vec2 at;
    float rotation = 0, scale = 1, radius = 1;
    uint32_t color = 0;
};

class Town {
public:
    Town(int id, const Recipe& recipe, uint64_t seed, int houses, int stores, int vehicles)
        : id_(id), recipe_(recipe), seed_(seed), rng_(seed), houses_(houses), stores_(stores), vehicles_(vehicles) {}

    // Everything; false (with a message on stderr) when the plots do not fit.
    bool Build(game::CityLayout& out);

private:
    void MakeGrid();
    void MakeWater();
    void TrimGrid();
    void FinishRoads();
    bool PlaceLots();
    std::optional<Lot> Place(LotKind kind, int index, vec2 size, vec2 anchor, const std::function<bool(const Road&)>& roadOk);
    bool Fits(const Quad& quad) const;
    void MakeIsland();
    void MakeAreas(game::CityLayout& out) const;
    void MakeProps();
    bool FreeFor(vec2 p, float radius, bool beachOk) const;
    bool Clear(vec2 p, float radius) const;
    void Scatter(const std::string& kind, int count, float radius, float minScale, float maxScale, bool beachOk,
                 const std::function<bool(vec2)>& where = nullptr);
    vec2 ShorePoint(Shore shore, float radius) const;
    void Assemble(game::CityLayout& out);

    int id_;
    const Recipe& recipe_;
    uint64_t seed_;
    RandomSource rng_;
    int houses_, stores_, vehicles_;

    std::vector<float> xs_, zs_;  // grid lines
    int mainRow_ = 0;
    Graph grid_;
    std::vector<vec2> water_;      // as the plots see it (the river runs on past the island)
    std::vector<vec2> riverLine_;  // a river's centre line
    std::vector<vec2> crossroads_;
    std::vector<Road> roads_;
    std::vector<std::pair<vec2, vec2>> tramReach_;  // the tram's line past the ends of the main street
    vec2 home_{0}, downtown_{0};
    std::vector<Lot> lots_;
    std::vector<int> carsIn_;      // by garage
    std::vector<vec2> island_;
    engine::Rect bounds_;
    std::vector<Prop> props_;
};

int CarsInFrontRow(int cars) { return cars > kCarsInARow ? (cars + 1) / 2 : cars; }

float Noise(RandomSource& rng, float amount) { return rng.Range(-amount, amount); }

void Town::MakeGrid() {
    // Grid lines with their jitter; the river's block is wider so plots fit on both banks.
    float x = 0;
    for (int i = 0; i < recipe_.cols; ++i) {
        if (i > 0) x += recipe_.spacingX + (recipe_.water == Water::kRiverDown && i == recipe_.waterAt + 1 ? recipe_.wideGap : 0);
        xs_.push_back(x + Noise(rng_, recipe_.jitter));
    }
    float z = 0;
    for (int j = 0; j < recipe_.rows; ++j) {
        if (j > 0) z += recipe_.spacingZ + (recipe_.water == Water::kRiverAcross && j == recipe_.waterAt + 1 ? recipe_.wideGap : 0);
        zs_.push_back(z + Noise(rng_, recipe_.jitter));
    }
    // Centre the town on the origin, to whole units.
    const float cx = std::round((xs_.front() + xs_.back()) * 0.5f), cz = std::round((zs_.front() + zs_.back()) * 0.5f);
    for (float& v : xs_) v = std::round((v - cx) * 2.0f) / 2.0f;
    for (float& v : zs_) v = std::round((v - cz) * 2.0f) / 2.0f;
    mainRow_ = recipe_.water == Water::kRiverAcross ? recipe_.waterAt : recipe_.rows / 2;
    if (recipe_.water == Water::kLagoon && mainRow_ == recipe_.waterAt) mainRow_ = recipe_.waterAt + 1;

    for (int j = 0; j < recipe_.rows; ++j)
        for (int i = 0; i < recipe_.cols; ++i) grid_.nodes.push_back({xs_[i] + recipe_.lean * zs_[j], zs_[j]});
    auto node = [&](int i, int j) { return j * recipe_.cols + i; };
    for (int j = 0; j < recipe_.rows; ++j) {
        for (int i = 0; i < recipe_.cols; ++i) {
            if (i + 1 < recipe_.cols) grid_.Add(node(i, j), node(i + 1, j));
            if (j + 1 < recipe_.rows) grid_.Add(node(i, j), node(i, j + 1));
        }
    }
    for (int i = 0; i < recipe_.cols; ++i) {
        grid_.keptNodes.insert(node(i, mainRow_));
        if (i + 1 < recipe_.cols) grid_.kept.insert(Graph::Key(node(i, mainRow_), node(i + 1, mainRow_)));
    }
}

std::vector<vec2> Blob(vec2 centre, vec2 radii, RandomSource& rng, int points = 36) {
    std::vector<vec2> out;
    const float p1 = rng.Range(0.0f, 6.28f), p2 = rng.Range(0.0f, 6.28f);
    for (int k = 0; k < points; ++k) {
        const float a = 2 * kPi * k / points;
        const float wobble = 1.0f + 0.06f * std::sin(3 * a + p1) + 0.04f * std::sin(5 * a + p2);
        out.push_back(centre + vec2{std::cos(a) * radii.x, std::sin(a) * radii.y} * wobble);
    }
    return out;
}

void Town::MakeWater() {
    auto node = [&](int i, int j) { return j * recipe_.cols + i; };
    std::set<std::pair<int, int>> bridges;
    switch (recipe_.water) {
        case Water::kNone: return;
        case Water::kRiverDown:
        case Water::kRiverAcross: {
            const bool down = recipe_.water == Water::kRiverDown;
            const int k = recipe_.waterAt;
            const float middle = down ? (xs_[k] + xs_[k + 1]) * 0.5f : (zs_[k] + zs_[k + 1]) * 0.5f;
            const float phase = rng_.Range(0.0f, 6.28f);
            for (float s = -220; s <= 220; s += 5) {
                const float bend = 2.5f * std::sin(s / 23.0f + phase);
                riverLine_.push_back(down ? vec2{middle + recipe_.lean * s + bend, s} : vec2{s, middle + bend});
            }
            // The band around the centre line: one bank out, the other back.
            const float half = 5.0f;
            std::vector<vec2> left, right;
            for (size_t i = 0; i < riverLine_.size(); ++i) {
                const vec2 a = riverLine_[i == 0 ? 0 : i - 1], b = riverLine_[std::min(i + 1, riverLine_.size() - 1)];
                const vec2 n = glm::normalize(Perp(b - a));
                left.push_back(riverLine_[i] + n * half);
                right.push_back(riverLine_[i] - n * half);
            }
            water_ = left;
            water_.insert(water_.end(), right.rbegin(), right.rend());
            // Bridges: the main street and every other road across, at least two.
            const int across = down ? recipe_.rows : recipe_.cols;
            for (int m = 0; m < across; ++m) {
                // Down: the main street, the first row and every second row from the main street;
                // across: every second column from the first.
                const bool bridge = down ? (m == mainRow_ || m == 0 || std::abs(m - mainRow_) == 2) : m % 2 == 0;
                if (bridge) bridges.insert(down ? Graph::Key(node(k, m), node(k + 1, m)) : Graph::Key(node(m, k), node(m, k + 1)));
            }
            break;
        }
        case Water::kLagoon: {
            // Round a crossroad off the main street, near the middle: the roads around it ring the lagoon.
            const int i = recipe_.cols / 2, j = recipe_.waterAt;
            const vec2 c = grid_.nodes[node(i, j)];
            water_ = Blob(c, {recipe_.spacingX * 0.72f, recipe_.spacingZ * 0.68f}, rng_);
            break;
        }
        case Water::kBay: {
            // A bay at the east end of a row off the main street, opening to the sea.
            const int j = recipe_.waterAt;
            const vec2 c = grid_.nodes[node(recipe_.cols - 1, j)] + vec2{6, 0};
            water_ = Blob(c, {40, recipe_.spacingZ * 0.62f}, rng_);
            break;
        }
    }
    // Roads and crossroads in the water go (bridges stay).
    for (int n = 0; n < static_cast<int>(grid_.nodes.size()); ++n) {
        if (InsidePolygon(water_, grid_.nodes[n]) || PolygonEdgeDistance(water_, grid_.nodes[n]) < 6) grid_.RemoveNode(n);
    }
    for (auto it = grid_.edges.begin(); it != grid_.edges.end();) {
        const vec2 a = grid_.nodes[it->first], b = grid_.nodes[it->second];
        bool wet = false;
        for (size_t i = 0; i < water_.size() && !wet; ++i)
            wet = SegmentDistance(a, b, water_[i], water_[(i + 1) % water_.size()]) < kRoadHalf;
        if (wet && !bridges.count(*it)) it = grid_.edges.erase(it);
        else ++it;
    }
    for (auto e : bridges) grid_.kept.insert(e);
}

void Town::TrimGrid() {
    // Corners first: a town is seldom a rectangle.
    auto node = [&](int i, int j) { return j * recipe_.cols + i; };
    std::vector<int> corners = {node(0, 0), node(recipe_.cols - 1, 0), node(0, recipe_.rows - 1),
                                node(recipe_.cols - 1, recipe_.rows - 1)};
    for (int dropped = 0, tries = 0; dropped < recipe_.dropCorners && tries < 12; ++tries) {
        const int n = corners[rng_.Range(0, static_cast<int>(corners.size()))];
        if (grid_.keptNodes.count(n) || grid_.Degree(n) != 2) continue;
        Graph trial = grid_;
        trial.RemoveNode(n);
        if (trial.Connected()) grid_ = trial, ++dropped;
    }
    // Then some inner roads, keeping every crossroad at two roads or more.
    std::vector<std::pair<int, int>> candidates(grid_.edges.begin(), grid_.edges.end());
    const int want = static_cast<int>(std::round(recipe_.dropShare * candidates.size()));
    for (size_t i = candidates.size(); i > 1; --i) std::swap(candidates[i - 1], candidates[rng_.Range(0, static_cast<int>(i))]);
    int dropped = 0;
    for (auto e : candidates) {
        if (dropped >= want) break;
        if (grid_.kept.count(e) || !grid_.edges.count(e) || grid_.Degree(e.first) < 3 || grid_.Degree(e.second) < 3) continue;
        Graph trial = grid_;
        trial.edges.erase(e);
        if (trial.Connected()) grid_ = trial, ++dropped;
    }
    // Lanes to the beach: dead ends out of crossroads on the town's edge.
    std::vector<std::pair<int, vec2>> edges;
    for (int i = 0; i < recipe_.cols; ++i) edges.push_back({node(i, 0), {0, -1}}), edges.push_back({node(i, recipe_.rows - 1), {0, 1}});
    for (int j = 0; j < recipe_.rows; ++j)
        if (j != mainRow_) edges.push_back({node(0, j), {-1, 0}}), edges.push_back({node(recipe_.cols - 1, j), {1, 0}});
    for (int made = 0, tries = 0; made < recipe_.lanes && tries < 40; ++tries) {
        const auto [n, out] = edges[rng_.Range(0, static_cast<int>(edges.size()))];
        if (grid_.Degree(n) == 0 || grid_.Degree(n) > 3) continue;
        const vec2 end = grid_.nodes[n] + out * 16.0f;
        if (!water_.empty() && PolygonEdgeDistance(water_, end) < 10) continue;
        grid_.nodes.push_back(end);
        grid_.Add(n, static_cast<int>(grid_.nodes.size()) - 1);
        ++made;
    }
}

void Town::FinishRoads() {
    // A crossroad with two roads in a straight line is no crossroad: join its roads.
    for (bool changed = true; changed;) {
        changed = false;
        for (int n = 0; n < static_cast<int>(grid_.nodes.size()); ++n) {
            const std::vector<int> nb = grid_.Neighbours(n);
            if (nb.size() != 2) continue;
            const vec2 d1 = glm::normalize(grid_.nodes[n] - grid_.nodes[nb[0]]);
            const vec2 d2 = glm::normalize(grid_.nodes[nb[1]] - grid_.nodes[n]);
            if (std::fabs(Cross2(d1, d2)) > 1e-3f || glm::dot(d1, d2) < 0) continue;
            const bool kept = grid_.kept.count(Graph::Key(n, nb[0])) || grid_.kept.count(Graph::Key(n, nb[1]));
            grid_.RemoveNode(n);
            grid_.Add(nb[0], nb[1]);
            if (kept) grid_.kept.insert(Graph::Key(nb[0], nb[1]));
            changed = true;
        }
    }
    // Number the crossroads in rows from the south-west, as a reader scans the file.
    std::vector<int> used;
    for (int n = 0; n < static_cast<int>(grid_.nodes.size()); ++n)
        if (grid_.Degree(n) > 0) used.push_back(n);
    std::sort(used.begin(), used.end(), [&](int a, int b) {
        const vec2 p = grid_.nodes[a], q = grid_.nodes[b];
        return std::fabs(p.y - q.y) > 1 ? p.y < q.y : p.x < q.x;
    });
    std::map<int, int> index;
    for (int n : used) index[n] = static_cast<int>(crossroads_.size()), crossroads_.push_back(Round2(grid_.nodes[n]));
    std::vector<std::pair<int, int>> list;
    for (auto [a, b] : grid_.edges) list.push_back({std::min(index[a], index[b]), std::max(index[a], index[b])});
    std::sort(list.begin(), list.end());
    for (auto [a, b] : list) {
        const vec2 p = crossroads_[a], q = crossroads_[b];
        roads_.push_back({a, b, p, q, glm::normalize(q - p), glm::length(q - p)});
    }
    // The main street's ends: the tram runs on from them to the shore.
    const float zMain = zs_[mainRow_];
    float west = 1e9f, east = -1e9f;
    for (const vec2& c : crossroads_)
        if (std::fabs(c.y - zMain) < 0.01f) west = std::min(west, c.x), east = std::max(east, c.x);
    tramReach_ = {{{west, zMain}, {west - 300, zMain}}, {{east, zMain}, {east + 300, zMain}}};
    downtown_ = {std::round((west + east) * 0.5f), zMain};
}

bool Town::Fits(const Quad& quad) const {
    for (const Road& r : roads_)
        if (QuadSegmentDistance(quad, r.p, r.q) < kPavementOuter - 0.05f) return false;
    for (const auto& [a, b] : tramReach_)
        if (QuadSegmentDistance(quad, a, b) < kPavementOuter - 0.05f) return false;
    if (!water_.empty() && QuadPolygonDistance(quad, water_) < 1.5f) return false;
    for (const Lot& other : lots_) {
        // Apart by the gap (a little less, so that neighbours placed exactly kLotGap apart fit).
        if (QuadsOverlap(quad, other.quad)) return false;
        if (QuadSegmentDistance(other.quad, quad[0], quad[1]) < kLotGap - 0.1f ||
            QuadSegmentDistance(other.quad, quad[1], quad[2]) < kLotGap - 0.1f ||
            QuadSegmentDistance(other.quad, quad[2], quad[3]) < kLotGap - 0.1f ||
            QuadSegmentDistance(other.quad, quad[3], quad[0]) < kLotGap - 0.1f)
            return false;
    }
    return true;
}

std::optional<Lot> Town::Place(LotKind kind, int index, vec2 size, vec2 anchor,
                               const std::function<bool(const Road&)>& roadOk) {
    std::optional<Lot> best;
    float bestScore = std::numeric_limits<float>::max();
    for (int r = 0; r < static_cast<int>(roads_.size()); ++r) {
        const Road& road = roads_[r];
        if (roadOk && !roadOk(road)) continue;
        for (int side : {1, -1}) {
            const vec2 out = Perp(road.dir) * float(side);
            const float tMin = kPavementOuter + size.x * 0.5f + 0.5f, tMax = road.length - tMin;
            if (tMax < tMin) continue;
            // Places in a row with the plots already on this side, then the ends and the middle.
            std::vector<float> ts = {tMin, tMax, road.length * 0.5f};
            for (const Lot& other : lots_) {
                if (other.road != r || other.side != side) continue;
                const float step = (other.size.x + size.x) * 0.5f + kLotGap;
                ts.push_back(other.t - step);
                ts.push_back(other.t + step);
            }
            for (float t : ts) {
                if (t < tMin - 1e-3f || t > tMax + 1e-3f) continue;
                Lot lot{kind, index, road.p + road.dir * t + out * (kPavementOuter + size.y * 0.5f), -out, size, r, side, t, {}};
                lot.quad = QuadOf(lot.centre, lot.facing, lot.size);
                const float score = glm::length(lot.centre - anchor) + rng_.Range(0.0f, 3.0f);
                if (score >= bestScore || !Fits(lot.quad)) continue;
                bestScore = score;
                best = lot;
            }
        }
    }
    if (best) lots_.push_back(*best);
    return best;
}

bool Town::PlaceLots() {
    // Garages of 4 to 8 cars: one for every six vehicles or so.
    const int garages = std::max(1, static_cast<int>(std::lround(vehicles_ / 6.0)));
    // Home: a block next to downtown, south-west first, clear of the water.
    const float dx = recipe_.spacingX * 0.5f, dz = recipe_.spacingZ * 0.5f;
    const std::array<vec2, 4> homes = {downtown_ + vec2{-dx, -dz}, downtown_ + vec2{dx, -dz}, downtown_ + vec2{-dx, dz},
                                       downtown_ + vec2{dx, dz}};
    home_ = homes[0];
    for (vec2 h : homes) {
        if (water_.empty() || (!InsidePolygon(water_, h) && PolygonEdgeDistance(water_, h) > 16)) {
            home_ = h;
            break;
        }
    }
    auto fail = [&](const char* what, int index) {
        std::fprintf(stderr, "city_layouts: city %d: no place for %s %d\n", id_, what, index);
        return false;
    };
    const float zMain = zs_[mainRow_];
    auto onMain = [&](const Road& r) { return std::fabs(r.p.y - zMain) < 0.01f && std::fabs(r.q.y - zMain) < 0.01f; };
    if (!Place(LotKind::kStation, 0, {14, 6}, downtown_ + vec2{recipe_.spacingX * 0.5f, 0}, onMain)) return fail("the station", 0);
    if (!Place(LotKind::kBank, 0, {10, 8}, downtown_ + vec2{-4, 6}, nullptr)) return fail("the bank", 0);
    if (houses_ >= 10 && !Place(LotKind::kSquare, 0, {14, 14}, downtown_ + vec2{0, 10}, nullptr)) return fail("the square", 0);

    const int n = std::max(houses_, stores_);
    int garage = 0;
    carsIn_.assign(garages, vehicles_ / garages);
    for (int g = 0; g < vehicles_ % garages; ++g) ++carsIn_[g];
    // The second half of the houses makes a second neighbourhood across downtown, so the town
    // grows both ways; stores follow: the first ones towards downtown, then to either quarter.
    const vec2 farSide = downtown_ + (downtown_ - home_) * 2.0f;
    for (int k = 0; k < n; ++k) {
        const vec2 houseAt = k < (houses_ + 1) / 2 ? home_ : farSide;
        if (k < houses_ && !Place(LotKind::kHouse, k, {8, 8}, houseAt, nullptr)) return fail("house", k);
        const vec2 storeAt = k < 3 ? home_ + (downtown_ - home_) * ((k + 1) / 3.0f) : k % 2 == 0 ? downtown_ : (downtown_ + farSide) * 0.5f;
        if (k < stores_ && !Place(LotKind::kStore, k, {9, 9}, storeAt + vec2{0, 8}, nullptr)) return fail("store", k);
        while (garage < garages && k >= garage * n / garages) {
            // The first garage between home and downtown, the others round the edge of the town.
            const vec2 away = garage == 0 ? (home_ + downtown_) * 0.5f
                                          : downtown_ + glm::normalize(FacingOf(200.0f + 137.5f * garage)) *
                                                            (recipe_.spacingX * (recipe_.cols - 1) * 0.45f);
            const float width = kCarPitch * float(CarsInFrontRow(carsIn_[garage])) + 2.4f;
            if (!Place(LotKind::kGarage, garage, {width, 10}, away, nullptr)) return fail("garage", garage);
            ++garage;
        }
    }
    return true;
}

void Town::MakeIsland() {
    std::vector<vec2> pts;
    for (const Lot& lot : lots_) pts.insert(pts.end(), lot.quad.begin(), lot.quad.end());
    for (const vec2& c : crossroads_)
        for (vec2 d : {vec2{1, 0}, vec2{-1, 0}, vec2{0, 1}, vec2{0, -1}}) pts.push_back(c + d * kPavementOuter);
    const std::vector<vec2> hull = ConvexHull(pts);
    // Widen the hull by the beach: round each corner with an arc, then walk it in even steps.
    std::vector<vec2> wide;
    for (size_t i = 0; i < hull.size(); ++i) {
        const vec2 prev = hull[(i + hull.size() - 1) % hull.size()], at = hull[i], next = hull[(i + 1) % hull.size()];
        const vec2 n1 = -glm::normalize(Perp(at - prev)), n2 = -glm::normalize(Perp(next - at));
        float a1 = std::atan2(n1.y, n1.x), a2 = std::atan2(n2.y, n2.x);
        while (a2 < a1) a2 += 2 * kPi;
        const float margin = kBeach + recipe_.land;
        for (float a = a1; a <= a2 + 1e-4f; a += std::max(0.05f, (a2 - a1) / 6.0f)) wide.push_back(at + vec2{std::cos(a), std::sin(a)} * margin);
    }
    std::vector<vec2> even;
    float perimeter = 0;
    for (size_t i = 0; i < wide.size(); ++i) perimeter += glm::length(wide[(i + 1) % wide.size()] - wide[i]);
    const int count = std::clamp(static_cast<int>(perimeter / 7.0f), 40, 90);
    const float step = perimeter / count;
    float t = 0;  // along the current edge
    for (size_t i = 0; i < wide.size(); ++i) {
        const vec2 a = wide[i], b = wide[(i + 1) % wide.size()];
        const float len = glm::length(b - a);
        for (; t < len; t += step) even.push_back(a + (b - a) * (t / len));
        t -= len;
    }
    // Waves: push the coast out (never in, so the beach stays at least kBeach wide).
    vec2 centre{0};
    for (vec2 p : even) centre += p;
    centre /= float(even.size());
    const float p1 = rng_.Range(0.0f, 6.28f), p2 = rng_.Range(0.0f, 6.28f), amp = rng_.Range(4.0f, 8.0f);
    for (vec2& p : even) {
        const float a = std::atan2(p.y - centre.y, p.x - centre.x);
        const float push = amp * (0.5f + 0.3f * std::sin(2 * a + p1) + 0.2f * std::sin(5 * a + p2));
        p = Round2(p + glm::normalize(p - centre) * push);
    }
    if (SignedArea(even) < 0) std::reverse(even.begin(), even.end());
    island_ = even;
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
    for (vec2 p : island_) x0 = std::min(x0, p.x), z0 = std::min(z0, p.y), x1 = std::max(x1, p.x), z1 = std::max(z1, p.y);
    bounds_ = engine::Rect::MinMax(std::floor(x0), std::floor(z0), std::ceil(x1), std::ceil(z1));
    if (!water_.empty()) {
        water_ = ClipToRect(water_, bounds_);
        for (vec2& p : water_) p = Round2(p);
    }
    // The tram stops at the shore.
    for (auto& [from, to] : tramReach_) to = Round2(from + (RayExit(island_, from, glm::normalize(to - from)) - from) * 0.97f);
}

// Pavements along both sides of every road, joined round each crossroad; zebra crossings at junctions.
void Town::MakeAreas(game::CityLayout& out) const {
    auto add = [&](int area, std::vector<vec2> poly) {
        for (vec2& p : poly) p = Round2(p);
        out.areas.push_back({area, std::move(poly)});
    };
    const float in = kRoadHalf, outer = kPavementOuter;
    std::vector<std::vector<std::pair<float, int>>> around(crossroads_.size());  // (angle, road) at each crossroad
    for (int r = 0; r < static_cast<int>(roads_.size()); ++r) {
        around[roads_[r].a].push_back({std::atan2(roads_[r].dir.y, roads_[r].dir.x), r});
        around[roads_[r].b].push_back({std::atan2(-roads_[r].dir.y, -roads_[r].dir.x), r});
    }
    // Where a pavement starts at a crossroad: clear of the other road's asphalt on that side.
    for (const Road& r : roads_) {
        const vec2 n = Perp(r.dir);
        for (int side : {1, -1}) {
            const vec2 o = n * float(side);
            add(0, {r.p + r.dir * in + o * in, r.q - r.dir * in + o * in, r.q - r.dir * in + o * outer, r.p + r.dir * in + o * outer});
        }
    }
    int zebra = 0;
    for (int c = 0; c < static_cast<int>(crossroads_.size()); ++c) {
        auto list = around[c];
        std::sort(list.begin(), list.end());
        const vec2 at = crossroads_[c];
        auto away = [&](int r) { return roads_[r].a == c ? roads_[r].dir : -roads_[r].dir; };
        // Corners: between each road and the next one counter-clockwise.
        for (size_t i = 0; i < list.size(); ++i) {
            const vec2 d1 = away(list[i].second);
            const vec2 d2 = list.size() == 1 ? -d1 : away(list[(i + 1) % list.size()].second);
            float gap = list.size() == 1 ? 2 * kPi : list[(i + 1) % list.size()].first - list[i].first;
            if (gap <= 0) gap += 2 * kPi;
            const vec2 n1 = Perp(d1), n2 = -Perp(d2);  // each road's side facing the gap
            if (list.size() == 1) {
                // A dead end: the pavement goes round it.
                add(0, {at + d1 * in + n1 * in, at + d1 * in + n1 * outer, at - d1 * outer + n1 * outer, at - d1 * outer - n1 * outer,
                        at + d1 * in - n1 * outer, at + d1 * in - n1 * in, at - d1 * in - n1 * in, at - d1 * in + n1 * in});
            } else if (gap > kPi * 0.97f && gap < kPi * 1.03f) {
                add(0, {at + d1 * in + n1 * in, at + d1 * in + n1 * outer, at + d2 * in + n2 * outer, at + d2 * in + n2 * in});
            } else if (gap > kPi) {
                // An outer corner: the lines of the two pavements meet beyond the crossroad.
                auto meet = [&](float off) {
                    const vec2 p = at + n1 * off, q = at + n2 * off;
                    const float t = Cross2(q - p, d2) / Cross2(d1, d2);
                    return p + d1 * t;
                };
                add(0, {at + d1 * in + n1 * in, at + d1 * in + n1 * outer, meet(outer), at + d2 * in + n2 * outer,
                        at + d2 * in + n2 * in, meet(in)});
            }
        }
        // Zebra crossings on every road of a junction, just past the corner.
        if (list.size() < 3) continue;
        for (auto [angle, r] : list) {
            if (roads_[r].length < 18) continue;
            const vec2 d = away(r), n = Perp(d);
            const float t0 = outer + 1.0f, t1 = t0 + 2.5f;
            add(zebra++ % 2 == 0 ? 3 : 4, {at + d * t0 - n * in, at + d * t1 - n * in, at + d * t1 + n * in, at + d * t0 + n * in});
        }
    }
    for (const Lot& lot : lots_)
        if (lot.kind == LotKind::kSquare) add(0, {lot.quad.begin(), lot.quad.end()});
}

bool Town::FreeFor(vec2 p, float radius, bool beachOk) const {
    if (!InsidePolygon(island_, p)) return false;
    if (PolygonEdgeDistance(island_, p) < (beachOk ? 1.0f : 6.0f) + radius) return false;
    if (!water_.empty() && (InsidePolygon(water_, p) || PolygonEdgeDistance(water_, p) < radius + 0.8f)) return false;
    return Clear(p, radius);
}

// Nothing built, no road, tram or prop within `radius` (whether on land or not).
bool Town::Clear(vec2 p, float radius) const {
    for (const Road& r : roads_)
        if (PointSegmentDistance(p, r.p, r.q) < kPavementOuter + radius + 0.3f) return false;
    for (const auto& [a, b] : tramReach_)
        if (PointSegmentDistance(p, a, b) < 2.5f + radius) return false;
    for (const Lot& lot : lots_) {
        if (InsideQuad(lot.quad, p, radius + 0.4f)) return false;
    }
    for (const Prop& other : props_)
        if (glm::length(other.at - p) < other.radius + radius + 0.6f) return false;
    return true;
}

void Town::Scatter(const std::string& kind, int count, float radius, float minScale, float maxScale, bool beachOk,
                   const std::function<bool(vec2)>& where) {
    for (int placed = 0, tries = 0; placed < count && tries < count * 200; ++tries) {
        const vec2 p = Round2(vec2{rng_.Range(bounds_.xMin(), bounds_.xMax()), rng_.Range(bounds_.yMin(), bounds_.yMax())});
        const float scale = Round2(rng_.Range(minScale, maxScale));
        if ((where && !where(p)) || !FreeFor(p, radius * scale, beachOk)) continue;
        props_.push_back({kind, p, Round2(rng_.Range(0.0f, 359.0f)), scale, radius * scale, 0});
        ++placed;
    }
}

// The coast point furthest out on that side of the island with room around it.
vec2 Town::ShorePoint(Shore shore, float radius) const {
    const vec2 dir = shore == Shore::kSouth ? vec2{0, -1} : shore == Shore::kNorth ? vec2{0, 1} : shore == Shore::kEast ? vec2{1, 0} : vec2{-1, 0};
    std::vector<vec2> coast = island_;
    std::sort(coast.begin(), coast.end(), [&](vec2 a, vec2 b) { return glm::dot(a, dir) > glm::dot(b, dir); });
    for (vec2 p : coast)
        if (Clear(p, radius)) return p;
    return coast.front();
}

void Town::MakeProps() {
    // Things with a place of their own first: the fountain square, bridges, piers and boats.
    for (const Lot& lot : lots_) {
        if (lot.kind != LotKind::kSquare) continue;
        props_.push_back({"fountain", Round2(lot.centre), 0, 1, 2.5f, 0});
        for (int k = 0; k < 4; ++k) {
            const vec2 d = FacingOf(90.0f * k);
            props_.push_back({"bench", Round2(lot.centre + d * 4.5f), DegreesOf(-d), 1, 0.8f, 0});
        }
        for (vec2 corner : lot.quad) props_.push_back({"tree", Round2(lot.centre + (corner - lot.centre) * 0.78f), 0, 0.8f, 1.0f, 0});
    }
    if (!riverLine_.empty()) {
        for (const Road& r : roads_) {
            for (size_t i = 0; i + 1 < riverLine_.size(); ++i) {
                if (!SegmentsMeet(r.p, r.q, riverLine_[i], riverLine_[i + 1])) continue;
                const vec2 e = riverLine_[i + 1] - riverLine_[i];
                const float t = Cross2(riverLine_[i] - r.p, e) / Cross2(r.q - r.p, e);
                props_.push_back({"bridge", Round2(r.p + (r.q - r.p) * t), Round2(DegreesOf(r.dir)), 1, 4.0f, 0});
            }
        }
        // Boats moored along the river, inside the island.
        for (int placed = 0, tries = 0; placed < 3 && tries < 200; ++tries) {
            const size_t i = rng_.Range(0, static_cast<int>(riverLine_.size()) - 1);
            const vec2 p = Round2(riverLine_[i] + Perp(glm::normalize(riverLine_[i + 1] - riverLine_[i])) * 2.5f);
            if (!InsidePolygon(island_, p) || PolygonEdgeDistance(island_, p) < 8) continue;
            bool clear = true;
            for (const Road& r : roads_) clear = clear && PointSegmentDistance(p, r.p, r.q) > 6;
            for (const Prop& o : props_) clear = clear && glm::length(o.at - p) > 5;
            if (!clear) continue;
            props_.push_back({"boat", p, Round2(DegreesOf(riverLine_[i + 1] - riverLine_[i])), 0.7f, 2.0f,
                              kBoatColors[rng_.Range(0, int(kBoatColors.size()))]});
            ++placed;
        }
    }
    auto boatsAround = [&](vec2 at, vec2 out, int count, const std::function<bool(vec2)>& wet) {
        for (int placed = 0, tries = 0; placed < count && tries < 300; ++tries) {
            const vec2 p = Round2(at + out * rng_.Range(4.0f, 16.0f) + Perp(out) * rng_.Range(-10.0f, 10.0f));
            if (!wet(p)) continue;
            if (!Clear(p, 2.0f)) continue;
            props_.push_back({"boat", p, Round2(rng_.Range(0.0f, 359.0f)), Round2(rng_.Range(0.8f, 1.2f)), 2.0f,
                              kBoatColors[rng_.Range(0, int(kBoatColors.size()))]});
            ++placed;
        }
    };
    if (recipe_.water == Water::kBay) {
        // Piers from the bay's shore into it, boats between them.
        vec2 centre{0};
        for (vec2 p : water_) centre += p;
        centre /= float(water_.size());
        std::vector<vec2> piers;
        for (size_t i = 0; i < water_.size() && piers.size() < 3; ++i) {
            const vec2 p = water_[i];
            const vec2 in = glm::normalize(centre - p);
            const vec2 at = p + in * 3.0f;
            if (!InsidePolygon(island_, p) || PolygonEdgeDistance(island_, p) < 12 || !Clear(at, 2.0f)) continue;
            if (std::any_of(piers.begin(), piers.end(), [&](vec2 q) { return glm::length(q - at) < 14; })) continue;
            props_.push_back({"pier", Round2(at), Round2(DegreesOf(in)), 1, 4.0f, 0});
            piers.push_back(at);
        }
        boatsAround(centre, {1, 0}, 5, [&](vec2 p) {
            return InsidePolygon(water_, p) && PolygonEdgeDistance(water_, p) > 3 && InsidePolygon(island_, p);
        });
    } else {
        // A pier out from the furthest clear point of the chosen shore, boats beside it.
        const vec2 dir = FacingOf(recipe_.pierShore == Shore::kNorth ? 0.0f : recipe_.pierShore == Shore::kEast ? 90.0f
                                                                          : recipe_.pierShore == Shore::kSouth ? 180.0f : 270.0f);
        std::vector<size_t> order(island_.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return glm::dot(island_[a], dir) > glm::dot(island_[b], dir); });
        for (size_t i : order) {
            const vec2 p = island_[i], prev = island_[(i + island_.size() - 1) % island_.size()], next = island_[(i + 1) % island_.size()];
            const vec2 out = glm::normalize(vec2{next.y - prev.y, prev.x - next.x});  // the coast's outward normal
            if (glm::dot(out, dir) < 0.5f || !Clear(p, 10.0f)) continue;
            props_.push_back({"pier", Round2(p + out * 3.0f), Round2(DegreesOf(out)), 1, 4.0f, 0});
            boatsAround(p, out, 3, [&](vec2 q) { return !InsidePolygon(island_, q) && PolygonEdgeDistance(island_, q) > 3; });
            break;
        }
    }
    if (recipe_.water == Water::kLagoon) {
        vec2 centre{0};
        for (vec2 p : water_) centre += p;
        centre /= float(water_.size());
        boatsAround(centre, {1, 0}, 2, [&](vec2 p) { return InsidePolygon(water_, p) && PolygonEdgeDistance(water_, p) > 3; });
    }
    // Cliffs: rocks along one shore.
    if (recipe_.shoreRocks > 0) {
        const vec2 cliff = ShorePoint(recipe_.rockShore, 8.0f);
        props_.push_back({"lighthouse", Round2(cliff + glm::normalize(-cliff) * 5.0f), 0, 1, 2.5f, 0});
        std::vector<vec2> coast;
        for (vec2 p : island_)
            if (glm::length(p - cliff) < 70) coast.push_back(p);
        for (int placed = 0, tries = 0; placed < recipe_.shoreRocks && tries < 400 && !coast.empty(); ++tries) {
            const vec2 p = Round2(coast[rng_.Range(0, int(coast.size()))] + vec2{rng_.Range(-2.0f, 2.0f), rng_.Range(-2.0f, 2.0f)});
            const float scale = Round2(rng_.Range(1.2f, 2.4f));
            if (!bounds_.Contains(p) || !Clear(p, scale)) continue;
            props_.push_back({"rock", p, Round2(rng_.Range(0.0f, 359.0f)), scale, scale, 0x8C8A86});
            ++placed;
        }
    }
    // Lamps along the roads, on alternate sides, clear of doors and corners.
    int side = 1;
    for (const Road& r : roads_) {
        for (float t = 9; t <= r.length - 9; t += 18, side = -side) {
            const vec2 out = Perp(r.dir) * float(side);
            const vec2 p = Round2(r.p + r.dir * t + out * (kPavementOuter - 0.3f));
            bool clear = true;
            for (const Lot& lot : lots_) clear = clear && glm::length(lot.centre + lot.facing * (lot.size.y * 0.5f) - p) > 2.5f;
            for (const Prop& o : props_) clear = clear && glm::length(o.at - p) > o.radius + 1.0f;
            if (clear) props_.push_back({"lamp", p, Round2(DegreesOf(-out)), 1, 0.3f, 0});
        }
    }
    // Free ground: hills first (they need room), then trees, palms, bushes and rocks.
    const float budget = std::clamp(140.0f - float(props_.size()), 10.0f, 200.0f) /
                         float(std::max(1, recipe_.trees + recipe_.palms + recipe_.bushes + recipe_.rocks + recipe_.hills));
    const float share = std::min(1.0f, budget);
    auto wanted = [&](int n) { return static_cast<int>(std::round(n * share)); };
    Scatter("hill", wanted(recipe_.hills), 1.3f, 4.0f, 7.0f, false);
    Scatter("tree", wanted(recipe_.trees), 1.2f, 0.8f, 1.3f, false);
    // Palms on the beach, and round a lagoon's shore for half of them.
    const int palms = wanted(recipe_.palms), lagoonPalms = recipe_.water == Water::kLagoon ? palms / 2 : 0;
    Scatter("palm", lagoonPalms, 1.0f, 0.9f, 1.2f, true, [&](vec2 p) { return PolygonEdgeDistance(water_, p) < 6; });
    Scatter("palm", palms - lagoonPalms, 1.0f, 0.9f, 1.2f, true, [&](vec2 p) { return PolygonEdgeDistance(island_, p) < 9; });
    Scatter("bush", wanted(recipe_.bushes), 0.7f, 0.8f, 1.2f, false);
    Scatter("rock", wanted(recipe_.rocks), 0.8f, 0.7f, 1.3f, true, [&](vec2 p) { return PolygonEdgeDistance(island_, p) < 7; });
}

void Town::Assemble(game::CityLayout& out) {
    out.cityId = id_;
    out.name = kCityNames[id_];
    out.character = recipe_.character;
    out.seed = seed_;
    out.bounds = bounds_;
    out.island = island_;
    out.water = water_;
    for (int c = 0; c < static_cast<int>(crossroads_.size()); ++c) out.roadSystem.crossroadList.push_back({c, OnGround(crossroads_[c])});
    for (int r = 0; r < static_cast<int>(roads_.size()); ++r) out.roadSystem.roadList.push_back({r, roads_[r].a, roads_[r].b});
    out.roadSystem.offset = 1.2f;
    out.roadSystem.roadWidth = 2 * kRoadHalf;

    auto frontPoint = [](const Lot& lot, float beyond) { return OnGround(lot.centre + lot.facing * (lot.size.y * 0.5f + beyond)); };
    // Cones at the front corners, one or two, in the footprint's own frame (z towards the front).
    auto cones = [&](const Lot& lot) {
        std::vector<vec3> list;
        const int count = 1 + rng_.Range(0, 2);
        for (int k = 0; k < count; ++k)
            list.push_back(OnGround({(k == 0 ? -1.0f : 1.0f) * (lot.size.x * 0.5f - 1.0f), lot.size.y * 0.5f - 1.0f}));
        return list;
    };
    const std::array<const char*, 5> houseStyles = {"cottage", "townhouse", "villa", "apartment", "tower"};
    const std::array<const char*, 5> storeStyles = {"kiosk", "cafe", "market", "boutique", "mall"};
    auto styleIndex = [](int k, int n) { return std::min(4, (k * 5) / std::max(1, n)); };
    std::vector<const Lot*> houses(houses_), stores(stores_), garages;
    for (const Lot& lot : lots_) {
        if (lot.kind == LotKind::kHouse) houses[lot.index] = &lot;
        if (lot.kind == LotKind::kStore) stores[lot.index] = &lot;
        if (lot.kind == LotKind::kGarage) garages.push_back(&lot);
    }
    auto plot = [&](const Lot& lot, int buildingId) {
        game::PlotLayout p;
        p.buildingId = buildingId;
        p.position = OnGround(lot.centre);
        p.rotationY = Round2(DegreesOf(lot.facing));
        p.size = lot.size;
        p.walkwayPoint = frontPoint(lot, 0.75f);
        p.entrancePoint = frontPoint(lot, 0.0f);
        p.cones = cones(lot);
        return p;
    };
    for (int k = 0; k < houses_; ++k) {
        game::PlotLayout p = plot(*houses[k], 100 + k);
        const int s = styleIndex(k, houses_);
        const std::array<std::array<int, 2>, 5> floors = {{{1, 1}, {2, 2}, {2, 3}, {3, 4}, {5, 7}}};
        p.style = houseStyles[s];
        p.floors = rng_.Range(floors[s][0], floors[s][1] + 1);
        p.color = kPastelWalls[rng_.Range(0, int(kPastelWalls.size()))];
        p.roofColor = recipe_.roofs[rng_.Range(0, 3)];
        out.houses.push_back(p);
    }
    for (int k = 0; k < stores_; ++k) {
        game::PlotLayout p = plot(*stores[k], 200 + k);
        const int s = styleIndex(k, stores_);
        const std::array<std::array<int, 2>, 5> floors = {{{1, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}}};
        p.style = storeStyles[s];
        p.floors = rng_.Range(floors[s][0], floors[s][1] + 1);
        p.color = kStoreWalls[(k + id_) % kStoreWalls.size()];
        p.roofColor = kStoreRoofs[rng_.Range(0, int(kStoreRoofs.size()))];
        out.stores.push_back(p);
    }
    std::sort(garages.begin(), garages.end(), [](const Lot* a, const Lot* b) { return a->index < b->index; });
    const std::array<const char*, 5> models = {"hatch", "sedan", "van", "pickup", "bus"};
    int car = 0;
    for (const Lot* lot : garages) {
        game::GarageLayout g;
        g.position = OnGround(lot->centre);
        g.rotationY = Round2(DegreesOf(lot->facing));
        g.size = lot->size;
        g.cones = cones(*lot);
        // The driveway's crossroad is the nearer end of the garage's road; then on along the road.
        const Road& road = roads_[lot->road];
        const bool nearA = lot->t < road.length * 0.5f;
        const int first = nearA ? road.a : road.b;
        const vec2 heading = nearA ? -road.dir : road.dir;
        int second = nearA ? road.b : road.a;
        float straightest = -2;
        for (const Road& r : roads_) {
            if (r.a != first && r.b != first) continue;
            const int other = r.a == first ? r.b : r.a;
            const float d = glm::dot(glm::normalize(crossroads_[other] - crossroads_[first]), heading);
            if (d > straightest) straightest = d, second = other;
        }
        // Cars face the road in one row, or two when there are many (the front row the fuller).
        const vec2 right{lot->facing.y, -lot->facing.x};
        const int count = carsIn_[lot->index], front = CarsInFrontRow(count);
        for (int k = 0; k < count; ++k, ++car) {
            const bool inFront = k < front;
            const int inRow = inFront ? front : count - front, slot = inFront ? k : k - front;
            const float depth = count == front ? -0.5f : inFront ? 2.0f : -2.6f;
            game::CarLayout c;
            c.buildingId = 300 + car;
            c.position = OnGround(lot->centre + right * ((slot - (inRow - 1) * 0.5f) * kCarPitch) + lot->facing * depth);
            c.rotationY = g.rotationY;
            c.model = models[std::min(4, (car * 5) / std::max(1, vehicles_))];
            c.color = kCarColors[rng_.Range(0, int(kCarColors.size()))];
            c.parkingExitPoints = {first, second};
            g.cars.push_back(c);
        }
        out.garages.push_back(g);
    }
    for (const Lot& lot : lots_) {
        if (lot.kind == LotKind::kBank) {
            out.bank = {OnGround(lot.centre), Round2(DegreesOf(lot.facing)), lot.size};
            const vec2 right{lot.facing.y, -lot.facing.x};
            out.flagPosition = OnGround(lot.centre + lot.facing * (lot.size.y * 0.5f - 1.0f) + right * (lot.size.x * 0.5f - 1.0f));
        }
        if (lot.kind == LotKind::kStation) {
            out.station.position = OnGround(lot.centre);
            out.station.rotationY = Round2(DegreesOf(lot.facing));
            out.station.size = lot.size;
            const vec2 right{lot.facing.y, -lot.facing.x};
            const vec2 front = lot.centre + lot.facing * (lot.size.y * 0.5f + 0.75f);
            const int count = 3 + rng_.Range(0, 3);
            for (int k = 0; k < count; ++k) {
                const float along = k == 0 ? 0.0f : float((k + 1) / 2) * 2.5f * (k % 2 == 1 ? -1.0f : 1.0f);
                out.station.startPoints.push_back(OnGround(front + right * along));
            }
            // The tram: from shore to shore along the main street, stopping in front of the station.
            const vec2 stop{lot.centre.x, zs_[mainRow_]};
            out.tramLine = {OnGround(tramReach_[0].second), OnGround(stop), OnGround(tramReach_[1].second)};
            // The tutorial shows the newcomers arriving: the camera centred on the tram stop.
            out.station.viewpoint = OnGround(stop);
        }
    }
    // The city's name stands in open ground above the first neighbourhood as the camera looks (north-east).
    vec2 label = home_ + vec2{14, 14};
    for (float radius = 0; radius < 40; radius += 1) {
        bool found = false;
        for (int k = 0; k < 16 && !found; ++k) {
            const vec2 p = home_ + vec2{14, 14} + FacingOf(22.5f * k) * radius;
            if (FreeFor(p, 2.0f, false)) label = p, found = true;
        }
        if (found) break;
    }
    out.cityNamePosition = OnGround(label);
    MakeAreas(out);
    for (const Prop& p : props_) out.props.push_back({p.kind, OnGround(p.at), p.rotation, p.scale, p.color});

    // The camera pans over what is built.
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
    auto cover = [&](vec2 p) { x0 = std::min(x0, p.x), z0 = std::min(z0, p.y), x1 = std::max(x1, p.x), z1 = std::max(z1, p.y); };
    for (const Lot& lot : lots_)
        for (vec2 c : lot.quad) cover(c);
    for (vec2 c : crossroads_) cover(c);
    game::CameraLayout& cam = out.camera;
    cam.cameraRect = engine::Rect::MinMax(std::floor(x0), std::floor(z0), std::ceil(x1), std::ceil(z1));
    cam.rigPosition = OnGround(glm::clamp(home_, vec2{x0, z0}, vec2{x1, z1}));
    cam.pitch = 50;
    cam.yaw = 45;
    cam.distance = 80;
    cam.startCameraSize = 40;
    cam.minCameraSize = 25;
    cam.maxCameraSize = 45;
}

bool Town::Build(game::CityLayout& out) {
    MakeGrid();
    MakeWater();
    TrimGrid();
    if (!grid_.Connected()) {
        std::fprintf(stderr, "city_layouts: city %d: the roads fell apart\n", id_);
        return false;
    }
    FinishRoads();
    if (!PlaceLots()) return false;
    MakeIsland();
    MakeProps();
    // The bounds hold the island and what floats off its shore (the pier's end, the boats).
    for (const Prop& p : props_) {
        const float x0 = std::min(bounds_.xMin(), std::floor(p.at.x - 3)), z0 = std::min(bounds_.yMin(), std::floor(p.at.y - 3));
        const float x1 = std::max(bounds_.xMax(), std::ceil(p.at.x + 3)), z1 = std::max(bounds_.yMax(), std::ceil(p.at.y + 3));
        bounds_ = engine::Rect::MinMax(x0, z0, x1, z1);
    }
    Assemble(out);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Writing: pretty but compact, one record a line in long lists so that diffs stay readable
// ---------------------------------------------------------------------------------------------------

std::string Compact(const Json& v) {
    if (v.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it, first = false) s += (first ? "" : ", ") + Json(it.key()).dump() + ": " + Compact(*it);
        return s + "}";
    }
    if (v.is_array()) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Compact(v[i]);
        return s + "]";
    }
    return v.dump();
}

bool HoldsRecordList(const Json& v) {
    if (v.is_array() && !v.empty() && v[0].is_object()) return true;
    if (v.is_object() || v.is_array())
        for (const Json& item : v)
            if (HoldsRecordList(item)) return true;
    return false;
}

void Pretty(std::string& out, const Json& v, int indent, const std::vector<std::string>& order = {}) {
    constexpr size_t kWidth = 110;
    const std::string pad(indent + 2, ' ');
    if (v.is_array() && !v.empty() && v[0].is_object()) {
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += pad;
            if (HoldsRecordList(v[i])) Pretty(out, v[i], indent + 2);
            else out += Compact(v[i]);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "]";
        return;
    }
    const std::string compact = Compact(v);
    if ((!v.is_object() && !v.is_array()) || (!HoldsRecordList(v) && compact.size() + indent <= kWidth)) {
        out += compact;
        return;
    }
    if (v.is_object()) {
        std::vector<std::string> keys = order;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) keys.push_back(it.key());
        out += "{\n";
        for (size_t i = 0; i < keys.size(); ++i) {
            out += pad + Json(keys[i]).dump() + ": ";
            Pretty(out, v.at(keys[i]), indent + 2);
            out += i + 1 < keys.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "}";
        return;
    }
    // A long list of points or numbers: as many a line as fit.
    out += "[\n" + pad;
    size_t line = pad.size();
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string item = Compact(v[i]) + (i + 1 < v.size() ? "," : "");
        if (line + item.size() > kWidth && line > pad.size()) {
            out += "\n" + pad;
            line = pad.size();
        } else if (line > pad.size()) {
            out += " ";
            ++line;
        }
        out += item;
        line += item.size();
    }
    out += "\n" + std::string(indent, ' ') + "]";
}

std::string LayoutText(const game::CityLayout& layout) {
    std::string out;
    Pretty(out, game::CityLayoutToJson(layout), 0,
           {"cityId", "name", "character", "seed", "bounds", "camera", "island", "water", "roadSystem", "houses", "stores",
            "garages", "bank", "station", "tramLine", "flagPosition", "cityNamePosition", "areas", "props"});
    return out + "\n";
}

// The economy tables as far as the layouts need them: the cities and how many records each has.
game::EconomyTables ReadTables() {
    game::EconomyTables t;
    const nlohmann::json cities = engine::LoadJson("CitiesData");
    for (const auto& c : cities.at("citiesData")) {
        game::City city;
        city.ID = c.at("ID").get<int32_t>();
        city.Name = c.at("Name").get<std::string>();
        city.Buildings = c.at("Buildings").get<int32_t>();
        t.Cities.push_back(city);
    }
    // (Each document is kept in a variable: a loop over a member of a temporary would outlive it.)
    const nlohmann::json houses = engine::LoadJson("1 HousesData");
    for (const auto& r : houses.at("housesData"))
        t.Houses.emplace_back(r.at("ID").get<int32_t>(), 0.0, 0.0, -1, r.at("CityId").get<int32_t>());
    const nlohmann::json stores = engine::LoadJson("2 BusinessesData");
    for (const auto& r : stores.at("businessesData"))
        t.Businesses.emplace_back(r.at("ID").get<int32_t>(), 0.0, 0.0, -1, r.at("CityId").get<int32_t>());
    const nlohmann::json vehicles = engine::LoadJson("3 VehiclesData");
    for (const auto& r : vehicles.at("vehiclesData"))
        t.Vehicles.emplace_back(r.at("ID").get<int32_t>(), 0.0, 0.0, -1, r.at("CityId").get<int32_t>());
    return t;
}

uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = "assets/scenes";
    uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (!arg.empty() && arg[0] != '-') {
            dir = arg;
        } else {
            std::fprintf(stderr, "usage: city_layouts [output-dir] [--seed N]\n");
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "city_layouts: cannot make %s (run from the repository root)\n", dir.string().c_str());
        return 2;
    }
    if (std::filesystem::is_directory("assets")) engine::SetAssetRoot("assets");
    game::EconomyTables tables;
    try {
        tables = ReadTables();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "city_layouts: %s\n", e.what());
        return 1;
    }

    std::vector<game::CityLayout> layouts;
    bool ok = true;
    std::printf("%-4s %-14s %-13s %6s %6s %6s %7s %5s %5s %6s %6s  %s\n", "city", "name", "character", "houses", "stores",
                "cars", "garages", "cross", "roads", "areas", "props", "bounds (x, z, width, depth)");
    for (int id = 0; id < kCityCount; ++id) {
        auto records = [&](const auto& table) {
            return static_cast<int>(std::count_if(table.begin(), table.end(), [&](const auto& r) { return r.CityId == id; }));
        };
        game::CityLayout layout;
        Town town(id, kRecipes[id], SplitMix(seed * 1000 + id), records(tables.Houses), records(tables.Businesses),
                  records(tables.Vehicles));
        if (!town.Build(layout)) {
            ok = false;
            continue;
        }
        for (const std::string& problem : game::ValidateCityLayout(layout, tables)) {
            std::fprintf(stderr, "city_layouts: %s\n", problem.c_str());
            ok = false;
        }
        // What is written must read back as it was built.
        if (!(game::ParseCityLayout(Json::parse(LayoutText(layout)), "check") == layout)) {
            std::fprintf(stderr, "city_layouts: city %d does not read back equal\n", id);
            ok = false;
        }
        size_t cars = 0;
        for (const auto& g : layout.garages) cars += g.cars.size();
        const engine::Rect& b = layout.bounds;
        std::printf("%-4d %-14s %-13s %6zu %6zu %6zu %7zu %5zu %5zu %6zu %6zu  %.0f %.0f %.0f %.0f\n", id, layout.name.c_str(),
                    layout.character.c_str(), layout.houses.size(), layout.stores.size(), cars, layout.garages.size(),
                    layout.roadSystem.crossroadList.size(), layout.roadSystem.roadList.size(), layout.areas.size(),
                    layout.props.size(), b.x, b.y, b.width, b.height);
        layouts.push_back(std::move(layout));
    }
    if (!ok) {
        std::fprintf(stderr, "city_layouts: nothing written\n");
        return 1;
    }
    for (const game::CityLayout& layout : layouts) {
        const auto path = dir / ("city_" + std::to_string(layout.cityId) + ".json");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << LayoutText(layout);
        if (!out) {
            std::fprintf(stderr, "city_layouts: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    std::printf("wrote %s/city_{0..%d}.json\n", dir.string().c_str(), kCityCount - 1);
    return 0;
}
