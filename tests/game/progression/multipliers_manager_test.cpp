// Multipliers and boosts: the shipped catalogue, using and extending multipliers, the stacked
// advert boost, the boost value from every source, research on durations, buying with gold, the
// instant offers, and what survives a save.
#include "game/progression/multipliers_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "engine/assets/content_error.h"
#include "game/core/economy_world.h"
#include "game/progression/boosts_manager.h"

namespace economy_test {
namespace {

using engine::TimeSpan;
using R = ReferenceValue;

constexpr double kSecond = 1e-6;  // tolerance for durations read back in hours or minutes

class MultipliersTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        static const MultipliersData shipped = GetMultipliersData();
        shipped_ = &shipped;
        MultipliersData data;
        //                        ID DisplayOrder Multiplier Price BuyAble Owned Boostable BaseMinutes
        data.MultiplierBoosts = {{0, 0, 2, 10, true, 0, true, 30},
                                 {1, 1, 4, 40, true, 0, true, 60},
                                 {2, 2, 10, 0, false, 0, true, 15},
                                 {3, 3, 2, 0, false, 0, false, 30}};
        ReplaceMultipliersData(data);
    }
    void TearDown() override {
        EconomyWorld::TearDown();
        ReplaceMultipliersData(*shipped_);
    }

    static MultipliersManager& multipliers() { return *MultipliersManager::Instance; }
    static BoostsManager& boosts() { return *BoostsManager::Instance; }
    static MultiplierBoost& boost(int id) { return *multipliers().BoostById(id); }
    static double HoursLeft(const ActiveMultiplier& m) { return m.TimeLeft().TotalHours(); }

private:
    const MultipliersData* shipped_ = nullptr;
};

TEST(MultipliersData, TheShippedCatalogueHasTheRewardIdsAndSensiblePrices) {
    const MultipliersData& data = GetMultipliersData();
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        const auto it = std::find_if(data.MultiplierBoosts.begin(), data.MultiplierBoosts.end(),
                                     [id](const MultiplierBoost& b) { return b.ID == id; });
        ASSERT_NE(it, data.MultiplierBoosts.end()) << "ID " << id;
    }
    std::set<int> factors;
    for (const MultiplierBoost& b : data.MultiplierBoosts) {
        factors.insert(b.Multiplier);
        EXPECT_EQ(b.BuyAble, b.Price > 0) << "ID " << b.ID;
    }
    EXPECT_EQ(factors, (std::set<int>{2, 4, 10, 50}));
    EXPECT_FALSE(data.InstantCash.empty());
    EXPECT_FALSE(data.InstantPeople.empty());
}

TEST(MultipliersData, MalformedTablesAreRefusedWithTheirPlace) {
    const std::string good = R"({"ID": 0, "DisplayOrder": 0, "Multiplier": 2, "Price": 5, "BuyAble": true, "Boostable": true, "BaseMinutes": 30})";
    struct Case {
        std::string boosts;
        std::string where;
    };
    const Case cases[] = {
        {"[" + good + "," + good + "]", "/MultiplierBoosts/1/ID"},  // a second ID 0
        {R"([{"ID": 0, "DisplayOrder": 0, "Multiplier": 0, "Price": 5, "BuyAble": true, "BaseMinutes": 30}])",
         "/MultiplierBoosts/0/Multiplier"},
        {R"([{"ID": 0, "DisplayOrder": 0, "Multiplier": 2, "Price": 0, "BuyAble": true, "BaseMinutes": 30}])",
         "/MultiplierBoosts/0/Price"},
        {R"([{"ID": 0, "DisplayOrder": 0, "Multiplier": 2, "Price": 0, "BuyAble": false, "BaseMinutes": -1}])",
         "/MultiplierBoosts/0/BaseMinutes"},
        {R"([{"ID": 0, "DisplayOrder": 0, "Multiplier": "2", "Price": 0, "BuyAble": false, "BaseMinutes": 1}])",
         "/MultiplierBoosts/0/Multiplier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boosts);
        const auto doc = nlohmann::json::parse(R"({"MultiplierBoosts": )" + c.boosts + R"(, "InstantCash": [], "InstantPeople": []})");
        try {
            ParseMultipliersData(doc, "MultipliersData.json");
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.pointer(), c.where) << e.what();
        }
    }
    // A row without Boostable is boostable.
    const auto doc = nlohmann::json::parse(
        R"({"MultiplierBoosts": [{"ID": 3, "DisplayOrder": 0, "Multiplier": 2, "Price": 0, "BuyAble": false, "BaseMinutes": 1}], "InstantCash": [], "InstantPeople": []})");
    EXPECT_TRUE(ParseMultipliersData(doc, "MultipliersData.json").MultiplierBoosts.at(0).Boostable);
}

