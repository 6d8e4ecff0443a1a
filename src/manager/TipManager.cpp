#include "manager/TipManager.h"

#include "data/IO.h"
#include "kit/layout/LayoutUtils.h"
#include "reel/core/Loop.h"
#include "reel/core/Timer.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/tween/Easing.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace kh {

namespace {

// A hop rises 50 stage units in 0.3 s, falls back with a bounce in 0.5 s and rests, one
// hop every 2.3 s, ten times: the last one lands 21.5 s after the start.
constexpr int kHops = 10;
constexpr double kHopHeight = 50;      // stage units
constexpr double kHopRise = 0.3;       // seconds
constexpr double kHopFall = 0.5;       // seconds
constexpr double kHopPeriod = 2.3;     // seconds
constexpr double kFadeDuration = 0.5;  // seconds
constexpr double kFadeGrowth = 1.5;    // times the scale at the start of the fade

struct TipState {
    std::map<std::string, std::shared_ptr<TipData>> active;
    std::set<std::string> doNotShowAgain;
    // Bumped by reset, so that show-time removals scheduled before it do nothing.
    std::uint64_t generation = 0;
};

StateSlot<TipState> slot("TipManager", [](TipState&) { TipManager::reset(); });

TipState& state() {
    return slot.get();
}

std::string storeKey(const std::string& name) {
    return std::string(TipManager::STORE_PREFIX) + name;
}

bool suppressedForGood(const std::string& name) {
    const reel::Value stored = IO::readData(storeKey(name));
    return stored.isBool() && stored.toBool();
}

void stopDelay(TipData& record) {
    if (!record.delayTimer) return;
    record.delayTimer->stop();
    record.delayTimer.reset();
}

// Ends the hint by itself after its show time, whatever hint then stands under its name.
void scheduleEnd(const TipData& record) {
    if (record.showTime <= 0) return;
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) return;
    const std::uint64_t generation = state().generation;
    loop->scheduler().after(record.showTime, [name = record.name, generation] {
        if (state().generation == generation) TipManager::removeTip(name);
    });
}

// Lays the picture over the centre of its target, on top of the target's stage root.
// False when the target has gone or left the stage: there is no right place to show it.
bool placePicture(TipData& record) {
    const std::shared_ptr<reel::DisplayObject> target = record.target.lock();
    if (!target || !record.tip || !target->stage() || !target->parent()) return false;
    reel::DisplayObjectContainer* root = target->root()->asContainer();
    if (!root) return false;

    const reel::Rectangle bounds = target->getRect(target->parent());
    const reel::Point centre = target->parent()->localToGlobal(
        {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2});

    reel::DisplayObject& tip = *record.tip;
    tip.setMouseEnabled(false);
    if (reel::DisplayObjectContainer* box = tip.asContainer()) box->setMouseChildren(false);
    tip.setWidth(tip.height());
    tip.setPosition(centre.x, centre.y);
    root->addChild(record.tip);
    LayoutUtils::adjustSize(tip);
    return true;
}

void startHops(TipData& record) {
    const std::shared_ptr<reel::DisplayObject> target = record.target.lock();
    reel::TweenManager* tweens = Runtime::get().tweens;
    if (!target) return;
    record.data = {target->x(), target->y()};
    if (!tweens) return;
    const double baseY = target->y();
    // Rise and fall never overlap in time, so none of them takes y over from another.
    for (int i = 0; i < kHops; ++i) {
        reel::TweenOptions rise;
        rise.delay = kHopPeriod * i;
        tweens->to(target, kHopRise, {{"y", baseY - kHopHeight}}, rise);
        reel::TweenOptions fall;
        fall.delay = rise.delay + kHopRise;
        fall.ease = reel::ease::bounceOut;
        tweens->to(target, kHopFall, {{"y", baseY}}, fall);
    }
}

void showRecord(const std::shared_ptr<TipData>& record) {
    stopDelay(*record);
    if (record->type == TipManager::UI_TIP) {
        if (!placePicture(*record)) {
            // A delayed hint whose target has left the stage ends without showing.
            auto& active = state().active;
            auto it = active.find(record->name);
            if (it != active.end() && it->second == record) active.erase(it);
            return;
        }
    } else {
        startHops(*record);
    }
    state().active[record->name] = record;
    scheduleEnd(*record);
}

