#pragma once

#include "reel/core/Scheduler.h"
#include "reel/display/Sprite.h"

#include <memory>
#include <string>

namespace reel {
class DisplayObject;
class DisplayObjectContainer;
class Event;
}  // namespace reel

namespace kh {

class CureEvent;
class CureModule;

// The spraying game that tool 11 opens: a popup of insects on a close-up and two sprays,
// the second behind the ad gate. A touched insect vanishes by itself; when every insect
// is gone the popup closes itself 800 ms later and "Tool11PanelOver" is raised. The close
// button gives up ("removeTool11Panel") and takes "tool11" back off the finished-tools
// list unless the game was already won. This object is an invisible controller with no
// art of its own; the popup lives on the stage. Build it with std::make_shared: the
// constructor runs the whole set-up.
class InsecticidalPanel : public reel::Sprite {
  public:
    // Plain events without data, raised on this object.
    static constexpr const char* PANEL_OVER = "Tool11PanelOver";
    static constexpr const char* PANEL_REMOVED = "removeTool11Panel";
    // The popup's registry key.
    static constexpr const char* POPUP_KEY = "Tool11Panel";
    // The tool the heart stage recorded when it opened the panel.
    static constexpr const char* RECORD_NAME = "tool11";
    // Share of the design stage the popup is fitted to: a little beyond the edges.
    static constexpr double POPUP_SCALE = 1.1;
    // Between the last insect and the popup's own close, in milliseconds.
    static constexpr double WIN_CLOSE_DELAY_MS = 800;

    explicit InsecticidalPanel(std::string levelID);
    ~InsecticidalPanel() override;

    const std::string& levelID() const { return levelID_; }
    // The popup's panel art and its parts.
    const std::shared_ptr<reel::DisplayObject>& tool8Panel() const { return tool8Panel_; }
    const std::shared_ptr<reel::DisplayObjectContainer>& PanelDirtys() const {
        return panelDirtys_;
    }
    const std::shared_ptr<reel::DisplayObjectContainer>& PanelTools() const { return panelTools_; }
    const std::shared_ptr<reel::DisplayObject>& closeBtn() const { return closeBtn_; }
    CureModule& cureModule() const { return *cureModule_; }
    // Set once every insect is gone.
    bool isToolOver() const { return isToolOver_; }
    // Until the close click or the end of the wait after the win.
    bool isOpen() const { return open_; }

  private:
    void init();
    void addDirtyAndTool();
    void addNextTool();
    void clickCloseBtn(reel::Event& event);
    void AllDirtyCleanedHandler(CureEvent& event);
    void winCloseDue();
    void Dispose();

    std::string levelID_;
    std::shared_ptr<reel::DisplayObject> tool8Panel_;
    std::shared_ptr<reel::DisplayObjectContainer> panelDirtys_;
    std::shared_ptr<reel::DisplayObjectContainer> panelTools_;
    std::shared_ptr<reel::DisplayObject> closeBtn_;
    std::unique_ptr<CureModule> cureModule_;
    bool isToolOver_ = false;
    bool open_ = false;
    bool listening_ = false;
    reel::TaskId winTask_ = 0;
};

}  // namespace kh
