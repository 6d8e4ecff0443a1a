#pragma once

#include "game/GameModuleBase.h"

#include <cstdint>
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

    // Builds the way in for the screen pushed next while the stack stands still: it
    // waits on the stage hidden, behind every entry (not on the stack), and the renderer
    // draws it ahead, a part a frame, so that push() of it starts its slide from pixels
    // that are ready. One waits at a time; a new one replaces it.
    void prepare(std::shared_ptr<reel::DisplayObject> screen, bool snapshot = true);
    // The screen waiting to be pushed, or null; dropPrepared takes it off the stage.
    std::shared_ptr<reel::DisplayObject> preparedScreen() const;
    void dropPrepared();
    // Keeps art a later screen will show (the loading screen) hidden behind every entry,
    // where the renderer draws it ahead; it leaves when that screen takes it.
    void park(const std::shared_ptr<reel::DisplayObject>& art);

  protected:
    // Throws GameError for an id registered already.
    void addLevel(std::shared_ptr<LevelModule> level);
    void addSmartGame(std::shared_ptr<SmartGameModule> game);

    std::map<std::string, std::shared_ptr<LevelModule>> levels;
    std::map<std::string, std::shared_ptr<SmartGameModule>> smartGames;
    // Bottom first; every entry is also a child of this module.
    std::vector<std::shared_ptr<PushUI>> uiStack;

    // Called at the end of pop() with the screen now on top.
    virtual void onRevealed(const std::shared_ptr<reel::DisplayObject>& screen);

  private:
    void onLevelBack(reel::Event& event);
    void onLevelGoHome(reel::Event& event);
    void onLevelReset(reel::Event& event);
    void disposeLevel();
    void onSmartGameStart(reel::Event& event);
    void onSmartGameExit(reel::Event& event);
    void disposeSmartGame();

    // Keeps the loop drawing while the prepared screen is drawn ahead (a still screen's
    // loop would sleep with it half done), for at most kAheadTicks.
    void keepDrawingAhead(int ticksLeft);
    static constexpr int kAheadTicks = 120;
    static constexpr double kAheadStepMs = 15;

    std::shared_ptr<PushUI> prepared_;
    std::uint64_t aheadRun_ = 0;
    std::shared_ptr<LevelModule> currentLevel_;
    std::shared_ptr<SmartGameModule> currentSmartGame_;
};

}  // namespace kh
