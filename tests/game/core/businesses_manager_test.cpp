// Stores and vehicles: buying, the capacity warnings, the purchase value, the running bonus and
// the saved records, old pair saves included.
#include "game/core/businesses_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "economy_world.h"
#include "game/core/vehicles_manager.h"

namespace economy_test {
namespace {

// The tests run store and vehicle managers inside a headless city whose tables are replaced by
// small ones, so each expected figure can be worked out by hand. OpenWith sets the tables, opens
// the city, buys the first slots, fills the house and only then empties the recorders. A test then
// changes research values, citizens or capacities through the manager singletons, and either calls
// a check itself or lets the frame stepper run the periodic ones. Most tests treat the two
// managers side by side, since they follow the same rules with their own events, sounds and texts.
class BusinessesManagerTest : public EconomyWorld {
protected:
    // City 0 of small tables: one house of 3000 places holding `citizens`, stores and vehicles of
    // the given capacities, the first `built` of each bought.
    void OpenWith(const std::vector<double>& stores, const std::vector<double>& vehicles, int built, double citizens,
                  int32_t buildings = 0) {
        // A `buildings` of 0 means one building per store slot; a test passes its own number to
        // make the city use fewer slots than the tables hold. The tables must be in place before
        // OpenCity, which builds the world from them.
        ReplaceEconomyTables(SmallTables({3000}, stores, vehicles, buildings ? buildings : int32_t(stores.size())));
        OpenCity();
        // One house is bought whatever `built` is, so the citizens set next have a house to live
        // in.
        Build(1, built, built);
        houses().Houses[0].SetPeople(citizens);
        // Purchases play sounds and haptics of their own, so clearing comes last; otherwise the
        // exact call lists compared in the tests would start with the setup's calls.
        recorded.sound.Clear();
        recorded.haptics.Clear();
        recorded.notices.Clear();
    }
};

struct BonusCase {
    int32_t running;
    double percentC, percentE, maxC, maxE;
    double expected;
    bool isMax;
};

TEST_F(BusinessesManagerTest, TheRunningBonusGrowsPerRunningCitizenUpToItsCeiling) {
    OpenWith({1}, {1}, 1, 0);
    // Both percentages add up, and so do both ceilings: 5 runners at 3 + 2 percent give 1 + 0.25,
    // while 12 would give 1.6 and are held at 1 + 0.5. In the last row the ceiling is 2 but
    // nothing is earned per runner, so 40 runners leave the bonus at 1 and it does not count as
    // the maximum.
    for (const BonusCase& c : {BonusCase{12, 3, 2, 1, 0.5, 1.5, true},  // min(1.6, 1.5)
                               BonusCase{0, 3, 2, 1, 0.5, 1, false},
                               BonusCase{5, 3, 2, 1, 0.5, 1.25, false},
                               BonusCase{40, 0, 0, 2, 0, 1, false}}) {  // neutral research: always 1
        SCOPED_TRACE(c.running);
        people().RunningPeople = c.running;
        research().C_BonusPerRunningPercent->Value = c.percentC;
        research().E_BonusPerRunningPercent->Value = c.percentE;
        research().C_BonusPerRunningMax->Value = c.maxC;
        research().E_BonusPerRunningMax->Value = c.maxE;
        EXPECT_DOUBLE_EQ(stores().CurrentBonusPerRunning(), c.expected);
        EXPECT_EQ(stores().IsMaxBonusPerRunning(), c.isMax);
    }
}

TEST_F(BusinessesManagerTest, TheTickPaysTheRunningBonus) {
    // The capacity of 30 is well above the 10 purchases a second, so neither the store nor the
    // vehicle limits the income being measured.
    OpenWith({30}, {30}, 1, 300);  // 10 purchases a second at 1 each
    research().C_BonusPerRunningPercent->Value = 10;
    people().RunningPeople = 5;  // × 1.5
    // These frames get the managers started and fix the phase of the income timer. The three
    // frames measured below must hold exactly one tick, or the difference would be zero or a
    // multiple of the expected pay.
    stepper.Frames(4);
    const double before = game().Money;
    stepper.Frames(3);  // one tick
    EXPECT_NEAR(game().Money - before, 1.5 * 300 * PeopleManager::_purchasesPerSec * GameManager::kIncomeInterval, 1e-9);
}

TEST_F(BusinessesManagerTest, PurchaseValueIsTheCitysScaledByResearchAndPrestige) {
    ReplaceEconomyTables(SmallTables({10}, {1}, {1}, 1));
    // The city ID is stored before the world opens, so the save that gets loaded names the same
    // city as the scene. City 2 of the small tables has a purchase value of 10^2 = 100.
    SaveManager::Instance->Save({{"CurrentCityID", engine::serial::Value(int32_t{2}), SAVE_PRESTIGE}});
    OpenCity(2);
    EXPECT_EQ(stores().BasePurchaseValue(), 100);
    research().C_PurchaseValueIncreased->Value = 1.5;
    research().C_PurchaseValueMultiply->Value = 2;
    prestige().PrestigePoints = 15;  // × 2.5
    // The factors multiply rather than add: 100 × 1.5 × 2 × 2.5 = 750.
    EXPECT_DOUBLE_EQ(stores().PurchaseValue(), 100 * 1.5 * 2 * 2.5);
}

TEST_F(BusinessesManagerTest, BuyingAStoreOrAVehicleTakesTheNextSlotWithItsOwnSounds) {
    OpenWith({1, 2, 3}, {1, 2, 3}, 0, 0, 2);  // three slots of each, the city uses two
    int storeOff = 0, carOff = 0;
    auto s1 = BusinessesManager::OnBusinessCapacityWargningOFF.SubscribeScoped([&] { ++storeOff; });
    auto s2 = VehiclesManager::OnVehicleCapacityWargningOFF.SubscribeScoped([&] { ++carOff; });
    // Nothing has been built on 55 yet, and the lookup still returns slot 0 instead of null. A
    // non-null result therefore does not prove that a store stands there; check Built or
    // BuildingId for that.
    EXPECT_EQ(stores().BusinessByBuildingId(55)->ID, 0);
    EXPECT_TRUE(stores().BuildBusiness(55));
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"WorldBuild"});
    recorded.sound.Clear();
    EXPECT_TRUE(vehicles().BuildVehicle(66));
    EXPECT_EQ(recorded.sound.Calls(),
              (std::vector<services::RecordingSound::Call>{{"UIButtonTouch", false}, {"WorldCarEngineStart", true}}));
    EXPECT_EQ(recorded.haptics.Calls(), (std::vector<FeedbackType>{FeedbackType::Success, FeedbackType::Success}));
    EXPECT_EQ(vehicles().VehicleById(0)->BuildingId, 66);
    EXPECT_EQ(vehicles().VehicleById(7), nullptr);
    // The first purchase raises the event once. The two later store purchases leave the count at
    // 1, so it marks a change of state and not every purchase.
    EXPECT_EQ(storeOff, 1);
    EXPECT_EQ(carOff, 1);

