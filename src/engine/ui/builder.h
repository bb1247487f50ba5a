// A fluent builder for interface objects: a canvas or a child with its rectangle and usual components.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/render/batch2d.h"
#include "engine/scene/object.h"
#include "engine/text/markup.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class Scene;
}

namespace engine::ui {

class Button;
class Image;
class Label;

// Usage:
//   UIBuilder hud = UIBuilder::NewCanvas("HUD", 0, &scene);
//   UIBuilder bar = hud.Child("TopBar").Anchor(Anchor::StretchTop).Size(0, 160).WithImage({0, 0, 0, 0.5f});
//   bar.Child("Money").Anchor(Anchor::Left).Position(40, 0).Size(400, 100).WithLabel("0", 56);
//   hud.Child("Promote").Anchor(Anchor::Bottom).Position(0, -60).Size(300, 300)
//       .WithImage(sprite).WithButton([] { /* tapped */ });
// Sizes and positions are reference pixels, y down. A builder is a light handle: copy it freely.
class UIBuilder {
public:
    // Wraps an object, giving it a UIRect when it has none.
    explicit UIBuilder(SceneObject& object);

    // A root object with a Canvas, a CanvasScaler (1080 × 1920, matching the width) and a UIRect, in
    // `scene` (nullptr: the active scene).
    static UIBuilder NewCanvas(std::string name, int sortOrder = 0, Scene* scene = nullptr);

    // A new last child with a centred 100 × 100 rectangle.
    UIBuilder Child(std::string name) const;

    UIBuilder& Anchor(ui::Anchor preset);
    UIBuilder& Anchors(glm::vec2 min, glm::vec2 max);
    UIBuilder& Pivot(glm::vec2 pivot);
    UIBuilder& Position(float x, float y);
    UIBuilder& Size(float width, float height);  // sizeDelta: along a stretched axis, added to the span
    // Spans the parent with margins (left, top, right, bottom).
    UIBuilder& Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    UIBuilder& Scale(float scale);
    UIBuilder& Active(bool active);

    UIBuilder& WithImage(render::Color color);
    UIBuilder& WithImage(const render::Sprite& sprite, render::Color tint = {}, bool sliced = false);
    UIBuilder& WithLabel(std::string markup, float fontSize = 36, text::TextAlign align = text::TextAlign::Center,
                         render::Color color = {});
    // A button (its target graphic is the object's first graphic); `onClick` joins its OnClick.
    UIBuilder& WithButton(std::function<void()> onClick = {});
    UIBuilder& WithGroup(float alpha = 1);
    UIBuilder& WithMask();

    template <class T, class... Args>
    T& Add(Args&&... args) const {
        return object_->AddComponent<T>(std::forward<Args>(args)...);
    }
    template <class T>
    T& Get() const {
        return *object_->GetComponent<T>();
    }

    SceneObject& object() const { return *object_; }
    UIRect& rect() const { return *rect_; }
    Image& image() const;
    Label& label() const;
    Button& button() const;

private:
    SceneObject* object_;
    UIRect* rect_;
};

}  // namespace engine::ui
