#include "property/core/DragableProperty.h"
#include "property/core/GetFreeProperty.h"
#include "property/inner/PropertyEvent.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/StagedPropertyFixture.h"
#include "reel/display/DisplayEvents.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

namespace kh::test {
namespace {

struct GateCase {
    const char* name;
    bool interceptStage;
};
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

// A dragged tool in a tray on the stage: the tool at (100, 100), 60 x 60, with a grip
// drawn inside it that takes the pointer itself (so the press targets a child of the
// tool) and a badge over its corner. Everyone on the event's path listens for
// pointer-down: the tray in the capture phase, the grip, the tool (before the gate was
// attached) and the stage.
class GetFreeDragGateTest : public StagedPropertyFixture,
                            public ::testing::WithParamInterface<GateCase> {
  protected:
    void SetUp() override {
        StagedPropertyFixture::SetUp();
        // The gate as the adverts' host has it (--ads placeholder).
        answers[HostCommand::GAME_SETTINGS] = reel::Value::record({{"embedUIAds", true}});
        tray = box(0, 0, 1, 1);
        tool = makeBox(100, 100, 60, 60);
        tray->addChild(tool);
        grip = makeBox(10, 10, 40, 40);
        tool->addChild(grip);
        badge = makeBox(40, -10, 30, 30);
        tool->addChild(badge);

        drag = std::make_shared<DragableProperty>(false, true);
        drag->addEventListener(PropertyEvent::DRAG_START, [this](reel::Event&) { ++dragStarts; });
        PropertyManager::addProperty(tool, drag);
        for (auto [who, source] :
             {std::pair<const char*, reel::EventDispatcher*>{"grip", grip.get()},
              {"tool", tool.get()},
              {"stage", &stage}}) {
            source->addEventListener(
                reel::MouseEvent::MOUSE_DOWN,
                [this, who = std::string(who)](reel::Event&) { heard.push_back(who); });
        }
        tray->addEventListener(
            reel::MouseEvent::MOUSE_DOWN, [this](reel::Event&) { heard.push_back("tray capture"); },
            0, /*useCapture=*/true);

        gate = std::make_shared<GetFreeProperty>(badge, GetParam().interceptStage);
        PropertyManager::addProperty(tool, gate);
    }

    std::size_t adRequests() const { return callsOf(HostCommand::SHOW_EMBED_UI_AD).size(); }

    std::shared_ptr<reel::Sprite> tray;
    std::shared_ptr<reel::Sprite> tool;
    std::shared_ptr<reel::Sprite> grip;
    std::shared_ptr<reel::Sprite> badge;
    std::shared_ptr<DragableProperty> drag;
    std::shared_ptr<GetFreeProperty> gate;
    int dragStarts = 0;
    std::vector<std::string> heard;
};

TEST_P(GetFreeDragGateTest, FirstPressReachesNoListenerAndStartsNoDrag) {
    ASSERT_EQ(stage.hitTarget(130, 130), grip.get());
    stage.pointerDown(130, 130);
    // A capture listener of the tray lies outside the control: with the gate on the stage
    // it comes after the gate; with the gate on the control it comes before.
    if (GetParam().interceptStage)
        EXPECT_THAT(heard, ::testing::IsEmpty());
    else
        EXPECT_THAT(heard, ::testing::ElementsAre("tray capture"));
    EXPECT_EQ(dragStarts, 0);
    EXPECT_EQ(stage.dragTarget(), nullptr);
    EXPECT_EQ(adRequests(), 1u);
    EXPECT_FALSE(badge->visible());
    EXPECT_EQ(gate->ui(), nullptr);
    stage.pointerUp(130, 130);

    // The second press is the control's own: it drags, and every listener hears it.
    heard.clear();
    stage.pointerDown(130, 130);
    EXPECT_EQ(dragStarts, 1);
    EXPECT_THAT(heard, ::testing::ElementsAre("tray capture", "grip", "tool", "stage"));
    stage.pointerMove(200, 200);
    EXPECT_NEAR(tool->x(), 170, 1e-9);
    stage.pointerUp(200, 200);
    EXPECT_EQ(adRequests(), 1u);
}

TEST_P(GetFreeDragGateTest, PressElsewhereIsNotTaken) {
    auto other = box(250, 400, 50, 50);
    tap(270, 420);
    tap(10, 300);
    EXPECT_EQ(adRequests(), 0u);
    EXPECT_TRUE(badge->visible());
    EXPECT_EQ(gate->ui(), tool);
    EXPECT_THAT(heard, ::testing::ElementsAre("stage", "stage"));
    // Still armed for the control's first press.
    stage.pointerDown(130, 130);
    EXPECT_EQ(dragStarts, 0);
    EXPECT_EQ(adRequests(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, GetFreeDragGateTest,
                         ::testing::Values(GateCase{"OnTheControl", false},
                                           GateCase{"InterceptStage", true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kh::test
