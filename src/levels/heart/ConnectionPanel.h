#pragma once

#include "reel/display/Sprite.h"

#include <memory>
#include <string>
#include <string_view>

namespace reel {
class DisplayObjectContainer;
class Event;
class MovieClip;
}  // namespace reel

namespace kh {

class CureModule;

// The small popup game that earns tool 3: loose pieces are dragged onto their places,
// each place plays its joining animation, and when every place is done the panel plays
// its success animation and closes itself. An invisible controller: the caller adds it
// to the level, where it stays. Raises "levelSuccess" as soon as every place is done and
// "levelFail" when the child closes the panel. Each opening is a new controller.
class ConnectionPanel : public reel::Sprite {
  public:
    static constexpr const char* LEVEL_SUCCESS = "levelSuccess";
    static constexpr const char* LEVEL_FAIL = "levelFail";
    static constexpr const char* POPUP_KEY = "connectionPanel";
    static constexpr const char* PANEL_SUFFIX = "_Pane1";
    static constexpr const char* OPEN_SOUND_SUFFIX = "_sound_panel";
    // Share of the design stage the panel is fitted to.
    static constexpr double POPUP_SCALE = 0.9;
    // From opening to the guide hand, in ms.
    static constexpr double GUIDE_DELAY_MS = 600;
    // The piece and place the guide hand runs between.
    static constexpr const char* GUIDE_TOOL = "tool1";
    static constexpr const char* GUIDE_DIRTY = "dirty1_1";

    // Builds the game from `levelID`'s art and opens it. GameError when the art lacks the
    // panel or its closeBtn, stateMc or dirtyTool.
    explicit ConnectionPanel(std::string levelID);
    ~ConnectionPanel() override;

    const std::string& levelID() const { return levelID_; }
    const std::shared_ptr<reel::DisplayObject>& panelArt() const { return panel_; }
    const std::shared_ptr<reel::DisplayObject>& closeBtn() const { return closeBtn_; }
    const std::shared_ptr<reel::MovieClip>& stateMc() const { return stateMc_; }
    const std::shared_ptr<reel::DisplayObject>& dirtyToolMc() const { return dirtyToolMc_; }
    const std::shared_ptr<CureModule>& cureModule() const { return cureModule_; }
    // Until the close click or the last place.
    bool isPlaying() const { return playing_; }

  private:
    void initUI();
    void addDirtyAndTool();
    void toolMcTodirty();
    void onCloseBtn(reel::Event& event);
    void AllDirtyCleanedHandler(reel::Event& event);
    void onExitFrame(reel::Event& event);

    std::string levelID_;
    std::shared_ptr<reel::DisplayObject> panel_;
    std::shared_ptr<reel::DisplayObject> closeBtn_;
    std::shared_ptr<reel::MovieClip> stateMc_;
    std::shared_ptr<reel::DisplayObject> dirtyToolMc_;
    std::shared_ptr<CureModule> cureModule_;
    // From opening until the close click or the last place.
    bool playing_ = false;
    bool watchingState_ = false;
    // Cleared when the controller dies, so its pending guide timer does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kh
