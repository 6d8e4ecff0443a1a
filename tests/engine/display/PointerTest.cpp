/*
 * Checks how the stage turns raw pointer positions into events: which object a press lands on, how
 * the event bubbles up, when a release makes a click, and how a drag moves its object.
 * PointerScene builds a fresh tree for each test, and two tables of stage points run over it; the
 * drag tests build smaller trees of their own. The listeners run inside pointerDown and pointerUp,
 * so a test reads what they recorded right after the call. A listener on the stage learns which
 * object was hit from the event's target, because the event bubbles up to it.
 */
#include "DisplayTestUtil.h"
#include "reel/display/DisplayEvents.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

using test::boxShape;
using test::boxSprite;

// A small scene:
//   back     full-stage background
//   panel    (100,100) 100x100, with
//     button (110,110) a circle of radius 20 around (130,130), with plain art inside
//     deco   (100,180) plain art 20x10 in a sprite that is not itself a target
//     hidden (160,160) 30x30, invisible
//   locked   (250,100) 80x80, children do not take the pointer
//   ghost    (250,300) 80x80, not itself a target; its child is
//   overlay  (0,400) 375x112, takes no pointer at all
class PointerScene : public ::testing::Test {
  protected:
    void SetUp() override {
        stage->setName("stage");
        // Children added later lie on top, so the background goes in first; added last, it would
        // take the hits meant for the other objects.
        stage->addChild(boxSprite("back", 0, 0, 375, 512));
        panel = boxSprite("panel", 100, 100, 100, 100);
        stage->addChild(panel);
        button = std::make_shared<Sprite>();
        button->setName("button");
        button->setPosition(10, 10);
        // The circle is centred on (20,20) so that its bounding box starts at the button's origin.
        // The corners of that box are off the art, which the route table relies on.
        button->graphics().beginFill(0xFFFFFF);
        button->graphics().drawCircle(20, 20, 20);
        // The icon is a shape, not a sprite, and covers (125,125) to (135,135) on the stage, so a
        // press at (130,130) lands on it but must be reported for the button.
        button->addChild(boxShape("icon", 15, 15, 10, 10));
        panel->addChild(button);
        auto deco = std::make_shared<Sprite>();
        deco->setName("deco");
        deco->setPosition(0, 80);
        deco->setMouseEnabled(false);
        deco->addChild(boxShape("decoArt", 0, 0, 20, 10));
        panel->addChild(deco);
        auto hidden = boxSprite("hidden", 60, 60, 30, 30);
        hidden->setVisible(false);
        panel->addChild(hidden);
        auto locked = boxSprite("locked", 250, 100, 80, 80);
        // Covers (250,100) to (290,140), so a press at (260,110) would reach this child if its
        // parent did not take the hit for it.
        locked->addChild(boxSprite("lockedKid", 0, 0, 40, 40));
        locked->setMouseChildren(false);
        stage->addChild(locked);
        auto ghost = boxSprite("ghost", 250, 300, 80, 80);
        // The child covers only the upper left quarter of ghost, which leaves ghost's own art bare
        // at (320,370).
        ghost->addChild(boxSprite("ghostKid", 0, 0, 40, 40));
        ghost->setMouseEnabled(false);
        stage->addChild(ghost);
        auto overlay = boxSprite("overlay", 0, 400, 375, 112);
        overlay->setMouseEnabled(false);
        overlay->setMouseChildren(false);
        stage->addChild(overlay);
    }

    // Events carry their target as a plain EventDispatcher. One that is not a DisplayObject gives
    // "?", which matches no name in the scene, so a comparison fails instead of crashing.
    std::string nameOf(EventDispatcher* d) {
        auto* o = dynamic_cast<DisplayObject*>(d);
        return o ? o->name() : "?";
    }

    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    // Handles for tests that add listeners to these two or drop the button; the other objects are
    // owned by the tree and known to the tests by name.
    std::shared_ptr<Sprite> panel, button;
};

// The point is in stage coordinates, and target is the name of the object expected to get the
// press.
struct RouteCase {
    const char* what;
    double x, y;
    const char* target;
};

class PointerRouteTest : public PointerScene, public ::testing::WithParamInterface<RouteCase> {};

// Each point is checked twice, by the target a stage listener sees and by hitTarget, so the event
// route and the plain query have to agree.
TEST_P(PointerRouteTest, DownGoesToTheInnermostObjectThatTakesThePointer) {
    const auto& c = GetParam();
    std::string heard;
    stage->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event& e) { heard = nameOf(e.target()); });
    stage->pointerDown(c.x, c.y);
    EXPECT_EQ(heard, c.target) << c.what;
    EXPECT_EQ(stage->hitTarget(c.x, c.y)->name(), c.target) << c.what;
}