TEST_F(MultipliersTest, UsingAFactorAgainExtendsTheRunningOneAndAnExpiredOneStartsAfresh) {
    OpenCity();
    EXPECT_EQ(boosts().BoostValue(), 1);
    EXPECT_EQ(multipliers().FirstEndIn(), TimeSpan::Zero());
    EXPECT_FALSE(multipliers().UseMultiplier(boost(0)));  // no stock: nothing changes
    EXPECT_TRUE(multipliers().AllMultipliers().empty());

    multipliers().AddMultipliersToOwned(0, 2);
    ASSERT_TRUE(multipliers().UseMultiplier(boost(0)));
    ASSERT_TRUE(multipliers().UseMultiplier(boost(0)));
    // One x2 running for an hour, not a x4.
    ASSERT_EQ(multipliers().ActiveMultipliers().size(), 1u);
    EXPECT_NEAR(HoursLeft(multipliers().ActiveMultipliers()[0]), 1.0, kSecond);
    EXPECT_EQ(boosts().BoostValue(), 2);
    EXPECT_EQ(boost(0).AmountOwned, 0);
    EXPECT_EQ(multipliers().MultipliersUsed, 2);
    EXPECT_EQ(boosts().LifetimeBoostUsed, 2);

    // Another factor runs beside it and multiplies.
    multipliers().AddMultipliersToOwned(1, 1);
    ASSERT_TRUE(multipliers().UseMultiplier(boost(1)));
    EXPECT_EQ(boosts().BoostValue(), 8);

    // An x2 whose time ran out starts again from now, and keeps its place in the list.
    std::vector<MultiplierSave> saved = multipliers().ActiveMultipliersSave();
    ASSERT_EQ(saved.size(), 2u);
    const_cast<ActiveMultiplier&>(multipliers().AllMultipliers()[0]).EndTime = GameClockNow() - TimeSpan::FromHours(5);
    EXPECT_EQ(boosts().BoostValue(), 4);
    multipliers().AddMultipliersToOwned(0, 1);
    ASSERT_TRUE(multipliers().UseMultiplier(boost(0)));
    EXPECT_NEAR(HoursLeft(multipliers().AllMultipliers()[0]), 0.5, kSecond);
    EXPECT_EQ(multipliers().AllMultipliers().size(), 2u);
    EXPECT_NEAR(multipliers().FirstEndIn().TotalHours(), 0.5, kSecond);
}

TEST_F(MultipliersTest, TheAdvertBoostStacksSpansUpToFive) {
    OpenCity();
    ActiveMultiplier& ad = multipliers().TvAdBoost;
    EXPECT_LE(multipliers().AdsCount(), 0);  // never used: the year-1 end time
    EXPECT_EQ(multipliers().AdTime(), TimeSpan::FromHours(2));

    // An advert watched while 3 h remain leaves 5 h: three spans stacked.
    ad.EndTime = GameClockNow() + TimeSpan::FromHours(3);
    multipliers().AddAdBonus();
    EXPECT_NEAR(HoursLeft(ad), 5.0, kSecond);
    EXPECT_EQ(multipliers().AdsCount(), 3);
    EXPECT_EQ(multipliers().TVAdsWatched, 1);
    EXPECT_EQ(boosts().BoostValue(), 2);

    // From nothing, five adverts make five spans (the screen offers no sixth); 9 h also count five.
    ad.EndTime = {};
    for (int i = 1; i <= MultipliersManager::MaxAds; ++i) {
        multipliers().AddAdBonus();
        EXPECT_EQ(multipliers().AdsCount(), i);
    }
    ad.EndTime = GameClockNow() + TimeSpan::FromHours(9);
    EXPECT_EQ(multipliers().AdsCount(), 5);

    // Research adds minutes to every span.
    research().E_DoublerTimeIncreased->Value = 30;
    EXPECT_EQ(multipliers().AdTime(), TimeSpan::FromMinutes(150));
    ad.EndTime = {};
    multipliers().AddAdBonus();
    EXPECT_NEAR(HoursLeft(ad), 2.5, kSecond);
    EXPECT_EQ(multipliers().AdsCount(), 1);
}

