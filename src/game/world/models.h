// The city's low-poly models made in code: houses, stores, empty plots, garages, the bank, the tram
// stop, cars, props, the coin marker, cones, planes and their packages, and the ground (island, water, roads).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render3d/mesh.h"
#include "game/world/city_layout.h"

namespace game {

// Every model is one merged mesh coloured through its vertex colours (no textures), so the city
// stays a few draw calls and a material tint or a greyscale control acts on all of it.
//
// Things standing on a place (buildings, plots, cars, props) are built in their own space: centred
// on the origin, standing on y = 0, the front facing +z, unrotated and unscaled. Place them with
// Placement(). The ground models (island, water, roads, all props together) are in world space.

// The transform that puts a model built in its own space at `position`, turned `rotationY`
// degrees about y (0 faces +z), scaled uniformly.
glm::mat4 Placement(glm::vec3 position, float rotationY, float scale = 1.0f);

// 0xRRGGBB as an opaque colour.
glm::vec4 ColorFromRgb(uint32_t rgb);

// --- buildings and plots (inside the plot's footprint, `size` x across, z in depth) ---

// A built house of the plot's style: "cottage", "townhouse", "villa", "apartment", "tower" (another
// style is drawn as a cottage). About 3 units per floor; walls and roof in the plot's colours.
engine::render3d::Mesh HouseModel(const PlotLayout& plot);
// A built store of the plot's style: "kiosk", "cafe", "market", "boutique", "mall" (another style is
// drawn as a kiosk). The roof colour paints the sign band and the awnings.
engine::render3d::Mesh StoreModel(const PlotLayout& plot);
// A lot not built yet: a lawn (houses) or gravel (stores) with a low fence or kerb and a sign post.
engine::render3d::Mesh PlotModel(glm::vec2 size, bool store);
// A parking deck with a bay marked under every car of the garage (cars stand in world space;
// their bays follow them into the garage's space) or, without cars, a row of empty bays.
engine::render3d::Mesh GarageModel(const GarageLayout& garage);
// The bank: steps, columns, a pediment. Not built: a gravel lot with a sign showing a coin.
engine::render3d::Mesh BankModel(const BankLayout& bank, bool built);
// The tram stop on its lot (`size`, front +z towards the street the tram runs along): a raised
// platform with a shelter, a bench and a sign.
engine::render3d::Mesh StationModel(const StationLayout& station);

// --- things ---

// A car of `model` ("hatch", "sedan", "van", "pickup", "bus"; another is drawn as a sedan) about 2
// long (z, front +z) and 1 wide; the bus is longer. The body keeps `color` in its vertices.
engine::render3d::Mesh CarModel(const std::string& model, uint32_t color);
// A thick gold coin 1.6 across, upright and facing +z, centred on the origin so its scale pulses
// about its middle.
engine::render3d::Mesh CoinMarkerModel();
// A traffic cone about 1 tall, orange with a white band.
engine::render3d::Mesh ConeModel();
// A flag on a pole about 6 tall; the cloth flies towards +x.
engine::render3d::Mesh FlagModel();
// Scenery of the prop's kind and colour (0: the kind's own), in its own space: position, rotation
// and scale are left to the placement. Kinds: "tree", "palm", "pine", "bush", "rock", "bench",
// "lamp", "fountain", "boat", "pier" (along z), "bridge" (parapets either side of a road along z),
// "lighthouse", "flag", "hill" (1.3 across at scale 1), "flowers"; another kind is drawn as a small
// grey rock and logged once.
engine::render3d::Mesh PropModel(const PropLayout& prop);
// Every prop of the city placed in world space, one mesh.
engine::render3d::Mesh PropsModel(const CityLayout& layout);

// --- planes ---

// A small high-wing plane about 7.2 across the wings and 5.5 long (front +z), standing on its wheels
// about 1.5 below its middle; the special-delivery plane is purple and gold, the other red and white.
engine::render3d::Mesh PlaneModel(bool special);
// The propeller's two blades, 2.2 across, turning about z; its hub at the origin.
engine::render3d::Mesh PropellerModel();
// The package a plane carries, about 1.4 across, on a short line hanging from y = 0: a cardboard box
// with tape, or for a special delivery a purple box with a gold ribbon and bow.
engine::render3d::Mesh PackageModel(bool special);

// --- ground (world space) ---

// The island's land: a grass top with a sand beach along the shore and a skirt down into the sea.
engine::render3d::Mesh IslandModel(const CityLayout& layout);
// The sea (a quad well beyond the bounds, just below y = 0), shallows along the shore, and the
// inland water.
engine::render3d::Mesh WaterModel(const CityLayout& layout);
// Asphalt ribbons along every road with kerbs, junction pads, dashed centre lines, walkways (area 0)
// as pavement, crossings (areas 3 and 4) as zebra stripes, and the tram track.
engine::render3d::Mesh RoadsModel(const CityLayout& layout);

}  // namespace game
