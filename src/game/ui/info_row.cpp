// The city-at-a-glance rows of the menu.
#include "game/ui/info_row.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/businesses_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/sprites.h"
#include "game/ui/widgets.h"

namespace game {

using namespace hud;

namespace {

std::string Count(double value) { return NumbersTools::FormatedShortTextWithoutDecimals(value); }

// Only the built count keeps the label's own size: the size tag is left open, so the slash and the
// available count after it are both drawn at 50. With 3 built of 12, a large 3 is followed by a
// smaller "/ 12".
std::string BuiltOfAvailable(int built, size_t available) {
    return engine::Format("{0}<size=50> / {1}", Count(built), Count(static_cast<double>(available)));
}

// The return after the switch serves a value outside the four members, so the caller gets a usable
// icon name in every case.
const char* BuiltIcon(InfoRowType type) {
    switch (type) {
        case InfoRowType::Houses: return "House";
        case InfoRowType::Stores: return "Store";
        case InfoRowType::Transport: return "Car";
        case InfoRowType::People: return "People";
    }
    return "House";
}

}  // namespace

// Builds the children first and hands their pointers to the component last, then fills the row.
// InfoType has to be set before the closing Setup, which chooses its figures by it.
InfoRow& InfoRow::Create(UIBuilder row, InfoRowType type) {
    row.WithImage(Icon("RoundedPanel"), kCell, true);
    Quiet(row);
    InfoRow& info = row.Add<InfoRow>();
    info.InfoType = type;
    // Left: what is built, large. Right: the figure it limits. Under both: the bar and its maximum.
    UIBuilder icon1 = row.Child("Image1").Anchor(Anchor::TopLeft).Position(30, 20).Size(90, 90).WithImage(Icon(BuiltIcon(type)), kInk);
    Quiet(icon1);
    UIBuilder text1 = row.Child("Text1").Anchor(Anchor::TopLeft).Position(140, 20).Size(330, 90).WithLabel("", 70, TextAlign::Left, kInk);
    OneLine(text1).label().autoShrink = true;
    // Houses limit citizens, so their second icon shows people. The other rows, the people row
    // included, put purchases in the second text and get the cart.
    const bool people = type == InfoRowType::Houses;
    UIBuilder icon2 = row.Child("Image2").Anchor(Anchor::TopLeft).Position(480, 30).Size(70, 70)
                          .WithImage(Icon(people ? "People" : "ShoppingCart"), kSoftInk);
    Quiet(icon2);
    UIBuilder text2 = row.Child("Text2").Anchor(Anchor::TopLeft).Position(560, 20).Size(190, 90).WithLabel("", 50, TextAlign::Left, kInk);
    OneLine(text2).label().autoShrink = true;
    UIBuilder perSec = row.Child("PerSec").Anchor(Anchor::TopRight).Position(-30, 20).Size(110, 90)
                           .WithLabel("/" + engine::Term("General_Second"), 40, TextAlign::Right, kSoftInk);
    OneLine(perSec).label().autoShrink = true;
    // The bar and the maximum share the bottom edge, split at 0.7 of the width. On a row 1000 wide
    // the bar runs from 30 to 700 and the maximum from 720 to 970.
    UIBuilder track = row.Child("Bar").Anchors({0, 1}, {0.7f, 1}).Pivot({0, 1}).Position(30, -32).Size(-30, 36);
    info._progressBar = &AddFillBar(track);
    // A white fill reads on a dark track; above the busy share it turns red.
    info._progressBar->BarBackGroundColor = kSoftInk;
    info._progressBar->BarColor = kWhite;
    UIBuilder max = row.Child("Max").Anchors({0.7f, 1}, {1, 1}).Pivot({1, 1}).Position(-30, -20).Size(-50, 60).WithLabel("", 40, TextAlign::Right, kSoftInk);
    OneLine(max).label().autoShrink = true;
    info.image1 = &icon1.image();
    info.image2 = &icon2.image();
    info.text1 = &text1.label();
    info.text2 = &text2.label();
    info.perSecText = &perSec.label();
    info.maxText = &max.label();
    // A set-up that ran before the pointers above were stored returned at once, so the row is
    // filled here.
    info.Setup();
    return info;
}

// Changes made while the row was disabled were not heard, so it is filled afresh before it starts
// to listen again.
void InfoRow::onEnable() {
    Setup();
    ListenWhileEnabled(PeopleManager::OnPeopleChanged, [this] { Setup(); });
}

void InfoRow::Setup() {
    if (!text1) return;  // still being built
    const double population = PeopleManager::CurrentPeople();
    const double purchases = PeopleManager::CurrentPurchasesPerSec();
    const HousesManager* houses = HousesManager::Instance;
    const BusinessesManager* stores = BusinessesManager::Instance;
    const VehiclesManager* vehicles = VehiclesManager::Instance;
    // A manager that is not there counts as zero capacity, so the minimums below come out as zero
    // instead of reading through a null pointer.
    const double storesCapacity = stores ? stores->BusinessesCapacity() : 0;
    const double vehiclesCapacity = vehicles ? vehicles->VehiclesCapacity() : 0;
    double use = 0, capacity = 0;
    switch (InfoType) {
        case InfoRowType::Houses:
            text1->text = BuiltOfAvailable(houses ? houses->HousesBuilt() : 0, houses ? houses->HousesAvailableInCurrentCity().size() : 0);
            text2->text = Count(population);
            use = houses ? houses->HousesUtilization() : 0;
            capacity = houses ? houses->HousesCapacity() : 0;
            break;
        case InfoRowType::Stores:
            text1->text = BuiltOfAvailable(stores ? stores->BusinessesBuilt() : 0, stores ? stores->BusinessesAvailableInCurrentCity().size() : 0);
            // Stores cannot sell more than they hold or than people want: a capacity of 50 against
            // a demand of 80 shows 50.
            text2->text = Count(std::min(storesCapacity, purchases));
            use = stores ? stores->BusinessesUtilization() : 0;
            capacity = storesCapacity;
            break;
        case InfoRowType::Transport:
            text1->text = BuiltOfAvailable(vehicles ? vehicles->VehiclesBuilt() : 0, vehicles ? vehicles->VehiclesAvailableInCurrentCity().size() : 0);
            // A purchase needs a store and a vehicle as well as demand, so the smallest of the
            // three counts: vehicles 30, stores 50 and demand 80 show 30.
            text2->text = Count(std::min({vehiclesCapacity, storesCapacity, purchases}));
            use = vehicles ? vehicles->VehiclesUtilization() : 0;
            capacity = vehiclesCapacity;
            break;
        case InfoRowType::People:
            // The people row has no limit of its own: its bar and maximum are left as they are.
            text1->text = Count(population);
            // Count drops the decimals, which would lose a small rate such as 0.4, so values
            // between -1 and 1 go through FormatShort.
            text2->text = std::abs(purchases) < 1 ? NumbersTools::FormatShort(purchases) : Count(purchases);
            perSecText->object().SetActive(true);
            maxText->object().SetActive(true);
            return;
    }
    // The houses row shows a number of citizens, not a rate, so it goes without the "per second"
    // label.
    perSecText->object().SetActive(InfoType != InfoRowType::Houses);
    // NaN (nothing built yet) is not busy, and the bar shows it empty.
    const bool busy = use > kBusyShare;
    // The bar's colour follows every set-up, not only its first: a city that fills up turns it red.
    _progressBar->SetBarColor(busy ? Colors::Or(&Colors::RedText, kRed) : kWhite);
    text2->color = busy ? Colors::Or(&Colors::RedText, kRed) : Colors::Or(&Colors::Text, kInk);
    _progressBar->SetBarValue(static_cast<float>(use));
    maxText->text = engine::Term("General_Max") + " " + Count(capacity);
    maxText->object().SetActive(true);
}

}  // namespace game
