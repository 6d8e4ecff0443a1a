/*
 * Runs the heart operation of a level: it builds the heart, a tray of tools and the corner buttons
 * from the level's art, then leads the player through the tools one tray screen at a time. The
 * cure engine handles the tools in CURE_TOOLS and reports back through two events, while tool 9 is
 * dragged and checked here frame by frame. Either way a finished tool drops the tray, which
 * returns one screen further along, and is recorded. Tool 11 also opens a panel: winning it leads
 * to HEART_OVER, and its removal offers tool 11 again. Timers and tween ends hold weak handles,
 * and dispose cuts the listeners and pending timers.
 */
#include "levels/heart/HeartModule.h"

#include "assets/UIAssets.h"
#include "game/GameEvent.h"
#include "kit/api/AdAPI.h"
#include "kit/api/GameError.h"
#include "kit/api/UtilsAPI.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "levels/heart/HeartArt.h"
#include "levels/heart/InsecticidalPanel.h"
#include "levels/heart/Musics.h"
#include "levels/heart/RecordToolOver.h"
#include "modules/ad/AppStoreButton.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureItem.h"
#include "modules/cure/CureItemProperty.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItem.h"
#include "modules/cure/ToolItemProperty.h"
#include "modules/cure/ToolItemStatus.h"
#include "property/core/ButtonProperty.h"
#include "property/core/GetFreeProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kh {

namespace {

// Art symbols are asked for by level id plus suffix: for a level "a1" the heart is "a1_heart".
constexpr const char* BG_SUFFIX = "_bg2";
constexpr const char* HEART_SUFFIX = "_heart";
constexpr const char* RED_FRAME_SUFFIX = "_redFrame";
constexpr const char* TRAY_SUFFIX = "_tool2";
constexpr const char* HOME_SUFFIX = "_homeBtn";
constexpr const char* RECORD_SUFFIX = "_record_icon";
// Names of nested art: the vessel sits inside "heart", itself a child of the heart symbol; the
// plate is a child of the tray, and the overlay a child of tool 9's gated look.
constexpr const char* HEART_CLIP = "heart";
constexpr const char* VESSEL = "vessel";
constexpr const char* TOOL_PLATE = "ToolPlate";
constexpr const char* GET_FREE_OVERLAY = "getfree_mc";
constexpr const char* QUIT_KEY_SUFFIX = "/LEVEL_QUIT";

// Corner buttons, in points: their distance from the top, the gap below the home button.
constexpr double CORNER_TOP_PT = 60;
constexpr double PROMO_GAP_PT = 10;
// The cross-promotion icon's size in points.
constexpr int PROMO_ICON_PAD = 80;
constexpr int PROMO_ICON_PHONE = 45;
// Buttons stand this share of their width in from the side edge.
constexpr double CORNER_INSET = 0.6;

constexpr int TOOL7_FLAGS = ToolItemProperty::UNAVAILABLE_WHEN_ALL_CLEANED |
                            ToolItemProperty::HIDE_UNTILL_CLEANED_WHEN_CATCHED;
// Tool 11 goes without UNAVAILABLE_WHEN_ALL_CLEANED, because it has to be picked up again when its
// panel goes away.
constexpr int TOOL11_FLAGS = ToolItemProperty::HIDE_UNTILL_CLEANED_WHEN_CATCHED;

// The length test must come first: std::equal reads as many characters from text as prefix holds
// and would run past the end of a shorter name.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // std::tolower is undefined for negative values, which a plain char can hold, hence the
        // casts.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// The cure-engine tools of the tray, by exact name, with their flags.
struct CureTool {
    const char* name;
    int flags;
};
// Tool 9 is left out on purpose, since addDirtyAndTool wires it to this class instead of the
// engine.
constexpr CureTool CURE_TOOLS[] = {
    {"tool7", TOOL7_FLAGS},
    {"tool8", TOOL7_FLAGS},
    {"tool10", TOOL7_FLAGS},
    {"tool11", TOOL11_FLAGS},
};

// May be null; the callers then set the end position at once instead of animating.
reel::TweenManager* tweens() {
    return Runtime::get().tweens;
}

// Turns points into stage units: first scaled by the screen's density, then from screen height to
// stage height.
double points(double n) {
    return LayoutUtils::screenHeightToStageHeight(n * GameInfo::dpiScaleFactor());
}

// A container's children are switched along with it, as the tray's tools are children that take
// presses of their own.
void setInput(reel::DisplayObject& object, bool on) {
    object.setMouseEnabled(on);
    if (auto* container = object.asContainer()) container->setMouseChildren(on);
}

}  // namespace

