/*
 * Checks how the display tree keeps its child order, parent and stage links, and ownership while
 * children are added, moved and removed. A shared fixture puts four named sprites under one parent
 * and records the notices they hear, so a test can compare both the resulting order and the exact
 * event sequence. The parameterized misuse cases reuse that fixture to show that a refused call
 * changes nothing. The remaining tests build their own stages, because they look at event order
 * across a subtree or at what is freed when a scope ends.
 */
#include "DisplayTestUtil.h"
#include "reel/display/DisplayEvents.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace reel {
namespace {

using test::boxSprite;
using test::Recorder;

// Lists the children from bottom to top, index 0 first, so one comparison checks both membership
// and stacking order.
std::vector<std::string> names(const DisplayObjectContainer& c) {
    std::vector<std::string> out;
    for (const auto& child : c.children()) out.push_back(child->name());
    return out;
}

// The members are public because the misuse cases reach them from lambdas outside the class.
class StackingTest : public ::testing::Test {
  public:
    void SetUp() override {
        stage->setName("stage");
        parent = boxSprite("parent", 0, 0, 10, 10);
        stage->addChild(parent);
        for (const char* n : {"a", "b", "c", "d"}) {
            auto s = boxSprite(n, 0, 0, 5, 5);
            // kids keeps creation order, so kids[1] stays "b" wherever the parent later moves it.
            kids.push_back(s);
            parent->addChild(s);
        }
        // Listening starts only after the tree is built, so the log is empty when a test begins
        // and the setup's own notices never show up in it.
        for (const char* type : {DisplayEvent::ADDED, DisplayEvent::REMOVED,
                                 DisplayEvent::ADDED_TO_STAGE, DisplayEvent::REMOVED_FROM_STAGE}) {
            for (auto& k : kids) rec.listen(*k, type);
        }
    }
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    std::shared_ptr<Sprite> parent;
    std::vector<std::shared_ptr<Sprite>> kids;
    Recorder rec;
};

TEST_F(StackingTest, ReorderingKeepsEveryChildAndSendsNoNotices) {
    parent->setChildIndex(kids[0].get(), 3);  // bring to front
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"b", "c", "d", "a"}));
    // Swapping takes objects, not indexes: "b" is at 0 and "d" at 2 by now, so b,c,d,a becomes
    // d,c,b,a.
    parent->swapChildren(kids[1].get(), kids[3].get());
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"d", "c", "b", "a"}));
    parent->swapChildrenAt(0, 3);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"a", "c", "b", "d"}));
    // Adding a child again moves it to the top without leaving the tree.
    parent->addChild(kids[0]);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"c", "b", "d", "a"}));
    EXPECT_EQ(parent->getChildIndex(kids[3].get()), 2);
    // An empty log proves that reordering, and adding a child its parent already has, is not done
    // as a removal followed by an add.
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(kids[0]->stage(), stage.get());
}

TEST_F(StackingTest, AddChildAtInsertsAndLookupFindsByName) {
    auto e = boxSprite("e", 0, 0, 1, 1);
    parent->addChildAt(e, 1);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"a", "e", "b", "c", "d"}));
    EXPECT_EQ(parent->getChildByName("e"), e.get());
    EXPECT_EQ(parent->getChildByName("nobody"), nullptr);
    EXPECT_TRUE(stage->contains(e.get()));
    // contains looks down the tree only, so a sibling does not contain "e".
    EXPECT_FALSE(kids[0]->contains(e.get()));
    EXPECT_EQ(e->parent(), parent.get());
}

TEST_F(StackingTest, RemovalSendsNoticesWhileStillInTheTreeAndClearsLinks) {
    std::vector<bool> stillChild;
    kids[1]->addEventListener(DisplayEvent::REMOVED_FROM_STAGE, [&](Event&) {
        // The links are sampled inside the notice, as they are cleared by the time removeChildAt
        // returns.
        stillChild.push_back(kids[1]->parent() == parent.get() && kids[1]->stage() == stage.get());
    });
    auto removed = parent->removeChildAt(1);
    EXPECT_EQ(removed, kids[1]);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"removed:b", "removedFromStage:b"}));
    EXPECT_EQ(stillChild, std::vector<bool>{true});
    EXPECT_EQ(kids[1]->parent(), nullptr);
    EXPECT_EQ(kids[1]->stage(), nullptr);
    // Both ends of the range count: with a,c,d left, indexes 1 to 2 take out "c" and "d".
    parent->removeChildren(1, 2);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"a"}));
}

