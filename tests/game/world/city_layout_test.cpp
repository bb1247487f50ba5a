// City scene layouts: the shipped scenes load and agree with the economy tables, a layout survives
// its JSON form, and broken layouts are reported by city and by the offending thing.
#include "game/world/city_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <set>

#include "engine/assets/asset_path.h"
#include "engine/assets/content_error.h"
#include "game/core/economy_tables.h"
#include "support/program.h"

namespace game {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Shortest distance from a point to the edge of a closed outline, found by checking every side. It
// has no sign, so a point inside and one outside can give the same value, and the callers leave it
// to ValidateCityLayout to tell whether a plot is on the island. No two neighbouring points may
// coincide, as the side's squared length is a divisor. An empty outline gives the largest float.
float DistanceToOutline(const std::vector<glm::vec2>& outline, glm::vec2 p) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < outline.size(); ++i) {
        // The remainder joins the last point back to the first, so the outline must not repeat its
        // first point at the end.
        const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // t is how far along the side the nearest point lies, held to 0..1 so that it stays on the
        // side. For a = (0, 0), b = (10, 0) and p = (13, 4) the raw value is 1.3, which becomes 1,
        // and the distance is 5, measured from b.
        const float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + (b - a) * t)));
    }
    return best;
}

TEST(CityLayout, EveryShippedSceneLoadsAndAgreesWithTheTables) {
    LoadEconomyTables();
    const EconomyTables& tables = GetEconomyTables();
    // Pins the number of cities, so that a short or empty table cannot let the loop below pass
    // with little or nothing checked.
    ASSERT_EQ(tables.Cities.size(), 11u);
    for (const City& city : tables.Cities) {
        // Adds the city's name to every failure inside the loop, since the checks themselves do
        // not mention it.
        SCOPED_TRACE(city.Name);
        const CityLayout l = LoadCityLayout(city.ID);
        EXPECT_EQ(l.cityId, city.ID);
        EXPECT_EQ(l.name, city.Name);
        EXPECT_THAT(ValidateCityLayout(l, tables), IsEmpty());

        // What the validator leaves to taste, but the scenes are made to: garages of 4 to 8 cars,
        // 3 to 5 arrival points, a moderate number of props, the standard camera, a counter-clockwise
        // island with at least 6 of beach round every plot.
        for (const GarageLayout& g : l.garages) {
            EXPECT_GE(g.cars.size(), 4u);
            EXPECT_LE(g.cars.size(), 8u);
        }
        EXPECT_GE(l.station.startPoints.size(), 3u);
        EXPECT_LE(l.station.startPoints.size(), 5u);
        EXPECT_GE(l.props.size(), 30u);
        EXPECT_LE(l.props.size(), 150u);
        EXPECT_EQ(l.camera.startCameraSize, 40);
        EXPECT_EQ(l.camera.minCameraSize, 25);
        EXPECT_EQ(l.camera.maxCameraSize, 45);
        // Sums twice the signed area of the island. The unit square (0, 0), (1, 0), (1, 1), (0, 1)
        // gives +2, and the same points in reverse give -2. Only the sign matters, so the sum is
        // not halved.
        double area = 0;
        for (size_t i = 0; i < l.island.size(); ++i) {
            const glm::vec2 a = l.island[i], b = l.island[(i + 1) % l.island.size()];
            area += double(a.x) * b.y - double(b.x) * a.y;
        }
        EXPECT_GT(area, 0) << "the island runs clockwise";
        // The distance is taken from the plot's position, not its edge, so 4 for a house and 4.5
        // for a store are added to the 6 of beach to make room for the plot itself.
        for (const PlotLayout& p : l.houses)
            EXPECT_GE(DistanceToOutline(l.island, {p.position.x, p.position.z}), 6 + 4) << "house " << p.buildingId;
        for (const PlotLayout& p : l.stores)
            EXPECT_GE(DistanceToOutline(l.island, {p.position.x, p.position.z}), 6 + 4.5) << "store " << p.buildingId;
    }
}

TEST(CityLayout, TheTutorialHouseIsInTheOpeningView) {
    // City 0 opens on its first house: the portrait view at size 40 shows about 45 x 80 units.
    const CityLayout l = LoadCityLayout(0);
    ASSERT_FALSE(l.houses.empty());
    // Only x and z are compared below; a difference in height does not count. The limit of 15 lies
    // well within half the 45 units of width, which is 22.5.
    const glm::vec3 offset = l.houses[0].position - l.camera.rigPosition;
    EXPECT_LT(std::hypot(offset.x, offset.z), 15.0f);
    // The rect lies on the ground, so its second coordinate is world z.
    EXPECT_TRUE(l.camera.cameraRect.Contains({l.camera.rigPosition.x, l.camera.rigPosition.z}));
}

