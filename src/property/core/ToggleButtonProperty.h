#pragma once

#include "property/core/ButtonProperty.h"

namespace kh {

// A two-state control: each click flips the state; a clip control shows frame 1 when
// off and frame 2 when on. A change of state raises a plain "change" event.
class ToggleButtonProperty : public ButtonProperty {
  public:
    static constexpr const char* CHANGE = "change";

    explicit ToggleButtonProperty(SoundPtr clickSound = nullptr, bool toggled = false);
    ~ToggleButtonProperty() override;

    bool toggled() const { return _toggled; }
    virtual void setToggled(bool value);

  protected:
    void init() override;
    void dispose() override;

    bool _toggled = false;

  private:
    void onClick(reel::Event& event);
    void showState();
};

}  // namespace kh
