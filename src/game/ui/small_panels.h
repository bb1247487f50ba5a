// The small pop-ups other screens borrow: the confirmation card, the help bubble with the help
// buttons that open it, the tutorial's to-do box, and the pop-out from the button just pressed.
#pragma once

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/render/batch2d.h"
#include "engine/scene/component.h"

namespace engine {
class SceneObject;
namespace ui {
class Image;
class Label;
class UIBuilder;
class UIRect;
}  // namespace ui
}  // namespace engine

namespace game {
namespace hud {
struct PanelFrameLook;
}

// The frame of the cards that pop up over the city (the small panel, a notification's card): a soft
// shadow, a smaller title and a smaller close button than the sliding panels'.
hud::PanelFrameLook PopUpCardLook();

// Seconds the pop-out takes (scale and move together, ease out-quint).
constexpr float kPopOutSeconds = 0.3f;

// Grows `card` (resting at local (0, 0), pivot at its centre) out of the interface element pressed
// last: it starts at scale 0 over that element's centre and moves to its place while it grows. With
// nothing pressed it grows where it rests. False, and nothing moves, when the card is already active.
bool PopOutFromPressed(engine::SceneObject& card);

// A modal card (title, upper text, optional picture, lower text, one action button) over a
// darkening curtain. It takes no part in the HUD's panel events: it neither closes other panels
// nor is closed by them.
class SmallPanel : public engine::Component {
public:
    static inline SmallPanel* Instance = nullptr;
    // Opens the boosts panel; set by that panel while it exists.
    static inline std::function<void()> OpenBoostsPanel;

    static constexpr float kCurtainSeconds = 0.3f;

    engine::ui::Image* _curtain = nullptr;
    engine::SceneObject* _panel = nullptr;
    engine::ui::Label* _title = nullptr;
    engine::ui::Label* _topText = nullptr;
    engine::ui::Label* _bottomText = nullptr;
    engine::ui::Label* _buttonText = nullptr;
    engine::ui::Image* _image = nullptr;

    // The card in the HUD canvas, hidden.
    static SmallPanel& Create(engine::ui::UIBuilder& hud);

    bool IsActive() const { return isActive_; }

    // Fills the card (no picture when `img` is null; an empty upper text takes no room either),
    // pops it out of the button just pressed and darkens the screen behind it. The button runs
    // `callback`, then closes the card. A second Show replaces the first, callback included.
    void Show(const std::string& title, const std::string& top, const engine::render::Sprite* img,
              const std::string& bottom, const std::string& button, std::function<void()> callback);
    // The action button: the stored callback, then Hide. Throws std::logic_error when no card was
    // ever shown (every Show stores one).
    void ButtonClick();
    void Hide();

    // Not enough gold: the gold bars, and a button to the gold shop. `price` is not shown.
    void ShowNotEnoughGold(int price);
    // Not enough money: the coin, and a button to the boosts.
    void ShowNotEnoughMoney(double price);

protected:
    void awake() override;
    void onDestroy() override;

private:
    // Stacks the parts shown from the card's top down and sizes the card to them.
    void Layout(bool withTop, bool withImage);

    bool isActive_ = false;
    std::function<void()> _currentCallback;
    engine::ui::UIRect* cardRect_ = nullptr;
    engine::ui::UIRect* titleRect_ = nullptr;
    engine::ui::UIRect* topRect_ = nullptr;
    engine::ui::UIRect* imageRect_ = nullptr;
    engine::ui::UIRect* bottomRect_ = nullptr;
    engine::ui::UIRect* buttonRect_ = nullptr;
};

// A help bubble that grows out of the "i" button that was pressed; a tap anywhere closes it.
class SmallInfoPanel : public engine::Component {
public:
    static inline SmallInfoPanel* Instance = nullptr;

    engine::SceneObject* infoPanel = nullptr;  // full screen, the bubble at its centre
    engine::ui::Label* text = nullptr;

    // The bubble in the HUD canvas, hidden.
    static SmallInfoPanel& Create(engine::ui::UIBuilder& hud);

    bool IsActive() const { return isActive_; }
    void Show(const std::string& message);
    void Hide();

protected:
    void awake() override { Publish(Instance); }
    void onDestroy() override;

private:
    bool isActive_ = false;
};

// On a help button (an engine::ui::Button on the same object): a click shows the translation of
// the term `_info` in the help bubble.
class ShowInfo : public engine::Component {
public:
    std::string _info;

    void Show();

protected:
    void onEnable() override;
};

// The tutorial's checklist box at the left of the screen.
class ToDoPanel : public engine::Component {
public:
    static inline ToDoPanel* Instance = nullptr;

    engine::SceneObject* _panel = nullptr;
    engine::ui::Label* _title = nullptr;
    engine::ui::Label* _text = nullptr;

    // The box in the HUD canvas, hidden.
    static ToDoPanel& Create(engine::ui::UIBuilder& hud);

    void Show(const std::string& title, const std::string& text);
    void Hide();
    bool Active() const;

protected:
    void awake() override { Publish(Instance); }
};

}  // namespace game
