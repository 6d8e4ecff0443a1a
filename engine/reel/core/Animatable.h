#pragma once

#include <string_view>

namespace reel {

// An object whose numeric fields can be read and written by name, so that tweens (and
// art timelines) can drive them without knowing the object's class. Unknown names are
// refused rather than ignored so that a misspelt field shows up.
class Animatable {
  public:
    virtual ~Animatable() = default;
    virtual bool getField(std::string_view name, double& out) const = 0;
    virtual bool setField(std::string_view name, double value) = 0;
    // Whether a change of its fields can show on screen now. A tween of an object that
    // shows nothing lets a still screen sleep until the tween ends.
    virtual bool showsChanges() const { return true; }
};

}  // namespace reel
