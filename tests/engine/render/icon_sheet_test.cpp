// The committed icon sheet has an icon at every index the interface texts use and every named
// sprite the screens read; malformed sheet descriptions are refused.
#include "engine/render/icon_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stb_image.h>
#include <stb_image_write.h>
#include <string>
#include <vector>

#include "engine/assets/asset_path.h"
#include "support/program.h"

namespace engine::render {
namespace {

// Indices of inline sprites in the game's texts, and the ones no text uses.
const std::vector<int> kUsed = {0, 1, 2, 3, 4, 6, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 25, 26, 27, 28};
const std::vector<int> kUnused = {5, 7, 10, 19, 20, 24, 29, -1};

// Every name the game looks up in the sheet: the shared sprite registry and the mood bubbles cars
// show. Some spellings are odd on purpose: they are the names the screens use.
const std::vector<std::string> kScreenSprites = {
    "Avatar", "House", "Store", "Car", "Bank", "Supply", "Invoice", "ShoppingCart", "ShoppingCartColor", "Money",
    "IdleMoney", "People", "Baby", "Gold", "Heart", "ParcelLockedCommon", "ParcelUnlockingCommon",
    "ParcelUnlockedCommon", "ParcelLockedRare", "ParcelUnlockingRare", "ParcelUnlockedRare", "ParcelLockedEpic",
    "ParcelUnlockingEpic", "ParcelUnlockedEpic", "Boost", "Research", "EpicResearch", "Infinity", "QuestionMark",
    "Done", "Clock", "Earnings", "RandomGiftColor", "RandomGiftWhite", "DailyGiftColor", "DailyGiftWhite",
    "TvAdColor", "TvAdWhite", "InfoWhite", "ResearchWhite", "UpgradeCityWhite", "MultiplierBlue", "MultiplierRed",
    "MultiplierYellow", "MultiplierPink", "ButtonSmallYellow", "ButtonSmallYellowPressed",
    "ButtonSmallYellosDisabled", "ButtonSmallRed", "ButtonSmallRedPressed", "ButtonSmallRedDisabled",
    "ButtonSmallGreen", "ButtonSmallGreenPressed", "ButtonSmallWhite", "CellWhite", "MadEmoji", "IslandMapIcon",
    "CloudSave", "CloudSaveColor", "EmojiWorry1", "EmojiWorry2", "EmojiAngry1", "EmojiAngry2", "EmojiLaugh1",
    "EmojiLaugh2", "EmojiLove1", "EmojiLove2", "EmojiSmile1", "EmojiSmile2"};

// The cars' mood bubbles, two of each mood.
const std::vector<std::string> kCarEmojis = {"EmojiWorry1", "EmojiWorry2", "EmojiAngry1", "EmojiAngry2",
                                             "EmojiLaugh1", "EmojiLaugh2", "EmojiLove1",  "EmojiLove2",
                                             "EmojiSmile1", "EmojiSmile2"};

// The nine-slice ones among them; every other one is an icon.
const std::vector<std::string> kScreenNineSlices = {
    "ButtonSmallYellow", "ButtonSmallYellowPressed", "ButtonSmallYellosDisabled", "ButtonSmallRed",
    "ButtonSmallRedPressed", "ButtonSmallRedDisabled", "ButtonSmallGreen", "ButtonSmallGreenPressed",
    "ButtonSmallWhite", "CellWhite"};

bool IsNineSlice(const std::string& name) {
    return std::find(kScreenNineSlices.begin(), kScreenNineSlices.end(), name) != kScreenNineSlices.end();
}

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    int alphaAt(int x, int y) const { return at(x, y)[3]; }
};

Image ReadPng(const std::string& path) {
    Image img;
    int channels = 0;
    unsigned char* p = stbi_load(path.c_str(), &img.w, &img.h, &channels, 4);
    if (p) img.rgba.assign(p, p + static_cast<size_t>(img.w) * img.h * 4);
    stbi_image_free(p);
    return img;
}

// The pixel rectangle of a sprite in its sheet.
struct PixelRect {
    int x, y, w, h;
};
PixelRect PixelsOf(const Sprite& s) {
    const float tw = static_cast<float>(s.texture->width), th = static_cast<float>(s.texture->height);
    return {static_cast<int>(std::lround(s.uv.x * tw)), static_cast<int>(std::lround(s.uv.y * th)),
            static_cast<int>(std::lround(s.uv.width * tw)), static_cast<int>(std::lround(s.uv.height * th))};
}

TEST(IconSheet, HasAnIconAtEveryIndexTheTextsUse) {
    const IconSheet* sheet = IconSheet::Default();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->iconIndices(), kUsed);
    for (int i : kUnused) EXPECT_EQ(sheet->Icon(i), nullptr) << i;
    // Names reach the same sprites as indices.
    ASSERT_NE(sheet->Find("Money"), nullptr);
    EXPECT_EQ(sheet->Find("Money")->uv, sheet->Icon(3)->uv);
    ASSERT_NE(sheet->Find("MultiplierBadge50"), nullptr);
    EXPECT_EQ(sheet->Find("MultiplierBadge50")->uv, sheet->Icon(28)->uv);
    EXPECT_EQ(sheet->Find("NoSuchSprite"), nullptr);
}

