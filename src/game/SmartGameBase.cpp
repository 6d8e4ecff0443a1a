/*
 * Announces a mini-game once: the constructor subscribes to ADDED_TO_STAGE, and the first such
 * event unsubscribes before dispatching SMART_GAME_START.
 */
#include "game/SmartGameBase.h"

#include "game/GameEvent.h"
#include "reel/display/DisplayEvents.h"

namespace kh {

// Bases are initialised first, so the base copies the id before the member takes it by move.
SmartGameBase::SmartGameBase(std::string miniGameID)
    : GameModuleBase(miniGameID), miniGameID_(std::move(miniGameID)) {
    addEventListener(reel::DisplayEvent::ADDED_TO_STAGE, this, &SmartGameBase::onFirstShown);
}

SmartGameBase::~SmartGameBase() = default;

void SmartGameBase::onFirstShown(reel::Event&) {
    removeEventListener(reel::DisplayEvent::ADDED_TO_STAGE, this, &SmartGameBase::onFirstShown);
    dispatchEvent(GameEvent(GameEvent::SMART_GAME_START));
}

}  // namespace kh
