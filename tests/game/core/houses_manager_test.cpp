// Houses: buying, bulk arrivals, births and their overflow, the capacity warning, and applying
// saved records (old saves, records of slots that do not exist, loading from scratch).
#include "game/core/houses_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "economy_world.h"

namespace economy_test {
namespace {

// Runs the houses manager of a small city through purchases, arrivals, births, warnings and
// loading, and checks what it leaves in the slots, the signals, the notices and the log. A typical
// test opens a city with OpenWithHouses, puts residents or research values straight into the live
// objects, calls one manager method and compares the list from Residents. That list has an entry
// for each slot, built or not, so expected lists are as long as the capacities. The loading tests
// hand over records first and then call OnSaveLoaded, which applies them to a rebuilt list.
class HousesManagerTest : public EconomyWorld {
protected:
    // City 0 of small tables with houses of these capacities, the first `built` bought and
    // holding `residents` (missing entries: empty).
    void OpenWithHouses(const std::vector<double>& capacities, int built, const std::vector<double>& residents = {}) {
        // The tables are replaced before the city opens, and the last argument makes all the
        // listed slots available to bulk arrivals. The residents list may be shorter than the
        // capacities but not longer, since it indexes the slots directly.
        ReplaceEconomyTables(SmallTables(capacities, {1000}, {1000}, int32_t(capacities.size())));
        OpenCity();
        Build(built, 1, 1);
        for (size_t i = 0; i < residents.size(); ++i) houses().Houses[i].SetPeople(residents[i]);
        // Clearing comes last, so that sounds and notices from opening and building do not count
        // in the test that follows.
        recorded.sound.Clear();
        recorded.haptics.Clear();
        recorded.notices.Clear();
    }
    std::vector<double> Residents() const {
        std::vector<double> out;
        for (const HouseData& h : houses().Houses) out.push_back(h.PeopleCount);
        return out;
    }
};

TEST_F(HousesManagerTest, BuyingTakesTheNextSlotForTheTappedBuilding) {
    EconomyTables t = SmallTables({10, 20}, {1}, {1}, 2);
    t.Houses[1].BuildCost = 50;  // city 0, slot 1
    ReplaceEconomyTables(t);
    OpenCity();
    int bought = 0, warningOff = 0;
    auto s1 = HousesManager::OnHouseBought.SubscribeScoped([&] { ++bought; });
    auto s2 = HousesManager::OnHouseCapacityWargningOFF.SubscribeScoped([&] { ++warningOff; });

    // An unbought building shows the next slot, whatever building it is.
    EXPECT_EQ(houses().HouseByBuildingId(77)->ID, 0);
    EXPECT_TRUE(houses().BuildHouse(77));
    EXPECT_EQ(houses().Houses[0].BuildingId, 77);
    // Once bought, building 77 finds its own slot 0, while the unbought 78 is shown slot 1, the
    // next one for sale.
    EXPECT_EQ(houses().HouseByBuildingId(77)->ID, 0);
    EXPECT_EQ(houses().HouseByBuildingId(78)->ID, 1);
    EXPECT_EQ(warningOff, 1);  // the first house of the game

    // One short of the cost of 50: the refusal plays its own sound and leaves the slot unbuilt.
    // With exactly 50 below, the purchase goes through and leaves 0.
    game().Money = 49;
    recorded.sound.Clear();
    EXPECT_FALSE(houses().BuildHouse(78));
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"UIResearchUnable"});
    EXPECT_FALSE(houses().Houses[1].Built);

    game().Money = 50;
    recorded.sound.Clear();
    EXPECT_TRUE(houses().BuildHouse(78));
    EXPECT_EQ(game().Money, 0);
    EXPECT_EQ(recorded.sound.Names(), (std::vector<std::string>{"UIButtonTouch", "WorldBuild"}));
    EXPECT_EQ(bought, 2);
    // The second purchase adds nothing here; only the first house fired the signal.
    EXPECT_EQ(warningOff, 1);
    EXPECT_EQ(houses().NextHouse(), nullptr);
    EXPECT_FALSE(houses().BuildHouse(79));  // every slot bought
}

