// Toggles (on/off switches, check boxes) and groups of them where one at a time is on.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class ToggleGroup;

// A click flips it. `checkmark`, when set, is enabled while it is on.
class Toggle : public Selectable {
public:
    Event<bool> OnValueChanged;
    Ref<Graphic> checkmark;

    bool isOn() const { return isOn_; }
    // Raises OnValueChanged when the value changes. In a group that must keep one toggle on, the
    // toggle that is on cannot be switched off; switching one on switches the others off.
    void setIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* group);

    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

    ~Toggle() override { setGroup(nullptr); }

protected:
    void onEnable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowCheckmark();

    bool isOn_ = false;
    bool clickArmed_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup final : public UIBehaviour {
public:
    // Without it, one toggle of the group stays on once any has been on.
    bool allowSwitchOff = false;

    const std::vector<Toggle*>& toggles() const { return toggles_; }
    Toggle* ActiveToggle() const;  // the first that is on
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    void SetAllTogglesOff(bool notify = true);

    ~ToggleGroup() override;

private:
    friend class Toggle;
    std::vector<Toggle*> toggles_;
};

}  // namespace engine::ui
