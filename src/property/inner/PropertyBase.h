#pragma once

#include "property/inner/IProperty.h"

#include <memory>
#include <string_view>

namespace reel {
class DisplayObject;
class Event;
}  // namespace reel

namespace kh {

class PropertyManager;

// The base of every behaviour attached to a display object through PropertyManager.
// Properties are owned by shared pointers (create them with std::make_shared): the
// registry shares them, and their listeners on the display object hold them weakly.
//
// A kind overrides init() to start its behaviour on _ui (calling the base first) and
// dispose() to end it; dispose() may run more than once and must be harmless when
// repeated. Only the property system reaches _ui, init, dispose and setWeak: the
// registry as a friend, property kinds through the protected members or, for another
// property object, through property_internal.
class PropertyBase : public IProperty {
  public:
    PropertyBase() = default;
    ~PropertyBase() override;

    std::shared_ptr<reel::DisplayObject> ui() const final { return _ui; }

    // With a display object attached, it dispatches a copy of the event first; then the
    // property dispatches the event itself. Returns the result of the second dispatch.
    bool dispatchEvent(reel::Event& event) override;
    bool dispatchEvent(reel::Event&& event) { return dispatchEvent(event); }
    // A plain event of `type`.
    bool dispatchEvent(std::string_view type, bool bubbles = false);

  protected:
    // The access group of the property system's internal operations, usable by every
    // property kind on any property object.
    struct property_internal {
        static void init(PropertyBase& p) { p.init(); }
        static void dispose(PropertyBase& p) { p.dispose(); }
        static void setWeak(PropertyBase& p) { p.setWeak(); }
        static std::shared_ptr<reel::DisplayObject>& ui(PropertyBase& p) { return p._ui; }
    };

    virtual void init() {}
    virtual void dispose() {}
    // The attachment ends (dispose runs) when the display object leaves the stage.
    void setWeak();

    // Our own shared handle, for weak listeners; null when not owned by a shared pointer.
    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(sharedHandle());
    }

    std::shared_ptr<reel::DisplayObject> _ui;

  private:
    friend class PropertyManager;

    void onUiRemovedFromStage(reel::Event& event);
};

}  // namespace kh