HeartModule::HeartModule(std::string levelID) : levelID_(std::move(levelID)) {
    initUI();
    addEventListener(reel::DisplayEvent::REMOVED_FROM_STAGE, this,
                     &HeartModule::onRemovedFromStage);
}

// Removal is final: dispose drops the listeners and nothing here adds them again, so a removed
// module can't be put back to work.
void HeartModule::onRemovedFromStage(reel::Event&) {
    dispose();
}

HeartModule::~HeartModule() {
    dispose();
}

// Needs a shared owner, which does not exist until make_shared returns; nothing the constructor
// runs may therefore depend on it.
std::weak_ptr<HeartModule> HeartModule::weakSelf() {
    return std::static_pointer_cast<HeartModule>(shared());
}

std::shared_ptr<reel::DisplayObject> HeartModule::create(const char* suffix) const {
    return heart_art::create(levelID_, suffix);
}

// The order sets the layers, later children lying over earlier ones: background, heart, red frame,
// tray, buttons. addDirtyAndTool comes last because it searches the children of the finished heart
// and tray.
void HeartModule::initUI() {
    addBg();
    addBody();
    addTool();
    initBtnUI();
    addDirtyAndTool();
}

void HeartModule::addBg() {
    bg_ = create(BG_SUFFIX);
    addChild(bg_);
}

void HeartModule::addBody() {
    heartMc_ = std::dynamic_pointer_cast<reel::MovieClip>(create(HEART_SUFFIX));
    if (!heartMc_) throw GameError("art symbol " + levelID_ + HEART_SUFFIX + " is not a clip");
    LayoutUtils::adjustSize(*heartMc_);
    heartMc_->setPosition(GameInfo::stageOriginalWidth() * 0.5,
                          GameInfo::stageOriginalHeight() * 0.5);
    // The vessel stays hidden until tool 10 has cleaned its spots; toolAllDirtyCleanedHandler then
    // shows it.
    heart_art::child(*heart_art::clip(*heartMc_, HEART_CLIP), VESSEL)->setVisible(false);
    addChild(heartMc_);
    redFrame_ = create(RED_FRAME_SUFFIX);
    addChild(redFrame_);
}

// The tray rests at y = H and hides one tray height lower. With H = 1024 and a tray 200 high, it
// starts at 1224 and slides up to 1024.
void HeartModule::addTool() {
    const double W = GameInfo::stageOriginalWidth();
    const double H = GameInfo::stageOriginalHeight();
    toolMc_ = create(TRAY_SUFFIX);
    if (!toolMc_->asContainer())
        throw GameError("the tray " + levelID_ + TRAY_SUFFIX + " is not a container");
    addChild(toolMc_);
    // Fitted before the height is read, so that toolMcH_ is the height as displayed; every hidden
    // position is worked out from it.
    LayoutUtils::adjustWidthTo(*toolMc_, TRAY_SCREENS * W);
    toolMcH_ = toolMc_->height();
    toolMc_->setY(H + toolMcH_);
    traySlideUp(TRAY_ENTRY_DELAY_S, false);
    toolPlate_ = heart_art::child(*toolMc_, TOOL_PLATE);
    // The plate's resting place, kept because toolHideDisplay later moves the plate away from it.
    toolPlateY_ = toolPlate_->y();
}

