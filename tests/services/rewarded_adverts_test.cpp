// Rewarded adverts: the desktop stand-in's countdown and answers, and the game's door to them
// answering once, muting while an advert plays and unmuting whatever happens.
#include "services/rewarded_adverts.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/platform/ads_manager.h"
#include "services/locator.h"
#include "support/recording_services.h"

namespace {

using services::DesktopRewardedAdverts;
using Next = DesktopRewardedAdverts::Next;

// A network whose display fails and that then also reports the advert hidden: two answers.
class FailingTwice final : public services::RewardedAdverts {
public:
    bool IsRewardedReady() const override { return true; }
    void ShowRewarded(const std::string&, Done done) override {
        done(false);
        done(false);
    }
};

TEST(DesktopRewardedAdverts, FinishedWhenTheCountdownRunsOutNotWhenClosedEarly) {
    DesktopRewardedAdverts ads;
    std::vector<bool> answers;
    auto record = [&](bool finished) { answers.push_back(finished); };
    ASSERT_TRUE(ads.IsRewardedReady());
    ads.ShowRewarded("OfflineDouble", record);
    EXPECT_TRUE(ads.Showing());
    EXPECT_FALSE(ads.IsRewardedReady());  // one at a time
    EXPECT_EQ(ads.Placement(), "OfflineDouble");
    ads.Update(DesktopRewardedAdverts::kCountdownSeconds - 0.1);
    EXPECT_TRUE(answers.empty());
    ads.Close();  // early
    ads.Close();  // and again: nothing more
    EXPECT_EQ(answers, std::vector<bool>{false});

    ads.ShowRewarded("Doubler", record);
    ads.Update(DesktopRewardedAdverts::kCountdownSeconds);
    ads.Close();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_FALSE(ads.Showing());

    // Scripted answers: once each, then the card again; none keeps every advert away.
    ads.SetNext(Next::Closed);
    ads.ShowRewarded("x", record);
    ads.SetNext(Next::Finished);
    ads.ShowRewarded("x", record);
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(ads.next(), Next::Play);
    ads.SetNext(Next::None);
    EXPECT_FALSE(ads.IsRewardedReady());
    ads.ShowRewarded("x", record);
    ads.ShowRewarded("x", record);
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false, true, false, false}));
    EXPECT_FALSE(ads.Showing());
}

TEST(AdsManager, EveryRequestIsAnsweredOnceAndTheSoundComesBack) {
    testing_support::RecordingServices recorded;
    services::RecordingRewardedAdverts& ads = recorded.adverts;
    std::vector<bool> answers;
    auto record = [&](bool finished) { answers.push_back(finished); };

    // No advert ready: not finished at once (the caller's button must not wait for ever).
    ads.Ready = false;
    game::AdsManager::ShowRewarded(record, "OfflineDouble");
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(recorded.sound.Volume(), 1);

    // Muted while it plays, answered once even when the network reports twice.
    ads.Ready = true;
    ads.AnswerAtOnce = false;
    game::AdsManager::ShowRewarded(record, "OfflineDouble");
    EXPECT_EQ(recorded.sound.Volume(), 0);
    EXPECT_TRUE(game::AdsManager::WatchinAd);
    EXPECT_TRUE(ads.Answer(true));
    EXPECT_EQ(recorded.sound.Volume(), 1);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(ads.Placements(), (std::vector<std::string>{"OfflineDouble"}));

    // A failed display reported twice reaches the caller once, and unmutes.
    FailingTwice failing;
    services::Locator<services::RewardedAdverts>::Provide(&failing);
    game::AdsManager::ShowRewarded(record, "OfflineDouble");
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(recorded.sound.Volume(), 1);
    services::Locator<services::RewardedAdverts>::Provide(nullptr);

    // The null backend: never ready, always answers.
    EXPECT_FALSE(game::AdsManager::CanShowRewarded());
    game::AdsManager::ShowRewarded(record, "Doubler");
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false, false}));
}

}  // namespace
