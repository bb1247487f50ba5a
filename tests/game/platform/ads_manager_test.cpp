// The advert manager over its two networks: the first ready network serves, every caller is answered
// once with the sound back, the remote switches and spacing of interstitials, the networks' own
// rules (retries, the second service's watched window) and the keys kept out of the log; and the
// desktop simulations driven as scripts drive them.
#include "game/platform/ads_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/object.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "services/simulated_adverts.h"
#include "support/frame_stepper.h"
#include "support/recording_services.h"

namespace game {
namespace {

using Outcome = services::AdvertNetwork::Outcome;

struct AdsTest : testing::Test {
    testing_support::FrameStepper stepper;
    testing_support::RecordingServices recorded;
    std::vector<bool> answers;
    std::function<void(bool)> record = [this](bool finished) { answers.push_back(finished); };

    void SetUp() override {
        engine::Prefs::UseMemory();
        AdsManager::ResetForTests();
        AdsManager::Curtain = {};
        engine::CreateObject("Ads").AddComponent<AdsManager>();
    }
    // The answers after the two frames a network's answer takes to reach its caller.
    const std::vector<bool>& Answered() {
        stepper.Frames(2);
        return answers;
    }
    void TearDown() override {
        AdsManager::Curtain = {};
        AdsManager::ResetForTests();
    }
};

// A network whose display fails and that then also reports the advert closed: two answers.
class AnswersTwice final : public services::AdvertNetwork {
public:
    void Init(const services::AdvertNetworkSettings&) override {}
    bool IsLoaded(Format) const override { return true; }
    void Load(Format, Loaded done) override { done(true); }
    void Show(Format, Ended done) override {
        done(Outcome::DisplayFailed);
        done(Outcome::Closed);
    }
    std::string State() const override { return "twice"; }
};
struct TwiceNetworks final : services::AdvertNetworks {
    AnswersTwice mediation;
    services::NullAdvertNetwork fallback;
    services::AdvertNetwork& Mediation() override { return mediation; }
    services::AdvertNetwork& Fallback() override { return fallback; }
};

TEST_F(AdsTest, TheFirstReadyNetworkServesAndNoneReadyAnswersAtOnce) {
    auto& mediation = recorded.adverts.mediation;
    auto& fallback = recorded.adverts.fallback;
    // The first not ready, the second ready: the second serves.
    mediation.Ready = false;
    fallback.Ready = true;
    EXPECT_TRUE(AdsManager::CanShowRewarded());
    AdsManager::ShowRewarded(record, "Doubler");
    EXPECT_EQ(Answered(), std::vector<bool>{true});
    EXPECT_EQ(AdsManager::lastNetwork, "AdsFallback");
    EXPECT_EQ(AdsManager::lastPlacement, "Doubler");
    EXPECT_TRUE(mediation.Calls().empty() || mediation.Calls().back() != "show rewarded");

    // Both ready: the first in the list serves.
    mediation.Ready = true;
    AdsManager::ShowRewarded(record, "OfflineDouble");
    EXPECT_EQ(AdsManager::lastNetwork, "AdsMediation");
    EXPECT_EQ(mediation.Calls().back(), "load rewarded");  // the next one is asked for at once
    stepper.Frames(2);

    // None ready: "not finished" at once, nothing muted, nothing shown.
    mediation.Ready = fallback.Ready = false;
    const size_t shownBefore = mediation.Calls().size() + fallback.Calls().size();
    AdsManager::ShowRewarded(record, "RewardedGiftGold");
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(mediation.Calls().size() + fallback.Calls().size(), shownBefore);
    EXPECT_EQ(recorded.sound.Volume(), 1);
    EXPECT_FALSE(AdsManager::WatchinAd);
    EXPECT_EQ(AdsManager::counters.noneReady, 1);
    EXPECT_EQ(AdsManager::counters.rewardedShown, 2);
}

TEST_F(AdsTest, MutedExactlyWhileARewardedAdvertIsOpenAndAnsweredOnce) {
    auto& mediation = recorded.adverts.mediation;
    mediation.AnswerAtOnce = false;
    AdsManager::ShowRewarded(record, "OfflineDouble");
    EXPECT_EQ(recorded.sound.Volume(), 0);
    EXPECT_TRUE(AdsManager::WatchinAd);
    // A second request while one is open is answered at once and does not disturb the first.
    std::vector<bool> second;
    AdsManager::ShowRewarded([&](bool f) { second.push_back(f); }, "Doubler");
    EXPECT_EQ(second, std::vector<bool>{false});
    EXPECT_EQ(recorded.sound.Volume(), 0);
    ASSERT_TRUE(mediation.Answer(Outcome::Closed));
    EXPECT_EQ(Answered(), std::vector<bool>{false});
    EXPECT_EQ(recorded.sound.Volume(), 1);

    // A display failure reported twice reaches the caller once, and the volume comes back.
    TwiceNetworks twice;
    services::Locator<services::AdvertNetworks>::Provide(&twice);
    AdsManager::ShowRewarded(record, "OfflineDouble");
    stepper.Frames(5);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(recorded.sound.Volume(), 1);
    services::Locator<services::AdvertNetworks>::Provide(&recorded.adverts);

    // The null networks: never ready, always answered.
    services::Locator<services::AdvertNetworks>::Provide(nullptr);
    EXPECT_FALSE(AdsManager::CanShowRewarded());
    AdsManager::ShowRewarded(record, "Doubler");
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
}

TEST_F(AdsTest, TheSecondServiceCountsASkippedAdvertWatchedBetween15And120Seconds) {
    auto& mediation = recorded.adverts.mediation;
    auto& fallback = recorded.adverts.fallback;
    mediation.Ready = false;
    fallback.Ready = true;
    fallback.AnswerAtOnce = false;
    struct Case {
        double seconds;
        Outcome outcome;
        bool finished;
    };
    for (const Case& c : {Case{20, Outcome::Closed, true}, Case{10, Outcome::Closed, false},
                          Case{15, Outcome::Closed, false}, Case{121, Outcome::Closed, false},
                          Case{3, Outcome::Watched, true}, Case{300, Outcome::Watched, true},
                          Case{30, Outcome::DisplayFailed, false}}) {
        answers.clear();
        AdsManager::ShowRewarded(record, "RewardedGiftGold");
        engine::Clocks::Advance(c.seconds);
        ASSERT_TRUE(fallback.Answer(c.outcome));
        EXPECT_EQ(Answered(), std::vector<bool>{c.finished}) << c.seconds << " s";
        EXPECT_EQ(recorded.sound.Volume(), 1);
    }
}

TEST_F(AdsTest, InterstitialsOnlyWhenTheRemoteSwitchAllowsAndAtItsSpacing) {
    auto& fallback = recorded.adverts.fallback;
    fallback.Ready = true;
    int shown = 0, hidden = 0;
    AdsManager::Curtain = {[&] { ++shown; }, [&] { ++hidden; }};
    stepper.RunFor(AdsManager::kDefaultInterstitialInterval + 1);

    // The switches at their defaults: never one, and what needs them hides.
    auto& gated = engine::CreateObject("InterstitialButton");
    gated.AddComponent<DisableIfInterstitialsDisabled>();
    EXPECT_FALSE(gated.activeSelf());
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
    AdsManager::ShowInterstitial();
    stepper.RunFor(2);
    EXPECT_EQ(shown, 0);

    // Switched on remotely with a 60 s spacing (an interval of 0 would store the default).
    recorded.remote.values = {{AdsManager::kShowInterstitialsAndroid, 1}, {AdsManager::kInterstitialInterval, 0}};
    AdsManager::ApplyRemoteSettings();
    EXPECT_EQ(AdsManager::_minInterstitialInterval(), 180);
    recorded.remote.values[AdsManager::kInterstitialInterval] = 60;
    AdsManager::ApplyRemoteSettings();
    EXPECT_EQ(AdsManager::_minInterstitialInterval(), 60);
    EXPECT_TRUE(AdsManager::CanShowInterstitial());
    AdsManager::ShowInterstitial();
    EXPECT_EQ(shown, 1);
    stepper.RunFor(0.4);
    EXPECT_EQ(fallback.Calls().size(), 1u);  // "init": the curtain first, the advert after 0.5 s
    stepper.RunFor(1.5);
    EXPECT_EQ(fallback.Calls().back(), "show interstitial");
    EXPECT_GE(hidden, 1);
    EXPECT_EQ(AdsManager::counters.interstitialsShown, 1);

    // Within the spacing: refused; after it: shown again.
    stepper.RunFor(30);
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
    AdsManager::ShowInterstitial();
    EXPECT_EQ(shown, 1);
    stepper.RunFor(31);
    EXPECT_TRUE(AdsManager::CanShowInterstitial());

    // A rewarded advert's end also holds interstitials back for the spacing.
    AdsManager::ShowRewarded(record, "Doubler");
    stepper.Frames(2);
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
    stepper.RunFor(61);
    EXPECT_TRUE(AdsManager::CanShowInterstitial());

    // Without the curtain, none.
    AdsManager::Curtain = {};
    EXPECT_FALSE(AdsManager::CanShowInterstitial());
}

TEST_F(AdsTest, TheKeysComeFromTheSettingsFileAndNeverReachTheLog) {
    const auto dir = std::filesystem::temp_directory_path() / ("tarnvale-ads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = (dir / "keys.json").string();
    std::ofstream(path) << R"({"mediation_key": "SECRETKEY123", "mediation_rewarded_unit": "00ff00ff00ff00ff",
                             "fallback_app_id": "7654321"})";
    engine::LogCapture log;
    const AdvertKeys keys = LoadAdvertKeys(path);
    EXPECT_EQ(keys.mediationKey, "SECRETKEY123");
    EXPECT_EQ(keys.fallbackAppId, "7654321");
    AdsMediation mediation(keys);
    AdsFallback fallback(keys);
    mediation.Init();
    fallback.Init();
    EXPECT_EQ(recorded.adverts.mediation.Settings.key, "SECRETKEY123");
    EXPECT_EQ(recorded.adverts.mediation.Settings.id, "00ff00ff00ff00ff");
    EXPECT_TRUE(recorded.adverts.mediation.Settings.userConsent);
    EXPECT_EQ(recorded.adverts.fallback.Settings.id, "7654321");
#ifdef NDEBUG
    EXPECT_FALSE(recorded.adverts.mediation.Settings.verbose);
#endif
    // A broken file: empty keys, and only the file's name logged.
    std::ofstream(path) << "{ not json";
    EXPECT_TRUE(LoadAdvertKeys(path).mediationKey.empty());
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("SECRETKEY123"), std::string::npos) << line;
        EXPECT_EQ(line.find("7654321"), std::string::npos) << line;
    }
    // The build's own file has keys of the shapes the services take.
    const AdvertKeys built = LoadAdvertKeys();
    EXPECT_EQ(built.mediationKey.size(), 86u);
    EXPECT_EQ(built.mediationUnitId.size(), 16u);
    EXPECT_EQ(built.fallbackAppId.size(), 7u);
    std::filesystem::remove_all(dir);
}