void HeartModule::initBtnUI() {
    const double W = GameInfo::stageOriginalWidth();
    homeBtn_ = create(HOME_SUFFIX);
    LayoutUtils::adjustSize(*homeBtn_);
    // With W = 768 and a button 100 wide, x is 768 - 60 = 708. The record icon mirrors this on the
    // left, at x = 60.
    homeBtn_->setPosition(W - homeBtn_->width() * CORNER_INSET,
                          homeBtn_->height() * 0.5 + points(CORNER_TOP_PT));
    addChild(homeBtn_);
    PropertyManager::addProperty(homeBtn_, std::make_shared<ButtonProperty>());
    homeBtn_->addEventListener(reel::MouseEvent::CLICK, this, &HeartModule::onHomeBtnClick);

    appStoreBtn_ = AppStoreButton::create(GameInfo::isPad() ? PROMO_ICON_PAD : PROMO_ICON_PHONE);
    // Placed from the home button's final position, so the home button has to be laid out first.
    appStoreBtn_->setPosition(homeBtn_->x(),
                              homeBtn_->y() + homeBtn_->height() + points(PROMO_GAP_PT));
    addChild(appStoreBtn_);

    recordIcon_ = create(RECORD_SUFFIX);
    LayoutUtils::adjustSize(*recordIcon_);
    recordIcon_->setPosition(recordIcon_->width() * CORNER_INSET,
                             recordIcon_->height() * 0.5 + points(CORNER_TOP_PT));
    addChild(recordIcon_);
    PropertyManager::addProperty(recordIcon_, std::make_shared<ButtonProperty>());
    recordIcon_->addEventListener(reel::MouseEvent::CLICK, this, &HeartModule::onClickRecordIcon);
}

// Sorts the art's children by name: spots and tools go to the cure engine, except those of tool 9,
// which are kept in members and driven by the onTool1 handlers. Missing tool 9 art throws here, so
// the later handlers can use both looks and both spots without null checks.
void HeartModule::addDirtyAndTool() {
    if (!cureModule_) {
        cureModule_ = std::make_unique<CureModule>();
        cureModule_->addEventListener(CureEvent::TOOL_ALL_DIRTY_CLEANED, this,
                                      &HeartModule::toolAllDirtyCleanedHandler);
        cureModule_->addEventListener(CureEvent::TOOL_STATUS_CHANGE, this,
                                      &HeartModule::toolStatusChangeHandler);
    }
    // Registering never moves art, but walk copies all the same.
    const auto spots = heartMc_->children();
    for (const auto& spot : spots) {
        const std::string& name = spot->name();
        if (!startsWithNoCase(name, "dirty")) continue;
        // Both longer prefixes are tested before the general case; "dirty10_1", for example,
        // matches neither and is registered without flags.
        if (startsWithNoCase(name, "dirty11")) {
            cureModule_->addCureItemUI(spot, CureItemProperty::RESET_WHEN_AIMED);
        } else if (startsWithNoCase(name, "dirty9")) {
            auto clip = std::dynamic_pointer_cast<reel::MovieClip>(spot);
            if (!clip) throw GameError("art child " + name + " is not a clip");
            // Held on the first frame, because onDownMcFrame reads the spot's progress from its
            // current frame.
            clip->gotoAndStop(1);
            (name == DIRTY9_FREE ? dirty91Mc_ : dirty92Mc_) = clip;
        } else {
            cureModule_->addCureItemUI(spot);
        }
    }
    if (!dirty91Mc_ || !dirty92Mc_)
        throw GameError("the heart art lacks " +
                        std::string(dirty91Mc_ ? DIRTY9_GATED : DIRTY9_FREE));

    const auto tools = toolMc_->asContainer()->children();
    for (const auto& tool : tools) {
        const std::string& name = tool->name();
        // The gated look first waits for a CLICK, which unlocks it; the free look can be dragged
        // from the start.
        if (name.find("tool9") != std::string::npos) {
            auto clip = std::dynamic_pointer_cast<reel::MovieClip>(tool);
            if (!clip) throw GameError("tray child " + name + " is not a clip");
            clip->gotoAndStop(TOOL9_FRAME_START);
            if (name == TOOL9_GATED) {
                tool92Mc_ = clip;
                PropertyManager::addProperty(clip, std::make_shared<GetFreeProperty>(
                                                       heart_art::child(*clip, GET_FREE_OVERLAY)));
                clip->addEventListener(reel::MouseEvent::CLICK, this, &HeartModule::onTool1Click);
            } else {
                if (name == TOOL9_FREE) tool91Mc_ = clip;
                clip->addEventListener(reel::MouseEvent::MOUSE_DOWN, this,
                                       &HeartModule::onTool1Down);
            }
            continue;
        }
        for (const CureTool& cure : CURE_TOOLS) {
            // Whole names are compared, so other children of the tray, such as the plate, are
            // passed over.
            if (name == cure.name) cureModule_->addToolItemUI(tool, cure.flags);
        }
    }
    if (!tool91Mc_ || !tool92Mc_)
        throw GameError("the tray lacks " + std::string(tool91Mc_ ? TOOL9_GATED : TOOL9_FREE));
}

