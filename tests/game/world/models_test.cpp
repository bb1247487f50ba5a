// The city's models: every style and kind builds inside its footprint with unit normals, cars keep
// their body colour, the island's top covers its outline, and every road gets asphalt.
#include "game/world/models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace game {
namespace {

using engine::render3d::Mesh;

// Counts the bad vertices and reports once per mesh, not once per vertex. An empty mesh passes
// with a count of 0, so callers first assert that the mesh is not empty.
void ExpectUnitNormals(const Mesh& mesh, const std::string& what) {
    int bad = 0;
    for (const auto& v : mesh.vertices())
        if (std::abs(glm::length(v.normal) - 1.0f) > 1e-3f) ++bad;
    EXPECT_EQ(bad, 0) << what << ": vertices with a normal not of unit length";
}

// The mesh is not empty and stays within x, z of ±half (plus a hair) and above the ground.
void ExpectWithin(const Mesh& mesh, glm::vec2 half, const std::string& what) {
    // Leaves only this helper on failure; the calling test goes on with its next mesh.
    ASSERT_FALSE(mesh.empty()) << what;
    const auto& b = mesh.bounds();
    const float eps = 1e-3f;
    EXPECT_GE(b.min.x, -half.x - eps) << what;
    EXPECT_LE(b.max.x, half.x + eps) << what;
    // The y of a vec2 footprint is the extent along z. Height has only a lower limit here, so
    // callers check the top themselves.
    EXPECT_GE(b.min.z, -half.y - eps) << what;
    EXPECT_LE(b.max.z, half.y + eps) << what;
    EXPECT_GE(b.min.y, -eps) << what;
    ExpectUnitNormals(mesh, what);
}

// One vertex is enough, but all four channels must match together: the length of the whole
// difference has to stay under 1e-4.
bool HasColor(const Mesh& mesh, glm::vec4 color) {
    for (const auto& v : mesh.vertices())
        if (glm::length(v.color - color) < 1e-4f) return true;
    return false;
}

// Sets only what the building models are tested on. The colour tests look for these same two
// colour values, so change them together.
PlotLayout Plot(const std::string& style, glm::vec2 size, int floors) {
    PlotLayout p;
    p.style = style;
    p.size = size;
    p.floors = floors;
    p.color = 0xF2D7B6;
    p.roofColor = 0xD9534F;
    return p;
}

// The area on the ground plane of the triangles facing nearly straight up (the land, not its skirt).
double UpwardArea(const Mesh& mesh) {
    double area = 0;
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    // Testing i + 2 keeps an incomplete last triple out and makes an empty index list end at once,
    // with no unsigned subtraction.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        // The cross product is twice as long as the triangle's area, and its y is twice the area
        // seen from above. Corners (0,0,0), (0,0,2), (2,0,0) give (0,4,0), so an area of 2.
        const glm::vec3 n = glm::cross(b - a, c - a);
        // Keeps triangles tilted less than about 26 degrees from level. The sign matters, so one
        // wound to face down is dropped, and a triangle with no area is dropped as 0 <= 0.
        if (n.y <= 0.9f * glm::length(n)) continue;
        area += 0.5 * std::abs(static_cast<double>(n.y));
    }
    return area;
}

// Whether some upward triangle lies over (x, z) within the height range.
bool CoveredAt(const Mesh& mesh, glm::vec2 p, float yMin, float yMax) {
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        // Only the first corner's height is compared, so on a slope the other two corners may lie
        // outside the range.
        if (a.y < yMin || a.y > yMax) continue;
        // Tells by its sign on which side of the edge s to t the point lies, seen from above; p.y
        // holds the z coordinate.
        auto side = [&](glm::vec3 s, glm::vec3 t) { return (t.x - s.x) * (p.y - s.z) - (t.z - s.z) * (p.x - s.x); };
        const float d0 = side(a, b), d1 = side(b, c), d2 = side(c, a);
        // All three signs agreeing means inside. Both signs are accepted, so either winding
        // counts, and a zero puts a point on an edge inside.
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
    }
    return false;
}

// Sums the cross products of neighbouring corners, wrapping from the last to the first, so the
// outline need not repeat its first corner. The absolute value makes the winding direction
// irrelevant.
double ShoelaceArea(const std::vector<glm::vec2>& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const glm::vec2 a = p[i], b = p[(i + 1) % p.size()];
        s += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(s) * 0.5;
}

