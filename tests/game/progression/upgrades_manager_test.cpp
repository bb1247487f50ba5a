// Research values: the 32 cells in their stable order with their neutral values, the reset, the
// derived getters, and the persisted levels surviving a load and a save unchanged.
#include "game/progression/upgrades_manager.h"

#include <gtest/gtest.h>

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

TEST_F(UpgradesManagerTest, StoredResearchLevelsAreWrittenBackUnchanged) {
    const std::vector<KeyIntPair> common = {{3, 2}, {7, 0}}, epic = {{1, 5}};
    SaveManager::Instance->Save({
        {"CommonUpgradesSave", RecordListToValue(common), SAVE_CITY},
        {"EpicUpgradesSave", RecordListToValue(epic), SAVE_PERMANENT},
        {"LifetimeCommonUpgrades", engine::serial::Value(int32_t{12}), SAVE_PERMANENT},
    });
    OpenCity();
    EXPECT_EQ(research().CommonUpgradesSave(), common);
    EXPECT_EQ(research().EpicUpgradesSave(), epic);
    EXPECT_EQ(research().LifetimeCommonUpgrades, 12);
    SaveManager::Instance->Save();
    OpenCity();
    EXPECT_EQ(research().CommonUpgradesSave(), common);
    EXPECT_EQ(research().EpicUpgradesSave(), epic);
    EXPECT_EQ(research().LifetimeCommonUpgrades, 12);
    // Moving on drops the common levels of the city left and keeps the epic ones.
    cities().LoadNextCityHack();
    ASSERT_TRUE(RunUntilCity(1));
    EXPECT_TRUE(research().CommonUpgradesSave().empty());
    EXPECT_EQ(research().EpicUpgradesSave(), epic);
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