// Trades the click listener for the press listener, so unlocking happens once and the next press
// starts a drag through onTool1Down.
void HeartModule::onTool1Click(reel::Event&) {
    // The gate swallowed the press this click ends: from now on the look drags.
    tool92Unlocked_ = true;
    tool92Mc_->gotoAndStop(TOOL9_FRAME_UNLOCKED);
    tool92Mc_->removeEventListener(reel::MouseEvent::CLICK, this, &HeartModule::onTool1Click);
    tool92Mc_->addEventListener(reel::MouseEvent::MOUSE_DOWN, this, &HeartModule::onTool1Down);
}

// Starts a drag of tool 9: remembers where the look came from, picks its spot, lowers the plate
// and hands over to onDownMcFrame. The drag ends in ontool1Over, either from onStageUP when let go
// too early or from tool9Finished.
void HeartModule::onTool1Down(reel::Event& event) {
    // One drag at a time; after the touch the spot plays on alone.
    if (checkingTool9_ || disposed_) return;
    auto* pressed = dynamic_cast<reel::MovieClip*>(event.currentTarget());
    reel::Stage* stage = this->stage();
    if (!pressed || !stage) return;

    Musics::instance().playEffect(Musics::Effect::DOWN);
    downMc_ = std::static_pointer_cast<reel::MovieClip>(pressed->shared());
    // Must be read before startDrag moves the look; ontool1Over puts it back here.
    downMcPoint_ = {downMc_->x(), downMc_->y()};
    tool1Name_ = downMc_->name();
    // The pressed look decides the spot: tool9_1 works on dirty9_1, otherwise dirty9_2 is used.
    // The other look and spot are hidden so that one pair remains.
    const bool free = downMc_ == tool91Mc_;
    (free ? tool92Mc_ : tool91Mc_)->setVisible(false);
    (free ? dirty92Mc_ : dirty91Mc_)->setVisible(false);
    (free ? dirty91Mc_ : dirty92Mc_)->setVisible(true);
    dirty1Mc_ = free ? dirty91Mc_ : dirty92Mc_;

    toolHideDisplay(false);
    downMc_->gotoAndStop(TOOL9_FRAME_AWAY);
    downMc_->startDrag();
    // The spot's origin in global coordinates, taken once per drag. Moving the heart during a drag
    // would leave this point behind.
    dirtty1Point_ = dirty1Mc_->localToGlobal({0, 0});

    checkingTool9_ = true;
    tool9Touched_ = false;
    downMc_->addEventListener(reel::DisplayEvent::ENTER_FRAME, this, &HeartModule::onDownMcFrame);
    // Listened for on the stage rather than on the look, so a release counts wherever the pointer
    // is.
    stage->addEventListener(reel::MouseEvent::MOUSE_UP, this, &HeartModule::onStageUP);

    circleTip_ = UIAssets::circleTip();
    if (circleTip_) {
        // At the spot's own origin, the tip marks the very point that the look has to cover.
        circleTip_->setPosition(0, 0);
        dirty1Mc_->addChild(circleTip_);
    }
}

// A release before the touch cancels the drag. After the touch the spot finishes by itself, so a
// release must not end it.
void HeartModule::onStageUP(reel::Event&) {
    if (checkingTool9_ && !tool9Touched_) ontool1Over();
}

// Runs each frame of a drag. Until the look's bounds contain the spot's origin, the spot stands
// still. The first contact latches tool9Touched_, and from then on the spot plays to its last
// frame: one of 30 frames is told to play on frames 1 to 29 and finishes the tool on 30.
void HeartModule::onDownMcFrame(reel::Event&) {
    if (!checkingTool9_ || !downMc_ || !dirty1Mc_) return;
    reel::Stage* stage = this->stage();
    // Once touched the look is hidden where it was let go of: the spot plays on alone.
    const bool over = tool9Touched_ || (stage && downMc_->getBounds(stage).contains(dirtty1Point_));
    if (!over) {
        downMc_->gotoAndStop(TOOL9_FRAME_AWAY);
        dirty1Mc_->stop();
        return;
    }
    if (!tool9Touched_) {
        tool9Touched_ = true;
        downMc_->gotoAndStop(TOOL9_FRAME_OVER);
        downMc_->stopDrag();
        downMc_->setVisible(false);
        hideCureItem("dirty8_1");
        hideCureItem("dirty8_2");
        if (stage)
            stage->removeEventListener(reel::MouseEvent::MOUSE_UP, this, &HeartModule::onStageUP);
        // Keeps other tools from being picked up while the spot plays; tool9Finished turns input
        // back on.
        setInput(*toolMc_, false);
    }
    if (dirty1Mc_->currentFrame() >= dirty1Mc_->totalFrames()) {
        tool9Finished();
        return;
    }
    dirty1Mc_->play();
}

