// The city scene's objects, made from the layout and the models.
#include "game/world/city_scene.h"

#include <algorithm>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/textures.h"
#include "engine/render3d/components.h"
#include "engine/render3d/material.h"
#include "engine/render3d/mesh_builder.h"
#include "engine/render3d/particles.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "game/camera/zeb_cam.h"
#include "game/world/buildings.h"
#include "game/world/hand_world_image.h"
#include "game/world/tram_viewpoint.h"
#include "game/world/tutorial_walker.h"
#include "game/world/city_layout.h"
#include "game/world/city_navmesh.h"
#include "game/world/navmesh_path_manager.h"
#include "game/world/planes.h"
#include "game/world/models.h"
#include "game/world/road_system.h"
#include "game/world/vehicle_object.h"

namespace game {

namespace {

using engine::SceneObject;
using engine::physics::BoxCollider;
using engine::render3d::Material;
using engine::render3d::Mesh;
using engine::render3d::MeshRenderer;

std::shared_ptr<Material> SharedLit() {
    static const std::shared_ptr<Material> lit = std::make_shared<Material>();
    return lit;
}

MeshRenderer& AddMesh(SceneObject& o, Mesh mesh, std::shared_ptr<Material> material = SharedLit()) {
    return o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), std::move(material));
}

void Place(SceneObject& o, glm::vec3 position, float rotationY) {
    o.transform().setLocalPosition(position);
    o.transform().setLocalEulerAngles({0, rotationY, 0});
}

SceneObject& Point(SceneObject& parent, const char* name, glm::vec3 world) {
    SceneObject& p = parent.CreateChild(name);
    p.transform().setPosition(world);
    return p;
}

// A box collider around a mesh's bounds, on the object's layer.
BoxCollider& OutlineCollider(SceneObject& o, const Mesh& mesh, int layer) {
    o.setLayer(layer);
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.SetLocalBounds(mesh.bounds());
    return box;
}

// The coin's vertex colours made grey (their shading kept) so that its texture decides its colour.
Mesh NeutralCoin() {
    Mesh coin = CoinMarkerModel();
    std::vector<engine::render3d::Vertex> v = coin.vertices();
    for (auto& vertex : v) {
        const float l = glm::dot(glm::vec3(vertex.color), glm::vec3(0.299f, 0.587f, 0.114f));
        vertex.color = glm::vec4(glm::vec3(std::min(1.0f, l * 1.25f)), 1.0f);
    }
    return Mesh(std::move(v), coin.indices());
}

const engine::render::Texture* OneTexel(const char* name, uint8_t r, uint8_t g, uint8_t b) {
    auto& registry = engine::render::TextureRegistry::Instance();
    if (const engine::render::Texture* t = registry.Find(name); t && (t->id != 0 || !engine::render::HasGLContext())) return t;
    const uint8_t px[4] = {r, g, b, 255};
    return registry.Add(name, engine::render::CreateTexture(1, 1, px));
}

void AddCones(SceneObject& parent, const std::vector<glm::vec3>& cones) {
    for (size_t i = 0; i < cones.size(); ++i) {
        SceneObject& cone = parent.CreateChild("InfoCone" + std::to_string(i));
        cone.transform().setLocalPosition(cones[i]);
        AddMesh(cone, ConeModel()).castShadows = false;
        cone.AddComponent<InfoCone>();
        cone.SetActive(false);
    }
}

