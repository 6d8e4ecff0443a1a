// HeartLevel: the body-cleaning stage, run from the six-screen tool tray.
#include "assets/UIAssets.h"
#include "kit/api/GameError.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "levels/heart/ConnectionPanel.h"
#include "levels/heart/HeartArt.h"
#include "levels/heart/HeartLevel.h"
#include "levels/heart/HeartModule.h"
#include "levels/heart/Musics.h"
#include "levels/heart/RecordToolOver.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItem.h"
#include "modules/cure/ToolItemStatus.h"
#include "property/core/GetFreeProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "reel/tween/Easing.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

#include <string_view>

namespace kh {

namespace {

// Folds only A to Z, so the result does not depend on the locale. The length test comes first and
// keeps text[i] in range; an empty prefix matches any text. "Dirty1_a" starts with "dirty1", while
// "dirt" is too short and fails at once.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(text[i]) != lower(prefix[i])) return false;
    }
    return true;
}

// Gives the caller a non-null clip or throws, so the results can be used unchecked. The object
// itself must not be null, since the message reads its name.
std::shared_ptr<reel::MovieClip> clipOf(const std::shared_ptr<reel::DisplayObject>& object) {
    auto clip = std::dynamic_pointer_cast<reel::MovieClip>(object);
    if (!clip) throw GameError("tray child " + object->name() + " is not a clip");
    return clip;
}

}  // namespace

// --- Set-up -------------------------------------------------------------------------

void HeartLevel::addTool() {
    auto tray = std::dynamic_pointer_cast<reel::DisplayObjectContainer>(create(TRAY_SUFFIX));
    if (!tray) throw GameError(levelID() + TRAY_SUFFIX + " is not a container");
    toolMc_ = tray;
    addChild(toolMc_);
    // The fit makes one screen exactly a sixth of the tray's width, which trayNextScreenAfterWait
    // relies on for its step. The height is read afterwards, so it is that of the fitted tray.
    LayoutUtils::adjustWidthTo(*toolMc_, TRAY_SCREENS * GameInfo::stageOriginalWidth());
    toolMcH_ = toolMc_->height();
    // traySlideUp brings the tray to y = stage height, so one tray height below that is its
    // lowered place. With a stage 768 high and a tray of 200, that is y 968 against 768.
    toolMc_->setY(GameInfo::stageOriginalHeight() + toolMcH_);
    // Hidden until the opening speech is over.
    toolMc_->setVisible(false);
    toolPlate_ = heart_art::child(*toolMc_, "ToolPlate");
    // The plate's resting y, from which toolHideDisplay works out both of its targets.
    toolPlateY_ = toolPlate_->y();
}

// The cure engine has to exist before the loops here and in addToolMc, since both register art
// with it. It is built, and its three listeners added, only when there is none yet.
void HeartLevel::addDirtyAndTool() {
    if (!cureModule_) {
        cureModule_ = std::make_unique<CureModule>();
        cureModule_->addEventListener(CureEvent::TOOL_ALL_DIRTY_CLEANED, this,
                                      &HeartLevel::toolAllDirtyCleanedHandler);
        cureModule_->addEventListener(CureEvent::MODULE_ALL_DIRTY_CLEANED, this,
                                      &HeartLevel::AllDirtyCleanedHandler);
        cureModule_->addEventListener(CureEvent::TOOL_STATUS_CHANGE, this,
                                      &HeartLevel::toolStatusChangeHandler);
    }
    // A copy: registering spots does not change the body's children, but art may.
    const auto children = bodyMc_->children();
    for (const auto& child : children) {
        const std::string& name = child->name();
        // This test must come before the plain "dirty" one, which would match these names too and
        // hand the first tool's spot to the cure engine. It is a prefix test, so "dirty12" lands
        // here as well, while "dirty2" goes to the engine.
        if (startsWithNoCase(name, "dirty1")) {
            // The first tool's own spot; with several, the last counts.
            dirty1Mc_ = clipOf(child);
            // The spot's current frame is the measure of how clean it is, so it has to stand still
            // on the first one until the tool touches it.
            dirty1Mc_->gotoAndStop(1);
        } else if (startsWithNoCase(name, "dirty")) {
            cureModule_->addCureItemUI(child);
        }
    }
    addToolMc();
}

