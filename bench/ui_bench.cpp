// Cost of the interface per frame: drawing and hit-testing a HUD-like tree of about 200 elements
// (top bar, promote button, side buttons with badges, tab bar, an open panel with a scroll list)
// into a recording batch at the desktop window's size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/render/recording_batch2d.h"
#include "engine/scene/runtime.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layer.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr render::Color kPanel{0.1f, 0.15f, 0.2f, 0.9f};
constexpr render::Color kWhite{1, 1, 1, 1};

// Holds what the benchmarks need after the build. The label pointers do not own anything: they
// point into the scene, so they may be used only while that scene stands.
struct Hud {
    std::vector<Label*> topBar;
    int elements = 0;
};

// Walks the tree depth first. An object without a UIRect adds nothing itself, but its children are
// still searched.
int CountRects(const SceneObject& o) {
    int n = o.GetComponent<UIRect>() ? 1 : 0;
    for (size_t i = 0; i < o.childCount(); ++i) n += CountRects(*o.child(i));
    return n;
}

Hud BuildHud() {
    // Static because the sprites keep its address and are still drawn after BuildHud has returned.
    static render::Texture sheet{1, 1024, 1024};
    const render::Sprite icon{&sheet, Rect{0, 0, 0.0625f, 0.0625f}};
    render::Sprite panelSprite{&sheet, Rect{0.5f, 0.5f, 0.125f, 0.125f}, glm::vec4(24)};
    Hud hud;

    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    UIBuilder bar = canvas.Child("TopBar").Anchor(Anchor::StretchTop).Size(0, 180).WithImage(kPanel);
    for (int i = 0; i < 4; ++i) {
        // A step of 265 against a width of 250 leaves 15 between neighbours: the four offsets are
        // 20, 285, 550 and 815.
        UIBuilder stat = bar.Child("Stat").Anchor(Anchor::Left).Position(20.0f + 265.0f * static_cast<float>(i), 0)
                             .Size(250, 120);
        stat.Child("Icon").Anchor(Anchor::Left).Size(90, 90).WithImage(icon);
        UIBuilder value = stat.Child("Value").Stretch(100, 0, 0, 0).WithLabel("12.5M", 48, text::TextAlign::Left);
        // Kept so that BM_UIFrameTickingLabels can change the text without searching the tree.
        hud.topBar.push_back(&value.label());
    }

    UIBuilder promote = canvas.Child("Promote").Anchor(Anchor::Bottom).Position(0, -260).Size(320, 320)
                            .WithImage(icon).WithButton();
    promote.Child("BarBack").Anchor(Anchor::StretchBottom).Size(-40, 40).Position(0, -20)
        .WithImage(panelSprite, kWhite, true);
    // Has the same anchor, size and position as BarBack, so the two must be changed together or
    // the fill no longer covers its background.
    UIBuilder fill = promote.Child("Bar").Anchor(Anchor::StretchBottom).Size(-40, 40).Position(0, -20).WithImage(icon);
    fill.image().fillMethod = FillMethod::Horizontal;
    fill.image().fillAmount = 0.6f;
    promote.Child("Label").Stretch(0, 0, 0, 60).WithLabel("<sprite=3> Invite", 44);

    for (int i = 0; i < 8; ++i) {
        // Offsets run from -560 to 420 in steps of 140, which leaves 20 between buttons 120 high.
        UIBuilder b = canvas.Child("Side").Anchor(Anchor::Right).Position(-20, -560.0f + 140.0f * static_cast<float>(i))
                          .Size(120, 120).WithImage(panelSprite, kWhite, true).WithButton();
        b.Child("Icon").Stretch(16, 16, 16, 16).WithImage(icon);
        UIBuilder badge = b.Child("Badge").Anchor(Anchor::TopRight).Size(48, 48).WithImage(icon);
        badge.Child("Count").Stretch().WithLabel(std::to_string(i + 1), 32);
    }

    UIBuilder tabs = canvas.Child("Tabs").Anchor(Anchor::StretchBottom).Size(0, 160).WithImage(kPanel);
    // One group shared by the five toggles below. They store its address, so it is added before
    // them, on the parent object.
    ToggleGroup& group = tabs.Add<ToggleGroup>();
    for (int i = 0; i < 5; ++i) {
        // Each tab takes a fifth of the bar by its anchors: tab 0 spans 0 to 0.2 and tab 4 spans
        // 0.8 to 1. The size of -10 then leaves a gap between them.
        const float left = 0.2f * static_cast<float>(i);
        UIBuilder tab = tabs.Child("Tab").Anchors({left, 0}, {left + 0.2f, 1}).Size(-10, -10)
                            .WithImage(panelSprite, kWhite, true);
        tab.Add<Toggle>().setGroup(&group);
        tab.Child("Label").Stretch().WithLabel("Tab " + std::to_string(i + 1), 36);
    }

    UIBuilder panel = canvas.Child("Panel").Stretch(40, 240, 40, 220).WithImage(panelSprite, kWhite, true).WithGroup(1);
    panel.Child("Title").Anchor(Anchor::StretchTop).Size(-200, 120).WithLabel("<b>Businesses</b>", 56);
    panel.Child("Close").Anchor(Anchor::TopRight).Position(-20, 20).Size(100, 100).WithImage(icon).WithButton()
        .Child("X").Stretch().WithLabel("X", 48);
    UIBuilder view = panel.Child("Scroll").Stretch(20, 140, 20, 20);
    ScrollView& scroll = view.Add<ScrollView>();
    // The row count sets the size of the whole tree: 27 rows of 5 objects make 135 of the roughly
    // 200 elements. It also sets the content height, 27 * 180 = 4860, far taller than the screen,
    // so the list has something to scroll.
    const int rows = 27;
    UIBuilder content = view.Child("Content").Anchor(Anchor::StretchTop).Size(0, 180.0f * rows);
    // Linked only here because the content is built as a child of the view, after the ScrollView
    // was added.
    scroll.content = Ref<UIRect>(&content.rect());
    for (int i = 0; i < rows; ++i) {
        UIBuilder row = content.Child("Row").Anchor(Anchor::StretchTop).Position(0, 180.0f * static_cast<float>(i))
                            .Size(-20, 170).WithImage(panelSprite, kWhite, true);
        row.Child("Icon").Anchor(Anchor::Left).Position(20, 0).Size(130, 130).WithImage(icon);
        // Every row gets its own text, from "Bakery 1" at level 1 to "Bakery 27" at level 79,
        // while the price below is the same in all rows.
        row.Child("Name").Stretch(170, 20, 330, 20)
            .WithLabel("Bakery " + std::to_string(i + 1) + "\n<size=70%>Level " + std::to_string(3 * i + 1), 40,
                       text::TextAlign::Left);
        row.Child("Buy").Anchor(Anchor::Right).Position(-20, 0).Size(280, 120).WithImage(panelSprite, kWhite, true)
            .WithButton().Child("Price").Stretch().WithLabel("<sprite=3>1.2B", 40);
    }
    // Counted last, since children added after this would be missing from the benchmark labels.
    hud.elements = CountRects(canvas.object());
    return hud;
}

