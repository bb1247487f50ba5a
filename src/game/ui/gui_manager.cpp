// The HUD's construction in code, its refreshes from the economy and the panel events.
#include "game/ui/gui_manager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/format.h"
#include "engine/input/gestures.h"
#include "engine/l10n/localization.h"
#include "engine/render/icon_sheet.h"
#include "engine/render3d/renderer3d.h"
#include "engine/scene/find.h"
#include "engine/sched/waits.h"
#include "engine/scene/object.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/gold_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/bank_panel.h"
#include "game/ui/boost_icons.h"
#include "game/ui/boosts_panel.h"
#include "game/ui/building_panel.h"
#include "game/ui/button_column.h"
#include "game/ui/city_screens.h"
#include "game/ui/info_row.h"
#include "game/ui/island_map.h"
#include "game/ui/notifications_ui.h"
#include "game/progression/zeb_reward.h"
#include "game/ui/constructor_panel.h"
#include "game/ui/curtain.h"
#include "game/ui/daily_reward_panel.h"
#include "game/ui/info_text.h"
#include "game/ui/message_system.h"
#include "game/ui/message_ui.h"
#include "game/ui/mission_panel.h"
#include "game/ui/offline_income_panel.h"
#include "game/ui/upgrades_panel.h"
#include "game/ui/save_notices.h"
#include "game/ui/panel_base.h"
#include "game/ui/parcel_panel.h"
#include "game/ui/pointing_hand.h"
#include "game/ui/small_panels.h"
#include "game/ui/tutorial_info_panel.h"
#include "game/ui/sprites.h"
#include "game/ui/widgets.h"
#include "game/ui/hud_style.h"
#include "game/world/building_requests.h"

