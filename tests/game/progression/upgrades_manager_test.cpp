// Research: the 32 cells in their stable order with their neutral values, the effect of each type of
// upgrade, buying common research, granting epic research, and the levels through saves and city moves.
#include "game/progression/upgrades_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/core/economy_world.h"

namespace economy_test {
namespace {

using R = ReferenceValue;

class UpgradesManagerTest : public EconomyWorld {};

TEST(UpgradesCells, EveryReferenceValueHasItsNameAndNeutralValueInItsStableOrder) {
    struct Row {
        R value;
        int index;
        const char* name;
        double neutral;
    };
    const Row rows[] = {
        {R::C_PurchaseValueIncreased, 0, "C_PurchaseValueIncreased", 1},
        {R::C_PurchaseValueMultiply, 1, "C_PurchaseValueMultiply", 1},
        {R::C_PurchaseInterval, 2, "C_PurchaseInterval", 1},
        {R::C_RefillRateIncreased, 3, "C_RefillRateIncreased", 1},
        {R::C_HousesCapacityIncreased, 4, "C_HousesCapacityIncreased", 1},
        {R::C_BusinessesCapacityIncreased, 5, "C_BusinessesCapacityIncreased", 1},
        {R::C_VehiclesCapacityIncreased, 6, "C_VehiclesCapacityIncreased", 1},
        {R::C_BirthsPerHouse, 7, "C_BirthsPerHouse", 0},
        {R::C_PromotionCapacity, 8, "C_PromotionCapacity", 0},
        {R::C_BonusPerRunningPercent, 9, "C_BonusPerRunningPercent", 0},
        {R::C_BonusPerRunningMax, 10, "C_BonusPerRunningMax", 2},
        {R::E_HoldPromotionPerSec, 11, "E_HoldPromotionPerSec", 0},
        {R::E_RefillRateIncreased, 12, "E_RefillRateIncreased", 1},
        {R::E_BirthRateIncreased, 13, "E_BirthRateIncreased", 1},
        {R::E_DoublerTimeIncreased, 14, "E_DoublerTimeIncreased", 0},
        {R::E_HouseCostReduced, 15, "E_HouseCostReduced", 1},
        {R::E_BusinessCostReduced, 16, "E_BusinessCostReduced", 1},
        {R::E_VehicleCostReduced, 17, "E_VehicleCostReduced", 1},
        {R::E_ResearchCostReduced, 18, "E_ResearchCostReduced", 1},
        {R::E_OfflineQualityIncreased, 19, "E_OfflineQualityIncreased", 1},
        {R::E_OfflineTimeIncreased, 20, "E_OfflineTimeIncreased", 0},
        {R::E_PackagesRewardIncreased, 21, "E_PackagesRewardIncreased", 1},
        {R::E_CityValueIncreased, 22, "E_CityValueIncreased", 1},
        {R::E_ParcelsUnlockTimeDecreased, 23, "E_ParcelsUnlockTimeDecreased", 1},
        {R::E_MultipliersTimeIncreased, 24, "E_MultipliersTimeIncreased", 1},
        {R::E_PrestigeBonusIncreased, 25, "E_PrestigeBonusIncreased", 1},
        {R::E_BonusPerRunningPercent, 26, "E_BonusPerRunningPercent", 0},
        {R::E_BonusPerRunningMax, 27, "E_BonusPerRunningMax", 0},
        {R::E_FullHousesBirths, 28, "E_FullHousesBirths", 1},
        {R::E_BirthsWhileAway, 29, "E_BirthsWhileAway", 1},
        {R::E_CityValuation, 30, "E_CityValuation", 1},
        {R::E_MorePrestigeWhenPrestige, 31, "E_MorePrestigeWhenPrestige", 1},
    };
    static_assert(std::size(rows) == kReferenceValueCount);
    UpgradesManager manager;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<int>(row.value), row.index);
        EXPECT_STREQ(UpgradesManager::Name(row.value), row.name);
        EXPECT_EQ(UpgradesManager::NeutralValue(row.value), row.neutral);
        EXPECT_EQ(manager.Cell(row.value)->Value, row.neutral);
        // Without a live manager the economy reads the neutral value.
        EXPECT_EQ(UpgradesManager::Get(row.value), row.neutral);
    }
    // Each reference value has a cell of its own.
    for (int i = 0; i < kReferenceValueCount; ++i)
        for (int j = i + 1; j < kReferenceValueCount; ++j)
            EXPECT_NE(manager.Cell(R(i)).get(), manager.Cell(R(j)).get()) << i << " " << j;
    EXPECT_EQ(manager.Cell(R::C_PurchaseInterval), manager.C_PurchaseInterval);
    EXPECT_EQ(manager.Cell(R::E_MorePrestigeWhenPrestige), manager.E_MorePrestigeWhenPrestige);
}

