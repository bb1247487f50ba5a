// The fluent interface builder.
#include "engine/ui/builder.h"

#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace engine::ui {

// Sets up interface objects through chained calls. A builder points at one object and its UIRect;
// each setter writes straight into that object or adds a component to it, then returns the same
// builder. Child returns a builder for the new object instead, so later calls in the chain act on
// the child. Nothing is deferred to a final build step, and the builder owns neither pointer, so
// it is usable only while the object and its rectangle exist.
UIBuilder::UIBuilder(SceneObject& object) : object_(&object), rect_(object.GetComponent<UIRect>()) {
    if (!rect_) rect_ = &object.AddComponent<UIRect>();
}

UIBuilder UIBuilder::NewCanvas(std::string name, int sortOrder, Scene* scene) {
    SceneObject& o = scene ? scene->CreateObject(std::move(name)) : CreateObject(std::move(name));
    o.AddComponent<CanvasScaler>();
    o.AddComponent<Canvas>().sortOrder = sortOrder;
    UIBuilder b(o);
    b.rect().SetAnchor(ui::Anchor::Stretch);
    // On stretched axes sizeDelta is added to the span, so it must be zero for the rectangle to
    // match the canvas exactly.
    b.rect().sizeDelta = glm::vec2(0.0f);
    return b;
}

UIBuilder UIBuilder::Child(std::string name) const { return UIBuilder(object_->CreateChild(std::move(name))); }

UIBuilder& UIBuilder::Anchor(ui::Anchor preset) {
    rect_->SetAnchor(preset);
    return *this;
}

UIBuilder& UIBuilder::Anchors(glm::vec2 min, glm::vec2 max) {
    rect_->anchorMin = min;
    rect_->anchorMax = max;
    return *this;
}

UIBuilder& UIBuilder::Pivot(glm::vec2 pivot) {
    rect_->pivot = pivot;
    return *this;
}

UIBuilder& UIBuilder::Position(float x, float y) {
    rect_->setAnchoredPosition({x, y});
    return *this;
}

UIBuilder& UIBuilder::Size(float width, float height) {
    rect_->sizeDelta = {width, height};
    return *this;
}

UIBuilder& UIBuilder::Stretch(float left, float top, float right, float bottom) {
    rect_->SetStretch(left, top, right, bottom);
    return *this;
}

UIBuilder& UIBuilder::Scale(float scale) {
    // Scales the object's transform on all three axes and leaves sizeDelta alone, so the rectangle
    // keeps its own reference size.
    object_->transform().setLocalScale(glm::vec3(scale));
    return *this;
}

UIBuilder& UIBuilder::Active(bool active) {
    object_->SetActive(active);
    return *this;
}

UIBuilder& UIBuilder::WithImage(render::Color color) {
    object_->AddComponent<Image>(color);
    return *this;
}

UIBuilder& UIBuilder::WithImage(const render::Sprite& sprite, render::Color tint, bool sliced) {
    object_->AddComponent<Image>(sprite, tint).sliced = sliced;
    return *this;
}

UIBuilder& UIBuilder::WithLabel(std::string markup, float fontSize, text::TextAlign align, render::Color color) {
    Label& label = object_->AddComponent<Label>(std::move(markup), fontSize);
    label.align = align;
    label.verticalAlign = text::VerticalAlign::Middle;
    label.color = color;
    return *this;
}

UIBuilder& UIBuilder::WithButton(std::function<void()> onClick) {
    Button& button = object_->AddComponent<Button>();
    // An empty function is not subscribed; handlers can still be added later through button().
    if (onClick) button.OnClick.Subscribe(std::move(onClick));
    return *this;
}

UIBuilder& UIBuilder::WithGroup(float alpha) {
    object_->AddComponent<CanvasGroup>(alpha);
    return *this;
}

UIBuilder& UIBuilder::WithMask() {
    object_->AddComponent<RectMask>();
    return *this;
}

// These dereference the lookup without a check, so the matching component must already be on the
// object.
Image& UIBuilder::image() const { return Get<Image>(); }
Label& UIBuilder::label() const { return Get<Label>(); }
Button& UIBuilder::button() const { return Get<Button>(); }

}  // namespace engine::ui