void HeartLevel::addToolMc() {
    const auto self = weakSelf().lock();
    const auto children = toolMc_->children();
    for (const auto& child : children) {
        const std::string& name = child->name();
        // Matches "tool1" anywhere in the name, and both looks of the first tool come through
        // here. "tool1_2" must be clicked before it can be dragged; the other look can be dragged
        // from the start.
        if (name.find("tool1") != std::string::npos) {
            auto look = clipOf(child);
            look->gotoAndStop(TOOL1_FRAME_START);
            if (name == "tool1_2") {
                tool12Mc_ = look;
                PropertyManager::addProperty(
                    look, std::make_shared<GetFreeProperty>(heart_art::child(*look, "getfree_mc")),
                    {}, true);
                look->addWeakEventListener(reel::MouseEvent::CLICK, self,
                                           &HeartLevel::onTool1Click);
            } else {
                tool1Mc_ = look;
                look->addWeakEventListener(reel::MouseEvent::MOUSE_DOWN, self,
                                           &HeartLevel::onTool1Down);
            }
        } else if (name == "tool2" || name == "tool3" || name == "tool4" || name == "tool5") {
            cureModule_->addToolItemUI(child, TOOL_FLAGS_HIDING);
        } else if (name == "tool6") {
            cureModule_->addToolItemUI(child, TOOL6_FLAGS);
        } else if (name == "tool3Game") {
            tool3Game_ = child;
            child->addWeakEventListener(reel::MouseEvent::MOUSE_DOWN, self,
                                        &HeartLevel::onTool3GameDown);
        }
    }
    // Stays hidden until onConnectionSuccess shows it. This has to follow the loop, which is where
    // the tool gets registered.
    if (auto tool3 = cureModule_->getToolItemByName("tool3")) tool3->ui()->setVisible(false);
}

// --- First tool ---------------------------------------------------------------------

void HeartLevel::onTool1Click(reel::Event&) {
    if (!tool12Mc_) return;
    tool12Mc_->gotoAndStop(TOOL1_FRAME_IDLE);
    // The click works once: without this, a later click would set the frame again and add the
    // press listener again.
    tool12Mc_->removeEventListener(reel::MouseEvent::CLICK, this, &HeartLevel::onTool1Click);
    tool12Mc_->addWeakEventListener(reel::MouseEvent::MOUSE_DOWN, weakSelf().lock(),
                                    &HeartLevel::onTool1Down);
}

void HeartLevel::onTool1Down(reel::Event& event) {
    // Refuses a second drag during the first, any drag once the spot is clean, and a press when
    // the art has no spot to clean.
    if (draggingTool1_ || tool1Done_ || !dirty1Mc_) return;
    std::shared_ptr<reel::MovieClip> look;
    if (tool1Mc_ && event.currentTarget() == tool1Mc_.get()) look = tool1Mc_;
    if (tool12Mc_ && event.currentTarget() == tool12Mc_.get()) look = tool12Mc_;
    if (!look) return;

    Musics::instance().playEffect(Musics::Effect::DOWN);
    downMc_ = look;
    // Kept before startDrag moves the look, so that ontool1Over can put it back in its place.
    downMcPoint_ = {look->x(), look->y()};
    tool1Name_ = look->name();
    const auto& other = look == tool1Mc_ ? tool12Mc_ : tool1Mc_;
    if (other) other->setVisible(false);
    toolHideDisplay(false);
    look->gotoAndStop(TOOL1_FRAME_AWAY);
    look->startDrag();
    // The spot's origin in stage coordinates, taken once per drag; onDownMcFrame tests against
    // this point and does not follow the spot if it moves.
    dirtty1Point_ = dirty1Mc_->localToGlobal({0, 0});

    draggingTool1_ = true;
    const auto self = weakSelf().lock();
    look->addWeakEventListener(reel::DisplayEvent::ENTER_FRAME, self, &HeartLevel::onDownMcFrame);
    // The release is heard on the stage because the pointer need not be over the look when it
    // comes. The stage is remembered so that the listener is removed from the same one later.
    if (reel::Stage* on = stage()) {
        on->addWeakEventListener(reel::MouseEvent::MOUSE_UP, self, &HeartLevel::onStageUP);
        upStage_ = on;
    }
    circleTip_ = UIAssets::circleTip();
    circleTip_->setPosition(0, 0);
    dirty1Mc_->addChild(circleTip_);
}

