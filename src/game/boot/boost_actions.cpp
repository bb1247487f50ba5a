// The script actions of the boosts and the offline income.
#include "game/boot/boost_actions.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "game/boot/action_args.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/daily_reward_manager.h"
#include "game/progression/multipliers_manager.h"
#include "game/progression/offline_manager.h"
#include "game/platform/ads_manager.h"
#include "services/simulated_adverts.h"
#include "game/ui/boosts_panel.h"

namespace game {
namespace {

using Args = ActionArgs;

// Checks run from the outside in: the manager, the argument count, the ID, the count, then whether
// the ID is known. Stock changes after the last check, so a refused call adds nothing.
std::string GiveMultiplier(const Args& args) {
    if (!MultipliersManager::Instance) return kNoWorld;
    if (args.empty() || args.size() > 2) return "expected a multiplier ID and an optional count";
    const auto id = ParseInt(args[0]);
    // With one argument the count is already a valid 1, so the error text below that quotes
    // args[1] is reached only when a second argument exists.
    const auto count = args.size() == 2 ? ParseInt(args[1]) : std::optional<int32_t>(1);
    if (!id) return "expected a multiplier ID, found \"" + args[0] + "\"";
    if (!count || *count <= 0) return "expected a positive count, found \"" + args[1] + "\"";
    if (!MultipliersManager::Instance->BoostById(*id)) return "no multiplier has the ID " + args[0];
    MultipliersManager::Instance->AddMultipliersToOwned(*id, *count);
    return {};
}

std::string UseMultiplier(const Args& args) {
    if (!MultipliersManager::Instance) return kNoWorld;
    // A wrong number of arguments and an unreadable ID both become nullopt here, so args[0] is
    // never read from an empty list and one message covers both cases.
    const auto id = args.size() == 1 ? ParseInt(args[0]) : std::nullopt;
    if (!id) return "expected one multiplier ID";
    MultiplierBoost* boost = MultipliersManager::Instance->BoostById(*id);
    if (!boost) return "no multiplier has the ID " + args[0];
    // The use itself is the stock check: its false result is turned into the error text, so there
    // is no separate count to keep in step.
    if (!MultipliersManager::Instance->UseMultiplier(*boost)) return "no multiplier " + args[0] + " in stock";
    return {};
}

std::string SetFlag(const Args& args) {
    if (!BoostsManager::Instance) return kNoWorld;
    // The state is checked before the flag's name: "X2Boost yes" gets this general text, while
    // "Other on" passes and gets the text at the end that quotes the name.
    if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) return "expected X2Boost or X2Offline, then on or off";
    const bool on = args[1] == "on";
    if (args[0] == "X2Boost") BoostsManager::Instance->SetX2Boost(on);
    else if (args[0] == "X2Offline") BoostsManager::Instance->SetX2Offline(on);
    else return "expected X2Boost or X2Offline, found \"" + args[0] + "\"";
    return {};
}

std::string CollectOffline(const Args& args) {
    OfflineManager* offline = OfflineManager::Instance;
    if (!offline) return kNoWorld;
    // After this line a non-empty list can only be the single word "double", which is why the test
    // further down looks at emptiness alone.
    if (args.size() > 1 || (args.size() == 1 && args[0] != "double")) return "expected nothing or \"double\"";
    if (!offline->WaitindToCollect) return "no offline income waits for collection";
    if (!args.empty()) {
        // Returning here leaves the income uncollected, so the script can still run the action
        // again without "double".
        if (!offline->CanDouble) return "the offline income cannot be doubled any more";
        // Doubling has to come before Collect, which takes the waiting income.
        offline->Double();
    }
    offline->Collect();
    return {};
}

std::string CollectDaily(const Args& args) {
    DailyRewardManager* daily = DailyRewardManager::Instance;
    if (!daily) return kNoWorld;
    if (!args.empty()) return "expected nothing";
    // GiveReward both tries to pay and reports whether it did, so there is no gap between asking
    // and paying.
    if (!daily->GiveReward()) return "no daily reward is ready";
    return {};
}

}  // namespace