// The desktop simulations behind the wrappers, as the scripts' "ad-network" sets them.
struct SimulatedAdsTest : AdsTest {
    services::SimulatedAdvertNetworks sims;
    void SetUp() override {
        AdsTest::SetUp();
        services::Locator<services::AdvertNetworks>::Provide(&sims);
        AdsManager::InitNetworks();
    }
    // Frames of 0.05 s; the manager's frame passes the time to the wrappers' retries.
    void Run(double seconds) {
        stepper.setFrameSeconds(0.05);
        for (double t = 0; t < seconds; t += 0.05) {
            sims.Update(0.05);
            stepper.Frame();
        }
    }
    AdsMediation& Mediation() { return static_cast<AdsMediation&>(*AdsManager::_ads()[0]); }
};

TEST_F(SimulatedAdsTest, FailedLoadsRetryWithGrowingDelaysAndTheSecondNetworkServesMeanwhile) {
    sims.mediation.SetMode(services::SimulatedAdvertNetwork::Mode::FailLoad);
    sims.fallback.SetMode(services::SimulatedAdvertNetwork::Mode::Slow);
    Run(1);
    EXPECT_FALSE(AdsManager::CanShowRewarded());  // the second still loading: none ready
    AdsManager::ShowRewarded(record, "Doubler");
    EXPECT_EQ(answers, std::vector<bool>{false});
    // Retries after 2, 4, 8, 16, 32, 64, 64 … seconds (read a moment after each failure).
    std::vector<double> delays;
    for (int i = 0; i < 8; ++i) {
        delays.push_back(std::ceil(Mediation()._retryIn));
        Run(Mediation()._retryIn + 0.2);
    }
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64}));
    EXPECT_GE(Mediation().retryAttempt, 8);
    EXPECT_TRUE(sims.fallback.IsLoaded(services::AdvertNetwork::Format::Rewarded));
    AdsManager::ShowRewarded(record, "Doubler");
    EXPECT_EQ(AdsManager::lastNetwork, "AdsFallback");
    EXPECT_TRUE(sims.fallback.Showing());
    Run(services::SimulatedAdvertNetwork::kRewardedSeconds + 0.1);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));

    // The first fills again: its next retry loads, and it serves first.
    sims.mediation.SetMode(services::SimulatedAdvertNetwork::Mode::Ready);
    Run(65);
    EXPECT_EQ(Mediation().retryAttempt, 0);
    AdsManager::ShowRewarded(record, "Doubler");
    EXPECT_EQ(AdsManager::lastNetwork, "AdsMediation");
}

