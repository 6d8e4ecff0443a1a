// Frame cost of the first heart level's room, drawn from the game's own art, at
// phone-like outputs.
#include "LevelScene.h"
#include "reel/app/Engine.h"
#include "reel/app/headless/HeadlessRunner.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Moving and Naive run the same animation and differ in caching alone, so their gap shows what
// caching brings. Typical changes two objects per frame, and Still changes nothing.
enum class Case { Moving, Typical, Naive, Still };

void renderCase(benchmark::State& state, Case which, int width, int height) {
    reel::Engine engine;
    reel::RendererOptions options;
    options.width = width;
    options.height = height;
    options.caching = which != Case::Naive;
    auto renderer = reel::createRenderer(options);
    // Set before the scene is built, so any text measured from then on uses the same measurer as
    // the drawing.
    engine.stage().setTextMeasurer(renderer->textMeasurer());
    reel::ArtRegistry art;
    kh::bench::LevelScene scene = kh::bench::buildLevelScene(engine.stage(), art, KH_ART_DIR);
    // The first frame is drawn outside the timed loop, so Still measures repeated frames of a
    // picture that has already been drawn once.
    renderer->render(engine.stage());
    int frame = 0;
    for (auto _ : state) {
        switch (which) {
            case Case::Moving:
            case Case::Naive:
                kh::bench::animateMoving(scene, ++frame);
                break;
            case Case::Typical:
                kh::bench::animateTypical(scene, ++frame);
                break;
            case Case::Still:
                break;
        }
        benchmark::DoNotOptimize(renderer->render(engine.stage()));
    }
    state.counters["objects"] = scene.objectCount;
    // These three figures describe the last frame drawn and aren't averages over the run.
    state.counters["damaged_px"] = renderer->lastStats().damagedPixels;
    state.counters["rasterised"] = renderer->lastStats().rasterised;
    state.counters["composited"] = renderer->lastStats().composited;
}

void headlessTicks(benchmark::State& state) {
    reel::Engine engine;
    reel::ArtRegistry art;
    kh::bench::LevelScene scene = kh::bench::buildLevelScene(engine.stage(), art, KH_ART_DIR);
    int frame = 0;
    // The hook captures the scene and the frame counter by reference; both live until this
    // function returns, and the steps that fire it happen below.
    engine.loop().addHook(reel::Loop::Phase::Display,
                          [&](double) { kh::bench::animateTypical(scene, ++frame); });
    reel::HeadlessRunner runner(engine);
    // One pass covers 1,000 ticks, so the reported time has to be divided by 1,000 to get the cost
    // of a tick. No renderer is created in this function.
    for (auto _ : state) runner.step(1000);
}

// Registers the benchmarks from code, because their names are put together at run time. Four cases
// at two sizes give eight entries such as "Moving/750x1024", and the headless run makes nine.
struct Registrar {
    Registrar() {
        const struct {
            const char* name;
            Case which;
        } cases[] = {{"Moving", Case::Moving},
                     {"Typical", Case::Typical},
                     {"Naive", Case::Naive},
                     {"Still", Case::Still}};
        const int sizes[][2] = {{750, 1024}, {1080, 1920}};
        for (const auto& c : cases) {
            for (const auto& s : sizes) {
                const std::string name =
                    std::string(c.name) + "/" + std::to_string(s[0]) + "x" + std::to_string(s[1]);
                benchmark::RegisterBenchmark(name.c_str(), renderCase, c.which, s[0], s[1])
                    ->Unit(benchmark::kMillisecond);
            }
        }
        benchmark::RegisterBenchmark("Headless1000Ticks/RenderingOff", headlessTicks)
            ->Unit(benchmark::kMillisecond);
    }
};
// Its constructor does the registering during static initialisation, so the entries exist before
// the benchmark runner looks for them.
const Registrar registrar;

}  // namespace
