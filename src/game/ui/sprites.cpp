// The shared sprites, looked up by name in the icon sheet.
#include "game/ui/sprites.h"

#include "engine/core/log.h"
#include "engine/render/icon_sheet.h"

namespace game {

std::vector<std::string> Sprites::Fill(const engine::render::IconSheet& sheet) {
    std::vector<std::string> missing;
#define TARNVALE_SPRITE_FILL(name)                                  \
    if (const engine::render::Sprite* s = sheet.Find(#name)) name = *s; \
    else missing.push_back(#name);
    TARNVALE_SHARED_SPRITES(TARNVALE_SPRITE_FILL)
#undef TARNVALE_SPRITE_FILL
    return missing;
}

void Sprites::awake() {
    Publish(Instance);
    const engine::render::IconSheet* sheet = engine::render::IconSheet::Default();
    if (!sheet) return;  // already logged by the sheet
    for (const std::string& name : Fill(*sheet)) engine::Log("sprites: the icon sheet has no \"" + name + "\"");
}


}  // namespace game