TEST_F(SimulatedAdsTest, AFailedDisplayAnswersOnceRestoresTheVolumeAndTheNextLoads) {
    sims.fallback.SetMode(services::SimulatedAdvertNetwork::Mode::FailLoad);
    sims.mediation.SetMode(services::SimulatedAdvertNetwork::Mode::FailShow);
    Run(0.5);
    ASSERT_TRUE(AdsManager::CanShowRewarded());
    AdsManager::ShowRewarded(record, "OfflineDouble");
    EXPECT_EQ(Answered(), std::vector<bool>{false});
    EXPECT_EQ(recorded.sound.Volume(), 1);
    EXPECT_FALSE(AdsManager::WatchinAd);
    Run(0.5);
    EXPECT_TRUE(AdsManager::CanShowRewarded());  // loaded again at once
    EXPECT_EQ(answers.size(), 1u);

    // Back to ready: closed early is not finished, played out is.
    sims.mediation.SetMode(services::SimulatedAdvertNetwork::Mode::Ready);
    AdsManager::ShowRewarded(record, "OfflineDouble");
    Run(2);
    sims.mediation.Close();
    Run(0.5);
    AdsManager::ShowRewarded(record, "OfflineDouble");
    Run(services::SimulatedAdvertNetwork::kRewardedSeconds + 0.1);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
}