    // Slots past the city's count can still be bought; only the available lists are cut.
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(stores().BuildBusiness(55 + i));
        EXPECT_TRUE(vehicles().BuildVehicle(66 + i));
    }
    EXPECT_EQ(stores().BusinessesBuilt(), 3);
    EXPECT_EQ(stores().BusinessesAvailableInCurrentCity().size(), 2u);
    EXPECT_EQ(vehicles().VehiclesAvailableInCurrentCity().size(), 2u);
    // 1 + 2 + 3: the third store counts towards the capacity although the city's available list
    // stops at two.
    EXPECT_EQ(stores().BusinessesCapacity(), 6);
    EXPECT_EQ(storeOff, 1);

    recorded.sound.Clear();
    recorded.haptics.Clear();
    // All three slots are taken now, so the purchase returns false and gives the refusal sound and
    // a warning haptic instead of reusing a slot.
    EXPECT_FALSE(stores().BuildBusiness(1));
    EXPECT_FALSE(vehicles().BuildVehicle(1));
    EXPECT_EQ(recorded.sound.Names(), (std::vector<std::string>{"UIResearchUnable", "UIResearchUnable"}));
    EXPECT_EQ(recorded.haptics.Calls(), (std::vector<FeedbackType>{FeedbackType::Warning, FeedbackType::Warning}));
}

TEST_F(BusinessesManagerTest, WithoutAStoreOrAVehicleThereIsNoIncomeAndNoWarning) {
    OpenWith({10}, {10}, 0, 600);
    EXPECT_EQ(game().MoneyPerSec(), 0);
    // Utilization is demand divided by capacity without a guard for zero: 600 citizens over no
    // capacity give infinity, and no citizens over no capacity give NaN. Code that reads it must
    // cope with both.
    EXPECT_TRUE(std::isinf(stores().BusinessesUtilization()));
    houses().Houses[0].SetPeople(0);
    EXPECT_TRUE(std::isnan(stores().BusinessesUtilization()));
    EXPECT_TRUE(std::isnan(vehicles().VehiclesUtilization()));
    // The checks run here with NaN, which compares false against any threshold, so no notice may
    // appear.
    stores().CheckCapacity();
    vehicles().CheckCapacity();
    EXPECT_TRUE(recorded.notices.Calls().empty());
}

