#pragma once

#include "game/LevelBase.h"
#include "levels/heart/DianjiBounce.h"
#include "levels/heart/DoctorVoice.h"
#include "levels/heart/HealedMoment.h"
#include "levels/heart/IdleHints.h"
#include "levels/heart/SpeechBubble.h"
#include "reel/core/EventDispatcher.h"
#include "reel/core/Scheduler.h"
#include "reel/geom/Point.h"
#include "reel/geom/Rectangle.h"

#include <memory>
#include <string>
#include <vector>

namespace reel {
class DisplayObject;
class DisplayObjectContainer;
class Event;
class MovieClip;
class Stage;
}  // namespace reel

namespace kh {

class ConnectionPanel;
class CureEvent;
class CureModule;
class HeartModule;

// The heart level: the examination room with the patient, the corner buttons and the
// doctor who opens and closes the level with a speech, and the body-cleaning stage run
// from a six-screen tool tray (the first tool driven here, tools 2 to 6 by the cure
// engine, tool 3 earned in the connection game). When the body is clean the heart stage
// is laid on top; its "heartOver" gives the healed cat her moment (with the play aids)
// and then the closing speech, after which the level sends the bubbling GameEvent
// LEVEL_PRE_COMPLETE. The doctor's bubbles are SpeechBubbles. The home button quits (LEVEL_QUIT
// after a scene-change advert). Art is created from the loaded art by level id + suffix.
//
// Build it with std::make_shared; it starts when it reaches the stage.
class HeartLevel : public LevelBase {
  public:
    enum class Phase { Waiting, Intro, BodyStage, HeartStage, ClosingSpeech, Ended, Quit };

    // Art symbol suffixes.
    static constexpr const char* BG_SUFFIX = "_bg1";
    static constexpr const char* BED_SUFFIX = "_bed";
    static constexpr const char* BODY_SUFFIX = "_body";
    static constexpr const char* DOCTOR_SUFFIX = "_doctor";
    static constexpr const char* HOME_SUFFIX = "_homeBtn";
    static constexpr const char* RECORD_SUFFIX = "_record_icon";
    static constexpr const char* TRAY_SUFFIX = "_tool1";
    static constexpr const char* MUSIC_SUFFIX = "_sound_bg";
    // Analytics keys: level id + these.
    static constexpr const char* TRACK_INIT = "/Init";
    static constexpr const char* TRACK_QUIT = "/LEVEL_QUIT";
    static constexpr const char* TRACK_PRE_COMPLETE = "/LEVEL_PRE_COMPLETE";

    // Doctor: in after a pause, out after the OK click, in seconds.
    static constexpr double DOCTOR_IN_DELAY_S = 0.3;
    static constexpr double DOCTOR_OUT_DELAY_S = 0.4;
    static constexpr double DOCTOR_SLIDE_S = 0.5;
    // The closing speech is this frame of the doctor's juMc.
    static constexpr int PRAISE_FRAME = 3;
    // The tray's first arrival after the opening speech, in seconds.
    static constexpr double TRAY_ENTRY_DELAY_S = 0.8;
    static constexpr double TRAY_SLIDE_S = 0.5;
    // Between a finished tool and the tray's slide to the next screen (a still tween).
    static constexpr double TRAY_WAIT_DELAY_S = 0.5;
    static constexpr double TRAY_WAIT_S = 0.5;
    static constexpr int TRAY_SCREENS = 6;
    static constexpr double PLATE_SLIDE_S = 0.3;
    // From the home button's click to LEVEL_QUIT, in ms.
    static constexpr double QUIT_DELAY_MS = 700;
    // The heart stage stands hidden this long, drawn ahead, before it shows; in ms.
    static constexpr double HEART_REVEAL_DELAY_MS = 500;
    // Pupils sit on a circle of this radius (stage units) around their areas' origins.
    static constexpr double EYE_RADIUS = 8;
    // Corner buttons: gap above the home and record buttons, and between the home and
    // cross-promotion buttons, in points.
    static constexpr double CORNER_TOP_PT = 60;
    static constexpr double PROMO_GAP_PT = 10;
    static constexpr int PROMO_ICON_PAD = 80;
    static constexpr int PROMO_ICON_PHONE = 45;
    // Frames of the first tool's two looks.
    static constexpr int TOOL1_FRAME_START = 1;
    static constexpr int TOOL1_FRAME_IDLE = 2;
    static constexpr int TOOL1_FRAME_AWAY = 4;
    static constexpr int TOOL1_FRAME_OVER = 5;
    // Cure-engine flags of the tray's tools.
    static constexpr int TOOL_FLAGS_HIDING = 40;  // hide until cleaned, unavailable after
    static constexpr int TOOL6_FLAGS = 10;        // back after each spot, unavailable after

