/*
 * Listens to a mini-game's content for success or failure and tracks each outcome as it arrives,
 * but holds the result back until disposal. setContent moves the two subscriptions to the new
 * content, both handlers go through recordOutcome, and dispose unsubscribes, calls back with the
 * last outcome and then runs the loader's own disposal.
 */
#include "game/SmartGameModule.h"

#include "game/GameEvent.h"
#include "game/GameModuleBase.h"
#include "kit/api/UtilsAPI.h"

namespace kh {

SmartGameModule::SmartGameModule(std::string gameID, std::string movieName)
    : LoaderModule(std::move(movieName)), gameID_(std::move(gameID)) {}

SmartGameModule::~SmartGameModule() {
    if (content()) content()->removeListenersOf(this);
}

void SmartGameModule::setContent(std::shared_ptr<GameModuleBase> module) {
    if (content()) content()->removeListenersOf(this);
    LoaderModule::setContent(std::move(module));
    content()->addEventListener(GameEvent::SMART_GAME_SUCCESS, this, &SmartGameModule::onSuccess);
    content()->addEventListener(GameEvent::SMART_GAME_FAIL, this, &SmartGameModule::onFail);
}

void SmartGameModule::stopListening() {
    if (!content()) return;
    content()->removeEventListener(GameEvent::SMART_GAME_SUCCESS, this,
                                   &SmartGameModule::onSuccess);
    content()->removeEventListener(GameEvent::SMART_GAME_FAIL, this, &SmartGameModule::onFail);
}

void SmartGameModule::dispose() {
    stopListening();
    // Reset before the callback runs, so an actionID set by a callback that opens the mini-game
    // again is not wiped.
    actionID.reset();
    // Cleared before the call, so a callback that opens the mini-game again starts clean.
    if (SmartGameCallback callback = std::move(resultCallBack)) {
        // Moving from the callback need not leave it empty; this does, so a second dispose calls
        // nothing.
        resultCallBack = nullptr;
        callback(success_);
    }
    LoaderModule::dispose();
}

void SmartGameModule::onSuccess(reel::Event&) {
    recordOutcome(true);
}

void SmartGameModule::onFail(reel::Event&) {
    recordOutcome(false);
}

void SmartGameModule::recordOutcome(bool success) {
    success_ = success;
    // A missing module id or action id is sent as an empty value, so the record keeps the same
    // four keys.
    const auto& id = content()->moduleID();
    UtilsAPI::track(
        "ulevelcomp_time",
        reel::Value::record({{"id", id ? reel::Value(*id) : reel::Value()},
                             {"value", secondsSinceStart()},
                             {"action", actionID ? reel::Value(*actionID) : reel::Value()},
                             {"result", success_}}),
        true);
}

void SmartGameModule::leaveAfterFailure() {
    dispatchEvent(GameEvent(GameEvent::SMART_GAME_EXIT));
}

}  // namespace kh