// A house or store: the plot look, the built look (its collider outlines the building), the coin
// over the plot, the cones and the citizens' points.
template <class Building>
void AddPlot(SceneObject& parent, const PlotLayout& plot, bool store, const std::string& name) {
    SceneObject& o = parent.CreateChild(name);
    Place(o, plot.position, plot.rotationY);
    Building& b = o.AddComponent<Building>();
    b.BuildingId = plot.buildingId;

    SceneObject& notBuilt = o.CreateChild("NotBuilt");
    AddMesh(notBuilt, PlotModel(plot.size, store));
    // The empty lot is picked over its whole footprint, a little above the ground.
    notBuilt.setLayer(kBuildingsLayer);
    BoxCollider& lotBox = notBuilt.AddComponent<BoxCollider>();
    lotBox.center = {0, 1, 0};
    lotBox.size = {plot.size.x, 2, plot.size.y};
    b.notBuilt = &notBuilt;

    SceneObject& built = o.CreateChild("Built");
    MeshRenderer& model = AddMesh(built, store ? StoreModel(plot) : HouseModel(plot));
    OutlineCollider(built, *model.mesh, kBuildingsLayer);
    built.SetActive(false);
    b.built = &built;

    // The coin marks a plot for sale: part of the plot's look, gone with it once bought.
    SceneObject& coin = notBuilt.CreateChild("Coin");
    coin.transform().setLocalPosition({0, 3.2f, 0});
    MeshRenderer& coinRenderer = AddMesh(coin, NeutralCoin(), std::make_shared<Material>());
    coinRenderer.castShadows = false;
    coin.AddComponent<Coin>();
    b.coinRenderer = &coinRenderer;

    AddCones(o, plot.cones);
    b.personDestinationPoint = &Point(o, "Walkway", plot.walkwayPoint);
    b.personDestinationPoint2 = &Point(o, "Entrance", plot.entrancePoint);
}

// A box collider at least `minimum` wide on the ground (x and z), about the same centre: a touch
// target a finger can hit on a small model, which keeps its look.
void WidenToFinger(BoxCollider& box, float minimum) {
    box.size.x = std::max(box.size.x, minimum);
    box.size.z = std::max(box.size.z, minimum);
}

void AddGarage(SceneObject& parent, const GarageLayout& garage, size_t index, float fingerWidth) {
    SceneObject& o = parent.CreateChild("Parking" + std::to_string(index));
    Place(o, garage.position, garage.rotationY);
    // The garage takes taps for its cars (the parking building decides which car a tap means).
    OutlineCollider(o, *AddMesh(o, GarageModel(garage)).mesh, kVehiclesLayer);
    AddCones(o, garage.cones);
    for (const CarLayout& car : garage.cars) {
        SceneObject& c = o.CreateChild("Car" + std::to_string(car.buildingId));
        c.transform().setPosition(car.position);
        c.transform().setRotation(glm::quat(glm::radians(glm::vec3(0, car.rotationY, 0))));
        VehicleObject& v = c.AddComponent<VehicleObject>();
        v.BuildingId = car.buildingId;
        v.parkingExitPoints = car.parkingExitPoints;
        // Each car has its own material: its grey look is its own.
        SceneObject& body = c.CreateChild("Body");
        MeshRenderer& r = AddMesh(body, CarModel(car.model, car.color), std::make_shared<Material>());
        v.vehicleRenderer = &r;
        WidenToFinger(OutlineCollider(c, *r.mesh, kVehiclesLayer), fingerWidth);
        SceneObject& bubble = c.CreateChild("Quote");
        bubble.transform().setLocalPosition({0, 2.5f, 0});
        bubble.AddComponent<Quote>();
        AddCones(c, {glm::vec3(0, 1.2f, 0)});
    }
    o.AddComponent<ParkingBuilding>();
}

void AddBank(SceneObject& parent, const BankLayout& layout) {
    SceneObject& o = parent.CreateChild("Bank");
    Place(o, layout.position, layout.rotationY);
    BankBuilding& bank = o.AddComponent<BankBuilding>();
    SceneObject& notBuilt = o.CreateChild("NotBuilt");
    AddMesh(notBuilt, BankModel(layout, false));
    bank.notBuilt = &notBuilt;
    SceneObject& built = o.CreateChild("Built");
    MeshRenderer& r = AddMesh(built, BankModel(layout, true), std::make_shared<Material>());
    OutlineCollider(built, *r.mesh, kBuildingsLayer);
    built.SetActive(false);
    bank.built = &built;
    bank.coinRenderer = &r;
}

// The camera never turns and the sun never moves: the buildings, lots, props and fittings that
// never move either lose the faces neither of them can see (cars, coins and cones move or turn).
void TrimHiddenFaces(SceneObject& root, const engine::render3d::Camera& camera, const engine::render3d::DirectionalLight& sun) {
    const glm::vec3 looks[] = {camera.transform().forward(), sun.direction()};
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        if (!r->mesh || r->GetComponentInParent<VehicleObject>() || r->GetComponent<Coin>() || r->GetComponent<InfoCone>()) continue;
        r->mesh = std::make_shared<Mesh>(engine::render3d::WithoutFacesTurnedFrom(*r->mesh, r->transform().localToWorldMatrix(), looks));
    }
}

