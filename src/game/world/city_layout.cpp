// Reading, writing and checking city scene layouts (assets/scenes/city_<id>.json).
#include "game/world/city_layout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <tuple>

#include "engine/assets/asset_path.h"
#include "engine/assets/assets.h"
#include "engine/assets/content_error.h"
#include "game/core/economy_tables.h"

namespace game {
namespace {

using engine::JsonReader;
using Json = nlohmann::json;

// ---------------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------------

float ReadFloat(const JsonReader& r) {
    const double v = r.As<double>();
    // The test is negated so that NaN, which fails every comparison, is refused as well. 1e39 is
    // above the float maximum of about 3.4e38 and fails here instead of turning into infinity in
    // the cast.
    if (!(std::fabs(v) <= double(std::numeric_limits<float>::max()))) r.Fail("expected a number that fits a float");
    return static_cast<float>(v);
}

glm::vec3 ReadVec3(const JsonReader& r) {
    // The count must match exactly: a list of two or four numbers is an error, not padded or cut.
    if (r.Size() != 3) r.Fail("expected [x, y, z]");
    return {ReadFloat(r[0]), ReadFloat(r[1]), ReadFloat(r[2])};
}

// The second number is a ground z although it lands in the vector's y. The geometry further down
// follows the same convention, so y there means z.
glm::vec2 ReadVec2(const JsonReader& r) {
    if (r.Size() != 2) r.Fail("expected [x, z]");
    return {ReadFloat(r[0]), ReadFloat(r[1])};
}

// As with ReadVec2, y and height run along the ground's z axis; the checks compare these rects
// with points from Ground.
engine::Rect ReadRect(const JsonReader& r) {
    return {ReadFloat(r["x"]), ReadFloat(r["y"]), ReadFloat(r["width"]), ReadFloat(r["height"])};
}

// Gives 0xRRGGBB with the top byte zero: "#FF8000" becomes 0xFF8000.
uint32_t ReadColor(const JsonReader& r) {
    const std::string text = r.As<std::string>();
    uint32_t value = 0;
    // Each digit is checked before parsing because from_chars stops at the first character it
    // can't use and still reports success: "#12G456" would otherwise come out as 0x12. The cast to
    // unsigned char is needed since isxdigit is undefined for negative values.
    const bool shaped = text.size() == 7 && text[0] == '#' &&
                        std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!shaped || std::from_chars(text.data() + 1, text.data() + 7, value, 16).ec != std::errc())
        r.Fail("expected a colour \"#RRGGBB\", found \"" + text + "\"");
    return value;
}

// Works on the raw JSON value so that the full 64-bit range survives; going through a double would
// round seeds above 2^53.
uint64_t ReadSeed(const JsonReader& r) {
    const Json* v = r.value();
    if (v && v->is_number_unsigned()) return v->get<uint64_t>();
    // Parsed text stores non-negative integers as unsigned, but a document built in code from a
    // plain int holds a signed one, which is accepted here if it isn't negative. A seed written as
    // 3.0 is a float and is refused.
    if (v && v->is_number_integer() && v->get<int64_t>() >= 0) return static_cast<uint64_t>(v->get<int64_t>());
    // This has to come before the last line, which dereferences the pointer to quote the bad
    // value. Fail does not return, so the function needs no return after it.
    if (!v) r.Fail("expected a seed (an integer from 0), but it is missing");
    r.Fail("expected a seed (an integer from 0), found " + v->dump());
}

std::vector<glm::vec3> ReadVec3List(const JsonReader& r) {
    std::vector<glm::vec3> out;
    for (const JsonReader& item : r.Items()) out.push_back(ReadVec3(item));
    return out;
}

// The order in the file is kept. For outlines it matters, since each point is joined to the next
// and the last one back to the first.
std::vector<glm::vec2> ReadVec2List(const JsonReader& r) {
    std::vector<glm::vec2> out;
    for (const JsonReader& item : r.Items()) out.push_back(ReadVec2(item));
    return out;
}

// Houses and stores share this shape. Position, walkway and entrance are read as they stand; the
// cones are offsets in the plot's own frame, which is how ValidateCityLayout measures them.
PlotLayout ReadPlot(const JsonReader& r) {
    PlotLayout p;
    p.buildingId = r.Get<int32_t>("buildingId");
    p.position = ReadVec3(r["position"]);
    p.rotationY = ReadFloat(r["rotationY"]);
    p.size = ReadVec2(r["size"]);
    p.style = r.Get<std::string>("style");
    p.floors = r.Get<int32_t>("floors");
    p.color = ReadColor(r["color"]);
    p.roofColor = ReadColor(r["roofColor"]);
    p.walkwayPoint = ReadVec3(r["walkwayPoint"]);
    p.entrancePoint = ReadVec3(r["entrancePoint"]);
    p.cones = ReadVec3List(r["cones"]);
    return p;
}

CarLayout ReadCar(const JsonReader& r) {
    CarLayout c;
    c.buildingId = r.Get<int32_t>("buildingId");
    c.position = ReadVec3(r["position"]);
    c.rotationY = ReadFloat(r["rotationY"]);
    c.model = r.Get<std::string>("model");
    c.color = ReadColor(r["color"]);
    // Crossroad ids in driving order: ValidateCityLayout wants each one joined by a road to the
    // one before it.
    for (const JsonReader& item : r["parkingExitPoints"].Items()) c.parkingExitPoints.push_back(item.As<int32_t>());
    return c;
}

// Two frames meet in this record: the cars' positions are city coordinates, tested against the
// rotated footprint, while the cones are relative to the garage's centre and rotation.
GarageLayout ReadGarage(const JsonReader& r) {
    GarageLayout g;
    g.position = ReadVec3(r["position"]);
    g.rotationY = ReadFloat(r["rotationY"]);
    g.size = ReadVec2(r["size"]);
    for (const JsonReader& item : r["cars"].Items()) g.cars.push_back(ReadCar(item));
    g.cones = ReadVec3List(r["cones"]);
    return g;
}

// The crossroads and roads are filled by position in the braces, so the order of the values must
// follow the order of the members in the layout structs. Whether the ids fit together is left to
// ValidateCityLayout.
RoadSystemLayout ReadRoadSystem(const JsonReader& r) {
    RoadSystemLayout s;
    for (const JsonReader& item : r["crossroadList"].Items())
        s.crossroadList.push_back({item.Get<int32_t>("cross_id"), ReadVec3(item["position"])});
    for (const JsonReader& item : r["roadList"].Items())
        s.roadList.push_back({item.Get<int32_t>("road_id"), item.Get<int32_t>("cross1_id"), item.Get<int32_t>("cross2_id")});
    s.offset = ReadFloat(r["offset"]);
    s.roadWidth = ReadFloat(r["roadWidth"]);
    return s;
}

// Only the numbers are read here; that min <= start <= max holds is checked in ValidateCityLayout.
CameraLayout ReadCamera(const JsonReader& r) {
    CameraLayout c;
    c.cameraRect = ReadRect(r["cameraRect"]);
    c.rigPosition = ReadVec3(r["rigPosition"]);
    c.pitch = ReadFloat(r["pitch"]);
    c.yaw = ReadFloat(r["yaw"]);
    c.distance = ReadFloat(r["distance"]);
    c.startCameraSize = ReadFloat(r["startCameraSize"]);
    c.minCameraSize = ReadFloat(r["minCameraSize"]);
    c.maxCameraSize = ReadFloat(r["maxCameraSize"]);
    return c;
}

// ---------------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------------

// The double whose shortest decimal form is the float's: 0.1f is written "0.1", not
// "0.10000000149011612", and reads back as the same float.
double Num(float v) {
    if (v == 0.0f) return 0.0;  // no "-0.0" in the files
    char buffer[32];
    // to_chars without a precision gives the shortest text that reads back as the same float, at
    // most some 15 characters. It writes no terminating zero, so the returned end pointer marks
    // where the second conversion must stop.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    double out = 0;
    std::from_chars(buffer, end, out);
    return out;
}

Json Vec3Json(glm::vec3 v) { return Json::array({Num(v.x), Num(v.y), Num(v.z)}); }
Json Vec2Json(glm::vec2 v) { return Json::array({Num(v.x), Num(v.y)}); }

// A brace list in which each element is a pair starting with a string becomes a JSON object. The
// other writers below build their objects the same way.
Json RectJson(const engine::Rect& r) {
    return {{"x", Num(r.x)}, {"y", Num(r.y)}, {"width", Num(r.width)}, {"height", Num(r.height)}};
}

std::string ColorString(uint32_t color) {
    // Room for '#', six digits and the terminating zero. The mask below keeps the number to six
    // digits, so 0xFF0000FF is written as "#0000FF".
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color & 0xFFFFFFu));
    return text;
}

