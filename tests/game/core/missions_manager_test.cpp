// Missions: the progress of every kind of mission, claiming and its reward, the chain through a
// restart, a city move and a prestige, and the faults of the chain's content.
#include "game/core/missions_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/content_error.h"
#include "game/core/economy_world.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/multipliers_manager.h"
#include "game/progression/parcel_manager.h"
#include "game/progression/plane_manager.h"

namespace economy_test {
namespace {

using T = MissionType;

// Plays mission chains in a small world and checks how progress is measured, what a claim gives
// and what survives a restart, a city move or a prestige. A test installs its chain with UseChain
// and only then opens the city, because the chain is read at opening. It then moves the counters
// behind the current mission and claims with CompleteMission, which makes the next mission current
// and fixes its start value. The chain and the tables are global, so the fixture swaps them for
// each test. The tests of the texts and of the table reader at the end need no world.
S_Upgrade ResearchRow(int32_t id, int32_t tier, int32_t maxLevel) {
    S_Upgrade u;
    u.ID = id;
    u.Name = "Research_Houses";
    u.Description = "Research_Houses_Desc";
    u.IncreaseBy = 10;
    u.MaxLevel = maxLevel;
    u.Tier = tier;
    u.RefValue = ReferenceValue::C_HousesCapacityIncreased;
    return u;
}

// Gives each test the same small research and economy tables and puts the real mission chain back
// afterwards. A test supplies its own chain before it opens a city.
class MissionsTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        // Copied once, at the first SetUp and so before a test of this fixture replaces the chain.
        // Being static, the copy outlives the single fixture objects, and the pointer to it stays
        // valid for each TearDown.
        static const MissionsData real = GetMissionsData();
        realMissions_ = &real;
        // Tier 1 holds two rows (one of level 2), tier 2 none, though the tier table has it.
        ResearchTables research;
        research.Common.upgradesData = {ResearchRow(1, 1, 2), ResearchRow(2, 1, 1)};
        research.Common.minimumResearchesPerTiers = {{1, 0}, {2, 0}};
        // ResearchRow fills in a common houses upgrade, so the two lines below turn this row into
        // a multiplying epic one.
        research.Epic.upgradesData = {ResearchRow(11, 0, 3)};
        research.Epic.upgradesData[0].RefValue = ReferenceValue::E_CityValuation;
        research.Epic.upgradesData[0].UpgradeType = UpgradeType::Multiply;
        ReplaceResearchTables(std::move(research));
        // Three cities of one house (100), one store (2/s) and one vehicle (8/s).
        ReplaceEconomyTables(SmallTables({100}, {2}, {8}, 1, 3));
    }
    void TearDown() override {
        // The replaced chain is global and would otherwise reach the tests that run later.
        ReplaceMissionsData(*realMissions_);
        EconomyWorld::TearDown();
    }

    static void UseChain(std::vector<Mission> chain) { ReplaceMissionsData(MissionsData{std::move(chain)}); }
    static MissionsManager& missions() { return *MissionsManager::instance; }
    // Valid only while a mission is current: after the last claim, or with an empty chain,
    // CurrentMission is null and must be checked directly.
    static const Mission& current() { return *missions().CurrentMission; }

private:
    const MissionsData* realMissions_ = nullptr;
};

ZebReward Money(double amount) { return {RewardType::Money, amount}; }
ZebReward Gold(double amount) { return {RewardType::Gold, amount}; }

