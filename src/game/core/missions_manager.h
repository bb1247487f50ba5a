// The mission chain: the current mission (the unfinished one with the lowest ID), its progress
// read from the counters of the other managers, claiming it for its reward, and the saved state of
// every mission, kept through city moves and prestiges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/core/missions_data.h"
#include "game/persistence/save_property.h"

namespace game {

class MissionsManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline MissionsManager* instance = nullptr;
    // A mission has been claimed (its reward given); the next one is already current.
    static inline engine::Event<const Mission&> OnMissionCompleted;

    // Working copies of the whole chain, by ID; none that names a tier that does not exist.
    std::vector<Mission> Missions;
    // The current mission, nullptr when all are claimed (or the chain is empty).
    Mission* CurrentMission = nullptr;

    // The measure of a mission: the counter it reads (the current value for missions that count
    // from a start value), without dividing by the target.
    static double CounterValue(MissionType type);
    // The progress of `mission` as it stands now; 1 or more means done.
    static double MissionProgress(const Mission& mission);
    double CalculateMissionProgress() const { return CurrentMission ? MissionProgress(*CurrentMission) : 0; }
    double CurrentMissionProgress() const { return CalculateMissionProgress(); }
    // What the player reads of a mission (a rich text from the terms).
    static std::string MissionDescription(const Mission& mission);
    // The first mission of the chain (other parts of the game wait for it), nullptr without one.
    const Mission* FirstMission() const { return Missions.empty() ? nullptr : &Missions.front(); }
    // Whether the first mission is claimed: the notifications hold back what may wait until then.
    // True without a manager or a chain, when there is nothing to wait for.
    static bool FirstMissionCompleted() {
        const Mission* first = instance ? instance->FirstMission() : nullptr;
        return !first || first->Completed;
    }

    // Fresh copies of the chain from "MissionsData"; a CompleteTier mission naming no tier is logged
    // and left out, as is said in the log of an empty chain or a reward naming nothing.
    void LoadMissions();
    // Marks the recorded missions completed, or sets their start values; records naming no mission
    // are logged and kept aside so a chain that brings the mission back finds them.
    void SetUpMissions(const std::vector<MissionData>& records);
    void SetCurrentMission();
    // SetCurrentMission, then the new mission's start value from its counter.
    void SetNewMission();
    // Below 100 % nothing happens (false). Otherwise the reward is handed over (its sound, no
    // message), the mission marked completed, OnMissionCompleted fired and the next mission made
    // current. A reward naming nothing gives nothing; the mission is claimed all the same.
    bool CompleteMission();

    // The persisted state: one record per mission; until the chain is loaded, the loaded records.
    std::vector<MissionData> MissionDataList() const;
    void SetMissionData(std::vector<MissionData> records) { _missionData = std::move(records); }

    std::vector<SaveProperty> SaveProperties() override;
    void OnSaveLoaded() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override { Publish(instance); }

private:
    Mission* FindMission(int32_t id);

    std::vector<MissionData> _missionData;  // as loaded, for OnSaveLoaded
    std::vector<MissionData> _unknownRecords;  // loaded records whose Key names no mission
    bool _loaded = false;
};

// False for a multiplier or epic research reward whose id names nothing in the tables.
bool MissionRewardNamesSomething(const ZebReward& reward);

}  // namespace game