TEST(UpgradesCells, TheResetRestoresNeutralValuesInTheSameCells) {
    UpgradesManager manager;
    const MyDoubleRef held = manager.Cell(R::C_HousesCapacityIncreased);  // as an upgrade holds it
    for (int i = 0; i < kReferenceValueCount; ++i) manager.Cell(R(i))->Value = 7;
    EXPECT_EQ(held->Value, 7);
    EXPECT_EQ(manager.E_OfflineQualityIncrease(), 6);
    EXPECT_EQ(manager.E_FullHousesBirths(), 6);
    EXPECT_EQ(manager.E_BirthsWhileAway(), 6);
    manager.CalculateMultipliers();
    EXPECT_EQ(held.get(), manager.Cell(R::C_HousesCapacityIncreased).get());
    EXPECT_EQ(held->Value, 1);
    for (int i = 0; i < kReferenceValueCount; ++i) EXPECT_EQ(manager.Cell(R(i))->Value, UpgradesManager::NeutralValue(R(i)));
    EXPECT_EQ(manager.E_OfflineQualityIncrease(), 0);
    EXPECT_EQ(manager.E_FullHousesBirths(), 0);
    EXPECT_EQ(manager.E_BirthsWhileAway(), 0);
}

// --- one upgrade ---

S_Upgrade Row(int32_t id, R value, UpgradeType type, double step, int32_t maxLevel, double baseCost = 0,
              double costMultiplier = 1, int32_t tier = 1, std::string suffix = "") {
    S_Upgrade u;
    u.ID = id;
    u.Name = "Research_Houses";
    u.Description = "Research_Houses_Desc";
    u.IncreaseBy = step;
    u.MaxLevel = maxLevel;
    u.BaseCost = baseCost;
    u.CostMultiplier = costMultiplier;
    u.Tier = tier;
    u.RefValue = value;
    u.UpgradeType = type;
    u.Suffix = std::move(suffix);
    return u;
}