// Where an object does not take the pointer, the hit goes to what lies above it in the tree or
// behind it. At (111,111) the distance to the circle's centre (130,130) is about 26.9, more than
// the radius 20, so the panel behind is hit. At (105,185) deco's art is hit, but deco is no target
// and its parent panel gets the press.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerRouteTest,
    ::testing::Values(
        RouteCase{"background", 50, 50, "back"},
        RouteCase{"container's own art", 150, 150, "panel"},
        RouteCase{"plain art inside a sprite hits the sprite", 130, 130, "button"},
        RouteCase{"inside the circle's box but off the circle", 111, 111, "panel"},
        RouteCase{"hidden objects are skipped", 175, 175, "panel"},
        RouteCase{"plain art in a non-target sprite hits the next one up", 105, 185, "panel"},
        RouteCase{"mouseChildren false takes the hit for its subtree", 260, 110, "locked"},
        RouteCase{"mouseEnabled false passes to its children", 260, 310, "ghostKid"},
        RouteCase{"mouseEnabled false own art is transparent", 320, 370, "back"},
        RouteCase{"an object taking no pointer at all", 50, 450, "back"},
        RouteCase{"outside every object", 500, 50, "stage"}));

TEST_F(PointerScene, EventsBubbleFromTheTargetToTheStage) {
    std::vector<std::string> order;
    double localX = -1, stageX = -1;
    for (DisplayObject* o :
         std::initializer_list<DisplayObject*>{stage.get(), panel.get(), button.get()}) {
        // The object is captured by value because the loop variable is gone when the listener
        // runs; the other locals outlive the one press below.
        o->addEventListener(MouseEvent::MOUSE_DOWN, [&, o](Event& e) {
            order.push_back(o->name());
            auto& me = static_cast<MouseEvent&>(e);
            // Read at the stage, the last stop of the bubbling, to show that localX is not
            // converted for the listening object: the button's origin is at x 100 + 10 = 110, and
            // 135 - 110 = 25.
            if (o == stage.get()) {
                localX = me.localX;
                stageX = me.stageX;
            }
            EXPECT_EQ(e.target(), button.get());
        });
    }
    stage->pointerDown(135, 128);
    EXPECT_EQ(order, (std::vector<std::string>{"button", "panel", "stage"}));
    // Local coordinates are the target's.
    EXPECT_DOUBLE_EQ(localX, 25);
    EXPECT_DOUBLE_EQ(stageX, 135);
}

struct ClickCase {
    const char* what;
    double downX, downY, upX, upY;
    const char* click;  // target of the click, or "" for none
};

class ClickTest : public PointerScene, public ::testing::WithParamInterface<ClickCase> {};

// A click needs a release over the pressed object or something inside it, and its target is the
// object pressed. Comparing the whole list also catches a second click for one press.
TEST_P(ClickTest, ClickOnlyWhenUpOverTheObjectPressed) {
    const auto& c = GetParam();
    std::vector<std::string> clicks;
    int stageUps = 0;
    stage->addEventListener(MouseEvent::CLICK,
                            [&](Event& e) { clicks.push_back(nameOf(e.target())); });
    stage->addEventListener(MouseEvent::MOUSE_UP, [&](Event&) { ++stageUps; });
    stage->pointerDown(c.downX, c.downY);
    // A move between press and release must not cancel the click.
    stage->pointerMove((c.downX + c.upX) / 2, (c.downY + c.upY) / 2);
    stage->pointerUp(c.upX, c.upY);
    if (*c.click) {
        EXPECT_EQ(clicks, std::vector<std::string>{c.click}) << c.what;
    } else {
        EXPECT_TRUE(clicks.empty()) << c.what;
    }
    // The stage hears every release, wherever it happens.
    EXPECT_EQ(stageUps, 1) << c.what;
}

// The pair of panel and button shows that the rule has a direction: pressing the button and
// releasing on the panel at (180,180) gives nothing, while pressing the panel there and releasing
// on the button clicks the panel.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickTest,
    ::testing::Values(ClickCase{"same object", 130, 130, 132, 128, "button"},
                      ClickCase{"released over its container", 130, 130, 180, 180, ""},
                      ClickCase{"released inside the pressed container", 180, 180, 130, 130,
                                "panel"},
                      ClickCase{"released outside the stage", 130, 130, 600, 900, ""},
                      ClickCase{"pressed on the bare stage", 500, 50, 520, 60, "stage"}));

