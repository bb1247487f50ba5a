// Tests of the binary value codec: round trips of every type and rejection of damaged or hostile blobs.
#include "engine/serial/binary_codec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "engine/serial/base64.h"

namespace engine::serial {
namespace {

// Checks Encode and Decode against each other and against blobs built by hand. Valid values go
// through both and must come back equal, while damaged blobs come from cutting, extending or
// flipping encoded ones. Payloads that Encode would not write are put together from kTag, U32 and
// Cat, then passed to Wrap, whose matching length and CRC let the decoder get as far as the
// payload. Nested and SampleSave supply values that several tests share. Limits are tried from
// both sides: Encode throws std::length_error, Decode returns no value and a reason.
Value Nested(int levels) {
    Value v = int32_t{7};
    // Puts the value so far into a one-item list, so levels counts the lists and not the number
    // inside: Nested(2) is [[7]].
    for (int i = 0; i < levels; ++i) v = List{"", {v}};
    return v;
}

// Holds a double, a typed list of records and a single record under the same field name, "Data",
// so one blob mixes scalars with nesting. The damage tests reuse it for that variety.
Value SampleSave() {
    Record house{"HouseSave", {{"Key", int32_t{3}}, {"Value", true}, {"BuildingId", int32_t{-1}}}};
    Record times{"SaveTimes", {{"SaveZEBTime", DateTime(2026, 5, 1, 8, 0, 0)}, {"SaveUptime", 1000.0}}};
    return List{"SaveObject",
                {Record{"SaveObject", {{"Name", "Money"}, {"Data", 1.5e300}, {"Tag", "City"}}},
                 Record{"SaveObject", {{"Name", "HousesSave"}, {"Data", List{"HouseSave", {house, house}}}, {"Tag", "City"}}},
                 Record{"SaveObject", {{"Name", "Clock"}, {"Data", times}, {"Tag", "Permanent"}}}}};
}

// A blob around a hand-made payload, with a correct length and CRC unless told otherwise.
std::vector<uint8_t> Wrap(std::vector<uint8_t> payload, uint16_t version = kFormatVersion) {
    std::vector<uint8_t> out = {'T', 'V', 'S', 'B', static_cast<uint8_t>(version), static_cast<uint8_t>(version >> 8)};
    // Low byte first, whatever the host's byte order: 5 becomes 05 00 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // The length comes before the CRC, and both cover the payload alone, not the header.
    u32(static_cast<uint32_t>(payload.size()));
    u32(Crc32(payload));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// The same low-byte-first order as in Wrap, but as a separate piece for building counts and
// lengths inside a payload.
std::vector<uint8_t> U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Returning uint8_t lets a tag stand in a braced byte list, where an enum class value would not
// convert.
constexpr uint8_t kTag(ValueTag t) { return static_cast<uint8_t>(t); }

TEST(BinaryCodec, RoundTripsEveryTypeExactly) {
    // bit_cast keeps the low bits 0xBEEF, so the round trip has to preserve the exact bit pattern
    // and not just some NaN.
    const double nanWithPayload = std::bit_cast<double>(uint64_t{0x7FF800000000BEEF});
    const struct {
        const char* name;
        Value value;
    } cases[] = {
        {"none", Value()},
        {"false", false},
        {"true", true},
        {"int32 min", std::numeric_limits<int32_t>::min()},
        {"int32 max", std::numeric_limits<int32_t>::max()},
        {"int64 min", std::numeric_limits<int64_t>::min()},
        {"int64 max", std::numeric_limits<int64_t>::max()},
        {"zero", 0.0},
        {"negative zero", -0.0},
        {"NaN with payload", nanWithPayload},
        {"infinity", -std::numeric_limits<double>::infinity()},
        {"denormal", std::numeric_limits<double>::denorm_min()},
        {"empty string", ""},
        {"string with zero byte and UTF-8", std::string("a\0b \xE2\x82\xAC", 7)},
        {"date-time min", DateTime::MinValue()},
        {"date-time max", DateTime::MaxValue()},
        {"empty list", List{}},
        {"empty typed list", List{"HouseSave", {}}},
        {"list of mixed values", List{"", {Value(), false, int32_t{1}, int64_t{1}, 1.0, "1"}}},
        {"empty record", Record{}},
        {"record with empty names", Record{"", {{"", Value()}}}},
        {"records in a typed list", SampleSave()},
        {"deepest allowed nesting", Nested(kMaxDepth)},
    };
    // Equality and bytes are checked separately: the first shows that the value survived, the
    // second that decoding and encoding again changes nothing. The NaN case passes only because
    // Value's == does not compare doubles arithmetically.
    for (const auto& c : cases) {
        std::string error;
        const auto bytes = Encode(c.value);
        const auto back = Decode(bytes, &error);
        // Stops the test here on failure, since the lines below dereference the result.
        ASSERT_TRUE(back.has_value()) << c.name << ": " << error;
        EXPECT_EQ(*back, c.value) << c.name;
        EXPECT_EQ(Encode(*back), bytes) << c.name << ": the encoding is canonical";
    }
}

TEST(BinaryCodec, KeepsTypesApartThatCompareAlikeElsewhere) {
    // Each pair would be easy to conflate in a looser encoding.
    const std::pair<Value, Value> pairs[] = {
        {Value(), List{}},                       // a missing value and an empty list
        {int32_t{5}, int64_t{5}},                // the integer widths
        {0.0, -0.0},                             // the signs of zero
        {List{"HouseSave", {}}, List{"BuildingObjectSave", {}}},  // the element type of a list
        {Record{"KeyBoolPair", {}}, Record{"KeyIntPair", {}}},    // the type of a record
        {"", Value()},
    };
    for (const auto& [a, b] : pairs) {
        const auto da = Decode(Encode(a));
        const auto db = Decode(Encode(b));
        ASSERT_TRUE(da && db);
        EXPECT_EQ(*da, a);
        EXPECT_EQ(*db, b);
        // Without this the two checks above would prove little: an == that took int32 5 for int64
        // 5 would accept a decoder that mixed them up.
        EXPECT_FALSE(*da == *db);
    }
    // NaN stays NaN, with its payload, where an arithmetic comparison would say "not equal".
    const auto nan = Decode(Encode(std::numeric_limits<double>::quiet_NaN()));
    ASSERT_TRUE(nan && nan->is<double>());
    EXPECT_TRUE(std::isnan(*nan->get<double>()));
}

TEST(BinaryCodec, WritesTheDocumentedHeader) {
    const auto bytes = Encode(int32_t{0x01020304});
    // One tag byte and four bytes for the int32. The header before them takes 14: magic 4, version
    // 2, length 4, CRC 4.
    ASSERT_EQ(bytes.size(), kHeaderSize + 5);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TVSB");
    EXPECT_EQ(bytes[4] | bytes[5] << 8, kFormatVersion);
    EXPECT_EQ(bytes[6], 5);  // payload length
    EXPECT_EQ(bytes[14], kTag(ValueTag::Int32));
    // The lowest byte of 0x01020304 comes first.
    EXPECT_EQ(bytes[15], 0x04);  // little-endian
    // The CRC is the standard one: the check value of "123456789".
    const char* check = "123456789";
    // The length 9 leaves out the string's closing zero. Wrap uses the codec's own Crc32, so only
    // this fixed value would notice if encoder and decoder changed to another checksum together.
    EXPECT_EQ(Crc32({reinterpret_cast<const uint8_t*>(check), 9}), 0xCBF43926u);
}

TEST(BinaryCodec, RejectsEveryTruncationAndEveryFlippedByte) {
    const auto blob = Encode(SampleSave());
    // Stops one short of the full size, because the whole blob is valid. Prefixes under 14 bytes
    // lack a full header; longer ones hold less than the length field declares.
    for (size_t n = 0; n < blob.size(); ++n) {
        std::string error;
        EXPECT_FALSE(Decode(std::span(blob).first(n), &error)) << "kept " << n << " of " << blob.size();
        EXPECT_FALSE(error.empty());
    }
    for (size_t i = 0; i < blob.size(); ++i) {
        for (uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}}) {
            // Starts from a fresh copy, so exactly one bit differs from the valid blob in each
            // try, header bytes included.
            auto damaged = blob;
            damaged[i] ^= mask;
            EXPECT_FALSE(Decode(damaged)) << "byte " << i << " mask " << int(mask);
        }
    }
    std::string error;
    auto payloadFlip = blob;
    // Payload byte 20 is a letter in the first record's type name: 'v' (0x76) becomes 'f' (0x66).
    // The structure still parses, so only the CRC can tell.
    payloadFlip[kHeaderSize + 20] ^= 0x10;
    EXPECT_FALSE(Decode(payloadFlip, &error));
    EXPECT_EQ(error, "CRC mismatch (damaged data)");
}

TEST(BinaryCodec, RejectsMalformedBlobsWithAReason) {
    // The extra byte lies outside the declared length. The table's "bytes after the value" case
    // puts it inside, where the length and CRC agree and only the payload reader can object.
    auto withTrailingByte = Encode(true);
    withTrailingByte.push_back(0);
    auto badMagic = Encode(true);
    badMagic[0] = 'X';
    // These zeros have no valid magic either, so the expected reason also requires the size check
    // to come first.
    const auto overLimit = std::vector<uint8_t>(kMaxInputBytes + 1, 0);
    const std::vector<uint8_t> tooDeep = [] {
        // 33 lists inside each other, the innermost empty.
        std::vector<uint8_t> p;
        // Appends at the end, so the outermost list comes first and each header is followed by its
        // single item. With kMaxDepth at 32, i runs from 0 to 32 and gives 33 headers; the last
        // has count 0.
        for (int i = 0; i <= kMaxDepth; ++i) p = Cat({p, {kTag(ValueTag::List), 0}, U32(i == kMaxDepth ? 0 : 1)});
        return p;
    }();

    // Over-limit strings, lists and records carry a count but no data behind it, so the limit must
    // be reported before the shortage. Counts are little-endian: the record's 0x01, 0x04 is
    // 0x0401, or 1025 fields. Eight 0xFF bytes read as -1 ticks.
    const struct {
        const char* name;
        std::vector<uint8_t> blob;
        const char* error;  // a part of the reason
    } cases[] = {
        {"empty input", {}, "truncated header"},
        {"bad magic", badMagic, "bad magic"},
        {"newer version", Wrap({kTag(ValueTag::True)}, 2), "format version 2 is newer than this build"},
        {"version zero", Wrap({kTag(ValueTag::True)}, 0), "format version 0"},
        {"byte after the declared payload", withTrailingByte, "1 trailing bytes after the declared payload"},
        {"bytes after the value", Wrap({kTag(ValueTag::True), kTag(ValueTag::None)}), "trailing bytes after the value"},
        {"empty payload", Wrap({}), "truncated tag"},
        {"unknown tag", Wrap({10}), "unknown value tag 10"},
        {"unknown tag in a list", Wrap(Cat({{kTag(ValueTag::List), 0}, U32(1), {0xFF}})), "unknown value tag 255"},
        {"truncated int64", Wrap({kTag(ValueTag::Int64), 1, 2, 3}), "truncated int64"},
        {"string longer than the data", Wrap(Cat({{kTag(ValueTag::String)}, U32(5), {'a', 'b'}})), "truncated string"},
        {"string over the limit", Wrap(Cat({{kTag(ValueTag::String)}, U32(kMaxStringBytes + 1)})), "over the 16 MiB limit"},
        {"list count over the data", Wrap(Cat({{kTag(ValueTag::List), 0}, U32(3), {0, 0}})), "longer than the data"},
        {"list count over the limit", Wrap(Cat({{kTag(ValueTag::List), 0}, U32(kMaxListItems + 1)})), "over the 4 Mi limit"},
        {"record fields over the limit", Wrap({kTag(ValueTag::Record), 0, 0x01, 0x04}), "1025 fields over the 1024 limit"},
        {"record fields over the data", Wrap({kTag(ValueTag::Record), 0, 3, 0, 0, 0}), "longer than the data"},
        {"name longer than the data", Wrap({kTag(ValueTag::Record), 200, 'x'}), "truncated record type"},
        {"date-time below zero", Wrap(Cat({{kTag(ValueTag::DateTime)}, U32(0xFFFFFFFF), U32(0xFFFFFFFF)})), "date-time ticks out of range"},
        {"date-time past the maximum",
         Wrap(Cat({{kTag(ValueTag::DateTime)}, U32(static_cast<uint32_t>(DateTime::kMaxTicks + 1)),
                   U32(static_cast<uint32_t>((DateTime::kMaxTicks + 1) >> 32))})),
         "date-time ticks out of range"},
        {"nesting over the limit", Wrap(tooDeep), "nesting deeper than 32 levels"},
        {"input over the limit", overLimit, "over the 64 MiB limit"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Decode(c.blob, &error)) << c.name;
        // Looks for a part of the message, so the wording around the reason may change freely.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(BinaryCodec, RejectsALengthFieldThatDisagreesWithTheData) {
    // The payload is 16 bytes: 6 for the list's tag, name length and count, and 5 for each int32.
    // Changing the low length byte to 17 or 15 therefore needs no carry.
    auto blob = Encode(List{"", {int32_t{1}, int32_t{2}}});
    std::string error;
    auto longer = blob;
    longer[6] += 1;  // claims one byte more than there is
    EXPECT_FALSE(Decode(longer, &error));
    EXPECT_NE(error.find("truncated payload"), std::string::npos) << error;
    auto shorter = blob;
    // The CRC over 15 bytes would not be expected to match either, so the reason asked for below
    // means the length is compared first.
    shorter[6] -= 1;
    EXPECT_FALSE(Decode(shorter, &error));
    EXPECT_NE(error.find("trailing bytes"), std::string::npos) << error;
}

TEST(BinaryCodec, RefusesToEncodeWhatItCouldNotDecode) {
    EXPECT_THROW(Encode(Nested(kMaxDepth + 1)), std::length_error);
    // Name lengths are stored in one byte, so 255 is the longest that fits; 256 would wrap to 0.
    EXPECT_THROW(Encode(Record{std::string(256, 'x'), {}}), std::length_error);
    // The long name belongs to a field of a record inside a list, so the check has to reach nested
    // values too.
    EXPECT_THROW(Encode(List{"", {Record{"R", {{std::string(256, 'f'), Value()}}}}}), std::length_error);
    Record wide{"Wide", {}};
    const Value none;
    // Makes 1025 fields, one over the limit. They all share one name, so the count is the only
    // thing to refuse.
    wide.fields.assign(kMaxRecordFields + 1, {"f", none});
    EXPECT_THROW(Encode(wide), std::length_error);
    EXPECT_THROW(Encode(std::string(kMaxStringBytes + 1, 'a')), std::length_error);
    // The limits themselves are fine.
    EXPECT_TRUE(Decode(Encode(Record{std::string(255, 'x'), {{std::string(255, 'y'), std::string(kMaxStringBytes, 'z')}}})));
}

// The fuzzer starts from these seeds; a change of the format must bring them along.
TEST(BinaryCodec, FuzzSeedsStillDecode) {
    const auto dir = std::filesystem::path(TARNVALE_SOURCE_DIR) / "fuzz" / "corpus" / "decoder_fuzz";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Binary mode keeps the bytes as stored, with no newline translation on platforms that do
        // it.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const std::string name = entry.path().filename().string();
        std::optional<std::vector<uint8_t>> blob;
        // The prefix tells how a seed is stored: a full blob, a bare payload that still needs a
        // header, or Base64 text. The strict decoder rejects a newline at the end of such text.
        if (name.starts_with("blob-")) blob = bytes;
        if (name.starts_with("payload-")) blob = Wrap(bytes);
        if (name.starts_with("base64-")) blob = Base64Decode(std::string(bytes.begin(), bytes.end()));
        // Also fails for a name with none of the three prefixes, so a misnamed seed cannot be
        // skipped unnoticed.
        ASSERT_TRUE(blob) << name;
        std::string error;
        EXPECT_TRUE(Decode(*blob, &error)) << name << ": " << error;
        ++seeds;
    }
    // An empty directory would otherwise pass without decoding anything.
    EXPECT_GT(seeds, 0);
}

}  // namespace
}  // namespace engine::serial
