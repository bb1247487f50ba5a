// Durations as texts, in the game's English and German terms.
#include "game/core/time_tools.h"

#include <gtest/gtest.h>

#include "engine/l10n/localization.h"

namespace game {
namespace {

using engine::TimeSpan;

// Checks durations written in a short and a long form from localized terms. The current language
// is state shared by the whole process, so the terms are loaded before a language is chosen, and
// English is set again after each test because one of them switches to German.
class TimeToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Localization::Load();
        engine::Localization::SetCurrentLanguage("en");
    }
    void TearDown() override { engine::Localization::SetCurrentLanguage("en"); }
};

TEST_F(TimeToolsTest, ShowsAtMostTwoNonZeroUnits) {
    struct Case {
        TimeSpan span;
        std::string_view shortText;
        std::string_view longText;
    };
    // Zero units are skipped before the two largest are taken, so a day and a second read "1d 1s".
    // The rest is cut, not rounded: 59.99 s shows 59. Zero, negative and sub-second spans share
    // the text "0s", in the long form too.
    const Case cases[] = {
        {TimeSpan::FromMinutes(90), "1h 30m", "1 hour 30 minutes"},
        {TimeSpan(1, 1, 0, 10), "1d 1h", "1 day 1 hour"},  // 25 h 0 min 10 s: the seconds are dropped
        {TimeSpan(2, 0, 5, 0), "2d 5m", "2 days 5 minutes"},
        {TimeSpan(0, 1, 0, 30), "1h 30s", "1 hour 30 seconds"},
        {TimeSpan(1, 0, 0, 1), "1d 1s", "1 day 1 second"},
        {TimeSpan(0, 0, 0, 45), "45s", "45 seconds"},
        {TimeSpan(3, 0, 0, 0), "3d", "3 days"},
        {TimeSpan(0, 0, 2, 0), "2m", "2 minutes"},
        {TimeSpan(0, 0, 1, 1), "1m 1s", "1 minute 1 second"},
        {TimeSpan(0, 23, 59, 59), "23h 59m", "23 hours 59 minutes"},
        {TimeSpan::FromSeconds(59.99), "59s", "59 seconds"},
        {TimeSpan::FromSeconds(0.4), "0s", "0s"},
        {TimeSpan::Zero(), "0s", "0s"},
        {TimeSpan::FromMinutes(-5), "0s", "0s"},
        {TimeSpan::MinValue(), "0s", "0s"},
        {TimeSpan::MaxValue(), "10675199d 2h", "10675199 days 2 hours"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeTools::FormatShort(c.span, false), c.shortText) << c.span.ToString();
        EXPECT_EQ(TimeTools::FormatLong(c.span), c.longText) << c.span.ToString();
    }
}

TEST_F(TimeToolsTest, ClockIconLeadsTheShortForm) {
    // The icon is shown even when the duration is nothing.
    EXPECT_EQ(TimeTools::FormatShort(TimeSpan::FromSeconds(0.4), true), "<sprite=16>0s");
    EXPECT_EQ(TimeTools::FormatShort(TimeSpan::FromMinutes(90), true), "<sprite=16>1h 30m");
}

TEST_F(TimeToolsTest, FollowsTheCurrentLanguage) {
    // ASSERT, because without the German terms each text below would fail for the same reason.
    ASSERT_TRUE(engine::Localization::SetCurrentLanguage("de"));
    // Singular and plural are separate terms: "1 Tag" here, "2 Minuten" below.
    EXPECT_EQ(TimeTools::FormatLong(TimeSpan(1, 1, 0, 0)), "1 Tag 1 Stunde");
    EXPECT_EQ(TimeTools::FormatLong(TimeSpan(0, 0, 2, 0)), "2 Minuten");
    EXPECT_EQ(TimeTools::FormatShort(TimeSpan(1, 1, 0, 0), false), "1T 1Std");
    EXPECT_EQ(TimeTools::FormatShort(TimeSpan::Zero(), true), "<sprite=16>0Sek");
}

}  // namespace
}  // namespace game