// Some handlers below keep a reference to adverts, so it must live as long as the app can run
// actions; Boot passes a function-local static. The handlers look their managers up on each call,
// which lets Boot register them before any city is loaded.
void RegisterBoostActions(engine::App& app, services::SimulatedAdvertNetworks& adverts) {
    app.RegisterAction("give-multiplier", GiveMultiplier);
    app.RegisterAction("use-multiplier", UseMultiplier);
    app.RegisterAction("set-flag", SetFlag);
    app.RegisterAction("collect-offline", CollectOffline);
    app.RegisterAction("collect-daily", CollectDaily);
    // Opens the boosts panel as its HUD button does (a toggle: closes it when open).
    app.RegisterAction("open-boosts", [](const Args& args) -> std::string {
        if (!args.empty()) return "expected no arguments";
        // The panel alone is not enough: with no multipliers manager the action answers as if no
        // city were loaded and leaves the panel untouched.
        if (!BoostsPanel::Instance || !MultipliersManager::Instance) return kNoWorld;
        BoostsPanel::Instance->ShowBoostsPanel();
        return {};
    });
    // Opens the advert-boost panel, whose HUD button waits for an advert and, in the first city, for the income.
    app.RegisterAction("open-advert-boost", [](const Args& args) -> std::string {
        if (!args.empty()) return "expected no arguments";
        if (!DoubleBoostPanel::Instance || !MultipliersManager::Instance) return kNoWorld;
        DoubleBoostPanel::Instance->Show();
        return {};
    });
    app.RegisterAction("watch-ad", [&adverts](const Args& args) -> std::string {
        using Next = services::SimulatedAdvertNetwork::Next;
        if (args.size() != 1) return "expected finished, closed or none";
        // Left without a value on purpose of the chain below: each branch either sets it or
        // returns, so a new branch must do one of the two.
        Next next;
        if (args[0] == "finished") next = Next::Finished;
        else if (args[0] == "closed") next = Next::Closed;
        else if (args[0] == "none") next = Next::None;
        else return "expected finished, closed or none, found \"" + args[0] + "\"";
        // Both networks get the same answer, so the outcome does not depend on which of them is
        // asked.
        adverts.mediation.SetNext(next);
        adverts.fallback.SetNext(next);
        return {};
    });
    // "ad-network NAME ready|slow|fail-load|fail-show": how one simulated network behaves from now.
    app.RegisterAction("ad-network", [&adverts](const Args& args) -> std::string {
        if (args.size() != 2) return "expected a network (mediation, fallback) and ready, slow, fail-load or fail-show";
        services::SimulatedAdvertNetwork* network = adverts.ByName(args[0]);
        // The name is checked before the mode, so a call with both wrong reports the network.
        if (!network) return "no advert network \"" + args[0] + "\" (mediation, fallback)";
        const auto mode = services::SimulatedAdvertNetwork::ParseMode(args[1]);
        if (!mode) return "expected ready, slow, fail-load or fail-show, found \"" + args[1] + "\"";
        network->SetMode(*mode);
        return {};
    });
    // "show-rewarded PLACEMENT": asks for a rewarded advert as an offer's button does; the answer is
    // logged ("Rewarded advert for PLACEMENT: finished" or "not finished").
    app.RegisterAction("show-rewarded", [](const Args& args) -> std::string {
        if (args.size() != 1) return "expected a placement";
        // An empty answer from this action means the request was made, not that the advert was
        // finished; that arrives through the callback. The callback holds its own copy of the
        // placement, so it does not depend on args still existing when it runs.
        AdsManager::ShowRewarded(
            [placement = args[0]](bool finished) {
                engine::Log("Rewarded advert for " + placement + (finished ? ": finished" : ": not finished"));
            },
            args[0]);
        return {};
    });
    // "show-interstitial": what the HUD's interstitial button does.
    app.RegisterAction("show-interstitial", [](const Args& args) -> std::string {
        if (!args.empty()) return "expected nothing";
        // No result comes back here, so the action reports success whether or not an advert
        // appears.
        AdsManager::ShowInterstitial();
        return {};
    });
}

}  // namespace game