TEST(UpgradeEffects, EachTypeShowsAndAppliesItsTotalEffect) {
    engine::Localization::Load();
    engine::Localization::SetCurrentLanguage("en");
    using T = UpgradeType;
    struct Case {
        const char* name;
        T type;
        double step;
        int32_t level;
        double start;  // the cell before
        double percent;
        const char* benefit;
        double after;
    };
    const Case cases[] = {
        {"+10% at level 3", T::IncreasePercent, 10, 3, 1, 30, "+30%", 1.3},
        {"-5% at level 4", T::ReducePercent, 5, 4, 1, 20, "-20%", 0.8},
        {"2.5 counts as 2 (increase)", T::IncreasePercent, 2.5, 3, 1, 6, "+6%", 1.06},
        {"2.5 counts as 2 (reduction)", T::ReducePercent, 2.5, 3, 1, 6, "-6%", 0.94},
        {"2.5 counts as 2 (addition)", T::AddInt, 2.5, 3, 0, 6, "+6/min", 6},
        {"a decimal step adds its decimals", T::AddDouble, 2.5, 3, 0, 6, "+7.5/min", 7.5},
        {"x2 at level 3", T::Multiply, 200, 3, 1, 800, "x8", 8},
        {"x2 at level 0", T::Multiply, 200, 0, 1, 100, "x1", 1},
        // The power is scaled before it is cut: x1.5 at level 1 is worth its price.
        {"x1.5 at level 1", T::Multiply, 150, 1, 1, 150, "x1.5", 1.5},
        {"x1.5 at level 2", T::Multiply, 150, 2, 1, 225, "x2.25", 2.25},
        // Past 2^31 percent the figures stay exact.
        {"x2 at level 25", T::Multiply, 200, 25, 1, 3355443200.0, "x33554432", 33554432},
        // Stacked or saved above a lowered maximum, a reduction stops at 0.
        {"-30% at level 5", T::ReducePercent, 30, 5, 1, 150, "-150%", 0},
        {"level 0 changes nothing", T::IncreasePercent, 10, 0, 1.7, 0, "+0%", 1.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MyDoubleRef cell = MakeMyDouble(c.start);
        Upgrade u(Row(1, R::C_BirthsPerHouse, c.type, c.step, 30, 0, 1, 1, "Research_Suffix_PerMinute"), cell);
        u.SetLevel(c.level);
        EXPECT_DOUBLE_EQ(u.ValuePercent(), c.percent);
        EXPECT_EQ(u.BenefitString(), c.benefit);
        u.ApplyUpgrade();
        EXPECT_NEAR(cell->Value, c.after, 1e-12);
    }
    // A large step over many levels saturates the figure and the cell instead of reaching infinity.
    constexpr double kMax = std::numeric_limits<double>::max();
    for (const auto& [type, step, start] : {std::tuple{T::Multiply, 1e300, 1000.0}, std::tuple{T::IncreasePercent, 1e300, 1e10},
                                            std::tuple{T::AddInt, 1e300, kMax}}) {
        SCOPED_TRACE(static_cast<int>(type));
        const MyDoubleRef cell = MakeMyDouble(start);
        Upgrade u(Row(1, R::E_OfflineQualityIncreased, type, step, 30, 0, 1, 1), cell);
        u.SetLevel(20);
        EXPECT_TRUE(std::isfinite(u.ValuePercent()));
        u.ApplyUpgrade();
        EXPECT_EQ(cell->Value, kMax);
    }
    // Two percent increases on one cell multiply; two reductions subtract from the factor.
    const MyDoubleRef cell = MakeMyDouble(1);
    Upgrade a(Row(1, R::C_HousesCapacityIncreased, T::IncreasePercent, 10, 5), cell), b = a;
    a.SetLevel(3);
    b.SetLevel(1);
    a.ApplyUpgrade();
    b.ApplyUpgrade();
    EXPECT_DOUBLE_EQ(cell->Value, 1.3 * 1.1);
    const MyDoubleRef reduced = MakeMyDouble(1);
    Upgrade c(Row(2, R::E_HouseCostReduced, T::ReducePercent, 10, 5), reduced), d = c;
    c.SetLevel(1);
    d.SetLevel(1);
    c.ApplyUpgrade();
    d.ApplyUpgrade();
    EXPECT_DOUBLE_EQ(reduced->Value, 0.8);
    // Texts: the description receives the step; cost grows by the multiplier per level.
    Upgrade e(Row(3, R::C_HousesCapacityIncreased, T::IncreasePercent, 5, 9, 100, 1.5), MakeMyDouble(1));
    EXPECT_EQ(e.Description(), "Houses hold 5% more citizens per level.");
    e.SetLevel(2);
    EXPECT_DOUBLE_EQ(e.UpgradeCost(), 225);
}

// --- the manager, with small research tables ---

class ResearchTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        ResearchTables t;
        t.Common.upgradesData = {
            Row(1, R::C_HousesCapacityIncreased, UpgradeType::IncreasePercent, 10, 3, 100, 2, 1),
            Row(2, R::C_PurchaseValueIncreased, UpgradeType::IncreasePercent, 50, 2, 10, 1, 2),
            Row(3, R::C_BusinessesCapacityIncreased, UpgradeType::IncreasePercent, 100, 1, 1, 1, 7),  // no tier entry
        };
        t.Common.minimumResearchesPerTiers = {{1, 0}, {2, 2}};
        t.Epic.upgradesData = {
            Row(11, R::E_HouseCostReduced, UpgradeType::ReducePercent, 20, 2),
            Row(12, R::E_ResearchCostReduced, UpgradeType::ReducePercent, 50, 1, 5),  // a gold price
            Row(13, R::E_CityValuation, UpgradeType::Multiply, 200, 1),
        };
        ReplaceResearchTables(std::move(t));
        // One city, one slot of each kind: 100 residents, 2 and 8 purchases a second, a second house for 50.
        EconomyTables e = SmallTables({100, 40}, {2}, {8}, 2, 2);
        e.Houses[1].BuildCost = 50;
        ReplaceEconomyTables(std::move(e));
        OpenCity();
        Build(1, 1, 1);
        houses().Houses[0].SetPeople(100);
        recorded.sound.Clear();
        recorded.haptics.Clear();
    }
    Upgrade& common(int32_t id) { return *research().FindCommon(id); }
    Upgrade& epic(int32_t id) { return *research().FindEpic(id); }
};