// Ends the drag before moving the tray, so the look is back in its place on the tray when the next
// screen arrives. Both looks are recorded under the one name "tool9".
void HeartModule::tool9Finished() {
    downMc_->setVisible(true);
    ontool1Over();
    setInput(*toolMc_, true);
    trayDown();
    trayNextScreenAfterWait();
    recordPushName("tool9");
}

// Shared end of a cancelled and a completed drag: shows both looks, removes the tip, raises the
// plate and returns the look to where it was pressed. Clearing checkingTool9_ is what allows the
// next press to start a drag.
void HeartModule::ontool1Over() {
    tool91Mc_->setVisible(true);
    tool92Mc_->setVisible(true);
    if (circleTip_) {
        if (auto* parent = circleTip_->parent()) parent->removeChild(circleTip_.get());
        circleTip_.reset();
    }
    toolHideDisplay(true);
    checkingTool9_ = false;
    if (downMc_) {
        downMc_->removeEventListener(reel::DisplayEvent::ENTER_FRAME, this,
                                     &HeartModule::onDownMcFrame);
        downMc_->stopDrag();
        downMc_->gotoAndStop(TOOL9_FRAME_AWAY);
        downMc_->setPosition(downMcPoint_.x, downMcPoint_.y);
    }
    if (reel::Stage* stage = this->stage())
        stage->removeEventListener(reel::MouseEvent::MOUSE_UP, this, &HeartModule::onStageUP);
    if (dirty1Mc_) dirty1Mc_->stop();
}

// Keeps the plate in step with the engine's tools: down while one is dragged, back when it is put
// away. A tool that has become unavailable also drops the tray at once, without a tween.
void HeartModule::toolStatusChangeHandler(CureEvent& event) {
    const std::shared_ptr<ToolItem>& tool = event.toolItem();
    if (!tool) return;
    const std::string& status = tool->status();
    if (status == ToolItemStatus::DRAGGING) toolHideDisplay(false);
    if (status == ToolItemStatus::UNAVAILABLE)
        toolMc_->setY(GameInfo::stageOriginalHeight() + toolMcH_);
    if (status == ToolItemStatus::NORMAL || status == ToolItemStatus::UNAVAILABLE) {
        const std::string key = CureModule::keyOf(tool->ui()->name());
        // Tools 7 and 8 bring the plate back at once; the others only once they show
        // again after their spot.
        if (key == "tool7" || key == "tool8" || tool->ui()->visible()) toolHideDisplay(true);
    }
}

// Runs when a tool has cleaned all its spots. The tray moves on for each tool, even tool 11 on the
// last screen; onRemoveTool11Panel undoes that step if the panel goes away.
void HeartModule::toolAllDirtyCleanedHandler(CureEvent& event) {
    const std::shared_ptr<ToolItem>& tool = event.toolItem();
    if (!tool) return;
    const std::string name = CureModule::keyOf(tool->ui()->name());

    trayDown();
    trayNextScreenAfterWait();
    if (name == "tool10") {
        // Tool 10 changes the picture: the vessel appears and the spots of tools 7, 9 and 10 give
        // way to it.
        heart_art::child(*heart_art::clip(*heartMc_, HEART_CLIP), VESSEL)->setVisible(true);
        hideCureItem("dirty10_1");
        hideCureItem("dirty7_1");
        hideCureItem("dirty7_2");
        if (dirty1Mc_) dirty1Mc_->setVisible(false);
    }
    if (name == "tool11") openInsecticidalPanel();
    recordPushName(name);
}

