// Reading the multiplier catalogue, and the texts and durations of its entries.
#include "game/progression/multipliers_data.h"

#include <cmath>
#include <optional>
#include <set>

#include "engine/assets/assets.h"
#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "game/core/sprite_index.h"
#include "game/core/time_tools.h"
#include "game/progression/upgrades_manager.h"

namespace game {
namespace {

using engine::JsonReader;

// Parses the multiplier catalogue into checked structures and derives an entry's running time,
// badge texts and picture from its fields. Cache holds the table in one function-local optional:
// GetMultipliersData fills it on first use and then returns the same object, while
// ReplaceMultipliersData assigns over it. Parsing finishes before the assignment, so a table that
// fails a check leaves the cache empty and the next call tries again.
std::optional<MultipliersData>& Cache() {
    static std::optional<MultipliersData> data;
    return data;
}

std::vector<InstantOffer> ReadOffers(const JsonReader& top, const char* key) {
    std::vector<InstantOffer> out;
    for (const JsonReader& row : top.RequiredList(key)) {
        InstantOffer offer{row.Get<double>("Minutes"), row.Get<int32_t>("Price")};
        // Written as a negated comparison so that NaN is refused too: NaN <= 0 is false and would
        // slip through. Infinity passes the comparison and is stopped by isfinite.
        if (!(offer.Minutes > 0) || !std::isfinite(offer.Minutes)) row["Minutes"].Fail("expected a positive number of minutes");
        if (offer.Price <= 0) row["Price"].Fail("expected a positive price in gold");
        out.push_back(offer);
    }
    return out;
}

std::string Badge(const MultiplierBoost& boost, int sign) {
    return engine::Format("{0}{1}{2}", SpriteTag(SpriteIndex::MultiplierBadgeFor(boost.Multiplier)), SpriteTag(sign),
                          boost.Multiplier);
}

}  // namespace

engine::TimeSpan MultiplierBoost::Duration() const {
    // Reads the research factor at each call, so the result can change while BaseMinutes stays
    // put: 30 minutes at a factor of 1.5 last 45.
    const double factor = Boostable ? UpgradesManager::Get(ReferenceValue::E_MultipliersTimeIncreased) : 1.0;
    return engine::TimeSpan::FromMinutes(BaseMinutes * factor);
}

std::string MultiplierBoost::MultiplierString() const { return Badge(*this, SpriteIndex::TimesColoured); }
std::string MultiplierBoost::MultiplierStringWhite() const { return Badge(*this, SpriteIndex::TimesWhite); }

std::string MultiplierBoost::SimpleString() const {
    return engine::Format("x{0} {2}{1}", Multiplier, BaseMinutes, engine::Localization::Get("Upgrade_Suffix_Min"));
}

std::string MultiplierBoost::MultiplierStringWithTime() const {
    return engine::Format(engine::Localization::Get("Boosts_MultiplierFor"), MultiplierString(),
                          TimeTools::FormatShort(Duration(), false));
}

const char* MultiplierBoost::MultiplierSprite() const {
    // A factor without its own case, such as 2, gets the blue picture, so a new factor in the
    // table still shows something.
    switch (Multiplier) {
        case 10: return "MultiplierYellow";
        case 4: return "MultiplierRed";
        case 50: return "MultiplierPink";
        default: return "MultiplierBlue";
    }
}

MultipliersData ParseMultipliersData(const nlohmann::json& document, const std::string& file) {
    const JsonReader top(document, file);
    MultipliersData data;
    std::set<int32_t> ids;
    for (const JsonReader& row : top.RequiredList("MultiplierBoosts")) {
        MultiplierBoost boost;
        boost.ID = row.Get<int32_t>("ID");
        boost.DisplayOrder = row.Get<int32_t>("DisplayOrder");
        boost.Multiplier = row.Get<int32_t>("Multiplier");
        boost.Price = row.Get<int32_t>("Price");
        boost.BuyAble = row.Get<bool>("BuyAble");
        boost.Boostable = row.Get<bool>("Boostable", true);
        boost.BaseMinutes = row.Get<double>("BaseMinutes");
        // insert reports false for an ID already in the set. IDs must be unique because the saved
        // stock is matched to entries by ID, and a lookup stops at the first match.
        if (!ids.insert(boost.ID).second) row["ID"].Fail("expected a unique ID, found a second " + std::to_string(boost.ID));
        if (boost.Multiplier < 1) row["Multiplier"].Fail("expected a factor of 1 or more");
        if (boost.Price < 0) row["Price"].Fail("expected a price of 0 or more");
        // Negative prices have already failed above, so this catches a price of 0 on an entry that
        // can be bought; a reward entry may keep 0.
        if (boost.BuyAble && boost.Price <= 0) row["Price"].Fail("expected a positive price for an entry that can be bought");
        if (!(boost.BaseMinutes > 0) || !std::isfinite(boost.BaseMinutes))
            row["BaseMinutes"].Fail("expected a positive number of minutes");
        // AmountOwned is not read from the row and stays 0, since the stock belongs to the
        // player's save.
        data.MultiplierBoosts.push_back(boost);
    }
    data.InstantCash = ReadOffers(top, "InstantCash");
    data.InstantPeople = ReadOffers(top, "InstantPeople");
    return data;
}

const MultipliersData& GetMultipliersData() {
    std::optional<MultipliersData>& cache = Cache();
    if (!cache) cache = ParseMultipliersData(engine::LoadJson("MultipliersData"), engine::DataAssetFile("MultipliersData"));
    return *cache;
}

void LoadMultipliersData() { (void)GetMultipliersData(); }

// Once a table is cached, this assigns into the same object, so a reference from
// GetMultipliersData then shows the new table, but pointers to its old rows must not be used any
// more.
void ReplaceMultipliersData(MultipliersData data) { Cache() = std::move(data); }

}  // namespace game