engine::render3d::Camera& AddCamera(engine::Scene& scene, const CityLayout& layout) {
    const CameraLayout& c = layout.camera;
    SceneObject& rig = scene.CreateObject("CameraRig");
    rig.SetActive(false);  // woken with its fields set
    rig.transform().setPosition({c.rigPosition.x, 0, c.rigPosition.z});
    SceneObject& eye = rig.CreateChild("Camera");
    // Back from the rig along the view direction, looking down at the rig.
    const glm::quat look = glm::quat(glm::radians(glm::vec3(c.pitch, c.yaw, 0)));
    eye.transform().setLocalRotation(look);
    eye.transform().setLocalPosition(-(look * glm::vec3(0, 0, 1)) * c.distance);
    auto& camera = eye.AddComponent<engine::render3d::Camera>();
    camera.isMain = true;
    camera.orthographicSize = c.startCameraSize;
    camera.nearClip = 1;
    camera.farClip = c.distance * 3;
    camera.clearColor = {0.40f, 0.78f, 0.86f};
    ZEBCam& cam = rig.AddComponent<ZEBCam>();
    cam._camera = &camera;
    cam._groundLayer = engine::physics::LayerBit(kGroundLayer);
    cam._cameraRect = c.cameraRect;
    cam._startCameraSize = c.startCameraSize;
    cam._minCameraSize = c.minCameraSize;
    cam._maxCameraSize = c.maxCameraSize;
    rig.SetActive(true);
    return camera;
}

PlaneTemplate PlaneLook(bool special) {
    PlaneTemplate look;
    look.IsSpecialDelivery = special;
    look.body = std::make_shared<Mesh>(PlaneModel(special));
    look.propeller = std::make_shared<Mesh>(PropellerModel());
    look.package = std::make_shared<Mesh>(PackageModel(special));
    look.material = SharedLit();
    look.propellerAt = {0, -0.5f, 2.65f};
    look.packageAt = {0, -0.35f, -2.5f};  // under the tail, clear of the wing from above
    look.scale = 1.4f;  // seen from high above, a plane of a car's proportions would be hard to spot
    return look;
}

// The spawner of planes over the city, flying over what the camera shows at the start.
void AddPlaneSpawner(engine::Scene& scene, const CityLayout& layout) {
    SceneObject& o = scene.CreateObject("PlaneSpawner");
    o.SetActive(false);  // woken with its fields set
    PlaneSpawner& spawner = o.AddComponent<PlaneSpawner>();
    spawner.NormalPlane = PlaneLook(false);
    spawner.SpecialPlane = PlaneLook(true);
    const PlaneFlightArea area = FlightAreaOf(layout);
    spawner.Center = area.center;
    spawner.Radius = area.radius;
    spawner.StartRadius = area.startRadius;
    spawner.pickLayer = kPlanesLayer;
    // The plane's box (scaled with it) is wider than the finger a catch needs, on the screen as the
    // camera starts.
    const float finger = 0.15f * layout.camera.startCameraSize / spawner.NormalPlane.scale;
    spawner.NormalPlane.touchSize = spawner.SpecialPlane.touchSize = {std::max(6.5f, finger), 2.5f, std::max(6.5f, finger)};
    o.SetActive(true);
}

}  // namespace

