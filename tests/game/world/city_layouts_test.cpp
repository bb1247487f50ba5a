// The layouts a run keeps: each file parsed once however often its city loads, a broken one not
// kept (so it is reported again, not half-read), and the start-up check naming a missing file.
#include "game/world/city_layouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_path.h"
#include "engine/assets/content_error.h"
#include "support/program.h"

namespace game {
namespace {

class CityLayoutsTest : public testing::Test {
protected:
    void SetUp() override {
        previous_ = engine::AssetRoot();
        std::filesystem::create_directories(root_.path() / "scenes");
        layout_ = LoadCityLayout(0);  // from the real assets
        engine::SetAssetRoot(root_.path());
        CityLayouts::Clear();
    }
    void TearDown() override {
        engine::SetAssetRoot(previous_);
        CityLayouts::Clear();
    }
    void Write(int id, const std::string& text) { std::ofstream(root_.path() / "scenes" / ("city_" + std::to_string(id) + ".json")) << text; }

    CityLayout layout_;
    testing_support::TempDir root_;

private:
    std::filesystem::path previous_;
};

TEST_F(CityLayoutsTest, EachFileIsParsedOnceAndABrokenOneIsNotKept) {
    Write(0, CityLayoutToJson(layout_).dump());
    const CityLayout& first = CityLayouts::Get(0);
    EXPECT_EQ(first, layout_);
    // Rewritten on disk: the run keeps what it read.
    Write(0, "{ broken");
    EXPECT_EQ(&CityLayouts::Get(0), &first);
    EXPECT_EQ(CityLayouts::FilesRead(), 1);

    Write(1, "{ broken");
    EXPECT_THROW(CityLayouts::Get(1), engine::ContentError);
    EXPECT_THROW(CityLayouts::Get(1), engine::ContentError);
    CityLayout one = layout_;
    one.cityId = 1;
    Write(1, CityLayoutToJson(one).dump());
    EXPECT_EQ(CityLayouts::Get(1).cityId, 1);
    EXPECT_EQ(CityLayouts::FilesRead(), 2);
}

TEST_F(CityLayoutsTest, TheStartUpCheckNamesTheFirstMissingFileWithoutReadingAny) {
    Write(0, "not even looked at");
    Write(2, "");
    try {
        CityLayouts::CheckFilesExist({0, 1, 2});
        ADD_FAILURE() << "a missing layout passed";
    } catch (const engine::ContentError& e) {
        EXPECT_STREQ(e.what(), "assets/scenes/city_1.json: expected a city layout, but the file does not exist");
    }
    EXPECT_NO_THROW(CityLayouts::CheckFilesExist({0, 2}));
    EXPECT_EQ(CityLayouts::FilesRead(), 0);
}

}  // namespace
}  // namespace game
