// Costs of the screen stack and the music stack on the virtual clock: a push and a pop
// each draw two snapshots of the design stage, then slide for 0.4 s of ticks.
#include "game/GameBackgroundSoundManager.h"
#include "game/GameModuleBase.h"
#include "game/MainBase.h"
#include "kit/layout/GameInfo.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"
#include "reel/sound/Sound.h"
#include "reel/sound/silent/SilentSoundSystem.h"
#include "reel/tween/TweenManager.h"
#include "state/GameState.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr double kTickMs = 1000.0 / 60.0;

// Wires a complete game runtime to a virtual clock. The members declared below are constructed
// before the constructor body runs, so the hooks and the service pointers refer to live objects.
// The hooks capture this, so an Engine can't be copied or moved to another address.
struct Engine {
    Engine() {
        loop.addHook(reel::Loop::Phase::Tweens, [this](double now) { tweens.tick(now); });
        loop.addHook(reel::Loop::Phase::Display, [this](double) { stage.tick(); });
        kh::Runtime services;
        services.loop = &loop;
        services.stage = &stage;
        services.tweens = &tweens;
        services.sound = &sound;
        services.renderer = renderer.get();
        // The runtime receives plain pointers to members, so the game state must not outlive this
        // object.
        state.emplace(services);
        kh::GameInfo::DeviceFacts facts;
        facts.osDescription = "Linux phone";
        // Exactly twice the 375 x 512 design size on both axes.
        facts.fullScreenWidth = 750;
        facts.fullScreenHeight = 1024;
        facts.dpi = 320;
        kh::GameInfo::init(&stage, 375, 512, false, facts);
    }
    // Takes the game state down while the loop, stage, tweens and sound it was given still exist.
    ~Engine() { state.reset(); }
    void run(double ms) {
        // Runs whole ticks until the requested time is covered, so it can overshoot: 420 ms takes
        // 26 ticks, or about 433 ms. A zero or negative time runs none.
        for (double done = 0; done < ms; done += kTickMs) {
            clock.advance(kTickMs);
            loop.tick();
        }
    }

    reel::VirtualClock clock;
    reel::Loop loop{clock};
    reel::TweenManager tweens{clock};
    reel::SilentSoundSystem sound{loop};
    std::unique_ptr<reel::Renderer> renderer = reel::createRenderer();
    reel::Stage stage{375, 512};
    std::optional<kh::GameState> state;
};

class Main : public kh::MainBase {};

// A screen of `shapes` rounded cards, about as busy as a scene of the game.
std::shared_ptr<reel::Sprite> busyScreen(int shapes) {
    auto screen = std::make_shared<reel::Sprite>();
    screen->graphics().beginFill(0xFDE8F0);
    screen->graphics().drawRect(0, 0, 375, 512);
    screen->graphics().endFill();
    for (int i = 0; i < shapes; ++i) {
        auto card = std::make_shared<reel::Sprite>();
        card->graphics().beginFill(0x3355FFu + static_cast<std::uint32_t>(i) * 997u);
        card->graphics().drawRoundRect(0, 0, 60, 40, 12);
        card->graphics().endFill();
        // Five columns 72 apart and rows 50 apart. Card 49 sits at x 298, y 460 and ends at 358 by
        // 500, so 50 cards still fit the 375 x 512 screen; an eleventh row would run off the
        // bottom.
        card->setPosition((i % 5) * 72.0 + 10, (i / 5) * 50.0 + 10);
        screen->addChild(card);
    }
    return screen;
}

void BM_PushAndPopWithSnapshots(benchmark::State& state) {
    Engine engine;
    auto main = std::make_shared<Main>();
    engine.stage.addChild(main);
    // The first screen goes on before timing, so each timed push has a screen to cover and each
    // pop has one to return to.
    main->push(busyScreen(static_cast<int>(state.range(0))));
    auto second = busyScreen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        main->push(second);
        // A little longer than the 0.4 s slide, so the push has ended before the pop begins; the
        // second run does the same for the next pass.
        engine.run(420);
        benchmark::DoNotOptimize(main->pop());
        engine.run(420);
    }
    state.SetLabel("one push and one pop, 0.4 s of ticks each");
}
BENCHMARK(BM_PushAndPopWithSnapshots)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_MusicStackCoverAndReveal(benchmark::State& state) {
    Engine engine;
    // Each module gets one second of silence as its music: 8,000 zero samples, mono, at 8,000 per
    // second.
    auto below = std::make_shared<kh::GameModuleBase>("below");
    auto above = std::make_shared<kh::GameModuleBase>("above");
    below->setBackgroundSound(
        reel::Sound::fromPcm(8000, 1, std::vector<std::int16_t>(8000, 0), "below"));
    above->setBackgroundSound(
        reel::Sound::fromPcm(8000, 1, std::vector<std::int16_t>(8000, 0), "above"));
    // Stays on the stage throughout, so adding the other module covers its music and removing that
    // one reveals it again. The loop isn't ticked here, so a pass holds just the work done inside
    // the two calls.
    engine.stage.addChild(below);
    for (auto _ : state) {
        engine.stage.addChild(above);
        engine.stage.removeChild(above.get());
    }
}
BENCHMARK(BM_MusicStackCoverAndReveal);

}  // namespace