void HeartLevel::onDownMcFrame(reel::Event&) {
    if (!draggingTool1_ || !downMc_) return;
    const reel::Stage* on = stage();
    if (!on) return;
    // The look's bounding box is tested, not its drawn shape. The spot's clip plays only while the
    // box covers the point, so cleaning advances with contact time: after a release at frame 12 of
    // 30, the next drag has 18 frames left to play.
    if (downMc_->getBounds(on).contains(dirtty1Point_)) {
        downMc_->gotoAndStop(TOOL1_FRAME_OVER);
        dirty1Mc_->play();
        if (dirty1Mc_->currentFrame() == dirty1Mc_->totalFrames()) {
            // Set for good, so onTool1Down takes no more presses. The drag is then ended before
            // the tray moves, which puts the look back in its place in the tray first.
            tool1Done_ = true;
            ontool1Over();
            trayDown();
            trayNextScreenAfterWait();
            recordPushName("tool1");
        }
    } else {
        downMc_->gotoAndStop(TOOL1_FRAME_AWAY);
        dirty1Mc_->stop();
    }
}

void HeartLevel::onStageUP(reel::Event&) {
    ontool1Over();
}

void HeartLevel::ontool1Over() {
    // Reached from the release and from the finished spot; the flag lets only the first of them
    // undo the drag.
    if (!draggingTool1_) return;
    draggingTool1_ = false;
    if (tool1Mc_) tool1Mc_->setVisible(true);
    if (tool12Mc_) tool12Mc_->setVisible(true);
    toolHideDisplay(true);
    if (circleTip_ && circleTip_->parent()) circleTip_->parent()->removeChild(circleTip_.get());
    circleTip_.reset();
    downMc_->removeEventListener(reel::DisplayEvent::ENTER_FRAME, this, &HeartLevel::onDownMcFrame);
    if (upStage_)
        upStage_->removeEventListener(reel::MouseEvent::MOUSE_UP, this, &HeartLevel::onStageUP);
    upStage_ = nullptr;
    downMc_->stopDrag();
    downMc_->gotoAndStop(TOOL1_FRAME_IDLE);
    // Must follow stopDrag, or the drag could move the look away again.
    downMc_->setPosition(downMcPoint_.x, downMcPoint_.y);
    // The spot keeps the frame it reached: the next drag goes on from there.
    dirty1Mc_->stop();
}

// --- Connection game ----------------------------------------------------------------

void HeartLevel::onTool3GameDown(reel::Event&) {
    // Hiding the button keeps a second press from opening another panel while this one is being
    // played.
    if (!tool3Game_ || !tool3Game_->visible()) return;
    tool3Game_->setVisible(false);
    toolHideDisplay(false);
    connection_ = std::make_shared<ConnectionPanel>(levelID());
    addChild(connection_);
    const auto self = weakSelf().lock();
    connection_->addWeakEventListener(ConnectionPanel::LEVEL_SUCCESS, self,
                                      &HeartLevel::onConnectionSuccess);
    connection_->addWeakEventListener(ConnectionPanel::LEVEL_FAIL, self,
                                      &HeartLevel::onConnectionFail);
}

void HeartLevel::onConnectionSuccess(reel::Event&) {
    // The game button stays hidden after a win, so the game is not offered again; the real tool
    // appears instead.
    if (auto tool3 = cureModule_->getToolItemByName("tool3")) tool3->ui()->setVisible(true);
    toolHideDisplay(true);
}

void HeartLevel::onConnectionFail(reel::Event&) {
    // The button returns so the child can try again, and tool 3 stays hidden.
    if (tool3Game_) tool3Game_->setVisible(true);
    toolHideDisplay(true);
}

// --- Cure tools ---------------------------------------------------------------------

void HeartLevel::toolStatusChangeHandler(CureEvent& event) {
    const std::shared_ptr<ToolItem>& tool = event.toolItem();
    if (!tool) return;
    const std::string& status = tool->status();
    if (status == ToolItemStatus::DRAGGING) toolHideDisplay(false);
    if (status == ToolItemStatus::UNAVAILABLE) trayDown();
    // A tool with hidden art leaves the plate as it is. A visible tool that becomes unavailable
    // goes through both steps: the tray drops at once, and the plate slides back to its resting y
    // within it.
    if ((status == ToolItemStatus::NORMAL || status == ToolItemStatus::UNAVAILABLE) && tool->ui() &&
        tool->ui()->visible()) {
        toolHideDisplay(true);
    }
}