TEST(IconSheet, HasEverySpriteTheScreensUse) {
    const IconSheet* sheet = IconSheet::Default();
    ASSERT_NE(sheet, nullptr);
    for (const std::string& name : kScreenSprites) EXPECT_NE(sheet->Find(name), nullptr) << name;
    // Names the screens give indexed icons show those icons' pixels.
    const std::pair<const char*, int> aliases[] = {{"Car", 0},   {"People", 6},     {"Infinity", 9},
                                                   {"Done", 15}, {"TvAdColor", 17}, {"Earnings", 22}};
    for (const auto& [name, index] : aliases) {
        const Sprite* s = sheet->Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->uv, sheet->Icon(index)->uv) << name;
    }
}

// The indexed icons and the named ones are drawn alike: square cells, a bold shape clear of the edge.
TEST(IconSheet, IconsAreDrawnInsideTheirCells) {
    const IconSheet* sheet = IconSheet::Default();
    ASSERT_NE(sheet, nullptr);
    const Image img = ReadPng(AssetPath("sprites/icons.png").string());
    ASSERT_GT(img.w, 0);
    ASSERT_EQ(img.w, sheet->texture()->width);
    ASSERT_EQ(img.h, sheet->texture()->height);
    std::vector<std::pair<std::string, const Sprite*>> icons;
    for (int index : kUsed) icons.emplace_back("index " + std::to_string(index), sheet->Icon(index));
    for (const std::string& name : kScreenSprites)
        if (!IsNineSlice(name)) icons.emplace_back(name, sheet->Find(name));
    for (const auto& [name, sprite] : icons) {
        ASSERT_NE(sprite, nullptr) << name;
        const PixelRect r = PixelsOf(*sprite);
        SCOPED_TRACE(name);
        EXPECT_EQ(r.w, r.h);  // square: text draws icons in a square
        int solid = 0, edge = 0;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                const int a = img.alphaAt(r.x + x, r.y + y);
                if (a >= 128) ++solid;
                const bool border = x == 0 || y == 0 || x == r.w - 1 || y == r.h - 1;
                if (border && a > 0) ++edge;
            }
        // Bold enough to read at text size, and clear of the cell's edge so filtering and
        // mipmaps do not bleed one icon into the next.
        EXPECT_GT(solid, r.w * r.h / 5);
        EXPECT_EQ(edge, 0);
    }
}

