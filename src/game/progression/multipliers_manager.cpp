// Timed multipliers, the advert boost, their stock and their persistence.
#include "game/progression/multipliers_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/numeric.h"
#include "engine/time/clocks.h"
#include "game/core/gold_manager.h"
#include "game/core/time_tools.h"
#include "game/persistence/zeb_time.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/zeb_reward.h"

namespace game {

using engine::DateTime;
using engine::TimeSpan;
namespace serial = engine::serial;

// Keeps the running multipliers, the advert boost and the stock of boosts, and moves them to and
// from the save. Loading first parks the saved lists in _ownedSave, _activeSave and _adSave;
// OnSaveLoaded then builds the catalogue from the table, applies those lists and sets
// _catalogueBuilt, after which the save getters report the live state. Buying or a reward raises
// an entry's AmountOwned, and UseMultiplier turns one unit of it into running time. Whether
// something runs is decided by comparing its EndTime with GameClockNow, so expiry needs no update
// step.
DateTime GameClockNow() { return ZEBTime::Instance ? ZEBTime::Instance->UTCNow() : engine::Clocks::UtcNow(); }

// With 20 minutes left, adding 30 gives 50. One that ended an hour ago gets the full 30 from now,
// where adding to its old end would leave it still expired.
void ActiveMultiplier::AddTime(TimeSpan span) {
    if (IsActive()) EndTime = EndTime + span;
    else EndTime = GameClockNow() + span;
}

serial::Record MultiplierSave::ToRecord() const {
    return serial::Record{kSaveType, {{"Multiplier", serial::Value(Multiplier)}, {"EndTime", serial::Value(EndTime)}}};
}

// Returns nothing and fills error when a field cannot be read or the factor is out of range; on
// success error is left untouched.
std::optional<MultiplierSave> MultiplierSave::FromRecord(const serial::Record& record, std::string& error) {
    RecordFields fields(record);
    MultiplierSave save;
    if (!fields.Int("Multiplier", save.Multiplier) || !fields.Date("EndTime", save.EndTime)) {
        error = fields.error();
        return std::nullopt;
    }
    // As the catalogue demands: a factor below 1 from an edited save would shrink, zero or turn
    // negative every income while it ran.
    if (save.Multiplier < 1) {
        error = "expected a factor of 1 or more, found " + std::to_string(save.Multiplier);
        return std::nullopt;
    }
    return save;
}

serial::Record AdMultiplierSave::ToRecord() const { return serial::Record{kSaveType, {{"EndTime", serial::Value(EndTime)}}}; }

// The date is not range-checked: one in the past, including the year 1 of a boost never used,
// simply reads as not running.
std::optional<AdMultiplierSave> AdMultiplierSave::FromRecord(const serial::Record& record, std::string& error) {
    RecordFields fields(record);
    AdMultiplierSave save;
    if (!fields.Date("EndTime", save.EndTime)) {
        error = fields.error();
        return std::nullopt;
    }
    return save;
}

// Returns copies, so changing the result does not affect the running entries. Expired ones are
// skipped here but stay in _activeMultipliers.
std::vector<ActiveMultiplier> MultipliersManager::ActiveMultipliers() const {
    std::vector<ActiveMultiplier> out;
    for (const ActiveMultiplier& m : _activeMultipliers)
        if (m.IsActive()) out.push_back(m);
    return out;
}

TimeSpan MultipliersManager::FirstEndIn() const {
    TimeSpan first = TimeSpan::Zero();
    // Needed because first starts at zero, which is below the time left of a running entry;
    // without the flag no entry could replace it.
    bool any = false;
    for (const ActiveMultiplier& m : _activeMultipliers) {
        if (!m.IsActive()) continue;
        const TimeSpan left = m.TimeLeft();
        if (!any || left < first) first = left;
        any = true;
    }
    // When no list entry runs, first is still zero and the plain comparison could never pick the
    // advert boost. The test for less than a second lets it take over in that case.
    if (TvAdBoost.IsActive() && (TvAdBoost.TimeLeft() < first || first < TimeSpan::FromSeconds(1))) first = TvAdBoost.TimeLeft();
    return first;
}

// With 30 researched minutes one span is 2.5 hours. The value follows the current research, so
// AdsCount measures time stacked earlier against today's span.
TimeSpan MultipliersManager::AdTime() const {
    return TimeSpan::FromHours(kAdTimeBaseHours) +
           TimeSpan::FromMinutes(UpgradesManager::Get(ReferenceValue::E_DoublerTimeIncreased));
}

int32_t MultipliersManager::AdsCount() const {
    const double span = AdTime().TotalHours();
    if (!(span > 0)) return TvAdBoost.IsActive() ? MaxAds : 0;  // a span of nothing can never be stacked further
    // Rounding up counts a span that has been started: 5.5 hours left at 2 hours a span is 2.75,
    // so 3. An hour past the end gives -0.5, which rounds to 0.
    const double spans = std::ceil(TvAdBoost.TimeLeft().TotalHours() / span);
    // The clamp comes before the cast because converting a double outside the int32 range is
    // undefined, and a tiny span can make the quotient that large.
    return static_cast<int32_t>(std::clamp(spans, -1e9, 1e9));
}

// Adds a whole span without consulting MaxAds, so a caller that wants to keep to the limit has to
// compare AdsCount with it beforehand.
void MultipliersManager::AddAdBonus() {
    TvAdBoost.AddTime(AdTime());
    ++TVAdsWatched;
}

bool MultipliersManager::BuyMultiplier(MultiplierBoost& boost) {
    GoldManager* gold = GoldManager::instance;
    if (!gold || gold->Gold < boost.Price) return false;
    // UseMultiplier refuses an entry without stock, so the bought unit is added first and consumed
    // below. A stock of 3 goes to 4 and back to 3: buying starts the boost and leaves earlier
    // units alone.
    ++boost.AmountOwned;
    gold->SubstractGold(boost.Price, AnalyticsItemTypes::BoostMultiplier, boost.SimpleString());
    UseMultiplier(boost);
    return true;
}

bool MultipliersManager::UseMultiplier(MultiplierBoost& boost) {
    if (boost.AmountOwned <= 0) return false;
    // Matches by factor and not by ID, so two catalogue entries of factor 2 with different
    // durations extend the same running entry. An expired entry matches as well and is reused,
    // which keeps the list from growing with each use.
    auto same = std::find_if(_activeMultipliers.begin(), _activeMultipliers.end(),
                             [&](const ActiveMultiplier& m) { return m.Multiplier == boost.Multiplier; });
    if (same == _activeMultipliers.end()) {
        // The empty end time lies in the past, so AddTime below counts from now.
        _activeMultipliers.push_back(ActiveMultiplier{boost.Multiplier, {}});
        // Fetched again because push_back may reallocate the vector and invalidate the iterator
        // found above.
        same = _activeMultipliers.end() - 1;
    }
    same->AddTime(boost.Duration());
    --boost.AmountOwned;
    ++MultipliersUsed;
    if (BoostsManager::Instance) ++BoostsManager::Instance->LifetimeBoostUsed;
    return true;
}

// The pointer leads into MultiplierBoosts and must not be kept across OnSaveLoaded, which clears
// and refills that vector.
MultiplierBoost* MultipliersManager::BoostById(int32_t boostId) {
    for (MultiplierBoost& b : MultiplierBoosts)
        if (b.ID == boostId) return &b;
    return nullptr;
}

MultiplierBoost* MultipliersManager::AddMultipliersToOwned(int32_t boostId, int32_t amount) {
    MultiplierBoost* boost = BoostById(boostId);
    if (!boost) {
        engine::Log("MultipliersManager: no multiplier with ID " + std::to_string(boostId));
        return nullptr;
    }
    // Saturates so that a very large stock stays at the limit and does not overflow.
    boost->AmountOwned = engine::SaturatingAdd(boost->AmountOwned, amount);
    return boost;
}

std::vector<KeyIntPair> MultipliersManager::OwnedMultipliers() const {
    // Before the catalogue exists the live stock is empty; building the list from it would
    // overwrite the player's saved stock with nothing.
    if (!_catalogueBuilt) return _ownedSave;
    std::vector<KeyIntPair> out;
    for (const MultiplierBoost& b : MultiplierBoosts)
        if (b.AmountOwned > 0) out.emplace_back(b.ID, b.AmountOwned);
    // Stock without a catalogue entry goes back into the save, so it survives a table that lacks
    // the ID for a while.
    out.insert(out.end(), _unknownOwned.begin(), _unknownOwned.end());
    return out;
}

std::vector<MultiplierSave> MultipliersManager::ActiveMultipliersSave() const {
    if (!_catalogueBuilt) return _activeSave;
    std::vector<MultiplierSave> out;
    for (const ActiveMultiplier& m : _activeMultipliers)
        if (m.IsActive()) out.push_back({m.Multiplier, m.EndTime});
    return out;
}

// The getters and setters capture this manager, so the returned properties must not be used after
// it is gone.
std::vector<SaveProperty> MultipliersManager::SaveProperties() {
    return {
        SaveRecordList<KeyIntPair>(
            "OwnedMultipliers", SAVE_PERMANENT, [this] { return OwnedMultipliers(); },
            [this](std::vector<KeyIntPair> list) { SetOwnedMultipliers(std::move(list)); }),
        SaveRecordList<MultiplierSave>(
            "ActiveMultipliersSave", SAVE_PERMANENT, [this] { return ActiveMultipliersSave(); },
            [this](std::vector<MultiplierSave> list) { SetActiveMultipliersSave(std::move(list)); }),
        SaveRecordValue<AdMultiplierSave>(
            "AdBoostSave", SAVE_PERMANENT, [this] { return _catalogueBuilt ? AdBoostSave() : _adSave; },
            [this](AdMultiplierSave save) { SetAdBoostSave(save); }),
        SaveInt("MultipliersUsed", SAVE_PERMANENT, MultipliersUsed),
        SaveInt("TVAdsWatched", SAVE_PERMANENT, TVAdsWatched),
    };
}

// Relies on the setters having run before it. The catalogue is refilled before the stock is
// applied, because BoostById searches it.
void MultipliersManager::OnSaveLoaded() {
    MultiplierBoosts.clear();
    for (const MultiplierBoost& row : GetMultipliersData().MultiplierBoosts) {
        MultiplierBoost entry;
        entry.ID = row.ID;
        entry.DisplayOrder = row.DisplayOrder;
        entry.Multiplier = row.Multiplier;
        entry.Price = row.Price;
        entry.BuyAble = row.BuyAble;
        // Already lengthened by research for a boostable row; Duration lengthens it again, so the
        // running time the player is shown is the one applied.
        entry.BaseMinutes = row.Duration().TotalMinutes();
        entry.Boostable = true;
        MultiplierBoosts.push_back(entry);
    }
    _activeMultipliers.clear();  // a new manager's list is empty; a second load must not double it
    // Expired entries are restored too: one that ended during the absence still counts for the
    // part it ran, and the offline reckoning reads it from this list.
    for (const MultiplierSave& save : _activeSave) _activeMultipliers.push_back({save.Multiplier, save.EndTime});
    _unknownOwned.clear();
    for (const KeyIntPair& pair : _ownedSave) {
        if (MultiplierBoost* boost = BoostById(pair.Key)) {
            // Assigns and does not add, so loading twice does not double the stock; if a key
            // occurs twice, the later pair counts.
            boost->AmountOwned = pair.Value;
            continue;
        }
        _unknownOwned.push_back(pair);  // kept for a catalogue that has the ID again
        engine::Log("MultipliersManager: the saved stock of multiplier " + std::to_string(pair.Key) + " has no catalogue entry");
    }
    TvAdBoost.EndTime = _adSave.EndTime;
    // Set last: if reading the table throws on the first load, the flag stays false and a save
    // still writes the loaded lists back.
    _catalogueBuilt = true;
}

void MultipliersManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["MultipliersManager"];
    nlohmann::json running = nlohmann::json::array();
    for (const ActiveMultiplier& m : _activeMultipliers)
        if (m.IsActive()) running.push_back({{"Multiplier", m.Multiplier}, {"EndTime", m.EndTime.ToIsoString()}});
    mine["Running"] = running;
    mine["AdBoostEndTime"] = TvAdBoost.EndTime.ToIsoString();
    mine["AdBoostActive"] = TvAdBoost.IsActive();
    mine["AdsCount"] = AdsCount();
    mine["AdTime"] = AdTime().TotalSeconds();
    mine["FirstEndIn"] = FirstEndIn().TotalSeconds();
    nlohmann::json stock = nlohmann::json::object();
    // Entries with no stock are listed as 0. The ID becomes text because JSON object keys are
    // strings.
    for (const MultiplierBoost& b : MultiplierBoosts) stock[std::to_string(b.ID)] = b.AmountOwned;
    mine["Stock"] = stock;
}

void MultipliersManager::awake() {
    Publish(Instance);
    // A reward of a boost adds one to the stock of that catalogue entry. The handlers read the
    // published manager at each use, so they hold nothing of this one.
    ZebReward::GrantBoost = [](int32_t id, RewardMessage& message) {
        MultiplierBoost* boost = Instance ? Instance->BoostById(id) : nullptr;
        // Returning false leaves message as it came, so an unknown ID or an absent manager grants
        // nothing and describes nothing.
        if (!boost) return false;
        // Changes the stock in place without resizing the catalogue, so boost stays valid for the
        // message below.
        Instance->AddMultipliersToOwned(id, 1);
        message = {boost->MultiplierStringWhite() + "\n" + TimeTools::FormatLong(boost->Duration()), boost->MultiplierSprite(),
                   "UINotificationPanelInAnimation"};
        return true;
    };
    ZebReward::BoostText = [](int32_t id) {
        MultiplierBoost* boost = Instance ? Instance->BoostById(id) : nullptr;
        return boost ? boost->MultiplierStringWithTime() : std::string();
    };
}

}  // namespace game
