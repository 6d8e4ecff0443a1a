/*
 * Checks event delivery on a parent-linked chain of nodes: the order listeners run in, how a stop
 * cuts delivery short, and what happens when listeners, their owners or the target itself go away
 * during a dispatch. Tests subscribe listeners, dispatch, then compare the log or a counter with
 * the expected result. The nodes write to one log, which keeps growing across dispatches unless a
 * test clears it. The fixture is built anew for each test, so subscriptions and dropped nodes do
 * not carry over.
 */
#include "EventChain.h"
#include "reel/core/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reel {
namespace {

using test::Node;

// Passing itself to EventOf lets a re-dispatched copy keep this type and its payload; the relay
// test depends on that when it casts the copy back.
class PayloadEvent : public EventOf<PayloadEvent> {
  public:
    PayloadEvent(std::string type, int value)
        : EventOf(std::move(type), /*bubbles=*/true, /*cancelable=*/true), payload(value) {}
    int payload;
};

// Three levels: leaf -> middle -> root, each with listeners that log "node:label".
class ChainTest : public ::testing::Test, protected test::EventChain {
  protected:
    Listener logger(const std::string& label, std::function<void(Event&)> also = {}) {
        // The label ignores the event; the "node:" prefix comes from logging(), which reads the
        // current target, so one label shows where on the path it was heard.
        return logging([label](Event&) { return label; }, std::move(also));
    }
};

struct OrderCase {
    const char* name;
    bool bubbles;
    // Which listener (by label) stops the event, and how.
    const char* stopAt;
    bool immediate;
    std::vector<std::string> expected;
};

class EventOrderTest : public ChainTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(EventOrderTest, DeliversByPriorityThenSubscriptionThenAncestors) {
    const OrderCase& c = GetParam();
    auto stopper = [&c](Event& e) {
        if (c.immediate)
            e.stopImmediatePropagation();
        else
            e.stopPropagation();
    };
    auto make = [&](const std::string& label) {
        // The null check has to come first: a null stopAt means nobody stops the event, and
        // comparing a string with a null pointer is undefined.
        const bool stops = c.stopAt && label == c.stopAt;
        // nullptr becomes an empty std::function, which logging() tests for and skips.
        return logger(label, stops ? std::function<void(Event&)>(stopper) : nullptr);
    };
    // Subscribed out of priority order on purpose.
    leaf->addEventListener("poke", make("low"), -1);
    leaf->addEventListener("poke", make("first"), 0);
    leaf->addEventListener("poke", make("high"), 5);
    leaf->addEventListener("poke", make("second"), 0);
    middle->addEventListener("poke", make("m"), 0);
    root->addEventListener("poke", make("r"), 0);

