// The layout of a city scene as content: ground, road graph, building plots, garages with their cars,
// the bank, the tram station, walk areas, props and the camera rig, read from assets/scenes/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace game {

struct EconomyTables;

// World axes: x right, y up, z forward; the ground is the plane y = 0. Rotations are about y, in
// degrees, 0 facing +z (and 90 facing +x: the facing is (sin, 0, cos)). Lengths are world units (a car is
// about 2 long, a house plot about 8 wide).

struct CrossroadLayout {
    int cross_id = 0;
    glm::vec3 position{0.0f};

    bool operator==(const CrossroadLayout&) const = default;
};

struct RoadLayout {
    int road_id = 0;
    int cross1_id = 0;
    int cross2_id = 0;

    bool operator==(const RoadLayout&) const = default;
};

// The road graph the cars roam: crossroads (nodes), undirected roads (edges) and the lane offset.
struct RoadSystemLayout {
    std::vector<CrossroadLayout> crossroadList;
    std::vector<RoadLayout> roadList;
    float offset = 1.2f;  // a lane's centre from the line joining two crossroads; the sign picks the side
    float roadWidth = 5;  // drawn width of the asphalt

    bool operator==(const RoadSystemLayout&) const = default;
};

// A house or store plot: where it stands, how it looks built, and the points citizens use.
struct PlotLayout {
    int32_t buildingId = -1;
    glm::vec3 position{0.0f};    // centre of the plot on the ground
    float rotationY = 0;         // the front faces this way
    glm::vec2 size{8, 8};        // footprint (x across the front, z in depth) before rotation
    std::string style;           // the built look: houses "cottage", "townhouse", "villa", "apartment", "tower";
                                 // stores "kiosk", "cafe", "market", "boutique", "mall"
    int floors = 1;
    uint32_t color = 0xE8D8C0;   // main wall colour, 0xRRGGBB
    uint32_t roofColor = 0xC0504D;
    glm::vec3 walkwayPoint{0.0f};   // on the walkway in front of the plot
    glm::vec3 entrancePoint{0.0f};  // at the door
    std::vector<glm::vec3> cones;   // warning cone places, relative to the plot centre, unrotated (in the
                                    // plot's own frame: x across the front, z towards it; the plot turns them)

    bool operator==(const PlotLayout&) const = default;
};

struct CarLayout {
    int32_t buildingId = -1;
    glm::vec3 position{0.0f};  // in the world (not relative to the garage); inside the garage's footprint
    float rotationY = 0;
    std::string model;               // "hatch", "sedan", "van", "pickup", "bus"
    uint32_t color = 0x3A7BD5;
    std::vector<int> parkingExitPoints;  // crossroad ids, at least 2: the route out of the garage

    bool operator==(const CarLayout&) const = default;
};

struct GarageLayout {
    glm::vec3 position{0.0f};
    float rotationY = 0;
    glm::vec2 size{12, 10};
    std::vector<CarLayout> cars;
    std::vector<glm::vec3> cones;  // relative to the garage centre, unrotated (in the garage's own frame)

    bool operator==(const GarageLayout&) const = default;
};

struct BankLayout {
    glm::vec3 position{0.0f};
    float rotationY = 0;
    glm::vec2 size{10, 8};

    bool operator==(const BankLayout&) const = default;
};

struct StationLayout {
    glm::vec3 position{0.0f};
    float rotationY = 0;
    glm::vec2 size{14, 6};               // footprint of the platform building, like a plot's
    std::vector<glm::vec3> startPoints;  // where arriving citizens appear; [0] is also the exit point
    glm::vec3 viewpoint{0.0f};           // where the camera looks to show the tram stop and the station

    bool operator==(const StationLayout&) const = default;
};

// A walk area polygon on the ground (x, z): 0 walkway, 3 and 4 road crossings; others not walkable.
struct AreaLayout {
    int area = 0;
    std::vector<glm::vec2> polygon;

    bool operator==(const AreaLayout&) const = default;
};

// Scenery without behaviour yet: "tree", "palm", "rock", "bench", "lamp", "fountain", "boat", "flag",
// "pier", "bush", "hill"...
struct PropLayout {
    std::string kind;
    glm::vec3 position{0.0f};
    float rotationY = 0;
    float scale = 1;
    uint32_t color = 0;  // 0: the kind's own colour

    bool operator==(const PropLayout&) const = default;
};

struct CameraLayout {
    engine::Rect cameraRect;        // pan bounds of the rig: x is world x, y is world z
    glm::vec3 rigPosition{0.0f};    // where the rig starts (y = 0)
    float pitch = 50;               // the camera looks down at this angle (degrees below the horizon)
    float yaw = 45;                 // and from this direction about y
    float distance = 80;            // from the rig along its view direction
    float startCameraSize = 40;
    float minCameraSize = 25;
    float maxCameraSize = 45;

    bool operator==(const CameraLayout&) const = default;
};

struct CityLayout {
    int cityId = 0;
    std::string name;          // for people reading the file; the game shows the city table's name
    std::string character;     // "coastal town", "hills", "river", "downtown", ...
    uint64_t seed = 0;
    engine::Rect bounds;       // ground extents (x, z) covering everything of the city
    std::vector<glm::vec2> island;   // the land's outline (x, z), counter-clockwise; water around it
    std::vector<glm::vec2> water;    // inland water (a river, a lake) outline, if any
    RoadSystemLayout roadSystem;
    std::vector<PlotLayout> houses;  // one per house record of the city
    std::vector<PlotLayout> stores;  // one per store record
    std::vector<GarageLayout> garages;  // their cars together: one per vehicle record
    BankLayout bank;
    StationLayout station;
    std::vector<glm::vec3> tramLine;    // the tram's track, through the station
    glm::vec3 flagPosition{0.0f};
    glm::vec3 cityNamePosition{0.0f};   // where the city's name stands as a 3D label
    std::vector<AreaLayout> areas;
    std::vector<PropLayout> props;
    CameraLayout camera;

    bool operator==(const CityLayout&) const = default;
};

// The scene file of city `cityId`: "scenes/city_<id>.json" under the assets.
std::string CityLayoutAsset(int cityId);

// Reads a layout document; throws engine::ContentError naming `file` and the JSON place of the
// first bad or missing value. Every field is required except a prop's "color" (missing: 0).
CityLayout ParseCityLayout(const nlohmann::json& document, const std::string& file);
// The document for a layout (what the authoring program writes); ParseCityLayout reads it back equal.
nlohmann::json CityLayoutToJson(const CityLayout& layout);
// Loads and parses the scene file of `cityId`, which must hold that city (throws engine::ContentError).
CityLayout LoadCityLayout(int cityId);

// Everything wrong with `layout` against the tables, one line each (empty: consistent): building
// ids unique among houses, stores and cars; as many houses, stores and cars as the city's records;
// crossroad ids unique; roads joining existing crossroads; every car's exit points (at least 2)
// existing crossroads joined by roads in order; every crossroad reachable from every other; the
// bounds covering every plot, garage, the bank, the station, every crossroad and prop; the camera rect
// inside the bounds. Also what keeps the scene looking right: footprints (plots, garages, the bank,
// the station) overlapping neither each other nor a road's asphalt and standing on the island out of
// the water; roads meeting only at crossroads; cars inside their garage; cones inside their
// footprint; a station start point; camera sizes in order (min <= start <= max).
// Each line starts with "city <id>: " and names the offending thing by its id.
std::vector<std::string> ValidateCityLayout(const CityLayout& layout, const EconomyTables& tables);

}  // namespace game
