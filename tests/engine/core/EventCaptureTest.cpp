#include "EventChain.h"
#include "reel/core/EventDispatcher.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace reel {
namespace {

using test::Node;

const char* phaseName(EventPhase p) {
    switch (p) {
        case EventPhase::Capturing:
            return "capture";
        case EventPhase::AtTarget:
            return "target";
        case EventPhase::Bubbling:
            return "bubble";
        case EventPhase::None:
            break;
    }
    return "none";
}

// root -> middle -> leaf, each with one capture and one ordinary listener; every
// listener logs "node:kind:phase".
class CaptureTest : public ::testing::Test, protected test::EventChain {
  protected:
    Listener logger(const std::string& kind, std::function<void(Event&)> also = {}) {
        return logging([kind](Event& e) { return kind + ":" + phaseName(e.eventPhase()); },
                       std::move(also));
    }
};

struct CaptureCase {
    const char* name;
    bool bubbles;
    // The listener ("node:kind") that stops the event, or none.
    const char* stopAt;
    bool immediate;
    std::vector<std::string> expected;
};
void PrintTo(const CaptureCase& c, std::ostream* os) {
    *os << c.name;
}

class CaptureOrderTest : public CaptureTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureOrderTest, CapturesFromTheRootDownThenTargetThenBubbles) {
    const CaptureCase& c = GetParam();
    auto make = [&](Node& node, const std::string& kind) {
        const bool stops = c.stopAt && node.name() + ":" + kind == c.stopAt;
        std::function<void(Event&)> stop;
        if (stops) {
            stop = [&c](Event& e) {
                if (c.immediate)
                    e.stopImmediatePropagation();
                else
                    e.stopPropagation();
            };
        }
        return logger(kind, stop);
    };
    // Ordinary listeners subscribed first, so that order of subscription cannot explain
    // the capture listeners running before them.
    for (Node* n : {leaf.get(), middle.get(), root.get()})
        n->addEventListener("poke", make(*n, "plain"));
    for (Node* n : {leaf.get(), middle.get(), root.get()})
        n->addEventListener("poke", make(*n, "cap"), 0, /*useCapture=*/true);
    // A second capture listener on the root, to show that a stop lets its siblings run.
    root->addEventListener("poke", make(*root, "cap2"), 0, true);

