#pragma once

#include "game/MainBase.h"

#include <array>
#include <memory>
#include <string>

namespace reel {
class Event;
class Stage;
}  // namespace reel

namespace kh {

class EndPanel;
class LevelsScene;
class StartGameScene;

// The game's main module: it measures the device for the design stage, registers the
// four heart levels, starts on the start screen and walks the player through the level
// select screen into a level and back, showing the end panel when a level is done.
class GameShell : public MainBase {
  public:
    // The design stage every scene and level is drawn for, stage units.
    static constexpr int DESIGN_WIDTH = 375;
    static constexpr int DESIGN_HEIGHT = 512;
    static constexpr int LEVEL_COUNT = 4;
    static constexpr const char* LEVEL_ID_PREFIX = "QB207_heart_";

    struct LevelEntry {
        std::string id;
        std::string movieName;
    };
    // Level N (from 1) has the id LEVEL_ID_PREFIX + N and a movie of the same name.
    static std::array<LevelEntry, LEVEL_COUNT> levelEntries();
    // The level id a level button's name ("level_" + N) stands for; empty for any other.
    static std::string levelIdForButton(const std::string& buttonName);

    // Sets the device metrics up for the design stage (a no-op if done before), then
    // builds the shell on the start screen. Nothing is shown until the result is added
    // to the stage. GameError when the shell art is missing.
    static std::shared_ptr<GameShell> create(reel::Stage& stage, bool debug);
    ~GameShell() override;

    const std::shared_ptr<StartGameScene>& startScene() const { return startScene_; }
    // The level select screen while it is on the stack, else null.
    const std::shared_ptr<LevelsScene>& levelsScene() const { return levelsScene_; }
    // The end panel of the level now finishing, or null.
    std::shared_ptr<EndPanel> endPanel() const { return endPanel_.lock(); }

    // The level select built ahead, waiting hidden to be pushed by the next start, or
    // null.
    const std::shared_ptr<LevelsScene>& nextLevelsScene() const { return nextLevels_; }

    // The level select is built with the start screen, and again this long after the
    // start screen is back on top and still; it is drawn ahead while it waits.
    static constexpr double PREPARE_LEVELS_DELAY_MS = 200;

  protected:
    GameShell();
    void onRevealed(const std::shared_ptr<reel::DisplayObject>& screen) override;

  private:
    void build();
    void onStartGame(reel::Event& event);
    void onLevelSelected(reel::Event& event);
    void onGoBack(reel::Event& event);
    void onLevelPreComplete(reel::Event& event);
    bool isOnTop(const reel::DisplayObject* screen) const;
    void closeLevelsScene();
    void prepareLevelsLater(double delayMs);
    void prepareLevels();
    void dropNextLevels();
    // Stars the level buttons of the list for the levels played to their end.
    void showFinishedLevels();

    std::shared_ptr<StartGameScene> startScene_;
    std::shared_ptr<LevelsScene> levelsScene_;
    std::shared_ptr<LevelsScene> nextLevels_;
    std::weak_ptr<EndPanel> endPanel_;
};

}  // namespace kh
