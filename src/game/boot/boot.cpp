// Scene registration, the first load and the script actions of the game.
#include "game/boot/boot.h"

#include <string>

#include "engine/app/app.h"
#include "engine/l10n/localization.h"
#include "engine/render3d/picking.h"
#include "engine/render3d/renderer3d.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/event_system.h"
#include "game/boot/boost_actions.h"
#include "game/boot/economy_actions.h"
#include "game/boot/parcel_actions.h"
#include "game/boot/screen_actions.h"
#include "game/boot/world_actions.h"
#include "game/core/city_manager.h"
#include "game/core/city_world.h"
#include "game/core/economy_tables.h"
#include "game/core/game_init.h"
#include "game/core/missions_data.h"
#include "game/progression/upgrades_data.h"
#include "game/core/startup_loader.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/zeb_time.h"
#include "game/progression/multipliers_data.h"
#include "game/tutorial/settings_icon.h"
#include "game/tutorial/tutorial.h"
#include "game/ui/advert_card.h"
#include "game/ui/constructor_panel.h"
#include "game/ui/gui_manager.h"
#include "game/ui/info_text.h"
#include "game/ui/small_panels.h"
#include "game/ui/interstitial_curtain.h"
#include "game/ui/loading_screens.h"
#include "game/ui/plane_indicators.h"
#include "game/ui/promote_extend_area.h"
#include "game/ui/promote_reminder.h"
#include "game/ui/reward_effects.h"
#include "game/ui/tutorial_info_panel.h"
#include "game/ui/message_system.h"
#include "game/ui/message_ui.h"
#include "game/ui/mission_panel.h"
#include "game/ui/offline_income_panel.h"
#include "game/ui/upgrades_panel.h"
#include "game/world/city_layout.h"
#include "game/world/city_layouts.h"
#include "game/world/city_scene.h"
#include "game/world/person_pool.h"
#include "game/world/planes.h"
#include "services/locator.h"
#include "game/platform/ads_manager.h"
#include "services/remote_settings.h"
#include "services/simulated_adverts.h"

