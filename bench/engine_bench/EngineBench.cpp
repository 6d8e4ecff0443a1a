/*
 * Measures two costs of the display engine: a whole tick of a busy scene, and the dispatch of one
 * mouse event through a deep chain of sprites. Scene builds its tree once, with clips that share
 * one timeline, tweens and enter-frame listeners. The tick benchmark then advances the virtual
 * clock by hand before it runs the tweens and the stage, so no real waiting enters the result. The
 * dispatch benchmark needs no clock and builds its own stage.
 */
#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Shape.h"
#include "reel/display/Stage.h"
#include "reel/tween/TweenManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace reel;

// One tick at 60 per second, in milliseconds.
constexpr double kTickMs = 1000.0 / 60.0;

std::shared_ptr<const Timeline> blinkTimeline() {
    auto t = std::make_shared<Timeline>();
    t->totalFrames = 60;
    Keyframe a;
    a.frame = 1;
    a.duration = 30;
    a.name = "lid";
    a.tweened = true;
    // Makes a new Shape on each call, so clips that share this timeline don't share the object
    // they show.
    a.factory = [] {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(0x88CCFF);
        s->graphics().drawEllipse(0, 0, 20, 10);
        return s;
    };
    // The copy keeps the layer name, the factory and the duration of 30. The first keyframe thus
    // covers frames 1 to 30 and this one 31 to 60, which fills totalFrames exactly.
    Keyframe b = a;
    b.frame = 31;
    b.tweened = false;
    b.placement.y = 10;
    b.placement.alpha = 0.5;
    t->layers = {{"lid", {a, b}}};
    return t;
}

// 40 groups of 49 children: shapes, sprites and 50 playing clips in all, 20 enter-frame
// listeners, 500 running tweens; about 2,000 display objects.
struct Scene {
    // Declared before the tween manager, which is constructed from it; members are initialised in
    // this order.
    VirtualClock clock;
    TweenManager tweens{clock};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    int objects = 0;
    int heard = 0;

    Scene() {
        auto timeline = blinkTimeline();
        int clips = 0, tweened = 0, listeners = 0;
        for (int g = 0; g < 40; ++g) {
            auto group = std::make_shared<Sprite>();
            group->setPosition(g * 9.0, g * 12.0);
            stage->addChild(group);
            ++objects;
            for (int i = 0; i < 48; ++i) {
                std::shared_ptr<DisplayObject> o;
                // Two slots per group qualify, i = 0 and i = 24, so the cap of 50 is reached after
                // 25 groups. In the other 15 groups these slots become sprites, as both numbers
                // also divide by 3.
                if (i % 24 == 0 && clips < 50) {
                    o = std::make_shared<MovieClip>(timeline);
                    ++clips;
                    // Counts the clip and the lid its timeline shows. The total is 40 groups +
                    // 1,920 children + 50 lids = 2,010, without the stage.
                    objects += 2;
                } else if (i % 3 == 0) {
                    auto s = std::make_shared<Sprite>();
                    s->graphics().beginFill(0xFFAA00);
                    s->graphics().drawRoundRect(0, 0, 30, 20, 8);
                    o = s;
                    ++objects;
                } else {
                    auto s = std::make_shared<Shape>();
                    s->graphics().lineStyle(2, 0x333333);
                    s->graphics().drawCircle(5, 5, 5);
                    o = s;
                    ++objects;
                }
                o->setPosition(i * 7.0, i * 3.0);
                group->addChild(o);
                // Picks i = 1, 5, 9 up to 45, which is 12 children per group and 480 tweens over
                // the 40 groups.
                if (tweened < 500 && i % 4 == 1) {
                    tweens.to(o, 1000.0, {{"x", 300}, {"alpha", 0.2}});
                    ++tweened;
                }
                // At most one listener per group, so the first 20 groups carry them all. The
                // callback captures this, so a Scene must stay where it was constructed.
                if (listeners < 20 && i == 5) {
                    o->addEventListener(DisplayEvent::ENTER_FRAME, [this](Event&) { ++heard; });
                    ++listeners;
                }
            }
        }
        // Tops up the missing 20 tweens on the groups themselves: tweened runs from 480 to 499,
        // and modulo 40 that selects stage children 0 to 19.
        while (tweened < 500) {
            tweens.to(stage->getChildAt(tweened % 40)->shared(), 1000.0, {{"y", 50}});
            ++tweened;
        }
    }
};

void BM_Tick_Tree2000_Tweens500_Clips50(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        // The clock moves first, so that the tweens and the stage both work at the new time.
        scene.clock.advance(kTickMs);
        scene.tweens.tick();
        scene.stage->tick();
        benchmark::DoNotOptimize(scene.stage->closeSerial());
    }
    state.counters["objects"] = scene.objects;
    state.counters["tweens"] = static_cast<double>(scene.tweens.count());
}
BENCHMARK(BM_Tick_Tree2000_Tweens500_Clips50)->Unit(benchmark::kMicrosecond);

void BM_DispatchBubbling_Depth20_Listeners5(benchmark::State& state) {
    auto stage = std::make_shared<Stage>(375, 512);
    std::vector<std::shared_ptr<Sprite>> chain;
    // Follows the innermost container, so each new sprite becomes the child of the one before it.
    DisplayObjectContainer* parent = stage.get();
    int heard = 0;
    for (int depth = 0; depth < 20; ++depth) {
        auto s = std::make_shared<Sprite>();
        parent->addChild(s);
        // With 20 sprites of 5 listeners, an event that bubbles from the leaf to the top makes 100
        // calls.
        for (int l = 0; l < 5; ++l) {
            s->addEventListener(MouseEvent::MOUSE_DOWN, [&heard](Event&) { ++heard; });
        }
        chain.push_back(s);
        parent = s.get();
    }
    Sprite& leaf = *chain.back();
    for (auto _ : state) {
        // A new event for each pass keeps any state left by an earlier dispatch out of the next
        // one.
        MouseEvent e(MouseEvent::MOUSE_DOWN, 10, 10, 1, 1, true);
        leaf.dispatchEvent(e);
    }
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_DispatchBubbling_Depth20_Listeners5)->Unit(benchmark::kMicrosecond);

}  // namespace
