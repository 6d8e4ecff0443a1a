#pragma once

#include "property/inner/PropertyBase.h"

namespace kh {

// Makes its object swell and shrink gently for ever: the scales grow by `scaleFactor`
// over 1.2 s, shrink back by it over 1.5 s, and so on. Each half takes its target from
// the scale at its own start, so a scale set between two halves becomes the new base.
class BreatheProperty : public PropertyBase {
  public:
    // Seconds of one half of a breath.
    static constexpr double SWELL_SECONDS = 1.2;
    static constexpr double SHRINK_SECONDS = 1.5;

    // Throws std::invalid_argument for a factor that is not a positive number: the
    // shrink divides by it.
    explicit BreatheProperty(double scaleFactor = 1.1);

    double scaleFactor() const { return scaleFactor_; }

  protected:
    void init() override;
    // Stops the breath where it stands; the object keeps the scale reached.
    void dispose() override;

  private:
    void breathe(bool swell);

    double scaleFactor_;
};

}  // namespace kh
