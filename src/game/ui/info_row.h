// One row of the city at a glance in the menu: houses, stores, transport or people, with what is built
// of what the city offers, the figure it limits, its use as a bar and its maximum.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/builder.h"

namespace engine::ui {
class Image;
class Label;
}  // namespace engine::ui

namespace game {

class ProgressBar;

enum class InfoRowType { Houses = 0, Stores = 1, Transport = 2, People = 3 };

class InfoRow : public engine::Component {
public:
    // A use above this share turns the bar red and the figure to the warning colour.
    static constexpr double kBusyShare = 0.8;

    InfoRowType InfoType = InfoRowType::Houses;
    engine::ui::Image* image1 = nullptr;  // what is built: a house, a store, a car, a citizen
    engine::ui::Image* image2 = nullptr;  // the figure it limits: citizens or purchases
    engine::ui::Label* text1 = nullptr;   // "built / available", or the population
    engine::ui::Label* text2 = nullptr;   // the figure
    engine::ui::Label* perSecText = nullptr;
    engine::ui::Label* maxText = nullptr;
    ProgressBar* _progressBar = nullptr;

    // A row of `type` in the shared look; the caller places and sizes `row` first (about 190 high).
    static InfoRow& Create(engine::ui::UIBuilder row, InfoRowType type);

    // Fills the row from the managers of the current city.
    void Setup();

protected:
    void onEnable() override;
};

}  // namespace game
