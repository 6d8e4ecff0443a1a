#include "property/inner/PropertyBase.h"

#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObject.h"

namespace kh {

PropertyBase::~PropertyBase() = default;

bool PropertyBase::dispatchEvent(reel::Event& event) {
    // Held here: a listener on the display object may end the property and clear _ui.
    if (const std::shared_ptr<reel::DisplayObject> ui = _ui) {
        const std::unique_ptr<reel::Event> copy = event.clone();
        ui->dispatchEvent(*copy);
    }
    return EventDispatcher::dispatchEvent(event);
}

bool PropertyBase::dispatchEvent(std::string_view type, bool bubbles) {
    reel::Event event{std::string(type), bubbles};
    return dispatchEvent(event);
}

void PropertyBase::setWeak() {
    const std::shared_ptr<PropertyBase> me = self<PropertyBase>();
    if (!_ui || !me) return;
    _ui->addWeakEventListener(reel::DisplayEvent::REMOVED_FROM_STAGE, me,
                              &PropertyBase::onUiRemovedFromStage);
}

void PropertyBase::onUiRemovedFromStage(reel::Event& event) {
    // A property attached elsewhere since then is not ended by its old object's exit.
    if (!_ui || event.currentTarget() != _ui.get()) return;
    dispose();
}

}  // namespace kh