TEST(CityLayout, AJsonRoundTripKeepsEveryField) {
    CityLayout l = LoadCityLayout(3);  // one with water, two garages and every kind of record
    // The changes below and the comparison only mean something if the city holds these records, so
    // the test stops here if the file loses them.
    ASSERT_FALSE(l.water.empty());
    ASSERT_FALSE(l.props.empty());
    // Values the files do not happen to hold: the largest seed, a prop colour, a float with no short
    // double form, a negative zero.
    l.seed = std::numeric_limits<uint64_t>::max();
    // The leading zero digit shows that the text form is padded to six digits.
    l.props[0].color = 0x0A0B0C;
    // Zero stands for a prop without a colour of its own: the key is left out when writing, and
    // reading the document back gives zero again.
    l.props[1].color = 0;
    // Widened to a double this is 0.10000000149..., and a plain conversion would put all those
    // digits in the file. The check further down expects "0.1", which must still read back as the
    // same float.
    l.houses[0].rotationY = 0.1f;
    l.stores[0].position.x = -0.0f;
    const nlohmann::json document = CityLayoutToJson(l);
    // Compares whole layouts, so a field that is written but not read back, or the reverse, fails
    // here if its value differs from the default.
    EXPECT_TRUE(ParseCityLayout(document, "round trip") == l);
    EXPECT_EQ(document["props"][0]["color"], "#0A0B0C");
    EXPECT_FALSE(document["props"][1].contains("color"));
    // Floats are written in their shortest form, so the files stay readable.
    EXPECT_EQ(document["houses"][0]["rotationY"].dump(), "0.1");

    // The text form as well: what the authoring program writes is a dump of this document.
    EXPECT_TRUE(ParseCityLayout(nlohmann::json::parse(document.dump()), "round trip") == l);
}

