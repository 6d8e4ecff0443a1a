/*
 * Checks how CallLater holds calls back until the stage's next frame. It covers two ways in:
 * callLater, where repeated requests for one callback collapse into one, and pushCallLater, whose
 * queue gives up one call per tick. Recorders log each call with its argument, so a test can
 * compare order and arguments together. isListening() and the count of enterFrame listeners show
 * when an instance takes hold of the stage and lets go again.
 */
#include "manager/UiSupportFixture.h"
#include "utils/CallLater.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kh::test {
namespace {

// Records what was called, in order, with its argument.
struct Recorder {
    void first(int n) { calls.push_back("first " + std::to_string(n)); }
    void second(int n) { calls.push_back("second " + std::to_string(n)); }
    void plain() { calls.push_back("plain"); }
    std::vector<std::string> calls;
};

// A free function has no object to record into, so it writes through this pointer. It is set only
// between SetUp and TearDown; freeCallback must not run outside them.
std::vector<std::string>* freeLog = nullptr;
void freeCallback(const std::string& text) {
    freeLog->push_back("free " + text);
}

class CallLaterTest : public UiSupportFixture {
  protected:
    void SetUp() override {
        UiSupportFixture::SetUp();
        freeLog = &recorder->calls;
    }
    void TearDown() override {
        freeLog = nullptr;
        UiSupportFixture::TearDown();
    }
    CallLater& later() { return CallLater::instance(); }
    std::vector<std::string>& calls() { return recorder->calls; }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(CallLaterTest, RepeatedRequestsCollapseIntoOneCallWithTheLatestArguments) {
    later().callLater(recorder, &Recorder::first, 1);
    later().callLater(recorder, &Recorder::first, 2);
    later().callLater(recorder, &Recorder::first, 3);
    EXPECT_TRUE(calls().empty());
    tick();
    EXPECT_EQ(calls(), std::vector<std::string>{"first 3"});
    // With nothing new requested, a second tick adds no call, and the instance stops listening.
    tick();
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_FALSE(later().isListening());
}

TEST_F(CallLaterTest, DifferentCallbacksAllRunAtTheNextTick) {
    auto other = std::make_shared<Recorder>();
    later().callLater(recorder, &Recorder::first, 1);
    later().callLater(recorder, &Recorder::second, 2);
    // The same method of another object is another callback.
    later().callLater(other, &Recorder::first, 9);
    later().callLater(&freeCallback, std::string("x"));
    tick();
    EXPECT_EQ(calls(), (std::vector<std::string>{"first 1", "second 2", "free x"}));
    EXPECT_EQ(other->calls, std::vector<std::string>{"first 9"});
}

TEST_F(CallLaterTest, QueuedCallsDrainOnePerTickAfterTheCollapsingOnes) {
    for (int i = 0; i < 5; ++i) later().pushCallLater(recorder, &Recorder::second, i);
    later().callLater(recorder, &Recorder::first, 7);
    tick();
    EXPECT_EQ(calls(), (std::vector<std::string>{"first 7", "second 0"}));
    // The first tick ran "first 7" and "second 0"; these three run 1, 2 and 3, which makes five
    // entries. Call 4 is still queued, so the instance keeps listening for one more tick.
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(calls().size(), 5u);
    EXPECT_TRUE(later().isListening());
    tick();
    EXPECT_EQ(calls().back(), "second 4");
    EXPECT_FALSE(later().isListening());
}

TEST_F(CallLaterTest, ACallbackThatAsksForItselfRunsAgainAtTheFollowingTick) {
    int runs = 0;
    // Function objects cannot be compared with each other, so the key tells CallLater which
    // requests are the same callback.
    const reel::ListenerKey key = reel::ListenerKey::tagged(this, 1);
    std::function<void()> again;
    again = [&] {
        ++runs;
        // The request is made while its own callback is running, so it has to survive the end of
        // that run. The third run asks for nothing, and the fourth tick finds no work.
        if (runs < 3) later().callLater(key, again);
    };
    later().callLater(key, again);
    tick();
    EXPECT_EQ(runs, 1);
    tick();
    EXPECT_EQ(runs, 2);
    tick();
    tick();
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(later().isListening());
}

TEST_F(CallLaterTest, ACallbackAskedForDuringTheTickWaitsForTheNext) {
    later().callLater(reel::ListenerKey::tagged(this, 1),
                      [&] { later().callLater(recorder, &Recorder::plain); });
    tick();
    EXPECT_TRUE(calls().empty());
    tick();
    EXPECT_EQ(calls(), std::vector<std::string>{"plain"});
}

TEST_F(CallLaterTest, ClearingForgetsPendingWorkAndListeningStopsAtTheNextTick) {
    later().callLater(recorder, &Recorder::first, 1);
    later().pushCallLater(recorder, &Recorder::second, 2);
    later().clearCallLater();
    later().clearCallLaterStack();
    // Clearing drops both kinds of pending call but not the enterFrame listener; that goes at the
    // next tick, which finds nothing to run.
    EXPECT_TRUE(later().isListening());
    tick();
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(later().isListening());
    EXPECT_EQ(stage.listenerCount("enterFrame"), 0u);
}

TEST_F(CallLaterTest, IdleUntilAskedAndTicksFromTheStage) {
    EXPECT_FALSE(later().isListening());
    EXPECT_EQ(stage.listenerCount("enterFrame"), 0u);
    later().callLater(recorder, &Recorder::plain);
    later().callLater(recorder, &Recorder::first, 1);
    // Two pending requests share a single listener on the stage.
    EXPECT_EQ(stage.listenerCount("enterFrame"), 1u);
    // Time alone does nothing: the call waits for a frame of the stage.
    loop.scheduler().runDue();
    EXPECT_TRUE(calls().empty());
    stage.tick();
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(CallLaterTest, PushIsExecuteRunsQueuedCallsAtOnce) {
    // Built with true, an instance runs pushed calls inside pushCallLater itself, without a tick
    // and without listening.
    CallLater direct(true);
    direct.pushCallLater(recorder, &Recorder::second, 4);
    EXPECT_EQ(calls(), std::vector<std::string>{"second 4"});
    EXPECT_FALSE(direct.isListening());
    EXPECT_FALSE(CallLater::instance().pushIsExecute());
}

TEST_F(CallLaterTest, ACallForAnObjectThatDiedIsSkipped) {
    auto gone = std::make_shared<Recorder>();
    later().callLater(gone, &Recorder::plain);
    later().pushCallLater(gone, &Recorder::first, 1);
    // Drops the test's only reference while a collapsing and a queued call both wait for the
    // object.
    gone.reset();
    tick();
    tick();
    EXPECT_FALSE(later().isListening());
}

TEST_F(CallLaterTest, AnInstanceEndedByItsOwnCallbackStopsCleanly) {
    auto own = std::make_unique<CallLater>();
    // The callback destroys the very instance that is running it, with another call still pending.
    // That call must be dropped with the instance.
    own->callLater(reel::ListenerKey::tagged(this, 1), [&] { own.reset(); });
    own->callLater(recorder, &Recorder::plain);
    tick();
    EXPECT_FALSE(own);
    tick();
    EXPECT_TRUE(calls().empty());
    // Nothing of the ended instance listens any more.
    EXPECT_EQ(stage.listenerCount("enterFrame"), 0u);
}

TEST_F(CallLaterTest, AThrowingCallbackIsNotRunAgain) {
    int runs = 0;
    later().callLater(reel::ListenerKey::tagged(this, 1), [&] {
        ++runs;
        throw std::runtime_error("boom");
    });
    // The exception reaches whoever ticks, yet the request is already used up, so the next tick
    // does not repeat it.
    EXPECT_THROW(tick(), std::runtime_error);
    tick();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace kh::test
