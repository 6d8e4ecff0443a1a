/*
 * Checks how a drag property carries an object under the pointer and how the drag ends: by a
 * pointer release, by stopDragging(), or by removing the property. Pointer calls on the stage
 * drive the drag, and the object's position, parent and size are read back after each step. The
 * fixture logs start and release events in order, so a missing or doubled release shows up as a
 * wrong sequence. Constructor flags choose whether the object moves to the stage, returns when
 * released, and grows while carried.
 */
#include "property/core/DragableProperty.h"
#include "property/inner/PropertyEvent.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/StagedPropertyFixture.h"
#include "reel/display/DisplayEvents.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace kh::test {
namespace {

using ::testing::ElementsAre;

class DragablePropertyTest : public StagedPropertyFixture {
  protected:
    // Attaches a drag property to `ui` and logs its events, heard on the property, as
    // "start" and "release".
    std::shared_ptr<DragableProperty> attach(const std::shared_ptr<reel::DisplayObject>& ui,
                                             bool moveToStage = false, bool releaseAndBack = false,
                                             bool zoomin = false) {
        // The null third argument is the payload, which the tests using this helper do not need.
        // Both listeners are in place before the property is attached, so no event can be missed.
        auto drag =
            std::make_shared<DragableProperty>(moveToStage, releaseAndBack, nullptr, zoomin);
        drag->addEventListener(PropertyEvent::DRAG_START,
                               [this](reel::Event&) { events.push_back("start"); });
        drag->addEventListener(PropertyEvent::DRAG_RELEASE,
                               [this](reel::Event&) { events.push_back("release"); });
        PropertyManager::addProperty(ui, drag);
        return drag;
    }

    std::vector<std::string> events;
};

// One way a drag can end: whether the object is sent back, and where its origin must then be. The
// name becomes part of the test name, so it may hold only letters, digits and underscores.
struct ReleaseCase {
    const char* name;
    bool releaseAndBack;
    double endX, endY;
};

class DragReleaseTest : public DragablePropertyTest,
                        public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(DragReleaseTest, CarriesWithThePressOffsetAndReleasesAnywhere) {
    const ReleaseCase& c = GetParam();
    auto tool = box(100, 100, 40, 40);
    auto drag = attach(tool, false, c.releaseAndBack);

    // Pressed 10 right of and 5 below the origin: the origin stays that far from the
    // pointer.
    stage.pointerDown(110, 105);
    EXPECT_TRUE(drag->isDragging());
    EXPECT_THAT(events, ElementsAre("start"));
    // With the offset of (10, 5), a pointer at (200, 300) puts the origin at (190, 295).
    stage.pointerMove(200, 300);
    EXPECT_DOUBLE_EQ(tool->x(), 190);
    EXPECT_DOUBLE_EQ(tool->y(), 295);
    stage.pointerMove(350, 20);
    EXPECT_DOUBLE_EQ(tool->x(), 340);
    EXPECT_DOUBLE_EQ(tool->y(), 15);
    // Let go far from the object: the drag still ends.
    stage.pointerMove(10, 500);
    stage.pointerUp(10, 500);

    EXPECT_FALSE(drag->isDragging());
    EXPECT_THAT(events, ElementsAre("start", "release"));
    EXPECT_DOUBLE_EQ(tool->x(), c.endX);
    EXPECT_DOUBLE_EQ(tool->y(), c.endY);
    // The object no longer follows the pointer.
    stage.pointerMove(50, 50);
    EXPECT_DOUBLE_EQ(tool->x(), c.endX);
    EXPECT_EQ(stage.dragTarget(), nullptr);
}

// Both cases let go at (10, 500). Sent back, the tool returns to (100, 100); otherwise it stays at
// the pointer less the press offset, (10 - 10, 500 - 5) = (0, 495).
INSTANTIATE_TEST_SUITE_P(Release, DragReleaseTest,
                         ::testing::Values(ReleaseCase{"sent_back", true, 100, 100},
                                           ReleaseCase{"stays_where_dropped", false, 0, 495}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DragablePropertyTest, MoveToStageCarriesTheOriginUnderThePointerAndSendsBackIntoItsParent) {
    auto tray = box(50, 300, 200, 100);
    auto sibling = makeBox(0, 0, 10, 10);
    auto tool = makeBox(20, 10, 40, 40);
    tray->addChild(tool);
    // Added after the tool, so the tool starts at index 0, and its index of 1 after the return
    // shows that it was put on top.
    tray->addChild(sibling);
    attach(tool, true, true);

    // In stage coordinates the tool starts at (70, 310), so this press is 10 right of and 10 below
    // its origin. Moving to the stage drops that offset: the origin jumps to the pointer itself.
    stage.pointerDown(80, 320);
    EXPECT_EQ(tool->parent(), &stage);
    EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), tool.get());
    EXPECT_DOUBLE_EQ(tool->x(), 80);
    EXPECT_DOUBLE_EQ(tool->y(), 320);
    stage.pointerMove(200, 100);
    EXPECT_DOUBLE_EQ(tool->x(), 200);
    EXPECT_DOUBLE_EQ(tool->y(), 100);

