// The terms table: CSV reading, look-up with fallback, languages, errors, and the game's terms.
#include "engine/l10n/localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

// Each test starts from, and leaves behind, the game's own table in English.
class LocalizationTest : public ::testing::Test {
protected:
    // Localization is static, so a table or language left by one test would be seen by the next
    // one. Restoring on both sides also covers whatever ran before this fixture.
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }
    static void Restore() {
        // Loading comes first because the language is chosen from the table in place. The choice
        // is made explicitly because a load keeps the current language when the new table has it.
        Localization::Load();
        Localization::SetCurrentLanguage("en");
    }
};

// Mixes \r\n and \n line ends, a blank line, a last row without a line end, a term with English
// only and one with no text at all. A doubled quote inside a quoted field stands for one quote.
constexpr std::string_view kTable =
    "Key,en,de\r\n"
    "Language_Name,English,Deutsch\r\n"
    "Greeting,Hello,Hallo\r\n"
    "Shop_Price,\"Costs {0}, <sprite=3> included\",\"Kostet {0}, <sprite=3> inbegriffen\"\r\n"
    "Quote,\"Say \"\"hi\"\"\",\"Sag \"\"hallo\"\"\"\r\n"
    "TwoLines,\"first\r\nsecond\",\"erste\nzweite\"\n"
    "\n"
    "OnlyEnglish,Only English,\n"
    "Empty,,\n"
    "Last,end,\"Ende\"";

TEST_F(LocalizationTest, ReadsQuotedFieldsWithCommasQuotesAndLineBreaks) {
    Localization::LoadFromText(kTable);
    EXPECT_EQ(Localization::Get("Greeting"), "Hello");
    EXPECT_EQ(Localization::Get("Shop_Price"), "Costs {0}, <sprite=3> included");
    EXPECT_EQ(Localization::Get("Quote"), "Say \"hi\"");
    // The \r\n inside the quotes comes out as a plain \n.
    EXPECT_EQ(Localization::Get("TwoLines"), "first\nsecond");
    EXPECT_EQ(Localization::Get("Last"), "end");
    // Keys keep the order of the rows. The header and the blank line add none, while Empty counts
    // as a key even without text.
    EXPECT_EQ(Localization::Keys(),
              (std::vector<std::string>{"Language_Name", "Greeting", "Shop_Price", "Quote", "TwoLines", "OnlyEnglish",
                                        "Empty", "Last"}));

    ASSERT_EQ(Localization::Languages().size(), 2u);
    EXPECT_EQ(Localization::Languages()[0].code, "en");
    // The display name is read from the Language_Name row, in that language's own column.
    EXPECT_EQ(Localization::Languages()[0].name, "English");
    EXPECT_EQ(Localization::Languages()[1].code, "de");
    EXPECT_EQ(Localization::Languages()[1].name, "Deutsch");
}

TEST_F(LocalizationTest, SwitchesLanguageAndFallsBackToEnglish) {
    Localization::LoadFromText(kTable);
    EXPECT_EQ(Localization::CurrentLanguageCode(), "en");
    EXPECT_EQ(Localization::CurrentLanguage(), "English");

    // An unknown code returns false and leaves the language alone.
    EXPECT_FALSE(Localization::SetCurrentLanguage("fr"));
    EXPECT_EQ(Localization::CurrentLanguageCode(), "en");

    ASSERT_TRUE(Localization::SetCurrentLanguage("de"));
    EXPECT_EQ(Localization::CurrentLanguageCode(), "de");
    EXPECT_EQ(Localization::CurrentLanguage(), "Deutsch");
    EXPECT_EQ(Localization::Get("Greeting"), "Hallo");
    EXPECT_EQ(Localization::Get("TwoLines"), "erste\nzweite");
    // The German cell is empty, so the English text is used, and Has agrees with Get on that.
    EXPECT_EQ(Localization::Get("OnlyEnglish"), "Only English");
    EXPECT_TRUE(Localization::Has("OnlyEnglish"));

    // A new table keeps the chosen language when it has it.
    Localization::LoadFromText("Key,en,de\nGreeting,Hi,Servus\n");
    EXPECT_EQ(Localization::Get("Greeting"), "Servus");
    // This table has no de column, so the current language drops back to en.
    Localization::LoadFromText("Key,en\nGreeting,Hi\n");
    EXPECT_EQ(Localization::CurrentLanguageCode(), "en");
    EXPECT_EQ(Localization::CurrentLanguage(), "en");  // no Language_Name: the code stands in
}

TEST_F(LocalizationTest, MissingTermGivesItsKeyAndIsLoggedOnce) {
    Localization::LoadFromText(kTable);
    // Created after the load so that only the look-ups below are captured.
    LogCapture log;
    EXPECT_EQ(Localization::Get("Nowhere_Key"), "Nowhere_Key");
    EXPECT_EQ(Localization::Get("Nowhere_Key"), "Nowhere_Key");
    EXPECT_EQ(Localization::Get("Empty"), "Empty");  // present but without any text
    EXPECT_FALSE(Localization::Has("Nowhere_Key"));
    EXPECT_FALSE(Localization::Has("Empty"));
    EXPECT_EQ(log.count("Missing localisation term: Nowhere_Key"), 1u);
    EXPECT_EQ(log.count("Missing localisation term: Empty"), 1u);
    // Three failed Get calls leave two lines, as the repeated key is not logged again, and the Has
    // calls add none here.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(Term("Greeting"), "Hello");
}

