#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace reel {
namespace {

// A code-built clip of five frames whose every frame script writes "action:<frame>".
class ClipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clip = std::make_shared<MovieClip>();
        clip->setName("clip");
        clip->setTotalFrames(5);
        for (int f = 1; f <= 5; ++f) {
            clip->addFrameScript(f, [this, f] { log.push_back("action:" + std::to_string(f)); });
        }
        // The listeners belong to the clip, so they may use it even after the test
        // drops its own handle.
        MovieClip* raw = clip.get();
        clip->addEventListener(DisplayEvent::ENTER_FRAME, [this, raw](Event&) {
            log.push_back("enter:" + std::to_string(raw->currentFrame()));
        });
        clip->addEventListener(DisplayEvent::EXIT_FRAME, [this, raw](Event&) {
            log.push_back("exit:" + std::to_string(raw->currentFrame()));
        });
    }
    std::vector<std::string> tick() {
        log.clear();
        stage->tick();
        return log;
    }
    using Log = std::vector<std::string>;

    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    std::shared_ptr<MovieClip> clip;
    Log log;
};

TEST_F(ClipTest, AddedClipShowsFrameOneAndRunsItsActionAtTheNextActionStep) {
    stage->addChild(clip);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_TRUE(log.empty());
    // The frame-1 action has not run yet, so the clip stays on frame 1 for this tick.
    EXPECT_EQ(tick(), (Log{"enter:1", "action:1", "exit:1"}));
    EXPECT_EQ(tick(), (Log{"enter:2", "action:2", "exit:2"}));
}

TEST_F(ClipTest, EnterFrameReportComesBeforeTheLastFramesActionInTheSameTick) {
    stage->addChild(clip);
    for (int i = 0; i < 4; ++i) tick();
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_EQ(tick(), (Log{"enter:5", "action:5", "exit:5"}));
    // A playing clip wraps to frame 1, and frame 1's action runs again.
    EXPECT_EQ(tick(), (Log{"enter:1", "action:1", "exit:1"}));
}

TEST_F(ClipTest, StopInAnActionHoldsTheClip) {
    clip->addFrameScript(2, [this] { clip->stop(); });
    stage->addChild(clip);
    tick();
    tick();
    EXPECT_EQ(tick(), (Log{"enter:2", "exit:2"}));
    EXPECT_FALSE(clip->isPlaying());
    clip->play();
    EXPECT_EQ(tick(), (Log{"enter:3", "action:3", "exit:3"}));
}

TEST_F(ClipTest, GotoFromCodeShowsTheFrameAtOnceAndRunsItsActionAtTheActionStep) {
    stage->addChild(clip);
    tick();
    // From an enter-frame listener: the action runs in the same tick.
    bool once = true;
    clip->addEventListener(DisplayEvent::ENTER_FRAME, [this, &once](Event&) {
        if (once && clip->currentFrame() == 2) {
            once = false;
            clip->gotoAndStop(4);
            log.push_back("now:" + std::to_string(clip->currentFrame()));
        }
    });
    EXPECT_EQ(tick(), (Log{"enter:2", "now:4", "action:4", "exit:4"}));
    // From outside the tick (a pointer handler): at the next action step, and the clip
    // does not advance in that tick.
    log.clear();
    clip->gotoAndPlay(2);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tick(), (Log{"enter:2", "action:2", "exit:2"}));
    EXPECT_EQ(tick(), (Log{"enter:3", "action:3", "exit:3"}));
}

TEST_F(ClipTest, GotoFromAnActionRunsTheTargetActionInTheSameStep) {
    clip->addFrameScript(2, [this] {
        log.push_back("action:2");
        clip->gotoAndPlay(4);
    });
    stage->addChild(clip);
    tick();
    EXPECT_EQ(tick(), (Log{"enter:2", "action:2", "action:4", "exit:4"}));
    EXPECT_EQ(tick(), (Log{"enter:5", "action:5", "exit:5"}));
}

TEST_F(ClipTest, GotoTheShownFrameDoesNotRunItsActionAgain) {
    stage->addChild(clip);
    tick();
    clip->gotoAndStop(1);
    EXPECT_EQ(tick(), (Log{"enter:1", "exit:1"}));
}

TEST_F(ClipTest, FrameNavigationAndLabels) {
    clip->addFrameLabel("open", 3);
    clip->gotoAndStop("open");
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_EQ(clip->currentLabel(), "open");
    clip->nextFrame();
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_EQ(clip->currentLabel(), "open");
    EXPECT_EQ(clip->currentFrameLabel(), "");
    clip->prevFrame();
    clip->prevFrame();
    clip->prevFrame();
    clip->prevFrame();
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_FALSE(clip->isPlaying());
    clip->gotoAndStop(99);
    EXPECT_EQ(clip->currentFrame(), 5);
    EXPECT_THROW(clip->gotoAndPlay("missing"), std::invalid_argument);
    EXPECT_EQ(clip->currentFrame(), 5);
}

TEST_F(ClipTest, NullScriptRemovesTheFramesAction) {
    clip->addFrameScript(1, nullptr);
    stage->addChild(clip);
    EXPECT_EQ(tick(), (Log{"enter:1", "exit:1"}));
}

TEST_F(ClipTest, ActionMayRemoveAndDropItsOwnClip) {
    std::weak_ptr<MovieClip> watch = clip;
    clip->addFrameScript(2, [raw = clip.get()] { raw->parent()->removeChild(raw); });
    stage->addChild(clip);
    clip.reset();
    stage->tick();
    stage->tick();
    EXPECT_TRUE(watch.expired());
    stage->tick();
}

