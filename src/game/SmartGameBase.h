#pragma once

#include "game/GameModuleBase.h"
#include "game/ISmartGame.h"

#include <string>

namespace kh {

// The base of a mini-game's content. The first time it reaches the stage it announces
// itself with SMART_GAME_START.
class SmartGameBase : public GameModuleBase, public ISmartGame {
  public:
    explicit SmartGameBase(std::string miniGameID);
    ~SmartGameBase() override;

    const std::string& miniGameID() const { return miniGameID_; }

  private:
    void onFirstShown(reel::Event& event);

    std::string miniGameID_;
};

}  // namespace kh