// The scene and hooks for one benchmark; undone at the end.
class HudFixture {
public:
    // Runtime, screen size and render hooks are global, so only one fixture may exist at a time.
    // Shutdown comes first to drop objects left by an earlier benchmark, and the hooks must be in
    // place before the first Draw.
    HudFixture() {
        Runtime::Shutdown();
        Canvas::SetScreenSize(540, 960);
        InstallRenderHooks(nullptr);
        hud = BuildHud();
        // Warm the glyph atlas and the label layouts.
        Draw();
    }
    // Sets the screen to 1080x1920, not to whatever size was set before the fixture.
    ~HudFixture() {
        RemoveRenderHooks();
        Runtime::Shutdown();
        Canvas::SetScreenSize(1080, 1920);
    }
    // The size given to Begin must match the one the constructor gives the canvas. The recorded
    // quads are read from the batch after this returns.
    void Draw() {
        batch.Begin(540, 960);
        UI::Draw(batch);
        batch.End();
    }

    Hud hud;
    render::RecordingBatch2D batch;
};

// Touch points spread over the screen: on buttons, rows, bars and empty space.
std::vector<glm::vec2> TouchPoints() {
    // The centres of an 8 by 8 grid of cells, 67.5 by 120 each: x runs from 33.75 to 506.25 and y
    // from 60 to 900, all inside 540x960. Another screen size needs other numbers here.
    std::vector<glm::vec2> points;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            points.push_back({33.75f + 67.5f * static_cast<float>(x), 60.0f + 120.0f * static_cast<float>(y)});
    return points;
}