TEST(IconSheet, HasTheInterfaceSprites) {
    const IconSheet* sheet = IconSheet::Default();
    ASSERT_NE(sheet, nullptr);
    const Image img = ReadPng(AssetPath("sprites/icons.png").string());
    ASSERT_GT(img.w, 0);
    std::vector<std::string> nineSlices = {"RoundedPanel", "Button", "ButtonPressed", "Bar", "Shadow"};
    nineSlices.insert(nineSlices.end(), kScreenNineSlices.begin(), kScreenNineSlices.end());
    for (const std::string& name : nineSlices) {
        const Sprite* s = sheet->Find(name);
        ASSERT_NE(s, nullptr) << name;
        const PixelRect r = PixelsOf(*s);
        // Nine-slice: corners leave a middle to stretch.
        EXPECT_GT(s->border.x, 0) << name;
        EXPECT_LT(s->border.x + s->border.z, static_cast<float>(r.w)) << name;
        EXPECT_LT(s->border.y + s->border.w, static_cast<float>(r.h)) << name;
        // The centre is filled (a shadow's is soft but present).
        EXPECT_GT(img.alphaAt(r.x + r.w / 2, r.y + r.h / 2), 100) << name;
    }
    for (const char* name : {"Circle", "GaugeRing", "White"}) EXPECT_NE(sheet->Find(name), nullptr) << name;
    // A ring is hollow, a circle is not.
    const PixelRect ring = PixelsOf(*sheet->Find("GaugeRing")), disc = PixelsOf(*sheet->Find("Circle"));
    EXPECT_EQ(img.alphaAt(ring.x + ring.w / 2, ring.y + ring.h / 2), 0);
    EXPECT_EQ(img.alphaAt(disc.x + disc.w / 2, disc.y + disc.h / 2), 255);
}

// The white icons go on coloured buttons: white with the dark outline, no colour of their own.
TEST(IconSheet, WhiteIconsHaveNoColour) {
    const IconSheet* sheet = IconSheet::Default();
    ASSERT_NE(sheet, nullptr);
    const Image img = ReadPng(AssetPath("sprites/icons.png").string());
    ASSERT_GT(img.w, 0);
    for (const char* name : {"ShoppingCart", "RandomGiftWhite", "DailyGiftWhite", "TvAdWhite", "InfoWhite", "ResearchWhite",
                             "UpgradeCityWhite", "CloudSave"}) {
        const Sprite* s = sheet->Find(name);
        ASSERT_NE(s, nullptr) << name;
        const PixelRect r = PixelsOf(*s);
        int white = 0, coloured = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const unsigned char* p = img.at(x, y);
                if (p[3] == 0) continue;
                // The outline's navy is as far from grey as anything here may be.
                if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 26) ++coloured;
                if (p[3] == 255 && p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
            }
        EXPECT_EQ(coloured, 0) << name;
        EXPECT_GT(white, r.w * r.h / 10) << name;
    }
}

// A mood bubble is a face in a white bubble whose tail points down at the car; angry faces are
// red-orange, the others yellow, and no two bubbles look alike (a name pointed at the wrong art
// would show one mood twice).
TEST(IconSheet, CarEmojisAreFacesInBubbles) {
    const IconSheet* sheet = IconSheet::Default();
    ASSERT_NE(sheet, nullptr);
    const Image img = ReadPng(AssetPath("sprites/icons.png").string());
    ASSERT_GT(img.w, 0);
    std::vector<PixelRect> rects;
    for (const std::string& name : kCarEmojis) {
        SCOPED_TRACE(name);
        const Sprite* s = sheet->Find(name);
        ASSERT_NE(s, nullptr);
        const PixelRect r = PixelsOf(*s);
        ASSERT_EQ(r.w, 128);
        ASSERT_EQ(r.h, 128);
        rects.push_back(r);
        // The face's middle, between the eyes and above the mouth.
        const unsigned char* face = img.at(r.x + 64, r.y + 56);
        EXPECT_EQ(face[3], 255);
        if (name.find("Angry") != std::string::npos) {
            EXPECT_GT(face[0], 200);
            EXPECT_LT(face[1], 140);
        } else {
            EXPECT_GT(face[0], 200);
            EXPECT_GT(face[1], 170);
            EXPECT_LT(face[2], 120);
        }
        // White bubble around the face, the tail under it in the middle and nothing beside the tail.
        for (const auto& [x, y] : {std::pair{64, 10}, std::pair{64, 110}}) {
            const unsigned char* p = img.at(r.x + x, r.y + y);
            EXPECT_EQ(p[3], 255) << x << "," << y;
            EXPECT_EQ(std::min({p[0], p[1], p[2]}), 255) << x << "," << y;
        }
        EXPECT_EQ(img.alphaAt(r.x + 30, r.y + 118), 0);
        EXPECT_EQ(img.alphaAt(r.x + 98, r.y + 118), 0);
    }
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b) {
            int differing = 0;
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x)
                    if (!std::equal(img.at(rects[a].x + x, rects[a].y + y), img.at(rects[a].x + x, rects[a].y + y) + 4,
                                    img.at(rects[b].x + x, rects[b].y + y)))
                        ++differing;
            // Variants of one mood share the bubble and face, so a few hundred pixels is a real difference.
            EXPECT_GT(differing, 300) << kCarEmojis[a] << " vs " << kCarEmojis[b];
        }
}

