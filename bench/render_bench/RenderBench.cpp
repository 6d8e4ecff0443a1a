// Frame cost at phone-like outputs: the real level (its movie, art and pointer paths) beside
// the same frames with caching off, and a toy: the first level's room drawn from the game's
// own art with hand-made motion.
#include "LevelScene.h"
#include "RealLevel.h"
#include "reel/app/Engine.h"
#include "reel/app/headless/HeadlessRunner.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

enum class Case { Moving, Typical, Naive, Still };

void renderCase(benchmark::State& state, Case which, int width, int height) {
    reel::Engine engine;
    reel::RendererOptions options;
    options.width = width;
    options.height = height;
    options.caching = which != Case::Naive;
    auto renderer = reel::createRenderer(options);
    engine.stage().setTextMeasurer(renderer->textMeasurer());
    reel::ArtRegistry art;
    kh::bench::LevelScene scene = kh::bench::buildLevelScene(engine.stage(), art, KH_ART_DIR);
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
    state.counters["damaged_px"] = renderer->lastStats().damagedPixels;
    state.counters["rasterised"] = renderer->lastStats().rasterised;
    state.counters["composited"] = renderer->lastStats().composited;
}

// One real-level frame per iteration; the time is the render alone, the tick reported
// beside it. Entering the level and playing up to the path is not timed.
void realCase(benchmark::State& state, const std::string& name, kh::bench::RealPath path, int width,
              int height, bool caching) {
    kh::bench::RealLevel level(width, height, caching);
    kh::bench::RealFrameTimes times;
    long long rasterised = 0, composited = 0;
    level.prepare(path);
    for (auto _ : state) {
        double tick = 0, render = 0;
        while (!level.frame(path, &tick, &render)) level.prepare(path);
        state.SetIterationTime(render / 1000);
        times.render.push_back(render);
        times.tick.push_back(tick);
        times.damagedPixels += level.renderer().lastStats().damagedPixels;
        rasterised += level.renderer().lastStats().rasterised;
        composited += level.renderer().lastStats().composited;
    }
    // KH_BENCH_FRAMES=<folder> keeps the last frame of each case, to see what was measured.
    if (const char* folder = std::getenv("KH_BENCH_FRAMES")) {
        std::string file = name;
        std::replace(file.begin(), file.end(), '/', '_');
        level.renderer().writeFramePng(std::string(folder) + "/" + file + ".png");
    }
    const double frames = static_cast<double>(std::max<std::size_t>(1, times.render.size()));
    state.counters["damaged_px"] = static_cast<double>(times.damagedPixels) / frames;
    state.counters["rasterised"] = static_cast<double>(rasterised) / frames;
    state.counters["composited"] = static_cast<double>(composited) / frames;
    state.counters["p50_ms"] = kh::bench::percentile(times.render, 0.5);
    state.counters["p95_ms"] = kh::bench::percentile(times.render, 0.95);
    state.counters["tick_p50_ms"] = kh::bench::percentile(times.tick, 0.5);
    state.counters["tick_p95_ms"] = kh::bench::percentile(times.tick, 0.95);
}

long long residentBytes() {
    long long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lld %lld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

// The level entered, played (a spot cleaned, a tool carried) and left 25 times, at the
// phone size: the memory after each play, and the peak of the process.
void realReplays(benchmark::State& state) {
    constexpr int kReplays = 25;
    std::vector<double> afterMb;
    for (auto _ : state) {
        kh::bench::RealLevel level(750, 1024, true);
        for (int replay = 0; replay < kReplays; ++replay) {
            level.prepare(kh::bench::RealPath::Clean);
            for (int frame = 0; frame < 600 && level.frame(kh::bench::RealPath::Clean); ++frame) {
            }
            level.prepare(kh::bench::RealPath::Carry);
            for (int frame = 0; frame < 60; ++frame) level.frame(kh::bench::RealPath::Carry);
            level.leave();
            afterMb.push_back(static_cast<double>(residentBytes()) / 1e6);
        }
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
    state.counters["after_2_MB"] = afterMb.size() > 1 ? afterMb[1] : 0;
    state.counters["after_25_MB"] = afterMb.empty() ? 0 : afterMb.back();
    state.counters["MB_per_replay_from_2"] =
        afterMb.size() > 2 ? (afterMb.back() - afterMb[1]) / static_cast<double>(afterMb.size() - 2)
                           : 0;
}

void headlessTicks(benchmark::State& state) {
    reel::Engine engine;
    reel::ArtRegistry art;
    kh::bench::LevelScene scene = kh::bench::buildLevelScene(engine.stage(), art, KH_ART_DIR);
    int frame = 0;
    engine.loop().addHook(reel::Loop::Phase::Display,
                          [&](double) { kh::bench::animateTypical(scene, ++frame); });
    reel::HeadlessRunner runner(engine);
    for (auto _ : state) runner.step(1000);
}

struct Registrar {
    Registrar() {
        const int sizes[][2] = {{750, 1024}, {1080, 1920}};
        const struct {
            const char* name;
            kh::bench::RealPath path;
        } paths[] = {{"RealCarry", kh::bench::RealPath::Carry},
                     {"RealClean", kh::bench::RealPath::Clean},
                     {"RealFadeIn", kh::bench::RealPath::FadeIn}};
        for (const auto& p : paths) {
            for (const auto& s : sizes) {
                for (const bool caching : {true, false}) {
                    const std::string name = std::string(p.name) + (caching ? "" : "Naive") + "/" +
                                             std::to_string(s[0]) + "x" + std::to_string(s[1]);
                    benchmark::RegisterBenchmark(name.c_str(), realCase, name, p.path, s[0], s[1],
                                                 caching)
                        ->UseManualTime()
                        ->Iterations(caching ? 600 : 120)
                        ->Unit(benchmark::kMillisecond);
                }
            }
        }
        // The toy scene: hand-made shapes, one small moving sponge.
        const struct {
            const char* name;
            Case which;
        } cases[] = {{"ToyMoving", Case::Moving},
                     {"ToyTypical", Case::Typical},
                     {"ToyNaive", Case::Naive},
                     {"ToyStill", Case::Still}};
        for (const auto& c : cases) {
            for (const auto& s : sizes) {
                const std::string name =
                    std::string(c.name) + "/" + std::to_string(s[0]) + "x" + std::to_string(s[1]);
                benchmark::RegisterBenchmark(name.c_str(), renderCase, c.which, s[0], s[1])
                    ->Unit(benchmark::kMillisecond);
            }
        }
        benchmark::RegisterBenchmark("RealReplay25/750x1024", realReplays)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Headless1000Ticks/RenderingOff", headlessTicks)
            ->Unit(benchmark::kMillisecond);
    }
};
const Registrar registrar;

}  // namespace