    explicit HeartLevel(std::string levelID);
    ~HeartLevel() override;

    Phase phase() const { return phase_; }

    // Room and buttons.
    const std::shared_ptr<reel::MovieClip>& bodyMc() const { return bodyMc_; }
    double bodyMcWidth() const { return bodyMcWidth_; }
    double bodyMcHeight() const { return bodyMcHeight_; }
    const std::shared_ptr<reel::DisplayObjectContainer>& eyes() const { return eyes_; }
    const std::shared_ptr<reel::DisplayObjectContainer>& eyearea_left() const {
        return eyeareaLeft_;
    }
    const std::shared_ptr<reel::DisplayObjectContainer>& eyearea_right() const {
        return eyeareaRight_;
    }
    const std::shared_ptr<reel::DisplayObject>& eye_left() const { return eyeLeft_; }
    const std::shared_ptr<reel::DisplayObject>& eye_right() const { return eyeRight_; }
    const std::shared_ptr<reel::DisplayObjectContainer>& doctorMc() const { return doctorMc_; }
    const std::shared_ptr<reel::DisplayObject>& okBtn() const { return okBtn_; }
    const std::shared_ptr<reel::DisplayObject>& homeBtn() const { return homeBtn_; }
    const std::shared_ptr<reel::DisplayObject>& recordIcon() const { return recordIcon_; }
    const std::shared_ptr<reel::DisplayObject>& appStoreButton() const { return appStoreBtn_; }
    int dianjiInt() const { return bounce_.dianjiInt(); }
    // The doctor's babble while her bubble is open, and the hints for an idle child.
    const DoctorVoice& doctorVoice() const { return voice_; }
    const IdleHints& idleHints() const { return hints_; }
    // Her bubble, answered without reading, and the healed cat's moment before the praise.
    const SpeechBubble& speechBubble() const { return bubble_; }
    const HealedMoment& healedMoment() const { return moment_; }
    // The bubble and the cat's face on the stage, for the praise's placement.
    reel::Rectangle bubbleBounds() const;
    reel::Rectangle catFace() const;
    // What the hints point at now: the body stage's tool and its spot, or the heart
    // stage's; nothing outside the stages or while something moves.
    IdleHints::Target hintTarget() const;

    // Body-cleaning stage.
    const std::shared_ptr<reel::DisplayObjectContainer>& toolMc() const { return toolMc_; }
    double toolMcH() const { return toolMcH_; }
    const std::shared_ptr<reel::DisplayObject>& toolPlate() const { return toolPlate_; }
    double toolPlateY() const { return toolPlateY_; }
    // Null before the entry.
    CureModule* cureModule() const { return cureModule_.get(); }
    const std::shared_ptr<reel::MovieClip>& tool1Mc() const { return tool1Mc_; }
    const std::shared_ptr<reel::MovieClip>& dirty1Mc() const { return dirty1Mc_; }
    reel::Point dirtty1Point() const { return dirtty1Point_; }
    const std::shared_ptr<reel::MovieClip>& downMc() const { return downMc_; }
    reel::Point downMcPoint() const { return downMcPoint_; }
    const std::string& tool1Name() const { return tool1Name_; }
    const std::shared_ptr<reel::DisplayObject>& circleTip() const { return circleTip_; }
    const std::shared_ptr<reel::DisplayObject>& tool3Game() const { return tool3Game_; }
    // The open connection game, or null.
    const std::shared_ptr<ConnectionPanel>& connectionPanel() const { return connection_; }
    // The heart stage while it is on the level, or null.
    const std::shared_ptr<HeartModule>& heartModule() const { return heartModule_; }
    // Whether the first tool's per-frame check runs (between its press and release).
    bool isDraggingTool1() const { return draggingTool1_; }

    // Slides the tray's plate back (true) or down (false).
    void toolHideDisplay(bool show);
    // Records a finished tool once and bounces the record icon.
    void recordPushName(const std::string& name);
    // Shows the guide hand from one object's origin to another's.
    void toolMcTodirty(const std::shared_ptr<reel::DisplayObject>& from,
                       const std::shared_ptr<reel::DisplayObject>& to);
    // Ends the level's listening: "dianji", the home button, the body stage's completion
    // handlers. Harmless when repeated.
    void Dispose();

  private:
    std::shared_ptr<reel::DisplayObject> create(const char* suffix) const;
    std::weak_ptr<HeartLevel> weakSelf();

