// The menu's city rows: built of available, the limited figure and its warning colour past 80 % use,
// the people row's decimals below one purchase a second, and the rows following the population.
#include "game/ui/info_row.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../core/economy_world.h"
#include "engine/ui/builder.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/ui/hud_style.h"
#include "game/ui/widgets.h"

namespace economy_test {
namespace {

class InfoRowTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        // Two slots of each; one of each built: 100 places, 3 purchases a second in stores, 2 in cars.
        ReplaceEconomyTables(SmallTables({100, 100}, {3, 3}, {2, 2}, 2, 1));
        OpenCity();
        Build(1, 1, 1);
        engine::ui::UIBuilder canvas = engine::ui::UIBuilder::NewCanvas("Rows");
        for (InfoRowType type : {InfoRowType::Houses, InfoRowType::Stores, InfoRowType::Transport, InfoRowType::People})
            rows[static_cast<int>(type)] = &InfoRow::Create(canvas.Child("Row").Size(920, 190), type);
    }
    // The population (whole citizens), told to the rows as the game tells it.
    void SetPeople(double count) {
        houses().Houses[0].SetPeople(std::round(count));
        people().FireOnPeopleChanged();
    }
    InfoRow& row(InfoRowType type) { return *rows[static_cast<int>(type)]; }
    InfoRow* rows[4] = {};
};

TEST_F(InfoRowTest, EachRowShowsBuiltOfAvailableItsFigureAndTurnsRedPastFourFifthsUse) {
    struct Case {
        InfoRowType type;
        double people;
        const char* text1;
        const char* text2;
        bool red;
        float bar;
        const char* max;
        bool perSec;
    };
    // 80 of 100 places is exactly four fifths, not yet busy; 81 is; the people row has no limit.
    const Case cases[] = {
        {InfoRowType::Houses, 80, "1<size=50> / 2", "80", false, 0.8f, "MAX 100", false},
        {InfoRowType::Houses, 81, "1<size=50> / 2", "81", true, 0.81f, "MAX 100", false},
        {InfoRowType::Houses, 10, "1<size=50> / 2", "10", false, 0.1f, "MAX 100", false},
        {InfoRowType::People, 1234, "1,234", "", false, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.people);
        SetPeople(c.people);
        InfoRow& r = row(c.type);
        EXPECT_EQ(r.text1->text, c.text1);
        EXPECT_EQ(r.perSecText->object().activeSelf(), c.perSec);
        if (c.type == InfoRowType::People) continue;  // its figure: the next tests
        EXPECT_EQ(r.text2->text, c.text2);
        EXPECT_EQ(r.text2->color, c.red ? hud::kRed : hud::kInk);
        EXPECT_EQ(r._progressBar->bar->color, c.red ? hud::kRed : hud::kWhite);
        EXPECT_NEAR(r._progressBar->BarValue(), c.bar, 1e-6);
        EXPECT_EQ(r.maxText->text, c.max);
    }
}

TEST_F(InfoRowTest, StoresAndTransportShowWhatTheirCapacityLetsThrough) {
    // Purchases a second ask more than the stores (3) and the cars (2) carry.
    SetPeople(4 / people().PurchasesPerSec());  // 4 purchases a second
    EXPECT_EQ(row(InfoRowType::Stores).text2->text, "3");
    EXPECT_EQ(row(InfoRowType::Stores).maxText->text, "MAX 3");
    EXPECT_EQ(row(InfoRowType::Stores).text2->color, hud::kRed);
    EXPECT_EQ(row(InfoRowType::Transport).text2->text, "2");
    EXPECT_EQ(row(InfoRowType::Transport).maxText->text, "MAX 2");
    EXPECT_TRUE(row(InfoRowType::Transport).perSecText->object().activeSelf());
    EXPECT_EQ(row(InfoRowType::Transport)._progressBar->BarValue(), 1.0f);  // 200 % use, shown full
    // One a second: the cars carry half of what they can, and both bars go back to white.
    SetPeople(1 / people().PurchasesPerSec());
    EXPECT_EQ(row(InfoRowType::Transport).text2->text, "1");
    EXPECT_EQ(row(InfoRowType::Transport)._progressBar->bar->color, hud::kWhite);
    EXPECT_EQ(row(InfoRowType::Stores)._progressBar->bar->color, hud::kWhite);
    EXPECT_EQ(row(InfoRowType::Stores).text2->color, hud::kInk);
}

TEST_F(InfoRowTest, ThePeopleRowShowsDecimalsOnlyBelowOnePurchaseASecond) {
    struct Case {
        double purchases;
        const char* text2;
    };
    for (const Case& c : {Case{0.5, "0.50"}, Case{1, "1"}, Case{2, "2"}}) {
        SetPeople(c.purchases / people().PurchasesPerSec());
        EXPECT_EQ(row(InfoRowType::People).text2->text, c.text2) << c.purchases;
    }
}

TEST_F(InfoRowTest, ADisabledRowStopsFollowingThePopulationAndCatchesUpWhenShownAgain) {
    SetPeople(20);
    InfoRow& houses = row(InfoRowType::Houses);
    houses.object().SetActive(false);
    SetPeople(40);
    EXPECT_EQ(houses.text2->text, "20");
    houses.object().SetActive(true);
    EXPECT_EQ(houses.text2->text, "40");
}

}  // namespace
}  // namespace economy_test