template <class V, class F>
Json ListJson(const std::vector<V>& items, F each) {
    // Starting from an explicit array makes an empty list come out as [], where a default Json
    // would be null.
    Json out = Json::array();
    for (const V& item : items) out.push_back(each(item));
    return out;
}

// Mirrors ReadPlot key for key; a field added to one has to be added to the other to survive a
// round trip.
Json PlotJson(const PlotLayout& p) {
    return {{"buildingId", p.buildingId},
            {"position", Vec3Json(p.position)},
            {"rotationY", Num(p.rotationY)},
            {"size", Vec2Json(p.size)},
            {"style", p.style},
            {"floors", p.floors},
            {"color", ColorString(p.color)},
            {"roofColor", ColorString(p.roofColor)},
            {"walkwayPoint", Vec3Json(p.walkwayPoint)},
            {"entrancePoint", Vec3Json(p.entrancePoint)},
            {"cones", ListJson(p.cones, Vec3Json)}};
}

Json CarJson(const CarLayout& c) {
    return {{"buildingId", c.buildingId},
            {"position", Vec3Json(c.position)},
            {"rotationY", Num(c.rotationY)},
            {"model", c.model},
            {"color", ColorString(c.color)},
            {"parkingExitPoints", c.parkingExitPoints}};
}

