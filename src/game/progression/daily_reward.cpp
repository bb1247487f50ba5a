// The daily-reward entries: reading the calendar, their captions, pictures and hand-over.
#include "game/progression/daily_reward.h"

#include <optional>

#include "engine/assets/assets.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/l10n/localization.h"
#include "game/core/gold_manager.h"
#include "game/core/sprite_index.h"
#include "game/core/time_tools.h"
#include "game/progression/multipliers_manager.h"
#include "game/progression/upgrades_manager.h"
#include "game/progression/zeb_reward.h"

namespace game {

namespace {

// Turns calendar entries into captions, pictures and actual grants, and loads the calendar itself.
// The table is parsed once into a process-wide cache, which ReplaceDailyRewardsData overwrites.
// Give dispatches on the gift type to the gold, multiplier or research manager and reports the
// outcome through Tell; a failure goes through Refuse instead. Parsing checks types and amounts
// but not keys, so the methods that use a key handle one that names nothing.
constexpr const char* kSound = "UINotificationPanelInAnimation";

// The function-local static is built on first call, and both the getter and the replacement work
// on this one object.
std::optional<DailyRewardsData>& Cache() {
    static std::optional<DailyRewardsData> data;
    return data;
}

// Every daily message goes to the centre message the HUD installed for rewards (logged without one).
void Tell(const std::string& text, const std::string& picture) {
    if (ZebReward::ShowMessage) ZebReward::ShowMessage({text, picture, kSound});
    else engine::Log("Reward message: " + text);
}

// Returns false in every case so that Give can write `return Refuse(...)`. The exact reason goes
// to the log only; the player sees a general message without a picture.
bool Refuse(const std::string& why) {
    engine::Log("Daily reward not granted: " + why);
    Tell(engine::Term("Rewards_NotGranted"), "");
    return false;
}

// The catalogue entry of a Boost entry, from the live manager or else the table.
const MultiplierBoost* Boost(int32_t id) {
    if (MultipliersManager::Instance) {
        if (const MultiplierBoost* b = MultipliersManager::Instance->BoostById(id)) return b;
    }
    // Also reached when the live manager exists but does not know the ID.
    for (const MultiplierBoost& b : GetMultipliersData().MultiplierBoosts)
        if (b.ID == id) return &b;
    return nullptr;
}

// Same order as Boost: the live manager first, then the research table, so a key can be checked
// before any manager exists.
bool EpicExists(int32_t id) {
    if (UpgradesManager::instance && UpgradesManager::instance->FindEpic(id)) return true;
    return FindUpgradeRow(GetResearchTables().Epic.upgradesData, id) != nullptr;
}

// A grant without an upgrade or with zero levels means there was nothing left to raise, and is
// told as all research done instead of as an error.
void TellEpicGrant(const UpgradesManager& research, const UpgradesManager::EpicGrant& grant) {
    if (!grant.upgrade || grant.levels <= 0) {
        Tell(engine::Format(engine::Term("Research_AllDone"), SpriteTag(SpriteIndex::EpicResearch)), "");
        return;
    }
    Tell(grant.upgrade->Description(), research.IconByUpgrade(grant.upgrade->ID, true));
}

}  // namespace

// Looks only at whether the key is known. Give can still refuse a Boost or CustomEpic entry that
// resolves through the tables, because granting needs the live manager.
bool DailyReward::KeyResolves() const {
    switch (Type) {
        case GiftType::Boost: return Boost(Key) != nullptr;
        case GiftType::CustomEpic: return EpicExists(Key);
        default: return true;
    }
}

bool DailyReward::Give() const {
    switch (Type) {
        case GiftType::Gold:
            if (!GoldManager::instance) return Refuse("no gold manager");
            GoldManager::instance->GiveGold(Amount, AnalyticsItemTypes::ParcelReward, "gift");
            // Raised after the gold is credited, so listeners that read the balance run after the
            // grant.
            ZebReward::OnGiveGoldReward.Invoke(Amount);
            Tell(engine::Format("{0}{1}", SpriteTag(SpriteIndex::Gold), Amount), "Gold");
            return true;
        case GiftType::Boost: {
            if (!MultipliersManager::Instance) return Refuse("no multipliers");
            const MultiplierBoost* boost = MultipliersManager::Instance->AddMultipliersToOwned(Key, Amount);
            if (!boost) return Refuse("no multiplier with ID " + std::to_string(Key));
            // The count is shown only from 2 up: an Amount of 3 puts \"3\" and the times sign on a
            // line of their own above the multiplier text, while an Amount of 1 leaves the prefix
            // empty.
            std::string text = Amount >= 2 ? engine::Format("{0}{1}\n\n", Amount, SpriteTag(SpriteIndex::TimesWhite)) : "";
            text += engine::Format(engine::Term("Boosts_MultiplierFor"), boost->MultiplierStringWhite(),
                                   TimeTools::FormatLong(boost->Duration()));
            Tell(text, boost->MultiplierSprite());
            return true;
        }
        case GiftType::RandomEpic: {
            UpgradesManager* research = UpgradesManager::instance;
            if (!research) return Refuse("no research");
            // One level at a time, each to a fresh random pick among those below their maximum.
            for (int32_t i = 0; i < Amount; ++i) TellEpicGrant(*research, research->GrantEpic(nullptr, 1));
            return true;
        }
        case GiftType::CustomEpic: {
            UpgradesManager* research = UpgradesManager::instance;
            if (!research) return Refuse("no research");
            Upgrade* upgrade = research->FindEpic(Key);
            if (!upgrade) return Refuse("no epic upgrade with ID " + std::to_string(Key));
            const UpgradesManager::EpicGrant grant = research->GrantEpic(upgrade, Amount);
            // An upgrade that gains no level is still a success: the player is told so and true is
            // returned, unlike an unknown key, which is refused above.
            if (grant.levels <= 0) {
                TellEpicGrant(*research, grant);
                return true;
            }
            // Shows the levels reported by the grant, not the Amount asked for. The placeholders
            // are out of order on purpose: {2} is the term and {1} the upgrade's name on the
            // second line.
            Tell(engine::Format("+{0} {2}\n{1}", grant.levels, upgrade->Name(), engine::Term("General_EpicUpgrades")),
                 research->IconByUpgrade(Key, true));
            return true;
        }
    }
    // Reached only when Type holds a number outside the enum. Parsing rejects those, but a
    // calendar set through ReplaceDailyRewardsData is not checked.
    return Refuse("unknown gift type " + std::to_string(static_cast<int32_t>(Type)));
}

std::string DailyReward::ShortString() const {
    // This check must stay first: the Boost case below dereferences Boost(Key) without testing it
    // for null.
    if (!KeyResolves()) return engine::Term("Daily_Unavailable");
    switch (Type) {
        case GiftType::Gold: return engine::Format("{0}{1}", SpriteTag(SpriteIndex::Gold), Amount);
        case GiftType::Boost: {
            std::string text = Amount >= 2 ? engine::Format("{0} {1} ", Amount, SpriteTag(SpriteIndex::TimesColoured)) : "";
            return text + TimeTools::FormatShort(Boost(Key)->Duration(), false);
        }
        case GiftType::RandomEpic:
        case GiftType::CustomEpic: return engine::Format("{0}{1}", SpriteTag(SpriteIndex::EpicResearch), Amount);
    }
    return engine::Term("Daily_Unavailable");
}

// Unlike ShortString this does not check the key up front, so a Boost entry with an unknown
// multiplier gets the question mark, and both epic types share one picture.
std::string DailyReward::Icon() const {
    switch (Type) {
        case GiftType::Gold: return "Gold";
        case GiftType::Boost: {
            const MultiplierBoost* boost = Boost(Key);
            return boost ? boost->MultiplierSprite() : "QuestionMark";
        }
        default: return "EpicResearch";
    }
}

DailyRewardsData ParseDailyRewardsData(const nlohmann::json& document, const std::string& file) {
    const engine::JsonReader top(document, file);
    DailyRewardsData data;
    for (const engine::JsonReader& row : top.RequiredList("DailyRewards")) {
        DailyReward entry;
        const int32_t type = row.Get<int32_t>("Type");
        // The number is checked before the cast, so that a value such as 4 is reported at its
        // place in the file and never becomes a GiftType without a case.
        if (type < 0 || type > 3) row["Type"].Fail("expected a gift type 0-3 (gold, boost, random epic, custom epic)");
        entry.Type = static_cast<GiftType>(type);
        entry.Special = row.Get<bool>("Special");
        entry.Amount = row.Get<int32_t>("Amount");
        entry.Key = row.Get<int32_t>("Key");
        if (entry.Amount < 1) row["Amount"].Fail("expected an amount of at least 1");
        data.DailyRewards.push_back(entry);
    }
    if (data.DailyRewards.empty()) top["DailyRewards"].Fail("expected at least one day");
    return data;
}

const DailyRewardsData& GetDailyRewardsData() {
    std::optional<DailyRewardsData>& cache = Cache();
    // If loading or parsing throws, the assignment does not happen and the cache stays empty, so
    // the next call tries again.
    if (!cache) cache = ParseDailyRewardsData(engine::LoadJson("DailyRewardsData"), engine::DataAssetFile("DailyRewardsData"));
    return *cache;
}

// Entry pointers and references taken from the earlier calendar must not be used after this.
void ReplaceDailyRewardsData(DailyRewardsData data) { Cache() = std::move(data); }

}  // namespace game