namespace game {

using namespace hud;

namespace {

// A soft shadow a little below a card or button of `parent` placed at (x, y) with size (w, h), drawn before it.
engine::SceneObject& ShadowBelow(UIBuilder& parent, const char* name, Anchor anchor, float x, float y, float w, float h) {
    engine::ui::Image& shadow =
        parent.Child(name).Anchor(anchor).Position(x, y + 10).Size(w + 24, h + 24).WithImage(Icon("Shadow"), kShadow, true).image();
    shadow.raycastTarget = false;
    shadow.fillCenter = false;  // the card covers it
    return shadow.object();
}

struct BarTexts {
    engine::ui::Label* money = nullptr;
    engine::ui::Label* people = nullptr;
    engine::ui::Label* gold = nullptr;
    engine::ui::Label* earnings = nullptr;
};

// The top bar's texts inside `bar`: money on the first row, citizens, gold and earnings below. The
// backdrop repeats the money and earnings (`all` false) in the very same places.
BarTexts AddBarTexts(UIBuilder& bar, Color ink, Color softInk, bool all) {
    BarTexts t;
    UIBuilder money = bar.Child("Money").Anchor(Anchor::StretchTop).Position(0, 18).Size(-80, 110)
                          .WithLabel("", 84, TextAlign::Center, ink);
    t.money = &OneLine(money).label();
    UIBuilder row = bar.Child("Stats").Anchor(Anchor::StretchBottom).Position(0, -18).Size(-60, 80);
    if (all) {
        UIBuilder people = row.Child("People").Anchors({0, 0}, {0.3f, 1}).Size(0, 0).WithLabel("", 46, TextAlign::Center, softInk);
        t.people = &OneLine(people).label();
        UIBuilder gold = row.Child("Gold").Anchors({0.3f, 0}, {0.55f, 1}).Size(0, 0).WithLabel("", 46, TextAlign::Center, softInk);
        t.gold = &OneLine(gold).label();
    }
    UIBuilder earnings = row.Child("Earnings").Anchors({0.55f, 0}, {1, 1}).Size(0, 0).WithLabel("", 46, TextAlign::Center, softInk);
    t.earnings = &OneLine(earnings).label();
    return t;
}

}  // namespace

GUIManager& GUIManager::Create(engine::Scene* scene) {
    UIBuilder hud = UIBuilder::NewCanvas("HUD", 10, scene);
    hud.Add<Sprites>();
    hud.Add<Colors>();
    return hud.Add<GUIManager>();
}

void GUIManager::FireOnPanelShow() {
    somePanelActive_ = true;
    if (OnPanelShow.hasListeners()) {
        SfxManager::Play("UIPanelInAnimation");
        OnPanelShow.Invoke();
    }
}

void GUIManager::FireOnPanelActive() {
    somePanelActive_ = true;
    OnPanelActive.Invoke();
}

void GUIManager::FireOnPanelHide() {
    somePanelActive_ = false;
    OnPanelHide.Invoke();
}

void GUIManager::HideAllPanels() {
    somePanelActive_ = false;
    OnPanelShow.Invoke();  // every open panel hides itself
}

void GUIManager::awake() {
    Publish(Instance);
    BuildingPanelRequests::CityCovered = &GUIManager::SomePanelActive;
    engine::render3d::Renderer3D::canvasCovered = &GUIManager::CanvasCovered;
    Build();
    Listen(CityManager::CityLoaded, [this] { SetupUI(); });
    // A reward's messages go to the centre message.
    auto toMessage = [](const RewardMessage& m) {
        std::optional<engine::render::Sprite> picture;
        if (Sprites::Instance && !m.Picture.empty()) picture = Icon(m.Picture.c_str());
        return MessageObject(m.Text, picture, m.Sound);
    };
    ZebReward::ShowMessage = [toMessage](const RewardMessage& m) {
        if (MessageUI::Instance) MessageUI::Instance->ShowMessage(toMessage(m));
    };
    ZebReward::ShowMessages = [toMessage](const std::vector<RewardMessage>& list) {
        if (!MessageUI::Instance) return;
        std::vector<MessageObject> messages;
        for (const RewardMessage& m : list) messages.push_back(toMessage(m));
        MessageUI::Instance->ShowMessages(std::move(messages));
    };
    // The back key closes what is on top: the centre message steps on as a tap would, then the help
    // bubble, the modal card, and only then the open panel under them; with nothing open it does nothing.
    Listen(engine::Gestures::OnBack, [] {
        if (MessageUI::Instance && MessageUI::Instance->Showing()) MessageUI::Instance->CurtainClick();
        else if (SmallInfoPanel::Instance && SmallInfoPanel::Instance->IsActive()) SmallInfoPanel::Instance->Hide();
        else if (SmallPanel::Instance && SmallPanel::Instance->IsActive()) SmallPanel::Instance->Hide();
        else if (SomePanelActive()) HideAllPanels();
    });
}

void GUIManager::start() {
    Listen(GameManager::OnMoneyChanged, [this] { OnMoneyChanged(); });
    Listen(PeopleManager::OnPeopleChanged, [this] { OnPeopleChanged(); });
    Listen(PeopleManager::OnPromotionChanged, [this] { OnPromotionChanged(); });
    Listen(GoldManager::OnGoldChanged, [this] { OnGoldChanged(); });
    Listen(engine::Localization::LanguageChanged(), [this] { LanguageChanged(); });
    _sec = engine::Term("General_Second");
    // The HUD outlives the city scenes: the refresh must not end when a scene goes.
    StartRoutine(EarningsLoop(), engine::RoutineOptions{engine::Segment::SlowUpdate, "", true});
}

void GUIManager::onDestroy() {
    ZebReward::ShowMessage = nullptr;
    ZebReward::ShowMessages = nullptr;
    engine::render3d::Renderer3D::canvasCovered = nullptr;
}

bool GUIManager::CanvasCovered() { return IslandMap::Instance && IslandMap::Instance->CoversCanvas(); }

void GUIManager::Build() {
    UIBuilder hud(object());

    // Under everything else: while a panel is open, the touches beside it (the backdrop's area)
    // land here and close the panel instead of reaching the city.
    UIBuilder catcher = hud.Child("PanelTouchCatcher").Stretch().WithImage(kClear).WithButton();
    catcher.image().setEnabled(false);

    // --- top bar: money on the first row, citizens, gold and earnings below ---
    constexpr float kBarTop = kTopBarTop, kBarHeight = kTopBarHeight, kBarMargin = 36;
    // The strip from the screen's top edge down to the bar's foot, margins included, is the bar's:
    // an invisible catcher keeps its touches from the city.
    engine::SceneObject& strip = hud.Child("TopStrip").Anchor(Anchor::StretchTop).Position(0, 0).Size(0, kBarTop + kBarHeight)
        .WithImage(kClear).object();
    engine::SceneObject& barShadow = ShadowBelow(hud, "TopBarShadow", Anchor::StretchTop, 0, kBarTop - 12, -2 * kBarMargin, kBarHeight);
    UIBuilder bar = hud.Child("TopBar")
                        .Anchor(Anchor::StretchTop)
                        .Position(0, kBarTop)
                        .Size(-2 * kBarMargin, kBarHeight)
                        .WithImage(Icon("RoundedPanel"), kWhite, true);
    topHud = {&strip, &barShadow, &bar.object()};
    const BarTexts texts = AddBarTexts(bar, kInk, kSoftInk, true);
    moneyText = texts.money;
    peopleCountText = texts.people;
    goldText = texts.gold;
    earningsPerSecText = texts.earnings;

    // --- round buttons on the right, under the bar: menu and bank ---
    // `shadow`, when given, receives the button's shadow (a sibling: a button that hides takes it along);
    // `column` 1: the second column, left of the first.
    auto roundButton = [&](const char* name, float y, const std::string& glyph, engine::SceneObject** shadow = nullptr,
                           int column = 0) -> UIBuilder {
        constexpr float kSize = 130;
        const float kRight = -kBarMargin - 10 - 160.0f * static_cast<float>(column);
        engine::SceneObject& below =
            ShadowBelow(hud, (std::string(name) + "Shadow").c_str(), Anchor::TopRight, kRight + 12, y - 12, kSize - 24, kSize - 24);
        if (shadow) *shadow = &below;
        UIBuilder b = hud.Child(name).Anchor(Anchor::TopRight).Position(kRight, y).Size(kSize, kSize)
                          .WithImage(Icon("Circle"), kBlue).WithButton();
        if (!glyph.empty()) {
            UIBuilder text = b.Child("Glyph").Stretch().WithLabel(glyph, 60, TextAlign::Center, kWhite);
            OneLine(text);
        }
        b.button().OnClick.Subscribe([this] { PlayButtonTouchSound(); });
        return b;
    };
    const float buttonsTop = kBarTop + kBarHeight + 30;
    engine::SceneObject* menuShadow = nullptr;
    engine::SceneObject* bankShadow = nullptr;
    UIBuilder menu = roundButton("MenuButton", buttonsTop, "", &menuShadow);
    for (int i = -1; i <= 1; ++i)  // three bars: the usual menu sign
        menu.Child("Bar" + std::to_string(i + 1)).Position(0, 18.0f * static_cast<float>(i)).Size(56, 9).WithImage(kWhite)
            .image().raycastTarget = false;  // taps go to the button
    menuButton = &menu.button();
    bankButton = &roundButton("BankButton", buttonsTop + 160, Tag(SpriteIndex::Gold), &bankShadow).button();
    // The research button, with a badge counting the research the player can afford now.
    engine::SceneObject* researchShadow = nullptr;
    UIBuilder researchButton = roundButton("ResearchButton", buttonsTop + 320, Tag(SpriteIndex::Research), &researchShadow);
    researchIcon = &researchButton.Add<ResearchIcon>();
    researchIcon->_shadow = researchShadow;
    researchIcon->_button = &researchButton.button();
    // A red badge on a round button's top right rim, with a count on it; hidden at first. It sits
    // out on the rim so that it leaves the glyph (the boosts' "×2") whole.
    auto addBadge = [](UIBuilder& button) -> std::pair<engine::SceneObject*, engine::ui::Label*> {
        UIBuilder badge = button.Child("Badge").Anchor(Anchor::TopRight).Position(14, -14).Size(60, 60)
                              .WithImage(Icon("Circle"), kRed).Active(false);
        Quiet(badge);
        UIBuilder badgeText = badge.Child("Count").Stretch().WithLabel("", 36, TextAlign::Center, kWhite);
        return {&badge.object(), &OneLine(badgeText).label()};
    };
    std::tie(researchIcon->_notificableObject, researchIcon->_badgeText) = addBadge(researchButton);
    // Under the mission button: the boosts (a badge with the stock) and, beside them, the advert
    // boost (a badge while it is not running).
    BoostIcons::Buttons boostButtons;
    UIBuilder boostsButton = roundButton("BoostsButton", buttonsTop + 820, Tag(SpriteIndex::TimesWhite) + "2", &boostButtons.boostsShadow);
    UIBuilder doublerButton = roundButton("DoublerButton", buttonsTop + 820, Tag(SpriteIndex::WatchVideo), &boostButtons.doublerShadow, 1);
    boostButtons.boosts = &boostsButton.button();
    std::tie(boostButtons.boostsBadge, boostButtons.boostsBadgeText) = addBadge(boostsButton);
    boostButtons.doubler = &doublerButton.button();
    boostButtons.doublerBadge = addBadge(doublerButton).first;
    // The boost indicators hang under the city's name, which every city shows in the band just
    // under the bar at the start.
    boostButtons.indicatorsTop = buttonsTop + 160;

    // --- promote button, large at the bottom centre, inside its gauge ring ---
    constexpr float kRing = 360, kButton = 290, kBottom = -70;
    UIBuilder ring = hud.Child("PromoteGaugeTrack").Anchor(Anchor::Bottom).Position(0, kBottom).Size(kRing, kRing)
                         .WithImage(Icon("GaugeRing"), kGaugeTrack);
    promoteRoot = &ring.object();
    UIBuilder gauge = ring.Child("PromoteGauge").Stretch().WithImage(Icon("GaugeRing"), kGreen);
    gauge.image().fillMethod = engine::ui::FillMethod::Radial360;
    gauge.image().fillAmount = 0;
    promotionBar = &ring.Add<ProgressBar>();
    promotionBar->bar = &gauge.image();
    promotionBar->barBackground = &ring.image();
    promotionBar->BarColor = kGreen;
    promotionBar->BarBackGroundColor = kGaugeTrack;
    ring.Child("PromoteShadow").Position(0, 12).Size(kButton + 20, kButton + 20).WithImage(Icon("Shadow"), kShadow)
        .image().raycastTarget = false;
    UIBuilder promote = ring.Child("PromoteButton").Size(kButton, kButton).WithImage(Icon("Circle"), kAccent).WithButton();
    promoteButton = &promote.button();
    UIBuilder icon = promote.Child("Icon").Anchor(Anchor::Top).Position(0, 40).Size(200, 130)
                         .WithLabel(Tag(SpriteIndex::Citizens), 120, TextAlign::Center, kWhite);
    OneLine(icon);
    UIBuilder word = promote.Child("Label").Anchor(Anchor::Bottom).Position(0, -48).Size(260, 70)
                         .WithLabel("", 50, TextAlign::Center, kWhite);
    promoteLabel = &OneLine(word).label();
    promoteLabel->text = "<b>" + engine::Term("HUD_Promote") + "</b>";
    promoteButton->OnPress.Subscribe([this] { TapPromoteButton(); });
    promoteButton->OnHold.Subscribe([this](float) { HoldPromoteButton(); });
    promoteButton->OnRelease.Subscribe([this] { ReleasePromoteButton(); });
    const PromoteHands tutorialHands = AddPromoteHands(promote, "PromoteHand", kButton / 2);
    PromoteHand1 = tutorialHands.left.root;
    PromoteHand2 = tutorialHands.right.root;

    // --- the info banner and the to-do box belong to the HUD: under the backdrop and the panels ---
    InfoText::Create(hud);
    SaveNotices::Create(hud);
    ToDoPanel::Create(hud);
    // The notification icons down the left side, the map button under the research on the right.
    NotificationsUI::Create(hud);
    MapButton& mapButton = MapButton::Create(hud, buttonsTop + 480);
    missionIcon = &MissionIcon::Create(hud, buttonsTop + 640);  // under the map button
    BoostIcons::Create(hud, boostButtons);
    tutorialButton = &TutorialButton::Create(hud);
    DailyRewardButton& dailyButton = DailyRewardButton::Create(hud, buttonsTop + 980);  // under the boosts
    parcelIcon = &ParcelIcon::Create(hud, buttonsTop + 1140);  // under the daily gift
    ParcelsButton = parcelIcon->_button;
    // The research, boosts, advert boost and daily buttons wait to be shown: the visible ones close up.
    ButtonColumn& column = hud.Add<ButtonColumn>();
    column.Add(menu.object(), {&menu.object(), menuShadow});
    column.Add(bankButton->object(), {&bankButton->object(), bankShadow});
    column.Add(researchButton.object(), {&researchButton.object(), researchShadow});
    column.Add(mapButton.object(), {&mapButton.object()});
    column.Add(missionIcon->object(), {&missionIcon->object()});
    column.Add(boostsButton.object(), {&boostsButton.object(), boostButtons.boostsShadow});
    column.Add(doublerButton.object(), {&doublerButton.object(), boostButtons.doublerShadow}, true);
    column.Add(*dailyButton._button, {&dailyButton.object()});
    column.Add(*parcelIcon->_button, {&parcelIcon->object()});

    // --- the backdrop behind open panels, with the money over it ---
    // Built inactive so that the backdrop's enable handler finds its parts wired.
    UIBuilder curtainRoot = hud.Child("Curtain").Stretch().WithGroup(0).Active(false);
    curtain = &curtainRoot.Add<Curtain>();
    curtain->_canvasGroup = &curtainRoot.Get<engine::ui::CanvasGroup>();
    UIBuilder dim = curtainRoot.Child("Backdrop").Stretch().WithImage(kDim).WithButton();
    curtain->_curtain = &dim.image();
    dim.button().OnClick.Subscribe([this] { curtain->CurtainTap(); });
    // The money and earnings stay readable over the dimmed bar: white, exactly over the bar's own.
    UIBuilder ghostBar = curtainRoot.Child("Bar").Anchor(Anchor::StretchTop).Position(0, kBarTop).Size(-2 * kBarMargin, kBarHeight);
    topHud.push_back(&ghostBar.object());
    const BarTexts lit = AddBarTexts(ghostBar, kWhite, kWhite, false);
    curtain->_text = lit.money;
    curtain->_moneysec = lit.earnings;
    curtain->_coveredLabels = {moneyText, earningsPerSecText};
    curtain->_touchCatcher = &catcher.image();
    catcher.button().OnClick.Subscribe([this] { curtain->CatcherTap(); });
    UIBuilder loading = curtainRoot.Child("Loading").Size(160, 160).WithImage(Icon("GaugeRing"), kWhite);
    loading.image().raycastTarget = false;
    loading.Add<SunburstAnimation>();
    curtain->_loading = &loading.image();
    curtainRoot.object().SetActive(true);

    // --- panels: in from the left over everything else, below the money of the backdrop ---
    auto panel = [&](const char* name, const char* titleTerm) -> UIBuilder {
        UIBuilder holder = hud.Child(name).Stretch();
        const PanelFrame frame = AddPanelFrame(holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, 1540), "");
        titles_.push_back({frame.title, titleTerm});
        return holder;
    };
    UIBuilder menuRoot = panel("MenuPanel", "HUD_Menu");
    menuPanel = &menuRoot.Add<MenuPanel>();
    menuPanel->_panel = menuRoot.object().child(0);
    UIBuilder bankRoot = panel("BankPanel", "HUD_Bank");
    bankPanel = &bankRoot.Add<BankPanel>();
    bankPanel->_panel = bankRoot.object().child(0);
    {
        UIBuilder bankCard(*bankPanel->_panel);
        bankPanel->Build(bankCard);
    }
    menuRoot.object().GetComponentInChildren<engine::ui::Button>()->OnClick.Subscribe([this] { menuPanel->Hide(); });
    bankRoot.object().GetComponentInChildren<engine::ui::Button>()->OnClick.Subscribe([this] { bankPanel->Hide(); });
    // The menu's entries: the statistics and the prestige screen.
    {
        UIBuilder card(*menuPanel->_panel);
        auto entry = [&](const char* name, float y, const char* term, std::function<void()> open) {
            UIBuilder b = card.Child(name).Anchor(Anchor::StretchTop).Position(0, y).Size(-120, 150)
                              .WithImage(Icon("RoundedPanel"), kCell, true).WithButton(std::move(open));
            UIBuilder text = b.Child("Text").Stretch(40, 0, 40, 0).WithLabel("<b>" + engine::Term(term) + "</b>", 54, TextAlign::Left, kInk);
            OneLine(text);
            titles_.push_back({&text.label(), term});
        };
        entry("StatsEntry", 200, "Stats_Title", [] {
            if (StatsPanel::Instance) StatsPanel::Instance->ShowStatsPanel();
        });
        entry("PrestigeEntry", 380, "Prestige_Title", [] {
            if (PrestidgePanel::Instance) PrestidgePanel::Instance->Show();
        });
        // The city at a glance under them: houses, stores, transport and people.
        float y = 580;
        for (InfoRowType type : {InfoRowType::Houses, InfoRowType::Stores, InfoRowType::Transport, InfoRowType::People}) {
            InfoRow::Create(card.Child("InfoRow" + std::to_string(static_cast<int>(type))).Anchor(Anchor::StretchTop).Position(0, y).Size(-120, 190), type);
            y += 210;
        }
    }
    // --- the screens that build themselves on the HUD, later ones over earlier ones ---
    BuildingPanel::Create(hud);
    OfflineIncomePanel::Create(hud);
    DailyRewardPanel::Create(hud);
    StatsPanel::Create(hud);
    PrestidgePanel::Create(hud);
    IslandMap::Create(hud);
    BoostsPanel::Create(hud);
    DoubleBoostPanel::Create(hud);
    BoostsInfoPanel::Create(hud);
    ParcelsPanel::Create(hud);
    ParcelInfoPanel::Create(hud);
    // The confirmation card and the help bubble over the panels that borrow them.
    TutorialInfoPanel::Create(hud);
    SmallPanel::Create(hud);
    SmallInfoPanel::Create(hud);
    NotificationPanel::Create(hud);
    ConstructorPanel::Create(hud);
    upgradesPanel = &UpgradesPanel::Create(hud);
    researchIcon->_button->OnClick.Subscribe([this] { upgradesPanel->Show(); });
    missionPanel = &MissionPanel::Create(hud);
    missionIcon->_button->OnClick.Subscribe([this] {
        PlayButtonTouchSound();
        missionPanel->Show();
    });
    // The messages sit over every screen: the banner, then the centre message over it.
    MessageSystem::Create(hud);
    MessageUI::Create(hud);
    // The pointing hands over all of them.
    FollowHand = &game::FollowHand::Create(hud, "FollowHand", 0.2f);
    FollowHandFast = &game::FollowHand::Create(hud, "FollowHandFast", 0.1f);

