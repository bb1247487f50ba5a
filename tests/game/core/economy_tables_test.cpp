// The economy tables: the shipped tables hold what the managers rely on, and malformed tables
// are refused with the file, the place and what was expected.
#include "game/core/economy_tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/assets/content_error.h"

namespace game {
namespace {

// The loader is tested from two sides: the shipped tables must keep the numbering and counts that
// the managers build on, and hand-made JSON with one fault must be refused. The parsers take a
// file name only to report it, so the cases pass a made-up one and look for it at the start of the
// message. ErrorOf turns the thrown error into text, which lets all faulty inputs share one loop.
TEST(EconomyTables, TheShippedTablesGiveEveryCityItsSlotsInOrder) {
    const EconomyTables& t = GetEconomyTables();
    EXPECT_EQ(&t, &GetEconomyTables());  // read once
    ASSERT_EQ(t.Cities.size(), 11u);
    std::map<int32_t, int32_t> houses, stores, vehicles;  // city -> next expected slot ID
    // A city's entry starts at 0 and goes up with each row, so IDs must run 0, 1, 2 within a city,
    // while rows of different cities may be mixed. Afterwards the entry holds the city's number of
    // slots, which is compared with Buildings below.
    for (const HouseData& h : t.Houses) EXPECT_EQ(h.ID, houses[h.CityId]++) << "house of city " << h.CityId;
    for (const BusinessData& b : t.Businesses) EXPECT_EQ(b.ID, stores[b.CityId]++) << "store of city " << b.CityId;
    for (const VehicleData& v : t.Vehicles) EXPECT_EQ(v.ID, vehicles[v.CityId]++) << "vehicle of city " << v.CityId;
    for (size_t i = 0; i < t.Cities.size(); ++i) {
        const City& c = t.Cities[i];
        EXPECT_EQ(c.ID, int32_t(i));
        EXPECT_EQ(houses[c.ID], c.Buildings) << c.Name;
        EXPECT_EQ(stores[c.ID], c.Buildings) << c.Name;
        EXPECT_EQ(vehicles[c.ID], c.Buildings) << c.Name;
        if (i > 0) {
            // Thresholds must rise strictly, so two neighbouring cities may not share one.
            EXPECT_GT(c.MinPreviousCityValue, t.Cities[i - 1].MinPreviousCityValue);
        }
    }
    for (const HouseData& h : t.Houses) {
        EXPECT_FALSE(h.Built);
        // -1 stands for no building; 0 would not do, since it is a valid building ID.
        EXPECT_EQ(h.BuildingId, -1);
        EXPECT_GT(h.BaseCapacity, 0);
    }
}

// The message of the ContentError that `f` throws ("" if none).
std::string ErrorOf(const std::function<void()>& f) {
    // Only ContentError is turned into text. Any other exception leaves the function and fails the
    // test, so a parser cannot pass by throwing the wrong type.
    try {
        f();
    } catch (const engine::ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(EconomyTables, MalformedTablesAreRefusedWithTheirPlace) {
    const nlohmann::json house = {{"CityId", 0}, {"ID", 0},      {"BuildingId", -1}, {"BuildCost", 0},
                                  {"BaseCapacity", 5}, {"Built", false}, {"PeopleCount", 0}};
    const nlohmann::json city = {{"ID", 0}, {"Name", "A"}, {"PurchaseValue", 1}, {"MinPreviousCityValue", 0}, {"Buildings", 1}};
    struct Case {
        const char* name;
        std::function<void()> parse;
        std::string expected;
    };
    // The good row comes first and the altered copy second, so the expected path has index 1 and
    // proves that the reported place is the faulty row.
    auto withHouse = [&](const char* key, nlohmann::json value) {
        nlohmann::json row = house;
        row[key] = std::move(value);
        return nlohmann::json{{"housesData", {house, row}}};
    };
    auto withCities = [&](nlohmann::json list) { return nlohmann::json{{"citiesData", std::move(list)}}; };
    nlohmann::json second = city;
    // A city's ID must equal its position in the list; this one sits at index 1 with ID 2.
    second["ID"] = 2;
    nlohmann::json negative = city;
    negative["Buildings"] = -1;
    const Case cases[] = {
        {"a fraction for an integer", [&] { ParseHousesData(withHouse("ID", 1.5), "h.json"); },
         "h.json: at /housesData/1/ID: expected"},
        {"a text for a number", [&] { ParseHousesData(withHouse("BuildCost", "ten"), "h.json"); },
         "h.json: at /housesData/1/BuildCost: expected"},
        {"a missing field", [&] { ParseBusinessesData({{"businessesData", {{{"CityId", 0}}}}}, "b.json"); },
         "b.json: at /businessesData/0/ID"},
        {"no list", [&] { ParseVehiclesData(nlohmann::json::object(), "v.json"); }, "v.json: at the top level: expected the list \"vehiclesData\""},
        {"cities out of order", [&] { ParseCitiesData(withCities({city, second}), "c.json"); },
         "c.json: at /citiesData/1/ID: expected 1"},
        {"no first city", [&] { ParseCitiesData(withCities(nlohmann::json::array()), "c.json"); },
         "c.json: at /citiesData: expected at least the first city"},
        {"a negative building count", [&] { ParseCitiesData(withCities({negative}), "c.json"); },
         "c.json: at /citiesData/0/Buildings: expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = ErrorOf(c.parse);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test and the rest of the wording may change freely.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
    // The unaltered row must parse without error, which shows that the house cases above fail
    // because of the changed field and not the template.
    EXPECT_EQ(ErrorOf([&] { ParseHousesData({{"housesData", {house}}}, "h.json"); }), "");
}

}  // namespace
}  // namespace game
