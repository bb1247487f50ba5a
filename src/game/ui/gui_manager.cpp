// The HUD's construction in code and its refreshes from the economy.
#include "game/ui/gui_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/l10n/localization.h"
#include "engine/render/icon_sheet.h"
#include "engine/sched/waits.h"
#include "engine/scene/object.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/game_manager.h"
#include "game/core/gold_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/ui/panel_base.h"

namespace game {

using engine::render::Color;
using engine::render::Sprite;
using engine::text::TextAlign;
using engine::ui::Anchor;
using engine::ui::UIBuilder;

namespace {

// A bright, friendly palette: white cards, dark navy text, a warm orange call to action.
constexpr Color kInk{0.15f, 0.20f, 0.31f, 1};
constexpr Color kSoftInk{0.36f, 0.42f, 0.53f, 1};
constexpr Color kCard{1, 1, 1, 1};
constexpr Color kShadow{0.05f, 0.10f, 0.20f, 0.22f};
constexpr Color kPromote{1.0f, 0.55f, 0.16f, 1};
constexpr Color kGaugeTrack{1, 1, 1, 0.75f};
constexpr Color kGaugeFill{0.33f, 0.80f, 0.36f, 1};
constexpr Color kRoundButton{0.25f, 0.55f, 0.95f, 1};

const Sprite& Icon(const char* name) {
    static const Sprite none{};
    const Sprite* s = engine::render::IconSheet::Default() ? engine::render::IconSheet::Default()->Find(name) : nullptr;
    return s ? *s : none;
}

// A soft shadow a little below `card`, drawn before it.
void AddShadow(UIBuilder& parent, const char* name, Anchor anchor, float x, float y, float w, float h) {
    parent.Child(name).Anchor(anchor).Position(x, y + 10).Size(w + 24, h + 24).WithImage(Icon("Shadow"), kShadow, true)
        .image().raycastTarget = false;
}

// Centred vertically on one line; decoration, so taps pass to the button below.
UIBuilder& Middle(UIBuilder& b) {
    b.label().raycastTarget = false;
    b.label().verticalAlign = engine::text::VerticalAlign::Middle;
    b.label().wordWrap = false;
    return b;
}

}  // namespace

GUIManager& GUIManager::Create(engine::Scene* scene) {
    UIBuilder hud = UIBuilder::NewCanvas("HUD", 10, scene);
    return hud.Add<GUIManager>();
}

bool GUIManager::SomePanelActive() { return PanelBase::Current() != nullptr; }

void GUIManager::awake() {
    Instance = this;
    Build();
}

void GUIManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GUIManager::Build() {
    UIBuilder hud(object());

    // --- top bar: money on the first row, citizens, gold and earnings below ---
    constexpr float kBarTop = 36, kBarHeight = 230, kBarMargin = 36;
    AddShadow(hud, "TopBarShadow", Anchor::StretchTop, 0, kBarTop - 12, -2 * kBarMargin, kBarHeight);
    UIBuilder bar = hud.Child("TopBar")
                        .Anchor(Anchor::StretchTop)
                        .Position(0, kBarTop)
                        .Size(-2 * kBarMargin, kBarHeight)
                        .WithImage(Icon("RoundedPanel"), kCard, true);
    UIBuilder money = bar.Child("Money").Anchor(Anchor::StretchTop).Position(0, 18).Size(-80, 110)
                          .WithLabel("", 84, TextAlign::Center, kInk);
    moneyLabel = &Middle(money).label();

    UIBuilder row = bar.Child("Stats").Anchor(Anchor::StretchBottom).Position(0, -18).Size(-60, 80);
    UIBuilder people = row.Child("People").Anchors({0, 0}, {0.33f, 1}).Size(0, 0).WithLabel("", 46, TextAlign::Center, kSoftInk);
    peopleLabel = &Middle(people).label();
    UIBuilder gold = row.Child("Gold").Anchors({0.33f, 0}, {0.6f, 1}).Size(0, 0).WithLabel("", 46, TextAlign::Center, kSoftInk);
    goldLabel = &Middle(gold).label();
    UIBuilder earnings = row.Child("Earnings").Anchors({0.6f, 0}, {1, 1}).Size(0, 0).WithLabel("", 46, TextAlign::Center, kSoftInk);
    earningsLabel = &Middle(earnings).label();

    // --- round buttons on the right, under the bar: menu and bank ---
    auto roundButton = [&](const char* name, float y, const char* glyph) -> UIBuilder {
        constexpr float kSize = 130, kRight = -kBarMargin - 10;
        AddShadow(hud, (std::string(name) + "Shadow").c_str(), Anchor::TopRight, kRight + 12, y - 12, kSize - 24, kSize - 24);
        UIBuilder b = hud.Child(name).Anchor(Anchor::TopRight).Position(kRight, y).Size(kSize, kSize)
                          .WithImage(Icon("Circle"), kRoundButton).WithButton();
        if (*glyph) {
            UIBuilder text = b.Child("Glyph").Stretch().WithLabel(glyph, 60, TextAlign::Center, kCard);
            Middle(text);
        }
        return b;
    };
    const float buttonsTop = kBarTop + kBarHeight + 30;
    UIBuilder menu = roundButton("MenuButton", buttonsTop, "");
    for (int i = -1; i <= 1; ++i)  // three bars: the usual menu sign
        menu.Child("Bar" + std::to_string(i + 1)).Position(0, 18.0f * static_cast<float>(i)).Size(56, 9).WithImage(kCard)
            .image().raycastTarget = false;  // taps go to the button
    menuButton = &menu.button();
    bankButton = &roundButton("BankButton", buttonsTop + 160, "<sprite=13>").button();

    // --- promote button, large at the bottom centre, inside its gauge ring ---
    constexpr float kRing = 360, kButton = 290, kBottom = -70;
    UIBuilder ring = hud.Child("PromoteGaugeTrack").Anchor(Anchor::Bottom).Position(0, kBottom).Size(kRing, kRing)
                         .WithImage(Icon("GaugeRing"), kGaugeTrack);
    UIBuilder gauge = ring.Child("PromoteGauge").Stretch().WithImage(Icon("GaugeRing"), kGaugeFill);
    promoteGauge = &gauge.image();
    promoteGauge->fillMethod = engine::ui::FillMethod::Radial360;
    promoteGauge->fillAmount = 0;
    ring.Child("PromoteShadow").Position(0, 12).Size(kButton + 20, kButton + 20).WithImage(Icon("Shadow"), kShadow)
        .image().raycastTarget = false;
    UIBuilder promote = ring.Child("PromoteButton").Size(kButton, kButton).WithImage(Icon("Circle"), kPromote).WithButton();
    promoteButton = &promote.button();
    UIBuilder icon = promote.Child("Icon").Anchor(Anchor::Top).Position(0, 40).Size(200, 130)
                         .WithLabel("<sprite=6>", 120, TextAlign::Center, kCard);
    Middle(icon);
    UIBuilder word = promote.Child("Label").Anchor(Anchor::Bottom).Position(0, -48).Size(260, 70)
                         .WithLabel("<b>" + engine::Term("HUD_Promote") + "</b>", 50, TextAlign::Center, kCard);
    Middle(word);
    // Between worlds there is no PeopleManager: the button then does nothing.
    promoteButton->OnPress.Subscribe([] {
        if (PeopleManager::Instance) PeopleManager::Instance->PromoteTown();
    });
    promoteButton->OnHold.Subscribe([](float) {
        if (PeopleManager::Instance) PeopleManager::Instance->PromoteHeld();
    });
    promoteButton->OnRelease.Subscribe([] {
        if (PeopleManager::Instance) PeopleManager::Instance->PromoteRelease();
    });

    // --- panels: full width, sliding up from the bottom, over everything else ---
    auto panel = [&](const char* name, const char* title) -> UIBuilder {
        UIBuilder p = hud.Child(name).Anchor(Anchor::StretchBottom).Position(0, 0).Size(-40, 1300)
                          .WithImage(Icon("RoundedPanel"), kCard, true);
        UIBuilder t = p.Child("Title").Anchor(Anchor::StretchTop).Position(0, 40).Size(-80, 100)
                          .WithLabel(std::string("<b>") + title + "</b>", 64, TextAlign::Center, kInk);
        Middle(t);
        UIBuilder close = p.Child("Close").Anchor(Anchor::TopRight).Position(-30, 30).Size(110, 110)
                              .WithImage(Icon("Circle"), kSoftInk).WithButton();
        UIBuilder x = close.Child("X").Stretch().WithLabel("<b>X</b>", 54, TextAlign::Center, kCard);
        Middle(x);
        return p;
    };
    UIBuilder menuRoot = panel("MenuPanel", "Menu");
    menuPanel = &menuRoot.Add<MenuPanel>();
    UIBuilder bankRoot = panel("BankPanel", "Bank");
    bankPanel = &bankRoot.Add<BankPanel>();
    menuRoot.object().GetComponentInChildren<engine::ui::Button>()->OnClick.Subscribe([this] { menuPanel->Hide(); });
    bankRoot.object().GetComponentInChildren<engine::ui::Button>()->OnClick.Subscribe([this] { bankPanel->Hide(); });
    menuPanel->InstantHide();
    bankPanel->InstantHide();
    menuButton->OnClick.Subscribe([this] {
        if (menuPanel->IsShown()) menuPanel->Hide(); else menuPanel->Show();
    });
    bankButton->OnClick.Subscribe([this] {
        if (bankPanel->IsShown()) bankPanel->Hide(); else bankPanel->Show();
    });
}

void GUIManager::onEnable() {
    moneySub_ = GameManager::OnMoneyChanged.Subscribe([this] { RefreshMoney(); });
    peopleSub_ = PeopleManager::OnPeopleChanged.Subscribe([this] { RefreshPeople(); });
    goldSub_ = GoldManager::OnGoldChanged.Subscribe([this] { RefreshGold(); });
    RefreshMoney();
    RefreshPeople();
    RefreshGold();
    StartRoutine(EarningsLoop());
}

void GUIManager::onDisable() {
    GameManager::OnMoneyChanged.Unsubscribe(moneySub_);
    PeopleManager::OnPeopleChanged.Unsubscribe(peopleSub_);
    GoldManager::OnGoldChanged.Unsubscribe(goldSub_);
    moneySub_ = peopleSub_ = goldSub_ = {};
}

void GUIManager::update() { RefreshGauge(); }

engine::Routine GUIManager::EarningsLoop() {
    for (;;) {
        RefreshEarnings();
        co_await engine::RealSeconds(0.5);
    }
}

void GUIManager::RefreshMoney() {
    if (!moneyLabel) return;
    moneyLabel->text = "<b>" + NumbersTools::MoneyShort(GameManager::instance ? GameManager::instance->Money : 0) + "</b>";
}

void GUIManager::RefreshPeople() {
    if (peopleLabel) peopleLabel->text = NumbersTools::PeopleShort(PeopleManager::Instance ? PeopleManager::Instance->People() : 0);
}

void GUIManager::RefreshGold() {
    if (goldLabel)
        goldLabel->text = "<sprite=13>" + NumbersTools::FormatedShortTextWithoutDecimals(GoldManager::instance ? GoldManager::instance->Gold : 0);
}

void GUIManager::RefreshEarnings() {
    if (earningsLabel)
        earningsLabel->text =
            "<sprite=22>" + NumbersTools::FormatShort(GameManager::instance ? GameManager::instance->MoneyPerSec() : 0) + "/s";
}

void GUIManager::RefreshGauge() {
    if (!promoteGauge) return;
    const double share = PeopleManager::Instance ? PeopleManager::Instance->PromotionCapacity() : 0;
    promoteGauge->fillAmount = std::isnan(share) ? 0.0f : static_cast<float>(std::clamp(share, 0.0, 1.0));
}

}  // namespace game
