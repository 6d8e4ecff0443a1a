#include "levels/heart/IdleHints.h"

#include "assets/SoundAssets.h"
#include "game/PlayAids.h"
#include "levels/heart/DoctorVoice.h"
#include "modules/cure/CureItem.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItem.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "reel/sound/SoundSystem.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

#include <cmath>

namespace kh {

namespace {

// The sound that comes with the second hand: the soft swish and twinkle.
constexpr int kHintEffect = 2;

}  // namespace

IdleHints::IdleHints(Finder finder, ShowHand showHand, DoctorVoice& voice, Aid aid)
    : finder_(std::move(finder)),
      showHand_(std::move(showHand)),
      voice_(voice),
      aid_(aid ? aid : &PlayAidSettings::idleHints),
      speech_(DoctorVoice::HINT) {}

IdleHints::~IdleHints() {
    stop();
    *alive_ = false;
}

void IdleHints::start(reel::Stage& stage, double firstMs) {
    stop();
    if (!(PlayAids::settings().*aid_)) return;
    firstMs_ = firstMs;
    stage_ = &stage;
    // A press and the release that ends it both count: a child who held a tool for a
    // while gets a full wait after letting go. Heard on the way down, so a control that
    // stops the press from bubbling cannot hide a touch.
    stage_->addEventListener(reel::MouseEvent::MOUSE_DOWN, this, &IdleHints::onTouch, 0, true);
    stage_->addEventListener(reel::MouseEvent::MOUSE_UP, this, &IdleHints::onTouch, 0, true);
    step_ = Step::None;
    schedule(firstMs_);
}

void IdleHints::stop() {
    if (stage_) {
        stage_->removeEventListener(reel::MouseEvent::MOUSE_DOWN, this, &IdleHints::onTouch, true);
        stage_->removeEventListener(reel::MouseEvent::MOUSE_UP, this, &IdleHints::onTouch, true);
    }
    stage_ = nullptr;
    cancel();
    if (step_ == Step::Voice) voice_.stop();
    step_ = Step::None;
}

void IdleHints::onTouch(reel::Event&) {
    if (step_ == Step::Voice) voice_.stop();
    step_ = Step::None;
    schedule(firstMs_);
}

void IdleHints::cancel() {
    if (task_ && Runtime::get().loop) Runtime::get().loop->scheduler().cancel(task_);
    task_ = 0;
}

void IdleHints::schedule(double delayMs) {
    cancel();
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) return;
    task_ = loop->scheduler().after(delayMs, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        task_ = 0;
        advance();
    });
}

void IdleHints::advance() {
    if (!stage_ || step_ == Step::Voice) return;
    const Target target = finder_ ? finder_() : Target{};
    if (!target) {
        // Busy: the child may be watching something move; look again shortly, without
        // growing.
        schedule(RETRY_MS);
        return;
    }
    switch (step_) {
        case Step::None:
            step_ = Step::Hand;
            showHand_(target);
            break;
        case Step::Hand:
            step_ = Step::HandWithSound;
            showHand_(target);
            if (reel::SoundSystem* sound = Runtime::get().sound)
                sound->play(SoundAssets::getEffectSound(kHintEffect));
            break;
        case Step::HandWithSound:
        case Step::Voice:
            step_ = Step::Voice;
            voice_.speak(speech_);
            break;
    }
    if (step_ != Step::Voice) schedule(STEP_MS);
}

int IdleHints::restingScreen(const reel::DisplayObject& tray, double screenWidth, double restY) {
    // Half a stage unit: the tray rests exactly on its marks.
    constexpr double kSlack = 0.5;
    if (screenWidth <= 0 || !tray.visible() || std::abs(tray.y() - restY) > kSlack) return -1;
    if (reel::TweenManager* tweens = Runtime::get().tweens; tweens && tweens->isTweening(&tray))
        return -1;
    const double screen = -tray.x() / screenWidth;
    if (std::abs(screen - std::round(screen)) > kSlack / screenWidth) return -1;
    return static_cast<int>(std::lround(screen));
}

std::shared_ptr<reel::DisplayObject> IdleHints::nextSpotOf(const CureModule& module,
                                                           const std::string& toolKey) {
    const std::shared_ptr<ToolItem> tool = module.getToolItemByName(toolKey);
    if (!tool || !tool->targetCureItems()) return nullptr;
    for (const std::shared_ptr<CureItem>& item : *tool->targetCureItems()) {
        if (item && item->ui() && !item->cleaned() && item->ui()->visible()) return item->ui();
    }
    return nullptr;
}

}  // namespace kh