TEST_F(LocalizationTest, TellsListenersWhenTheLanguageChanges) {
    Localization::LoadFromText(kTable);
    int calls = 0;
    ScopedSubscription listening = Localization::LanguageChanged().SubscribeScoped([&] { ++calls; });
    Localization::SetCurrentLanguage("de");
    Localization::SetCurrentLanguage("de");  // no change
    Localization::SetCurrentLanguage("xx");  // unknown
    EXPECT_EQ(calls, 1);
    // Once the subscription is reset, the real change to en below no longer reaches the counter.
    listening.Reset();
    Localization::SetCurrentLanguage("en");
    EXPECT_EQ(calls, 1);
}

TEST_F(LocalizationTest, MalformedTablesNameTheLineAndWhatWasExpected) {
    struct Case {
        std::string_view csv;
        int line;
        std::string_view expected;
    };
    const Case cases[] = {
        {"", 1, "header row"},
        {"Name,en\nA,a\n", 1, "\"Key\" as the first header field"},
        {"Key\nA\n", 1, "at least one language code"},
        {"Key,en,\nA,a,b\n", 1, "language code in header column 3"},
        {"Key,en,en\nA,a,b\n", 1, "unique language codes"},
        {"Key,en,de\nA,a,b\nB,b\n", 3, "expected 3 fields"},
        {"Key,en\nA,a,b\n", 2, "expected 2 fields"},
        {"Key,en\nA,a\n,b\n", 3, "term key"},
        {"Key,en\nA,a\nB,b\nA,c\n", 4, "\"A\" is already on line 2"},
        {"Key,en\nA,\"open\nstill open\n", 2, "closing '\"'"},
        {"Key,en\nA,\"closed\"x\n", 2, "after a closing quote"},
        {"Key,en\nA,a\"b\n", 2, "quote only at the start of a field"},
        {"Key,en\nA,\"multi\nline\"\nB,\"x\"y\n", 4, "after a closing quote"},
    };
    for (const Case& c : cases) {
        try {
            Localization::LoadFromText(c.csv, "bad.csv");
            // Reached only if the load did not throw. An exception of another type is not caught
            // here and fails the test on its own.
            ADD_FAILURE() << "no error for: " << c.csv;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "bad.csv") << c.csv;
            EXPECT_EQ(e.line(), c.line) << c.csv << " -> " << e.what();
            EXPECT_NE(e.message().find(c.expected), std::string::npos) << c.csv << " -> " << e.what();
            // rfind with start 0 can match only at the beginning, so this checks the prefix, for
            // example "bad.csv:3: ".
            EXPECT_EQ(std::string(e.what()).rfind("bad.csv:" + std::to_string(c.line) + ": ", 0), 0u) << e.what();
        }
    }
    // A failed load leaves the table that was there.
    EXPECT_EQ(Localization::Get("Time_Hour_Short"), "h");
}

TEST_F(LocalizationTest, MissingFileIsAnErrorNamingIt) {
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "tarnvale-no-such-dir" / "terms.csv";
    try {
        Localization::LoadFromFile(missing);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const ContentError& e) {
        // The error carries the full path as given, not just the file name.
        EXPECT_EQ(e.file(), missing.string());
        EXPECT_NE(std::string(e.what()).find("terms.csv"), std::string::npos);
        EXPECT_NE(e.message().find("cannot be opened"), std::string::npos);
    }
}

TEST_F(LocalizationTest, GameTableHasEnglishFirstAndOtherLanguages) {
    const auto& languages = Localization::Languages();
    ASSERT_GE(languages.size(), 2u);
    EXPECT_EQ(languages[0].code, "en");
    EXPECT_EQ(languages[0].name, "English");
    std::set<std::string> names;
    for (const LanguageInfo& language : languages) {
        // A language without a Language_Name shows its code as its name, so equality means that
        // the text is missing.
        EXPECT_NE(language.name, language.code) << "no Language_Name for " << language.code;
        names.insert(language.name);
    }
    // The set drops repeats, so equal sizes mean that no two languages share a name.
    EXPECT_EQ(names.size(), languages.size());
    // Every term has its English text, the fallback of all other languages.
    for (const std::string& key : Localization::Keys()) EXPECT_TRUE(Localization::Has(key)) << key;
}

// Game code names the terms it shows through Term("...") with a literal key.
std::set<std::string> TermsUsedInSources() {
    // Group 1 is the key. Spaces and line breaks may surround the literal, the word boundary keeps
    // out longer names that end in Term, and a key with a backslash or quote is not matched. Calls
    // that pass a variable are not seen.
    const std::regex termCall(R"(\bTerm\(\s*"([^"\\]+)\"\s*\))");
    std::set<std::string> keys;
    const std::filesystem::path root = std::filesystem::path(TARNVALE_SOURCE_DIR) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        // The iterator keeps positions inside source, so the text must be a named string that
        // outlives the loop.
        for (std::sregex_iterator it(source.begin(), source.end(), termCall), end; it != end; ++it)
            keys.insert((*it)[1].str());
    }
    return keys;
}

TEST_F(LocalizationTest, EnglishCoversEveryTermUsed) {
    const std::set<std::string> used = TermsUsedInSources();
    // The durations alone use these; an empty result would mean the scan is broken.
    ASSERT_TRUE(used.count("Time_Day_Short") && used.count("Time_Sedonds")) << "scan found " << used.size() << " terms";
    // With English current there is no translation that could hide a missing English text, so the
    // loop below really checks the English column.
    ASSERT_EQ(Localization::CurrentLanguageCode(), "en");
    for (const std::string& key : used) EXPECT_TRUE(Localization::Has(key)) << "no English text for " << key;
}

}  // namespace
}  // namespace engine
