#include "scenes/EndPanel.h"

#include "game/GameEvent.h"
#include "kit/api/AdAPI.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"
#include "scenes/SceneArt.h"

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

EndPanel::EndPanel() {
    panel_ = scene_art::create(PANEL_SYMBOL);
    panel_->addEventListener(reel::MouseEvent::CLICK, this, &EndPanel::onPanelClick);
    // Modal: a click beside the panel does not close it, and it opens without a sound.
    PropertyManager::addProperty(
        panel_, std::make_shared<PopupProperty>(false, nullptr, POPUP_SCALE), POPUP_KEY);
    open_ = true;
}

EndPanel::~EndPanel() {
    if (panel_) panel_->removeListenersOf(this);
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
