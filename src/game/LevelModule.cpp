/*
 * Wraps a level's content, reporting its play time on completion, turning a failed load into a
 * quit event and passing mini-game requests to the main module. The completion listener is
 * attached in setContent() and detached when the content is replaced, disposed of or outlived by
 * this module.
 */
#include "game/LevelModule.h"

#include "game/GameEvent.h"
#include "game/GameModuleBase.h"
#include "game/MainBase.h"
#include "game/SmartGameModule.h"
#include "kit/api/UtilsAPI.h"
#include "kit/layout/GameInfo.h"

namespace kh {

LevelModule::LevelModule(std::string levelID, std::string movieName)
    : LoaderModule(std::move(movieName)), levelID_(std::move(levelID)) {}

LevelModule::~LevelModule() {
    if (content()) content()->removeListenersOf(this);
}

void LevelModule::setContent(std::shared_ptr<GameModuleBase> module) {
    // Must precede the base call, which overwrites the pointer to the old content.
    if (content()) content()->removeListenersOf(this);
    LoaderModule::setContent(std::move(module));
    content()->addEventListener(GameEvent::LEVEL_COMPLETE, this, &LevelModule::onContentComplete);
}

void LevelModule::leaveAfterFailure() {
    dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
}

void LevelModule::dispose() {
    if (content()) {
        // Detached first, because the base dispose() lets go of the content.
        content()->removeEventListener(GameEvent::LEVEL_COMPLETE, this,
                                       &LevelModule::onContentComplete);
    }
    LoaderModule::dispose();
}

void LevelModule::onContentComplete(reel::Event&) {
    const auto& id = content()->moduleID();
    // Whole seconds, truncated: content set at 1000 ms and completed at 8900 ms reports 7.
    UtilsAPI::track("ulevelcomp_time",
                    reel::Value::record({{"id", id ? reel::Value(*id) : reel::Value()},
                                         {"value", secondsSinceStart()}}),
                    true);
}

void LevelModule::__enterSmartGame__(const std::string& id, SmartGameCallback callback,
                                     std::optional<std::string> actionID) {
    if (GameInfo::debug()) {
        if (callback) callback(true);
        return;
    }
    std::shared_ptr<SmartGameModule> game = mainBase() ? mainBase()->getSmartGame(id) : nullptr;
    if (!game) {
        UtilsAPI::showInfo(MINI_GAME_NOT_FOUND_MESSAGE + id, FAILURE_TOAST_MS);
        return;
    }
    // Both are stored before the game is entered, so they are already in place when it opens.
    game->actionID = std::move(actionID);
    game->resultCallBack = std::move(callback);
    mainBase()->enterSmartGame(id);
}

}  // namespace kh