TEST_F(ClipTest, ActionsSendingEachOtherBackAndForthStopAtTheRoundLimit) {
    int runs = 0;
    clip->addFrameScript(1, [&] {
        ++runs;
        clip->gotoAndStop(2);
    });
    clip->addFrameScript(2, [&] {
        ++runs;
        clip->gotoAndStop(1);
    });
    stage->addChild(clip);
    stage->tick();
    EXPECT_EQ(runs, Stage::kMaxActionRounds);
    // The rest waits for the next tick instead of hanging this one.
    stage->tick();
    EXPECT_EQ(runs, 2 * Stage::kMaxActionRounds);
}

TEST_F(ClipTest, ClipsOffTheStageDoNotAdvance) {
    stage->tick();
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(ClipTest, PlayedFromAnotherObjectsEnterFrameItReportsEachFrameThenItsLastAction) {
    // A held clip that another object's per-tick check starts, attaching its progress
    // report there: the report misses the tick it was attached in, then hears frames
    // 2..5, and the last frame's action (which stops the clip) follows the report of 5.
    auto checker = std::make_shared<Sprite>();
    stage->addChild(clip);
    stage->addChild(checker);
    clip->gotoAndStop(1);
    tick();
    MovieClip* raw = clip.get();
    bool caught = false;
    checker->addEventListener(DisplayEvent::ENTER_FRAME, [&, raw](Event&) {
        if (caught) return;
        caught = true;
        raw->play();
        raw->addEventListener(DisplayEvent::ENTER_FRAME, [this, raw](Event&) {
            log.push_back("report:" + std::to_string(raw->currentFrame()));
        });
    });
    clip->addFrameScript(5, [this, raw] {
        raw->stop();
        log.push_back("cleaned");
    });
    EXPECT_EQ(tick(), (Log{"enter:1", "exit:1"}));
    for (int f = 2; f <= 4; ++f) {
        const std::string n = std::to_string(f);
        EXPECT_EQ(tick(), (Log{"enter:" + n, "report:" + n, "action:" + n, "exit:" + n}));
    }
    EXPECT_EQ(tick(), (Log{"enter:5", "report:5", "cleaned", "exit:5"}));
    EXPECT_EQ(tick(), (Log{"enter:5", "report:5", "exit:5"}));
    EXPECT_FALSE(clip->isPlaying());
}

// Which objects hear "enterFrame": those on the stage, and the stage itself every tick.
TEST(StageTickTest, EnterFrameReachesOnlyTheStageAndObjectsOnIt) {
    auto stage = std::make_shared<Stage>(375, 512);
    auto loose = std::make_shared<Sprite>();
    auto early = std::make_shared<Sprite>();
    auto late = std::make_shared<Sprite>();
    stage->addChild(early);
    stage->addChild(late);
    std::vector<std::string> heard;
    auto hear = [&](const std::string& who) {
        return [&heard, who](Event&) { heard.push_back(who); };
    };
    loose->addEventListener(DisplayEvent::ENTER_FRAME, hear("loose"));
    late->addEventListener(DisplayEvent::ENTER_FRAME, hear("late"));
    late->addEventListener(DisplayEvent::EXIT_FRAME, hear("late:exit"));
    // An earlier listener takes a later object off the stage: it hears nothing more.
    bool drop = false;
    early->addEventListener(DisplayEvent::ENTER_FRAME, [&](Event&) {
        heard.push_back("early");
        if (drop) {
            drop = false;
            stage->removeChild(late.get());
        }
    });
    // A listener that unsubscribes and subscribes again while the stage's notice runs
    // is heard at the next tick, not twice in this one.
    int stageTicks = 0;
    const ListenerKey key = ListenerKey::tagged(&stageTicks, 1);
    std::function<void(Event&)> again = [&](Event&) {
        ++stageTicks;
        stage->removeEventListener(DisplayEvent::ENTER_FRAME, key);
        stage->addEventListener(DisplayEvent::ENTER_FRAME, key, again);
    };
    stage->addEventListener(DisplayEvent::ENTER_FRAME, key, again);

    stage->tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"early", "late", "late:exit"}));
    EXPECT_EQ(stageTicks, 1);
    heard.clear();
    drop = true;
    stage->tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"early"}));
    EXPECT_EQ(stageTicks, 2);
    heard.clear();
    stage->addChild(loose);
    stage->tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"early", "loose"}));
    EXPECT_EQ(stageTicks, 3);
}

TEST(ClipOrderTest, EveryClipAdvancesBeforeAnyEnterFrameListenerRuns) {
    auto stage = std::make_shared<Stage>(375, 512);
    auto a = std::make_shared<MovieClip>();
    auto b = std::make_shared<MovieClip>();
    a->setTotalFrames(3);
    b->setTotalFrames(3);
    stage->addChild(a);
    a->addChild(b);  // nested clips play too
    stage->tick();
    std::vector<int> seen;
    stage->addEventListener(DisplayEvent::ENTER_FRAME, [&](Event&) {
        seen.push_back(a->currentFrame());
        seen.push_back(b->currentFrame());
    });
    stage->tick();
    EXPECT_EQ(seen, (std::vector<int>{2, 2}));
}

}  // namespace
}  // namespace reel
