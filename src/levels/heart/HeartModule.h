#pragma once

#include "reel/core/Scheduler.h"
#include "reel/display/Sprite.h"
#include "reel/geom/Point.h"

#include <memory>
#include <string>

namespace reel {
class DisplayObject;
class Event;
class MovieClip;
}  // namespace reel

namespace kh {

class CureEvent;
class CureModule;
class InsecticidalPanel;

// The operation on the heart, laid over the level once the body is clean: its own
// background, the heart in its red frame, a five-screen tray (tools 7, 8, 10 and 11 run
// on the cure engine, tool 9 is driven here in two looks), its own corner buttons. It
// never waits for all its spots: it ends only when tool 11's insecticidal panel is won,
// announcing "heartOver" 1200 ms later. Its home button quits the level (LEVEL_QUIT
// bubbles up through the level). Build it with std::make_shared: the constructor builds
// everything, the level adds it to itself.
class HeartModule : public reel::Sprite {
  public:
    // A plain event without data, raised on this object when the stage is over.
    static constexpr const char* HEART_OVER = "heartOver";

    // Screens of the tray, each one design stage wide.
    static constexpr int TRAY_SCREENS = 5;
    // The tray's first arrival, in seconds.
    static constexpr double TRAY_ENTRY_DELAY_S = 1;
    static constexpr double TRAY_SLIDE_S = 0.5;
    // Between a finished tool and the tray's next slide (a still tween), in seconds.
    static constexpr double TRAY_WAIT_DELAY_S = 0.5;
    static constexpr double TRAY_WAIT_S = 0.5;
    // The plate behind the tools slides down while one is in use, in seconds.
    static constexpr double PLATE_SLIDE_S = 0.3;
    // The record icon's bounce after a recorded tool, in seconds.
    static constexpr double RECORD_BOUNCE_DELAY_S = 0.6;
    static constexpr double RECORD_SHRINK_S = 0.2;
    static constexpr double RECORD_GROW_S = 0.2;
    static constexpr double RECORD_SHRINK_SCALE = 0.6;
    // Measured in milliseconds.
    static constexpr double HEART_OVER_DELAY_MS = 1200;
    static constexpr double QUIT_DELAY_MS = 700;

    // Tool 9's looks and spots, and the spots the stage hides as it goes.
    static constexpr const char* TOOL9_FREE = "tool9_1";
    static constexpr const char* TOOL9_GATED = "tool9_2";
    static constexpr const char* DIRTY9_FREE = "dirty9_1";
    static constexpr const char* DIRTY9_GATED = "dirty9_2";
    static constexpr const char* DIRTY11 = "dirty11_1";

    // Frames of tool 9's looks.
    static constexpr int TOOL9_FRAME_START = 1;
    static constexpr int TOOL9_FRAME_UNLOCKED = 2;
    static constexpr int TOOL9_FRAME_AWAY = 4;
    static constexpr int TOOL9_FRAME_OVER = 5;

    explicit HeartModule(std::string levelID);
    ~HeartModule() override;

    const std::string& levelID() const { return levelID_; }

    const std::shared_ptr<reel::MovieClip>& heartMc() const { return heartMc_; }
    const std::shared_ptr<reel::DisplayObject>& toolMc() const { return toolMc_; }
    double toolMcH() const { return toolMcH_; }
    const std::shared_ptr<reel::DisplayObject>& toolPlate() const { return toolPlate_; }
    double toolPlateY() const { return toolPlateY_; }
    CureModule& cureModule() const { return *cureModule_; }
    const std::shared_ptr<reel::MovieClip>& dirty91Mc() const { return dirty91Mc_; }
    const std::shared_ptr<reel::MovieClip>& dirty92Mc() const { return dirty92Mc_; }
    // The spot chosen by the last press of tool 9, or null before the first.
    const std::shared_ptr<reel::MovieClip>& dirty1Mc() const { return dirty1Mc_; }
    // The tool-9 look being dragged or last dragged, or null.
    const std::shared_ptr<reel::MovieClip>& downMc() const { return downMc_; }
    reel::Point downMcPoint() const { return downMcPoint_; }
    const std::string& tool1Name() const { return tool1Name_; }
    reel::Point dirtty1Point() const { return dirtty1Point_; }
    const std::shared_ptr<reel::DisplayObject>& circleTip() const { return circleTip_; }
    const std::shared_ptr<reel::DisplayObject>& homeBtn() const { return homeBtn_; }
    const std::shared_ptr<reel::DisplayObject>& recordIcon() const { return recordIcon_; }
    const std::shared_ptr<reel::DisplayObject>& appStoreButton() const { return appStoreBtn_; }
    // The latest insecticidal panel opened by tool 11, or null.
    const std::shared_ptr<InsecticidalPanel>& insecticidalPanel() const { return panel_; }
    // Whether the tool-9 per-frame check runs.
    bool isCheckingTool9() const { return checkingTool9_; }

