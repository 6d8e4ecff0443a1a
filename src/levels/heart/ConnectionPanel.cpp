#include "levels/heart/ConnectionPanel.h"

#include "levels/heart/HeartArt.h"
#include "levels/heart/PlayerGuide.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItemProperty.h"
#include "property/core/ButtonProperty.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/core/Loop.h"
#include "reel/core/Scheduler.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "runtime/Runtime.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kh {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

ConnectionPanel::ConnectionPanel(std::string levelID) : levelID_(std::move(levelID)) {
    initUI();
}

ConnectionPanel::~ConnectionPanel() {
    *alive_ = false;
    if (closeBtn_) closeBtn_->removeListenersOf(this);
    if (stateMc_) stateMc_->removeListenersOf(this);
    if (cureModule_) cureModule_->removeListenersOf(this);
}

void ConnectionPanel::initUI() {
    panel_ = heart_art::create(levelID_, PANEL_SUFFIX);
    // Every part is found before the popup opens, so faulty art opens nothing.
    closeBtn_ = heart_art::child(*panel_, "closeBtn");
    stateMc_ = heart_art::clip(*panel_, "stateMc");
    dirtyToolMc_ = heart_art::child(*panel_, "dirtyTool");

    PropertyManager::addProperty(
        panel_,
        std::make_shared<PopupProperty>(false, heart_art::sound(levelID_, OPEN_SOUND_SUFFIX),
                                        POPUP_SCALE),
        POPUP_KEY);
    // Weak: the button's feedback ends with the panel leaving the stage.
    PropertyManager::addProperty(closeBtn_, std::make_shared<ButtonProperty>(), {}, true);
    closeBtn_->addEventListener(reel::MouseEvent::CLICK, this, &ConnectionPanel::onCloseBtn);
    playing_ = true;

    addDirtyAndTool();

    if (reel::Loop* loop = Runtime::get().loop) {
        std::weak_ptr<bool> alive = alive_;
        loop->scheduler().after(GUIDE_DELAY_MS, [alive, this] {
            const std::shared_ptr<bool> live = alive.lock();
            if (live && *live) toolMcTodirty();
        });
    }
}

void ConnectionPanel::addDirtyAndTool() {
    if (!cureModule_) {
        cureModule_ = std::make_shared<CureModule>();
        cureModule_->addEventListener(CureEvent::MODULE_ALL_DIRTY_CLEANED, this,
                                      &ConnectionPanel::AllDirtyCleanedHandler);
    }
    const reel::DisplayObjectContainer* pieces = dirtyToolMc_->asContainer();
    if (!pieces) return;
    // Registration moves no art, but the walk keeps its own list all the same.
    const std::vector<std::shared_ptr<reel::DisplayObject>> children = pieces->children();
    for (const std::shared_ptr<reel::DisplayObject>& child : children) {
        if (startsWithNoCase(child->name(), "dirty")) {
            cureModule_->addCureItemUI(child);
        } else if (startsWithNoCase(child->name(), "tool")) {
            cureModule_->addToolItemUI(child, ToolItemProperty::ZOOM_OUT_WHEN_CATCHED);
        }
    }
}

void ConnectionPanel::toolMcTodirty() {
    // The hand points the way only while the game is on, and only while its piece and
    // place are still there: a quick child may have joined them already.
    if (!playing_) return;
    const reel::DisplayObjectContainer* pieces = dirtyToolMc_->asContainer();
    reel::DisplayObject* tool = pieces ? pieces->getChildByName(GUIDE_TOOL) : nullptr;
    reel::DisplayObject* dirty = pieces ? pieces->getChildByName(GUIDE_DIRTY) : nullptr;
    if (!tool || !dirty || !tool->stage()) return;
    const reel::Point from = tool->localToGlobal({0, 0});
    const reel::Point to = dirty->localToGlobal({0, 0});
    const std::shared_ptr<PlayerGuide>& guide = PlayerGuide::instance();
    addChild(guide);
    guide->showGuideHand(from, to, levelID_);
}

void ConnectionPanel::onCloseBtn(reel::Event&) {
    if (!playing_) return;
    // The game is over at the first close: later clicks on the shrinking panel do nothing.
    playing_ = false;
    closeBtn_->removeEventListener(reel::MouseEvent::CLICK, this, &ConnectionPanel::onCloseBtn);
    PlayerGuide::instance()->stopTween();
    dispatchEvent(LEVEL_FAIL);
    PropertyManager::removeProperty(POPUP_KEY);
}

void ConnectionPanel::AllDirtyCleanedHandler(reel::Event&) {
    if (!playing_) return;
    playing_ = false;
    closeBtn_->setVisible(false);
    closeBtn_->removeEventListener(reel::MouseEvent::CLICK, this, &ConnectionPanel::onCloseBtn);
    stateMc_->gotoAndPlay(2);
    // The clip is watched where it plays: it sits on the stage inside the popup.
    stateMc_->addEventListener(reel::DisplayEvent::EXIT_FRAME, this, &ConnectionPanel::onExitFrame);
    watchingState_ = true;
    dispatchEvent(LEVEL_SUCCESS);
}

void ConnectionPanel::onExitFrame(reel::Event&) {
    if (!watchingState_ || stateMc_->currentFrame() < stateMc_->totalFrames()) return;
    watchingState_ = false;
    stateMc_->removeEventListener(reel::DisplayEvent::EXIT_FRAME, this,
                                  &ConnectionPanel::onExitFrame);
    PropertyManager::removeProperty(POPUP_KEY);
}

}  // namespace kh
