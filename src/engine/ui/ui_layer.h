// Joins the interface to the 2D renderer: its layer in the frame's 2D pass and the labels' text drawer.
#pragma once

namespace engine::render {
class IconSheet;
}

namespace engine::ui {

// The interface draws above world overlays at lower orders and below the debug overlay.
inline constexpr int kInterfaceLayerOrder = 0;

// Adds UI::Draw as a layer of Renderer2D (once; later calls only change the icons) and points
// Label::TextDrawer at render::DrawText with `icons` for inline <sprite=N> icons (nullptr: none).
void InstallRenderHooks(const render::IconSheet* icons);
// Takes the layer out and clears the text drawer (tests, shutdown).
void RemoveRenderHooks();
bool renderHooksInstalled();

}  // namespace engine::ui
