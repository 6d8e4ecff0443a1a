#pragma once

#include "game/GameModuleBase.h"
#include "game/ISmartGame.h"

#include <optional>
#include <string>

namespace kh {

// The base of a level's content.
class LevelBase : public GameModuleBase {
  public:
    explicit LevelBase(std::string levelID);

    const std::string& levelID() const { return levelID_; }

    // Asks the framework to open a mini-game on top of the level. A level that runs by
    // itself on the stage gets success at once; otherwise only the direct parent is
    // asked, and without its hook nothing happens (the callback is never called).
    void enterSmartGame(const std::string& id, SmartGameCallback callback = nullptr,
                        std::optional<std::string> actionID = std::nullopt);

  private:
    std::string levelID_;
};

}  // namespace kh