// ---------------------------------------------------------------------------------------------------
// Geometry for the checks, on the ground plane (x, z)
// ---------------------------------------------------------------------------------------------------

using Quad = std::array<glm::vec2, 4>;

// Drops the height, so the checks see the city from above and two things at different heights can
// still overlap.
glm::vec2 Ground(glm::vec3 p) { return {p.x, p.z}; }

// The z part of the 3D cross product. Its sign tells on which side of a the vector b lies: (1,0)
// with (0,1) gives 1, the other way round -1. Divided by a's length it is b's distance from the
// line along a.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// The footprint's corners: local x runs across the front, local z (the facing) into the depth.
Quad Footprint(glm::vec3 centre, float rotationY, glm::vec2 size) {
    const float r = glm::radians(rotationY);
    // At 0 degrees the front faces +z, at 90 degrees +x. A 4 by 2 footprint turned by 90 degrees
    // therefore covers 2 along x and 4 along z.
    const glm::vec2 forward{std::sin(r), std::cos(r)};
    const glm::vec2 right{std::cos(r), -std::sin(r)};
    const glm::vec2 c = Ground(centre);
    const glm::vec2 hx = right * (size.x * 0.5f);
    const glm::vec2 hz = forward * (size.y * 0.5f);
    // The corners go round the outline, so q[i] to q[(i + 1) % 4] is an edge; the tests below
    // depend on that, and QuadsOverlap also on neighbouring edges being at right angles.
    return {c - hx - hz, c + hx - hz, c + hx + hz, c - hx + hz};
}

// `slack` > 0 lets points just outside count; < 0 requires them that far inside.
bool InsideQuad(const Quad& q, glm::vec2 p, float slack = 0.01f) {
    // Inside is on the same side of all four edges; which side depends on the corners' turning.
    const float turn = Cross(q[1] - q[0], q[2] - q[1]) >= 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = q[i], b = q[(i + 1) % 4];
        const float len = glm::length(b - a);
        // A footprint without width or depth has nothing inside it, and the division below would
        // be by zero.
        if (len <= 0) return false;
        // Dividing by the edge length turns the cross product into a distance, so slack is in
        // world units. For the edge (0,0) to (4,0) and the point (1,-0.005) it is -0.02 / 4 =
        // -0.005, which the default slack of 0.01 still accepts.
        if (turn * Cross(b - a, p - a) / len < -slack) return false;
    }
    return true;
}

