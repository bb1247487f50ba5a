// Tests of data assets: loading by name, and the places and expectations that content errors report.
#include "engine/assets/assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/assets/asset_path.h"
#include "support/program.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// An asset tree in a temporary folder, with a few data tables.
class AssetsTest : public ::testing::Test {
protected:
    // The asset root is shared by the whole process, so the old one is remembered before it is
    // replaced. The tables are written afresh for each test, as the fixture is built anew each
    // time.
    void SetUp() override {
        previousRoot_ = AssetRoot();
        SetAssetRoot(root_.path() / "assets");
        fs::create_directories(root_.path() / "assets" / "data");
        // The second house differs on purpose: its price is in exponent form, and it alone has a
        // "Garden", which lets the reader test compare a present key with a defaulted one.
        Write("1 HousesData", R"({"Houses": [{"Price": 10, "Capacity": 5, "Name": "Hut"},
                                            {"Price": 2.5e3, "Capacity": 12, "Name": "Villa", "Garden": true}]})");
        // Two separate faults for the reader tests: house 0 has no Capacity, and house 1 has a
        // string where a number belongs.
        Write("Wrong Type", "{\n  \"Houses\": [\n    {\"Price\": 10},\n    {\"Price\": \"ten\"}\n  ]\n}\n");
        // Beside the data folder, where no name may reach.
        std::ofstream(root_.path() / "assets" / "secret.json") << "{}";
    }
    // Runs before the fixture's members are destroyed, so the root no longer points into root_
    // when that goes away.
    void TearDown() override { SetAssetRoot(previousRoot_); }

    // Binary mode writes the line breaks as given, which the line and column checks depend on. An
    // existing file is replaced, and the stream closes at the end of the statement, so a load
    // right after it reads the full text.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_.path() / "assets" / "data" / (name + ".json"), std::ios::binary) << text;
    }

    // The message of the ContentError that `f` throws, or a note that it threw none.
    static std::string ErrorOf(const std::function<void()>& f) {
        // Only ContentError is caught; an exception of another type leaves this helper and fails
        // the test by itself.
        try {
            f();
        } catch (const ContentError& e) {
            return e.what();
        }
        // This text matches no expected message, so a read that wrongly succeeds shows up as a
        // failed comparison.
        return "(no ContentError)";
    }

    testing_support::TempDir root_;
    fs::path previousRoot_;
};

TEST_F(AssetsTest, LoadsATableByItsNameWithSpaces) {
    const nlohmann::json houses = LoadJson("1 HousesData");
    ASSERT_TRUE(houses.contains("Houses"));
    EXPECT_EQ(houses["Houses"].size(), 2u);
    EXPECT_EQ(houses["Houses"][1]["Name"], "Villa");
}

// The message gives the path from "assets/" on, not the temporary folder, so it can be compared as
// a whole.
TEST_F(AssetsTest, AMissingFileNamesTheFile) {
    EXPECT_EQ(ErrorOf([] { LoadJson("2 BusinessesData"); }),
              "assets/data/2 BusinessesData.json: expected a JSON data table, but the file does not exist");
}

// Covers parent steps, a subfolder, an absolute path, a backslash and the empty name. "../secret"
// points at a file that SetUp really wrote, so refusing it cannot be mistaken for a missing file;
// the check on the wording tells the two errors apart as well.
TEST_F(AssetsTest, NamesCannotLeaveTheDataFolder) {
    for (const char* name : {"../secret", "..", "sub/table", "/etc/passwd", "a\\b", ""}) {
        EXPECT_NE(ErrorOf([&] { LoadJson(name); }).find("expected a data table name without"), std::string::npos) << name;
    }
}

TEST_F(AssetsTest, ASyntaxErrorNamesTheLineAndColumn) {
    const struct {
        const char* text;
        int line, column;
        const char* detail;
    } cases[] = {
        {"{\n  \"a\": 1,\n  \"b\": tru\n}", 3, 11, "invalid literal"},
        {"{\"a\": 1,}", 1, 9, "expected string literal"},
        {"[1, 2", 1, 6, "unexpected end of input"},
        {"", 1, 1, "unexpected end of input"},
        {"{\"a\": \"line\nbreak\"}", 1, 12, "control character"},  // the line break itself
    };
    // The same file name is overwritten for each case, so every load has to read the file again to
    // see the new text.
    for (const auto& c : cases) {
        Write("Broken", c.text);
        try {
            LoadJson("Broken");
            // Without this a text that loads without error would pass unnoticed, since the checks
            // sit in the catch block.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text << " -> " << e.what();
            EXPECT_EQ(e.column(), c.column) << c.text << " -> " << e.what();
            const std::string prefix = "assets/data/Broken.json:" + std::to_string(c.line) + ":" + std::to_string(c.column) +
                                       ": expected valid JSON (";
            // rfind with position 0 can match only at the start, so this tests the prefix. The
            // parser's own wording after it is checked only for a fragment.
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
            EXPECT_NE(e.message().find(c.detail), std::string::npos) << e.what();
        }
    }
}

