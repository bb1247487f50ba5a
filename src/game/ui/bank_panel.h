// The bank: the player's gold, the two doublings kept for ever and where more gold comes from.
#pragma once

#include "game/ui/panel_base.h"

namespace engine::ui {
class Label;
class UIBuilder;
}  // namespace engine::ui

namespace game {

class BankPanel final : public PanelBase {
public:
    engine::ui::Label* _goldText = nullptr;
    engine::ui::Label* _x2BoostState = nullptr;    // the permanent doubling of every income
    engine::ui::Label* _x2OfflineState = nullptr;  // the doubling of what is earned away (the bank in the city)
    engine::ui::Label* _hintText = nullptr;

    // Fills the framed card `card` (title and close button made by the HUD) with the contents.
    void Build(engine::ui::UIBuilder& card);
    void Show() override;
    void Refresh();

protected:
    void awake() override;
};

}  // namespace game
