/*
 * Hands a level's mini-game request to the object directly holding the level, looked up at each
 * call.
 */
#include "game/LevelBase.h"

#include "reel/display/Stage.h"

namespace kh {

LevelBase::LevelBase(std::string levelID) : GameModuleBase(levelID), levelID_(std::move(levelID)) {}

void LevelBase::enterSmartGame(const std::string& id, SmartGameCallback callback,
                               std::optional<std::string> actionID) {
    reel::DisplayObjectContainer* host = parent();
    if (host && stage() && host == stage()) {
        if (callback) callback(true);
        return;
    }
    // Casting a null host gives null, so a level without a parent ends here quietly.
    if (auto* hook = dynamic_cast<ISmartGameHost*>(host)) {
        hook->__enterSmartGame__(id, std::move(callback), std::move(actionID));
    }
}

}  // namespace kh