TEST_F(MultipliersTest, TheBoostValueMultipliesEverySource) {
    OpenCity();
    struct Case {
        bool x10, x2, ad, x2Boost;
        double value;
    };
    for (const Case& c : {Case{false, false, false, false, 1}, Case{true, false, false, false, 10},
                          Case{true, true, true, false, 40}, Case{true, true, true, true, 80},
                          Case{false, false, false, true, 2}, Case{false, false, true, false, 2}}) {
        SCOPED_TRACE(testing::Message() << c.x10 << c.x2 << c.ad << c.x2Boost);
        OpenCity();  // a fresh world: nothing was saved
        if (c.x10) multipliers().AddMultipliersToOwned(2, 1), multipliers().UseMultiplier(boost(2));
        if (c.x2) multipliers().AddMultipliersToOwned(0, 1), multipliers().UseMultiplier(boost(0));
        if (c.ad) multipliers().AddAdBonus();
        boosts().SetX2Boost(c.x2Boost);
        EXPECT_EQ(boosts().BoostValue(), c.value);
        EXPECT_EQ(GameManager::BoostValue(), c.value);  // what the income tick reads
    }
    // The advert boost ends first unless a multiplier ends sooner.
    EXPECT_EQ(multipliers().FirstEndIn(), multipliers().TvAdBoost.TimeLeft());
}

// A loaded save may list any number of running factors and any stock: the boost value and the stock
// saturate at their largest values instead of reaching infinity (NaN against an income of 0) or wrapping.
TEST_F(MultipliersTest, AHugeSavedProductAndStockSaturate) {
    OpenCity();
    std::vector<MultiplierSave> running(400, MultiplierSave{10, GameClockNow() + TimeSpan::FromHours(1)});
    multipliers().SetActiveMultipliersSave(running);
    multipliers().OnSaveLoaded();
    boosts().SetX2Boost(true);
    EXPECT_EQ(boosts().BoostValue(), std::numeric_limits<double>::max());
    multipliers().AddMultipliersToOwned(0, std::numeric_limits<int32_t>::max());
    multipliers().AddMultipliersToOwned(0, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(boost(0).AmountOwned, std::numeric_limits<int32_t>::max());
}

// An edited save with a running factor below 1 must not shrink or flip the income: that entry is
// refused and logged, the valid ones still run, and the next save no longer lists it.
TEST_F(MultipliersTest, ASavedFactorBelowOneIsRefusedAndTheOthersStillRun) {
    OpenCity();
    const engine::DateTime end = GameClockNow() + TimeSpan::FromHours(1);
    SaveManager::Instance->Save();
    {
        auto list = SaveManager::Instance->LoadSaveObjects();
        for (auto& record : list)
            if (record.Name == "ActiveMultipliersSave")
                record.Data = RecordListToValue(std::vector<MultiplierSave>{{-3, end}, {4, end}, {0, end}});
        SaveManager::Instance->Save(list);
    }
    engine::LogCapture log;
    OpenCity();
    ASSERT_EQ(multipliers().AllMultipliers().size(), 1u);
    EXPECT_EQ(multipliers().AllMultipliers()[0].Multiplier, 4);
    EXPECT_EQ(boosts().BoostValue(), 4);
    EXPECT_TRUE(log.contains("expected a factor of 1 or more, found -3"));
    EXPECT_TRUE(log.contains("expected a factor of 1 or more, found 0"));
    const std::vector<MultiplierSave> written = multipliers().ActiveMultipliersSave();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].Multiplier, 4);
}

TEST_F(MultipliersTest, ResearchLengthensBoostableRowsTwiceAndOthersOnce) {
    OpenCity();
    research().E_MultipliersTimeIncreased->Value = 1.5;
    multipliers().OnSaveLoaded();  // the catalogue reads the factor once when it is built...
    EXPECT_DOUBLE_EQ(boost(0).BaseMinutes, 45);
    EXPECT_DOUBLE_EQ(boost(3).BaseMinutes, 30);
    // ...and again when the multiplier starts: what the player is shown is what runs.
    EXPECT_NEAR(boost(0).Duration().TotalMinutes(), 67.5, 1e-9);
    EXPECT_NEAR(boost(3).Duration().TotalMinutes(), 45, 1e-9);
    multipliers().AddMultipliersToOwned(3, 1);
    multipliers().UseMultiplier(boost(3));
    EXPECT_NEAR(multipliers().ActiveMultipliers()[0].TimeLeft().TotalMinutes(), 45, 1e-6);
}