// The message of the ContentError that `f` throws ("" if none).
std::string ErrorOf(const std::function<void()>& f) {
    // Only ContentError is turned into text. An exception of another type passes through and fails
    // the test, so it cannot be mistaken for a reported problem.
    try {
        f();
    } catch (const engine::ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(CityLayout, MalformedDocumentsAreRefusedWithTheirPlace) {
    // A document that parses, from which each case spoils one value. The cases index into it
    // directly, so city 0 has to keep at least three houses, two stores, and a garage with a car.
    const nlohmann::json good = CityLayoutToJson(LoadCityLayout(0));
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        std::string expected;
    };
    // Each expected text begins with the file name and the JSON Pointer of the spoiled value. A
    // key that was removed is reported at the path where it should have been, as with
    // /bounds/width.
    const Case cases[] = {
        {"a colour name", [](nlohmann::json& d) { d["houses"][0]["color"] = "red"; },
         "f.json: at /houses/0/color: expected a colour \"#RRGGBB\", found \"red\""},
        {"a colour with a bad digit", [](nlohmann::json& d) { d["stores"][1]["roofColor"] = "#12345G"; },
         "f.json: at /stores/1/roofColor: expected a colour"},
        {"a colour too long", [](nlohmann::json& d) { d["garages"][0]["cars"][0]["color"] = "#1234567"; },
         "f.json: at /garages/0/cars/0/color: expected a colour"},
        {"a colour as a number", [](nlohmann::json& d) { d["props"][0]["color"] = 0xFF0000; },
         "f.json: at /props/0/color: expected a string"},
        {"a point of two numbers", [](nlohmann::json& d) { d["houses"][2]["position"] = {1, 2}; },
         "f.json: at /houses/2/position: expected [x, y, z]"},
        {"a ground point of three", [](nlohmann::json& d) { d["island"][0] = {1, 2, 3}; }, "f.json: at /island/0: expected [x, z]"},
        {"a missing rect side", [](nlohmann::json& d) { d["bounds"].erase("width"); }, "f.json: at /bounds/width: expected a number"},
        {"a fractional id", [](nlohmann::json& d) { d["roadSystem"]["roadList"][0]["cross2_id"] = 1.5; },
         "f.json: at /roadSystem/roadList/0/cross2_id: expected an integer"},
        {"a negative seed", [](nlohmann::json& d) { d["seed"] = -1; }, "f.json: at /seed: expected a seed"},
        {"no camera", [](nlohmann::json& d) { d.erase("camera"); }, "f.json: at /camera: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that no damage carries over to the next.
        nlohmann::json document = good;
        c.change(document);
        const std::string error = ErrorOf([&] { ParseCityLayout(document, "f.json"); });
        // rfind with position 0 can only match at the very start, so this tests for a prefix and
        // leaves the rest of the message free.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
    // The unchanged document gives no error, which shows that the errors above come from the
    // changes.
    EXPECT_EQ(ErrorOf([&] { ParseCityLayout(good, "f.json"); }), "");
}

TEST(CityLayout, BrokenLayoutsAreReportedByCityAndName) {
    const EconomyTables& tables = GetEconomyTables();
    const CityLayout base = LoadCityLayout(0);
    // The cases only look for their message among all those reported, so a base layout with
    // problems of its own could make one of them pass for the wrong reason.
    ASSERT_THAT(ValidateCityLayout(base, tables), IsEmpty());
    ASSERT_FALSE(base.garages.empty());
    ASSERT_GE(base.houses.size(), 2u);
    // The ids are read from the layout and built into the expected messages, so renumbering the
    // buildings of city 0 does not break the cases.
    const int house = base.houses[0].buildingId;
    const int store = base.stores[0].buildingId;
    const int car = base.garages[0].cars[0].buildingId;
    // Two crossroads with no road between them.
    std::set<std::pair<int, int>> joined;
    // Each road is entered in both directions, since either end may be the one asked about.
    for (const RoadLayout& r : base.roadSystem.roadList) joined.insert({r.cross1_id, r.cross2_id}), joined.insert({r.cross2_id, r.cross1_id});
    const int apart1 = base.roadSystem.crossroadList.front().cross_id;
    int apart2 = -1;
    // Keeps the last crossroad that has no direct road to the first. It may still be reachable
    // through others, which is the point: exit points must be neighbours.
    for (const CrossroadLayout& c : base.roadSystem.crossroadList)
        if (c.cross_id != apart1 && !joined.count({apart1, c.cross_id})) apart2 = c.cross_id;
    ASSERT_NE(apart2, -1);
    // Ground known to be on a road. The case of a house on a road uses it, and so do those that
    // add a crossroad.
    const glm::vec3 roadStart = base.roadSystem.crossroadList.front().position;

    struct Case {
        const char* name;
        std::function<void(CityLayout&)> change;
        std::string expected;
    };
    const std::string id = std::to_string(house), sid = std::to_string(store), cid = std::to_string(car);
    // One change may cause several reports, and each case names only the one it is about. The
    // counts "5 cars for 6" and "7 houses for 6" follow from the tables of city 0 and have to
    // change with them. For the two misplaced houses, xMax + 50 leaves the bounds altogether,
    // while xMax - 2 stays inside them but off the island.
    const Case cases[] = {
        {"a duplicate building id", [&](CityLayout& l) { l.stores[0].buildingId = house; },
         "city 0: building id " + id + " is used by house " + id + " and store " + id},
        {"a missing car", [](CityLayout& l) { l.garages[0].cars.pop_back(); }, "city 0: 5 cars for 6 vehicle records"},
        {"a house too many", [](CityLayout& l) { l.houses.push_back(l.houses.back()); }, "city 0: 7 houses for 6 house records"},
        {"an exit point that is not a crossroad", [](CityLayout& l) { l.garages[0].cars[0].parkingExitPoints[1] = 917; },
         "city 0: car " + cid + ": exit point 917 is not a crossroad"},
        {"one exit point", [](CityLayout& l) { l.garages[0].cars[0].parkingExitPoints.resize(1); },
         "city 0: car " + cid + ": needs at least 2 exit points"},
        {"exit points with no road between", [&](CityLayout& l) { l.garages[0].cars[0].parkingExitPoints = {apart1, apart2}; },
         "city 0: car " + cid + ": exit points " + std::to_string(apart1) + " and " + std::to_string(apart2) +
             " are not joined by a road"},
        {"an unreachable crossroad", [&](CityLayout& l) { l.roadSystem.crossroadList.push_back({950, roadStart}); },
         "city 0: crossroad 950 cannot be reached from crossroad " + std::to_string(apart1)},
        {"a crossroad id used twice", [&](CityLayout& l) { l.roadSystem.crossroadList.push_back({apart2, roadStart}); },
         "city 0: crossroad " + std::to_string(apart2) + ": the id is used twice"},
        {"a road to nowhere", [](CityLayout& l) { l.roadSystem.roadList.push_back({77, 0, 404}); },
         "city 0: road 77: crossroad 404 does not exist"},
        {"a plot outside the bounds", [](CityLayout& l) { l.houses[0].position.x = l.bounds.xMax() + 50; },
         "city 0: house " + id + " is outside the bounds"},
        {"a plot off the island", [](CityLayout& l) { l.houses[0].position.x = l.bounds.xMax() - 2; },
         "city 0: house " + id + " is not on the island"},
        {"plots on top of each other", [](CityLayout& l) { l.stores[0].position = l.houses[0].position; },
         "city 0: house " + id + " overlaps store " + sid},
        {"a plot on a road", [&](CityLayout& l) { l.houses[0].position = roadStart; }, "city 0: house " + id + " overlaps road"},
        {"a plot in the water",
         [](CityLayout& l) {
             // Puts a pool of 4 by 4 units round the second house, leaving the first one out of
             // it.
             const glm::vec3 c = l.houses[1].position;
             l.water = {{c.x - 2, c.z - 2}, {c.x + 2, c.z - 2}, {c.x + 2, c.z + 2}, {c.x - 2, c.z + 2}};
         },
         "city 0: house " + std::to_string(base.houses[1].buildingId) + " stands in the water"},
        {"roads crossing between crossroads",
         [&](CityLayout& l) {
             // A road across the first road's middle, from one side of it to the other.
             const RoadLayout first = l.roadSystem.roadList[0];
             glm::vec3 a{}, b{};
             for (const CrossroadLayout& c : l.roadSystem.crossroadList) {
                 if (c.cross_id == first.cross1_id) a = c.position;
                 if (c.cross_id == first.cross2_id) b = c.position;
             }
             // across is the first road turned by a right angle at the same length. For a road
             // from (0, 0, 0) to (10, 0, 0), mid is (5, 0, 0) and across is (0, 0, -10), so the
             // new crossroads lie at z = -2 and z = 2 and the road between them cuts the first one
             // at its middle.
             const glm::vec3 mid = (a + b) * 0.5f, across{b.z - a.z, 0, a.x - b.x};
             l.roadSystem.crossroadList.push_back({900, mid + across * 0.2f});
             l.roadSystem.crossroadList.push_back({901, mid - across * 0.2f});
             // The expected message calls the other road 0, so the first road in the file of city
             // 0 has to keep that id.
             l.roadSystem.roadList.push_back({90, 900, 901});
         },
         "city 0: road 0 crosses road 90 away from a crossroad"},
        {"a car outside its garage", [](CityLayout& l) { l.garages[0].cars[0].position.x += 40; },
         "city 0: car " + cid + ": stands outside garage 0"},
        {"a cone outside its plot", [](CityLayout& l) { l.houses[0].cones = {{9, 0, 9}}; },
         "city 0: house " + id + ": cone 0 lies outside the plot"},
        {"a prop outside the bounds", [](CityLayout& l) { l.props[2].position.z = l.bounds.yMin() - 1; },
         "city 0: prop 2 (" + base.props[2].kind + ") is outside the bounds"},
        {"a camera rect past the bounds", [](CityLayout& l) { l.camera.cameraRect.width = l.bounds.width * 2; },
         "city 0: the camera rect is not inside the bounds"},
        {"camera sizes out of order", [](CityLayout& l) { l.camera.minCameraSize = 50; },
         "city 0: the camera sizes are not in order (min <= start <= max)"},
        {"no station start point", [](CityLayout& l) { l.station.startPoints.clear(); }, "city 0: the station has no start points"},
        {"a city the tables do not know", [](CityLayout& l) { l.cityId = 42; }, "city 42: no such city in the tables"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the untouched base, so the order of the cases does not matter.
        CityLayout l = base;
        c.change(l);
        EXPECT_THAT(ValidateCityLayout(l, tables), Contains(HasSubstr(c.expected)));
    }
}

TEST(CityLayout, AMissingSceneIsAContentErrorNamingTheFile) {
    // The asset root is shared by the whole process, so the old one is kept in order to put it
    // back below.
    const std::filesystem::path previous = engine::AssetRoot();
    testing_support::TempDir root;
    std::filesystem::create_directories(root.path() / "scenes");
    engine::SetAssetRoot(root.path());
    // The value is missing after "name", so the parser stops at the closing brace: second line,
    // tenth character, counting the leading space. That is the 2:10 expected below.
    std::ofstream(root.path() / "scenes" / "city_1.json") << "{\"cityId\": 1,\n \"name\": }";
    // A well-formed document in the wrong place: a default layout carries cityId 0 but is stored
    // as city 2.
    std::ofstream(root.path() / "scenes" / "city_2.json") << CityLayoutToJson(CityLayout{}).dump();
    const std::string missing = ErrorOf([] { LoadCityLayout(0); });
    const std::string broken = ErrorOf([] { LoadCityLayout(1); });
    const std::string misfiled = ErrorOf([] { LoadCityLayout(2); });  // holds city 0
    // Put back before the temporary directory goes at the end of the test, so later tests find the
    // shipped scenes again.
    engine::SetAssetRoot(previous);

    EXPECT_EQ(CityLayoutAsset(7), "scenes/city_7.json");
    // The messages name the asset under "assets/", not the real path of the temporary directory,
    // so they read the same wherever the root lies.
    EXPECT_EQ(missing, "assets/scenes/city_0.json: expected a city layout, but the file does not exist");
    EXPECT_EQ(broken.rfind("assets/scenes/city_1.json:2:10: expected valid JSON", 0), 0u) << broken;
    EXPECT_EQ(misfiled, "assets/scenes/city_2.json: at /cityId: expected 2");
}

}  // namespace
}  // namespace game
