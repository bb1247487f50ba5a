// The economy's script actions.
#include "game/boot/economy_actions.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "game/boot/action_args.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/gold_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/missions_manager.h"
#include "game/core/people_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/persistence/save_manager.h"
#include "game/progression/upgrades_manager.h"
#include "game/ui/message_ui.h"
#include "game/world/buildings.h"
#include "game/world/vehicle_object.h"

namespace game {
namespace {

using Args = ActionArgs;
// The limit is inclusive: 100000 is accepted and 100001 is refused before any promotion runs.
constexpr int32_t kMaxPromotionsPerStep = 100000;

// The building ID given as the only argument, else `fallback`; an error text in `error`.
std::optional<int32_t> BuildingArgument(const Args& args, int32_t fallback, std::string& error) {
    // The fallback is returned as a present value even when it is -1; nullopt is kept for bad
    // arguments, and each nullopt comes with a text in error.
    if (args.empty()) return fallback;
    if (args.size() > 1) {
        error = "expected at most one building ID";
        return std::nullopt;
    }
    const auto id = ParseInt(args[0]);
    if (!id) error = "expected a building ID, found \"" + args[0] + "\"";
    return id;
}

// The common shape of the three purchases: the next slot, its price, the purchase itself.
template <class Slot, class Buy>
std::string Purchase(Slot* next, const char* allBought, const Args& args, int32_t defaultBuilding, Buy buy) {
    // This comes before the arguments are read, so once everything is bought even a malformed ID
    // gets the allBought text. It also guards the price lookup below, which needs a slot.
    if (!next) return allBought;
    std::string error;
    const auto buildingId = BuildingArgument(args, defaultBuilding, error);
    if (!buildingId) return error;
    // The price comes from the next slot in the purchase order, whichever building ID was given;
    // the ID is only handed on to buy.
    if (!GameManager::instance || !GameManager::instance->CanBuild(next->BuildCostReduced())) return "not enough money";
    return buy(*buildingId) ? "" : "not enough money";
}

std::string Promote(const Args& args) {
    if (!PeopleManager::Instance) return kNoWorld;
    int32_t count = 1;
    if (args.size() > 1) return "expected at most one count";
    if (!args.empty()) {
        const auto n = ParseInt(args[0]);
        // Zero passes: the loop then does nothing and the action succeeds. Negative counts are
        // refused.
        if (!n || *n < 0) return "expected a count of promotions, found \"" + args[0] + "\"";
        // All of them run inside one frame.
        if (*n > kMaxPromotionsPerStep) return "expected at most " + std::to_string(kMaxPromotionsPerStep) + " promotions in one step";
        count = *n;
    }
    // The stop signal is tested before each promotion so that a long batch does not hold up
    // shutdown. A batch cut short this way still returns success.
    for (int32_t i = 0; i < count && !engine::App::StopSignalled(); ++i) {
        // One promotion is a press followed by its release, so the two calls stay paired within
        // each round.
        PeopleManager::Instance->PromoteTown();
        PeopleManager::Instance->PromoteRelease();
    }
    return {};
}

// The first building of the city scene that shows no bought record: where a player would tap to
// buy the next one. Without a scene, the record's own ID.
template <class Building, class Slot>
int32_t NextBuildingId(const std::vector<Building*>* buildings, const Slot* next) {
    if (buildings)
        for (const Building* b : *buildings) {
            // A building may have no record; it is passed over, not treated as free. With a bought
            // record, then none, then an unbought one on building 7, the result is 7.
            const auto* record = b->Record();
            if (record && !record->Built) return b->BuildingId;
        }
    // Also reached when a scene exists but none of its buildings has an unbought record. The -1
    // for a null slot is never used, because Purchase returns on a null slot before it looks at
    // the default.
    return next ? next->ID : -1;
}

std::string BuildHouse(const Args& args) {
    HousesManager* houses = HousesManager::Instance;
    if (!houses) return kNoWorld;
    // The scene may be null. It serves only to choose the default building, so a purchase can
    // still go ahead without one.
    const BuildingsManager* scene = BuildingsManager::Instance;
    return Purchase(houses->NextHouse(), "every house is bought", args,
                    NextBuildingId(scene ? &scene->HouseBuildings : nullptr, houses->NextHouse()),
                    [houses](int32_t id) { return houses->BuildHouse(id); });
}

std::string BuildStore(const Args& args) {
    BusinessesManager* stores = BusinessesManager::Instance;
    if (!stores) return kNoWorld;
    const BuildingsManager* scene = BuildingsManager::Instance;
    // NextBusiness gives both the slot to be priced and the source of the default ID. The lambda
    // runs inside Purchase, so the captured manager pointer is not kept after the call.
    return Purchase(stores->NextBusiness(), "every store is bought", args,
                    NextBuildingId(scene ? &scene->BusinessBuildings : nullptr, stores->NextBusiness()),
                    [stores](int32_t id) { return stores->BuildBusiness(id); });
}

std::string BuildCar(const Args& args) {
    VehiclesManager* vehicles = VehiclesManager::Instance;
    if (!vehicles) return kNoWorld;
    const BuildingsManager* scene = BuildingsManager::Instance;
    // Vehicles follow the same path as houses and stores, with VehiclesObjects as the list
    // searched for a default.
    return Purchase(vehicles->NextVehicle(), "every vehicle is bought", args,
                    NextBuildingId(scene ? &scene->VehiclesObjects : nullptr, vehicles->NextVehicle()),
                    [vehicles](int32_t id) { return vehicles->BuildVehicle(id); });
}

std::string AddMoney(const Args& args) {
    if (!GameManager::instance) return kNoWorld;
    // Fractions and exponents are accepted, such as 12.5 or 1e6. ParseNumber has already refused
    // infinity and NaN, so the sign is all that is left to check.
    const auto amount = args.size() == 1 ? ParseNumber(args[0]) : std::nullopt;
    if (!amount) return "expected one amount of money";
    if (*amount < 0) return "expected an amount of money >= 0 (money is spent by buying, not by adding less)";
    GameManager::instance->AddMoney(*amount);
    return {};
}

std::string AddGold(const Args& args) {
    if (!GoldManager::instance) return kNoWorld;
    // Gold is whole: "2.5" leaves ".5" unread and is refused, as is a number too large for 32
    // bits.
    const auto amount = args.size() == 1 ? ParseInt(args[0]) : std::nullopt;
    if (!amount) return "expected one whole amount of gold";
    if (*amount < 0) return "expected an amount of gold >= 0";
    GoldManager::instance->GiveGold(*amount, AnalyticsItemTypes::Reward, "script");
    return {};
}

// Citizens arriving in bulk (as from a boost or offline income): fills houses with room.
std::string AddPeople(const Args& args) {
    if (!HousesManager::Instance || !PeopleManager::Instance) return kNoWorld;
    const auto people = args.size() == 1 ? ParseNumber(args[0]) : std::nullopt;
    // Unlike money and gold, zero is refused here.
    if (!people || *people <= 0) return "expected one positive number of citizens";
    HousesManager::Instance->AddPeople(*people, 0);
    // Fired after the houses have been filled, so that listeners see the new numbers.
    PeopleManager::Instance->FireOnPeopleChanged();
    return {};
}

// Arguments are ignored. The last city is tested first, so there the answer is that no city
// follows, not that one is still locked.
std::string NextCity(const Args&) {
    CityManager* cities = CityManager::instance;
    if (!cities) return kNoWorld;
    if (!cities->HasNextCity()) return "this is the last city";
    if (!cities->PrestigeAble) return "the next city is not unlocked yet";
    cities->CityPrestideUp();
    return {};
}

std::string Prestige(const Args&) {
    if (!PrestidgeManager::instance) return kNoWorld;
    PrestidgeManager::instance->Prestige();
    return {};
}

std::string Save(const Args&) {
    if (!SaveManager::Instance) return "the save system does not exist";
    // The object can exist before its data has been read; saving then could write a state that
    // does not yet hold the stored progress.
    if (!SaveManager::Instance->Loaded()) return "the save is not loaded yet";
    SaveManager::Instance->Save();
    return {};
}

// "ID [N]" of the research actions: the ID and a count of levels (default 1); an error text in `error`.
std::optional<std::pair<int32_t, int32_t>> ResearchArguments(const Args& args, std::string& error) {
    if (args.empty() || args.size() > 2) {
        error = "expected a research ID and an optional number of levels";
        return std::nullopt;
    }
    const auto id = ParseInt(args[0]);
    // A missing count becomes 1, so the count error below can only arise with two arguments and
    // may quote args[1].
    const auto count = args.size() == 2 ? ParseInt(args[1]) : std::optional<int32_t>(1);
    if (!id) error = "expected a research ID, found \"" + args[0] + "\"";
    else if (!count || *count < 1) error = "expected a number of levels, found \"" + args[1] + "\"";
    // The result hangs on error being empty, so callers must pass in an empty string; leftover
    // text would turn valid arguments into a failure.
    if (!error.empty()) return std::nullopt;
    return std::make_pair(*id, *count);
}

// "buy-research ID [N]": N levels of the common research with that ID, bought with money as the
// research screen buys them.
std::string BuyResearch(const Args& args) {
    UpgradesManager* research = UpgradesManager::instance;
    // The manager alone is not enough, since the ID is looked up in its lists and these must be
    // loaded first.
    if (!research || !research->ListsLoaded()) return kNoWorld;
    std::string error;
    const auto parsed = ResearchArguments(args, error);
    if (!parsed) return error;
    const auto [id, count] = *parsed;
    Upgrade* upgrade = research->FindCommon(id);
    if (!upgrade) return "no common research has the ID " + args[0];
    // Levels are bought one at a time and stay bought when a later one fails. Asked for 5 with
    // money for 3, the action buys three and then answers "not enough money".
    for (int32_t i = 0; i < count; ++i) {
        if (upgrade->Maxed()) return "research " + args[0] + " is at its maximum level";
        // The tier opens when the count is reached, not passed: with 10 needed, 9 done is locked
        // and 10 is open.
        if (research->CommonUpgradesDone < research->ResearchesNeededToUnlockTier(upgrade->Tier))
            return "the tier of research " + args[0] + " is locked";
        if (!research->UpgradeCommon(*upgrade)) return "not enough money";
    }
    return {};
}

// "grant-epic ID [LEVELS]": epic research as a reward grants it (ID 0: one drawn from those not at
// their maximum), announced by the centre message.
std::string GrantEpic(const Args& args) {
    UpgradesManager* research = UpgradesManager::instance;
    if (!research || !research->ListsLoaded()) return kNoWorld;
    std::string error;
    const auto parsed = ResearchArguments(args, error);
    if (!parsed) return error;
    const auto [id, levels] = *parsed;
    // Stays null for ID 0, which is how GrantEpic is told to draw one itself; any other ID must be
    // found first.
    Upgrade* upgrade = nullptr;
    if (id != 0) {
        upgrade = research->FindEpic(id);
        if (!upgrade) return "no epic research has the ID " + args[0];
    }
    // The returned grant is needed for the message, because with ID 0 the caller does not know
    // which research was drawn. The grant is made even when there is no message panel to announce
    // it.
    const UpgradesManager::EpicGrant grant = research->GrantEpic(upgrade, levels);
    if (MessageUI::Instance) MessageUI::Instance->ShowMessage(UpgradesManager::GrantText(grant));
    return {};
}

// "claim-mission": claims the current mission as its panel's button does.
std::string ClaimMission(const Args& args) {
    if (!args.empty()) return "expected no arguments";
    MissionsManager* missions = MissionsManager::instance;
    if (!missions) return kNoWorld;
    if (!missions->CurrentMission) return "every mission is claimed";
    // The text reads CurrentMission after the refusal, so it relies on a failed claim leaving that
    // mission in place.
    if (!missions->CompleteMission())
        return "mission " + std::to_string(missions->CurrentMission->ID) + " is not done yet";
    return {};
}

}  // namespace

// The handlers find their managers at the time of each call, so one registration at start-up keeps
// working as cities come and go. Before a city is loaded they answer with an error text.
void RegisterEconomyActions(engine::App& app) {
    app.RegisterAction("promote", Promote);
    app.RegisterAction("build-house", BuildHouse);
    app.RegisterAction("build-store", BuildStore);
    app.RegisterAction("build-car", BuildCar);
    app.RegisterAction("add-money", AddMoney);
    app.RegisterAction("add-gold", AddGold);
    app.RegisterAction("add-people", AddPeople);
    app.RegisterAction("next-city", NextCity);
    app.RegisterAction("prestige", Prestige);
    app.RegisterAction("save", Save);
    app.RegisterAction("buy-research", BuyResearch);
    app.RegisterAction("grant-epic", GrantEpic);
    app.RegisterAction("claim-mission", ClaimMission);
}

}  // namespace game