// Demand over capacity for the two kinds: the same rule, their own texts.
TEST_F(BusinessesManagerTest, TheCapacityWarningsShowAboveEightyPercentAndCloseAtOrBelow) {
    struct Kind {
        NotificationType type;
        std::function<void()> check;
        std::function<void(double)> setCapacity;
        engine::Event<>* on;
        engine::Event<>* off;
        const char* text;
        const char* textWhenAllBought;
    };
    // Two slots with one bought leave something for sale, which is what puts the buying line into
    // the first texts.
    OpenWith({10, 10}, {10, 10}, 1, 0);
    const Kind kinds[] = {
        {NotificationType::BusinessCapacity, [] { stores().CheckCapacity(); },
         [](double c) { stores().Businesses[0].BaseCapacity = c; }, &BusinessesManager::OnBusinessCapacityWarningON,
         &BusinessesManager::OnBusinessCapacityWargningOFF,
         "Your stores can hardly keep up with the shoppers.\nBuy a new store <sprite=1>",
         "Your stores can hardly keep up with the shoppers."},
        {NotificationType::VehicleCapacity, [] { vehicles().CheckCapacity(); },
         [](double c) { vehicles().Vehicles[0].BaseCapacity = c; }, &VehiclesManager::OnVehicleCapacityWarningON,
         &VehiclesManager::OnVehicleCapacityWargningOFF,
         "Your vehicles can hardly carry all the purchases.\nBuy a new vehicle <sprite=0>",
         "Your vehicles can hardly carry all the purchases."},
    };
    // The extra half citizen absorbs rounding in the division. Without it the quotient could land
    // just under the whole number, and the floor would drop a citizen.
    houses().Houses[0].SetPeople(30 / PeopleManager::_purchasesPerSec + 0.5);  // floor: 30.0000… purchases a second
    for (const Kind& k : kinds) {
        int on = 0, off = 0;
        // The subscriptions end with each pass of the loop, so the counters see the events of one
        // kind only.
        auto s1 = k.on->SubscribeScoped([&] { ++on; });
        auto s2 = k.off->SubscribeScoped([&] { ++off; });
        const double demand = people().TotalPurchasesPerSec();
        const double atWarning = demand / 0.8;
        // Dividing twice need not give back 0.8 in floating point. If the quotient came out a hair
        // higher, the check below would warn, and the boundary would not be tested at all.
        ASSERT_EQ(demand / atWarning, 0.8);  // exactly 0.8: nothing
        k.setCapacity(atWarning);
        k.check();
        EXPECT_EQ(recorded.notices.Shown(k.type).size(), 0u);
        k.setCapacity(demand / 0.9);
        k.check();
        // The second check at the same load must stay silent: one notice and one event for as long
        // as the warning is up.
        k.check();
        ASSERT_EQ(recorded.notices.Shown(k.type).size(), 1u);
        EXPECT_EQ(recorded.notices.Shown(k.type)[0].Text, k.text);
        EXPECT_EQ(on, 1);
        k.setCapacity(atWarning);
        k.check();
        EXPECT_EQ(off, 1);
        EXPECT_TRUE(recorded.notices.Calls().back().Close);
        EXPECT_EQ(recorded.notices.Calls().back().Kind, static_cast<int32_t>(k.type));
    }
    // With every slot bought the text stops after its first line.
    Build(0, 1, 1);
    for (const Kind& k : kinds) {
        // Only the first slot is lowered. The second keeps its 10, so the load is about 30 / 11,
        // far above the limit, and the warning closed earlier can show again.
        k.setCapacity(1);
        k.check();
        EXPECT_EQ(recorded.notices.Shown(k.type).back().Text, k.textWhenAllBought);
    }
}

TEST_F(BusinessesManagerTest, TheFirstCityInvitesBuyingTheFirstStoreAndVehicle) {
    OpenWith({10}, {10}, 0, 0);
    int storeOn = 0, carOn = 0;
    auto s1 = BusinessesManager::OnBusinessCapacityWarningON.SubscribeScoped([&] { ++storeOn; });
    auto s2 = VehiclesManager::OnVehicleCapacityWarningON.SubscribeScoped([&] { ++carOn; });
    // There are no citizens, so the load limit plays no part here. Unlike the capacity warning,
    // which is raised once, this invitation is repeated by each check until something is bought.
    stepper.RunFor(2.5);  // the checks run every second after two frames
    EXPECT_GE(storeOn, 2);
    EXPECT_EQ(storeOn, carOn);
    Build(0, 1, 1);
    const int before = storeOn;
    stepper.RunFor(2.0);
    EXPECT_EQ(storeOn, before);
}