void BuildCityScene(engine::Scene& scene, const CityLayout& layout) {
    // --- light and ground ---
    SceneObject& sun = scene.CreateObject("Sun");
    sun.transform().setLocalEulerAngles({55, -30, 0});
    const auto& light = sun.AddComponent<engine::render3d::DirectionalLight>();

    SceneObject& ground = scene.CreateObject("Ground");
    ground.setLayer(kGroundLayer);
    // The camera grabs this plane; it reaches well past the bounds so a drag never slips off it.
    const engine::Rect& b = layout.bounds;
    ground.AddComponent<BoxCollider>(glm::vec3(b.center().x, -0.5f, b.center().y), glm::vec3(b.width * 4 + 400, 1, b.height * 4 + 400));
    // The ground layers draw after everything standing on them, the lowest last, so the software
    // rasteriser of small devices shades each hidden pixel of them as little as possible.
    const auto groundLayer = [&ground](const char* name, Mesh mesh, int order) {
        SceneObject& o = ground.CreateChild(name);
        MeshRenderer& r = AddMesh(o, std::move(mesh));
        r.castShadows = false;
        r.renderOrder = order;
    };
    groundLayer("Roads", RoadsModel(layout), 10);
    groundLayer("Island", IslandModel(layout), 20);
    groundLayer("Water", WaterModel(layout), 30);
    SceneObject& props = scene.CreateObject("Props");
    AddMesh(props, PropsModel(layout));

    // --- the road graph ---
    SceneObject& network = scene.CreateObject("RoadNetwork");
    RoadSystem& roadSystem = network.AddComponent<RoadNetwork>().roadSystem;
    roadSystem.offset = layout.roadSystem.offset;
    for (const CrossroadLayout& c : layout.roadSystem.crossroadList) roadSystem.crossroadList.push_back({c.cross_id, c.position});
    for (const RoadLayout& r : layout.roadSystem.roadList) roadSystem.roadList.push_back({r.road_id, r.cross1_id, r.cross2_id});

    // --- the citizens' walkable mesh and routes ---
    SceneObject& navigation = scene.CreateObject("NavmeshPathManager");
    navigation.AddComponent<NavmeshPathManager>().mesh = BuildCityNavMesh(layout);

    // --- helpers of the scene ---
    SceneObject& helpers = scene.CreateObject("SceneHelpers");
    helpers.AddComponent<CityScene>().CityId = layout.cityId;
    TexturesDatabase& textures = helpers.AddComponent<TexturesDatabase>();
    textures.CoinColor = OneTexel("CoinColor", 255, 196, 40);
    textures.CoinGrayscale = OneTexel("CoinGrayscale", 176, 180, 188);
    SceneObject& effect = scene.CreateObject("BuildParticle");
    effect.AddComponent<engine::render3d::ParticleSystem>();
    effect.AddComponent<BuildParticleObject>();
    SceneObject& name = scene.CreateObject("CityName");
    name.transform().setPosition(layout.cityNamePosition);
    name.AddComponent<CityName>();

    // --- buildings, garages, bank, station ---
    SceneObject& buildings = scene.CreateObject("BuildingsManager");
    for (const PlotLayout& plot : layout.houses) AddPlot<HouseBuilding>(buildings, plot, false, "House" + std::to_string(plot.buildingId));
    for (const PlotLayout& plot : layout.stores) AddPlot<BusinessBuilding>(buildings, plot, true, "Store" + std::to_string(plot.buildingId));
    // A finger is about 48 px of a 960 px tall screen, a twentieth of the height the camera shows
    // (twice its size) at the start; a little more, for the view's slant.
    const float fingerWidth = 0.12f * layout.camera.startCameraSize;
    for (size_t i = 0; i < layout.garages.size(); ++i) AddGarage(buildings, layout.garages[i], i, fingerWidth);
    AddBank(buildings, layout.bank);
    SceneObject& station = buildings.CreateChild("Station");
    Place(station, layout.station.position, layout.station.rotationY);
    AddMesh(station, StationModel(layout.station));
    SceneObject& viewpoint = buildings.CreateChild("TramViewpoint");
    viewpoint.transform().setPosition(layout.station.viewpoint);
    viewpoint.AddComponent<TramViewpoint>();
    BuildingsManager& registry = buildings.AddComponent<BuildingsManager>();
    for (size_t i = 0; i < layout.station.startPoints.size(); ++i)
        registry.startPoints.push_back(&Point(station, ("StartPoint" + std::to_string(i)).c_str(), layout.station.startPoints[i]).transform());
    SceneObject& flag = scene.CreateObject("Flag");
    flag.transform().setPosition(layout.flagPosition);
    AddMesh(flag, FlagModel());

    AddPlaneSpawner(scene, layout);
    // The tutorial's hand over the city, hidden until it points.
    scene.CreateObject("WorldHand").AddComponent<HandWorldImage>();
    // The first city's walker, for whom the cars stop while the tutorial runs in the empty city.
    if (layout.cityId == 0) TutorialWalker::Create(scene, layout);

    const engine::render3d::Camera& camera = AddCamera(scene, layout);
    for (SceneObject* still : {&props, &buildings, &flag}) TrimHiddenFaces(*still, camera, light);
}

}  // namespace game
