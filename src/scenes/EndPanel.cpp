#include "scenes/EndPanel.h"

#include "game/GameEvent.h"
#include "kit/api/AdAPI.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "runtime/Runtime.h"
#include "scenes/SceneArt.h"

#include <string>

namespace kh {

namespace {

// The clip that took the click: the innermost clip on the way from the object under the
// pointer up to the panel art. Pictures and plain containers inside a button belong to
// it; art outside every clip (the card, the cat) gives none.
reel::MovieClip* clickedClip(reel::Event& event, const reel::DisplayObject* panel) {
    auto* object = dynamic_cast<reel::DisplayObject*>(event.target());
    for (; object; object = object->parent()) {
        if (auto* clip = object->asMovieClip()) return clip;
        if (object == panel) break;
    }
    return nullptr;
}

}  // namespace

EndPanel::EndPanel(std::string_view levelID) {
    panel_ = scene_art::create(PANEL_SYMBOL);
    showLevelCat(levelID);
    panel_->addEventListener(reel::MouseEvent::CLICK, this, &EndPanel::onPanelClick);
    // Modal: a click beside the panel does not close it, and it opens without a sound.
    PropertyManager::addProperty(
        panel_, std::make_shared<PopupProperty>(false, nullptr, POPUP_SCALE), POPUP_KEY);
    open_ = true;
}

EndPanel::~EndPanel() {
    if (panel_) panel_->removeListenersOf(this);
}

void EndPanel::showLevelCat(std::string_view levelID) {
    reel::ArtRegistry* registry = Runtime::get().art;
    auto* panel = panel_->asContainer();
    if (levelID.empty() || !registry || !panel) return;
    const std::string symbol = std::string(levelID) + LEVEL_CAT_SUFFIX;
    reel::DisplayObject* shellCat = panel->getChildByName(CAT);
    // Art without either cat keeps the panel as drawn.
    if (!shellCat || !registry->has(symbol)) return;
    std::shared_ptr<reel::DisplayObject> cat = registry->create(symbol);
    // In the shell cat's place and as wide, its own shape kept.
    const reel::Rectangle was = shellCat->getBounds(panel);
    const reel::Rectangle own = cat->getBounds(cat.get());
    if (own.width <= 0 || own.height <= 0) return;
    const double scale = was.width / own.width;
    cat->setScaleX(scale);
    cat->setScaleY(scale);
    cat->setX(was.x + was.width / 2 - (own.x + own.width / 2) * scale);
    cat->setY(was.y + was.height / 2 - (own.y + own.height / 2) * scale);
    cat->setName(CAT);
    // Scenery: a tap on it is no button, and it leaves the panel open.
    cat->setMouseEnabled(false);
    if (auto* inner = cat->asContainer()) inner->setMouseChildren(false);
    const int index = panel->getChildIndex(shellCat);
    panel->removeChild(shellCat);
    panel->addChildAt(cat, index);
}

void EndPanel::onPanelClick(reel::Event& event) {
    if (!open_) return;
    AdAPI::showSceneChangeAd();
    reel::MovieClip* clip = clickedClip(event, panel_.get());
    if (!clip) return;
    choice_ = clip->name() == HOME_BUTTON ? Choice::Home : Choice::Replay;

    // Held to the end: the choice's handlers close the level that holds this panel.
    const std::shared_ptr<reel::DisplayObject> self = shared();
    open_ = false;
    panel_->removeListenersOf(this);
    PropertyManager::removeProperty(POPUP_KEY);
    // The popup shrinks away empty: the panel itself goes at once.
    if (auto* parent = panel_->parent()) parent->removeChild(panel_.get());

    dispatchEvent(
        GameEvent(choice_ == Choice::Home ? GameEvent::LEVEL_COMPLETE : GameEvent::LEVEL_RESET));
    if (auto* parent = this->parent()) parent->removeChild(this);
}

}  // namespace kh