// Small buttons swap between states in place, so they share one size and one slicing.
TEST(IconSheet, SmallButtonsSliceAlike) {
    const IconSheet* sheet = IconSheet::Default();
    ASSERT_NE(sheet, nullptr);
    const Sprite* first = sheet->Find("ButtonSmallYellow");
    ASSERT_NE(first, nullptr);
    const PixelRect size = PixelsOf(*first);
    for (const std::string& name : kScreenNineSlices) {
        if (name.rfind("ButtonSmall", 0) != 0) continue;
        const Sprite* s = sheet->Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(PixelsOf(*s).w, size.w) << name;
        EXPECT_EQ(PixelsOf(*s).h, size.h) << name;
        EXPECT_EQ(s->border, first->border) << name;
    }
}

TEST(IconSheet, RefusesBrokenDescriptions) {
    testing_support::TempDir dir;
    const std::string png = dir / "sheet.png";
    const std::vector<unsigned char> pixels(64 * 32 * 4, 255);
    ASSERT_TRUE(stbi_write_png(png.c_str(), 64, 32, 4, pixels.data(), 64 * 4));
    struct Case {
        const char* name;
        const char* json;
        const char* error;  // part of the message; nullptr: loads
    };
    const Case cases[] = {
        {"valid", R"({"icons":[{"index":3,"name":"Money","rect":[0,0,32,32]}],
                      "sprites":[{"name":"Panel","rect":[32,0,32,32],"border":[8,8,8,8]}]})", nullptr},
        {"outside the image", R"({"icons":[{"index":0,"name":"A","rect":[40,0,32,32]}]})", "outside the 64x32 image"},
        {"index twice", R"({"icons":[{"index":1,"name":"A","rect":[0,0,8,8]},{"index":1,"name":"B","rect":[8,0,8,8]}]})",
         "appears twice"},
        {"border too wide", R"({"icons":[],"sprites":[{"name":"P","rect":[0,0,16,16],"border":[10,0,10,0]}]})",
         "border larger"},
        {"not a rectangle", R"({"icons":[{"index":0,"name":"A","rect":[0,0,8]}]})", "expected [x, y, width, height]"},
        {"no icons list", R"({"sprites":[]})", "icons"},
        {"not JSON", "{", "not valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string json = dir / "sheet.json";
        std::ofstream(json, std::ios::trunc) << c.json;
        std::string error;
        auto sheet = IconSheet::Load(json, png, &error);
        if (!c.error) {
            ASSERT_NE(sheet, nullptr) << c.name << ": " << error;
            const Sprite* money = sheet->Icon(3);
            ASSERT_NE(money, nullptr);
            EXPECT_EQ(money->uv, (Rect{0, 0, 0.5f, 1}));
            EXPECT_EQ(sheet->Find("Panel")->border, glm::vec4(8));
        } else {
            EXPECT_EQ(sheet, nullptr) << c.name;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
    }
    std::string error;
    EXPECT_EQ(IconSheet::Load(dir / "missing.json", png, &error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::render
