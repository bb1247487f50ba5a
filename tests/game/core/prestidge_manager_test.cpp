// Prestige points: the points formula at its thresholds, the bonus research, the multiplier of
// the purchase value, and the prestige itself.
#include "game/core/prestidge_manager.h"

#include <gtest/gtest.h>

#include "economy_world.h"

namespace economy_test {
namespace {

// Checks how earnings turn into prestige points and points into a higher purchase value. Each test
// works on a freshly opened city and sets earnings, points or research cells directly, without
// simulated play. Points are derived from the earnings on request; a prestige then adds them, with
// their bonus, to the points already held.
class PrestidgeManagerTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        OpenCity();
    }
};

TEST_F(PrestidgeManagerTest, PointsToCollectFollowTheEarningsSinceTheLastPrestige) {
    struct Case {
        double earnings, points;
        bool available;
    };
    // The rows fit the whole part of (earnings / 1e6)^0.15. Ten points need 1e6 * 10^(1 / 0.15),
    // about 4.642e12, so 4.64e12 gives 9 and 4.65e12 gives 10. A prestige is available from 10
    // points, and negative earnings give none.
    for (const Case& c : {Case{0, 0, false}, Case{-5e12, 0, false}, Case{999999, 0, false}, Case{1e6, 1, false},
                          Case{4.64e12, 9, false}, Case{4.65e12, 10, true}, Case{4.71e14, 19, true},
                          Case{4.72e14, 20, true}, Case{2.15e19, 99, true}, Case{2.16e19, 100, true}}) {
        SCOPED_TRACE(c.earnings);
        game().PrestigeEarnings = c.earnings;
        EXPECT_EQ(prestige().PrestigePointsToCollect(), c.points);
        EXPECT_EQ(prestige().PrestigeAvailable(), c.available);
    }
}

TEST_F(PrestidgeManagerTest, APrestigeAddsThePointsWithTheirResearchBonusAndCountsItself) {
    game().PrestigeEarnings = 4.65e12;  // 10 points
    research().E_MorePrestigeWhenPrestige->Value = 1.5;
    EXPECT_EQ(prestige().PrestigePointsToCollectWithBonus(), 15);
    int fired = 0;
    auto sub = PrestidgeManager::OnPrestige.SubscribeScoped([&] { ++fired; });
    prestige().PrestigePoints = 2;
    prestige().Prestige();
    // 2 points held plus 10 * 1.5 = 15 collected.
    EXPECT_EQ(prestige().PrestigePoints, 17);
    EXPECT_EQ(prestige().Prestiges, 1);
    EXPECT_EQ(fired, 1);
    // The counter stays at its largest value instead of overflowing.
    prestige().Prestiges = std::numeric_limits<int32_t>::max();
    prestige().Prestige();
    EXPECT_EQ(prestige().Prestiges, std::numeric_limits<int32_t>::max());
}

TEST_F(PrestidgeManagerTest, PointsRaiseThePurchaseValueByTheirValue) {
    prestige().PrestigePoints = 15;
    EXPECT_DOUBLE_EQ(prestige().PrestigePointValue(), 0.1);
    // 1 + 15 * 0.1 = 2.5. With the research a point is worth 0.1 + 0.05 = 0.15, so the same 15
    // points give 3.25.
    EXPECT_DOUBLE_EQ(prestige().TotalPrestigeMultiplier(), 2.5);
    EXPECT_EQ(prestige().TotalPrestigePercentValue(), 150);
    research().E_PrestigeBonusIncreased->Value = 1.05;  // +5 % per point
    EXPECT_DOUBLE_EQ(prestige().PrestigePointValue(), 0.15);
    EXPECT_EQ(prestige().PrestigePointPercentValue(), 15);
    EXPECT_DOUBLE_EQ(prestige().TotalPrestigeMultiplier(), 3.25);
    prestige().GivePrestigePoints(5);
    prestige().AddPrestigePoints(0.5);
    // 15 + 5 + 0.5: fractions of a point are kept.
    EXPECT_EQ(prestige().PrestigePoints, 20.5);
}

}  // namespace
}  // namespace economy_test