TEST_F(ResearchTest, BuyingResearchPaysTheReducedCostCountsItAndEveryReaderSeesTheNewValue) {
    EXPECT_DOUBLE_EQ(houses().Houses[0].Capacity(), 100);
    EXPECT_DOUBLE_EQ(game().MoneyPerSec(), 2);  // the store binds
    // Exactly the price in money: bought, nothing left.
    game().Money = 100;
    double seenCapacity = 0;
    engine::ScopedSubscription sub = UpgradesManager::OnUpgrade.SubscribeScoped([&] { seenCapacity = houses().Houses[0].Capacity(); });
    ASSERT_TRUE(research().UpgradeCommon(common(1)));
    EXPECT_EQ(game().Money, 0);
    EXPECT_EQ(common(1).Level, 1);
    EXPECT_EQ(research().CommonUpgradesDone, 1);
    EXPECT_EQ(research().LifetimeCommonUpgrades, 1);
    EXPECT_NEAR(seenCapacity, 110, 1e-9);  // whoever hears of the level reads its value
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"UIResearch"});

    // Tier 2 needs two researches: locked at one, open at exactly two.
    game().Money = 1e6;
    recorded.sound.Clear();
    EXPECT_FALSE(research().CanUpgradeCommon(common(2)));
    EXPECT_FALSE(research().UpgradeCommon(common(2)));
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"UIResearchUnable"});
    EXPECT_EQ(recorded.haptics.Calls(), std::vector<FeedbackType>{FeedbackType::Selection});
    EXPECT_EQ(research().AvailableTiers(), std::vector<int32_t>{1});
    ASSERT_TRUE(research().UpgradeCommon(common(1)));  // 200
    EXPECT_EQ(research().AvailableTiers(), (std::vector<int32_t>{1, 2}));
    ASSERT_TRUE(research().UpgradeCommon(common(2)));
    // A tier without an entry needs nothing.
    EXPECT_EQ(research().ResearchesNeededToUnlockTier(7), 0);
    ASSERT_TRUE(research().UpgradeCommon(common(3)));

    // Capacities, the purchase value and the income follow.
    EXPECT_NEAR(houses().Houses[0].Capacity(), 120, 1e-9);  // +20 % at level 2: percents add up
    EXPECT_NEAR(stores().BusinessesCapacity(), 4, 1e-12);
    EXPECT_NEAR(stores().PurchaseValue(), 1.5, 1e-12);
    EXPECT_NEAR(game().MoneyPerSec(), 100.0 / 30 * 1.5, 1e-5);  // min(100 citizens / 30, 4, 8) × 1.5
    EXPECT_EQ(research().UpgradesDoneCountByTier(1), 0);
    EXPECT_EQ(research().UpgradesDoneCountByTier(7), 1);
    EXPECT_EQ(research().UpgradesCountByTier(1), 1);

    // At the maximum nothing happens at all; short of money: the refusal with a warning pulse.
    recorded.sound.Clear();
    recorded.haptics.Clear();
    EXPECT_FALSE(research().UpgradeCommon(common(3)));
    EXPECT_TRUE(recorded.sound.Names().empty());
    game().Money = 399;
    EXPECT_FALSE(research().UpgradeCommon(common(1)));  // 400 at level 2
    EXPECT_EQ(game().Money, 399);
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"UIResearchUnable"});
    EXPECT_EQ(recorded.haptics.Calls(), std::vector<FeedbackType>{FeedbackType::Warning});
    EXPECT_EQ(research().CommonUpgradesDone, 4);
}