    stage.pointerUp(200, 100);
    // Back on top of its parent's children, at its old place in the parent.
    EXPECT_EQ(tool->parent(), tray.get());
    EXPECT_EQ(tray->getChildIndex(tool.get()), 1);
    EXPECT_DOUBLE_EQ(tool->x(), 20);
    EXPECT_DOUBLE_EQ(tool->y(), 10);
}

// With no return, the tool keeps the stage as its parent and stays where the pointer let go, in
// stage coordinates.
TEST_F(DragablePropertyTest, MoveToStageWithoutReturnLeavesTheObjectOnTheStage) {
    auto tray = box(50, 300, 200, 100);
    auto tool = makeBox(20, 10, 40, 40);
    tray->addChild(tool);
    attach(tool, true, false);
    stage.pointerDown(80, 320);
    stage.pointerMove(120, 140);
    stage.pointerUp(120, 140);
    EXPECT_EQ(tool->parent(), &stage);
    EXPECT_DOUBLE_EQ(tool->x(), 120);
    EXPECT_DOUBLE_EQ(tool->y(), 140);
}

TEST_F(DragablePropertyTest, StopDraggingEndsTheDragOnceAndRaisesTheReleaseInsideTheCall) {
    auto tool = box(100, 100, 40, 40);
    auto drag = attach(tool, false, true);
    drag->stopDragging(true);
    EXPECT_TRUE(events.empty()) << "outside a drag nothing happens";

    stage.pointerDown(110, 110);
    stage.pointerMove(200, 200);
    // The argument decides whether the tool goes back, overriding the releaseAndBack flag it was
    // attached with: the tool stays at 200 - 10 = 190.
    drag->stopDragging(false);
    EXPECT_THAT(events, ElementsAre("start", "release"));
    EXPECT_DOUBLE_EQ(tool->x(), 190);
    // The drag is already over, so even a request to send the tool back must neither move it nor
    // raise a second release.
    drag->stopDragging(true);
    // The player's release after the owner ended the drag ends nothing more.
    stage.pointerUp(200, 200);
    EXPECT_THAT(events, ElementsAre("start", "release"));
    EXPECT_DOUBLE_EQ(tool->x(), 190);

    // This drag starts with the tool at (190, 190), so that is the place to return to, not the
    // original (100, 100).
    stage.pointerDown(200, 200);
    stage.pointerMove(250, 250);
    drag->stopDragging(true);
    EXPECT_DOUBLE_EQ(tool->x(), 190) << "back to where this drag began";
    EXPECT_DOUBLE_EQ(tool->y(), 190);
}

TEST_F(DragablePropertyTest, RemovalMidDragReleasesFirstSendsBackThenDetaches) {
    auto tool = box(100, 100, 40, 40);
    auto drag = attach(tool, false, true);
    bool linkedAtRelease = false;
    double xAtRelease = 0;
    // Records the state seen from inside the release event. The tool must already be back at 100
    // while the property is still linked to it; the link is cleared only afterwards.
    drag->addEventListener(PropertyEvent::DRAG_RELEASE, [&](reel::Event&) {
        linkedAtRelease = drag->ui() == tool;
        xAtRelease = tool->x();
    });

    stage.pointerDown(110, 110);
    stage.pointerMove(300, 300);
    PropertyManager::removeProperty(drag);
    EXPECT_THAT(events, ElementsAre("start", "release"));
    EXPECT_TRUE(linkedAtRelease);
    EXPECT_DOUBLE_EQ(xAtRelease, 100);
    EXPECT_EQ(drag->ui(), nullptr);
    EXPECT_FALSE(drag->isDragging());

    // Detached: presses and moves do nothing.
    stage.pointerMove(200, 200);
    stage.pointerUp(200, 200);
    // The tool is back at (100, 100), so this tap lands on it and would start a drag if the
    // property still listened.
    tap(110, 110);
    EXPECT_THAT(events, ElementsAre("start", "release"));
    EXPECT_DOUBLE_EQ(tool->x(), 100);
}

TEST_F(DragablePropertyTest, AttachedAgainAfterRemovalDragsAsAFreshOne) {
    auto tool = box(100, 100, 40, 40);
    auto drag = attach(tool, false, true);
    PropertyManager::removeProperty(drag);
    tap(110, 110);
    EXPECT_TRUE(events.empty());

    // The same property object is attached a second time. One start and one release in the log
    // show that the earlier attachment left no doubled listeners behind.
    PropertyManager::addProperty(tool, drag);
    stage.pointerDown(110, 110);
    stage.pointerMove(150, 150);
    EXPECT_DOUBLE_EQ(tool->x(), 140);
    stage.pointerUp(150, 150);
    EXPECT_THAT(events, ElementsAre("start", "release"));
    EXPECT_DOUBLE_EQ(tool->x(), 100);
}

