/*
 * Runs one popup game from its set-up to a single closing report. The constructor collects the art
 * parts, registers the panel as a popup and gives the insects and sprays to a cure module, whose
 * all-cleaned event starts the wait before a win closes the panel. The close click and the end of
 * that wait then compete: the one that first turns open_ false removes the popup, calls Dispose
 * and raises its own event, and the other returns early. Both find the popup through the same
 * registry key.
 */
#include "levels/heart/InsecticidalPanel.h"

#include "kit/api/GameError.h"
#include "levels/heart/HeartArt.h"
#include "levels/heart/RecordToolOver.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureItemProperty.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItemProperty.h"
#include "property/core/ButtonProperty.h"
#include "property/core/GetFreeProperty.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "runtime/Runtime.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kh {

namespace {

constexpr const char* PANEL_SUFFIX = "_Panel2";
constexpr const char* OPEN_SOUND_SUFFIX = "_sound_panel";
constexpr const char* DIRTYS = "dirtys";
constexpr const char* TOOLS = "tools";
constexpr const char* CLOSE_BUTTON = "closeBtn";
constexpr const char* GET_FREE_OVERLAY = "getfree_mc";
constexpr const char* FREE_SPRAY = "tool1";
constexpr const char* GATED_SPRAY = "tool2";

// Compares only the first prefix.size() characters, so "Dirty3" matches "dirty" on five
// characters, while a text shorter than the prefix never matches. The casts to unsigned char are
// needed because std::tolower is undefined for negative char values.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

std::shared_ptr<reel::DisplayObjectContainer> containerChild(const reel::DisplayObject& parent,
                                                             std::string_view name) {
    auto found =
        std::dynamic_pointer_cast<reel::DisplayObjectContainer>(heart_art::child(parent, name));
    // The cast gives null when the child is plain art without children; failing here names the
    // part, where a null pointer would only surface later in children().
    if (!found) throw GameError("art child " + std::string(name) + " is not a container");
    return found;
}

}  // namespace

InsecticidalPanel::InsecticidalPanel(std::string levelID) : levelID_(std::move(levelID)) {
    init();
}

InsecticidalPanel::~InsecticidalPanel() {
    if (winTask_) {
        if (reel::Loop* loop = Runtime::get().loop) loop->scheduler().cancel(winTask_);
    }
    Dispose();
    // The popup must not outlive the controller that answers its buttons.
    if (open_) {
        // A destructor is noexcept by default, so an exception leaving it would end the program; a
        // failed removal is swallowed instead.
        try {
            PropertyManager::removeProperty(POPUP_KEY);
        } catch (...) {
        }
    }
}

void InsecticidalPanel::init() {
    tool8Panel_ = heart_art::create(levelID_, PANEL_SUFFIX);
    // Parts first: a panel missing one must fail before it is on the stage.
    panelDirtys_ = containerChild(*tool8Panel_, DIRTYS);
    panelTools_ = containerChild(*tool8Panel_, TOOLS);
    closeBtn_ = heart_art::child(*tool8Panel_, CLOSE_BUTTON);

    PropertyManager::addProperty(
        tool8Panel_,
        std::make_shared<PopupProperty>(false, heart_art::sound(levelID_, OPEN_SOUND_SUFFIX),
                                        POPUP_SCALE),
        POPUP_KEY);
    open_ = true;

    PropertyManager::addProperty(closeBtn_, std::make_shared<ButtonProperty>());
    closeBtn_->addEventListener(reel::MouseEvent::CLICK, this, &InsecticidalPanel::clickCloseBtn);
    listening_ = true;

    addDirtyAndTool();
}

void InsecticidalPanel::addDirtyAndTool() {
    // The module is made once and listened to before the first insect is added.
    if (!cureModule_) {
        cureModule_ = std::make_unique<CureModule>();
        cureModule_->addEventListener(CureEvent::MODULE_ALL_DIRTY_CLEANED, this,
                                      &InsecticidalPanel::AllDirtyCleanedHandler);
    }
    // The list may change while it is walked (a cure item never moves art, but be safe):
    // walk a copy.
    const auto insects = panelDirtys_->children();
    for (const auto& insect : insects) {
        if (startsWithNoCase(insect->name(), "dirty"))
            cureModule_->addCureItemUI(insect, CureItemProperty::AUTO_CLEAN_WHEN_CATCHED);
    }
    addNextTool();
}

