// Adverts through the real program with the desktop's simulated networks, as scripts set them: the
// second network serves while the first cannot fill, none ready answers at once, a failed display
// restores the sound and answers once, and interstitials follow the remote switches' file and its
// spacing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

// Every run here shares these arguments. The folder comes from the caller, so two runs given the
// same TempDir see the same files, which the interstitial test relies on to switch its second run
// on.
std::vector<std::string> Headless(const TempDir& data) {
    return {"--headless", "--data-dir", data.path().string(), "--seed", "3"};
}

// Counts overlapping matches too, since each search restarts one character after the last hit:
// "aa" in "aaa" is found at 0 and 1, giving 2. The step past the hit is also what ends the loop;
// searching again from `at` would find the same place forever.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Three requests in one program run, each building on the network modes and counters the one
// before left. The fallback stays on fail-load after the second, so the third display can only
// come from the mediation network.
TEST(AdvertsScenario, TheSecondNetworkServesNoneReadyAnswersAtOnceAndAFailedDisplayAnswersOnce) {
    TempDir data;
    // The literals join into a single script, so each step must carry its own \n or it would run
    // into the next one.
    const auto run = RunTarnvale(Headless(data),
                                 "frames 10\n"
                                 "action ad-network mediation fail-load\n"
                                 "wait 1\n"
                                 "assert AdsManager.CanShowRewarded == true\n"
                                 "action show-rewarded Doubler\n"
                                 "assert AdsManager.LastNetwork == AdsFallback\n"
                                 "assert AdsManager.WatchinAd == true\n"
                                 "assert AdsManager.Volume == 0\n"
                                 "wait 6\n"
                                 "assert AdsManager.RewardedFinished == 1\n"
                                 "assert AdsManager.WatchinAd == false\n"
                                 "assert AdsManager.Volume == 1\n"
                                 // none ready: answered at once
                                 "action ad-network fallback fail-load\n"
                                 "wait 1\n"
                                 "assert AdsManager.CanShowRewarded == false\n"
                                 "action show-rewarded OfflineDouble\n"
                                 "assert AdsManager.NoneReady == 1\n"
                                 // a failed display: once, two frames later, and nothing left muted
                                 "action ad-network mediation fail-show\n"
                                 "wait 70\n"
                                 "assert AdsManager.CanShowRewarded == true\n"
                                 "action show-rewarded ParcelReduce\n"
                                 // the network's answer reaches the caller two frames later
                                 "assert AdsManager.RewardedNotFinished == 0\n"
                                 "assert AdsManager.Volume == 0\n"
                                 "frames 2\n"
                                 "assert AdsManager.RewardedNotFinished == 1\n"
                                 "assert AdsManager.WatchinAd == false\n"
                                 "assert AdsManager.Volume == 1\n"
                                 "assert AdsManager.LastPlacement == ParcelReduce\n"
                                 "wait 1\n"
                                 "quit\n",
                                 true);
    // ASSERT leaves the test here, so the checks below never read the state of a run that failed.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // An exact count, because an answer given twice must fail as surely as one that never comes.
    EXPECT_EQ(Count(run.output, "Rewarded advert for Doubler: finished"), 1u) << run.output;
    // This request prints "not finished" as well, yet the script still finds RewardedNotFinished
    // at 0 after it: a request with nothing ready is counted in NoneReady instead.
    EXPECT_EQ(Count(run.output, "Rewarded advert for OfflineDouble: not finished"), 1u);
    EXPECT_EQ(Count(run.output, "Rewarded advert for ParcelReduce: not finished"), 1u);
    // A mode set by the script stays until another ad-network step changes it, so both networks
    // still show their last one at quit.
    EXPECT_EQ(run.state["AdsManager"]["Networks"]["AdsMediation"], "fail-show, rewarded loaded");
    EXPECT_EQ(run.state["AdsManager"]["Networks"]["AdsFallback"], "fail-load, rewarded loading, interstitial loading");
}

// The order of the two runs matters: they share a data folder, and the settings file is written
// only after the first has ended.
TEST(AdvertsScenario, InterstitialsOnlyWhenTheRemoteSwitchAllowsAndAtItsSpacing) {
    TempDir data;
    // The same request after the same 61 s does get an advert in the second run, so the wait is
    // not what stops it here.
    const char* script =
        "frames 10\n"
        "wait 61\n"
        "action show-interstitial\n"
        "wait 2\n"
        "quit\n";
    // The switches at their defaults: none, ever.
    auto off = RunTarnvale(Headless(data), script, true);
    ASSERT_EQ(off.exitCode, 0) << off.output;
    EXPECT_EQ(off.state["AdsManager"]["InterstitialsShown"], 0);
    EXPECT_EQ(off.output.find("show curtain"), std::string::npos);

    // Switched on with a 60 s spacing: one after a minute, none 30 s later, one again after the spacing.
    std::ofstream(data.path() / "remote_settings.json")
        << R"({"f_show_interstitials_android": 1, "f_interstitial_interval": 60})";
    // With a spacing of 60 s, the advert shown after 61 s is followed by a request 2 + 30 = 32 s
    // later, which is refused, and another at 32 + 31 = 63 s, which is shown. That last one comes
    // only 31 s after the refusal, so a refused request must not restart the spacing.
    auto on = RunTarnvale(Headless(data),
                          "frames 10\n"
                          "action show-interstitial\n"  // too soon after start-up
                          "assert AdsManager.InterstitialsRefused == 1\n"
                          "wait 61\n"
                          "action show-interstitial\n"
                          "wait 2\n"
                          "assert AdsManager.InterstitialsShown == 1\n"
                          "assert AdsManager.LastPlacement == interstitialFallback\n"
                          "wait 30\n"
                          "action show-interstitial\n"
                          "assert AdsManager.InterstitialsRefused == 2\n"
                          "wait 31\n"
                          "action show-interstitial\n"
                          "wait 5\n"
                          "assert AdsManager.InterstitialsShown == 2\n"
                          "quit\n",
                          true);
    ASSERT_EQ(on.exitCode, 0) << on.output;
    // One curtain for each advert shown; the two refused requests must not raise any.
    EXPECT_EQ(Count(on.output, "show curtain"), 2u) << on.output;
    // Only a lower bound: each curtain has to come down, but hiding it more often is accepted.
    EXPECT_GE(Count(on.output, "hide curtain"), 2u);
    EXPECT_EQ(on.state["AdsManager"]["InterstitialInterval"], 60);
}

TEST(AdvertsScenario, TheAdvertActionsRefuseWhatTheyCannotDo) {
    TempDir data;
    // std::pair{...} turns the literals into const char*, so the pairs have one type despite their
    // different lengths and can form a list to loop over.
    for (const auto& [step, reason] : {std::pair{"action ad-network other ready", "no advert network \"other\""},
                                       std::pair{"action ad-network mediation broken", "expected ready, slow, fail-load or fail-show"},
                                       std::pair{"action ad-network mediation", "expected a network"}}) {
        SCOPED_TRACE(step);
        // The script has no quit, as the refused step itself is expected to end the run with exit
        // code 1.
        auto run = RunTarnvale(Headless(data), std::string("frames 10\n") + step + "\n");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // The exit code alone could come from some other failure; the message ties it to this
        // step.
        EXPECT_NE(run.output.find(reason), std::string::npos) << run.output;
    }
}

}  // namespace