TEST_F(BusinessesManagerTest, OldPairSavesGiveEachBuiltSlotItsOwnIdWhenTwoOrMoreAreBuilt) {
    OpenWith({1, 1, 1}, {1, 1, 1}, 0, 0);
    const auto pairs = [](std::vector<KeyBoolPair> p) {
        std::vector<BuildingObjectSave> out;
        for (const KeyBoolPair& k : p) out.emplace_back(k);
        return out;
    };
    // A pair has no room for a building, so a built one converts to building 0 and an unbuilt one
    // to -1.
    EXPECT_EQ(BuildingObjectSave(KeyBoolPair(3, true)), BuildingObjectSave(3, true, 0));
    EXPECT_EQ(BuildingObjectSave(KeyBoolPair(5, false)), BuildingObjectSave(5, false, -1));

    // Both built records now claim building 0, which marks the list as an old save. Each built
    // slot then takes its own ID as its building: 1 and 2.
    stores().SetBusinessesSave(pairs({{1, true}, {2, true}, {0, false}}));
    stores().OnSaveLoaded();
    EXPECT_TRUE(log.contains("Stores old save!"));
    EXPECT_FALSE(stores().Businesses[0].Built);
    EXPECT_EQ(stores().Businesses[1].BuildingId, 1);
    EXPECT_EQ(stores().Businesses[2].BuildingId, 2);

    // A single built record on building 0 could just as well be a valid new one, so it is kept as
    // it is and nothing is logged.
    vehicles().SetVehiclesSave(pairs({{2, true}, {0, false}}));
    vehicles().OnSaveLoaded();
    EXPECT_FALSE(log.contains("Vehicles old save!"));
    EXPECT_EQ(vehicles().VehiclesBuilt(), 1);
    EXPECT_EQ(vehicles().Vehicles[2].BuildingId, 0);
}

TEST_F(BusinessesManagerTest, AStoredPairListLoadsAsBuildingRecordsAndSavesInTheNewForm) {
    // Six slots are needed so that the saved IDs 3 and 5 both exist.
    ReplaceEconomyTables(SmallTables({10}, {1, 1, 1, 1, 1, 1}, {1}, 6));
    engine::serial::List old{"KeyBoolPair", {}};
    old.items.emplace_back(KeyBoolPair(3, true).ToRecord());
    old.items.emplace_back(KeyBoolPair(5, false).ToRecord());
    SaveManager::Instance->Save({{"BusinessesSave", engine::serial::Value(old), SAVE_CITY}});
    OpenCity();
    EXPECT_TRUE(stores().Businesses[3].Built);
    EXPECT_EQ(stores().Businesses[3].BuildingId, 0);  // a single built record keeps building 0
    EXPECT_EQ(stores().BusinessesBuilt(), 1);
    SaveManager::Instance->Save();
    std::string storedType;
    // The element type stored with the list shows which form was written, so the test reads it
    // back from the store and not from the manager.
    for (const auto& record : SaveManager::Instance->LoadSaveObjects())
        if (record.Name == "BusinessesSave") storedType = record.Data.get<engine::serial::List>()->elementType;
    EXPECT_EQ(storedType, "BuildingObjectSave");
}

TEST_F(BusinessesManagerTest, RecordsOfSlotsTheCityDoesNotHaveAreLoggedAndSkipped) {
    OpenWith({1, 1}, {1, 1}, 0, 0);
    // Slot 4 is past the two slots of this city, yet the record for slot 1 in the same list still
    // takes effect.
    stores().SetBusinessesSave({{1, true, 7}, {4, true, 8}});
    stores().OnSaveLoaded();
    vehicles().SetVehiclesSave({{6, true, 9}});
    vehicles().OnSaveLoaded();
    EXPECT_TRUE(log.contains("Stores: saved record for slot 4 skipped: no such slot in city 0"));
    EXPECT_TRUE(log.contains("Vehicles: saved record for slot 6 skipped: no such slot in city 0"));
    EXPECT_EQ(stores().BusinessesBuilt(), 1);
    EXPECT_EQ(stores().Businesses[1].BuildingId, 7);
    EXPECT_EQ(vehicles().VehiclesBuilt(), 0);
}

}  // namespace
}  // namespace economy_test