// A comb: a concave outline with three deep notches, counter-clockwise.
std::vector<glm::vec2> Comb(float scale) {
    // A base of 10 by 3 with three teeth, each 2 wide and 5 high, has an area of 30 + 30 = 60.
    // Scaling multiplies that by the square of the scale: Comb(12) covers 60 * 144 = 8640.
    std::vector<glm::vec2> p = {{0, 0}, {10, 0}, {10, 8}, {8, 8}, {8, 3}, {6, 3}, {6, 8}, {4, 8}, {4, 3}, {2, 3}, {2, 8}, {0, 8}};
    for (glm::vec2& c : p) c *= scale;
    return p;
}

TEST(ModelsTest, EveryBuildingStyleFitsItsPlotAndRisesWithItsFloors) {
    struct Case {
        std::string style;
        bool store;
        int floors;
    };
    // The last style is not a real one: it must still give a building that keeps the same limits.
    const std::vector<Case> cases = {{"cottage", false, 1},  {"cottage", false, 2},   {"townhouse", false, 3}, {"villa", false, 2},
                                     {"apartment", false, 5}, {"tower", false, 10},  {"kiosk", true, 1},      {"cafe", true, 1},
                                     {"market", true, 1},     {"boutique", true, 2}, {"mall", true, 2},       {"unknown", false, 1}};
    const std::vector<glm::vec2> sizes = {{8, 8}, {6, 7}, {11, 9}, {5, 5}};
    for (const Case& c : cases)
        for (const glm::vec2 size : sizes) {
            const PlotLayout plot = Plot(c.style, size, c.floors);
            const Mesh mesh = c.store ? StoreModel(plot) : HouseModel(plot);
            const std::string what = c.style + " " + std::to_string(size.x) + "x" + std::to_string(size.y);
            ExpectWithin(mesh, size * 0.5f, what);
            // Houses need at least 3 units of height per floor, while stores have only the upper
            // limit. A tower of 10 floors must reach 30 and stay below 37.
            if (!c.store) {
                EXPECT_GE(mesh.bounds().max.y, c.floors * 3.0f) << what;
            }
            EXPECT_LT(mesh.bounds().max.y, c.floors * 3.0f + 7.0f) << what;
        }
    // More floors, a taller building.
    EXPECT_GT(HouseModel(Plot("tower", {8, 8}, 12)).bounds().max.y, HouseModel(Plot("tower", {8, 8}, 6)).bounds().max.y + 15.0f);
    // Three more floors at 3 units each come to 9, so asking for more than 8 leaves a little room
    // for differences in the roof.
    EXPECT_GT(HouseModel(Plot("apartment", {8, 8}, 6)).bounds().max.y, HouseModel(Plot("apartment", {8, 8}, 3)).bounds().max.y + 8.0f);
}

TEST(ModelsTest, BuildingsTakeTheirWallAndRoofColours) {
    for (const std::string style : {"cottage", "townhouse", "villa", "apartment", "tower"}) {
        const Mesh mesh = HouseModel(Plot(style, {8, 8}, 3));
        // The model has to hold the exact colour on some vertex; a shade of it alone would not
        // match. Houses are checked for wall and roof, stores for the roof only.
        EXPECT_TRUE(HasColor(mesh, ColorFromRgb(0xF2D7B6))) << style;
        EXPECT_TRUE(HasColor(mesh, ColorFromRgb(0xD9534F))) << style;
    }
    for (const std::string style : {"kiosk", "cafe", "market", "boutique", "mall"})
        EXPECT_TRUE(HasColor(StoreModel(Plot(style, {8, 8}, 1)), ColorFromRgb(0xD9534F))) << style;
}

TEST(ModelsTest, LotsGaragesBankAndStationStayInTheirFootprints) {
    for (const bool store : {false, true})
        for (const glm::vec2 size : {glm::vec2(8, 8), glm::vec2(5, 9)}) {
            const Mesh lot = PlotModel(size, store);
            ExpectWithin(lot, size * 0.5f, store ? "store lot" : "house lot");
            EXPECT_LT(lot.bounds().max.y, 3.0f) << "an empty lot stays low";
        }

    BankLayout bank;
    bank.size = {10, 8};
    const Mesh built = BankModel(bank, true), notBuilt = BankModel(bank, false);
    ExpectWithin(built, bank.size * 0.5f, "bank");
    ExpectWithin(notBuilt, bank.size * 0.5f, "bank lot");
    EXPECT_GT(built.bounds().max.y, 5.0f);
    EXPECT_LT(notBuilt.bounds().max.y, built.bounds().max.y * 0.5f) << "the empty lot reads as empty";

    // Cars stand in world space; a turned garage still marks its bays inside its own footprint,
    // and a car parked elsewhere leaves the deck as it is.
    GarageLayout garage;
    // The car stands (3, 2) from the garage's centre in world x and z. Under the same quarter turn
    // as Placement's, that is (-2, 3) in the garage's own axes, inside its half size of 6 by 5.
    // Using the world position unconverted would put the bay at x = 33, far outside.
    garage.position = {30, 0, -12};
    garage.rotationY = 90;
    garage.size = {12, 10};
    CarLayout car;
    car.position = {33, 0, -10};
    car.rotationY = 90;
    garage.cars = {car};
    const Mesh deck = GarageModel(garage);
    ExpectWithin(deck, garage.size * 0.5f, "garage");
    garage.cars[0].position = {80, 0, 80};
    ExpectWithin(GarageModel(garage), garage.size * 0.5f, "garage with a car elsewhere");
    garage.cars.clear();
    ExpectWithin(GarageModel(garage), garage.size * 0.5f, "empty garage");

    StationLayout stop;
    stop.size = {14, 6};
    ExpectWithin(StationModel(stop), stop.size * 0.5f, "station");
}

