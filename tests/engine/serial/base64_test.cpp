// Tests of Base64: the RFC 4648 vectors and the strict decoder's rejections.
#include "engine/serial/base64.h"

#include <gtest/gtest.h>

namespace engine::serial {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, MatchesTheStandardVectorsBothWays) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(Bytes(plain)), encoded);
        const auto decoded = Base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(*decoded, Bytes(plain)) << encoded;
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    for (size_t n = 0; n <= all.size(); n += 37) {
        const std::vector<uint8_t> part(all.begin(), all.begin() + static_cast<long>(n));
        const std::string text = Base64Encode(part);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="), std::string::npos);
        EXPECT_EQ(Base64Decode(text), part) << text;
    }
    EXPECT_EQ(Base64Encode(std::vector<uint8_t>{0xFB, 0xFF}), "+/8=");
}

TEST(Base64, RejectsAnythingButTheCanonicalForm) {
    const char* rejected[] = {
        "Zg",          // no padding
        "Zg=",         // short padding
        "Zm9",         // length not a multiple of four
        "Zh==",        // unused bits set ("Zg==" is the one form of "f")
        "Zm9=",        // unused bits set ("Zm8=" is the one form of "fo")
        "Z===",        // one digit cannot make a byte
        "====",
        "Zg==Zg==",    // padding in the middle
        "Z=g=",
        "Zm9v\n",      // whitespace
        "Zm 9v",
        "Zm9v-_==",    // the URL-safe alphabet
        "Zm9*",
        "Zm\xC3\xA9",  // non-ASCII bytes
    };
    for (const char* text : rejected) EXPECT_FALSE(Base64Decode(text)) << text;
    EXPECT_FALSE(Base64Decode(std::string_view("Zm\0v", 4)));
}

}  // namespace
}  // namespace engine::serial