TEST_F(PointerScene, UpWithoutDownIsNoClick) {
    int clicks = 0;
    stage->addEventListener(MouseEvent::CLICK, [&](Event&) { ++clicks; });
    stage->pointerUp(130, 130);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerScene, ObjectRemovedInItsOwnHandlerIsSafeAndGetsNoClick) {
    std::weak_ptr<Sprite> watch = button;
    int clicks = 0, ups = 0;
    // The listener holds a raw pointer because a shared one, stored in the button itself, would
    // keep the button alive and the weak pointer would not expire.
    Sprite* raw = button.get();
    button->addEventListener(MouseEvent::MOUSE_DOWN,
                             [raw](Event&) { raw->parent()->removeChild(raw); });
    button->addEventListener(MouseEvent::CLICK, [&](Event&) { ++clicks; });
    stage->addEventListener(MouseEvent::MOUSE_UP, [&](Event&) { ++ups; });
    button.reset();  // the tree is the only owner now
    stage->pointerDown(130, 130);
    // The button has to be gone as soon as pointerDown returns, so the stage must not own the
    // pressed object until the release.
    EXPECT_TRUE(watch.expired());
    stage->pointerUp(130, 130);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ups, 1);
}

TEST_F(PointerScene, ClickHandlerMayDropItsObject) {
    std::weak_ptr<Sprite> watch = button;
    Sprite* raw = button.get();
    int panelClicks = 0;
    button->addEventListener(MouseEvent::CLICK, [raw](Event&) { raw->parent()->removeChild(raw); });
    // The panel hears the click after the button's own listener has taken the button out of the
    // tree, so bubbling can't depend on the button's current parent.
    panel->addEventListener(MouseEvent::CLICK, [&](Event&) { ++panelClicks; });
    button.reset();
    stage->pointerDown(130, 130);
    stage->pointerUp(130, 130);
    EXPECT_TRUE(watch.expired());
    // The bubbling path was fixed when the click started.
    EXPECT_EQ(panelClicks, 1);
}

// The holder's scale of 2 puts the tool's origin at 10 + 2 * 20 = 50 on the stage, so the press at
// (60,70) is (5,10) in the tool. The move by (100,20) on the stage is (50,10) in the holder, which
// takes the tool from (20,20) to (70,30).
TEST(DragTest, FollowsThePointerKeepingThePressOffset) {
    auto stage = std::make_shared<Stage>(375, 512);
    auto holder = boxSprite("holder", 10, 10, 1, 1);
    holder->setScale(2);
    stage->addChild(holder);
    auto tool = boxSprite("tool", 20, 20, 30, 30);
    holder->addChild(tool);
    tool->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) { tool->startDrag(); });
    stage->addEventListener(MouseEvent::MOUSE_UP, [&](Event&) { tool->stopDrag(); });

    stage->pointerDown(60, 70);  // tool local (5, 10)
    const Point grab = tool->globalToLocal({60, 70});
    EXPECT_TRUE(tool->isDragging());
    stage->pointerMove(160, 90);
    // The same point of the tool stays under the pointer; moves count in the parent's
    // (scaled) space.
    const Point under = tool->localToGlobal(grab);
    EXPECT_NEAR(under.x, 160, 1e-9);
    EXPECT_NEAR(under.y, 90, 1e-9);
    EXPECT_NEAR(tool->x(), 70, 1e-9);
    EXPECT_NEAR(tool->y(), 30, 1e-9);
    // The last 10 stage units add 5 in the holder, even though the listener ends the drag during
    // this same call.
    stage->pointerUp(170, 90);
    EXPECT_FALSE(tool->isDragging());
    EXPECT_NEAR(tool->x(), 75, 1e-9);  // the release position still counts
    stage->pointerMove(300, 300);
    EXPECT_NEAR(tool->x(), 75, 1e-9);
}

// A tray holding a tool: pressed, carried and let go anywhere on the stage, with the
// stage's pointer-up handler ending the drag and, with `back`, sending the tool home.
struct CarryCase {
    const char* name;
    bool toStage;  // the press moves the tool to the top of the stage first
    bool back;
};

class CarryTest : public ::testing::TestWithParam<CarryCase> {};