    Event e("poke", c.bubbles);
    leaf->dispatchEvent(e);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(e.eventPhase(), EventPhase::None);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureOrderTest,
    ::testing::Values(
        CaptureCase{
            "Bubbling",
            true,
            nullptr,
            false,
            {"root:cap:capture", "root:cap2:capture", "middle:cap:capture", "leaf:cap:target",
             "leaf:plain:target", "middle:plain:bubble", "root:plain:bubble"}},
        // The capture phase runs for events that do not bubble too.
        CaptureCase{"NotBubbling",
                    false,
                    nullptr,
                    false,
                    {"root:cap:capture", "root:cap2:capture", "middle:cap:capture",
                     "leaf:cap:target", "leaf:plain:target"}},
        CaptureCase{"StopAtRootLetsItsSiblingsRun",
                    true,
                    "root:cap",
                    false,
                    {"root:cap:capture", "root:cap2:capture"}},
        CaptureCase{
            "StopImmediateAtRootEndsEverything", true, "root:cap", true, {"root:cap:capture"}},
        CaptureCase{"StopInMiddleKeepsTheTargetFromHearing",
                    true,
                    "middle:cap",
                    false,
                    {"root:cap:capture", "root:cap2:capture", "middle:cap:capture"}},
        // At the target the capture listeners run first; a stop there keeps the
        // ordinary listeners of the target from hearing.
        CaptureCase{
            "StopInTargetCapture",
            true,
            "leaf:cap",
            false,
            {"root:cap:capture", "root:cap2:capture", "middle:cap:capture", "leaf:cap:target"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CaptureTest, CaptureAndOrdinaryListenersAreSeparateSubscriptions) {
    struct Owner {
        int hits = 0;
        void onPoke(Event&) { ++hits; }
    } owner;
    // The same member listener in both phases is two subscriptions; each again is none.
    root->addEventListener("poke", &owner, &Owner::onPoke, 0, true);
    root->addEventListener("poke", &owner, &Owner::onPoke, 0, true);
    root->addEventListener("poke", &owner, &Owner::onPoke);
    EXPECT_EQ(root->listenerCount("poke"), 2u);
    EXPECT_TRUE(root->hasEventListener("poke"));

    // Capture listeners of an ancestor hear a non-bubbling event; ordinary ones do not.
    leaf->dispatchEvent("poke", /*bubbles=*/false);
    EXPECT_EQ(owner.hits, 1);
    // Removal names the phase; the other subscription stays.
    EXPECT_TRUE(root->removeEventListener("poke", &owner, &Owner::onPoke, true));
    EXPECT_FALSE(root->removeEventListener("poke", &owner, &Owner::onPoke, true));
    EXPECT_EQ(root->listenerCount("poke"), 1u);
    leaf->dispatchEvent("poke", false);
    EXPECT_EQ(owner.hits, 1);
    leaf->dispatchEvent("poke", true);
    EXPECT_EQ(owner.hits, 2);
    root->removeListenersOf(&owner);
    EXPECT_FALSE(root->hasEventListener("poke"));
}

TEST_F(CaptureTest, CapturePriorityOrdersTheCaptureListenersOfOneObject) {
    root->addEventListener("poke", logger("low"), -1, true);
    root->addEventListener("poke", logger("high"), 7, true);
    leaf->dispatchEvent("poke", true);
    EXPECT_EQ(log, (std::vector<std::string>{"root:high:capture", "root:low:capture"}));
}

TEST_F(CaptureTest, WeakCaptureListenerEndsWithItsOwner) {
    struct Owner {
        int hits = 0;
        void onPoke(Event&) { ++hits; }
    };
    auto owner = std::make_shared<Owner>();
    root->addWeakEventListener("poke", owner, &Owner::onPoke, 0, true);
    leaf->dispatchEvent("poke", false);
    EXPECT_EQ(owner->hits, 1);
    owner.reset();
    leaf->dispatchEvent("poke", false);
    EXPECT_EQ(root->listenerCount("poke"), 0u);
}

TEST_F(CaptureTest, EachObjectsListenersAreReadWhenTheEventReachesIt) {
    // A capture listener on the root removes the middle's capture listener and adds one
    // on the leaf: the removed one does not run, the added one runs when the event gets
    // to the leaf, as in a browser.
    ListenerKey middleKey = middle->addEventListener("poke", logger("cap"), 0, true);
    root->addEventListener("poke",
                           logger("cap",
                                  [&](Event&) {
                                      middle->removeEventListener("poke", middleKey, true);
                                      leaf->addEventListener("poke", logger("late"), 0, true);
                                  }),
                           0, true);
    leaf->dispatchEvent("poke", true);
    EXPECT_EQ(log, (std::vector<std::string>{"root:cap:capture", "leaf:late:target"}));
}

TEST_F(CaptureTest, ListenerDestroyingTheTargetEndsDeliverySafely) {
    // The leaf is dropped by a capture listener above it: dispatch keeps it alive
    // through the delivery and the rest of the path still runs.
    std::weak_ptr<Node> watch = leaf;
    Node* raw = leaf.get();
    root->addEventListener("poke", logger("cap", [&](Event&) { leaf.reset(); }), 0, true);
    raw->addEventListener("poke", logger("plain"));
    middle->addEventListener("poke", logger("plain"));
    raw->dispatchEvent("poke", true);
    EXPECT_EQ(log, (std::vector<std::string>{"root:cap:capture", "leaf:plain:target",
                                             "middle:plain:bubble"}));
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace reel