TEST_F(StackingTest, MovingToAnotherParentIsRemovedThenAdded) {
    auto other = boxSprite("other", 0, 0, 1, 1);
    stage->addChild(other);
    other->addChild(kids[2]);
    // Both removal notices come before both add notices, even though the object goes from one
    // place on the stage to another.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"removed:c", "removedFromStage:c", "added:c",
                                                 "addedToStage:c"}));
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(kids[2]->parent(), other.get());
}

struct MisuseCase {
    const char* what;
    // A plain function pointer is enough here, since the lambdas capture nothing and get the
    // fixture as an argument.
    void (*act)(StackingTest&);
};

class StackingMisuseTest : public StackingTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(StackingMisuseTest, ThrowsAndLeavesTheTreeAlone) {
    const auto before = names(*parent);
    // Any exception type passes. What counts is that the checks run before the first change, so
    // the order and the parent link survive the throw.
    EXPECT_ANY_THROW(GetParam().act(*this)) << GetParam().what;
    EXPECT_EQ(names(*parent), before);
    EXPECT_EQ(parent->parent(), stage.get());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StackingMisuseTest,
    ::testing::Values(
        MisuseCase{"null child", [](StackingTest& fx) { fx.parent->addChild(nullptr); }},
        MisuseCase{"itself", [](StackingTest& fx) { fx.parent->addChild(fx.parent); }},
        MisuseCase{"an ancestor", [](StackingTest& fx) { fx.kids[0]->addChild(fx.parent); }},
        MisuseCase{"the stage", [](StackingTest& fx) { fx.parent->addChild(fx.stage); }},
        MisuseCase{"index past the end",
                   [](StackingTest& fx) { fx.parent->addChildAt(boxSprite("x", 0, 0, 1, 1), 9); }},
        MisuseCase{"negative index", [](StackingTest& fx) { fx.parent->getChildAt(-1); }},
        MisuseCase{"remove a stranger",
                   [](StackingTest& fx) { fx.parent->removeChild(fx.stage->getChildAt(0)); }},
        MisuseCase{"set index of a stranger",
                   [](StackingTest& fx) { fx.parent->setChildIndex(fx.parent.get(), 0); }},
        MisuseCase{"bad removeChildren range",
                   [](StackingTest& fx) { fx.parent->removeChildren(3, 1); }}));

TEST(StageNoticeTest, AddedToStageReachesTheWholeSubtreeInDrawingOrder) {
    auto stage = std::make_shared<Stage>(375, 512);
    auto root = boxSprite("root", 0, 0, 1, 1);
    auto a = boxSprite("a", 0, 0, 1, 1);
    auto a1 = boxSprite("a1", 0, 0, 1, 1);
    auto b = boxSprite("b", 0, 0, 1, 1);
    root->addChild(a);
    a->addChild(a1);
    root->addChild(b);
    Recorder rec;
    for (auto* o : std::initializer_list<DisplayObject*>{root.get(), a.get(), a1.get(), b.get()}) {
        rec.listen(*o, DisplayEvent::ADDED_TO_STAGE);
        rec.listen(*o, DisplayEvent::ADDED);
    }
    stage->addChild(root);
    // "added" goes out first for the object that was attached, then "addedToStage" runs parent
    // before children: root, a, a1, b. The children's own "added" notices were sent before anyone
    // listened.
    EXPECT_EQ(rec.log,
              (std::vector<std::string>{"added:root", "addedToStage:root", "addedToStage:a",
                                        "addedToStage:a1", "addedToStage:b"}));
    EXPECT_EQ(a1->stage(), stage.get());
    // "added" bubbles: a parent hears its children being added.
    rec.log.clear();
    // The recorder logs the listener's name, not the new child's, so "late" is heard as a, then
    // root. No "addedToStage" appears because that notice does not bubble.
    a->addChild(boxSprite("late", 0, 0, 1, 1));
    EXPECT_EQ(rec.log, (std::vector<std::string>{"added:a", "added:root"}));
}