TEST_F(DragablePropertyTest, EventsReachTheObjectBeforeTheProperty) {
    auto tool = box(100, 100, 40, 40);
    auto drag = attach(tool);
    std::vector<std::string> order;
    tool->addEventListener(PropertyEvent::DRAG_START, [&](reel::Event& e) {
        order.push_back("object");
        // Listeners receive a plain reel::Event reference, so the cast confirms that the object is
        // sent a real PropertyEvent.
        EXPECT_NE(dynamic_cast<PropertyEvent*>(&e), nullptr);
    });
    drag->addEventListener(PropertyEvent::DRAG_START,
                           [&](reel::Event&) { order.push_back("property"); });
    stage.pointerDown(110, 110);
    EXPECT_THAT(order, ElementsAre("object", "property"));
}

TEST_F(DragablePropertyTest, GrowsWhileCarriedAndComesBackToItsSize) {
    auto tool = box(100, 100, 40, 20);
    auto drag = attach(tool, false, false, true);
    stage.pointerDown(110, 110);
    // ZOOM_SECONDS is in seconds and advance() takes milliseconds. At the end of the growth the
    // size is 1.3 times the original: 40 x 20 becomes 52 x 26.
    advance(DragableProperty::ZOOM_SECONDS * 1000);
    EXPECT_NEAR(tool->width(), 52, 1e-9);
    EXPECT_NEAR(tool->height(), 26, 1e-9);
    stage.pointerUp(110, 110);
    // Read with no time advanced, so the size must come back at once on release instead of through
    // a tween.
    EXPECT_NEAR(tool->width(), 40, 1e-9);
    EXPECT_NEAR(tool->height(), 20, 1e-9);

    // Let go while still growing: no tween is left to change the size afterwards.
    stage.pointerDown(110, 110);
    advance(100);
    stage.pointerUp(110, 110);
    EXPECT_FALSE(world.tweens.isTweening(tool.get()));
    advance(500);
    EXPECT_NEAR(tool->width(), 40, 1e-9);
    EXPECT_NEAR(tool->height(), 20, 1e-9);
}

TEST_F(DragablePropertyTest, PressOnAnObjectOffTheStageIsIgnored) {
    auto tool = makeBox(0, 0, 40, 40);
    auto drag = attach(tool);
    // The tool was never added to the stage, so a pointer call there could not reach it; the press
    // is dispatched to it by hand.
    reel::MouseEvent press(reel::MouseEvent::MOUSE_DOWN, 10, 10);
    tool->dispatchEvent(press);
    EXPECT_FALSE(drag->isDragging());
    EXPECT_TRUE(events.empty());
}

TEST_F(DragablePropertyTest, ObjectTakenOffTheStageMidDragStillGetsItsRelease) {
    auto tool = box(100, 100, 40, 40);
    auto drag = attach(tool, false, true);
    stage.pointerDown(110, 110);
    // From here on the pointer calls no longer hit the tool, so the release has to reach the drag
    // by way of the stage.
    stage.removeChild(tool.get());
    stage.pointerMove(200, 200);
    stage.pointerUp(200, 200);
    EXPECT_THAT(events, ElementsAre("start", "release"));
    EXPECT_DOUBLE_EQ(tool->x(), 100);
}

TEST_F(DragablePropertyTest, ReleaseListenerThatRemovesThePropertyEndsItCleanly) {
    auto tool = box(100, 100, 40, 40);
    auto drag = attach(tool, false, true);
    // Removal normally ends a running drag with a release. Called from within the release itself,
    // it must not raise another, and the property must still end up detached and gone from the
    // manager.
    drag->addEventListener(PropertyEvent::DRAG_RELEASE,
                           [&](reel::Event&) { PropertyManager::removeProperty(drag); });
    stage.pointerDown(110, 110);
    stage.pointerUp(110, 110);
    EXPECT_THAT(events, ElementsAre("start", "release"));
    EXPECT_EQ(drag->ui(), nullptr);
    EXPECT_EQ(PropertyManager::size(), 0u);
}

TEST_F(DragablePropertyTest, CarriesItsPayloadUntilDisposed) {
    auto tool = box(100, 100, 40, 40);
    // Built directly because attach() always passes a null payload. Removing the property clears
    // the payload, so an owner that needs it must read it before then.
    auto drag = std::make_shared<DragableProperty>(false, true, reel::Value("tool1"));
    PropertyManager::addProperty(tool, drag);
    EXPECT_EQ(drag->dragData().toText(), "tool1");
    PropertyManager::removeProperty(drag);
    EXPECT_TRUE(drag->dragData().isNull());
}

}  // namespace
}  // namespace kh::test
