#pragma once

#include "property/inner/PropertyBase.h"

#include <memory>

namespace reel {
class DisplayObject;
class EventDispatcher;
class Event;
}  // namespace reel

namespace kh {

// Puts an advert in front of the first use of a control: the first press on it is
// swallowed, an in-app advert is requested, the badge laid over the control is hidden
// and the property ends itself. The release and click of that press, and every later
// press, reach the control as if the gate had never been there. When the host shows no
// embedded adverts (GameSettings::embedUIAds) the badge is hidden at attachment and the
// property ends itself at once: the first press works like every other.
class GetFreeProperty : public PropertyBase {
  public:
    // The gate's listeners run before every other listener of the same event on the
    // object they listen on.
    static constexpr int GATE_PRIORITY = 2147483647;
    // The press it takes still answers: a click and a swell of the control to this share
    // of its size, settling back over PRESS_PULSE_SECONDS.
    static constexpr double PRESS_PULSE = 1.15;
    static constexpr double PRESS_PULSE_SECONDS = 0.35;

    // A badge that is a container stops taking pointer input, so presses on it reach
    // the control beneath. With interceptStage the gate listens on the stage root and
    // takes only presses within the control's bounding box.
    explicit GetFreeProperty(std::shared_ptr<reel::DisplayObject> getFreeUI = nullptr,
                             bool interceptStage = false);
    ~GetFreeProperty() override;

    const std::shared_ptr<reel::DisplayObject>& getFreeUI() const { return getFreeUI_; }
    bool interceptStage() const { return interceptStage_; }

  protected:
    void init() override;
    void dispose() override;

  private:
    void onPointer(reel::Event& event);
    void answerPress();
    reel::EventDispatcher* source() const;

    std::shared_ptr<reel::DisplayObject> getFreeUI_;
    bool interceptStage_;
    // Where the listeners were added, so that dispose removes them from the same place.
    reel::EventDispatcher* listeningOn_ = nullptr;
};

}  // namespace kh