TEST_F(HousesManagerTest, ResearchScalesCapacityAndPrice) {
    OpenWithHouses({10, 20}, 1);
    // The values are multipliers: 10 places × 1.5 give 15, and a price of 80 × 0.5 gives 40. The
    // unbuilt house of 20 places adds nothing to the total.
    research().C_HousesCapacityIncreased->Value = 1.5;
    research().E_HouseCostReduced->Value = 0.5;
    EXPECT_EQ(houses().Houses[0].Capacity(), 15);
    EXPECT_EQ(houses().HousesCapacity(), 15);  // built houses only
    houses().Houses[1].BuildCost = 80;
    EXPECT_EQ(houses().Houses[1].BuildCostReduced(), 40);
}

// A maxPerHouse of 0 means no maximum, and the arrivals are then shared out among the houses.
struct ArrivalCase {
    const char* name;
    std::vector<double> capacities;
    int built;
    std::vector<double> residents;
    double people, maxPerHouse;
    std::vector<double> expected;
};

TEST_F(HousesManagerTest, BulkArrivalsShareWholeCitizensOverHousesWithRoom) {
    // With a maximum of 4, the houses holding 0 and 8 end at 4 and 10 although only 3 people were
    // passed: the maximum applies to each built house and its capacity still limits it. A people
    // count of 0 adds nothing even when a maximum is given. A house at 9.5 of 10 has no room for a
    // whole citizen, so it stays as it is.
    const ArrivalCase cases[] = {
        // Rooms 5, 1 and 10: share 2, so 2, 1 (full) and 2; the 2 left go to the first.
        {"share then remainder", {10, 10, 10}, 3, {5, 9, 0}, 7, 0, {9, 10, 2}},
        {"every built house gets the maximum", {10, 10, 10}, 2, {0, 8, 0}, 3, 4, {4, 10, 0}},
        {"more than fits is lost", {10, 10}, 2, {}, 25, 0, {10, 10}},
        {"no house with room adds nothing", {10, 10}, 2, {10, 9.5}, 5, 0, {10, 9.5}},
        {"no built house adds nothing", {10, 10}, 0, {}, 5, 0, {0, 0}},
        {"nothing to add", {10}, 1, {}, 0, 4, {0}},
        {"negative is nothing", {10}, 1, {}, -3, 0, {0}},
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own city, so no residents carry over from the one before.
        OpenWithHouses(c.capacities, c.built, c.residents);
        houses().AddPeople(c.people, c.maxPerHouse);
        EXPECT_EQ(Residents(), c.expected);
    }
}

TEST_F(HousesManagerTest, BulkArrivalsReachOnlyTheHousesAvailableInTheCity) {
    ReplaceEconomyTables(SmallTables({10, 10, 10}, {1}, {1}, 2));  // the city uses 2 of 3 slots
    OpenCity();
    Build(3, 0, 0);  // the extra slot can still be bought
    EXPECT_EQ(houses().HousesBuilt(), 3);
    houses().AddPeople(30, 0);
    // Three houses could hold all 30, but the third lies beyond the city's 2 available slots, so
    // 20 settle and 10 are lost.
    EXPECT_EQ(Residents(), (std::vector<double>{10, 10, 0}));
}

struct BirthCase {
    const char* name;
    std::vector<double> capacities;
    std::vector<double> residents;
    double fullHousesBirthsCell;  // E_FullHousesBirths is this minus 1
    std::vector<double> expected;
};