TEST(StageNoticeTest, ObjectRemovingItselfInItsOwnNoticeIsSafe) {
    auto stage = std::make_shared<Stage>(375, 512);
    std::weak_ptr<Sprite> watch;
    {
        auto s = boxSprite("self", 0, 0, 1, 1);
        watch = s;
        // The listener captures a raw pointer. Capturing s would make the sprite own itself
        // through its listener, and watch would never expire.
        Sprite* raw = s.get();
        s->addEventListener(DisplayEvent::ADDED_TO_STAGE,
                            [raw](Event&) { raw->parent()->removeChild(raw); });
        stage->addChild(s);
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(stage->numChildren(), 0);
}

// Objects that listen to each other through weak member bindings form no ownership
// cycle: dropping the stage frees the whole tree.
struct Watcher : Sprite {
    int heard = 0;
    void onEvent(Event&) { ++heard; }
};

TEST(StageNoticeTest, TreesWithMutualWeakListenersAreFreed) {
    std::weak_ptr<Watcher> wa, wb;
    std::weak_ptr<Stage> ws;
    {
        auto stage = std::make_shared<Stage>(375, 512);
        auto a = std::make_shared<Watcher>();
        auto b = std::make_shared<Watcher>();
        stage->addChild(a);
        a->addChild(b);
        a->addWeakEventListener("ping", b, &Watcher::onEvent);
        b->addWeakEventListener("ping", a, &Watcher::onEvent);
        stage->addWeakEventListener(DisplayEvent::ENTER_FRAME, a, &Watcher::onEvent);
        b->dispatchEvent("ping");
        a->dispatchEvent("ping");
        stage->tick();
        // The first hit comes from b's "ping" and the second from the stage's frame event. The
        // single hit on b also shows that "ping" does not bubble from b to its parent a, where b
        // listens too.
        EXPECT_EQ(a->heard, 2);
        EXPECT_EQ(b->heard, 1);
        wa = a;
        wb = b;
        ws = stage;
    }
    EXPECT_TRUE(ws.expired());
    EXPECT_TRUE(wa.expired());
    EXPECT_TRUE(wb.expired());
}

TEST(StageNoticeTest, WeakListenerWhoseOwnerDiesMidDispatchIsSkipped) {
    auto stage = std::make_shared<Stage>(375, 512);
    auto victim = std::make_shared<Watcher>();
    stage->addChild(victim);
    int first = 0;
    // This listener has to be registered before the weak one, so that it runs first and the weak
    // owner is already gone when its turn comes.
    stage->addEventListener(DisplayEvent::ENTER_FRAME, [&](Event&) {
        ++first;
        // Drops the last owner of the listener below before it is reached.
        if (!victim) return;
        stage->removeChild(victim.get());
        victim.reset();
    });
    stage->addWeakEventListener(DisplayEvent::ENTER_FRAME, victim, &Watcher::onEvent);
    stage->tick();
    stage->tick();
    // The first listener runs on both ticks, while the dead weak binding has left the list, which
    // leaves a count of 1.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(stage->listenerCount(DisplayEvent::ENTER_FRAME), 1u);
}

TEST(StageNoticeTest, ChildOutlivingItsParentHasNoDanglingLinks) {
    std::shared_ptr<Sprite> child = boxSprite("child", 0, 0, 1, 1);
    {
        auto stage = std::make_shared<Stage>(375, 512);
        auto parent = boxSprite("parent", 0, 0, 1, 1);
        stage->addChild(parent);
        parent->addChild(child);
    }
    // Parent and stage died with the block while the child lived on, so their teardown has to
    // clear the child's links. An object without a parent is its own root.
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->stage(), nullptr);
    EXPECT_EQ(child->root(), child.get());
}

}  // namespace
}  // namespace reel
