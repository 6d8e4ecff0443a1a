/*
 * Runs an endless breath as a chain of tweens: breathe starts one half, and its completion calls
 * breathe again for the opposite half. init begins with a swell, and dispose breaks the chain by
 * killing the tweens and letting go of the object. Without a tween manager the chain does not
 * start.
 */
#include "property/effect/BreatheProperty.h"

#include "reel/display/DisplayObject.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

#include <cmath>
#include <stdexcept>

namespace kh {

BreatheProperty::BreatheProperty(double scaleFactor) : scaleFactor_(scaleFactor) {
    if (!std::isfinite(scaleFactor) || scaleFactor <= 0)
        throw std::invalid_argument("BreatheProperty: scaleFactor must be a positive number");
}

void BreatheProperty::init() {
    PropertyBase::init();
    breathe(true);
}

void BreatheProperty::breathe(bool swell) {
    reel::TweenManager* tweens = Runtime::get().tweens;
    if (!_ui || !tweens) return;
    // With a factor of 1.1, scale 1 swells to 1.1, and the shrink multiplies that by 1 / 1.1, back
    // to 1.
    const double factor = swell ? scaleFactor_ : 1 / scaleFactor_;
    reel::TweenOptions options;
    options.ease = reel::ease::quadInOut;
    // Held weakly: a level that quits drops the property and its art, and the breath
    // must not keep either alive.
    std::weak_ptr<BreatheProperty> weakSelf = self<BreatheProperty>();
    options.onComplete = [weakSelf, swell] {
        if (const auto me = weakSelf.lock()) me->breathe(!swell);
    };
    tweens->to(std::weak_ptr<reel::Animatable>(_ui), swell ? SWELL_SECONDS : SHRINK_SECONDS,
               {{"scaleX", _ui->scaleX() * factor}, {"scaleY", _ui->scaleY() * factor}},
               std::move(options));
}

void BreatheProperty::dispose() {
    if (!_ui) return;
    // Must come before _ui is reset, since the tweens are found by their object.
    if (reel::TweenManager* tweens = Runtime::get().tweens) tweens->killTweensOf(_ui.get());
    _ui.reset();
    PropertyBase::dispose();
}

}  // namespace kh
