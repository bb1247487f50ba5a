// The service locator's null default and swaps, and the bounded log of the recording backends.
#include <gtest/gtest.h>

#include <string>

#include "services/haptics.h"
#include "services/locator.h"
#include "services/notifications.h"
#include "services/recording.h"
#include "services/sound.h"

namespace services {
namespace {

// The locator is shared state that outlives this test and is handed the addresses of locals, so
// the three null Provide calls must run before the recorders go out of scope. Calls made before,
// between and after the swaps show which backend receives them.
TEST(ServiceLocator, HandsOutTheNullBackendUntilOneIsProvidedAndAfterItIsTakenBack) {
    EXPECT_FALSE(Locator<Sound>::Get().Available());
    EXPECT_FALSE(Locator<Haptics>::Get().Available());
    EXPECT_FALSE(Locator<Notifications>::Get().Available());
    Locator<Sound>::Get().Play("UIButtonTouch");  // goes nowhere, and nothing breaks

    RecordingSound sound;
    RecordingHaptics haptics;
    RecordingNotifications notices;
    Locator<Sound>::Provide(&sound);
    Locator<Haptics>::Provide(&haptics);
    Locator<Notifications>::Provide(&notices);
    Locator<Sound>::Get().Play("UIButtonTouch");
    Locator<Sound>::Get().PlayRandom("WorldCrowdSimulation");
    Locator<Sound>::Get().PlayMusic("MainTheme");
    Locator<Haptics>::Get().Trigger(FeedbackType::Warning);
    Locator<Notifications>::Get().Show(7, "full", true);
    Locator<Notifications>::Get().Close(7);
    // The flag tells the two kinds of effect apart: Play records false, PlayRandom true. The theme
    // is not in this list, as PlayMusic is read back through Music().
    EXPECT_EQ(sound.Calls(), (std::vector<RecordingSound::Call>{{"UIButtonTouch", false}, {"WorldCrowdSimulation", true}}));
    EXPECT_EQ(sound.Music(), "MainTheme");
    EXPECT_EQ(haptics.Calls(), std::vector<FeedbackType>{FeedbackType::Warning});
    ASSERT_EQ(notices.Calls().size(), 2u);
    ASSERT_EQ(notices.Shown(7).size(), 1u);  // the close is not a post
    EXPECT_EQ(notices.Shown(7)[0].Text, "full");
    EXPECT_TRUE(notices.Calls()[1].Close);

    Locator<Sound>::Provide(nullptr);
    Locator<Haptics>::Provide(nullptr);
    Locator<Notifications>::Provide(nullptr);
    // These calls come after the recorders were taken back, so the counts below must stay at 2 and
    // 1.
    Locator<Sound>::Get().Play("WorldBuild");
    Locator<Haptics>::Get().Trigger(FeedbackType::Success);
    EXPECT_FALSE(Locator<Sound>::Get().Available());
    EXPECT_EQ(sound.Calls().size(), 2u);
    EXPECT_EQ(haptics.Calls().size(), 1u);
}

TEST(Recording, KeepsTheLatestCallsInOrderWithinItsBound) {
    Recording<int> log;
    for (int i = 0; i < 10000; ++i) log.Add(i);
    ASSERT_EQ(log.Calls().size(), 10000u);
    EXPECT_EQ(log.Calls().front(), 0);
    // The log holds 0 to 9999 here. This add drops 0 to 4999 and keeps 5000 to 9999 plus the new
    // entry, which gives 5001 calls starting at 5000.
    log.Add(10000);  // full: the oldest half makes room
    ASSERT_EQ(log.Calls().size(), 5001u);
    EXPECT_EQ(log.Calls().front(), 5000);
    EXPECT_EQ(log.Calls().back(), 10000);
    for (int i = 10001; i < 100000; ++i) log.Add(i);
    EXPECT_LE(log.Calls().size(), Recording<int>::kLimit);
    EXPECT_EQ(log.Calls().back(), 99999);
    // Neighbours that differ by exactly one show that repeated trimming left no gap and changed no
    // order. Starting at 1 keeps i - 1 in range.
    for (size_t i = 1; i < log.Calls().size(); ++i) ASSERT_EQ(log.Calls()[i], log.Calls()[i - 1] + 1);
    log.Clear();
    EXPECT_TRUE(log.Calls().empty());
}

}  // namespace
}  // namespace services