// Even-odd rule: counts the edges met by a ray from p towards +x, and an odd count means inside.
// It works for concave outlines and either turning direction. An empty polygon gives false, as the
// loop doesn't run.
bool InsidePolygon(const std::vector<glm::vec2>& poly, glm::vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 a = poly[i], b = poly[j];
        // The first half picks edges with one end above p and the other not, so a corner level
        // with p isn't counted twice and level edges, which would divide by zero, are skipped. In
        // the square (0,0) to (4,4) the point (1,1) passes only the edge at x = 4: one flip,
        // inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Segments ab and cd cross or touch.
bool SegmentsMeet(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    // d1 and d2 tell on which sides of line ab the points c and d lie, d3 and d4 the same for a
    // and b against cd. The segments properly cross when both pairs have opposite signs.
    const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    const float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {  // r on pq, given collinear
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    // A zero only says that the point is on the endless line, so the box test must confirm it lies
    // between the ends. With ab from (0,0) to (4,0), c = (6,0) gives d1 = 0 but is past the end
    // and doesn't count.
    return (d1 == 0 && onSegment(a, b, c)) || (d2 == 0 && onSegment(a, b, d)) || (d3 == 0 && onSegment(c, d, a)) ||
           (d4 == 0 && onSegment(c, d, b));
}

float PointSegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // t is how far along ab the nearest point lies, held to the segment's ends. For a = (0,0), b =
    // (4,0), p = (6,0) it is 24 / 16 = 1.5, clamped to 1, so the distance is 2. A segment of no
    // length counts as the point a.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

float SegmentDistance(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    // Crossing has to be tested first: two segments that cross in the middle can have their ends
    // far apart, and the minimum below would miss it. When they don't meet, the shortest gap
    // starts at one of the four ends.
    if (SegmentsMeet(a, b, c, d)) return 0;
    return std::min({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d), PointSegmentDistance(c, a, b),
                     PointSegmentDistance(d, a, b)});
}

// The separating-axis test for two rectangles; touching edges do not count as overlap.
bool QuadsOverlap(const Quad& p, const Quad& q) {
    // Rounding on rotated corners can push neighbours that share an edge slightly into each other;
    // this much overlap is forgiven.
    constexpr float kSlack = 0.01f;
    for (const Quad* shape : {&p, &q}) {
        // Two edges per rectangle are enough, because the opposite ones are parallel and give the
        // same axes.
        for (int i = 0; i < 2; ++i) {
            const glm::vec2 edge = (*shape)[i + 1] - (*shape)[i];
            // Unit length keeps the projections, and with them kSlack, in world units.
            const glm::vec2 axis = glm::normalize(glm::vec2{-edge.y, edge.x});
            float pMin = std::numeric_limits<float>::max(), pMax = -pMin, qMin = pMin, qMax = -pMin;
            for (const glm::vec2& v : p) pMin = std::min(pMin, glm::dot(v, axis)), pMax = std::max(pMax, glm::dot(v, axis));
            for (const glm::vec2& v : q) qMin = std::min(qMin, glm::dot(v, axis)), qMax = std::max(qMax, glm::dot(v, axis));
            // One axis with a gap proves them apart. With p spanning 0 to 4 and q 3.995 to 8 on
            // it, 4 <= 4.005 holds, so they count as merely touching.
            if (pMax <= qMin + kSlack || qMax <= pMin + kSlack) return false;
        }
    }
    return true;
}

// The footprint comes closer than `radius` to the segment (a road's centre line, radius half its width).
bool QuadNearSegment(const Quad& q, glm::vec2 a, glm::vec2 b, float radius) {
    constexpr float kSlack = 0.01f;
    // A road end deep inside a large footprint can be further than radius from all its edges, so
    // the edge distances below would not notice it.
    if (InsideQuad(q, a, -kSlack) || InsideQuad(q, b, -kSlack)) return true;
    for (int i = 0; i < 4; ++i)
        if (SegmentDistance(q[i], q[(i + 1) % 4], a, b) < radius - kSlack) return true;
    return false;
}

// Some part of the footprint lies inside the polygon (or an edge of it crosses the footprint).
bool QuadTouchesPolygon(const Quad& q, const std::vector<glm::vec2>& poly) {
    // Fewer than three points enclose nothing, so a city with an empty water list has no water to
    // touch.
    if (poly.size() < 3) return false;
    // Three tests, as each misses cases the others catch: a corner in the polygon, a polygon point
    // in the footprint, and crossing edges, which alone find a narrow strip running right through
    // with no corner inside on either side.
    for (const glm::vec2& c : q)
        if (InsidePolygon(poly, c)) return true;
    for (size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        if (InsideQuad(q, a, -0.01f)) return true;
        for (int k = 0; k < 4; ++k)
            if (SegmentsMeet(q[k], q[(k + 1) % 4], a, b)) return true;
    }
    return false;
}

bool QuadInsidePolygon(const Quad& q, const std::vector<glm::vec2>& poly) {
    if (poly.size() < 3) return false;
    // Corners alone don't settle it: a concave outline can cut in between two corners that are
    // both inside. The edge test below finds that, and since touching counts as meeting, a
    // footprint right on the outline is not inside.
    for (const glm::vec2& c : q)
        if (!InsidePolygon(poly, c)) return false;
    for (size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        for (int k = 0; k < 4; ++k)
            if (SegmentsMeet(q[k], q[(k + 1) % 4], a, b)) return false;
    }
    return true;
}

// A footprint with the name it has in messages.
struct NamedQuad {
    // Goes at the start of a message, such as "house 12" or "the bank".
    std::string name;
    Quad quad;
};

}  // namespace

// Relative to the assets folder: city 3 gives "scenes/city_3.json". LoadCityLayout puts "assets/"
// in front only for its error messages.
std::string CityLayoutAsset(int cityId) { return "scenes/city_" + std::to_string(cityId) + ".json"; }