TEST(ModelsTest, CarsAreAboutTwoByOneAndKeepTheirBodyColour) {
    const uint32_t color = 0x3A7BD5;
    // The last name is no real model, yet it has to meet the same size and colour limits as the
    // others.
    for (const std::string model : {"hatch", "sedan", "van", "pickup", "bus", "spaceship"}) {
        const Mesh car = CarModel(model, color);
        ASSERT_FALSE(car.empty()) << model;
        ExpectUnitNormals(car, model);
        const glm::vec3 size = car.bounds().size();
        EXPECT_GE(size.z, 1.6f) << model;
        EXPECT_LE(size.z, model == "bus" ? 3.0f : 2.4f) << model;
        EXPECT_GE(size.x, 0.9f) << model;
        EXPECT_LE(size.x, 1.3f) << model;
        // Stricter than the separate limits together: a car 1.3 wide has to be longer than 1.95,
        // though 1.6 would pass the length check.
        EXPECT_GT(size.z, size.x * 1.5f) << model << " is longer than wide";
        EXPECT_NEAR(car.bounds().min.y, 0.0f, 0.01f) << model << " stands on its wheels";
        EXPECT_TRUE(HasColor(car, ColorFromRgb(color))) << model;
        // Builds the car again in another colour, which shows that the match above came from the
        // argument and not from a part that has this colour anyway.
        EXPECT_FALSE(HasColor(CarModel(model, 0xFF00FF), ColorFromRgb(color))) << model << " takes the colour it is given";
    }
}

TEST(ModelsTest, MarkersHaveTheirSizes) {
    const Mesh coin = CoinMarkerModel();
    ASSERT_FALSE(coin.empty());
    ExpectUnitNormals(coin, "coin");
    EXPECT_NEAR(coin.bounds().size().x, 1.6f, 0.05f);
    EXPECT_NEAR(coin.bounds().size().y, 1.6f, 0.05f);
    EXPECT_LT(coin.bounds().size().z, 0.5f) << "upright and thin";
    // Scaling works about the model's origin, so the middle has to lie there or the coin would
    // drift as it pulses.
    EXPECT_LT(glm::length(coin.bounds().center()), 0.01f) << "centred, so its scale pulses about its middle";

    const Mesh cone = ConeModel();
    ExpectWithin(cone, {0.4f, 0.4f}, "cone");
    EXPECT_NEAR(cone.bounds().max.y, 1.0f, 0.05f);

    const Mesh flag = FlagModel();
    ASSERT_FALSE(flag.empty());
    ExpectUnitNormals(flag, "flag");
    EXPECT_GT(flag.bounds().max.y, 5.0f);
}

TEST(ModelsTest, EveryPropKindBuildsAndUnknownKindsAreLoggedOnce) {
    for (const std::string kind : {"tree", "pine", "palm", "bush", "rock", "bench", "lamp", "fountain", "boat", "pier", "flag", "hill",
                                   "flowers", "bridge", "lighthouse"}) {
        PropLayout prop;
        prop.kind = kind;
        // A fresh capture for each kind, so a logged line is blamed on the kind that caused it.
        engine::LogCapture log;
        const Mesh mesh = PropModel(prop);
        ASSERT_FALSE(mesh.empty()) << kind;
        ExpectUnitNormals(mesh, kind);
        EXPECT_TRUE(log.lines().empty()) << kind << " is a known kind";
        const glm::vec3 size = mesh.bounds().size();
        EXPECT_LT(std::max(size.x, size.z), 16.0f) << kind;
    }
    PropLayout tinted;
    tinted.kind = "tree";
    tinted.color = 0x123456;
    EXPECT_TRUE(HasColor(PropModel(tinted), ColorFromRgb(0x123456)));

    engine::LogCapture log;
    PropLayout odd;
    // Reporting once needs a memory that outlasts a single call, so this name must not be used by
    // another test in the same run: the count below would then be 0.
    odd.kind = "windmill-test-kind";
    const Mesh first = PropModel(odd);
    const Mesh second = PropModel(odd);
    EXPECT_FALSE(first.empty());
    EXPECT_LT(first.bounds().size().y, 1.5f) << "a small rock";
    EXPECT_EQ(log.count("windmill-test-kind"), 1u);
}

