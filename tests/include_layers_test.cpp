// The layers of src/ as the #include lines show them: engine → services → game, and inside the game
// the order of its folders (docs/architecture.md draws the same order; keep the two in step).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom to top. A folder may include its own level and the levels below it, never one above.
// Folders on one level (the economy: core and progression) may include each other.
const std::map<std::string, int> kGameFolderLevel = {
    {"platform", 0},     // the game's side of the phone's services: sound names, pulses, notice kinds
    {"persistence", 1},  // the save system and the game clock
    {"core", 2},         // the economy
    {"progression", 2},  // research and the rewards around the economy
    {"camera", 3},       // the city camera
    {"world", 4},        // the city scenes: buildings, cars, roads
    {"ui", 5},           // the HUD and its screens
    {"tutorial", 6},     // the first city's tutorial: it speaks and points through the HUD and the world
    {"boot", 7},         // the composition root: builds the scenes, the script actions
};

// Where a file sits: "engine", "services", "game/<folder>", or "program" (src/main.cpp).
struct Unit {
    std::string layer;   // engine, services, game, program
    std::string folder;  // the game folder, for the game layer
};

int LayerRank(const std::string& layer) {
    if (layer == "engine") return 0;
    if (layer == "services") return 1;
    if (layer == "game") return 2;
    return 3;  // the program
}

// `path` relative to src/, with forward slashes ("game/core/houses_manager.h").
std::optional<Unit> UnitOf(const std::string& path) {
    if (path.find('/') == std::string::npos) return Unit{"program", {}};
    const std::string layer = path.substr(0, path.find('/'));
    if (layer == "engine" || layer == "services") return Unit{layer, {}};
    if (layer != "game") return std::nullopt;
    const std::string rest = path.substr(5);
    if (rest.find('/') == std::string::npos) return std::nullopt;  // the game keeps no loose files
    return Unit{"game", rest.substr(0, rest.find('/'))};
}

// Why the file at `from` (relative to src/) may not include `target`; empty when it may.
// `target` is what the quotes hold ("engine/core/log.h", or a bare name beside the file).
std::string WhyNot(const std::string& from, const std::string& target) {
    const std::optional<Unit> source = UnitOf(from);
    if (!source) return "the file lies outside the layers (engine, services, game/<folder>)";
    if (source->layer == "game" && !kGameFolderLevel.count(source->folder))
        return "game/" + source->folder + " has no place in the order of the game folders";
    if (target.find('/') == std::string::npos) return {};  // a header beside the file
    const std::optional<Unit> included = UnitOf(target);
    if (!included || included->layer == "program") return "it names no layer";
    if (LayerRank(included->layer) > LayerRank(source->layer))
        return included->layer + " lies above " + source->layer;
    if (included->layer == "game" && source->layer == "game") {
        const auto level = kGameFolderLevel.find(included->folder);
        if (level == kGameFolderLevel.end()) return "game/" + included->folder + " has no place in the order";
        if (level->second > kGameFolderLevel.at(source->folder))
            return "game/" + included->folder + " lies above game/" + source->folder;
    }
    return {};
}

// The game draws through the engine: only the engine and the services' desktop backends talk to
// SDL and GL, so the economy runs headless.
std::string WhyNotSystem(const std::string& from, const std::string& header) {
    const bool platformHeader = header.rfind("SDL", 0) == 0 || header.rfind("epoxy/", 0) == 0 ||
                                header.rfind("GL/", 0) == 0;
    if (platformHeader && from.rfind("game/", 0) == 0) return "the game does not call SDL or GL itself";
    return {};
}

// Every include of the tree under `root` that runs against the layers, as "file:line: include (why)".
std::vector<std::string> Violations(const fs::path& root) {
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string from = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string why = m[1] == "\"" ? WhyNot(from, m[2]) : WhyNotSystem(from, m[2]);
            if (!why.empty()) out.push_back(from + ":" + std::to_string(number) + ": " + line + "  (" + why + ")");
        }
    }
    return out;
}

