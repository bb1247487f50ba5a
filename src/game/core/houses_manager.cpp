// Houses: purchase, births, bulk arrivals, the capacity warning and the saved records.
#include "game/core/houses_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/numeric.h"
#include "engine/l10n/localization.h"
#include "engine/sched/waits.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/people_manager.h"
#include "game/core/slot_purchase.h"
#include "game/core/sprite_index.h"
#include "game/platform/notifications.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/upgrades_manager.h"

namespace game {

namespace serial = engine::serial;

// The field names here are the ones FromRecord asks for, so a rename has to be made in both
// places.
serial::Record HouseSave::ToRecord() const {
    return serial::Record{kSaveType,
                          {{"Key", serial::Value(Key)},
                           {"Built", serial::Value(Built)},
                           {"People", serial::Value(People)},
                           {"BuildingId", serial::Value(BuildingId)}}};
}

std::optional<HouseSave> HouseSave::FromRecord(const serial::Record& record, std::string& error) {
    RecordFields fields(record);
    HouseSave save;
    // Reading stops at the first field that fails, and the whole record is refused with that
    // field's error, so the caller gets either a complete house or none.
    if (!fields.Int("Key", save.Key) || !fields.Bool("Built", save.Built) || !fields.Double("People", save.People) ||
        !fields.Int("BuildingId", save.BuildingId)) {
        error = fields.error();
        return std::nullopt;
    }
    return save;
}

std::vector<HouseSave> HousesManager::HousesSave() const {
    std::vector<HouseSave> out;
    out.reserve(Houses.size());
    // Every slot is written, unbuilt ones included. The list comes from the live Houses, not from
    // _housesSave, which only holds what was read until OnSaveLoaded applies it.
    for (const HouseData& h : Houses) out.emplace_back(h.ID, h.Built, h.PeopleCount, h.BuildingId);
    return out;
}

double HousesManager::BirthsPerHousePerMinute() const {
    // A rate that is not a number (a research product of 0 and infinity) births no one.
    return engine::FiniteAmount(UpgradesManager::Get(ReferenceValue::C_BirthsPerHouse) *
                                UpgradesManager::Get(ReferenceValue::E_BirthRateIncreased));
}

std::span<HouseData> HousesManager::HousesAvailableInCurrentCity() {
    // A span's first(n) is undefined for n above its size, so the slot count must not exceed
    // Houses.size().
    return std::span<HouseData>(Houses).first(CityManager::AvailableSlotCount(Houses.size()));
}

std::span<const HouseData> HousesManager::HousesAvailableInCurrentCity() const {
    return std::span<const HouseData>(Houses).first(CityManager::AvailableSlotCount(Houses.size()));
}

double HousesManager::HousesUtilization() const { return PeopleManager::CurrentPeople() / HousesCapacity(); }

double HousesManager::FreePlaces() const {
    const double running = PeopleManager::CurrentRunningPeople();
    // People still running to a house already take a place here. The result can be negative: 100
    // places, 90 residents and 15 running give -5.
    return HousesCapacity() - PeopleManager::CurrentPeople() - running;
}

bool HousesManager::CanBuildHouse() const { return CanBuyNextSlot(Houses); }

bool HousesManager::BuildHouse(int32_t buildingId) {
    const auto sounds = [] {
        SfxManager::Play("UIButtonTouch");
        SfxManager::Play("WorldBuild");
    };
    return BuyNextSlot(Houses, buildingId, {sounds, OnHouseBought, OnHouseCapacityWargningOFF});
}

void HousesManager::AddPeople(double people, double maxPerHouse) {
    // The negated test also turns away NaN, which a plain "people <= 0" would let through. It
    // guards the per-house mode too, so maxPerHouse has no effect unless people is positive.
    if (!(people > 0)) return;
    const std::span<HouseData> houses = HousesAvailableInCurrentCity();
    if (maxPerHouse > 0) {
        for (HouseData& house : houses)
            if (house.Built) house.AddPeople(maxPerHouse);
        return;
    }
    const auto open = std::count_if(houses.begin(), houses.end(), [](const HouseData& h) { return h.CanAddPerson(); });
    if (open == 0) return;  // nowhere to put anyone (and nothing to divide by)
    // 10 people over 3 open houses give a share of 3 each; the 1 left over is placed by the second
    // loop. With fewer people than open houses the share is 0 and the second loop places everyone.
    const double share = std::trunc(people / static_cast<double>(open));
    double counted = 0;
    for (HouseData& house : houses) {
        if (!house.CanAddPerson()) continue;
        if (share <= house.PlacesLeft()) {
            house.AddPeople(share);
            counted += share;
        } else {
            // The places must be counted before SetPeople fills the house, because afterwards none
            // are left to read.
            counted += house.PlacesLeft();
            house.SetPeople(house.Capacity());
        }
    }
    // Hands out what rounding and nearly full houses left over, filling houses in slot order. With
    // 10 people and 1, 20 and 20 places, the first loop places 1, 3 and 3; the remaining 3 then
    // all go to the second house, which still has 17 places.
    for (HouseData& house : houses) {
        if (!house.CanAddPerson()) continue;
        const double remainder = people - counted;
        if (remainder <= house.PlacesLeft()) {
            house.AddPeople(remainder);
            return;
        }
        counted += house.PlacesLeft();
        house.SetPeople(house.Capacity());
    }
}

void HousesManager::SetUpHouses(const std::vector<HouseSave>& records) {
    // Older versions stored no building identifiers: every record then reads 0.
    const auto zeroIds = std::count_if(records.begin(), records.end(), [](const HouseSave& r) { return r.BuildingId == 0; });
    // A single 0 does not mark the save as old, since one record alone may carry that identifier;
    // it takes two.
    const bool oldSave = zeroIds > 1;
    if (oldSave) engine::Log("Houses old save!");
    for (const HouseSave& record : records) {
        if (!record.Built) continue;
        auto house = std::find_if(Houses.begin(), Houses.end(), [&](const HouseData& h) { return h.ID == record.Key; });
        if (house == Houses.end()) {
            engine::Log("Houses: saved record for slot " + std::to_string(record.Key) +
                        " skipped: no such slot in city " + std::to_string(CurrentCity().ID));
            continue;
        }
        // In an old save the slot's own ID stands in for the building, because the records cannot
        // tell which one it was.
        house->Build(oldSave ? house->ID : record.BuildingId);
        // Written straight to the field rather than through AddPeople, so the saved count is taken
        // as it is, fractions included.
        house->PeopleCount = record.People;
    }
}

std::string HousesManager::CapacityHint() const {
    const std::span<const HouseData> available = HousesAvailableInCurrentCity();
    // Only the available slots are searched. An unbuilt slot beyond them cannot be bought, so the
    // city then gets the text about having no space.
    const bool canBuyMore = std::any_of(available.begin(), available.end(), [](const HouseData& h) { return !h.Built; });
    if (canBuyMore) return engine::Term("Houses_BuyN") + " " + SpriteTag(SpriteIndex::House);
    return engine::Format(engine::Term("Houses_NoSpace"), CurrentCity().Name) + "\n" + engine::Term("Houses_CityInfo");
}

std::vector<SaveProperty> HousesManager::SaveProperties() {
    return {SaveRecordList<HouseSave>(
        "HousesSave", SAVE_CITY, [this] { return HousesSave(); },
        [this](std::vector<HouseSave> list) { SetHousesSave(std::move(list)); })};
}

void HousesManager::OnSaveLoaded() {
    // The slots must be in place before the records are applied, because SetUpHouses finds each
    // one by its ID. Assigning the list anew also drops whatever houses were there before.
    Houses = CitySlots(GetEconomyTables().Houses, CurrentCity().ID);
    SetUpHouses(_housesSave);
}

void HousesManager::Births() {
    // Collected before anyone is born, so the divisor below stays the same for the whole step even
    // when a house fills up midway. The pointers hold because Houses is not resized here.
    std::vector<HouseData*> unfilled;
    for (HouseData& house : Houses)
        if (house.CanAddPerson()) unfilled.push_back(&house);
    // The rate is per minute and a step stands for one second: 120 births per minute add 2 per
    // house.
    const double perHouse = BirthsPerHousePerMinute() / 60;
    // Without the upgrades manager the share is 0, and births in full houses are lost.
    const double overflowShare = UpgradesManager::instance ? UpgradesManager::instance->E_FullHousesBirths() : 0;
    for (HouseData& house : Houses) {
        if (!house.Built) continue;
        if (house.PlacesLeft() > 0) {
            house.AddPeople(perHouse);  // up to its capacity, also into the last fraction of a place
        } else if (!unfilled.empty()) {
            // A full house's births go to the houses with room, scaled by the epic research share.
            const double each = perHouse * overflowShare / static_cast<double>(unfilled.size());
            // With 2 births per step, a share of 0.5 and 4 houses with room, each of those gets
            // 0.25 from this one full house.
            for (HouseData* other : unfilled) other->AddPeople(each);
        }
    }
    if (PeopleManager::Instance) PeopleManager::Instance->FireOnPeopleChanged();
}

void HousesManager::CheckCapacity() {
    // The warning state is a member, so it carries over from one check to the next.
    CheckSlotCapacity(
        Houses, HousesUtilization(), _capacityWarning, NotificationType::HouseCapacity,
        [this] { return engine::Term("Houses_Utilization") + "\n" + CapacityHint(); },
        OnHouseCapacityWarningON, OnHouseCapacityWargningOFF);
}

void HousesManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["HousesManager"];
    mine["HousesCapacity"] = HousesCapacity();
    mine["HousesUtilization"] = HousesUtilization();
    mine["HousesBuilt"] = HousesBuilt();
    mine["FreePlaces"] = FreePlaces();
    mine["BirthsPerHousePerMinute"] = BirthsPerHousePerMinute();
    nlohmann::json people = nlohmann::json::array();
    // One entry per slot in table order, unbuilt slots included, so positions match Houses.
    for (const HouseData& h : Houses) people.push_back(h.PeopleCount);
    mine["PeopleCount"] = people;
}

void HousesManager::start() {
    // With the economy simulator present neither routine runs, so births and capacity checks
    // happen only when Births and CheckCapacity are called directly.
    if (GameManager::EconomySimulatorPresent) return;
    StartRoutine(BirthsRoutine());
    StartRoutine(CapacityCheckRoutine([this] { CheckCapacity(); }));
}

engine::Routine HousesManager::BirthsRoutine() {
    // Waiting first puts the first births one second after the start.
    co_await engine::Seconds(1);
    for (;;) {
        Births();
        co_await engine::Seconds(1);
    }
}

}  // namespace game