TEST_F(ResearchTest, EpicResearchGrantedByARewardNeedsNoGoldAndItsCostReductionReachesCommonResearch) {
    gold().Gold = 0;
    // A reward grants research whose data names a gold price, with no gold at all.
    ASSERT_TRUE(research().UpgradeEpic(epic(12)));
    EXPECT_EQ(epic(12).Level, 1);
    EXPECT_EQ(gold().Gold, 0);
    EXPECT_DOUBLE_EQ(common(1).UpgradeCostReduced(), 50);  // half price
    // At the maximum a grant is silent.
    recorded.sound.Clear();
    EXPECT_FALSE(research().UpgradeEpic(epic(12)));
    EXPECT_TRUE(recorded.sound.Names().empty());
    // A purchase with gold keeps the gold rule.
    Upgrade& priced = epic(12);
    priced.SetLevel(0);
    EXPECT_FALSE(research().CanUpgradeEpic(priced));
    EXPECT_FALSE(research().UpgradeEpicWithGold(priced));
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"UIResearchUnable"});
    gold().Gold = 5;
    EXPECT_TRUE(research().UpgradeEpicWithGold(priced));
    EXPECT_EQ(gold().Gold, 5);  // epic research takes no gold

    // The house price follows the epic reduction; common research counts none of it.
    EXPECT_DOUBLE_EQ(houses().NextHouse()->BuildCostReduced(), 50);
    research().UpgradeEpic(epic(11));
    EXPECT_DOUBLE_EQ(houses().NextHouse()->BuildCostReduced(), 40);
    EXPECT_EQ(research().CommonUpgradesDone, 0);
    EXPECT_EQ(research().EpicUpgradesDone(), 2);
}

TEST_F(ResearchTest, AGrantSaysWhatItGaveAndAllDoneWhenNothingCouldBeGiven) {
    // Three levels asked of a research with two: two given, and the text says two.
    const auto grant = research().GrantEpic(&epic(11), 3);
    EXPECT_EQ(grant.upgrade, &epic(11));
    EXPECT_EQ(grant.levels, 2);
    EXPECT_EQ(UpgradesManager::GrantText(grant), "Epic research: Roomier homes +2");
    // A drawn research is one not at its maximum, until none is left.
    std::set<int32_t> drawn;
    for (int i = 0; i < 2; ++i) {
        const auto g = research().GrantEpic(nullptr, 1);
        ASSERT_NE(g.upgrade, nullptr);
        EXPECT_EQ(g.levels, 1);
        drawn.insert(g.upgrade->ID);
    }
    EXPECT_EQ(drawn, (std::set<int32_t>{12, 13}));
    const auto none = research().GrantEpic(nullptr, 1);
    EXPECT_EQ(none.levels, 0);
    EXPECT_EQ(UpgradesManager::GrantText(none), "Every epic research is complete!");
    EXPECT_EQ(UpgradesManager::GrantText(research().GrantEpic(&epic(11), 1)), "Every epic research is complete!");
}

