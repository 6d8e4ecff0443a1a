#pragma once

#include "reel/display/Sprite.h"

#include <array>
#include <memory>

namespace reel {
class DisplayObject;
class Event;
class MovieClip;
}  // namespace reel

namespace kh {

// The level select screen: the four level buttons, the home button, the sound switch
// and the mini-game and more-games buttons. A level button sends
// GameCoreEvent::LEVEL_SELECTED with its name; the home button sends GO_BACK after
// GO_BACK_DELAY_MS.
class LevelsScene : public reel::Sprite {
  public:
    static constexpr const char* PANEL_SYMBOL = "Assets_selectPanel";
    static constexpr const char* LEVEL_BLOCK = "levelSelector";
    static constexpr const char* HOME_BUTTON = "AssetshomeBtn";
    static constexpr const char* SOUND_BUTTON = "AssetsSoundbtn";
    static constexpr const char* LEVEL_BUTTON_PREFIX = "level_";
    static constexpr int LEVEL_COUNT = 4;
    // The star a finished level wears on its button, and where in the button's space.
    static constexpr const char* FINISHED_MARK_SYMBOL = "LevelDoneMark";
    static constexpr const char* FINISHED_MARK_NAME = "finishedMark";
    static constexpr double FINISHED_MARK_X = 44;
    static constexpr double FINISHED_MARK_Y = 34;
    // Each level's patient on its button (from the patients library, when loaded): frame
    // 1 unwell, frame 2 healed once the level is finished; centred at PORTRAIT_Y in the
    // button's space, PORTRAIT_SCALE of its drawn size, above the level's number, which
    // moves down into the heart's tip at NUMBER_SCALE.
    static constexpr const char* PORTRAIT_SYMBOL_PREFIX = "LevelPortrait_";
    static constexpr const char* PORTRAIT_NAME = "portrait";
    static constexpr int PORTRAIT_UNWELL_FRAME = 1;
    static constexpr int PORTRAIT_HEALED_FRAME = 2;
    static constexpr double PORTRAIT_Y = -10;
    static constexpr double PORTRAIT_SCALE = 0.5;
    static constexpr double NUMBER_SCALE = 0.42;
    static constexpr double NUMBER_Y = 22;
    // The home button's scene-change advert gets this long before the screen goes, in ms.
    static constexpr double GO_BACK_DELAY_MS = 500;

    // Icon sizes in points, on a pad and on a phone.
    static constexpr int MINI_GAME_ICON_PAD = 90;
    static constexpr int MINI_GAME_ICON_PHONE = 60;
    static constexpr int MORE_GAMES_ICON_PAD = 80;
    static constexpr int MORE_GAMES_ICON_PHONE = 45;

    // Builds the whole scene from the loaded shell art; GameError when a piece is missing.
    LevelsScene();
    ~LevelsScene() override;

    // Ends the controls' behaviours and a pending GO_BACK; the scene is not used again.
    // Harmless when repeated.
    void dispose();

    const std::shared_ptr<reel::DisplayObject>& panel() const { return panel_; }
    const std::shared_ptr<reel::DisplayObject>& levelBlock() const { return levelBlock_; }
    const std::shared_ptr<reel::MovieClip>& homeButton() const { return homeBtn_; }
    const std::shared_ptr<reel::MovieClip>& soundButton() const { return soundBtn_; }
    // Level button `number`, 1 to LEVEL_COUNT.
    const std::shared_ptr<reel::MovieClip>& levelButton(int number) const;
    const std::shared_ptr<reel::DisplayObject>& miniGameButton() const { return miniGame_; }
    const std::shared_ptr<reel::DisplayObject>& moreGamesButton() const { return moreGames_; }
    // Puts the finished star on level button `number` (1 to LEVEL_COUNT) or takes it off,
    // and shows its patient healed or unwell. The star is the button's, so a tap on it
    // chooses the level.
    void setFinishedMark(int number, bool finished);
    bool hasFinishedMark(int number) const;
    // The patient on level button `number`, or null without the patients' art.
    std::shared_ptr<reel::MovieClip> portrait(int number) const;
    // Whether a GO_BACK is still to come.
    bool isGoingBack() const { return pendingGoBacks_ > 0; }

  private:
    void addPortrait(int number);
    void onLevelClick(reel::Event& event);
    void onHomeClick(reel::Event& event);

    std::shared_ptr<reel::DisplayObject> panel_;
    std::shared_ptr<reel::DisplayObject> levelBlock_;
    std::shared_ptr<reel::MovieClip> homeBtn_;
    std::shared_ptr<reel::MovieClip> soundBtn_;
    std::array<std::shared_ptr<reel::MovieClip>, LEVEL_COUNT> levelBtns_;
    std::shared_ptr<reel::DisplayObject> miniGame_;
    std::shared_ptr<reel::DisplayObject> moreGames_;
    int pendingGoBacks_ = 0;
    bool disposed_ = false;
};

}  // namespace kh