    ReadTitles();
    menuPanel->InstantHide();
    bankPanel->InstantHide();
    menuButton->OnClick.Subscribe([this] { menuPanel->Show(); });
    bankButton->OnClick.Subscribe([this] { bankPanel->Show(); });
}

void GUIManager::SetupUI() {
    OnMoneyChanged();
    OnGoldChanged();
    OnPeopleChanged();
    OnPromotionChanged();
}

void GUIManager::OnMoneyChanged() {
    if (moneyText) moneyText->text = NumbersTools::MoneyShort(GameManager::CurrentMoney());
}

void GUIManager::OnGoldChanged() {
    if (goldText) goldText->text = engine::Format("{0}{1}", Tag(SpriteIndex::Gold), GoldManager::Balance());
}

void GUIManager::OnPeopleChanged() {
    if (peopleCountText) peopleCountText->text = NumbersTools::PeopleShort(PeopleManager::CurrentPeople());
}

void GUIManager::OnPromotionChanged() {
    if (!promotionBar) return;
    const double share = PeopleManager::Instance ? PeopleManager::Instance->PromotionCapacity() : 0;
    promotionBar->SetBarValue(static_cast<float>(share));  // the bar clamps (time away can overfill it)
}

void GUIManager::ReadTitles() {
    for (const auto& [label, term] : titles_) label->text = "<b>" + engine::Term(term) + "</b>";
}