TEST_F(HousesManagerTest, BirthsFillHousesAndAFullHouseSendsAShareOfItsBirthsElsewhere) {
    // In the overflow case the full house has 1 birth, of which 1.5 - 1 = 0.5 is passed on. The
    // two houses with room split it, so each gains its own 1 plus 0.25: 0 becomes 1.25 and 4
    // becomes 5.25. A house at 9.5 stops at 10 and loses the other half.
    const BirthCase cases[] = {
        {"one per house per second", {10, 10}, {1, 2}, 1, {2, 3}},
        {"the last fraction of a place still fills", {10, 10}, {9.5, 0}, 1, {10, 1}},
        {"overflow lost without research", {10, 10}, {10, 0}, 1, {10, 1}},
        {"overflow share goes to houses with room", {10, 10, 10}, {10, 0, 4}, 1.5, {10, 1.25, 5.25}},
        {"both full: lost", {10, 10}, {10, 10}, 1.5, {10, 10}},
    };
    for (const BirthCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWithHouses(c.capacities, int(c.capacities.size()), c.residents);
        research().C_BirthsPerHouse->Value = 30;
        research().E_BirthRateIncreased->Value = 2;  // 60 a minute: one a second
        research().Cell(ReferenceValue::E_FullHousesBirths)->Value = c.fullHousesBirthsCell;
        int changed = 0;
        auto sub = PeopleManager::OnPeopleChanged.SubscribeScoped([&] { ++changed; });
        houses().Births();
        EXPECT_EQ(Residents(), c.expected);
        // One signal for each call, not for each house, and it comes even when both houses are
        // full and no count changes.
        EXPECT_EQ(changed, 1);
    }
}

TEST_F(HousesManagerTest, BirthsRunEverySecondOnceTheCityStarts) {
    OpenWithHouses({100}, 1);
    research().C_BirthsPerHouse->Value = 60;
    stepper.RunFor(0.9);
    EXPECT_EQ(houses().Houses[0].PeopleCount, 0);
    // 3.9 seconds have run in all, so three births have come at one a second and the fourth is not
    // yet due.
    stepper.RunFor(3.0);
    EXPECT_NEAR(houses().Houses[0].PeopleCount, 3, 1e-9);
}

TEST_F(HousesManagerTest, TheCapacityWarningShowsAboveEightyPercentOnceAndClosesAtOrBelow) {
    OpenWithHouses({10, 10}, 1);
    int on = 0, off = 0;
    auto s1 = HousesManager::OnHouseCapacityWarningON.SubscribeScoped([&] { ++on; });
    auto s2 = HousesManager::OnHouseCapacityWargningOFF.SubscribeScoped([&] { ++off; });
    // Only one of the two houses is built, so utilization is the residents divided by 10, not 20.
    struct Step {
        double residents;
        int shown, closed, on, off;  // totals after the step
    };
    for (const Step& s : {Step{8, 0, 0, 0, 0},  // exactly 0.8: nothing
                          Step{9, 1, 0, 1, 0}, Step{10, 1, 0, 1, 0}, Step{8, 1, 1, 1, 1}, Step{8, 1, 1, 1, 1},
                          Step{9, 2, 1, 2, 1}}) {
        houses().Houses[0].SetPeople(s.residents);
        houses().CheckCapacity();
        // Shown keeps notices that have since closed, so this total never drops; it reaches 2 only
        // when the warning opens again after the fall to 8.
        EXPECT_EQ(recorded.notices.Shown(NotificationType::HouseCapacity).size(), size_t(s.shown)) << s.residents;
        EXPECT_EQ(on, s.on);
        EXPECT_EQ(off, s.off);
    }
    EXPECT_EQ(recorded.notices.Shown(NotificationType::HouseCapacity).back().Text,
              "Your houses are almost full.\nBuy a new house <sprite=8>");
}