    Event e("poke", c.bubbles);
    leaf->dispatchEvent(e);
    // With a plain stop at "first", "second" and "low" still run because they sit on the same
    // node, but "m" and "r" do not. An immediate stop there also drops "second" and "low".
    EXPECT_EQ(log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventOrderTest,
    ::testing::Values(
        OrderCase{"NotBubbling",
                  false,
                  nullptr,
                  false,
                  {"leaf:high", "leaf:first", "leaf:second", "leaf:low"}},
        OrderCase{"Bubbling",
                  true,
                  nullptr,
                  false,
                  {"leaf:high", "leaf:first", "leaf:second", "leaf:low", "middle:m", "root:r"}},
        OrderCase{"StopPropagationLetsSiblingsRun",
                  true,
                  "first",
                  false,
                  {"leaf:high", "leaf:first", "leaf:second", "leaf:low"}},
        OrderCase{"StopImmediateEndsEverything", true, "first", true, {"leaf:high", "leaf:first"}},
        OrderCase{"StopInAncestor",
                  true,
                  "m",
                  false,
                  {"leaf:high", "leaf:first", "leaf:second", "leaf:low", "middle:m"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ChainTest, SameKeyTwiceHasNoEffectAndRemovalFindsIt) {
    struct Owner {
        int hits = 0;
        void onPoke(Event&) { ++hits; }
    } owner;
    leaf->addEventListener("poke", &owner, &Owner::onPoke);
    // The object and method form the key, so a different priority does not make this a second
    // subscription: the count stays 1 and one removal is enough.
    leaf->addEventListener("poke", &owner, &Owner::onPoke, 10);
    EXPECT_EQ(leaf->listenerCount("poke"), 1u);
    leaf->dispatchEvent("poke");
    EXPECT_EQ(owner.hits, 1);
    EXPECT_TRUE(leaf->removeEventListener("poke", &owner, &Owner::onPoke));
    EXPECT_FALSE(leaf->removeEventListener("poke", &owner, &Owner::onPoke));
    leaf->dispatchEvent("poke");
    EXPECT_EQ(owner.hits, 1);

    // Plain callables are distinct listeners, removed by the key they were given.
    ListenerKey a = leaf->addEventListener("poke", logger("a"));
    leaf->addEventListener("poke", logger("b"));
    EXPECT_EQ(leaf->listenerCount("poke"), 2u);
    leaf->removeEventListener("poke", a);
    leaf->dispatchEvent("poke");
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:b"}));
}

TEST_F(ChainTest, ChangesDuringDispatchFollowTheSnapshotRule) {
    // Both keys are captured by reference because they get their values later: victim once its
    // listener is subscribed below, late while the adder runs.
    ListenerKey late;
    ListenerKey victim;
    leaf->addEventListener("poke", logger("adder", [&](Event&) {
                               // Added now: does not run in this delivery, runs in the next.
                               late = leaf->addEventListener("poke", logger("late"));
                               // Removed before it was reached: does not run.
                               leaf->removeEventListener("poke", victim);
                           }));
    victim = leaf->addEventListener("poke", logger("victim"));
    leaf->addEventListener("poke", logger("last"));
    leaf->dispatchEvent("poke");
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:adder", "leaf:last"}));
    log.clear();
    // Takes out the listener added by the first delivery. Left in place, it would run in the
    // second one and put "leaf:late" in the log, hiding whether the newly added one waits.
    leaf->removeEventListener("poke", late);
    leaf->dispatchEvent("poke");
    // The adder adds another late listener each time; the one added just now waits.
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:adder", "leaf:last"}));
}

TEST_F(ChainTest, ListenerRemovingItselfStillFinishes) {
    ListenerKey self;
    int runs = 0;
    self = leaf->addEventListener("poke", [&](Event&) {
        // Removal happens while this very callable is running, and the next line still uses its
        // captures, so the dispatcher has to keep it alive until it returns.
        leaf->removeEventListener("poke", self);
        ++runs;
    });
    leaf->dispatchEvent("poke");
    leaf->dispatchEvent("poke");
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(leaf->hasEventListener("poke"));
}

// Member-function listener for the ownership tests. It logs its bare name without a node prefix,
// and the log it points to must outlive it.
struct Watcher {
    std::vector<std::string>* log;
    std::string name;
    void onPoke(Event&) { log->push_back(name); }
};

TEST_F(ChainTest, WeakListenerEndsSilentlyWithItsOwner) {
    auto watcher = std::make_shared<Watcher>(Watcher{&log, "w"});
    leaf->addWeakEventListener("poke", watcher, &Watcher::onPoke);
    // Observes the owner without holding it, so expiry after the reset proves that the
    // subscription holds no strong reference either.
    std::weak_ptr<Watcher> probe = watcher;
    leaf->dispatchEvent("poke");
    watcher.reset();
    EXPECT_TRUE(probe.expired()) << "a weak subscription must not keep its owner alive";
    leaf->dispatchEvent("poke");
    EXPECT_EQ(log, (std::vector<std::string>{"w"}));
    // The dead subscription is gone from the count as well, not merely skipped.
    EXPECT_EQ(leaf->listenerCount("poke"), 0u);
}

TEST_F(ChainTest, WeakOwnerDyingMidDispatchIsSkipped) {
    auto later = std::make_shared<Watcher>(Watcher{&log, "later"});
    leaf->addEventListener("poke", [&](Event&) {
        log.push_back("killer");
        // Drops the only strong reference the test holds. The killer was subscribed first at equal
        // priority, so the owner is already dead when its turn comes.
        later.reset();
    });
    leaf->addWeakEventListener("poke", later, &Watcher::onPoke);
    leaf->dispatchEvent("poke");
    EXPECT_EQ(log, (std::vector<std::string>{"killer"}));
}

TEST_F(ChainTest, TargetDroppedByItsOwnListenerSurvivesDelivery) {
    std::weak_ptr<Node> probe = leaf;
    leaf->addEventListener("poke", [&](Event&) { leaf.reset(); });
    leaf->addEventListener("poke", logger("after"));
    Event e("poke", true);
    // The temporary from lock() owns the node until the end of this statement. The listener's
    // reset therefore cannot destroy it mid-delivery, "after" still runs, and the node is freed
    // right afterwards, which the next line checks.
    probe.lock()->dispatchEvent(e);
    EXPECT_TRUE(probe.expired());
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:after"}));
}

TEST_F(ChainTest, ListenerCycleDoesNotLeakWhenWeak) {
    // A node whose listener refers back to it weakly: dropping the node frees it.
    std::weak_ptr<Node> probe;
    {
        auto node = std::make_shared<Node>("cyclic");
        // Capturing the shared pointer instead would make the node own a listener that owns the
        // node, and leaving the scope would never free it. The event is not dispatched here; only
        // the ownership matters.
        std::weak_ptr<Node> self = node;
        node->addEventListener("poke", [self](Event&) {
            if (auto n = self.lock()) n->dispatchEvent("echo");
        });
        probe = node;
    }
    EXPECT_TRUE(probe.expired());
}

TEST_F(ChainTest, RelayedEventIsACopyWithTypeAndPayload) {
    auto relay = std::make_shared<Node>("relay");
    int heard = -1;
    EventDispatcher* heardTarget = nullptr;
    relay->addEventListener("score", [&](Event& e) {
        // A reference cast throws if the relayed copy has lost its derived type, so reaching the
        // next line already proves the type survived.
        auto& p = dynamic_cast<PayloadEvent&>(e);
        heard = p.payload;
        heardTarget = e.target();
        EXPECT_TRUE(e.bubbles());
    });
    // Dispatches an event that is still being delivered by the leaf. The relay must work on a
    // copy, or its own target would overwrite the leaf in the original.
    leaf->addEventListener("score", [&](Event& e) { relay->dispatchEvent(e); });
    PayloadEvent original("score", 42);
    leaf->dispatchEvent(original);
    EXPECT_EQ(heard, 42);
    EXPECT_EQ(heardTarget, relay.get());
    EXPECT_EQ(original.target(), leaf.get()) << "the original keeps its own target";
}

TEST_F(ChainTest, TypedMemberListenerIgnoresOtherKinds) {
    struct Owner {
        int payloads = 0;
        void onScore(PayloadEvent& e) { payloads += e.payload; }
    } owner;
    leaf->addEventListener("score", &owner, &Owner::onScore);
    // A plain Event under the same type name reaches the subscription but is not a PayloadEvent,
    // so the member is not called. The total of 3 comes from the next dispatch alone.
    leaf->dispatchEvent("score");
    leaf->dispatchEvent(PayloadEvent("score", 3));
    EXPECT_EQ(owner.payloads, 3);
}

TEST_F(ChainTest, ThrowingListenerLeavesTheDispatcherUsable) {
    auto node = std::make_unique<Node>("thrower");
    node->addEventListener("poke", [](Event&) { throw std::runtime_error("boom"); });
    EXPECT_THROW(node->dispatchEvent("poke"), std::runtime_error);
    // Destroying it after the throw must not touch the finished delivery's state, and
    // removal works as outside any delivery.
    node->removeAllEventListeners();
    EXPECT_FALSE(node->hasEventListener("poke"));
    node.reset();
}

TEST_F(ChainTest, PreventDefaultOnlyWhenCancelable) {
    leaf->addEventListener("poke", [](Event& e) { e.preventDefault(); });
    // The result is false only when the default was prevented: the same listener has no effect on
    // the first event, which is not cancelable.
    EXPECT_TRUE(leaf->dispatchEvent(Event("poke", false, false)));
    EXPECT_FALSE(leaf->dispatchEvent(Event("poke", false, true)));
}

// willTrigger also counts listeners on ancestors, while hasEventListener looks at the node alone,
// so a listener on the root separates the two.
TEST_F(ChainTest, WillTriggerLooksUpTheBubblingPath) {
    EXPECT_FALSE(leaf->willTrigger("poke"));
    root->addEventListener("poke", logger("r"));
    EXPECT_TRUE(leaf->willTrigger("poke"));
    EXPECT_FALSE(leaf->hasEventListener("poke"));
}

TEST_F(ChainTest, RemoveListenersOfAnObject) {
    Watcher w{&log, "w"};
    leaf->addEventListener("a", &w, &Watcher::onPoke);
    leaf->addEventListener("b", &w, &Watcher::onPoke);
    // A plain callable can be tied to an object through a tagged key, and removeListenersOf then
    // takes it out along with the member listeners, under both event types.
    leaf->addEventListener("a", ListenerKey::tagged(&w, 7), logger("tagged"));
    leaf->addEventListener("a", logger("other"));
    leaf->removeListenersOf(&w);
    leaf->dispatchEvent("a");
    leaf->dispatchEvent("b");
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:other"}));
}

}  // namespace
}  // namespace reel
