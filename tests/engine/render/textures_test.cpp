// Textures without a GL context (headless runs): sizes are kept so layouts and recorded draws work.
#include "engine/render/textures.h"

#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <vector>

#include "engine/text/font.h"
#include "support/program.h"

namespace engine::render {
namespace {

TEST(TexturesHeadless, KeepSizesWithoutUploading) {
    ASSERT_FALSE(HasGLContext());
    const std::vector<uint8_t> pixels(4 * 3 * 4, 200);
    Texture t = CreateTexture(4, 3, pixels.data());
    EXPECT_EQ(t.id, 0u);
    EXPECT_EQ(t.width, 4);
    EXPECT_EQ(t.height, 3);
    EXPECT_EQ(CreateTexture(0, 3, pixels.data()).width, 0);  // no size, no texture

    testing_support::TempDir dir;
    const std::string png = dir / "image.png";
    ASSERT_TRUE(stbi_write_png(png.c_str(), 4, 3, 4, pixels.data(), 16));
    std::string error;
    const std::optional<Texture> loaded = LoadPngTexture(png, TextureFilter::Linear, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->width, 4);
    EXPECT_EQ(loaded->height, 3);
    EXPECT_FALSE(LoadPngTexture(dir / "missing.png", TextureFilter::Linear, &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
}

TEST(TexturesHeadless, RegistryKeepsOneStableEntryPerName) {
    TextureRegistry registry;
    const Texture* first = registry.Add("panel", Texture{0, 8, 8});
    const Texture* second = registry.Add("panel", Texture{0, 16, 4});
    EXPECT_EQ(first, second);  // sprites holding the pointer see the replacement
    EXPECT_EQ(first->width, 16);
    EXPECT_EQ(registry.Find("panel"), first);
    EXPECT_EQ(registry.Load("absent", "/no/such/file.png"), nullptr);
    registry.Remove("panel");
    EXPECT_EQ(registry.Find("panel"), nullptr);
}

TEST(TexturesHeadless, GlyphPagesHaveTheirFinalSizeFromTheStart) {
    text::GlyphAtlas atlas(256, 32);
    const std::vector<uint8_t> glyph(10 * 20, 255);
    ASSERT_TRUE(atlas.Add(10, 20, glyph.data(), 10));
    GlyphTextures textures;
    textures.Sync(atlas);
    ASSERT_NE(textures.Page(0), nullptr);
    EXPECT_EQ(textures.Page(0)->width, 256);
    EXPECT_EQ(textures.Page(0)->height, 256);  // the page is 32 rows now and grows to 256
    EXPECT_EQ(textures.Page(1), nullptr);
    EXPECT_TRUE(atlas.dirty());  // nothing was uploaded, so nothing is marked clean
}

}  // namespace
}  // namespace engine::render