void InsecticidalPanel::addNextTool() {
    const auto sprays = panelTools_->children();
    for (const auto& spray : sprays) {
        const std::string& name = spray->name();
        // Names pass two filters: the prefix test ignores case, the two comparisons below are
        // exact. A child named "tool3" passes the first, matches neither, and stays plain art.
        if (!startsWithNoCase(name, "tool")) continue;
        if (name == FREE_SPRAY) {
            cureModule_->addToolItemUI(spray, ToolItemProperty::UNAVAILABLE_WHEN_ALL_CLEANED);
        } else if (name == GATED_SPRAY) {
            cureModule_->addToolItemUI(spray, ToolItemProperty::UNAVAILABLE_WHEN_ALL_CLEANED);
            // The gate is a second property laid over the same tool set-up as the free spray,
            // working with the overlay that is a child of the spray itself.
            PropertyManager::addProperty(spray, std::make_shared<GetFreeProperty>(
                                                    heart_art::child(*spray, GET_FREE_OVERLAY)));
        }
    }
}

void InsecticidalPanel::clickCloseBtn(reel::Event&) {
    if (!open_) return;
    // Cleared before anything is removed, so another click returns at the top. A win task still
    // waiting is not cancelled here; it runs, finds open_ false and does nothing.
    open_ = false;
    // Won already: the record stays, though the heart stage still takes this as a give-up.
    if (!isToolOver_) RecordToolOver::removeToolName(RECORD_NAME);
    PropertyManager::removeProperty(POPUP_KEY);
    // Held to the end: a listener may drop the heart stage that holds us.
    const std::shared_ptr<reel::DisplayObject> self = shared();
    // Listeners are dropped before the event goes out, so whatever a PANEL_REMOVED listener does,
    // the button and the module no longer call back into this object.
    Dispose();
    dispatchEvent(PANEL_REMOVED);
}

void InsecticidalPanel::AllDirtyCleanedHandler(CureEvent&) {
    // A repeated event arms no second wait. The flag is set at once, not after the wait, so a
    // close click during those 800 ms already counts as won and keeps the record.
    if (isToolOver_) return;
    isToolOver_ = true;
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) {
        winCloseDue();
        return;
    }
    // The task holds only a weak reference, so waiting does not keep the panel alive; if it is
    // gone when the time is up, lock() gives null and nothing runs.
    std::weak_ptr<reel::DisplayObject> weak = shared();
    winTask_ = loop->scheduler().after(WIN_CLOSE_DELAY_MS, [weak] {
        if (auto self = std::static_pointer_cast<InsecticidalPanel>(weak.lock())) {
            // The task has fired, so its id is spent; at zero the destructor has nothing to
            // cancel.
            self->winTask_ = 0;
            self->winCloseDue();
        }
    });
}

void InsecticidalPanel::winCloseDue() {
    // Closed by the player meanwhile: that close has already reported.
    if (!open_) return;
    const auto popup =
        std::dynamic_pointer_cast<PopupProperty>(PropertyManager::getProperty(POPUP_KEY));
    // Only this panel's own popup is closed: if the key is free or holds another panel, nothing is
    // removed and no event is raised.
    if (!popup || popup->panel() != tool8Panel_) return;
    open_ = false;
    PropertyManager::removeProperty(POPUP_KEY);
    const std::shared_ptr<reel::DisplayObject> self = shared();
    Dispose();
    dispatchEvent(PANEL_OVER);
}

void InsecticidalPanel::Dispose() {
    // Makes repeated calls harmless: a close path calls this first and the destructor calls it
    // again. The module is only unhooked, not destroyed, so the reference from cureModule() stays
    // valid as long as this object does.
    if (!listening_) return;
    listening_ = false;
    if (closeBtn_) {
        closeBtn_->removeListenersOf(this);
        PropertyManager::removeProperty(closeBtn_.get());
    }
    if (cureModule_) cureModule_->removeListenersOf(this);
}

}  // namespace kh
