// The city screens' and the notifications' script actions.
#include "game/boot/screen_actions.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "game/progression/gifts_manager.h"
#include "game/progression/zeb_reward.h"
#include "game/ui/city_screens.h"
#include "game/ui/daily_reward_panel.h"
#include "game/ui/island_map.h"
#include "game/ui/notifications_ui.h"
#include "game/ui/parcel_panel.h"
#include "game/ui/reward_effects.h"

namespace game {
namespace {

using Args = std::vector<std::string>;

// Succeeds only when the whole text is the number: "12" gives 12, while "12x" stops at the x,
// short of the end, and gives nothing. Empty text, a leading space or plus sign, and a value too
// large for T are refused as well. For an unsigned T "-1" fails, because from_chars takes a minus
// sign only for signed types. For double it accepts "inf" and "nan", which is why the callers test
// the result with isfinite.
template <class T>
std::optional<T> Parse(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Accepts the name or the plain decimal number of a type; "03" matches neither. The loop counts
// from 0 up to EpicResearch, so a type placed after that one would not be found until the bound is
// moved.
std::optional<RewardType> ParseRewardType(const std::string& text) {
    for (int32_t t = 0; t <= static_cast<int32_t>(RewardType::EpicResearch); ++t)
        if (text == RewardTypeName(static_cast<RewardType>(t)) || text == std::to_string(t)) return static_cast<RewardType>(t);
    return std::nullopt;
}

// An empty result means that the arguments are fine, so callers pass on only a text that is not
// empty.
std::string NoArguments(const Args& args) { return args.empty() ? std::string() : "expected no arguments"; }

}  // namespace

// The handlers capture nothing and look up each Instance when the action runs, so registering does
// not need the screens to exist yet. A missing screen is reported as an error text instead of
// being dereferenced.
void RegisterScreenActions(engine::App& app) {
    app.RegisterAction("open-map", [](const Args& args) -> std::string {
        if (!IslandMap::Instance) return "the island map does not exist";
        if (std::string e = NoArguments(args); !e.empty()) return e;
        IslandMap::Instance->Show();
        return {};
    });
    app.RegisterAction("open-prestige", [](const Args& args) -> std::string {
        if (!PrestidgePanel::Instance) return "the prestige screen does not exist";
        if (std::string e = NoArguments(args); !e.empty()) return e;
        PrestidgePanel::Instance->Show();
        return {};
    });
    app.RegisterAction("open-daily", [](const Args& args) -> std::string {
        if (!DailyRewardPanel::Instance) return "the daily-reward panel does not exist";
        if (std::string e = NoArguments(args); !e.empty()) return e;
        DailyRewardPanel::Instance->Show();
        return {};
    });
    app.RegisterAction("open-stats", [](const Args& args) -> std::string {
        if (!StatsPanel::Instance) return "the statistics panel does not exist";
        if (std::string e = NoArguments(args); !e.empty()) return e;
        StatsPanel::Instance->Show();
        return {};
    });
    app.RegisterAction("open-parcels", [](const Args& args) -> std::string {
        if (!ParcelsPanel::Instance) return "the parcels panel does not exist";
        if (std::string e = NoArguments(args); !e.empty()) return e;
        ParcelsPanel::Instance->ShowOpen();
        return {};
    });
    // "open-parcel N": slot N's details panel, as a tap on its cell opens it.
    app.RegisterAction("open-parcel", [](const Args& args) -> std::string {
        if (!ParcelInfoPanel::Instance) return "the parcel details panel does not exist";
        const auto index = args.size() == 1 ? Parse<int>(args[0]) : std::nullopt;
        if (!index) return "expected one slot index";
        // ShowParcel judges the index itself; its refusal covers whatever number it cannot show,
        // so no range is tested here.
        if (!ParcelInfoPanel::Instance->ShowParcel(*index)) return "slot " + args[0] + " holds no parcel";
        return {};
    });
    app.RegisterAction("tap-notification", [](const Args& args) -> std::string {
        if (!NotificationsUI::Instance) return "the notification icons do not exist";
        // Parsing as size_t turns a negative number into the "expected one icon index" error,
        // before IconAt is asked.
        const auto index = args.size() == 1 ? Parse<size_t>(args[0]) : std::nullopt;
        if (!index) return "expected one icon index";
        NotificationIcon* icon = NotificationsUI::Instance->IconAt(*index);
        if (!icon) return "there is no notification icon " + args[0];
        icon->ShowPanel();
        return {};
    });
    app.RegisterAction("give-gift", [](const Args& args) -> std::string {
        if (!GiftsManager::instance) return "no city is loaded";
        // The count is tested first, so args[0] is read only when there is exactly one argument.
        // Past this line the word is one of the two, which lets the else branch below stand for
        // advert.
        if (args.size() != 1 || (args[0] != "random" && args[0] != "advert")) return "expected random or advert";
        if (args[0] == "random")
            GiftsManager::instance->GiveRandomGift();
        else
            GiftsManager::instance->GiveRewardedAd();
        return {};
    });
    app.RegisterAction("give-reward", [](const Args& args) -> std::string {
        if (args.size() != 2) return "expected a reward type and a value";
        const auto type = ParseRewardType(args[0]);
        if (!type) return "unknown reward type \"" + args[0] + "\"";
        const auto value = Parse<double>(args[1]);
        // Zero and negative values pass; only text that is no number, infinity and NaN are stopped
        // here.
        if (!value || !std::isfinite(*value)) return "expected a value, found \"" + args[1] + "\"";
        ZebReward reward(*type, *value);
        // A reward that GiveReward refuses becomes an error, so a script does not take it for
        // granted.
        if (!reward.GiveReward(true, true)) return std::string("the ") + RewardTypeName(*type) + " reward could not be given";
        return {};
    });
    // "reward-text TYPE VALUE X Y": a reward caught at window pixel (X, Y), as a package hands it
    // over: granted quietly, its text floating up from there.
    app.RegisterAction("reward-text", [](const Args& args) -> std::string {
        if (args.size() != 4) return "expected a reward type, a value and a window position";
        if (!RewardsTexts::instance) return "the reward labels do not exist";
        const auto type = ParseRewardType(args[0]);
        if (!type) return "unknown reward type \"" + args[0] + "\"";
        const auto value = Parse<double>(args[1]);
        const auto x = Parse<double>(args[2]), y = Parse<double>(args[3]);
        if (!value || !std::isfinite(*value)) return "expected a value, found \"" + args[1] + "\"";
        // Only finiteness is asked of the position: a point outside the window, such as -50, is
        // passed on as it is.
        if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return "expected a window position";
        // The reward is handed to the label code rather than granted here, and the coordinates
        // narrow from double to the floats of vec2.
        RewardsTexts::instance->ShowRewardText(ZebReward(*type, *value), glm::vec2(*x, *y));
        return {};
    });
}

}  // namespace game