TEST_F(MultipliersTest, BuyingTakesTheGoldOnlyWhenItCoversThePrice) {
    OpenCity();
    gold().Gold = 9;
    EXPECT_FALSE(multipliers().BuyMultiplier(boost(0)));
    EXPECT_EQ(gold().Gold, 9);
    EXPECT_TRUE(multipliers().ActiveMultipliers().empty());
    gold().Gold = 10;
    EXPECT_TRUE(multipliers().BuyMultiplier(boost(0)));
    EXPECT_EQ(gold().Gold, 0);
    EXPECT_EQ(boost(0).AmountOwned, 0);
    EXPECT_EQ(boosts().BoostValue(), 2);
    EXPECT_EQ(boosts().LifetimeBoostUsed, 1);
}

TEST_F(MultipliersTest, InstantOffersPayMinutesOfIncomeForGold) {
    ReplaceEconomyTables(SmallTables({1000}, {2}, {2}, 1));
    OpenCity();
    Build(1, 1, 1);
    houses().Houses[0].SetPeople(1000);  // income capped at 2 a second by the store and the car
    ASSERT_DOUBLE_EQ(game().MoneyPerSec(), 2);
    EXPECT_DOUBLE_EQ(BoostsManager::InstantCashOffered(10), 1200);
    // Promotion refills 6 a second without research; births are nothing without research.
    EXPECT_DOUBLE_EQ(BoostsManager::InstantPeopleOffered(10), 6 * 60 * 10 * 0.45);

    gold().Gold = 4;
    EXPECT_FALSE(boosts().BuyInstantCash(1200, 5, 10));
    EXPECT_EQ(game().Money, 0);
    gold().Gold = 5;
    EXPECT_TRUE(boosts().BuyInstantCash(1200, 5, 10));
    EXPECT_EQ(game().Money, 1200);
    EXPECT_EQ(gold().Gold, 0);
    EXPECT_EQ(boosts().LifetimeBoostUsed, 1);
}

TEST_F(MultipliersTest, StockRunsTheAdvertBoostAndFlagsSurviveASaveButExpiredRunsAreDropped) {
    OpenCity();
    multipliers().AddMultipliersToOwned(1, 3);
    multipliers().AddMultipliersToOwned(0, 1);
    multipliers().UseMultiplier(boost(0));
    multipliers().AddMultipliersToOwned(2, 1);
    multipliers().UseMultiplier(boost(2));
    const_cast<ActiveMultiplier&>(multipliers().AllMultipliers()[1]).EndTime = GameClockNow() - TimeSpan::FromMinutes(1);
    multipliers().AddAdBonus();
    const engine::DateTime x2End = multipliers().AllMultipliers()[0].EndTime;
    const engine::DateTime adEnd = multipliers().TvAdBoost.EndTime;
    boosts().SetX2Offline(true);
    boosts().SetX2Boost(true);
    SaveManager::Instance->Save();

    // A pair for an ID the catalogue no longer has is not used, but the next save writes it back.
    {
        auto list = SaveManager::Instance->LoadSaveObjects();
        for (auto& record : list)
            if (record.Name == "OwnedMultipliers")
                record.Data = RecordListToValue(std::vector<KeyIntPair>{{1, 3}, {77, 5}});
        SaveManager::Instance->Save(list);
    }
    OpenCity();  // the world loaded anew from the save
    EXPECT_EQ(boost(1).AmountOwned, 3);
    EXPECT_EQ(boost(0).AmountOwned, 0);
    ASSERT_EQ(multipliers().AllMultipliers().size(), 1u);  // the expired x10 is gone, without a refund
    EXPECT_EQ(multipliers().AllMultipliers()[0].Multiplier, 2);
    EXPECT_EQ(multipliers().AllMultipliers()[0].EndTime, x2End);
    EXPECT_EQ(boost(2).AmountOwned, 0);
    EXPECT_EQ(multipliers().TvAdBoost.EndTime, adEnd);
    EXPECT_EQ(multipliers().MultipliersUsed, 2);
    EXPECT_EQ(multipliers().TVAdsWatched, 1);
    EXPECT_TRUE(boosts().X2Offline());
    EXPECT_TRUE(boosts().X2Boost());
    EXPECT_EQ(boosts().LifetimeBoostUsed, 2);
    EXPECT_EQ(boosts().BoostValue(), 8);
    EXPECT_EQ(multipliers().OwnedMultipliers(), (std::vector<KeyIntPair>{{1, 3}, {77, 5}}));
}

}  // namespace
}  // namespace economy_test
