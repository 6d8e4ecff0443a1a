#pragma once

#include "reel/display/Sprite.h"

#include <memory>

namespace reel {
class DisplayObject;
class Event;
class MovieClip;
}  // namespace reel

namespace kh {

// The first screen and the bottom of the screen stack: background, the characters with
// the start and rate buttons, the title, and the shortcut and more-games buttons. The
// start button turns the banner advert on and sends GameCoreEvent::START_GAME.
class StartGameScene : public reel::Sprite {
  public:
    static constexpr const char* BACKGROUND_SYMBOL = "Assets_startupPanel_bg";
    static constexpr const char* CHARACTERS_SYMBOL = "Assets_startupPanel_ren";
    static constexpr const char* TITLE_SYMBOL = "Assets_startupPanel_title";
    // The rate button's action, as the parental gate names it.
    static constexpr const char* RATE_ACTION = "rate";

    // Icon sizes in points, on a pad and on a phone.
    static constexpr int SHORTCUT_ICON_PAD = 80;
    static constexpr int SHORTCUT_ICON_PHONE = 60;
    static constexpr int MORE_GAMES_ICON_PAD = 80;
    static constexpr int MORE_GAMES_ICON_PHONE = 45;
    // With the grown-ups' buttons apart (PlayAids): the rate and shortcut buttons are at
    // most this share of the play button's size, in the bottom corners inside the palm
    // band, the more-games button above the shortcut by this many points.
    static constexpr double GROWN_UP_BUTTON_SHARE = 0.5;
    static constexpr double GROWN_UP_GAP_POINTS = 10;

    // Builds the whole scene from the loaded shell art; GameError when a piece is missing.
    StartGameScene();
    ~StartGameScene() override;

    const std::shared_ptr<reel::DisplayObject>& background() const { return background_; }
    const std::shared_ptr<reel::DisplayObject>& characters() const { return characters_; }
    const std::shared_ptr<reel::DisplayObject>& title() const { return title_; }
    const std::shared_ptr<reel::DisplayObject>& shortcutButton() const { return shortcut_; }
    const std::shared_ptr<reel::DisplayObject>& moreGamesButton() const { return moreGames_; }
    const std::shared_ptr<reel::MovieClip>& startButton() const { return startBtn_; }
    const std::shared_ptr<reel::MovieClip>& rateButton() const { return rateBtn_; }

  private:
    // The rate and shortcut buttons small, in the bottom corners, apart from Play; the
    // promotion buttons drawn at these icon sizes in points.
    void setGrownUpsApart(int shortcutIcon, int moreGamesIcon);
    void onStartClick(reel::Event& event);
    void onRateClick(reel::Event& event);

    std::shared_ptr<reel::DisplayObject> background_;
    std::shared_ptr<reel::DisplayObject> characters_;
    std::shared_ptr<reel::DisplayObject> title_;
    std::shared_ptr<reel::DisplayObject> shortcut_;
    std::shared_ptr<reel::DisplayObject> moreGames_;
    std::shared_ptr<reel::MovieClip> startBtn_;
    std::shared_ptr<reel::MovieClip> rateBtn_;
};

}  // namespace kh