TEST_F(MissionsTest, EveryMissionTypeMeasuresItsCounterFromItsStartValue) {
    // Shows which missions count from their start and which read the plain value. Research goes
    // from 6 to 9 with a target of 4, so progress is (9 - 6) / 4 = 0.75. CityEarnings goes from 50
    // to 100 with a target of 200 and gives 100 / 200 = 0.5, ignoring the 50.
    struct Case {
        T type;
        double target;
        std::function<void(double)> set;  // sets the counter the mission reads
        double before;  // when the mission becomes current
        double after;
        double progress;
    };
    // A reference to the instance pointer, not a copy of it, so the lambdas reach the manager that
    // is current when they run, after each case has opened its city.
    auto& g = GameManager::instance;
    // The CompleteTier case raises row 1 to its full level 2 and leaves row 2 at 0. That is one
    // finished row of two, 0.5, and not 2 of the tier's 3 levels.
    const std::vector<Case> cases = {
        {T::CityEarnings, 200, [&](double v) { g->CityEarnings = v; }, 50, 100, 0.5},
        {T::MoneyInBank, 40, [&](double v) { g->Money = v; }, 99, 10, 0.25},
        {T::Research, 4, [](double v) { research().LifetimeCommonUpgrades = int32_t(v); }, 6, 9, 0.75},
        // One house of 100, 60 citizens: 2 purchases a second.
        {T::PurchasesPerSec, 4, [](double v) { houses().Houses[0].SetPeople(v); }, 0, 60, 0.5},
        {T::PackagesCaught, 5, [](double v) { PlaneManager::instance->LifetimePackagesCaught = int32_t(v); }, 3, 4, 0.2},
        // 90 citizens buy 3 a second, the store serves 2, at 1 a purchase: 2 a second.
        {T::EarningsPerSec, 8, [](double v) { houses().Houses[0].SetPeople(v); }, 0, 90, 0.25},
        {T::People, 80, [](double v) { houses().Houses[0].SetPeople(v); }, 0, 20, 0.25},
        {T::GrowCity, 50, [](double v) { people().LifetimePeoplePromotion = v; }, 120, 170, 1},
        {T::UseBoost, 2, [](double v) { BoostsManager::Instance->LifetimeBoostUsed = int32_t(v); }, 1, 2, 0.5},
        {T::TransportPerSec, 16, [](double) {}, 0, 0, 0.5},  // the vehicle carries 8
        {T::CompleteTier, 1, [](double v) { research().FindCommon(1)->SetLevel(int32_t(v)); }, 0, 2, 0.5},
        {T::ResearchMoreEpic, 2, [](double v) { research().FindEpic(11)->SetLevel(int32_t(v)); }, 1, 2, 0.5},
        {T::LifetimeEarnings, 1000, [&](double v) { g->LifetimeEarnigns = v; }, 0, 250, 0.25},
        {T::CarTap, 10, [](double v) { vehicles().CarTaps = v; }, 7, 12, 0.5},
        {T::PeopleTap, 10, [](double v) { people().PeopleTaps = v; }, 7, 9, 0.2},
        {T::OpenParcels, 2, [](double v) { ParcelManager::Instance->OpenedParcels = int32_t(v); }, 5, 6, 0.5},
        {T::WatchTVAds, 4, [](double v) { MultipliersManager::Instance->TVAdsWatched = int32_t(v); }, 2, 5, 0.75},
        {T::UseMultipliers, 4, [](double v) { MultipliersManager::Instance->MultipliersUsed = int32_t(v); }, 1, 2, 0.25},
        // Not divided by the target: one prestige ever done is enough.
        {T::Prestige, 3, [](double v) { prestige().Prestiges = int32_t(v); }, 0, 1, 1},
        // Faults: no target, or a tier without research, reads as done rather than as NaN.
        {T::CityEarnings, 0, [&](double v) { g->CityEarnings = v; }, 0, 0, 1},
        {T::MoneyInBank, -5, [&](double v) { g->Money = v; }, 0, 0, 1},
        {T::CompleteTier, 2, [](double) {}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(MissionTypeName(c.type)) + " target " + std::to_string(c.target));
        // Mission 0 has a target of 0 and so reads as done at once. Claiming it lets the test
        // choose the moment at which mission 1 becomes current.
        UseChain({Mission(0, T::MoneyInBank, 0, Money(1)), Mission(1, c.type, c.target, Money(1))});
        OpenCity();
        Build(1, 1, 1);
        c.set(c.before);
        ASSERT_TRUE(missions().CompleteMission());  // mission 1 becomes current now, with its start value
        // The setters overwrite the counter instead of adding to it, so the 1 of money paid for
        // mission 0 does not disturb the earnings and money cases.
        c.set(c.after);
        research().CalculateMultipliers();
        EXPECT_NEAR(missions().CalculateMissionProgress(), c.progress, 1e-6);
        EXPECT_FALSE(missions().MissionDescription(current()).empty());
    }
}