// Checks the form of the document, not its sense: duplicate ids, overlaps or unknown crossroads
// pass here and are found by ValidateCityLayout. `file` is only a name handed to the reader;
// nothing is opened.
CityLayout ParseCityLayout(const nlohmann::json& document, const std::string& file) {
    const JsonReader r(document, file);
    CityLayout l;
    l.cityId = r.Get<int32_t>("cityId");
    l.name = r.Get<std::string>("name");
    l.character = r.Get<std::string>("character");
    l.seed = ReadSeed(r["seed"]);
    l.bounds = ReadRect(r["bounds"]);
    l.island = ReadVec2List(r["island"]);
    l.water = ReadVec2List(r["water"]);
    l.roadSystem = ReadRoadSystem(r["roadSystem"]);
    for (const JsonReader& item : r["houses"].Items()) l.houses.push_back(ReadPlot(item));
    for (const JsonReader& item : r["stores"].Items()) l.stores.push_back(ReadPlot(item));
    for (const JsonReader& item : r["garages"].Items()) l.garages.push_back(ReadGarage(item));
    const JsonReader bank = r["bank"];
    // Filled by position: position, rotationY, size.
    l.bank = {ReadVec3(bank["position"]), ReadFloat(bank["rotationY"]), ReadVec2(bank["size"])};
    const JsonReader station = r["station"];
    l.station.position = ReadVec3(station["position"]);
    l.station.rotationY = ReadFloat(station["rotationY"]);
    l.station.size = ReadVec2(station["size"]);
    l.station.startPoints = ReadVec3List(station["startPoints"]);
    l.station.viewpoint = ReadVec3(station["viewpoint"]);
    l.tramLine = ReadVec3List(r["tramLine"]);
    l.flagPosition = ReadVec3(r["flagPosition"]);
    l.cityNamePosition = ReadVec3(r["cityNamePosition"]);
    for (const JsonReader& item : r["areas"].Items()) l.areas.push_back({item.Get<int32_t>("area"), ReadVec2List(item["polygon"])});
    for (const JsonReader& item : r["props"].Items()) {
        PropLayout p;
        p.kind = item.Get<std::string>("kind");
        p.position = ReadVec3(item["position"]);
        p.rotationY = ReadFloat(item["rotationY"]);
        p.scale = ReadFloat(item["scale"]);
        p.color = item.Has("color") ? ReadColor(item["color"]) : 0;  // missing: the kind's own colour
        l.props.push_back(std::move(p));
    }
    l.camera = ReadCamera(r["camera"]);
    return l;
}

// The counterpart of ParseCityLayout, which must find each key it reads here under the same name.
// The order of the assignments doesn't show in the output, as this Json type keeps its keys
// sorted.
nlohmann::json CityLayoutToJson(const CityLayout& l) {
    Json doc;
    doc["cityId"] = l.cityId;
    doc["name"] = l.name;
    doc["character"] = l.character;
    doc["seed"] = l.seed;
    doc["bounds"] = RectJson(l.bounds);
    doc["island"] = ListJson(l.island, Vec2Json);
    doc["water"] = ListJson(l.water, Vec2Json);
    doc["roadSystem"] = {
        {"crossroadList", ListJson(l.roadSystem.crossroadList,
                                   [](const CrossroadLayout& c) {
                                       return Json{{"cross_id", c.cross_id}, {"position", Vec3Json(c.position)}};
                                   })},
        {"roadList", ListJson(l.roadSystem.roadList,
                              [](const RoadLayout& r) {
                                  return Json{{"road_id", r.road_id}, {"cross1_id", r.cross1_id}, {"cross2_id", r.cross2_id}};
                              })},
        {"offset", Num(l.roadSystem.offset)},
        {"roadWidth", Num(l.roadSystem.roadWidth)}};
    doc["houses"] = ListJson(l.houses, PlotJson);
    doc["stores"] = ListJson(l.stores, PlotJson);
    doc["garages"] = ListJson(l.garages, [](const GarageLayout& g) {
        return Json{{"position", Vec3Json(g.position)},
                    {"rotationY", Num(g.rotationY)},
                    {"size", Vec2Json(g.size)},
                    {"cars", ListJson(g.cars, CarJson)},
                    {"cones", ListJson(g.cones, Vec3Json)}};
    });
    doc["bank"] = {{"position", Vec3Json(l.bank.position)}, {"rotationY", Num(l.bank.rotationY)}, {"size", Vec2Json(l.bank.size)}};
    doc["station"] = {{"position", Vec3Json(l.station.position)},
                      {"rotationY", Num(l.station.rotationY)},
                      {"size", Vec2Json(l.station.size)},
                      {"startPoints", ListJson(l.station.startPoints, Vec3Json)},
                      {"viewpoint", Vec3Json(l.station.viewpoint)}};
    doc["tramLine"] = ListJson(l.tramLine, Vec3Json);
    doc["flagPosition"] = Vec3Json(l.flagPosition);
    doc["cityNamePosition"] = Vec3Json(l.cityNamePosition);
    doc["areas"] = ListJson(l.areas, [](const AreaLayout& a) { return Json{{"area", a.area}, {"polygon", ListJson(a.polygon, Vec2Json)}}; });
    doc["props"] = ListJson(l.props, [](const PropLayout& p) {
        Json j{{"kind", p.kind}, {"position", Vec3Json(p.position)}, {"rotationY", Num(p.rotationY)}, {"scale", Num(p.scale)}};
        // Zero marks the kind's own colour, so the key is left out and reads back as zero.
        if (p.color != 0) j["color"] = ColorString(p.color);
        return j;
    });
    const CameraLayout& c = l.camera;
    doc["camera"] = {{"cameraRect", RectJson(c.cameraRect)},         {"rigPosition", Vec3Json(c.rigPosition)},
                     {"pitch", Num(c.pitch)},                        {"yaw", Num(c.yaw)},
                     {"distance", Num(c.distance)},                  {"startCameraSize", Num(c.startCameraSize)},
                     {"minCameraSize", Num(c.minCameraSize)},        {"maxCameraSize", Num(c.maxCameraSize)}};
    return doc;
}