    // Entry and room.
    void onAddedToStage(reel::Event& event);
    void onRemovedFromStage(reel::Event& event);
    void initUI();
    void addBg();
    void addBody();
    void initBtnUI();
    void addDoctor();
    void doctorTween();
    void onIntroOk();
    void onDoctorOut();
    // The doctor leaves to the left after a short wait; `then` runs once it is out, if
    // the level still stands.
    void slideDoctorOut(void (HeartLevel::*then)());
    void onTrayArrived();
    void eyeMove(reel::Event& event);
    void onDianji(reel::Event& event);
    void onHomeBtnClick(reel::Event& event);
    // The heart stage's home button: its quit becomes the level's.
    void onHeartQuit(reel::Event& event);
    // The quit after its advert request: the level's clean-up, then LEVEL_QUIT from the
    // level after the wait.
    void quitAfterWait();
    void onRecordIconClick(reel::Event& event);
    void listenOnStage();
    void stopListeningOnStage();
    void setCornerButtonsEnabled(bool enabled);

    // End.
    void onHeartOver(reel::Event& event);
    void doctorInForPraise(double delaySeconds);
    void doctorTweenGreat();
    // Moves the praise bubble, inside the screen, off the cat's face.
    void placePraise();
    void onClosingOk();
    void addEnd();

    // Body-cleaning stage.
    void addTool();
    void addDirtyAndTool();
    void addToolMc();
    void onTool1Click(reel::Event& event);
    void onTool1Down(reel::Event& event);
    void onStageUP(reel::Event& event);
    void ontool1Over();
    void onDownMcFrame(reel::Event& event);
    void onTool3GameDown(reel::Event& event);
    void onConnectionSuccess(reel::Event& event);
    void onConnectionFail(reel::Event& event);
    void toolStatusChangeHandler(CureEvent& event);
    void toolAllDirtyCleanedHandler(CureEvent& event);
    void AllDirtyCleanedHandler(CureEvent& event);
    // Tray moves: below the screen at once; after the 1 s wait to the next screen; up.
    void trayDown();
    void trayNextScreenAfterWait();
    void traySlideUp(double delaySeconds);

    Phase phase_ = Phase::Waiting;
    bool started_ = false;
    bool disposed_ = false;

    std::shared_ptr<reel::MovieClip> bodyMc_;
    double bodyMcWidth_ = 0;
    double bodyMcHeight_ = 0;
    std::shared_ptr<reel::DisplayObjectContainer> eyes_;
    std::shared_ptr<reel::DisplayObjectContainer> eyeareaLeft_;
    std::shared_ptr<reel::DisplayObjectContainer> eyeareaRight_;
    std::shared_ptr<reel::DisplayObject> eyeLeft_;
    std::shared_ptr<reel::DisplayObject> eyeRight_;
    std::shared_ptr<reel::DisplayObjectContainer> doctorMc_;
    std::shared_ptr<reel::DisplayObject> dialogBox_;
    std::shared_ptr<reel::DisplayObject> okBtn_;
    std::shared_ptr<reel::MovieClip> juMc_;
    std::shared_ptr<reel::DisplayObject> homeBtn_;
    std::shared_ptr<reel::DisplayObject> recordIcon_;
    std::shared_ptr<reel::DisplayObject> appStoreBtn_;
    DianjiBounce bounce_;
    DoctorVoice voice_;
    IdleHints hints_;
    SpeechBubble bubble_;
    HealedMoment moment_;
    // Where the art puts the bubble in the doctor: the praise moves it, the intro's is this.
    reel::Point bubbleHome_{};

    std::shared_ptr<reel::DisplayObjectContainer> toolMc_;
    double toolMcH_ = 0;
    std::shared_ptr<reel::DisplayObject> toolPlate_;
    double toolPlateY_ = 0;
    std::unique_ptr<CureModule> cureModule_;
    std::shared_ptr<reel::MovieClip> tool1Mc_;
    std::shared_ptr<reel::MovieClip> tool12Mc_;
    std::shared_ptr<reel::MovieClip> dirty1Mc_;
    reel::Point dirtty1Point_{};
    std::shared_ptr<reel::MovieClip> downMc_;
    reel::Point downMcPoint_{};
    std::string tool1Name_;
    std::shared_ptr<reel::DisplayObject> circleTip_;
    std::shared_ptr<reel::DisplayObject> tool3Game_;
    std::shared_ptr<ConnectionPanel> connection_;
    std::shared_ptr<HeartModule> heartModule_;
    bool draggingTool1_ = false;
    bool tool1Done_ = false;

    // Where the level listens on the stage (pointer moves and "dianji"; the release that
    // ends a first-tool drag), so that leaving the stage removes exactly these.
    reel::Stage* listenStage_ = nullptr;
    reel::Stage* upStage_ = nullptr;
    reel::TaskId quitTask_ = 0;
    reel::TaskId revealTask_ = 0;
};

}  // namespace kh