void HeartModule::openInsecticidalPanel() {
    panel_ = std::make_shared<InsecticidalPanel>(levelID_);
    addChild(panel_);
    panel_->addEventListener(InsecticidalPanel::PANEL_OVER, this, &HeartModule::onTool11PanelOver);
    panel_->addEventListener(InsecticidalPanel::PANEL_REMOVED, this,
                             &HeartModule::onRemoveTool11Panel);
}

// The win: hides the last spot, then waits HEART_OVER_DELAY_MS before resetting the heart clip and
// raising HEART_OVER. Without a loop this happens at once.
void HeartModule::onTool11PanelOver(reel::Event&) {
    hideCureItem(DIRTY11);
    reel::Loop* loop = Runtime::get().loop;
    auto finish = [weak = weakSelf()] {
        auto self = weak.lock();
        if (!self || self->disposed_) return;
        // Cleared before the event goes out, so a listener that disposes of the module does not
        // cancel a task that is already running. The local self keeps the module alive meanwhile.
        self->heartOverTask_ = 0;
        heart_art::clip(*self->heartMc_, HEART_CLIP)->gotoAndStop(1);
        self->dispatchEvent(HEART_OVER);
    };
    if (!loop) {
        finish();
        return;
    }
    heartOverTask_ = loop->scheduler().after(HEART_OVER_DELAY_MS, std::move(finish));
}

void HeartModule::onRemoveTool11Panel(reel::Event&) {
    // Shown again but still counted clean: the next pick-up of tool 11 aims at it and so
    // resets it.
    if (auto item = cureModule_->getCureItemByName(DIRTY11)) item->setAvailable(true);
    toolHideDisplay(true);
    // Back to tool 11's screen, whatever tray move was still pending.
    const double screen = toolMc_->width() / TRAY_SCREENS;
    // A pending wait would end by shifting the tray one more screen to the left, past tool 11.
    if (reel::TweenManager* t = tweens()) t->killTweensOf(toolMc_.get());
    // The fifth screen is four screens along: a tray 5000 wide has screens of 1000, so x becomes
    // -4000.
    toolMc_->setX(-screen * (TRAY_SCREENS - 1));
    trayDown();
    traySlideUp(0, true);
}

// Both targets are worked out from the stored resting place, not the current one, so repeated
// calls don't add up. With a rest of 20 and a plate 150 high, down is 170 and back is 20.
void HeartModule::toolHideDisplay(bool show) {
    reel::TweenManager* t = tweens();
    if (!toolPlate_) return;
    const double y = show ? toolPlateY_ : toolPlateY_ + toolPlate_->height();
    if (!t) {
        toolPlate_->setY(y);
        return;
    }
    t->to(std::weak_ptr<reel::Animatable>(toolPlate_), PLATE_SLIDE_S, {{"y", y}});
}

void HeartModule::recordPushName(const std::string& name) {
    RecordToolOver::recordPushName(name, recordIcon_);
}

void HeartModule::onClickRecordIcon(reel::Event&) {
    RecordToolOver::GetToolData(levelID_);
}

// Quits in two steps: the advert is requested now, and the tracking call and LEVEL_QUIT follow
// after QUIT_DELAY_MS. quitting_ is not reset, so a module quits at most once.
void HeartModule::onHomeBtnClick(reel::Event&) {
    // One quit: a second click while the first waits would send a second advert and quit.
    if (quitting_ || disposed_) return;
    quitting_ = true;
    RecordToolOver::ToolOverFalse();
    AdAPI::showSceneChangeAd();
    auto quit = [weak = weakSelf()] {
        auto self = weak.lock();
        if (!self) return;
        self->quitTask_ = 0;
        UtilsAPI::track(self->levelID_ + QUIT_KEY_SUFFIX);
        self->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    };
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) {
        quit();
        return;
    }
    quitTask_ = loop->scheduler().after(QUIT_DELAY_MS, std::move(quit));
}

void HeartModule::trayDown() {
    toolMc_->setY(GameInfo::stageOriginalHeight() + toolMcH_);
}