void HeartLevel::toolAllDirtyCleanedHandler(CureEvent& event) {
    const std::shared_ptr<ToolItem>& tool = event.toolItem();
    if (tool && tool->ui()) recordPushName(CureModule::keyOf(tool->ui()->name()));
    trayNextScreenAfterWait();
}

void HeartLevel::AllDirtyCleanedHandler(CureEvent&) {
    // Lets the heart stage be built only once, and only out of the body stage; a repeated event
    // changes nothing.
    if (heartModule_ || phase_ != Phase::BodyStage) return;
    phase_ = Phase::HeartStage;
    heartModule_ = std::make_shared<HeartModule>(levelID());
    // Hidden for a moment while the renderer draws its art ahead into the caches: shown
    // at once, the whole heart stage would be painted from its vectors in one frame.
    heartModule_->setVisible(false);
    heartModule_->setDrawAhead(true);
    addChild(heartModule_);
    if (reel::Loop* loop = Runtime::get().loop) {
        // The task holds the level weakly, so a level destroyed during the wait is not touched.
        // The stage is checked again as well, since it may be gone by then.
        revealTask_ = loop->scheduler().after(HEART_REVEAL_DELAY_MS, [weak = weakSelf()] {
            if (auto self = weak.lock()) {
                self->revealTask_ = 0;
                if (self->heartModule_) self->heartModule_->setVisible(true);
            }
        });
    } else {
        // Without a loop nothing would reveal the stage later, so it shows at once.
        heartModule_->setVisible(true);
    }
    heartModule_->addWeakEventListener(HeartModule::HEART_OVER, weakSelf().lock(),
                                       &HeartLevel::onHeartOver);
    heartModule_->addWeakEventListener(HeartModule::QUIT_TAKEN, weakSelf().lock(),
                                       &HeartLevel::onHeartQuit);
}

void HeartLevel::recordPushName(const std::string& name) {
    RecordToolOver::recordPushName(name, recordIcon_);
}

// --- Tray and plate -----------------------------------------------------------------

void HeartLevel::toolHideDisplay(bool show) {
    reel::TweenManager* manager = Runtime::get().tweens;
    if (!manager || !toolPlate_) return;
    // Both targets are absolute, so a slide cut short by another cannot make the plate drift. With
    // a resting y of 20 and a height of 150 it moves between 20 and 170.
    const double y = show ? toolPlateY_ : toolPlateY_ + toolPlate_->height();
    manager->to(toolPlate_, PLATE_SLIDE_S, {{"y", y}});
}

void HeartLevel::trayDown() {
    if (!toolMc_) return;
    toolMc_->setY(GameInfo::stageOriginalHeight() + toolMcH_);
}

void HeartLevel::trayNextScreenAfterWait() {
    reel::TweenManager* manager = Runtime::get().tweens;
    if (!manager || !toolMc_) return;
    reel::TweenOptions wait;
    wait.delay = TRAY_WAIT_DELAY_S;
    // The sideways step waits until the tray is below the screen, where the jump cannot be seen.
    // For a tray 6144 wide each step is 1024, taking x from 0 to -1024.
    wait.onComplete = [weak = weakSelf()] {
        auto self = weak.lock();
        if (!self) return;
        self->toolMc_->setX(self->toolMc_->x() - self->toolMc_->width() / TRAY_SCREENS);
        self->traySlideUp(0);
    };
    // After trayDown the tray is already at this y, so the tween only passes the time: 0.5 s of
    // delay and 0.5 s of tween. If the tray is still up, it slides down instead.
    manager->to(toolMc_, TRAY_WAIT_S, {{"y", GameInfo::stageOriginalHeight() + toolMcH_}},
                std::move(wait));
}

void HeartLevel::traySlideUp(double delaySeconds) {
    reel::TweenManager* manager = Runtime::get().tweens;
    if (!manager || !toolMc_) return;
    reel::TweenOptions up;
    up.delay = delaySeconds;
    // Overshoots the resting place a little, then settles on it.
    up.ease = reel::ease::backOut;
    manager->to(toolMc_, TRAY_SLIDE_S, {{"y", GameInfo::stageOriginalHeight()}}, std::move(up));
}

}  // namespace kh