    // Slides the plate back (true) or down (false).
    void toolHideDisplay(bool show);
    // Records a finished tool once and bounces the record icon.
    void recordPushName(const std::string& name);

    // Ends the stage's own work: listeners, buttons, the promotion button, pending
    // timers. The level's removal of the stage runs it too; repeats are harmless.
    void dispose();
    bool disposed() const { return disposed_; }

  private:
    std::shared_ptr<reel::DisplayObject> create(const char* suffix) const;

    void initUI();
    void addBg();
    void addBody();
    void addTool();
    void initBtnUI();
    void addDirtyAndTool();

    void onTool1Click(reel::Event& event);
    void onTool1Down(reel::Event& event);
    void onStageUP(reel::Event& event);
    void ontool1Over();
    void onDownMcFrame(reel::Event& event);
    void tool9Finished();

    void toolStatusChangeHandler(CureEvent& event);
    void toolAllDirtyCleanedHandler(CureEvent& event);
    void openInsecticidalPanel();
    void onTool11PanelOver(reel::Event& event);
    void onRemoveTool11Panel(reel::Event& event);

    void onClickRecordIcon(reel::Event& event);
    void onHomeBtnClick(reel::Event& event);

    // Tray moves: hidden below the screen at once; the next screen after the 1 s wait;
    // up to the bottom edge, springing into place or easing out plainly.
    void trayDown();
    void trayNextScreenAfterWait();
    void traySlideUp(double delaySeconds, bool spring);
    void onRemovedFromStage(reel::Event& event);
    void hideCureItem(const char* key);
    // Our own weak handle, for timers and tween ends.
    std::weak_ptr<HeartModule> weakSelf();

    std::string levelID_;
    std::shared_ptr<reel::DisplayObject> bg_;
    std::shared_ptr<reel::MovieClip> heartMc_;
    std::shared_ptr<reel::DisplayObject> redFrame_;
    std::shared_ptr<reel::DisplayObject> toolMc_;
    double toolMcH_ = 0;
    std::shared_ptr<reel::DisplayObject> toolPlate_;
    double toolPlateY_ = 0;
    std::unique_ptr<CureModule> cureModule_;
    std::shared_ptr<reel::MovieClip> dirty91Mc_;
    std::shared_ptr<reel::MovieClip> dirty92Mc_;
    std::shared_ptr<reel::MovieClip> dirty1Mc_;
    std::shared_ptr<reel::MovieClip> tool91Mc_;
    std::shared_ptr<reel::MovieClip> tool92Mc_;
    std::shared_ptr<reel::MovieClip> downMc_;
    reel::Point downMcPoint_{};
    std::string tool1Name_;
    reel::Point dirtty1Point_{};
    std::shared_ptr<reel::DisplayObject> circleTip_;
    std::shared_ptr<reel::DisplayObject> homeBtn_;
    std::shared_ptr<reel::DisplayObject> recordIcon_;
    std::shared_ptr<reel::DisplayObject> appStoreBtn_;
    std::shared_ptr<InsecticidalPanel> panel_;
    bool checkingTool9_ = false;
    // Set at the first touch of tool 9 on its spot: from then the spot plays on alone.
    bool tool9Touched_ = false;
    bool tool92Unlocked_ = false;
    bool quitting_ = false;
    bool disposed_ = false;
    reel::TaskId heartOverTask_ = 0;
    reel::TaskId quitTask_ = 0;
};

}  // namespace kh