TEST(ModelsTest, PropsArePlacedTurnedAndScaledInTheWorld) {
    CityLayout city;
    PropLayout tree;
    tree.kind = "tree";
    // Measured before position and scale are set, as the plain height to compare with. The tree
    // stands on y = 0, so at scale 2 its top must be at twice this height.
    const float height = PropModel(tree).bounds().max.y;
    tree.position = {40, 0, -20};
    tree.scale = 2;
    PropLayout bench;
    bench.kind = "bench";
    bench.position = {-10, 0, 5};
    bench.rotationY = 90;  // its length, along x in its own space, turns to run along z
    city.props = {tree};
    const Mesh one = PropsModel(city);
    EXPECT_NEAR(one.bounds().max.y, height * 2.0f, 0.01f);
    EXPECT_NEAR(one.bounds().center().x, 40.0f, 1.0f);
    EXPECT_NEAR(one.bounds().center().z, -20.0f, 1.0f);
    city.props = {bench};
    const glm::vec3 benchSize = PropsModel(city).bounds().size();
    EXPECT_GT(benchSize.z, benchSize.x);
    city.props = {tree, bench};
    // Joining the props into one mesh must neither drop nor add triangles.
    EXPECT_EQ(PropsModel(city).triangleCount(), PropModel(tree).triangleCount() + PropModel(bench).triangleCount());
}

TEST(ModelsTest, IslandTopCoversItsConcaveOutline) {
    CityLayout city;
    city.island = Comb(12.0f);  // notches 24 wide: room for a beach all round
    const Mesh island = IslandModel(city);
    ASSERT_FALSE(island.empty());
    ExpectUnitNormals(island, "island");
    // The beach slopes gently enough to count, so grass and beach together must fill the outline's
    // 8640 within 86.4. Bridging the two gaps between the teeth would add 2 * 24 * 60 = 2880 and
    // fail.
    EXPECT_NEAR(UpwardArea(island), ShoelaceArea(city.island), ShoelaceArea(city.island) * 0.01);
    EXPECT_GE(island.bounds().max.y, 0.0f);
    EXPECT_LT(island.bounds().max.y, 0.01f) << "the land is flat at y = 0";
    EXPECT_LT(island.bounds().min.y, -0.5f) << "its skirt reaches down into the sea";
    // Land inside a notch's walls, none over the notch itself; a beach sloping down to the shore.
    EXPECT_TRUE(CoveredAt(island, {12, 60}, -0.3f, 0.01f));
    // The gap spans x from 24 to 48 and z from 36 to 96, so this point is in its middle.
    EXPECT_FALSE(CoveredAt(island, {36, 70}, -0.3f, 0.01f));
    // The range ends just below 0, which leaves out the flat grass: only a triangle starting on
    // the slope can match, 1 unit from the shore here but not 12 units inland below.
    EXPECT_TRUE(CoveredAt(island, {1, 40}, -0.3f, -0.01f)) << "beach at the shore";
    EXPECT_FALSE(CoveredAt(island, {12, 40}, -0.3f, -0.01f)) << "flat grass inland";

    // An outline whose last corner all but repeats its first still gets its beach.
    CityLayout closed = city;
    // The added corner (0, 0.01) leaves a closing edge only 0.01 long. It lies on the straight
    // left side, so the area stays the same and can be compared with the first outline's.
    closed.island.push_back(closed.island.front() + glm::vec2(0.0f, 0.01f));
    const Mesh again = IslandModel(closed);
    EXPECT_TRUE(CoveredAt(again, {1, 40}, -0.3f, -0.01f));
    EXPECT_NEAR(UpwardArea(again), ShoelaceArea(city.island), ShoelaceArea(city.island) * 0.01);

    const Mesh water = WaterModel(city);
    ASSERT_FALSE(water.empty());
    ExpectUnitNormals(water, "water");
    // Holds only while the city has no inland water, which lies above y = 0; that is why the pond
    // is added after this mesh is built.
    EXPECT_LT(water.bounds().max.y, 0.0f) << "the sea lies below the land";
    EXPECT_TRUE(CoveredAt(water, {-150, 300}, -1.0f, 0.0f)) << "the sea reaches well beyond the bounds";
    city.water = {{20, 20}, {40, 20}, {40, 30}, {20, 30}};
    EXPECT_TRUE(CoveredAt(WaterModel(city), {30, 25}, 0.005f, 0.03f)) << "inland water lies over the grass";
}

