// The interface's 2D layer and text drawer.
#include "engine/ui/ui_layer.h"

#include "engine/render/renderer2d.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"

namespace engine::ui {
namespace {

// Holds the id of the interface's one renderer layer, with 0 for none. Install, remove and the
// query all go by it, so a repeated install adds no second layer.
int g_layer = 0;

}  // namespace

void InstallRenderHooks(const render::IconSheet* icons) {
    if (g_layer == 0) {
        g_layer = render::Renderer2D::Instance().AddLayer(kInterfaceLayerOrder,
                                                          [](render::Batch2D& batch) { UI::Draw(batch); });
    }
    // Replaced on every call. It captures only the pointer, so the icon sheet must outlive this
    // drawer.
    Label::TextDrawer = [icons](render::Batch2D& batch, const text::TextLayout& layout, glm::vec2 origin) {
        render::DrawText(batch, layout, origin, icons);
    };
}

void RemoveRenderHooks() {
    if (g_layer != 0) render::Renderer2D::Instance().RemoveLayer(g_layer);
    g_layer = 0;
    Label::TextDrawer = nullptr;
}

bool renderHooksInstalled() { return g_layer != 0; }

}  // namespace engine::ui