// Covers the readings that succeed: one number read at both integer widths, an exponent form read
// as a double, and a default used only where the key is absent.
TEST_F(AssetsTest, ReaderGivesTypedValues) {
    const nlohmann::json doc = LoadJson("1 HousesData");
    const JsonReader data(doc, DataAssetFile("1 HousesData"));
    const auto houses = data["Houses"].Items();
    ASSERT_EQ(houses.size(), 2u);
    EXPECT_EQ(houses[0].Get<double>("Price"), 10.0);
    EXPECT_EQ(houses[1].Get<double>("Price"), 2500.0);
    EXPECT_EQ(houses[1].Get<int32_t>("Capacity"), 12);
    EXPECT_EQ(houses[1].Get<int64_t>("Capacity"), 12);
    EXPECT_EQ(houses[0].Get<std::string>("Name"), "Hut");
    EXPECT_EQ(houses[0].Get<bool>("Garden", false), false);
    EXPECT_EQ(houses[1].Get<bool>("Garden", false), true);
    EXPECT_TRUE(houses[1].Has("Garden"));
    // An index past the end gives a reader that is not present instead of throwing; the error
    // comes when a value is read through it.
    EXPECT_FALSE(data["Houses"][2].present());
    EXPECT_EQ(houses[1]["Capacity"].pointer(), "/Houses/1/Capacity");
}

// Each case compares the full message, so file, pointer, expectation and found value are all fixed
// by the test.
TEST_F(AssetsTest, ReaderErrorsNameTheFilePointerAndExpectation) {
    const nlohmann::json loaded = LoadJson("Wrong Type");
    const JsonReader wrong(loaded, DataAssetFile("Wrong Type"));
    // Values chosen at the edges: 3000000000 is above the 32-bit maximum of 2147483647, and Huge
    // is the largest unsigned 64-bit number, which no int64_t holds. The key "a/b~c" has both
    // characters that a JSON pointer must escape, as ~1 and ~0.
    const nlohmann::json doc = nlohmann::json::parse(
        R"({"Level": 2.5, "Big": 3000000000, "Flag": 1, "a/b~c": {}, "List": [1], "Name": null, "Huge": 18446744073709551615})");
    const JsonReader r(doc, "assets/data/T.json");
    // An array as the whole document has no pointer to name, so its error says "at the top level".
    const nlohmann::json array = nlohmann::json::parse("[1, 2]");
    const JsonReader top(array, "assets/data/Top.json");

    // A default covers a missing key only: Name is present but null, so reading it with "fallback"
    // still fails. A missing field is reported at its own pointer, but under the missing house 5
    // the error names the house, the first thing that is absent. Subscripting an array with a key
    // throws at once, before any Get.
    const struct {
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {[&] { wrong["Houses"][1].Get<double>("Price"); },
         "assets/data/Wrong Type.json: at /Houses/1/Price: expected a number, found string"},
        {[&] { wrong["Houses"][0].Get<int32_t>("Capacity"); },
         "assets/data/Wrong Type.json: at /Houses/0/Capacity: expected an integer, but it is missing"},
        {[&] { wrong["Houses"][5].Get<double>("Price"); },
         "assets/data/Wrong Type.json: at /Houses/5: expected an object, but it is missing"},
        {[&] { wrong["Houses"]["Price"]; }, "assets/data/Wrong Type.json: at /Houses: expected an object, found array"},
        {[&] { r.Get<int32_t>("Level"); }, "assets/data/T.json: at /Level: expected an integer, found 2.5"},
        {[&] { r.Get<int32_t>("Big"); }, "assets/data/T.json: at /Big: expected a 32-bit integer, found 3000000000"},
        {[&] { r.Get<int64_t>("Huge"); }, "assets/data/T.json: at /Huge: expected a 64-bit integer, found 18446744073709551615"},
        {[&] { r.Get<bool>("Flag"); }, "assets/data/T.json: at /Flag: expected true or false, found number"},
        {[&] { r.Get<std::string>("Name"); }, "assets/data/T.json: at /Name: expected a string, found null"},
        {[&] { r.Get<std::string>("Name", "fallback"); }, "assets/data/T.json: at /Name: expected a string, found null"},
        {[&] { r["a/b~c"].Get<double>("x"); }, "assets/data/T.json: at /a~1b~0c/x: expected a number, but it is missing"},
        {[&] { r["Level"].Items(); }, "assets/data/T.json: at /Level: expected an array, found number"},
        {[&] { r["List"][0].Fail("expected a price above zero"); }, "assets/data/T.json: at /List/0: expected a price above zero"},
        {[&] { top.Get<double>("Price"); }, "assets/data/Top.json: at the top level: expected an object, found array"},
    };
    // The lambdas hold the readers by reference and run only here, while the documents and readers
    // above are still alive.
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.read), c.message);
}

}  // namespace
}  // namespace engine