TEST(ModelsTest, RoadsCoverEveryRoadAndMarkCrossings) {
    CityLayout city;
    RoadSystemLayout& rs = city.roadSystem;
    rs.roadWidth = 5;
    rs.crossroadList = {{1, {0, 0, 0}}, {2, {40, 0, 0}}, {3, {40, 0, 30}}, {4, {-20, 0, 25}}};
    // Crossroad 99 is not in the list, so the model has to cope with a road that lacks an end, and
    // the loop below skips it.
    rs.roadList = {{1, 1, 2}, {2, 2, 3}, {3, 1, 4}, {4, 3, 99}};  // the last joins no crossroad
    // The first area is the walkway beside road 1, the second the crossing laid over that road
    // from x = 18 to 21. The probes further down rely on these places.
    city.areas = {{0, {{5, 3}, {35, 3}, {35, 6}, {5, 6}}}, {3, {{18, -2.5f}, {21, -2.5f}, {21, 2.5f}, {18, 2.5f}}}};
    city.tramLine = {{-30, 0, -10}, {50, 0, -10}};
    const Mesh roads = RoadsModel(city);
    ASSERT_FALSE(roads.empty());
    ExpectUnitNormals(roads, "roads");
    for (const RoadLayout& road : rs.roadList) {
        if (road.cross2_id == 99) continue;
        glm::vec3 a{}, b{};
        for (const auto& c : rs.crossroadList) {
            if (c.cross_id == road.cross1_id) a = c.position;
            if (c.cross_id == road.cross2_id) b = c.position;
        }
        const glm::vec3 mid = (a + b) * 0.5f;
        // Turns the direction a quarter on the ground. Road 1 runs along (1, 0, 0), so across is
        // (0, 0, 1), and the probe at 2.3 lies just inside the half width of 2.5.
        const glm::vec3 along = glm::normalize(b - a), across(-along.z, 0, along.x);
        EXPECT_TRUE(CoveredAt(roads, {mid.x, mid.z}, 0.02f, 0.06f)) << "road " << road.road_id;
        const glm::vec3 edge = mid + across * 2.3f;
        EXPECT_TRUE(CoveredAt(roads, {edge.x, edge.z}, 0.02f, 0.06f)) << "road " << road.road_id << " is roadWidth wide";
    }
    EXPECT_FALSE(CoveredAt(roads, {10, 20}, -1.0f, 1.0f)) << "nothing between the roads";
    EXPECT_TRUE(CoveredAt(roads, {20, 5}, 0.015f, 0.025f)) << "the walkway is paved";
    EXPECT_TRUE(CoveredAt(roads, {40, 0}, 0.02f, 0.04f)) << "a pad at the junction";
    // The surfaces are stacked in thin layers, and a lower limit of 0.048 shuts out the asphalt
    // beneath, so only a stripe can match. Moving 0.48 in z, across the road, must land in a gap.
    EXPECT_TRUE(CoveredAt(roads, {19.5f, 0.0f}, 0.048f, 0.06f)) << "zebra stripes on the crossing";
    EXPECT_FALSE(CoveredAt(roads, {19.5f, 0.48f}, 0.048f, 0.06f)) << "with gaps between them";
    // The line runs at z = -10, so this looks for a rail 0.6 to the side of its centre.
    EXPECT_TRUE(CoveredAt(roads, {0, -10.6f}, 0.045f, 0.06f)) << "tram rails";
    EXPECT_LT(roads.bounds().max.y, 0.07f);
    // Even the lowest paving stays clear of the island's top, which is below 0.01, so the grass
    // cannot hide it.
    EXPECT_GT(roads.bounds().min.y, 0.015f);
}

TEST(ModelsTest, PlacementTurnsTheFrontAndScales) {
    const glm::mat4 m = Placement({10, 0, 5}, 90, 2);
    // The front (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved to (12, 0,
    // 5). Moving before turning or scaling would end elsewhere.
    const glm::vec3 front = glm::vec3(m * glm::vec4(0, 0, 1, 1));
    EXPECT_NEAR(front.x, 12.0f, 1e-4f);
    EXPECT_NEAR(front.z, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace game