TEST_F(MissionsTest, StartNewCityCompletesInTheNextCityOrAfterAPrestige) {
    UseChain({Mission(0, T::StartNewCity, 1, Money(1)), Mission(1, T::StartNewCity, 1, Money(1))});
    OpenCity(0);
    EXPECT_EQ(missions().CalculateMissionProgress(), 0);
    cities().LoadNextCityHack();
    ASSERT_TRUE(RunUntilCity(1));
    EXPECT_EQ(missions().CalculateMissionProgress(), 1);
    ASSERT_TRUE(missions().CompleteMission());
    // The start value is the ID of the city in which the mission became current, so the move that
    // completed mission 0 does not count for mission 1 as well.
    EXPECT_EQ(current().StartValue, 1);
    EXPECT_EQ(missions().CalculateMissionProgress(), 0);
    SaveManager::Instance->Save();
    prestige().Prestige();
    ASSERT_TRUE(RunUntilCity(0));
    EXPECT_EQ(current().ID, 1);
    // City 0 lies below the start value of 1 and still completes the mission: progress here does
    // not depend on reaching a higher city ID.
    EXPECT_EQ(missions().CalculateMissionProgress(), 1);
}

TEST_F(MissionsTest, ClaimingBelowFullDoesNothingAndAtFullGivesTheRewardOnceAndMovesOn) {
    UseChain({Mission(0, T::MoneyInBank, 100, Money(500)), Mission(1, T::CarTap, 3, Gold(12)),
              Mission(2, T::MoneyInBank, 1, ZebReward(RewardType::People, 50))});
    OpenCity();
    std::vector<int32_t> claimed;
    auto sub = MissionsManager::OnMissionCompleted.SubscribeScoped([&](const Mission& m) { claimed.push_back(m.ID); });
    // One short of the target. The refused claim must leave the money and the current mission as
    // they were.
    game().Money = 99;
    EXPECT_FALSE(MissionsManager::FirstMissionCompleted());
    EXPECT_FALSE(missions().CompleteMission());
    EXPECT_EQ(game().Money, 99);
    EXPECT_EQ(current().ID, 0);

    game().Money = 100;
    ASSERT_TRUE(missions().CompleteMission());
    // 100 + 500: a mission that asks for money in the bank does not take it, the reward comes on
    // top.
    EXPECT_EQ(game().Money, 600);
    EXPECT_EQ(claimed, std::vector<int32_t>{0});
    EXPECT_TRUE(MissionsManager::FirstMissionCompleted());
    const std::vector<std::string> sounds = recorded.sound.Names();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "UICashReward"), sounds.end());

    // Taps before the mission became current do not count.
    vehicles().CarTaps += 3;
    EXPECT_DOUBLE_EQ(missions().CalculateMissionProgress(), 1);
    // Only the difference is checked, so the test does not depend on the gold the player starts
    // with.
    const int32_t goldBefore = gold().Gold;
    ASSERT_TRUE(missions().CompleteMission());
    EXPECT_EQ(gold().Gold, goldBefore + 12);

    // Citizens arrive in the houses.
    Build(1, 0, 0);
    // The money left from the first claim already fills this target of 1. The house built just
    // before has 100 places, so all 50 citizens of the reward find room.
    ASSERT_TRUE(missions().CompleteMission());
    EXPECT_EQ(people().People(), 50);
    // The end of the chain: there is no current mission, progress reads 0 and another claim is
    // refused instead of failing.
    EXPECT_EQ(missions().CurrentMission, nullptr);
    EXPECT_EQ(missions().CalculateMissionProgress(), 0);
    EXPECT_FALSE(missions().CompleteMission());
    // One signal for each successful claim, in chain order; the refused claims sent none.
    EXPECT_EQ(claimed, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(MissionsTest, BoostAndEpicResearchRewardsArriveInTheStockAndTheResearch) {
    // Taken from the loaded multiplier data, so the test holds whatever IDs the content uses.
    const int32_t boostId = GetMultipliersData().MultiplierBoosts.front().ID;
    UseChain({Mission(0, T::MoneyInBank, 1, ZebReward(RewardType::Boost, boostId)),
              Mission(1, T::MoneyInBank, 1, ZebReward(RewardType::EpicResearch, 11))});
    OpenCity();
    // Covers both missions, each with a target of 1, since claiming the first does not spend the
    // money.
    game().Money = 5;
    const int32_t owned = MultipliersManager::Instance->BoostById(boostId)->AmountOwned;
    EXPECT_NE(MissionsManager::MissionDescription(current()), "");
    ZebReward shown = current().Reward;
    // A reward that names an existing boost must show its own text and not the fallback for
    // unknown rewards.
    EXPECT_NE(shown.ToString(), engine::Term("Rewards_Unknown"));
    ASSERT_TRUE(missions().CompleteMission());
    EXPECT_EQ(MultipliersManager::Instance->BoostById(boostId)->AmountOwned, owned + 1);
    ASSERT_TRUE(missions().CompleteMission());
    EXPECT_EQ(research().FindEpic(11)->Level, 1);
}

TEST_F(MissionsTest, ARestartKeepsTheCurrentMissionAndItsStartValueAndCityMovesKeepTheChain) {
    UseChain({Mission(0, T::MoneyInBank, 1, Money(1)), Mission(1, T::GrowCity, 50, Money(1)),
              Mission(2, T::People, 10, Money(1))});
    OpenCity();
    people().LifetimePeoplePromotion = 120;
    game().Money = 5;
    ASSERT_TRUE(missions().CompleteMission());
    EXPECT_EQ(current().StartValue, 120);
    // Moves the counter on before the save. If loading took the start value anew it would be 150
    // and progress would fall to 0; with the saved 120 it is (150 - 120) / 50 = 0.6.
    people().LifetimePeoplePromotion = 150;
    SaveManager::Instance->Save();

    OpenCity();  // a restart: the chain is read again, the state comes from the save
    EXPECT_EQ(current().ID, 1);
    EXPECT_EQ(current().StartValue, 120);
    EXPECT_DOUBLE_EQ(missions().CalculateMissionProgress(), 0.6);

    cities().LoadNextCityHack();
    ASSERT_TRUE(RunUntilCity(1));
    EXPECT_EQ(current().ID, 1);
    EXPECT_EQ(current().StartValue, 120);
    // The claimed missions keep their mark as well, so a move to another city does not offer them
    // again.
    EXPECT_TRUE(missions().Missions[0].Completed);
}

TEST_F(MissionsTest, TheSavedRecordsDecideTheCurrentMissionAndUnknownKeysAreKeptAside) {
    std::vector<Mission> chain;
    for (int32_t id = 0; id < 8; ++id) chain.emplace_back(id, T::CarTap, 5, Money(1));
    UseChain(chain);
    std::vector<MissionData> records;
    // Missions 0 to 4 are claimed, 5 is open with a start value of 7, and 6 and 7 have no record
    // at all. Record 42 belongs to no mission of the chain.
    for (int32_t id = 0; id < 5; ++id) records.emplace_back(id, true, 0);
    records.emplace_back(5, false, 7);
    records.emplace_back(42, true, 0);
    SaveManager::Instance->Save({{"MissionData", RecordListToValue(records), SAVE_PERMANENT}});
    OpenCity();
    // The first mission not yet claimed becomes current, and it takes its start value from its
    // record rather than from the counter.
    EXPECT_EQ(current().ID, 5);
    EXPECT_EQ(current().StartValue, 7);
    EXPECT_TRUE(log.contains("mission 42"));
    const std::vector<MissionData> saved = missions().MissionDataList();
    // Eight missions of the chain plus the unknown record, which comes last. Writing it back keeps
    // its data through the next save.
    ASSERT_EQ(saved.size(), 9u);
    EXPECT_EQ(saved[5], MissionData(5, false, 7));
    EXPECT_EQ(saved[8], MissionData(42, true, 0));
}

TEST_F(MissionsTest, AnEmptyChainAndContentNamingNothingAreLoggedAndSkipped) {
    UseChain({});
    OpenCity();
    EXPECT_TRUE(log.contains("the mission list is empty"));
    EXPECT_EQ(missions().CurrentMission, nullptr);
    // With no mission to claim the call returns false, just as it does after the end of a chain.
    EXPECT_FALSE(missions().CompleteMission());

    // The two kinds of bad content are treated differently. Mission 0 asks for a tier that does
    // not exist and is passed over, so mission 1 is current straight after opening. Missions 1 and
    // 2 only have rewards that name nothing: they are logged at opening but can still be played
    // and claimed.
    UseChain({Mission(0, T::CompleteTier, 9, Money(1)), Mission(1, T::MoneyInBank, 1, ZebReward(RewardType::EpicResearch, 77)),
              Mission(2, T::MoneyInBank, 1, ZebReward(RewardType::Boost, 12345))});
    OpenCity();
    EXPECT_TRUE(log.contains("tier 9, which does not exist"));
    EXPECT_EQ(current().ID, 1);
    EXPECT_TRUE(log.contains("the reward of mission 1 names nothing"));
    EXPECT_TRUE(log.contains("the reward of mission 2 names nothing"));
    game().Money = 10;
    ASSERT_TRUE(missions().CompleteMission());
    EXPECT_EQ(research().EpicUpgradesDone(), 0);  // nothing given, the mission claimed all the same
    EXPECT_EQ(current().ID, 2);
}

// Counts read without decimals; rates, capacities and money keep the short form's two decimals, as
// the texts give them (the first city's "Increase cars capacity to 2.90" is such a capacity).
TEST(MissionTexts, CountsReadWithoutDecimalsAndRatesWithThem) {
    // These tests run without a world, so they load the texts themselves and fix the language, on
    // which the expected words and figures depend.
    engine::Localization::Load();
    engine::Localization::SetCurrentLanguage("en");
    struct Case {
        MissionType type;
        double target;
        const char* shown;  // the figure as the text carries it
    };
    // Counts still get a thousands separator, so 1500 reads as 1,500, while a rate of 2.9 is
    // filled up to 2.90.
    const Case cases[] = {
        {MissionType::Research, 3, "3"},           {MissionType::PackagesCaught, 3, "3"},
        {MissionType::CompleteTier, 2, "2"},       {MissionType::ResearchMoreEpic, 1, "1"},
        {MissionType::CarTap, 5, "5"},             {MissionType::PeopleTap, 3, "3"},
        {MissionType::OpenParcels, 1, "1"},        {MissionType::WatchTVAds, 1, "1"},
        {MissionType::UseMultipliers, 1, "1"},     {MissionType::People, 20, "20"},
        {MissionType::GrowCity, 1500, "1,500"},    {MissionType::TransportPerSec, 2.9, "2.90"},
        {MissionType::PurchasesPerSec, 4.1, "4.10"}, {MissionType::EarningsPerSec, 150, "150.00"},
    };
    for (const Case& c : cases) {
        const std::string text = MissionsManager::MissionDescription(Mission(0, c.type, c.target, ZebReward()));
        EXPECT_NE(text.find(c.shown), std::string::npos) << MissionTypeName(c.type) << ": " << text;
        // Finding the figure is not enough, because "1.00" also contains "1". For a count the
        // whole text must therefore be free of points, which means the English texts of these
        // missions cannot contain a full stop either.
        if (std::string(c.shown).find('.') == std::string::npos) {
            EXPECT_EQ(text.find('.'), std::string::npos) << MissionTypeName(c.type) << ": " << text;
        }
    }
}

// A count of one reads in the singular: the chain asks for one research, one parcel, one advert.
TEST(MissionTexts, ACountOfOneReadsInTheSingular) {
    engine::Localization::Load();
    engine::Localization::SetCurrentLanguage("en");
    struct Case {
        MissionType type;
        const char* one;    // the end of the text for a target of 1
        const char* three;  // and for 3
    };
    // The epic research endings carry no figure, so that case checks only the form of the noun.
    const Case cases[] = {
        {MissionType::Research, "1 thing", "3 things"},
        {MissionType::PackagesCaught, "1 package from the planes", "3 packages from the planes"},
        {MissionType::ResearchMoreEpic, "more EPIC thing", "more EPIC things"},
        {MissionType::CarTap, "1 driving car", "3 driving cars"},
        {MissionType::PeopleTap, "1 citizen", "3 citizens"},
        {MissionType::OpenParcels, "1 parcel", "3 parcels"},
        {MissionType::WatchTVAds, "1 advert", "3 adverts"},
        {MissionType::UseMultipliers, "1 multiplier", "3 multipliers"},
    };
    // Comparing the end catches a wrong plural, which a plain search would not: "1 parcel" is also
    // found inside "1 parcels". The length is checked first because the subtraction would wrap
    // round for a text shorter than the ending.
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    for (const Case& c : cases) {
        const auto text = [&](double target) {
            return MissionsManager::MissionDescription(Mission(0, c.type, target, ZebReward()));
        };
        EXPECT_TRUE(endsWith(text(1), c.one)) << MissionTypeName(c.type) << ": " << text(1);
        EXPECT_TRUE(endsWith(text(3), c.three)) << MissionTypeName(c.type) << ": " << text(3);
    }
}

TEST(MissionsTable, TheReaderRefusesWhatTheChainCannotUse) {
    auto parse = [](const char* text) { return ParseMissionsData(nlohmann::json::parse(text), "MissionsData.json"); };
    // The rows are given with ID 3 before ID 1 and must come out sorted, so the row of type 6,
    // People, ends up second.
    const MissionsData ok = parse(R"({"missionsData": [
        {"ID": 3, "MissionType": 6, "Target": 20, "Reward": {"RewardType": 0, "Value": 5}},
        {"ID": 1, "MissionType": 2, "Target": 1, "Reward": {"RewardType": 1, "Value": 4}}]})");
    ASSERT_EQ(ok.missionsData.size(), 2u);
    EXPECT_EQ(ok.missionsData[0].ID, 1);  // by ID
    EXPECT_EQ(ok.missionsData[1].MissionType, T::People);
    // In turn: an unknown mission type, an unknown reward type, an ID used twice and a mission
    // without a reward. Each text is well-formed JSON, so the error has to come from the mission
    // reader and not from the JSON parser.
    for (const char* bad : {
             R"({"missionsData": [{"ID": 0, "MissionType": 20, "Target": 1, "Reward": {"RewardType": 0, "Value": 1}}]})",
             R"({"missionsData": [{"ID": 0, "MissionType": 1, "Target": 1, "Reward": {"RewardType": 7, "Value": 1}}]})",
             R"({"missionsData": [{"ID": 0, "MissionType": 1, "Target": 1, "Reward": {"RewardType": 0, "Value": 1}},
                                  {"ID": 0, "MissionType": 1, "Target": 1, "Reward": {"RewardType": 0, "Value": 1}}]})",
             R"({"missionsData": [{"ID": 0, "MissionType": 1, "Target": 1}]})",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parse(bad), engine::ContentError);
    }
}

}  // namespace
}  // namespace economy_test
