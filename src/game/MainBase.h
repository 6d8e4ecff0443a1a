#pragma once

#include "game/GameModuleBase.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kh {

class LevelModule;
class PushUI;
class SmartGameModule;

// The main module at the root of everything shown: the registry of level and mini-game
// modules, the level and mini-game now open, and the screen stack whose top entry is the
// screen the player sees. Entering slides the new screen in from the right over the old
// one; going back slides the top out to the right and the revealed one in from the left.
class MainBase : public GameModuleBase {
  public:
    MainBase();
    ~MainBase() override;

    // Registered modules, or null.
    std::shared_ptr<LevelModule> getLevel(const std::string& id) const;
    std::shared_ptr<SmartGameModule> getSmartGame(const std::string& id) const;

    // Opens the level: GameError while a level is open or for an id not registered.
    void enterLevel(const std::string& id);
    // Opens the mini-game on top of the current screen, with the same errors.
    void enterSmartGame(const std::string& id);

    const std::shared_ptr<LevelModule>& currentLevel() const { return currentLevel_; }
    const std::shared_ptr<SmartGameModule>& currentSmartGame() const { return currentSmartGame_; }

    int stackLength() const { return static_cast<int>(uiStack.size()); }
    // Puts a screen on top; with `snapshot` false the screen slides in live.
    void push(std::shared_ptr<reel::DisplayObject> screen, bool snapshot = true);
    // Goes back `count` screens and returns the screen that was on top; null (and no
    // change) when fewer than count + 1 entries stand, since the bottom one stays.
    std::shared_ptr<reel::DisplayObject> pop(int count = 1);

  protected:
    // Throws GameError for an id registered already.
    void addLevel(std::shared_ptr<LevelModule> level);
    void addSmartGame(std::shared_ptr<SmartGameModule> game);

    std::map<std::string, std::shared_ptr<LevelModule>> levels;
    std::map<std::string, std::shared_ptr<SmartGameModule>> smartGames;
    // Bottom first; every entry is also a child of this module.
    std::vector<std::shared_ptr<PushUI>> uiStack;

  private:
    void onLevelBack(reel::Event& event);
    void onLevelGoHome(reel::Event& event);
    void onLevelReset(reel::Event& event);
    void disposeLevel();
    void onSmartGameStart(reel::Event& event);
    void onSmartGameExit(reel::Event& event);
    void disposeSmartGame();

    std::shared_ptr<LevelModule> currentLevel_;
    std::shared_ptr<SmartGameModule> currentSmartGame_;
};

}  // namespace kh