// Callers must return at once on true, before they build a HudFixture, whose constructor already
// draws labels.
bool FontsMissing(benchmark::State& state) {
    if (text::FontSet::Default()) return false;
    state.SkipWithError("fonts not installed");
    return true;
}

void BM_UIDraw(benchmark::State& state) {
    if (FontsMissing(state)) return;
    HudFixture f;
    for (auto _ : state) {
        f.Draw();
        benchmark::DoNotOptimize(f.batch.quads().data());
    }
    // The quad count is that of the last frame drawn.
    state.SetLabel(std::to_string(f.hud.elements) + " elements, " + std::to_string(f.batch.quads().size()) + " quads");
}
BENCHMARK(BM_UIDraw)->Unit(benchmark::kMicrosecond);

void BM_UIRaycast(benchmark::State& state) {
    if (FontsMissing(state)) return;
    HudFixture f;
    const std::vector<glm::vec2> points = TouchPoints();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The index wraps round the 64 points, and i ends up as the number of casts made, which
        // the hit rate below divides by.
        const RaycastHit hit = UI::Raycast(points[i++ % points.size()]);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    // Whole percent, rounded down: 2 hits in 3 casts show as 66. The max keeps the division valid
    // when no cast was made.
    state.SetLabel(std::to_string(f.hud.elements) + " elements, " +
                   std::to_string(100 * hits / std::max<size_t>(i, 1)) + "% of points hit");
}
BENCHMARK(BM_UIRaycast)->Unit(benchmark::kMicrosecond);

// A frame with a finger down: draw, plus the two hit tests the event system makes (the over-UI
// answer and the hold's is-it-still-over check).
void BM_UIFrame(benchmark::State& state) {
    if (FontsMissing(state)) return;
    HudFixture f;
    const std::vector<glm::vec2> points = TouchPoints();
    size_t i = 0;
    for (auto _ : state) {
        f.Draw();
        // Both hit tests of a frame use the same point; the next frame moves on to the next one.
        const glm::vec2 p = points[i++ % points.size()];
        benchmark::DoNotOptimize(UI::IsOverUI(p));
        benchmark::DoNotOptimize(UI::Raycast(p));
    }
    state.SetLabel(std::to_string(f.hud.elements) + " elements");
}
BENCHMARK(BM_UIFrame)->Unit(benchmark::kMicrosecond);

// The same with the four top-bar figures changing every frame (money ticking up): four new layouts.
void BM_UIFrameTickingLabels(benchmark::State& state) {
    if (FontsMissing(state)) return;
    HudFixture f;
    const std::vector<glm::vec2> points = TouchPoints();
    size_t i = 0;
    long money = 1'250'000;
    for (auto _ : state) {
        // A step above 1000 raises the thousands part on every frame, from 1250 to 1251 on the
        // first, so no frame repeats the text of the one before.
        money += 1234;
        const std::string shown = std::to_string(money / 1000) + "." + std::to_string(money % 10) + "K";
        for (Label* label : f.hud.topBar) label->text = shown;
        f.Draw();
        const glm::vec2 p = points[i++ % points.size()];
        benchmark::DoNotOptimize(UI::IsOverUI(p));
        benchmark::DoNotOptimize(UI::Raycast(p));
    }
}
BENCHMARK(BM_UIFrameTickingLabels)->Unit(benchmark::kMicrosecond);

// The per-frame component calls of the same tree: every selectable refreshing its look (with the
// canvas groups above it) and the scroll view holding its content in bounds.
void BM_UIUpdate(benchmark::State& state) {
    if (FontsMissing(state)) return;
    HudFixture f;
    // The loop never calls Draw, so the time is that of the component updates; the one draw was
    // made by the fixture before timing began.
    for (auto _ : state) Runtime::Update();
    state.SetLabel(std::to_string(f.hud.elements) + " elements");
}
BENCHMARK(BM_UIUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