// The tool starts at (50 + 20, 400 + 10) = (70,410) on the stage and is pressed at (80,420), an
// offset of (10,10). Dragged within the tray it keeps that offset; moved to the stage first, its
// origin jumps to the pointer and the offset is zero.
TEST_P(CarryTest, ReleaseHandlerEndsTheDragAndItsPlacementHolds) {
    const CarryCase& c = GetParam();
    auto stage = std::make_shared<Stage>(375, 512);
    auto tray = boxSprite("tray", 50, 400, 200, 100);
    stage->addChild(tray);
    auto tool = boxSprite("tool", 20, 10, 40, 40);
    tray->addChild(tool);
    auto other = boxSprite("other", 300, 0, 75, 75);
    stage->addChild(other);
    std::vector<std::string> log;
    Point home{};
    struct {
        DisplayObjectContainer* parent = nullptr;
    } start;
    tool->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) {
        if (!tool->stage()) return;
        // Position and parent are saved before the tool changes parents, since both are
        // overwritten below.
        home = {tool->x(), tool->y()};
        start.parent = tool->parent();
        if (c.toStage) {
            // addChild takes the tool from its old parent but keeps its x and y, so they are set
            // to stage coordinates here. startDrag comes last because it measures the offset from
            // the final place.
            tool->setPosition(stage->mouseX(), stage->mouseY());
            stage->addChild(tool);
        }
        tool->startDrag();
        log.push_back("start");
    });
    stage->addEventListener(MouseEvent::MOUSE_UP, [&](Event&) {
        // The stage hears releases that end no drag too, such as the second one below, and these
        // must not place the tool again.
        if (!tool->isDragging()) return;
        tool->stopDrag();
        if (c.back) {
            if (c.toStage) start.parent->addChild(tool);
            // The saved position is in the tray's space, so it is right only with the tool back in
            // the tray. It must also survive the rest of pointerUp: a drag update after the
            // listeners would overwrite it.
            tool->setPosition(home.x, home.y);
        }
        log.push_back("release");
    });

    stage->pointerDown(80, 420);  // 10 units into the tool, right and down
    stage->pointerMove(150, 200);
    const Point origin = tool->localToGlobal({0, 0});
    if (c.toStage) {
        EXPECT_NEAR(origin.x, 150, 1e-9) << c.name;  // its origin under the pointer
        EXPECT_NEAR(origin.y, 200, 1e-9) << c.name;
    } else {
        EXPECT_NEAR(origin.x, 140, 1e-9) << c.name;  // the press offset kept
        EXPECT_NEAR(origin.y, 190, 1e-9) << c.name;
    }
    // Let go over another object: the stage hears the release all the same.
    stage->pointerMove(330, 30);
    stage->pointerUp(330, 30);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "release"})) << c.name;
    EXPECT_FALSE(tool->isDragging());
    // Without the return home the tool rests at (320,20) in the tray case and at (330,30) in the
    // stage case, both far from its start at (70,410).
    const Point rest = tool->localToGlobal({0, 0});
    stage->pointerMove(10, 10);
    stage->pointerUp(10, 10);
    EXPECT_EQ(tool->localToGlobal({0, 0}), rest) << "no longer follows";
    if (c.back) {
        EXPECT_EQ(tool->parent(), tray.get());
        EXPECT_EQ(rest, (Point{70, 410}));
    } else {
        // The cast gives both branches of the conditional one common pointer type.
        EXPECT_EQ(tool->parent(),
                  c.toStage ? static_cast<DisplayObject*>(stage.get()) : tray.get());
        EXPECT_NE(rest, (Point{70, 410}));
    }
    // The stage keeps the last pointer position, in its space and in any object's.
    EXPECT_DOUBLE_EQ(stage->mouseX(), 10);
    EXPECT_DOUBLE_EQ(tray->mouseY(), 10 - 400);
}

// The last argument names the test instances; GoogleTest needs such names to be unique and made of
// letters and digits, so the case names have no spaces.
INSTANTIATE_TEST_SUITE_P(Ways, CarryTest,
                         ::testing::Values(CarryCase{"inParentBack", false, true},
                                           CarryCase{"inParentStays", false, false},
                                           CarryCase{"onStageBack", true, true},
                                           CarryCase{"onStageStays", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DragTest, OneObjectAtATimeAndRemovalEndsTheDrag) {
    auto stage = std::make_shared<Stage>(375, 512);
    auto a = boxSprite("a", 0, 0, 10, 10);
    auto b = boxSprite("b", 100, 0, 10, 10);
    stage->addChild(a);
    stage->addChild(b);
    // No pointer event has come yet, so the drag measures from (0,0), and the move to (50,50)
    // takes b from x 100 to 150. Starting b's drag ends a's, which stays at 0.
    a->startDrag();
    b->startDrag();
    EXPECT_FALSE(a->isDragging());
    EXPECT_EQ(stage->dragTarget(), b.get());
    stage->pointerMove(50, 50);
    EXPECT_DOUBLE_EQ(a->x(), 0);
    EXPECT_DOUBLE_EQ(b->x(), 150);
    // Leaving the stage ends the drag, although b itself is still alive through the test's handle.
    stage->removeChild(b.get());
    stage->pointerMove(60, 60);
    EXPECT_DOUBLE_EQ(b->x(), 150);
    EXPECT_EQ(stage->dragTarget(), nullptr);
    b.reset();
    stage->pointerMove(70, 70);  // a dead drag target is harmless
}

}  // namespace
}  // namespace reel
