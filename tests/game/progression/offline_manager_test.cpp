// Offline income: the money reckoning per multiplier segment, and the manager through real pauses
// and returns: the one-minute rule, the cap, births capped by each house, the announcement, doubling
// once, collecting, and the absences that must not be paid twice.
#include "game/progression/offline_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/runtime.h"
#include "engine/time/clocks.h"
#include "game/core/economy_world.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/multipliers_manager.h"
#include "game/progression/offline_reckoning.h"

namespace economy_test {
namespace {

using engine::DateTime;
using engine::TimeSpan;

TEST(OfflineMoney, EachPartOfTheAbsenceIsPaidAtTheMultipliersStillRunning) {
    const DateTime save(2026, 1, 1, 12, 0, 0);
    const double mps = 3;
    auto at = [&](double minutes) { return save.AddMinutes(minutes); };
    struct Case {
        const char* what;
        double awaySeconds;
        std::vector<OfflineFactor> multipliers;
        OfflineFactor ad;
        bool x2Boost;
        double expected;
    };
    const Case cases[] = {
        {"45 s, nothing running: in full, no ratio", 45, {}, {2, {}}, false, mps * 45},
        {"exactly a minute is still in full", 60, {}, {2, {}}, false, mps * 60},
        {"two hours, nothing running", 7200, {}, {2, {}}, false, 0.2 * mps * 7200},
        {"an x2 that ended half an hour in", 3600, {{2, at(30)}}, {2, {}}, false, (1800 * 2 + 1800) * mps * 0.2},
        {"an x4 still running", 3600, {{4, at(90)}}, {2, {}}, false, 3600 * 4 * mps * 0.2},
        {"an x4 that ended before the save", 3600, {{4, at(-5)}}, {2, {}}, false, 3600 * mps * 0.2},
        {"x10 for 10 min and x2 for 40 min, the advert for 20",
         3600, {{2, at(40)}, {10, at(10)}}, {2, at(20)}, false,
         (600 * 40 + 600 * 4 + 1200 * 2 + 1200 * 1) * mps * 0.2},
        {"X2Boost doubles it all", 3600, {{4, at(30)}}, {2, {}}, true, (1800 * 4 + 1800) * mps * 0.2 * 2},
        {"a factor of 0 or less is skipped", 3600, {{0, at(30)}, {-2, at(40)}, {2, at(30)}}, {2, {}}, false,
         (1800 * 2 + 1800) * mps * 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OfflineMoneyInputs in;
        in.Away = TimeSpan::FromSeconds(c.awaySeconds);
        in.SaveTime = save;
        in.Multipliers = c.multipliers;
        in.AdBoost = c.ad;
        in.MoneyPerSec = mps;
        in.X2Boost = c.x2Boost;
        EXPECT_NEAR(CalculateOfflineMoney(in), c.expected, 1e-9 * c.expected);
    }
}

TEST(OfflineMoney, FiftyRunningFactorsDoNotOverflowTheProduct) {
    const DateTime save(2026, 1, 1);
    std::vector<OfflineFactor> factors;
    for (int i = 0; i < 50; ++i) factors.push_back({10, save.AddHours(3)});
    OfflineMoneyInputs in{TimeSpan::FromHours(2), save, factors, {2, {}}, 1, false, 0.2};
    EXPECT_NEAR(CalculateOfflineMoney(in) / (7200 * 0.2 * std::pow(10.0, 50)), 1.0, 1e-12);
}

// Past the largest finite amount the reckoning saturates; a product that overflowed meets an income
// or a ratio of 0 as 0, never as NaN.
TEST(OfflineMoney, AProductOrIncomePastTheLargestAmountSaturatesAndNeverMakesNaN) {
    const DateTime save(2026, 1, 1);
    std::vector<OfflineFactor> overflowing;
    for (int i = 0; i < 400; ++i) overflowing.push_back({10, save.AddHours(3)});
    constexpr double kMax = std::numeric_limits<double>::max();
    struct Case {
        const char* what;
        std::vector<OfflineFactor> multipliers;
        double moneyPerSec;
        bool x2Boost;
        double ratio;
        double expected;
    };
    const Case cases[] = {
        {"400 running x10", overflowing, 1, false, 1, kMax},
        {"400 running x10 and no income", overflowing, 0, false, 1, 0},
        {"400 running x10 and a ratio of 0", overflowing, 1, false, 0, 0},
        {"a huge income doubled", {}, 1e307, true, 1, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OfflineMoneyInputs in{TimeSpan::FromHours(2), save, c.multipliers, {2, {}}, c.moneyPerSec, c.x2Boost, c.ratio};
        EXPECT_EQ(CalculateOfflineMoney(in), c.expected);
    }
}

class OfflineTest : public EconomyWorld {
protected:
    // Two houses of 100 with 97 and 50 citizens, a store and a car serving 3 purchases a second, so
    // the city earns 3 a second however many are born. Births of 2 per house and minute (research).
    void OpenTown() {
        ReplaceEconomyTables(SmallTables({100, 100}, {3}, {3}, 2));
        OpenCity();
        Build(2, 1, 1);
        houses().Houses[0].SetPeople(97);
        houses().Houses[1].SetPeople(50);
        research().C_BirthsPerHouse->Value = 2;
        stepper.setFrameSeconds(0.05);
        stepper.RunFor(1);  // the start of the world reckons nothing: under a second since the first clock record
        ASSERT_LT(offline().TimeAway, TimeSpan::FromSeconds(1));
        ASSERT_EQ(offline().Money, 0);
    }
    // The app goes to the background for `seconds` and comes back; the reckoning runs.
    void Away(double seconds) {
        engine::Runtime::ApplicationPause(true);
        engine::Clocks::Advance(seconds);
        engine::Runtime::ApplicationPause(false);
        stepper.RunFor(1);
    }
    static double Largest(const std::vector<double>& credits) {
        return credits.empty() ? 0 : *std::max_element(credits.begin(), credits.end());
    }
    static OfflineManager& offline() { return *OfflineManager::Instance; }
};

TEST_F(OfflineTest, AnAbsenceOfAMinuteOrLessIsHandedOverAtOnceInFull) {
    OpenTown();
    const double mps = game().MoneyPerSec();
    people().CurrentPromotion = 0;  // the gauge was spent before the app went away
    const auto credits = MoneyCredits([&] { Away(45); });
    const double away = offline().OfflineTimeSpan.TotalSeconds();
    EXPECT_GE(away, 45);
    EXPECT_LT(away, 46);  // the reckoning waits a frame and half a second after the return
    EXPECT_DOUBLE_EQ(mps, 3);
    EXPECT_NEAR(Largest(credits), mps * away, 1e-9);
    EXPECT_FALSE(offline().WaitindToCollect);
    // Births at the full rate (no ratio): 2 a minute in each house, both have room for that.
    EXPECT_NEAR(offline().MaxPeoplePerHouse, 2 * away / 60, 1e-9);
    EXPECT_NEAR(offline().People, 2 * 2 * away / 60, 1e-9);
    // Refilled for the time away (a second of play alone would give 6).
    EXPECT_DOUBLE_EQ(people().CurrentPromotion, people().MaxPromotion());
}

TEST_F(OfflineTest, ALongAbsenceIsCappedAnnouncedDoubledOnceAndCollected) {
    OpenTown();
    int announced = 0;
    auto listener = OfflineManager::OnOfflineIncome.SubscribeScoped([&] { ++announced; });
    const double mps = game().MoneyPerSec();
    const auto credits = MoneyCredits([&] { Away(3 * 3600); });
    EXPECT_EQ(offline().OfflineTimeSpan, TimeSpan::FromHours(2));  // the cap
    EXPECT_GT(offline().TimeAway, TimeSpan::FromHours(3));
    EXPECT_NEAR(offline().Money, 0.2 * mps * 7200, 1e-6);
    EXPECT_LT(Largest(credits), 1);  // only the income ticks: the reward waits
    // 0.2 × 120 min × 2 = 48 births a house, the first house has room for 3 only (less the few
    // born in the second played since).
    EXPECT_NEAR(offline().People, 3 + 48, 0.1);
    EXPECT_LE(offline().People, 3 + 48);
    EXPECT_NEAR(offline().MaxPeoplePerHouse, 48, 1e-9);
    EXPECT_TRUE(offline().WaitindToCollect);
    EXPECT_TRUE(offline().CanDouble);
    EXPECT_EQ(announced, 1);

    offline().Double();
    offline().Double();  // the second does nothing
    EXPECT_EQ(announced, 2);
    EXPECT_FALSE(offline().CanDouble);
    EXPECT_NEAR(offline().Money, 0.4 * mps * 7200, 1e-6);

    recorded.sound.Clear();
    const double money = game().Money;
    offline().Collect();
    EXPECT_NEAR(game().Money - money, 0.4 * mps * 7200, 1e-6);
    EXPECT_DOUBLE_EQ(houses().Houses[0].PeopleCount, 100);
    EXPECT_DOUBLE_EQ(houses().Houses[1].PeopleCount, 100);  // 96 doubled, capped at the room
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"UICashReward"});
    EXPECT_FALSE(offline().WaitindToCollect);
    EXPECT_EQ(offline().Money, 0);
    offline().Collect();  // nothing waits any more
    EXPECT_NEAR(game().Money - money, 0.4 * mps * 7200, 1e-6);
}

TEST_F(OfflineTest, TheBankAndResearchRaiseRatioAndCapAndMultipliersPayTheirSegments) {
    OpenTown();
    auto listener = OfflineManager::OnOfflineIncome.SubscribeScoped([] {});
    BoostsManager::Instance->SetX2Offline(true);
    research().E_OfflineTimeIncreased->Value = 30;  // minutes
    EXPECT_EQ(offline().MaxOfflineTimeSpan(), TimeSpan::FromMinutes(300));
    EXPECT_DOUBLE_EQ(offline().OfflineIncomeRatio(), 0.4);
    EXPECT_DOUBLE_EQ(offline().OfflineBirthsRatio(), 0.4);
    BoostsManager::Instance->SetX2Offline(false);

    // An x4 running for half an hour of a one-hour absence.
    MultipliersManager& multipliers = *MultipliersManager::Instance;
    multipliers.AddMultipliersToOwned(2, 1);  // the shipped x4 for 30 minutes
    ASSERT_EQ(multipliers.BoostById(2)->Multiplier, 4);
    ASSERT_TRUE(multipliers.UseMultiplier(*multipliers.BoostById(2)));
    const double mps = game().MoneyPerSec();
    const DateTime end = multipliers.AllMultipliers()[0].EndTime;
    Away(3600);
    const double before = (end - ZEBTime::Instance->SaveDateTime()).TotalSeconds();  // x4 part
    const double after = offline().OfflineTimeSpan.TotalSeconds() - before;
    EXPECT_NEAR(offline().Money, (before * 4 + after) * mps * 0.2, 1e-6);
}

TEST_F(OfflineTest, CitizensBornAwayAreHandedOverWithoutAnyMoneyAndWithoutAListener) {
    ReplaceEconomyTables(SmallTables({100}, {30}, {30}, 1));
    OpenCity();
    Build(1, 0, 0);  // a house, no store: nothing is earned
    research().C_BirthsPerHouse->Value = 1;
    stepper.setFrameSeconds(0.05);
    stepper.RunFor(1);
    ASSERT_EQ(game().MoneyPerSec(), 0);
    Away(3600);  // nothing listens: the reward is handed over rather than lost
    EXPECT_NEAR(houses().Houses[0].PeopleCount, 0.2 * 60, 0.1);  // and the few born while playing
    EXPECT_FALSE(offline().WaitindToCollect);

    auto listener = OfflineManager::OnOfflineIncome.SubscribeScoped([] {});
    Away(3600);  // with a listener it is announced, money or not
    EXPECT_TRUE(offline().WaitindToCollect);
    EXPECT_NEAR(offline().People, 0.2 * offline().OfflineTimeSpan.TotalMinutes(), 1e-9);
    EXPECT_EQ(offline().Money, 0);
}

// Research values out of range (an edited table, a huge grant) must not turn the births away
// into NaN: the panel would read it and the houses would keep it.
struct BirthsCase {
    const char* what;
    double birthsPerHouse, birthsWhileAway;  // the C_BirthsPerHouse and E_BirthsWhileAway cells
    bool fillsTheRoom;                       // else nobody is born
};
void PrintTo(const BirthsCase& c, std::ostream* os) { *os << c.what; }

class OfflineBirthsTest : public OfflineTest, public testing::WithParamInterface<BirthsCase> {};

TEST_P(OfflineBirthsTest, ABirthsRateThatIsNotFiniteNeverMakesNaNCitizens) {
    const BirthsCase& c = GetParam();
    OpenTown();
    auto listener = OfflineManager::OnOfflineIncome.SubscribeScoped([] {});
    research().C_BirthsPerHouse->Value = c.birthsPerHouse;
    research().Cell(ReferenceValue::E_BirthsWhileAway)->Value = c.birthsWhileAway;
    const double room = houses().Houses[0].PlacesLeft() + houses().Houses[1].PlacesLeft();
    Away(3600);
    ASSERT_TRUE(offline().WaitindToCollect);
    EXPECT_TRUE(std::isfinite(offline().MaxPeoplePerHouse)) << offline().MaxPeoplePerHouse;
    EXPECT_NEAR(offline().People, c.fillsTheRoom ? room : 0, 1e-9);
    offline().Collect();
    stepper.RunFor(1.5);  // a birth step in play with the same research
    for (const HouseData& house : houses().Houses) EXPECT_TRUE(std::isfinite(house.PeopleCount)) << house.PeopleCount;
}

INSTANTIATE_TEST_SUITE_P(Rates, OfflineBirthsTest,
                         testing::Values(BirthsCase{"births not a number", std::nan(""), 1, false},
                                         BirthsCase{"an infinite ratio times no births", 0,
                                                    std::numeric_limits<double>::infinity(), false},
                                         BirthsCase{"infinite births fill the room",
                                                    std::numeric_limits<double>::infinity(), 1, true}));

TEST_F(OfflineTest, AWaitingRewardIsHandedOverBeforeTheNextReckoningAndAReloadedWorldPaysNothing) {
    OpenTown();
    auto listener = OfflineManager::OnOfflineIncome.SubscribeScoped([] {});
    Away(3600);
    ASSERT_TRUE(offline().WaitindToCollect);
    const double first = offline().Money;
    const double money = game().Money;
    Away(600);  // the first reward was never collected: it is paid, and the new absence reckoned
    EXPECT_GT(game().Money - money, first);
    EXPECT_TRUE(offline().WaitindToCollect);
    EXPECT_NEAR(offline().OfflineTimeSpan.TotalSeconds(), 600.5, 0.1);
    offline().Collect();

    // A world loaded during the run (a city move, a prestige, an adopted cloud save) is no return
    // from an absence: the time played since the last return is not paid again.
    stepper.RunFor(120);
    SaveManager::Instance->Save();
    const auto credits = MoneyCredits([&] {
        LoadCity();
        stepper.RunFor(2);
    });
    EXPECT_EQ(offline().TimeAway, TimeSpan::Zero());
    EXPECT_LT(Largest(credits), 1);
}

}  // namespace
}  // namespace economy_test
