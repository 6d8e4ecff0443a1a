/*
 * Plays a sparkle clip once over the centre of an object. init sizes and places the clip, adds it
 * to the stage and starts it; a frame listener then watches for the last frame and calls dispose,
 * which takes the clip away again. An object that is not on a stage gets no effect.
 */
#include "property/effect/FlashEffectProperty.h"

#include "assets/UIAssets.h"
#include "kit/layout/LayoutUtils.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"

#include <algorithm>

namespace kh {

FlashEffectProperty::FlashEffectProperty(std::optional<double> effectScale)
    : effectScale_(effectScale) {}

void FlashEffectProperty::init() {
    PropertyBase::init();
    reel::Stage* stage = _ui ? _ui->stage() : nullptr;
    if (!stage || effect_) return;

    std::shared_ptr<reel::MovieClip> sparkle = UIAssets::flashEffect();
    sparkle->setMouseEnabled(false);
    sparkle->setMouseChildren(false);

    // Measured in stage coordinates because the sparkle becomes a child of the stage, not of the
    // object.
    const reel::Rectangle bounds = _ui->getBounds(stage);
    sparkle->setPosition(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
    if (effectScale_) {
        sparkle->setScale(*effectScale_);
    } else {
        // Measured at scale 1: the clip's natural size.
        sparkle->setScale(1);
        const double w = sparkle->width();
        const double h = sparkle->height();
        // Art without extent cannot be fitted; it keeps its natural size.
        if (w > 0 && h > 0)
            sparkle->setScale(AUTO_SCALE * std::min(bounds.width / w, bounds.height / h));
    }
    LayoutUtils::adjustSize(*sparkle);

    effect_ = sparkle;
    if (const auto me = self<FlashEffectProperty>())
        sparkle->addWeakEventListener(reel::DisplayEvent::ENTER_FRAME, me,
                                      &FlashEffectProperty::onEffectFrame);
    stage->addChild(sparkle);
    sparkle->gotoAndPlay(1);
}

void FlashEffectProperty::onEffectFrame(reel::Event&) {
    if (effect_ && effect_->currentFrame() == effect_->totalFrames()) dispose();
}

void FlashEffectProperty::dispose() {
    if (!_ui) return;
    // Moving the pointer out empties effect_ first, while the local copy keeps the clip alive
    // until it is stopped, removed and no longer listened to.
    if (const std::shared_ptr<reel::MovieClip> sparkle = std::move(effect_)) {
        sparkle->stop();
        if (auto* parent = sparkle->parent()) parent->removeChild(sparkle.get());
        sparkle->removeEventListener(reel::DisplayEvent::ENTER_FRAME, this,
                                     &FlashEffectProperty::onEffectFrame);
    }
    _ui.reset();
    PropertyBase::dispose();
}

}  // namespace kh
