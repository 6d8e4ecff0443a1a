/*
 * Keeps the list of finished tools and turns it into what the player sees. recordPushName adds a
 * name and bounces the icon in two chained tweens; GetToolData later reads the same list to set
 * the panel's clips, then opens the panel as a popup. The list sits in HeartClassState, so callers
 * share one, and recordPushName asks hasTool first, so it never adds a name twice.
 */
#include "levels/heart/RecordToolOver.h"

#include "levels/heart/HeartArt.h"
#include "levels/heart/HeartClassState.h"
#include "property/core/ButtonProperty.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

#include <algorithm>

namespace kh {

namespace {

// The icon is a plain object or a container; a container's children must not take the
// press either while it bounces.
void setIconInput(reel::DisplayObject& icon, bool enabled) {
    icon.setMouseEnabled(enabled);
    if (auto* container = icon.asContainer()) container->setMouseChildren(enabled);
}

}  // namespace

std::vector<std::string>& RecordToolOver::toolOverArr() {
    return HeartClassState::get().toolOverArr;
}

bool RecordToolOver::hasTool(std::string_view name) {
    const std::vector<std::string>& list = toolOverArr();
    return std::find(list.begin(), list.end(), name) != list.end();
}

void RecordToolOver::ToolOverFalse() {
    toolOverArr().clear();
}

bool RecordToolOver::removeToolName(std::string_view name) {
    std::vector<std::string>& list = toolOverArr();
    const auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool RecordToolOver::recordPushName(const std::string& name,
                                    const std::shared_ptr<reel::DisplayObject>& recordIcon) {
    // The check comes before the push, so a repeated name changes neither the list nor the icon.
    if (hasTool(name)) return false;
    toolOverArr().push_back(name);
    reel::TweenManager* tweens = Runtime::get().tweens;
    if (!recordIcon || !tweens) return true;

    // Size at rest, read before the shrink starts, since the grow tween has to return to it; read
    // inside the callback it would be the shrunken size.
    const double width = recordIcon->width();
    const double height = recordIcon->height();
    setIconInput(*recordIcon, false);
    // The callbacks hold the icon weakly, so they do not keep it alive; if it has gone by then,
    // they end without touching it.
    std::weak_ptr<reel::DisplayObject> weak = recordIcon;
    reel::TweenOptions shrink;
    shrink.delay = BOUNCE_DELAY;
    shrink.onComplete = [weak, width, height] {
        const std::shared_ptr<reel::DisplayObject> icon = weak.lock();
        reel::TweenManager* manager = Runtime::get().tweens;
        if (!icon || !manager) return;
        reel::TweenOptions grow;
        grow.ease = reel::ease::elasticOut;
        grow.onComplete = [weak] {
            const std::shared_ptr<reel::DisplayObject> done = weak.lock();
            if (!done) return;
            setIconInput(*done, true);
            if (reel::TweenManager* m = Runtime::get().tweens) m->killTweensOf(done.get());
        };
        manager->to(icon, BOUNCE_SECONDS, {{"width", width}, {"height", height}}, std::move(grow));
    };
    // Relative to the present scale: an icon at 0.5 shrinks to 0.3, where a fixed 0.6 would
    // enlarge it.
    tweens->to(recordIcon, BOUNCE_SECONDS,
               {{"scaleX", recordIcon->scaleX() * BOUNCE_SCALE},
                {"scaleY", recordIcon->scaleY() * BOUNCE_SCALE}},
               std::move(shrink));
    return true;
}

std::shared_ptr<reel::DisplayObject> RecordToolOver::GetToolData(std::string_view levelID) {
    const std::shared_ptr<reel::DisplayObject> panel = heart_art::create(levelID, PANEL_SUFFIX);
    const std::shared_ptr<reel::DisplayObject> closeBtn = heart_art::child(*panel, CLOSE_BUTTON);
    // Every record is found before the popup opens, so faulty art opens nothing.
    for (const std::string& tool : toolOverArr()) {
        // Drops the first four characters of the name: "tool3" gives "3" and so the clip
        // "record_3". The min keeps substr in range, as a start beyond the end throws; a name of
        // four characters or fewer gives an empty number.
        const std::string number = tool.substr(std::min<std::size_t>(4, tool.size()));
        heart_art::clip(*panel, "record_" + number)->gotoAndStop(FINISHED_FRAME);
    }

    PropertyManager::addProperty(
        panel,
        std::make_shared<PopupProperty>(false, heart_art::sound(levelID, OPEN_SOUND_SUFFIX),
                                        POPUP_SCALE),
        POPUP_KEY);
    // Weak: the button's feedback ends with the panel leaving the stage.
    PropertyManager::addProperty(closeBtn, std::make_shared<ButtonProperty>(), {}, true);
    closeBtn->addEventListener(reel::MouseEvent::CLICK,
                               [](reel::Event&) { PropertyManager::removeProperty(POPUP_KEY); });
    return panel;
}

}  // namespace kh
