// The two registries every screen reads its shared look from: the named sprites and the colours.
#pragma once

#include <string>
#include <vector>

#include "engine/render/batch2d.h"
#include "engine/scene/component.h"
#include "game/ui/hud_style.h"

namespace engine::render {
class IconSheet;
}

namespace game {

// Every shared sprite, by the name the screens use. The names are those of the icon sheet's entries.
#define TARNVALE_SHARED_SPRITES(X)                                                                                  \
    X(Avatar) X(House) X(Store) X(Car) X(Bank) X(Supply) X(Invoice) X(ShoppingCart) X(ShoppingCartColor) X(Money)   \
    X(IdleMoney) X(People) X(Baby) X(Gold) X(Heart) X(ParcelLockedCommon) X(ParcelUnlockingCommon)                   \
    X(ParcelUnlockedCommon) X(ParcelLockedRare) X(ParcelUnlockingRare) X(ParcelUnlockedRare) X(ParcelLockedEpic)     \
    X(ParcelUnlockingEpic) X(ParcelUnlockedEpic) X(Boost) X(Research) X(EpicResearch) X(Infinity) X(QuestionMark)    \
    X(Done) X(Clock) X(Earnings) X(RandomGiftColor) X(RandomGiftWhite) X(DailyGiftColor) X(DailyGiftWhite)           \
    X(TvAdColor) X(TvAdWhite) X(InfoWhite) X(ResearchWhite) X(UpgradeCityWhite) X(MultiplierBlue) X(MultiplierRed)   \
    X(MultiplierYellow) X(MultiplierPink) X(ButtonSmallYellow) X(ButtonSmallYellowPressed)                            \
    X(ButtonSmallYellosDisabled) X(ButtonSmallRed) X(ButtonSmallRedPressed) X(ButtonSmallRedDisabled)                \
    X(ButtonSmallGreen) X(ButtonSmallGreenPressed) X(ButtonSmallWhite) X(CellWhite) X(MadEmoji) X(IslandMapIcon)     \
    X(CloudSave) X(CloudSaveColor)

// Filled from the icon sheet when it wakes. A name the sheet lacks stays an empty sprite (drawn as a
// plain fill) and is logged once.
class Sprites : public engine::Component {
public:
    static inline Sprites* Instance = nullptr;

#define TARNVALE_SPRITE_FIELD(name) engine::render::Sprite name;
    TARNVALE_SHARED_SPRITES(TARNVALE_SPRITE_FIELD)
#undef TARNVALE_SPRITE_FIELD

    // Fills every sprite from `sheet`; returns the names it lacks.
    std::vector<std::string> Fill(const engine::render::IconSheet& sheet);

protected:
    void awake() override;
};

// The shared colours of texts, rewards, parcels and the info banner, by the names content uses;
// their values come from the palette (hud_style.h).
class Colors : public engine::Component {
public:
    static inline Colors* Instance = nullptr;

    engine::render::Color ParcelCommon = hud::kParcelCommon;
    engine::render::Color ParcelRare = hud::kParcelRare;
    engine::render::Color ParcelEpic = hud::kParcelEpic;
    engine::render::Color Text = hud::kInk;
    engine::render::Color RedText = hud::kRed;
    engine::render::Color NormalRewardColor = hud::kPale;
    engine::render::Color AvailableRewardColor = hud::kGolden;
    engine::render::Color SpecialRewardColor = hud::kPurple;
    engine::render::Color InfoPanelInfo = hud::kBlue;
    engine::render::Color InfoPanelWarning = hud::kWarning;

    // The registry's colour, or `fallback` before it exists (tests without the interface).
    static engine::render::Color Or(engine::render::Color Colors::*field, engine::render::Color fallback) {
        return Instance ? Instance->*field : fallback;
    }

protected:
    void awake() override { Publish(Instance); }
};

}  // namespace game
