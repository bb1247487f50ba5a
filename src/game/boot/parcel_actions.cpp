// The script actions of the parcels.
#include "game/boot/parcel_actions.h"

#include <string>

#include "engine/app/app.h"
#include "game/boot/action_args.h"
#include "game/core/gold_manager.h"
#include "game/progression/parcel_manager.h"

namespace game {
namespace {

using Args = ActionArgs;

// The slot named by the only argument, or the reason there is none.
Parcel* SlotArg(const Args& args, std::string& error) {
    ParcelManager* manager = ParcelManager::Instance;
    if (!manager) {
        error = kNoWorld;
        return nullptr;
    }
    // The count is tested first, so args[0] is read only when it exists; no argument, two
    // arguments and text that is no number all end in the same message.
    const auto index = args.size() == 1 ? ParseInt(args[0]) : std::nullopt;
    if (!index) {
        error = "expected one slot number";
        return nullptr;
    }
    Parcel* parcel = manager->Slot(*index);
    if (!parcel) error = "no parcel slot " + args[0] + " (there are " + std::to_string(manager->Parcels.size()) + ")";
    else if (parcel->ParcelType == ParcelType::Empty) error = "parcel slot " + args[0] + " is empty";
    // The error text doubles as the verdict: an empty slot is found, yet still gives null. This
    // relies on the caller passing in an empty string, as each action below does.
    return error.empty() ? parcel : nullptr;
}

std::string Give(const Args& args) {
    ParcelManager* manager = ParcelManager::Instance;
    if (!manager) return kNoWorld;
    if (args.size() > 1) return "expected nothing or a parcel type";
    bool given = false;
    if (args.empty()) {
        given = manager->GiveParcel();
    } else {
        // Empty doubles as "no match", as the loop never offers it. Names are compared exactly, so
        // a different spelling or letter case is refused.
        ParcelType type = ParcelType::Empty;
        for (ParcelType t : {ParcelType::Common, ParcelType::Rare, ParcelType::Epic})
            if (args[0] == ParcelTypeName(t)) type = t;
        if (type == ParcelType::Empty) return "expected Common, Rare or Epic, found \"" + args[0] + "\"";
        given = manager->GiveParcel(type);
    }
    // A refusal from either form of GiveParcel is reported as full slots.
    return given ? std::string() : "every parcel slot is taken: the parcel is lost";
}

std::string Start(const Args& args) {
    std::string error;
    Parcel* parcel = SlotArg(args, error);
    if (!parcel) return error;
    // The status is tested before StartUnlocking, so that a refusal from the manager can be put
    // down to another parcel.
    if (parcel->ParcelStatus() != ParcelStatus::Locked) return "parcel slot " + args[0] + " is not locked";
    if (!ParcelManager::Instance->StartUnlocking(*parcel)) return "another parcel is unlocking";
    return {};
}

std::string Open(const Args& args) {
    std::string error;
    Parcel* parcel = SlotArg(args, error);
    if (!parcel) return error;
    if (!ParcelManager::Instance->OpenParcel(*parcel)) return "parcel slot " + args[0] + " is not unlocked yet";
    return {};
}

std::string UnlockNow(const Args& args) {
    std::string error;
    Parcel* parcel = SlotArg(args, error);
    if (!parcel) return error;
    if (parcel->IsUnlocked()) return "parcel slot " + args[0] + " is unlocked already";
    // The price is read before the purchase is tried, so that the message quotes the amount that
    // was asked.
    const int32_t price = parcel->InstantBuyPrice();
    if (!ParcelManager::Instance->InstantOpenParcel(*parcel))
        return "not enough gold: the parcel costs " + std::to_string(price) + ", the player has " +
               std::to_string(GoldManager::Balance());
    return {};
}

std::string Reduce(const Args& args) {
    std::string error;
    if (!SlotArg(args, error)) return error;
    // SlotArg has already parsed the same text, so this second ParseInt has a value to
    // dereference. The manager takes the slot number here, not the parcel.
    if (!ParcelManager::Instance->WatchAdToReduce(*ParseInt(args[0]))) return "parcel slot " + args[0] + " is not unlocking";
    return {};
}

}  // namespace

// Each handler returns an empty string for success; any other text is the error.
void RegisterParcelActions(engine::App& app) {
    app.RegisterAction("parcel-give", Give);
    app.RegisterAction("parcel-start", Start);
    app.RegisterAction("parcel-open", Open);
    app.RegisterAction("parcel-unlock-now", UnlockNow);
    app.RegisterAction("parcel-reduce", Reduce);
}

}  // namespace game