TEST(IncludeLayers, TheSourceTreeKeepsItsLayers) {
    const fs::path src = fs::path(TARNVALE_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::exists(src / "game" / "boot" / "boot.h")) << "the scan would read the wrong tree";
    const std::vector<std::string> wrong = Violations(src);
    for (const std::string& v : wrong) ADD_FAILURE() << v;
}

TEST(IncludeLayers, AllowsDownwardsAndRefusesUpwards) {
    struct Case {
        const char* from;
        const char* target;
        bool allowed;
    };
    const Case cases[] = {
        {"engine/core/log.cpp", "engine/core/log.h", true},
        {"services/sound.cpp", "engine/core/log.h", true},
        {"game/core/houses_manager.cpp", "services/sound.h", true},
        {"game/core/houses_manager.cpp", "game/persistence/save_manager.h", true},
        {"game/core/houses_manager.cpp", "game/progression/upgrades_manager.h", true},
        {"game/progression/upgrades_manager.cpp", "game/core/game_manager.h", true},
        {"game/world/city_scene.cpp", "game/camera/zeb_cam.h", true},
        {"game/ui/building_panel.cpp", "game/world/building_requests.h", true},
        {"game/boot/boot.cpp", "game/ui/gui_manager.h", true},
        {"main.cpp", "game/boot/boot.h", true},
        {"engine/scene/object.cpp", "recorder.h", true},
        {"engine/app/app.cpp", "game/boot/boot.h", false},
        {"engine/app/app.cpp", "services/sound.h", false},
        {"services/sound.cpp", "game/platform/sfx_manager.h", false},
        {"game/core/houses_manager.cpp", "game/ui/gui_manager.h", false},
        {"game/core/boot.cpp", "game/world/city_scene.h", false},
        {"game/persistence/save_manager.cpp", "game/core/game_manager.h", false},
        {"game/camera/zeb_cam.cpp", "game/world/buildings.h", false},
        {"game/world/buildings.cpp", "game/ui/gui_manager.h", false},
        {"game/ui/hud_style.cpp", "game/boot/boot.h", false},
        {"game/platform/sfx_manager.cpp", "game/core/game_manager.h", false},
        {"game/newfolder/thing.cpp", "engine/core/log.h", false},
        {"game/core/thing.cpp", "game/newfolder/thing.h", false},
        {"game/loose.cpp", "engine/core/log.h", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WhyNot(c.from, c.target).empty(), c.allowed) << c.from << " includes " << c.target << ": "
                                                               << WhyNot(c.from, c.target);
    EXPECT_FALSE(WhyNotSystem("game/world/models.cpp", "SDL2/SDL.h").empty());
    EXPECT_FALSE(WhyNotSystem("game/ui/widgets.cpp", "epoxy/gl.h").empty());
    EXPECT_TRUE(WhyNotSystem("services/sdl_mixer_sound.cpp", "SDL2/SDL_mixer.h").empty());
    EXPECT_TRUE(WhyNotSystem("game/core/houses_manager.cpp", "vector").empty());
}

// The scan itself: a tree with one wrong include among right ones reports exactly that line.
TEST(IncludeLayers, TheScanReportsTheLineOfAWrongInclude) {
    const fs::path root = fs::temp_directory_path() / ("tv-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root);
    fs::create_directories(root / "game" / "core");
    fs::create_directories(root / "game" / "ui");
    std::ofstream(root / "game" / "ui" / "panel.cpp") << "#include \"game/core/money.h\"\n";
    std::ofstream(root / "game" / "core" / "money.cpp")
        << "// money\n#include <vector>\n#include \"game/core/money.h\"\n  #  include \"game/ui/panel.h\" // oops\n";
    const std::vector<std::string> wrong = Violations(root);
    fs::remove_all(root);
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_NE(wrong[0].find("game/core/money.cpp:4:"), std::string::npos) << wrong[0];
    EXPECT_NE(wrong[0].find("game/ui lies above game/core"), std::string::npos) << wrong[0];
}

}  // namespace
