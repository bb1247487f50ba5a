// Cost of laying out interface texts: a rich paragraph with icons, with and without auto-shrink.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/layout.h"
#include "engine/text/markup.h"

namespace {

// 200 characters with 5 sprites, the tags of a boost list and a reward notice.
const std::string kRichText =
    "<b>Active bonus</b><pos=75%>Time\n"
    "<sprite=14>2<pos=15%>Profit multiplier<pos=70%>1h 20m\n"
    "<#FFC542FF>Well done!</color> You earned <sprite=3>1.25b and <sprite=13>40 gold "
    "while you were away for 18h 12m. <alpha=#55>Watch <sprite=17> to double it<alpha=#FF> and collect "
    "<sprite=21>3 prestige points <size=70%>(+25% city value, +12 parcels)</size>";

engine::text::LayoutOptions Options() {
    engine::text::LayoutOptions o;
    o.width = 900;
    o.height = 600;
    o.fontSize = 40;
    return o;
}

void BM_LayoutRichText(benchmark::State& state) {
    if (!engine::text::FontSet::Default()) {
        state.SkipWithError("fonts not installed");
        return;
    }
    const engine::text::LayoutOptions o = Options();
    engine::text::Layout(kRichText, o);  // warm the glyph cache
    for (auto _ : state) benchmark::DoNotOptimize(engine::text::Layout(kRichText, o));
    const auto runs = engine::text::ParseMarkup(kRichText);
    state.SetLabel(std::to_string(engine::text::CountCharacters(runs)) + " characters");
}
BENCHMARK(BM_LayoutRichText)->Unit(benchmark::kMicrosecond);

// Glyphs cached but every run shaped again (the shaping cache is cleared, which is included).
void BM_LayoutRichTextReshaped(benchmark::State& state) {
    engine::text::FontSet* fonts = engine::text::FontSet::Default();
    if (!fonts) {
        state.SkipWithError("fonts not installed");
        return;
    }
    const engine::text::LayoutOptions o = Options();
    engine::text::Layout(kRichText, o);
    for (auto _ : state) {
        fonts->ClearShapeCache();
        benchmark::DoNotOptimize(engine::text::Layout(kRichText, o));
    }
}
BENCHMARK(BM_LayoutRichTextReshaped)->Unit(benchmark::kMicrosecond);

// The same text shrunk into a box a third of its height: several trial sizes per layout.
void BM_LayoutRichTextAutoShrink(benchmark::State& state) {
    if (!engine::text::FontSet::Default()) {
        state.SkipWithError("fonts not installed");
        return;
    }
    engine::text::LayoutOptions o = Options();
    o.height = 200;
    o.autoShrink = true;
    const auto warm = engine::text::Layout(kRichText, o);
    for (auto _ : state) benchmark::DoNotOptimize(engine::text::Layout(kRichText, o));
    state.SetLabel("final size " + std::to_string(static_cast<int>(warm.fontSize)));
}
BENCHMARK(BM_LayoutRichTextAutoShrink)->Unit(benchmark::kMicrosecond);

void BM_ParseMarkup(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(engine::text::ParseMarkup(kRichText));
}
BENCHMARK(BM_ParseMarkup)->Unit(benchmark::kMicrosecond);

}  // namespace