CityLayout LoadCityLayout(int cityId) {
    const std::string relative = CityLayoutAsset(cityId);
    const std::string file = "assets/" + relative;
    const auto path = engine::AssetPath(relative);
    std::error_code ec;
    // The overload with an error code doesn't throw, so a path that can't be queried ends in the
    // same ContentError as a missing file.
    if (!std::filesystem::is_regular_file(path, ec))
        throw engine::ContentError::InFile(file, "expected a city layout, but the file does not exist");
    // Binary mode keeps the bytes as they are on disk, so the parser's offset isn't shifted by
    // newline translation.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Sees a failed open, which leaves the stream in a failed state. An empty file gets past this
    // and is reported by the parser as invalid JSON.
    if (!in) throw engine::ContentError::InFile(file, "expected a city layout, but the file cannot be read");
    const std::string text = buffer.str();
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The parser's byte offset, as a line and column like the data tables give.
        size_t offset = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
        // Looks for the newline before the offset, not at it, since a newline belongs to the line
        // it ends. In the example above it is at 1, which gives column 4 - 2 + 1 = 3.
        const size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
        const int column = static_cast<int>(offset - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 1;
        throw engine::ContentError(file, line, column, "expected valid JSON");
    }
    CityLayout layout = ParseCityLayout(document, file);
    // Catches a file copied for a new city whose id inside was not changed.
    if (layout.cityId != cityId) throw engine::ContentError::AtPointer(file, "/cityId", "expected " + std::to_string(cityId));
    return layout;
}