void GUIManager::LanguageChanged() {
    _sec = engine::Term("General_Second");
    ReadTitles();
    if (promoteLabel) promoteLabel->text = "<b>" + engine::Term("HUD_Promote") + "</b>";
    if (earningsPerSecText) {
        const std::string earnings = EarningsText();
        if (!earnings.empty()) earningsPerSecText->text = earnings;
    }
}

std::string GUIManager::EarningsText() const {
    const GameManager* game = GameManager::instance;
    if (!game || !BusinessesManager::Instance) return {};
    return engine::Format("{0}/{1}", NumbersTools::MoneyShort(game->IncomePerSec()), _sec);
}

engine::Routine GUIManager::EarningsLoop() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    for (;;) {
        const std::string earnings = EarningsText();  // empty: the economy is not there this step
        if (!earnings.empty() && earningsPerSecText) earningsPerSecText->text = earnings;
        co_await engine::Seconds(0.5);
    }
}

void GUIManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["GUIManager"];
    mine["SomePanelActive"] = SomePanelActive();
    std::string open;
    for (const PanelBase* panel : engine::FindObjectsOfType<PanelBase>())
        if (!panel->hidden()) open += (open.empty() ? "" : ",") + panel->object().name();
    mine["OpenPanels"] = open;
    const InfoText* info = InfoText::Instance;
    mine["InfoBanner"] = info && info->infoActive() ? info->_mainText->text : std::string();
}

// Between worlds there is no PeopleManager: the button then does nothing.
void GUIManager::TapPromoteButton() {
    if (PeopleManager::Instance) PeopleManager::Instance->PromoteTown();
}
void GUIManager::HoldPromoteButton() {
    if (PeopleManager::Instance) PeopleManager::Instance->PromoteHeld();
}
void GUIManager::ReleasePromoteButton() {
    if (PeopleManager::Instance) PeopleManager::Instance->PromoteRelease();
}
void GUIManager::PlayButtonTouchSound() { SfxManager::Play("UIButtonTouch"); }

}  // namespace game
