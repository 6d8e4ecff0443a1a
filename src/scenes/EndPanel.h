#pragma once

#include "reel/display/Sprite.h"

#include <memory>

namespace reel {
class DisplayObject;
class Event;
}  // namespace reel

namespace kh {

// The end-of-level choice, replay, home or next, shown at once as a modal popup. Attached
// inside the level content, it sends the choice from there as a bubbling GameEvent:
// LEVEL_COMPLETE for home, LEVEL_RESET for replay and next. One panel per finished run.
class EndPanel : public reel::Sprite {
  public:
    static constexpr const char* PANEL_SYMBOL = "Assets_gameOver_wellDown";
    static constexpr const char* POPUP_KEY = "gameOver";
    static constexpr const char* HOME_BUTTON = "home_btn";
    static constexpr const char* REPLAY_BUTTON = "replay_btn";
    static constexpr const char* NEXT_BUTTON = "next_btn";
    // Share of the design stage the panel is fitted to.
    static constexpr double POPUP_SCALE = 0.68;

    enum class Choice { Replay, Home };

    // Builds the panel from the loaded shell art and shows it; GameError when the art is
    // missing.
    EndPanel();
    ~EndPanel() override;

    const std::shared_ptr<reel::DisplayObject>& panelArt() const { return panel_; }
    Choice choice() const { return choice_; }
    // Until the first click on one of the panel's clips.
    bool isOpen() const { return open_; }

  private:
    void onPanelClick(reel::Event& event);

    std::shared_ptr<reel::DisplayObject> panel_;
    Choice choice_ = Choice::Replay;
    bool open_ = false;
};

}  // namespace kh
