#include "game/GameModuleBase.h"

#include "data/IO.h"
#include "game/GameBackgroundSoundManager.h"
#include "kit/api/GameError.h"
#include "kit/api/UtilsAPI.h"
#include "kit/layout/GameInfo.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayEvents.h"
#include "reel/sound/SoundChannel.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <algorithm>

namespace kh {

namespace {

StateSlot<int> slot("GameModuleBase");

int& reminderCounter() {
    return slot.get();
}

constexpr double kSecondsPerMinute = 60;
constexpr double kMinutesPerDay = 60 * 24;

void scheduleReminder(int n, const std::string& title, const std::string& message) {
    int id = GameModuleBase::NOTIFICATION_BASE_ID + n;
    // n days ahead; minutes in debug builds so a developer can watch it arrive.
    double seconds =
        GameInfo::debug() ? n * kSecondsPerMinute : n * kSecondsPerMinute * kMinutesPerDay;
    UtilsAPI::cancelLocalNotification(id);
    UtilsAPI::setLocalNotification(id, seconds, title, message);
}

}  // namespace

GameModuleBase::GameModuleBase(std::optional<std::string> moduleID)
    : moduleID_(std::move(moduleID)) {
    // A module cannot be on a stage before it exists, so it always watches additions.
    addEventListener(reel::DisplayEvent::ADDED_TO_STAGE, this, &GameModuleBase::onAddedToStage);
    addEventListener(reel::DisplayEvent::REMOVED_FROM_STAGE, this,
                     &GameModuleBase::onRemovedFromStage);
}

GameModuleBase::~GameModuleBase() = default;

void GameModuleBase::setBackgroundSound(SoundPtr sound) {
    if (bgSound_) throw GameError("Has set the background sound!");
    if (!sound) return;
    bgSound_ = std::move(sound);
    if (stage()) startBackgroundSound();
}

void GameModuleBase::setBackgroundSoundVolume(double volume) {
    bgSoundVolume = std::clamp(volume, 0.0, 1.0);
    if (bgChannel_ && bgChannel_->isPlaying()) bgChannel_->setVolume(bgSoundVolume);
}

void GameModuleBase::setLocalNotification(const std::string& title, const std::string& message) {
    std::string key = std::string(NOTIFICATION_KEY_PREFIX) + (moduleID_ ? *moduleID_ : "null");
    reel::Value flag = IO::readData(key);
    if (flag.isBool() && flag.toBool()) return;
    // The number is taken now, not when the wait ends: two modules that ask within the
    // wait get their own ids and days instead of the second cancelling the first.
    int n = ++reminderCounter();
    IO::writeData(key, true);
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) {
        scheduleReminder(n, title, message);
        return;
    }
    loop->scheduler().after(NOTIFICATION_DELAY_MS,
                            [n, title, message] { scheduleReminder(n, title, message); });
}

int GameModuleBase::notificationCount() {
    return reminderCounter();
}

void GameModuleBase::resetNotificationCount() {
    reminderCounter() = 0;
}

void GameModuleBase::onAddedToStage(reel::Event& event) {
    if (event.target() != this) return;
    if (bgSound_) startBackgroundSound();
}

void GameModuleBase::onRemovedFromStage(reel::Event& event) {
    if (event.target() != this) return;
    if (!bgSound_) return;
    GameBackgroundSoundManager::popSound(bgSound_);
    bgChannel_.reset();
}

void GameModuleBase::startBackgroundSound() {
    bgChannel_ = GameBackgroundSoundManager::pushSound(bgSound_);
    if (bgChannel_) bgChannel_->setVolume(bgSoundVolume);
}

StatePart GameModuleBase::makeState() {
    return slot.make();
}

}  // namespace kh
