// Sprites by name and touch-through decoration for the HUD's screens.
#include "game/ui/hud_style.h"

#include "engine/render/icon_sheet.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace game::hud {

const engine::render::Sprite& Icon(const char* name) {
    static const engine::render::Sprite none{};
    const engine::render::IconSheet* sheet = engine::render::IconSheet::Default();
    const engine::render::Sprite* s = sheet ? sheet->Find(name) : nullptr;
    return s ? *s : none;
}

engine::ui::UIBuilder& Quiet(engine::ui::UIBuilder& b) {
    if (auto* image = b.object().GetComponent<engine::ui::Image>()) image->raycastTarget = false;
    if (auto* label = b.object().GetComponent<engine::ui::Label>()) label->raycastTarget = false;
    return b;
}

}  // namespace game::hud