void fadeOut(const std::shared_ptr<reel::DisplayObject>& tip) {
    if (!tip || !tip->parent()) return;
    reel::TweenManager* tweens = Runtime::get().tweens;
    const std::weak_ptr<reel::DisplayObject> weak = tip;
    auto takeOff = [weak] {
        if (auto picture = weak.lock())
            if (reel::DisplayObjectContainer* parent = picture->parent())
                parent->removeChild(picture.get());
    };
    if (!tweens) {
        takeOff();
        return;
    }
    reel::TweenOptions fade;
    fade.onComplete = takeOff;
    tweens->to(tip, kFadeDuration,
               {{"alpha", 0},
                {"scaleX", tip->scaleX() * kFadeGrowth},
                {"scaleY", tip->scaleY() * kFadeGrowth}},
               fade);
}

void landTarget(const TipData& record) {
    const std::shared_ptr<reel::DisplayObject> target = record.target.lock();
    if (!target) return;
    if (reel::TweenManager* tweens = Runtime::get().tweens) tweens->killTweensOf(target.get());
    target->setY(record.data.y);
}

}  // namespace

void TipManager::showTip(const std::string& name,
                         const std::shared_ptr<reel::DisplayObject>& target,
                         const std::shared_ptr<reel::DisplayObject>& tip, int showTime,
                         bool notAgain, int delay) {
    if (!target || !target->stage()) return;
    if (suppressedForGood(name)) return;
    TipState& s = state();
    if (s.doNotShowAgain.count(name)) return;
    if (s.active.count(name)) removeTip(name);

    auto record = std::make_shared<TipData>();
    record->name = name;
    record->type = UI_TIP;
    record->target = target;
    record->tip = tip;
    record->showTime = showTime;

    reel::Loop* loop = Runtime::get().loop;
    if (delay <= 0 || !loop) {
        showRecord(record);
        // The target may have no parent to be placed over; then nothing is registered.
        if (!s.active.count(name)) {
            if (notAgain) s.doNotShowAgain.insert(name);
            return;
        }
    } else {
        record->delayTimer = std::make_shared<reel::Timer>(loop->scheduler(), delay, 1);
        const std::weak_ptr<TipData> owner = record;
        record->delayTimer->addEventListener(reel::Timer::TIMER, [owner](reel::Event&) {
            if (auto waiting = owner.lock()) showRecord(waiting);
        });
        record->delayTimer->start();
    }
    s.active[name] = record;
    if (notAgain) s.doNotShowAgain.insert(name);
}

void TipManager::jumpTip(const std::string& name,
                         const std::shared_ptr<reel::DisplayObject>& target, int showTime,
                         bool notAgain) {
    if (!target) return;
    auto record = std::make_shared<TipData>();
    record->name = name;
    record->type = JUMP_TIP;
    record->target = target;
    record->showTime = showTime;
    showRecord(record);
    if (notAgain) state().doNotShowAgain.insert(name);
}

void TipManager::removeTip(const std::string& name, bool neverShowAgain) {
    TipState& s = state();
    if (name.empty()) return;
    auto it = s.active.find(name);
    if (it == s.active.end()) return;
    const std::shared_ptr<TipData> record = it->second;
    stopDelay(*record);
    s.active.erase(it);
    // Clean-up never fails its caller: a store or display fault here is swallowed.
    try {
        if (neverShowAgain) IO::writeData(storeKey(name), true);
    } catch (const std::exception&) {
    }
    try {
        if (record->type == UI_TIP)
            fadeOut(record->tip);
        else
            landTarget(*record);
    } catch (const std::exception&) {
    }
}

void TipManager::removeAllTip() {
    std::vector<std::string> names;
    for (const auto& [name, record] : state().active) names.push_back(name);
    for (const std::string& name : names) removeTip(name);
}

const std::set<std::string>& TipManager::doNotShowAgainTipMap() {
    return state().doNotShowAgain;
}

const std::map<std::string, std::shared_ptr<TipData>>& TipManager::nameToTipMap() {
    return state().active;
}

void TipManager::reset() {
    TipState& s = state();
    for (auto& [name, record] : s.active) stopDelay(*record);
    s.active.clear();
    s.doNotShowAgain.clear();
    ++s.generation;
}

StatePart TipManager::makeState() {
    return slot.make();
}

}  // namespace kh
