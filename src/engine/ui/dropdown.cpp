// Drop-down value and caption, and the option list built when it opens.
#include "engine/ui/dropdown.h"

#include <algorithm>
#include <string>

#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace engine::ui {

// Keeps a selected index in step with its caption and, while open, lists the options on a separate
// canvas. A release followed by a click leads to Show; pressing a row sets the value and hides the
// list, while the blocker behind the rows only hides it. Set clamps the index and refreshes the
// caption even when nothing changed, and notifies last, so handlers find the new value already
// stored.
void Dropdown::Set(int index, bool notify) {
    const int count = static_cast<int>(options.size());
    const int next = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    const bool changed = next != value_;
    value_ = next;
    RefreshShownValue();
    if (changed && notify) OnValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    // The options may have changed since the value was set: show the nearest one.
    const int count = static_cast<int>(options.size());
    // With three options a value of 4 becomes 2, without notifying. When there are no options the
    // value is kept and the caption goes blank.
    if (count > 0) value_ = std::clamp(value_, 0, count - 1);
    const DropdownOption* shown = count > 0 ? &options[static_cast<size_t>(value_)] : nullptr;
    if (Label* caption = captionText.get()) caption->text = shown ? shown->text : std::string();
    if (Image* image = captionImage.get()) {
        const bool hasImage = shown && shown->image;
        if (hasImage) image->sprite = *shown->image;
        image->setEnabled(hasImage);
    }
}

void Dropdown::Show() {
    if (isExpanded() || !IsInteractable() || options.empty()) return;
    const UIRect* ownRect = GetComponent<UIRect>();
    const Canvas* ownCanvas = ownRect ? ownRect->canvas() : nullptr;
    const Rect at = UIRect::PlacementOf(object()).screenRect();

    Scene* scene = object().scene();
    UIBuilder root = UIBuilder::NewCanvas("Dropdown List", kListSortOrder, scene);
    // The list canvas scales like the drop-down's, so its rows match the drop-down's size.
    if (const CanvasScaler* from = ownCanvas ? ownCanvas->GetComponent<CanvasScaler>() : nullptr) {
        CanvasScaler& to = root.Get<CanvasScaler>();
        to.referenceResolution = from->referenceResolution;
        to.matchWidthOrHeight = from->matchWidthOrHeight;
    }
    const Canvas& listCanvas = root.Get<Canvas>();
    // Read after the scaler is copied, since it converts the drop-down's screen pixels into the
    // list canvas's reference pixels.
    const float k = listCanvas.scaleFactor();
    list_ = Ref<SceneObject>(&root.object());

    // The handlers look the drop-down up through this reference, so they do nothing once it no
    // longer resolves.
    const Ref<Dropdown> self(this);
    // Created before the list panel, so it draws beneath it and receives only the presses that
    // miss the panel.
    root.Child("Blocker").Stretch().WithImage(render::Color{0, 0, 0, 0}).WithButton([self] {
        if (Dropdown* d = self.get()) d->Hide();
    });

    const float height = itemHeight * static_cast<float>(options.size());
    glm::vec2 topLeft(at.x / k, at.yMax() / k);
    // At k = 1 on a 1920-high canvas, a drop-down from 1700 to 1800 with a 300-high list would end
    // at 2100, so the list starts at 1700 − 300 = 1400. The top never goes above 0.
    if (topLeft.y + height > listCanvas.size().y) topLeft.y = std::max(0.0f, at.y / k - height);  // opens upwards
    UIBuilder panel = root.Child("List").Anchor(ui::Anchor::TopLeft).Position(topLeft.x, topLeft.y)
                          .Size(at.width / k, height).WithImage(listColor);
    for (size_t i = 0; i < options.size(); ++i) {
        const int index = static_cast<int>(i);
        UIBuilder item = panel.Child("Item " + std::to_string(i))
                             .Anchor(ui::Anchor::StretchTop)
                             .Position(0, itemHeight * static_cast<float>(i))
                             .Size(0, itemHeight)
                             .WithImage(index == value_ ? selectedItemColor : itemColor)
                             .WithButton([self, index] {
                                 if (Dropdown* d = self.get()) {
                                     d->setValue(index);
                                     d->Hide();
                                 }
                             });
        item.Child("Text").Stretch(24, 0, 24, 0)
            .WithLabel(options[i].text, fontSize, text::TextAlign::Left, textColor);
    }
}

void Dropdown::Hide() {
    // The list may be absent or already gone, so Hide can be called at any time.
    if (SceneObject* root = list_.get()) Destroy(root);
    list_.reset();
}

void Dropdown::OnPointerUp(const PointerEventData& e) {
    // Sampled before the base class handles the release, as Button does; the click then uses it
    // up, so one press opens the list at most once.
    clickArmed_ = isHeld();
    Selectable::OnPointerUp(e);
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!clickArmed_) return;
    clickArmed_ = false;
    Show();
}

void Dropdown::onEnable() {
    Selectable::onEnable();
    Set(value_, false);
}

void Dropdown::onDisable() {
    Selectable::onDisable();
    // The list sits on its own root canvas, not below this object, so it would stay on screen if
    // not removed here.
    Hide();
}

}  // namespace engine::ui