// Call trayDown first: the tween aims at the hidden position, and a tray still up would be seen
// sliding down. After 0.5 s of delay and 0.5 s of tween, the tray steps left by a fifth of its
// width and springs up. Without a tween manager it steps at once.
void HeartModule::trayNextScreenAfterWait() {
    reel::TweenManager* t = tweens();
    const double hiddenY = GameInfo::stageOriginalHeight() + toolMcH_;
    // Weak handles keep a waiting tween from holding the tray or the module alive; if either is
    // gone, the step is dropped.
    auto next = [weak = std::weak_ptr<reel::DisplayObject>(toolMc_), owner = weakSelf()] {
        auto tray = weak.lock();
        auto self = owner.lock();
        if (!tray || !self) return;
        tray->setX(tray->x() - tray->width() / TRAY_SCREENS);
        self->traySlideUp(0, true);
    };
    if (!t) {
        next();
        return;
    }
    // A still tween: the tray stays hidden for the wait.
    reel::TweenOptions options;
    options.delay = TRAY_WAIT_DELAY_S;
    options.onComplete = std::move(next);
    t->to(std::weak_ptr<reel::Animatable>(toolMc_), TRAY_WAIT_S, {{"y", hiddenY}},
          std::move(options));
}

// Moves only y, so the screen must be chosen through x beforehand. Without a tween manager the
// tray jumps up and the delay is ignored.
void HeartModule::traySlideUp(double delaySeconds, bool spring) {
    reel::TweenManager* t = tweens();
    const double H = GameInfo::stageOriginalHeight();
    if (!t) {
        toolMc_->setY(H);
        return;
    }
    reel::TweenOptions options;
    options.delay = delaySeconds;
    if (spring) options.ease = reel::ease::backOut;
    t->to(std::weak_ptr<reel::Animatable>(toolMc_), TRAY_SLIDE_S, {{"y", H}}, std::move(options));
}

// Hides the spot's picture without changing its availability in the engine; an unknown key is
// ignored.
void HeartModule::hideCureItem(const char* key) {
    if (!cureModule_) return;
    if (auto item = cureModule_->getCureItemByName(key)) item->ui()->setVisible(false);
}

// Reached from removal, the destructor or an outside call. The flag is set before any work, so a
// call that comes back in through one of the steps returns at once.
void HeartModule::dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (reel::Loop* loop = Runtime::get().loop) {
        // A zero id means that no task is waiting.
        if (heartOverTask_) loop->scheduler().cancel(heartOverTask_);
        if (quitTask_) loop->scheduler().cancel(quitTask_);
    }
    heartOverTask_ = quitTask_ = 0;
    if (checkingTool9_) {
        if (downMc_) {
            downMc_->removeEventListener(reel::DisplayEvent::ENTER_FRAME, this,
                                         &HeartModule::onDownMcFrame);
            downMc_->stopDrag();
        }
        checkingTool9_ = false;
    }
    if (reel::Stage* stage = this->stage()) stage->removeListenersOf(this);
    // The module's own stage can be null once it has left the display list, so the game's stage is
    // cleared of listeners as well.
    if (reel::Stage* stage = GameInfo::stage()) stage->removeListenersOf(this);
    // The engine itself is kept, since cureModule() hands out a reference to it.
    if (cureModule_) cureModule_->removeListenersOf(this);
    if (panel_) {
        // Listeners go before the panel is removed; otherwise a PANEL_REMOVED raised by that
        // removal would start the tray moving again.
        panel_->removeListenersOf(this);
        // An open popup must not stay over the stage that answered it: the panel takes
        // its popup with it.
        if (panel_->parent() == this) removeChild(panel_.get());
        panel_.reset();
    }
    for (const auto& look : {tool91Mc_, tool92Mc_})
        if (look) look->removeListenersOf(this);
    // The destructor comes through here, and an exception leaving a destructor ends the program. A
    // throw skips the remaining steps of this block.
    try {
        if (homeBtn_) {
            homeBtn_->removeListenersOf(this);
            PropertyManager::removeProperty(homeBtn_.get());
        }
        if (recordIcon_) {
            recordIcon_->removeListenersOf(this);
            PropertyManager::removeProperty(recordIcon_.get());
        }
        if (tool92Mc_) PropertyManager::removeProperty(tool92Mc_.get());
        if (auto promo = std::dynamic_pointer_cast<AppStoreButton>(appStoreBtn_)) promo->dispose();
    } catch (...) {
        // Clean-up never fails the caller.
    }
}

}  // namespace kh