namespace game {

namespace {
// The desktop's stand-ins for a phone's advert networks: simulations whose adverts play as a card
// with a countdown over the game.
services::SimulatedAdvertNetworks& DesktopAdverts() {
    static services::SimulatedAdvertNetworks adverts;
    return adverts;
}
}  // namespace

void Boot(engine::App& app) {
    services::Locator<services::AdvertNetworks>::Provide(&DesktopAdverts());
    // The remote switches' stand-in: a JSON file in the data folder.
    static services::FileRemoteSettings remoteSettings("");
    remoteSettings = services::FileRemoteSettings(app.options().dataDir + "/remote_settings.json");
    services::Locator<services::RemoteSettings>::Provide(&remoteSettings);
    using engine::SceneManager;
    // A missing or malformed table stops start-up here, with the file and the place in it.
    LoadEconomyTables();
    LoadResearchTables();
    LoadMultipliersData();
    LoadMissionsData();

    // The loading scene holds what lives for the whole run: the game clock (first, so it is set
    // before anything reads it) and the save system; then the loader that opens the stored city.
    SceneManager::Register(kLoadingScene, "Loading", [](engine::Scene& scene) {
        engine::SceneObject& clock = scene.CreateObject("ZEBTime");
        clock.AddComponent<ZEBTime>();
        engine::DontDestroyOnLoad(clock);
        engine::SceneObject& save = scene.CreateObject("SaveManager");
        save.AddComponent<SaveManager>();
        engine::DontDestroyOnLoad(save);
        // The start-up settings: the target frame rate, the render settings, the frame-rate probe.
        GameInit& init = scene.CreateObject("GameInit").AddComponent<GameInit>();
        init.applyRenderSettings = [&init](const std::string& settings) {
            engine::render3d::Renderer3D::shadowsEnabled = settings == init._lwrpHardShadows;
        };
        engine::SceneObject& ads = scene.CreateObject("AdsManager");
        ads.AddComponent<AdsManager>();
        scene.CreateObject("Loader").AddComponent<StartupLoader>();
        LoadingCar::Create(&scene);
    });
    SceneManager::Register(kManagersScene, "Managers", [](engine::Scene&) {});
    SceneManager::Register(kCharactersScene, "Characters", [](engine::Scene& scene) { BuildCharactersScene(scene); });
    // The interface scene: the event system routes touches to the interface and tells the
    // gesture recogniser which touches are over it. It outlives the scene, as the HUD will.
    SceneManager::Register(kInterfaceScene, "Interface", [](engine::Scene& scene) {
        engine::SceneObject& events = scene.CreateObject("EventSystem");
        events.AddComponent<engine::ui::EventSystem>();
        engine::DontDestroyOnLoad(events);
        GUIManager& hud = GUIManager::Create(&scene);
        PlaneIndicators::Create(&scene);
        CreateRewardEffects(&scene, hud.object());
        PromoteButtonReminder::AddTo(hud);
        PromoteButtonExtendArea::AddTo(hud);
        SettingsIcon::AddTo(hud);
        // The help button hears of every finished tutorial step.
        TutorialButton::TutorialStepCompleted = &Tutorial::OnTutorialStepCompleted;
        engine::DontDestroyOnLoad(hud.object());
        InterstitialCurtain::Create(&scene);
        LoadingUI::Create(&scene);
        AdvertCard::Create(&scene, DesktopAdverts());
    });
    const auto& cities = GetEconomyTables().Cities;
    // A missing city layout stops start-up naming its file; each layout is parsed once, when its
    // city first loads (the stored city's below, before the first frame).
    std::vector<int> cityIds;
    for (const City& city : cities) cityIds.push_back(city.ID);
    CityLayouts::CheckFilesExist(cityIds);
    const bool tutorial = app.options().tutorial;
    for (const City& city : cities)
        SceneManager::Register(kFirstCityScene + city.ID, "City " + std::to_string(city.ID), [id = city.ID, tutorial](engine::Scene& scene) {
            BuildCityWorld(scene);
            BuildCityScene(scene, CityLayouts::Get(id));
            // Every city has one: it decides at start whether it applies (the first city, no prestige).
            if (tutorial) Tutorial::Create(scene);
        });
    // A caught package pays out through the floating label, from its point on screen.
    BoxObject::ShowRewardText = [](ZebReward reward, glm::vec2 at) {
        if (RewardsTexts::instance)
            RewardsTexts::instance->ShowRewardText(reward, at);
        else
            reward.GiveReward(false, false);
    };
    // Touches pick the buildings, cars and planes under them.
    engine::render3d::InstallWorldPicker(TouchPickableLayers);

    app.RegisterAction("save-clock", [](const std::vector<std::string>&) -> std::string {
        if (!ZEBTime::Instance) return "the game clock does not exist";
        ZEBTime::Instance->SaveCurrentTime();
        return {};
    });
    // The shadows setting (the settings panel will switch it): "shadows on" or "shadows off", through
    // the start-up settings as the settings panel will.
    app.RegisterAction("shadows", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return "expected on or off";
        if (!GameInit::Instance) return "the start-up settings do not exist";
        if (args[0] == "on") GameInit::Instance->ShadowsOn();
        else GameInit::Instance->ShadowsOff();
        return {};
    });
    // The info banner with two translated terms, as the tutorial shows it: "info KEY_MAIN KEY_DESC".
    app.RegisterAction("info", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 2) return "expected two term keys";
        if (!InfoText::Instance) return "the info banner does not exist";
        InfoText::Instance->Show(engine::Localization::Get(args[0]), engine::Localization::Get(args[1]), InfoType::Info, {}, 1);
        return {};
    });
    // The research screen, as the HUD's research button opens it.
    app.RegisterAction("open-research", [](const std::vector<std::string>& args) -> std::string {
        if (!args.empty()) return "expected no arguments";
        if (!UpgradesPanel::Instance) return "the research screen does not exist";
        if (!UpgradesPanel::Instance->hidden()) return "the research screen is already open";
        UpgradesPanel::Instance->Show();
        return {};
    });
    // The centre message with translated terms, one per tap: "message KEY [KEY…]".
    app.RegisterAction("message", [](const std::vector<std::string>& args) -> std::string {
        if (args.empty()) return "expected term keys";
        if (!MessageUI::Instance) return "the centre message does not exist";
        std::vector<std::string> texts;
        for (const std::string& key : args) texts.push_back(engine::Localization::Get(key));
        MessageUI::Instance->ShowMessages(texts);
        return {};
    });
    // The swipe banner with a translated term: "banner KEY".
    app.RegisterAction("banner", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1) return "expected one term key";
        if (!MessageSystem::Instance) return "the swipe banner does not exist";
        if (!MessageSystem::Instance->ShowMessage(engine::Localization::Get(args[0]), CloseAction::Hide, {}, 10))
            return "a banner is already shown";
        return {};
    });
    // The builder's dialog with a translated term: "builder-say KEY".
    app.RegisterAction("builder-say", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1) return "expected one term key";
        if (!ConstructorPanel::Instance) return "the builder's dialog does not exist";
        ConstructorPanel::Instance->Show(engine::Localization::Get(args[0]));
        return {};
    });
    // The help bubble with a translated term: "help KEY".
    app.RegisterAction("help", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1) return "expected one term key";
        if (!SmallInfoPanel::Instance) return "the help bubble does not exist";
        SmallInfoPanel::Instance->Show(engine::Localization::Get(args[0]));
        return {};
    });
    // The mission panel, as its HUD button opens it: "open-missions".
    app.RegisterAction("open-missions", [](const std::vector<std::string>& args) -> std::string {
        if (!args.empty()) return "expected no arguments";
        if (!MissionPanel::Instance) return "the mission panel does not exist";
        // The welcome-back card covers the HUD's mission button: the player collects first.
        if (OfflineIncomePanel::Instance && !OfflineIncomePanel::Instance->hidden())
            return "the offline income panel is up: collect the offline income first";
        if (MissionPanel::Instance->hidden()) MissionPanel::Instance->Show();
        return {};
    });
    SaveManager::RequestCityChange = [](int32_t cityId) {
        if (CityManager::instance) CityManager::instance->LoadCityFromCloud(cityId);
    };
    RegisterEconomyActions(app);
    RegisterWorldActions(app);
    RegisterBoostActions(app, DesktopAdverts());
    RegisterScreenActions(app);
    RegisterParcelActions(app);
    SceneManager::LoadScene(kLoadingScene, engine::LoadMode::Single);
    // The save system has read the store: the city the loader will open is known, and a broken
    // layout of it stops start-up here, naming its file and place.
    (void)CityLayouts::Get(StartupLoader::CityToOpen());
}

}  // namespace game
