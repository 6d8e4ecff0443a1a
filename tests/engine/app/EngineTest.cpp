#include "reel/app/Engine.h"
#include "reel/app/SoundControl.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/Shape.h"
#include "reel/display/Stage.h"
#include "reel/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace reel {
namespace {

struct RecordingSound final : SoundControl {
    std::vector<std::string> calls;
    void pauseAll() override { calls.push_back("pause"); }
    void resumeAll() override { calls.push_back("resume"); }
};

TEST(EngineTest, StepAdvancesTheClockOneTickAndRunsTweensAndStage) {
    Engine engine;
    auto shape = std::make_shared<Shape>();
    engine.stage().addChild(shape);
    engine.tweens().to(shape, 0.5, {{"x", 100}},
                       {.delay = 0, .ease = ease::linear, .onUpdate = {}, .onComplete = {}});
    for (int i = 0; i < 15; ++i) engine.step();
    EXPECT_DOUBLE_EQ(engine.clock().nowMs(), 15 * 1000.0 / 60);
    EXPECT_EQ(engine.stage().frameCount(), 15u);
    EXPECT_NEAR(shape->x(), 50, 1e-6);
}

TEST(EngineTest, PointerInputArrivesInTheInputPhaseInOrder) {
    Engine engine;
    std::vector<std::string> seen;
    for (const char* type :
         {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_UP}) {
        engine.stage().addEventListener(type, [&seen](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            seen.push_back(e.type() + "@" + std::to_string(static_cast<int>(m.stageX)));
        });
    }
    engine.pointerDown(10, 20);
    engine.pointerMove(30, 20);
    engine.pointerUp(40, 20);
    EXPECT_TRUE(seen.empty());
    engine.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"mouseDown@10", "mouseMove@30", "mouseUp@40"}));
}

TEST(EngineTest, PauseStopsTimeAndSoundAndResumeCarriesOn) {
    Engine engine;
    RecordingSound sound;
    engine.setSound(&sound);
    auto shape = std::make_shared<Shape>();
    engine.stage().addChild(shape);
    engine.tweens().to(shape, 1.0, {{"x", 60}},
                       {.delay = 0, .ease = ease::linear, .onUpdate = {}, .onComplete = {}});
    for (int i = 0; i < 30; ++i) engine.step();
    engine.pause();
    engine.pause();
    const double at = engine.clock().nowMs();
    for (int i = 0; i < 100; ++i) engine.step();
    EXPECT_DOUBLE_EQ(engine.clock().nowMs(), at);
    EXPECT_NEAR(shape->x(), 30, 1e-6);
    engine.resume();
    for (int i = 0; i < 30; ++i) engine.step();
    EXPECT_NEAR(shape->x(), 60, 1e-6);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"pause", "resume"}));
}

TEST(EngineTest, ABadTickRateFallsBackToSixty) {
    EngineSettings s;
    s.ticksPerSecond = 0;
    EXPECT_DOUBLE_EQ(Engine(s).tickMs(), 1000.0 / 60);
    s.ticksPerSecond = 30;
    EXPECT_DOUBLE_EQ(Engine(s).tickMs(), 1000.0 / 30);
}

}  // namespace
}  // namespace reel