// When the caller hears back, by the networks' states: none ready answers inside the call; every
// answer a network gives reaches the caller two frames later, once, with the sound muted until then.
TEST_F(SimulatedAdsTest, AnswersReachTheCallerTwoFramesAfterTheNetworkGivesThem) {
    using Mode = services::SimulatedAdvertNetwork::Mode;
    using Next = services::SimulatedAdvertNetwork::Next;
    struct Case {
        const char* what;
        Mode mediation, fallback;
        Next next;  // the serving network's next advert
        bool finished;
        int frames;  // after the call; 0: within it
        const char* network;
    };
    const Case cases[] = {
        {"none ready", Mode::FailLoad, Mode::FailLoad, Next::Play, false, 0, ""},
        {"display fails", Mode::FailShow, Mode::FailLoad, Next::Play, false, 2, "AdsMediation"},
        {"watched", Mode::Ready, Mode::FailLoad, Next::Finished, true, 2, "AdsMediation"},
        {"closed early", Mode::Ready, Mode::FailLoad, Next::Closed, false, 2, "AdsMediation"},
        {"second serves, watched", Mode::FailLoad, Mode::Ready, Next::Finished, true, 2, "AdsFallback"},
        {"second serves, closed", Mode::FailLoad, Mode::Ready, Next::Closed, false, 2, "AdsFallback"},
    };
    std::vector<uint64_t> arrived;  // the frame of each answer
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sims.mediation.SetMode(c.mediation);
        sims.fallback.SetMode(c.fallback);
        Run(70);  // past the longest retry, so a network that fills has loaded
        auto& serving = std::string(c.network) == "AdsFallback" ? sims.fallback : sims.mediation;
        serving.SetNext(c.next);
        answers.clear();
        arrived.clear();
        AdsManager::lastNetwork.clear();
        const uint64_t called = engine::Time::frameCount();
        AdsManager::ShowRewarded(
            [&](bool finished) {
                answers.push_back(finished);
                arrived.push_back(engine::Time::frameCount());
            },
            "Doubler");
        EXPECT_EQ(AdsManager::lastNetwork, c.network);
        if (c.frames > 0) {
            EXPECT_TRUE(answers.empty()) << "answered within the call";
            EXPECT_EQ(recorded.sound.Volume(), 0);
        }
        stepper.Frames(10);
        ASSERT_EQ(answers, std::vector<bool>{c.finished});
        EXPECT_EQ(arrived[0] - called, static_cast<uint64_t>(c.frames));
        EXPECT_EQ(recorded.sound.Volume(), 1);
        EXPECT_FALSE(AdsManager::WatchinAd);
        serving.SetNext(Next::Play);
    }
}

}  // namespace
}  // namespace game
