// Toggle values, their checkmarks, and the one-on rule of a group.
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::setGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) std::erase(old->toggles_, this);
    group_ = Ref<ToggleGroup>(group);
    if (group) {
        group->toggles_.push_back(this);
        // Joining a group that already has one on: only one may stay on.
        if (isOn_ && group->ActiveToggle() != this) Set(false, true);
    }
}

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group_.get();
    if (!on && isOn_ && g && !g->allowSwitchOff) {
        // Refused when it is the one toggle of the group that is on.
        const bool another = std::any_of(g->toggles_.begin(), g->toggles_.end(),
                                         [this](const Toggle* t) { return t != this && t->isOn_; });
        if (!another) return;
    }
    if (on == isOn_) return;
    isOn_ = on;
    ShowCheckmark();
    if (on && g) {
        // Copy: handlers may change the group.
        const std::vector<Toggle*> others = g->toggles_;
        for (Toggle* t : others) {
            if (t != this && t->isOn_) {
                t->isOn_ = false;
                t->ShowCheckmark();
                if (notify) t->OnValueChanged.Invoke(false);
            }
        }
    }
    if (notify) OnValueChanged.Invoke(on);
}

void Toggle::ShowCheckmark() {
    if (Graphic* mark = checkmark.get()) mark->setEnabled(isOn_);
}

void Toggle::onEnable() {
    Selectable::onEnable();
    ShowCheckmark();
}

void Toggle::OnPointerUp(const PointerEventData& e) {
    clickArmed_ = isHeld();
    Selectable::OnPointerUp(e);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    // Only a press the toggle took can flip it.
    if (!clickArmed_) return;
    clickArmed_ = false;
    if (IsInteractable()) setIsOn(!isOn_);
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_) {
        if (t->isOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool keep = allowSwitchOff;
    allowSwitchOff = true;
    const std::vector<Toggle*> all = toggles_;
    for (Toggle* t : all) t->Set(false, notify);
    allowSwitchOff = keep;
}

ToggleGroup::~ToggleGroup() {
    for (Toggle* t : toggles_) t->group_.reset();
    toggles_.clear();
}

}  // namespace engine::ui
