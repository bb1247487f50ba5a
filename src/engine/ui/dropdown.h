// Drop-downs: a caption showing the chosen option; a click opens the option list over everything.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Image;
class Label;

struct DropdownOption {
    std::string text;
    std::optional<render::Sprite> image;
};

// A click opens the list: a canvas of its own above every other (sort order kListSortOrder) holding
// a screen-wide blocker, which closes the list when tapped, and one row per option under the
// drop-down (above it when there is no room below). Choosing a row sets the value and closes the list.
class Dropdown : public Selectable {
public:
    static constexpr int kListSortOrder = 30000;

    std::vector<DropdownOption> options;
    Ref<Label> captionText;    // shows the chosen option's text
    Ref<Image> captionImage;   // shows its image
    Event<int> OnValueChanged;

    // Look of the list, reference pixels.
    float itemHeight = 90;
    float fontSize = 40;
    render::Color listColor{1, 1, 1, 1};
    render::Color itemColor{1, 1, 1, 1};
    render::Color selectedItemColor{0.85f, 0.85f, 0.85f, 1};
    render::Color textColor{0.1f, 0.1f, 0.1f, 1};

    int value() const { return value_; }
    // Clamped to the options (0 when there are none); OnValueChanged only when it changes.
    void setValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    // The caption after the options changed.
    void RefreshShownValue();

    bool isExpanded() const { return static_cast<bool>(list_); }
    void Show();
    void Hide();
    // The list's root object while it is open.
    SceneObject* list() const { return list_.get(); }

    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void Set(int index, bool notify);

    int value_ = 0;
    bool clickArmed_ = false;
    Ref<SceneObject> list_;
};

}  // namespace engine::ui