// Collects the problems instead of stopping at the first; an empty list means the layout passed.
// As later sections run after earlier ones have failed, each has to cope with bad data, for
// instance by using only goodRoads.
std::vector<std::string> ValidateCityLayout(const CityLayout& l, const EconomyTables& tables) {
    std::vector<std::string> problems;
    const std::string prefix = "city " + std::to_string(l.cityId) + ": ";
    auto problem = [&](const std::string& text) { problems.push_back(prefix + text); };

    // --- the economy's records ---
    const bool cityKnown =
        std::any_of(tables.Cities.begin(), tables.Cities.end(), [&](const City& c) { return c.ID == l.cityId; });
    if (!cityKnown) problem("no such city in the tables");
    // Generic because the three tables have different row types that share just the CityId field.
    auto records = [&](const auto& table) {
        return std::count_if(table.begin(), table.end(), [&](const auto& row) { return row.CityId == l.cityId; });
    };
    // Vehicles belong to the city, not to a garage, so the cars are added up over the garages
    // before comparing.
    size_t carCount = 0;
    for (const GarageLayout& g : l.garages) carCount += g.cars.size();
    const std::array<std::tuple<const char*, size_t, long>, 3> counts = {
        std::tuple{"house", l.houses.size(), long(records(tables.Houses))},
        std::tuple{"store", l.stores.size(), long(records(tables.Businesses))},
        std::tuple{"car", carCount, long(records(tables.Vehicles))}};
    for (const auto& [kind, have, want] : counts) {
        // The cast avoids comparing signed with unsigned. A message reads like "1 house for 2
        // house records" or "5 cars for 6 vehicle records".
        if (long(have) != want)
            problem(std::to_string(have) + " " + kind + (have == 1 ? "" : "s") + " for " + std::to_string(want) + " " +
                    (std::string(kind) == "car" ? "vehicle" : kind) + " records");
    }

    // --- building ids ---
    std::map<int32_t, std::string> owners;
    // Houses, stores and cars draw on one range of ids, so house 7 and car 7 clash. emplace leaves
    // the first owner in place, which lets the message name both.
    auto claim = [&](int32_t id, const std::string& name) {
        // Negative ids are not entered in the map, so several unset ones are each reported as
        // missing and not as duplicates of each other.
        if (id < 0) problem(name + ": no building id");
        else if (const auto [it, fresh] = owners.emplace(id, name); !fresh)
            problem("building id " + std::to_string(id) + " is used by " + it->second + " and " + name);
    };
    for (const PlotLayout& p : l.houses) claim(p.buildingId, "house " + std::to_string(p.buildingId));
    for (const PlotLayout& p : l.stores) claim(p.buildingId, "store " + std::to_string(p.buildingId));
    for (const GarageLayout& g : l.garages)
        for (const CarLayout& c : g.cars) claim(c.buildingId, "car " + std::to_string(c.buildingId));

    // --- the road graph ---
    const RoadSystemLayout& rs = l.roadSystem;
    // A repeated id keeps the position of its first crossroad for the checks that follow.
    std::map<int, glm::vec2> crossroads;
    for (const CrossroadLayout& c : rs.crossroadList)
        if (!crossroads.emplace(c.cross_id, Ground(c.position)).second)
            problem("crossroad " + std::to_string(c.cross_id) + ": the id is used twice");
    std::map<int, std::set<int>> links;
    std::set<int> roadIds;
    // Roads whose two ends exist and differ. Looking up their ends with crossroads[...] later
    // therefore can't add empty entries to the map. The pointers stay good because the layout is
    // const here.
    std::vector<const RoadLayout*> goodRoads;
    for (const RoadLayout& r : rs.roadList) {
        const std::string name = "road " + std::to_string(r.road_id);
        if (!roadIds.insert(r.road_id).second) problem(name + ": the id is used twice");
        bool ok = true;
        for (int end : {r.cross1_id, r.cross2_id}) {
            if (!crossroads.count(end)) {
                problem(name + ": crossroad " + std::to_string(end) + " does not exist");
                ok = false;
            }
        }
        if (ok && r.cross1_id == r.cross2_id) {
            problem(name + ": joins crossroad " + std::to_string(r.cross1_id) + " to itself");
            ok = false;
        }
        if (!ok) continue;
        // Entered both ways, as the reachability search and the cars' routes ignore a road's
        // direction.
        links[r.cross1_id].insert(r.cross2_id);
        links[r.cross2_id].insert(r.cross1_id);
        goodRoads.push_back(&r);
    }
    if (!crossroads.empty()) {
        // The lowest id is the starting point. If that crossroad itself is cut off, the messages
        // name the others as unreachable from it.
        const int first = crossroads.begin()->first;
        std::set<int> reached{first};
        std::vector<int> open{first};
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            // insert reports whether the id is new, so each crossroad is opened once and loops in
            // the road graph don't keep the search going.
            for (int next : links[at])
                if (reached.insert(next).second) open.push_back(next);
        }
        for (const auto& [id, position] : crossroads)
            if (!reached.count(id))
                problem("crossroad " + std::to_string(id) + " cannot be reached from crossroad " + std::to_string(first));
    }
    for (size_t i = 0; i < goodRoads.size(); ++i) {
        for (size_t k = i + 1; k < goodRoads.size(); ++k) {
            const RoadLayout& a = *goodRoads[i];
            const RoadLayout& b = *goodRoads[k];
            // The set drops repeats: roads 1-2 and 2-3 leave three ids and are skipped, 1-2 and
            // 3-4 leave four and are compared.
            const std::set<int> ends{a.cross1_id, a.cross2_id, b.cross1_id, b.cross2_id};
            if (ends.size() < 4) continue;  // roads sharing a crossroad meet there
            // Touching counts too, so a road that ends on the middle of another without a
            // crossroad there is reported.
            if (SegmentsMeet(crossroads[a.cross1_id], crossroads[a.cross2_id], crossroads[b.cross1_id], crossroads[b.cross2_id]))
                problem("road " + std::to_string(a.road_id) + " crosses road " + std::to_string(b.road_id) +
                        " away from a crossroad");
        }
    }

    // --- cars ---
    for (size_t gi = 0; gi < l.garages.size(); ++gi) {
        const GarageLayout& g = l.garages[gi];
        const Quad garage = Footprint(g.position, g.rotationY, g.size);
        for (const CarLayout& c : g.cars) {
            const std::string name = "car " + std::to_string(c.buildingId);
            if (c.parkingExitPoints.size() < 2) problem(name + ": needs at least 2 exit points");
            for (size_t i = 0; i < c.parkingExitPoints.size(); ++i) {
                // A neighbouring pair is only tested when both ids exist, so an unknown one is
                // reported once: for 4, 99, 5 with no crossroad 99, the message is about 99 and
                // the step to 5 is passed over. The same id twice in a row counts as not joined.
                const int id = c.parkingExitPoints[i];
                if (!crossroads.count(id)) {
                    problem(name + ": exit point " + std::to_string(id) + " is not a crossroad");
                } else if (i > 0 && crossroads.count(c.parkingExitPoints[i - 1]) && !links[c.parkingExitPoints[i - 1]].count(id)) {
                    problem(name + ": exit points " + std::to_string(c.parkingExitPoints[i - 1]) + " and " +
                            std::to_string(id) + " are not joined by a road");
                }
            }
            // Only the car's centre is tested, with the default slack of 0.01; the layout holds no
            // car size.
            if (!InsideQuad(garage, Ground(c.position))) problem(name + ": stands outside garage " + std::to_string(gi));
        }
    }

    // --- footprints: bounds, land, overlaps ---
    std::vector<NamedQuad> footprints;
    // Cones are in the footprint's own frame, so inside is within half its size.
    auto conesInside = [&](const std::vector<glm::vec3>& cones, glm::vec2 size, const std::string& name, const char* what) {
        // size.y is the depth, along the local z. On a 10 by 6 plot a cone may be up to 5 from the
        // centre in x and 3 in z, the edge included.
        for (size_t i = 0; i < cones.size(); ++i)
            if (std::fabs(cones[i].x) > size.x * 0.5f || std::fabs(cones[i].z) > size.y * 0.5f)
                problem(name + ": cone " + std::to_string(i) + " lies outside the " + what);
    };
    // kind ends in a space, so "house " and 12 make "house 12".
    auto plot = [&](const PlotLayout& p, const char* kind) {
        const std::string name = kind + std::to_string(p.buildingId);
        conesInside(p.cones, p.size, name, "plot");
        footprints.push_back({name, Footprint(p.position, p.rotationY, p.size)});
    };
    for (const PlotLayout& p : l.houses) plot(p, "house ");
    for (const PlotLayout& p : l.stores) plot(p, "store ");
    for (size_t gi = 0; gi < l.garages.size(); ++gi) {
        const GarageLayout& g = l.garages[gi];
        const std::string name = "garage " + std::to_string(gi);
        conesInside(g.cones, g.size, name, "garage");
        footprints.push_back({name, Footprint(g.position, g.rotationY, g.size)});
    }
    // The bank and the station go into the same list, which puts them through the same land, road
    // and overlap checks as the plots and garages.
    footprints.push_back({"the bank", Footprint(l.bank.position, l.bank.rotationY, l.bank.size)});
    footprints.push_back({"the station", Footprint(l.station.position, l.station.rotationY, l.station.size)});
    if (l.station.startPoints.empty()) problem("the station has no start points");

    if (l.island.size() < 3) problem("the island outline needs at least 3 points");
    for (const NamedQuad& f : footprints) {
        // The corners are enough here, unlike for the island, because the bounds are a plain
        // rectangle and can't cut in between them.
        if (!std::all_of(f.quad.begin(), f.quad.end(), [&](glm::vec2 c) { return l.bounds.Contains(c); }))
            problem(f.name + " is outside the bounds");
        // Without the size test, a missing outline would be reported again for each footprint on
        // top of the message above.
        if (l.island.size() >= 3 && !QuadInsidePolygon(f.quad, l.island)) problem(f.name + " is not on the island");
        if (QuadTouchesPolygon(f.quad, l.water)) problem(f.name + " stands in the water");
        for (const RoadLayout* r : goodRoads)
            if (QuadNearSegment(f.quad, crossroads[r->cross1_id], crossroads[r->cross2_id], rs.roadWidth * 0.5f))
                problem(f.name + " overlaps road " + std::to_string(r->road_id));
    }
    // Starting k at i + 1 compares each pair once and no footprint with itself.
    for (size_t i = 0; i < footprints.size(); ++i)
        for (size_t k = i + 1; k < footprints.size(); ++k)
            if (QuadsOverlap(footprints[i].quad, footprints[k].quad))
                problem(footprints[i].name + " overlaps " + footprints[k].name);
    for (const auto& [id, position] : crossroads)
        if (!l.bounds.Contains(position)) problem("crossroad " + std::to_string(id) + " is outside the bounds");
    // Props are tested by their position alone; they have no footprint, so standing on a plot or a
    // road is not reported.
    for (size_t i = 0; i < l.props.size(); ++i)
        if (!l.bounds.Contains(Ground(l.props[i].position)))
            problem("prop " + std::to_string(i) + " (" + l.props[i].kind + ") is outside the bounds");

    // --- the camera ---
    const engine::Rect& cam = l.camera.cameraRect;
    // Width and height are tested too because the edge comparisons alone don't demand a positive
    // size; zero is allowed. Sharing an edge with the bounds is fine.
    if (cam.xMin() < l.bounds.xMin() || cam.yMin() < l.bounds.yMin() || cam.xMax() > l.bounds.xMax() ||
        cam.yMax() > l.bounds.yMax() || cam.width < 0 || cam.height < 0)
        problem("the camera rect is not inside the bounds");
    // Equal sizes pass. Written as a negation so that a NaN in a layout built in code counts as a
    // problem too.
    if (!(l.camera.minCameraSize <= l.camera.startCameraSize && l.camera.startCameraSize <= l.camera.maxCameraSize))
        problem("the camera sizes are not in order (min <= start <= max)");
    return problems;
}

}  // namespace game
