// Broken content stops the real program at start-up: exit 3, with the file named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// A missing or malformed file makes the parse throw, which fails the test at once instead of
// handing an empty document to the edit.
Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// The temporary stream closes at the end of the statement, so the whole text is on disk before the
// program is started on it.
void WriteJson(const fs::path& file, const Json& doc) { std::ofstream(file, std::ios::trunc) << doc.dump(2); }

// Changes one JSON document of the copied assets in place.
std::function<void(const fs::path&)> EditJson(std::string relative, std::function<void(Json&)> edit) {
    // The returned function owns both the path and the edit, because it runs later, in the test's
    // loop, once the folder of the copy is known.
    return [relative = std::move(relative), edit = std::move(edit)](const fs::path& assets) {
        Json doc = ReadJson(assets / relative);
        // Indexing a mutable document creates keys that are absent, so a misspelt key in an edit
        // adds a new field and leaves the real one intact.
        edit(doc);
        WriteJson(assets / relative, doc);
    };
}

}  // namespace

// Each case damages one file in its own full copy of the assets, then starts the program on that
// copy. A new case needs a name, a damage function and a piece of text that the output must
// contain.
TEST(ContentScenario, EveryBrokenContentFileStopsStartUpNamingTheFile) {
    const fs::path source = fs::path(TARNVALE_SOURCE_DIR) / "assets";
    const struct {
        const char* name;
        std::function<void(const fs::path& assets)> damage;
        const char* named;  // what the one line must name
    } cases[] = {
        {"a city layout missing", [](const fs::path& a) { fs::remove(a / "scenes/city_3.json"); }, "city_3.json"},
        {"a city layout cut short",
         [](const fs::path& a) { fs::resize_file(a / "scenes/city_0.json", fs::file_size(a / "scenes/city_0.json") / 2); },
         "city_0.json"},
        {"a negative house cost", EditJson("data/1 HousesData.json", [](Json& d) { d["housesData"][1]["BuildCost"] = -5.0; }),
         "1 HousesData"},
        {"a negative vehicle capacity",
         EditJson("data/3 VehiclesData.json", [](Json& d) { d["vehiclesData"][0]["BaseCapacity"] = -1.0; }), "3 VehiclesData"},
        {"a store of a city that does not exist",
         EditJson("data/2 BusinessesData.json", [](Json& d) { d["businessesData"][2]["CityId"] = 99; }), "2 BusinessesData"},
        {"no houses at all", EditJson("data/1 HousesData.json", [](Json& d) { d["housesData"] = Json::array(); }), "1 HousesData"},
        {"a vehicle slot twice",
         EditJson("data/3 VehiclesData.json", [](Json& d) { d["vehiclesData"].push_back(d["vehiclesData"][0]); }), "3 VehiclesData"},
        {"an absurd building count",
         EditJson("data/CitiesData.json", [](Json& d) { d["citiesData"][0]["Buildings"] = 2147483647; }), "CitiesData"},
        {"a purchase value of 0", EditJson("data/CitiesData.json", [](Json& d) { d["citiesData"][4]["PurchaseValue"] = 0.0; }),
         "CitiesData"},
        {"the terms missing", [](const fs::path& a) { fs::remove(a / "i18n/terms.csv"); }, "terms.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders for each case keep one case's damage, and any save, from reaching the
        // next.
        TempDir copy, data;
        const fs::path assets = copy.path() / "assets";
        fs::copy(source, assets, fs::copy_options::recursive);
        c.damage(assets);
        // The variable has to be set before the run, since it points the program at the damaged
        // copy.
        setenv("TARNVALE_ASSETS", assets.c_str(), 1);
        auto run = RunTarnvale({"--headless", "--data-dir", data.path().string()}, "frames 30\nquit\n", false);
        // Cleared before the checks, so later runs from this process do not inherit a folder that
        // belongs to this case.
        unsetenv("TARNVALE_ASSETS");
        EXPECT_EQ(run.exitCode, 3) << run.output;
        EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("tarnvale: "), std::string::npos) << run.output;
    }
}