TEST_F(HousesManagerTest, WithoutAHouseUtilizationIsNotANumberAndShowsNothing) {
    OpenWithHouses({10}, 0);
    EXPECT_EQ(houses().HousesCapacity(), 0);
    // No residents over no places is 0 / 0. NaN makes any ordered comparison false, so no
    // threshold counts as passed and no notice appears.
    EXPECT_TRUE(std::isnan(houses().HousesUtilization()));
    int on = 0;
    auto sub = HousesManager::OnHouseCapacityWarningON.SubscribeScoped([&] { ++on; });
    houses().CheckCapacity();
    EXPECT_TRUE(recorded.notices.Shown(NotificationType::HouseCapacity).empty());
    EXPECT_EQ(on, 1);  // only the first city's invitation to buy a house
}

TEST_F(HousesManagerTest, AnOldSaveWithoutBuildingIdsGivesEachHouseItsOwnId) {
    OpenWithHouses({10, 10, 10}, 0);
    houses().OnSaveLoaded();  // a fresh working list
    // A record holds the slot, whether it is built, its residents and its building. Two built
    // houses cannot both stand in building 0, so each takes its slot number as its building.
    houses().SetUpHouses({{0, true, 3, 0}, {1, true, 4, 0}, {2, false, 0, 0}});
    EXPECT_TRUE(log.contains("Houses old save!"));
    EXPECT_EQ(houses().Houses[0].BuildingId, 0);
    EXPECT_EQ(houses().Houses[1].BuildingId, 1);
    EXPECT_EQ(Residents(), (std::vector<double>{3, 4, 0}));
    EXPECT_FALSE(houses().Houses[2].Built);

    // A single record with building 0 is a real building 0.
    log.clear();
    // The records are out of slot order, and slot 0 has none. Each must land in the slot it names,
    // and the house built in slot 0 above must be gone after the rebuild.
    houses().SetHousesSave({{2, true, 1, 0}, {1, true, 1, 5}});
    houses().OnSaveLoaded();
    EXPECT_FALSE(log.contains("Houses old save!"));
    EXPECT_FALSE(houses().Houses[0].Built);
    EXPECT_EQ(houses().Houses[1].BuildingId, 5);
    EXPECT_EQ(houses().Houses[2].BuildingId, 0);
}

TEST_F(HousesManagerTest, ARecordOfASlotTheCityDoesNotHaveIsLoggedAndSkipped) {
    OpenWithHouses({10, 10}, 0);
    houses().SetHousesSave({{1, true, 6, 40}, {9, true, 5, 41}});
    houses().OnSaveLoaded();
    EXPECT_TRUE(log.contains("Houses: saved record for slot 9 skipped: no such slot in city 0"));
    // The record for slot 1 still applies; skipping one record does not drop the others.
    EXPECT_EQ(houses().HousesBuilt(), 1);
    EXPECT_EQ(houses().Houses.size(), 2u);
    EXPECT_EQ(Residents(), (std::vector<double>{0, 6}));
}

TEST_F(HousesManagerTest, TheSaveRoundTripsThroughAReloadOfTheCity) {
    OpenCity();
    Build(3, 1, 1);
    houses().Houses[1].SetPeople(12.25);
    houses().OnSaveLoaded();  // loading twice rebuilds rather than appends
    ASSERT_EQ(houses().Houses.size(), 6u);
    EXPECT_EQ(houses().HousesBuilt(), 0);  // the stored list is still the empty one of the first load

    Build(3, 1, 1);
    houses().Houses[1].SetPeople(12.25);
    // Saving copies the live houses into the stored data, which is what the reopened city reads.
    SaveManager::Instance->Save();
    OpenCity();
    EXPECT_EQ(houses().HousesBuilt(), 3);
    // 12.25 has an exact binary form, so an exact comparison is fair: the fraction of a citizen
    // must survive the save.
    EXPECT_EQ(houses().Houses[1].PeopleCount, 12.25);
    EXPECT_EQ(houses().Houses[2].BuildingId, 102);
    EXPECT_EQ(stores().Businesses[0].BuildingId, 200);
    EXPECT_EQ(vehicles().Vehicles[0].BuildingId, 300);
}

}  // namespace
}  // namespace economy_test