TEST_F(ResearchTest, LevelsSurviveARestartACityMoveResetsCommonResearchAndUnknownIdsAreKeptAside) {
    game().Money = 1e6;
    research().UpgradeCommon(common(1));
    research().UpgradeCommon(common(1));
    research().UpgradeEpic(epic(13));
    EXPECT_EQ(research().CommonUpgradesSave(), (std::vector<KeyIntPair>{{1, 2}, {2, 0}, {3, 0}}));
    SaveManager::Instance->Save();
    OpenCity();
    EXPECT_EQ(common(1).Level, 2);
    EXPECT_EQ(research().CommonUpgradesDone, 2);
    EXPECT_EQ(epic(13).Level, 1);
    EXPECT_DOUBLE_EQ(research().Cell(R::E_CityValuation)->Value, 2);

    // A stored level above the maximum stays as it is; an ID the data lacks is logged, not counted,
    // and written back for content that brings the row back.
    SaveManager::Instance->Save({
        {"CommonUpgradesSave", RecordListToValue(std::vector<KeyIntPair>{{1, 5}, {99, 4}}), SAVE_CITY},
        {"EpicUpgradesSave", RecordListToValue(std::vector<KeyIntPair>{{11, 9}}), SAVE_PERMANENT},
        {"LifetimeCommonUpgrades", engine::serial::Value(int32_t{12}), SAVE_PERMANENT},
    });
    OpenCity();
    EXPECT_EQ(common(1).Level, 5);
    EXPECT_EQ(research().CommonUpgradesDone, 5);
    EXPECT_TRUE(log.contains("no common research with ID 99"));
    EXPECT_EQ(research().CommonUpgradesSave(), (std::vector<KeyIntPair>{{1, 5}, {2, 0}, {3, 0}, {99, 4}}));
    EXPECT_EQ(research().Cell(R::E_HouseCostReduced)->Value, 0);  // 9 × 20 % off: no lower than free
    EXPECT_FALSE(research().CanUpgradeCommon(common(1)));

    // Moving on: common research starts again, epic research and the lifetime count stay.
    EXPECT_EQ(research().LifetimeCommonUpgrades, 12);
    cities().LoadNextCityHack();
    ASSERT_TRUE(RunUntilCity(1));
    EXPECT_EQ(common(1).Level, 0);
    EXPECT_EQ(research().CommonUpgradesDone, 0);
    EXPECT_EQ(epic(11).Level, 9);
    EXPECT_EQ(research().LifetimeCommonUpgrades, 12);
    EXPECT_EQ(research().AvailableTiers(), std::vector<int32_t>{1});
}

TEST_F(UpgradesManagerTest, BeforeTheSaveLoadsTheStoredLevelsPassThroughAndTheTierTableIsMissing) {
    LoadCity();
    UpgradesManager fresh;
    fresh.SetCommonUpgradesSave({{3, 2}, {7, 0}});
    EXPECT_EQ(fresh.CommonUpgradesSave(), (std::vector<KeyIntPair>{{3, 2}, {7, 0}}));
    EXPECT_EQ(fresh.ResearchesNeededToUnlockTier(1), -1);
}

TEST_F(UpgradesManagerTest, LoadingAWorldResetsTheCells) {
    LoadCity();
    EXPECT_EQ(UpgradesManager::instance, &research());
    research().C_PurchaseValueMultiply->Value = 3;
    research().OnSaveLoaded();
    EXPECT_EQ(research().C_PurchaseValueMultiply->Value, 1);
}

}  // namespace
}  // namespace economy_test
