/*
 * Runs one level from the doctor's opening speech to its completion or quit. The first arrival on
 * a stage builds the screen; from there tween, bubble and module callbacks pass control along, and
 * phase_ says which step is current. The opening leads through the doctor's exit and the tray's
 * entry to the body stage; the end of the heart stage leads through the healed moment and the
 * praise to addEnd(). Delayed callbacks hold the level weakly, and the steps that matter check
 * phase_, since a quit can come between them.
 */
#include "levels/heart/HeartLevel.h"

#include "game/GameEvent.h"
#include "game/PlayAids.h"
#include "kit/api/AdAPI.h"
#include "kit/api/GameError.h"
#include "kit/api/UtilsAPI.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "kit/layout/ScreenFit.h"
#include "levels/heart/ConnectionPanel.h"
#include "levels/heart/HeartArt.h"
#include "levels/heart/HeartModule.h"
#include "levels/heart/Musics.h"
#include "levels/heart/PlayerGuide.h"
#include "levels/heart/RecordToolOver.h"
#include "levels/heart/SneezeBreathing.h"
#include "modules/ad/AppStoreButton.h"
#include "modules/ad/PromoButtonBase.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureItem.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItem.h"
#include "modules/cure/ToolItemStatus.h"
#include "property/core/ButtonProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/art/ArtLibrary.h"
#include "reel/art/ArtRegistry.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "reel/tween/Easing.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

#include <algorithm>
#include <cmath>

namespace kh {

namespace {

// The design stage the level is laid out for, stage units.
constexpr int kDesignWidth = 375;
constexpr int kDesignHeight = 512;

// A null object fails the cast too and gives the same error; `what` serves only its message.
std::shared_ptr<reel::DisplayObjectContainer> containerOf(
    const std::shared_ptr<reel::DisplayObject>& object, std::string_view what) {
    auto container = std::dynamic_pointer_cast<reel::DisplayObjectContainer>(object);
    if (!container) throw GameError("art " + std::string(what) + " is not a container");
    return container;
}

// One flag covers the object and the other its children, so both are needed to silence a whole
// container.
void setTakesPointer(reel::DisplayObject& object, bool takes) {
    object.setMouseEnabled(takes);
    if (auto* container = object.asContainer()) container->setMouseChildren(takes);
}

reel::TweenManager* tweens() {
    return Runtime::get().tweens;
}

// The doctor's mouth, figure/head/mouth, when her art has one that can talk.
std::shared_ptr<reel::MovieClip> doctorMouth(reel::DisplayObject& doctor) {
    // A missing step gives null where heart_art::child would throw: a doctor without a mouth that
    // talks is acceptable.
    reel::DisplayObject* at = &doctor;
    for (const char* name : {"figure", "head", "mouth"}) {
        const reel::DisplayObjectContainer* container = at->asContainer();
        at = container ? container->getChildByName(name) : nullptr;
        if (!at) return nullptr;
    }
    return std::dynamic_pointer_cast<reel::MovieClip>(at->shared());
}

}  // namespace

// Only listeners are attached here. The rest waits for the stage, which GameInfo::init takes, and
// for shared ownership, which weakSelf() needs and an object under construction does not yet have.
HeartLevel::HeartLevel(std::string levelID)
    : LevelBase(std::move(levelID)),
      hints_([this] { return hintTarget(); },
             [this](const IdleHints::Target& target) { toolMcTodirty(target.from, target.to); },
             voice_),
      bubble_(voice_,
              [this](const IdleHints::Target& target) { toolMcTodirty(target.from, target.to); }) {
    addEventListener(reel::DisplayEvent::ADDED_TO_STAGE, this, &HeartLevel::onAddedToStage);
    addEventListener(reel::DisplayEvent::REMOVED_FROM_STAGE, this, &HeartLevel::onRemovedFromStage);
}

HeartLevel::~HeartLevel() {
    if (reel::Loop* loop = Runtime::get().loop) {
        if (quitTask_) loop->scheduler().cancel(quitTask_);
        if (revealTask_) loop->scheduler().cancel(revealTask_);
    }
    // The registry holds the promotion button through the behaviours it attached until
    // it is disposed; the heart stage likewise ends its own work.
    if (auto* promo = dynamic_cast<PromoButtonBase*>(appStoreBtn_.get())) promo->dispose();
    if (heartModule_) heartModule_->dispose();
}

std::shared_ptr<reel::DisplayObject> HeartLevel::create(const char* suffix) const {
    return heart_art::create(levelID(), suffix);
}

// The cast is exact, because shared() refers to this very object. Callers capture the weak form so
// that a pending tween or task does not keep the level alive.
std::weak_ptr<HeartLevel> HeartLevel::weakSelf() {
    return std::static_pointer_cast<HeartLevel>(shared());
}

void HeartLevel::onAddedToStage(reel::Event&) {
    if (started_) {
        // Back on a stage after leaving one: listen there again.
        listenOnStage();
        // Hints belong only to the two stages in which the child works with tools; during speeches
        // and after the end they stay off.
        const bool inStage = phase_ == Phase::BodyStage || phase_ == Phase::HeartStage;
        if (inStage && stage()) hints_.start(*stage());
        if (bubble_.isOpen() && stage()) bubble_.resume(*stage());
        return;
    }
    // Set before the build, so that nothing inside initUI() can start it a second time.
    started_ = true;
    initUI();
}

void HeartLevel::onRemovedFromStage(reel::Event&) {
    // The stage outlives the level: nothing of it may keep calling into a level that is
    // gone or no longer shown.
    if (draggingTool1_) ontool1Over();
    // The bubble is only paused, not closed, so onAddedToStage() can resume it; the hints are
    // started afresh there.
    stopListeningOnStage();
    bubble_.pause();
    voice_.stop();
    hints_.stop();
}

// --- Entry --------------------------------------------------------------------------

void HeartLevel::initUI() {
    // GameInfo comes first because the layout below reads its sizes. The order of the add calls is
    // also the drawing order, later children lying over earlier ones, and listening begins once
    // the parts the handlers use exist.
    phase_ = Phase::Intro;
    GameInfo::init(stage(), kDesignWidth, kDesignHeight, false);
    UtilsAPI::track(levelID() + TRACK_INIT);
    setBackgroundSound(heart_art::sound(levelID(), MUSIC_SUFFIX));
    Musics::instance().initMusics(levelID());
    addBg();
    addBody();
    addTool();
    initBtnUI();
    addDirtyAndTool();
    addDoctor();
    listenOnStage();
}

void HeartLevel::addBg() {
    addChild(create(BG_SUFFIX));
    auto bed = create(BED_SUFFIX);
    LayoutUtils::adjustSize(*bed);
    bed->setPosition(GameInfo::stageOriginalWidth() * 0.5, GameInfo::stageOriginalHeight() * 0.5);
    addChild(bed);
}

void HeartLevel::addBody() {
    auto body = std::dynamic_pointer_cast<reel::MovieClip>(create(BODY_SUFFIX));
    if (!body) throw GameError(levelID() + BODY_SUFFIX + " is not a clip");
    bodyMc_ = body;
    LayoutUtils::adjustSize(*bodyMc_);
    bodyMc_->setPosition(GameInfo::stageOriginalWidth() * 0.5,
                         GameInfo::stageOriginalHeight() * 0.5);
    addChild(bodyMc_);
    // The resting size is taken before the breath starts to change it, and the breath is told it
    // before its first tween.
    bodyMcWidth_ = bodyMc_->width();
    bodyMcHeight_ = bodyMc_->height();
    SneezeBreathing::setCatMcSize(bodyMcWidth_, bodyMcHeight_);
    SneezeBreathing::onScaleY(bodyMc_);

    // The eye parts are looked up once, here, so that art lacking one fails with a GameError while
    // loading and not on the first pointer move.
    const auto cat = heart_art::child(*bodyMc_, "cat");
    eyes_ = containerOf(heart_art::child(*cat, "eyes"), "eyes");
    eyeareaLeft_ = containerOf(heart_art::child(*eyes_, "eyearea_left"), "eyearea_left");
    eyeareaRight_ = containerOf(heart_art::child(*eyes_, "eyearea_right"), "eyearea_right");
    eyeLeft_ = heart_art::child(*eyeareaLeft_, "eye");
    eyeRight_ = heart_art::child(*eyeareaRight_, "eye");
}

void HeartLevel::initBtnUI() {
    const double W = GameInfo::stageOriginalWidth();
    const double d = GameInfo::dpiScaleFactor();
    const double top = LayoutUtils::screenHeightToStageHeight(CORNER_TOP_PT * d);

    homeBtn_ = create(HOME_SUFFIX);
    LayoutUtils::adjustSize(*homeBtn_);
    // With W at 375 and a button 50 wide, x is 345; the record icon mirrors this at 0.6 of its own
    // width from the left edge.
    homeBtn_->setPosition(W - homeBtn_->width() * 0.6, homeBtn_->height() * 0.5 + top);
    addChild(homeBtn_);
    PropertyManager::addProperty(homeBtn_, std::make_shared<ButtonProperty>(), {}, true);
    // A weak listener does not keep the level alive through its own button.
    homeBtn_->addWeakEventListener(reel::MouseEvent::CLICK, weakSelf().lock(),
                                   &HeartLevel::onHomeBtnClick);

    auto promo = AppStoreButton::create(GameInfo::isPad() ? PROMO_ICON_PAD : PROMO_ICON_PHONE);
    promo->setPosition(homeBtn_->x(), homeBtn_->y() + homeBtn_->height() +
                                          LayoutUtils::screenHeightToStageHeight(PROMO_GAP_PT * d));
    appStoreBtn_ = promo;
    addChild(appStoreBtn_);

    recordIcon_ = create(RECORD_SUFFIX);
    LayoutUtils::adjustSize(*recordIcon_);
    recordIcon_->setPosition(recordIcon_->width() * 0.6, recordIcon_->height() * 0.5 + top);
    addChild(recordIcon_);
    PropertyManager::addProperty(recordIcon_, std::make_shared<ButtonProperty>(), {}, true);
    recordIcon_->addWeakEventListener(reel::MouseEvent::CLICK, weakSelf().lock(),
                                      &HeartLevel::onRecordIconClick);
}

void HeartLevel::listenOnStage() {
    reel::Stage* on = stage();
    // A repeated call for the same stage changes nothing, so the handlers are not added twice. For
    // another stage the old one is let go first.
    if (!on || listenStage_ == on) return;
    stopListeningOnStage();
    listenStage_ = on;
    const auto self = weakSelf().lock();
    on->addWeakEventListener(reel::MouseEvent::MOUSE_MOVE, self, &HeartLevel::eyeMove);
    // After Dispose() the eyes may still follow the pointer on a new stage, but shocks are no
    // longer heard.
    if (!disposed_) {
        on->addWeakEventListener(DianjiBounce::DIANJI, self, &HeartLevel::onDianji);
    }
}

// The stage is held as a plain pointer, so it is forgotten as soon as the handlers are off it.
void HeartLevel::stopListeningOnStage() {
    if (!listenStage_) return;
    listenStage_->removeEventListener(reel::MouseEvent::MOUSE_MOVE, this, &HeartLevel::eyeMove);
    listenStage_->removeEventListener(DianjiBounce::DIANJI, this, &HeartLevel::onDianji);
    listenStage_ = nullptr;
}

void HeartLevel::setCornerButtonsEnabled(bool enabled) {
    for (const auto& button : {homeBtn_, recordIcon_}) {
        if (button) setTakesPointer(*button, enabled);
    }
}

// --- Eyes and shocks ----------------------------------------------------------------

void HeartLevel::eyeMove(reel::Event& event) {
    auto* move = dynamic_cast<reel::MouseEvent*>(&event);
    if (!move || !eyeareaRight_ || !eyeRight_ || !eyeLeft_) return;
    // Only the right eye is measured and both pupils get the same offset, so the eyes stay
    // parallel.
    const reel::Point p = eyeareaRight_->globalToLocal({move->stageX, move->stageY});
    // The pointer's x pairs with the area's y and its y with the area's x: the pupils
    // were drawn for this turn of the angle.
    const double a = std::atan2(eyeareaRight_->y() - p.x, eyeareaRight_->x() - p.y);
    // The offset has length EYE_RADIUS however far the pointer is. With the area at (10, 20), a
    // local pointer of (20, 0) gives the angle 0 and the offset (0, -EYE_RADIUS); a pointer of
    // (50, 10) gives minus a quarter turn and (EYE_RADIUS, 0).
    const double x = -EYE_RADIUS * std::sin(a);
    const double y = -EYE_RADIUS * std::cos(a);
    eyeRight_->setPosition(x, y);
    eyeLeft_->setPosition(x, y);
}

void HeartLevel::onDianji(reel::Event&) {
    bounce_.onDianji(bodyMc_);
}

// --- Opening speech -----------------------------------------------------------------

void HeartLevel::addDoctor() {
    doctorMc_ = containerOf(create(DOCTOR_SUFFIX), DOCTOR_SUFFIX);
    LayoutUtils::adjustSize(*doctorMc_);
    // She waits one full width left of the stage, and doctorTween() brings her to x = 0.
    doctorMc_->setPosition(-doctorMc_->width(), GameInfo::stageOriginalHeight());
    addChild(doctorMc_);
    dialogBox_ = heart_art::child(*doctorMc_, "dialogBox");
    okBtn_ = heart_art::child(*dialogBox_, "okBtn");
    juMc_ = heart_art::clip(*dialogBox_, "juMc");
    dialogBox_->setVisible(false);
    // Kept because placePraise() moves the bubble and has to start from its drawn place each time.
    bubbleHome_ = {dialogBox_->x(), dialogBox_->y()};
    bubble_.attach(dialogBox_, okBtn_, juMc_);
    voice_.setMouth(doctorMouth(*doctorMc_));
    // The doctor says this patient's lines: her voices in the level's own library.
    if (const reel::ArtRegistry* art = Runtime::get().art)
        if (const auto library = art->libraryOf(levelID() + DOCTOR_SUFFIX))
            voice_.setLibrary(library->name());
    PropertyManager::addProperty(okBtn_, std::make_shared<ButtonProperty>(), {}, true);
    doctorTween();
}

void HeartLevel::doctorTween() {
    reel::TweenManager* manager = tweens();
    // Without tweens she stays off the stage, and the steps that hang on her arrival do not start.
    if (!manager) return;
    reel::TweenOptions in;
    in.delay = DOCTOR_IN_DELAY_S;
    in.onComplete = [weak = weakSelf()] {
        auto self = weak.lock();
        // The home button works during the delay and the slide, so a quit may have come first; the
        // bubble must not open then, nor without a stage to open on.
        if (!self || self->phase_ != Phase::Intro || !self->stage()) return;
        self->bubble_.open(*self->stage(), [weak] {
            if (auto level = weak.lock()) level->onIntroOk();
        });
    };
    manager->to(doctorMc_, DOCTOR_SLIDE_S, {{"x", 0}}, std::move(in));
}

void HeartLevel::onIntroOk() {
    // The bubble was answered: the doctor has stopped talking.
    setCornerButtonsEnabled(false);
    // The corner buttons, switched off just before, are given back by onTrayArrived().
    Musics::instance().playEffect(Musics::Effect::READYGO);
    slideDoctorOut(&HeartLevel::onDoctorOut);
}

// Shared by the opening and the closing; `then` is the step that follows, and it runs only if the
// level still exists when the slide ends.
void HeartLevel::slideDoctorOut(void (HeartLevel::*then)()) {
    reel::TweenManager* manager = tweens();
    if (!manager) return;
    reel::TweenOptions out;
    out.delay = DOCTOR_OUT_DELAY_S;
    out.ease = reel::ease::backInOut;
    out.onComplete = [weak = weakSelf(), then] {
        if (auto self = weak.lock()) (self.get()->*then)();
    };
    // The target is the same place she started from, one width to the left.
    manager->to(doctorMc_, DOCTOR_SLIDE_S, {{"x", -doctorMc_->width()}}, std::move(out));
}

void HeartLevel::onDoctorOut() {
    dialogBox_->setVisible(false);
    voice_.stop();
    toolMc_->setVisible(true);
    // The tray is shown but deaf while it slides, so no tool can be picked up on the way;
    // onTrayArrived() makes it answer again.
    setTakesPointer(*toolMc_, false);
    reel::TweenManager* manager = tweens();
    if (!manager) return;
    reel::TweenOptions up;
    up.delay = TRAY_ENTRY_DELAY_S;
    up.ease = reel::ease::backOut;
    up.onComplete = [weak = weakSelf()] {
        if (auto self = weak.lock()) self->onTrayArrived();
    };
    // The tray comes to rest with its origin on the lower edge of the stage.
    manager->to(toolMc_, TRAY_SLIDE_S, {{"y", GameInfo::stageOriginalHeight()}}, std::move(up));
}

void HeartLevel::onTrayArrived() {
    // A quit during the slide ended the level: no guide, no stage.
    if (phase_ != Phase::Intro) return;
    phase_ = Phase::BodyStage;
    // The hand's two ends are measured now that the tray stands still; during the slide the tool's
    // position would already be out of date.
    if (tool1Mc_ && dirty1Mc_) toolMcTodirty(tool1Mc_, dirty1Mc_);
    setCornerButtonsEnabled(true);
    setTakesPointer(*toolMc_, true);
    // When the tray arrives while the level is off the stage, onAddedToStage() starts the hints
    // instead, because phase_ is BodyStage by then.
    if (reel::Stage* s = stage()) hints_.start(*s);
}

void HeartLevel::toolMcTodirty(const std::shared_ptr<reel::DisplayObject>& from,
                               const std::shared_ptr<reel::DisplayObject>& to) {
    if (!from || !to) return;
    // Tool and dirt sit in different containers, so both origins are turned into global points.
    // They are read once: the hand does not follow a target that moves afterwards.
    const reel::Point a = from->localToGlobal({0, 0});
    const reel::Point b = to->localToGlobal({0, 0});
    const std::shared_ptr<PlayerGuide>& guide = PlayerGuide::instance();
    // The guide is one object shared by all levels, so it is put into this level before it is
    // shown.
    addChild(guide);
    guide->showGuideHand(a, b, levelID());
}

// --- Corner buttons -----------------------------------------------------------------

void HeartLevel::onRecordIconClick(reel::Event&) {
    // The hand stops first, so it does not go on pointing while the record is open.
    PlayerGuide::instance()->stopTween();
    RecordToolOver::GetToolData(levelID());
}

void HeartLevel::onHomeBtnClick(reel::Event&) {
    PlayerGuide::instance()->stopTween();
    // This takes the click handler off the home button, so a second tap during the wait cannot
    // schedule a second quit.
    Dispose();
    RecordToolOver::ToolOverFalse();
    AdAPI::showSceneChangeAd();
    quitAfterWait();
}

void HeartLevel::onHeartQuit(reel::Event& event) {
    // The stage has asked for the advert and cleared the finished tools already.
    if (phase_ == Phase::Quit || phase_ == Phase::Ended) return;
    // Called only once the level takes the quit on itself; a request refused by the check above
    // leaves the event as it was.
    event.preventDefault();
    PlayerGuide::instance()->stopTween();
    Dispose();
    quitAfterWait();
}

void HeartLevel::quitAfterWait() {
    // From here on the level's end never starts: a "heartOver" during the wait leaves
    // the heart stage where it is until the shell takes the level away.
    phase_ = Phase::Quit;
    reel::Loop* loop = Runtime::get().loop;
    // Without a loop no time passes: the level stays in Quit and sends no LEVEL_QUIT.
    if (!loop) return;
    quitTask_ = loop->scheduler().after(QUIT_DELAY_MS, [weak = weakSelf()] {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the event goes out, since a listener may let go of the level and the
        // destructor would then cancel a task that is still running. `self` keeps the level alive
        // through the dispatch.
        self->quitTask_ = 0;
        UtilsAPI::track(self->levelID() + TRACK_QUIT);
        self->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    });
}

IdleHints::Target HeartLevel::hintTarget() const {
    // The record panel is open: the child is looking at it.
    if (PropertyManager::getProperty(RecordToolOver::POPUP_KEY)) return {};
    if (phase_ == Phase::HeartStage)
        return heartModule_ ? heartModule_->hintTarget() : IdleHints::Target{};
    // An empty target means no hint. While tool 1 is being dragged the child is already at work.
    if (phase_ != Phase::BodyStage || draggingTool1_ || !toolMc_ || !cureModule_) return {};
    // The connection panel counts as open as long as it is on a stage.
    if (connection_ && connection_->stage()) return {};
    const int screen = IdleHints::restingScreen(*toolMc_, GameInfo::stageOriginalWidth(),
                                                GameInfo::stageOriginalHeight());
    // The first screen holds tool 1, which the level tracks itself through tool1Done_ and does not
    // ask the cure module about.
    if (screen == 0) {
        if (tool1Done_ || !tool1Mc_ || !tool1Mc_->visible() || !dirty1Mc_) return {};
        return {tool1Mc_, dirty1Mc_};
    }
    if (screen < 1 || screen >= TRAY_SCREENS) return {};
    // Screens count from 0 and tool names from 1: screen 1 gives "tool2", screen 2 gives "tool3".
    const std::string key = "tool" + std::to_string(screen + 1);
    // Tool 3 is earned first: the hand taps the puzzle card.
    if (key == "tool3" && tool3Game_ && tool3Game_->visible()) return {tool3Game_, tool3Game_};
    // A tool that is missing, hidden or in another status than NORMAL gets no hint, so the hand
    // does not point at something the child cannot use.
    std::shared_ptr<ToolItem> tool = cureModule_->getToolItemByName(key);
    if (!tool || !tool->ui() || !tool->ui()->visible() || tool->status() != ToolItemStatus::NORMAL)
        return {};
    return {tool->ui(), IdleHints::nextSpotOf(*cureModule_, key)};
}

// Ends the speech, the moment and the hints and detaches the handlers, but leaves the art on
// display. Slides of the doctor or tray run on; onTrayArrived() and addEnd() check phase_ for that
// reason.
void HeartLevel::Dispose() {
    bubble_.close();
    moment_.stop();
    voice_.stop();
    hints_.stop();
    // listenStage_ stays set, because the pointer handler is still on that stage and
    // stopListeningOnStage() has to find it later.
    if (listenStage_)
        listenStage_->removeEventListener(DianjiBounce::DIANJI, this, &HeartLevel::onDianji);
    // Tells listenOnStage() not to take up the shocks again if the level returns to a stage.
    disposed_ = true;
    if (homeBtn_)
        homeBtn_->removeEventListener(reel::MouseEvent::CLICK, this, &HeartLevel::onHomeBtnClick);
    if (cureModule_) {
        cureModule_->removeEventListener(CureEvent::TOOL_ALL_DIRTY_CLEANED, this,
                                         &HeartLevel::toolAllDirtyCleanedHandler);
        cureModule_->removeEventListener(CureEvent::MODULE_ALL_DIRTY_CLEANED, this,
                                         &HeartLevel::AllDirtyCleanedHandler);
    }
}

// --- End ----------------------------------------------------------------------------

void HeartLevel::onHeartOver(reel::Event&) {
    // Turns away a second event as well as one that arrives during the wait of a quit.
    if (phase_ != Phase::HeartStage) return;
    phase_ = Phase::ClosingSpeech;
    hints_.stop();
    if (cureModule_) {
        for (const char* key : {"dirty4_1", "dirty5_1"}) {
            if (auto item = cureModule_->getCureItemByName(key)) item->ui()->setVisible(false);
        }
    }
    const auto cat = heart_art::child(*bodyMc_, "cat");
    heart_art::clip(*cat, "body")->gotoAndStop(2);
    if (heartModule_) {
        heartModule_->removeEventListener(HeartModule::HEART_OVER, this, &HeartLevel::onHeartOver);
        heartModule_->dispose();
        // The module leaves the display list only if this level is its parent.
        if (heartModule_->parent() == this) removeChild(heartModule_.get());
        heartModule_.reset();
    }
    if (!PlayAids::settings().healedMoment) {
        // With the moment turned off, the doctor comes after the same pause as at the opening.
        doctorInForPraise(DOCTOR_IN_DELAY_S);
        return;
    }
    // The healed cat first, on her own; the doctor comes when her moment is over.
    moment_.play(*this, cat, [weak = weakSelf()] {
        // No delay here, as the moment has already filled the pause.
        if (auto self = weak.lock(); self && self->phase_ == Phase::ClosingSpeech)
            self->doctorInForPraise(0);
    });
}

void HeartLevel::doctorInForPraise(double delaySeconds) {
    reel::TweenManager* manager = tweens();
    if (!manager) return;
    reel::TweenOptions in;
    in.delay = delaySeconds;
    in.onComplete = [weak = weakSelf()] {
        // The phase is checked in doctorTweenGreat(), so a quit during the slide ends the chain
        // there.
        if (auto self = weak.lock()) self->doctorTweenGreat();
    };
    manager->to(doctorMc_, DOCTOR_SLIDE_S, {{"x", 0}}, std::move(in));
}

void HeartLevel::doctorTweenGreat() {
    if (phase_ != Phase::ClosingSpeech || !stage()) return;
    // The praise is selected first, because placePraise() measures the bubble and its size may
    // depend on the text shown.
    juMc_->gotoAndStop(PRAISE_FRAME);
    if (PlayAids::settings().healedMoment) placePraise();
    bubble_.open(*stage(), [weak = weakSelf()] {
        if (auto self = weak.lock()) self->onClosingOk();
    });
}

reel::Rectangle HeartLevel::bubbleBounds() const {
    if (!dialogBox_ || !stage()) return {};
    return dialogBox_->getBounds(stage());
}

// Gives an empty box where heart_art::child would throw: without a face the bubble simply stays at
// home.
reel::Rectangle HeartLevel::catFace() const {
    if (!bodyMc_) return {};
    const reel::DisplayObjectContainer* body = bodyMc_->asContainer();
    const reel::DisplayObject* cat = body ? body->getChildByName("cat") : nullptr;
    return cat ? HealedMoment::faceOf(*cat) : reel::Rectangle{};
}

// Moves the bubble clear of the cat's face, within the safe area. It works on stage boxes and
// converts only the resulting origin back to the holder's coordinates.
void HeartLevel::placePraise() {
    reel::DisplayObjectContainer* holder = dialogBox_ ? dialogBox_->parent() : nullptr;
    if (!holder || !stage()) return;
    // Measured shown: a hidden bubble has no bounds.
    dialogBox_->setPosition(bubbleHome_.x, bubbleHome_.y);
    // Remembered so that measuring leaves the bubble as visible or hidden as it was; bubble_ does
    // the real opening afterwards.
    const bool shown = dialogBox_->visible();
    dialogBox_->setVisible(true);
    const reel::Rectangle box = bubbleBounds();
    const reel::Rectangle face = catFace();
    dialogBox_->setVisible(shown);
    // With either box empty there is nothing to keep apart, and the bubble stays at the home
    // position set above.
    if (box.isEmpty() || face.isEmpty()) return;
    const reel::Rectangle to = ScreenFit::placeApart(
        box, face, ScreenFit::safeArea(), std::max(ScreenFit::marginX(), ScreenFit::marginY()));
    // The bubble's origin moves on the stage as its box does.
    const reel::Point origin = holder->localToGlobal(bubbleHome_);
    // The shift of the box is applied to the origin: a box going from (100, 50) to (100, 20) takes
    // an origin at (120, 150) on the stage to (120, 120).
    const reel::Point moved =
        holder->globalToLocal({origin.x + to.x - box.x, origin.y + to.y - box.y});
    dialogBox_->setPosition(moved.x, moved.y);
}

void HeartLevel::onClosingOk() {
    Musics::instance().playEffect(Musics::Effect::PANEL);
    // The same exit as after the opening speech, with addEnd() as the next step in place of the
    // tray.
    slideDoctorOut(&HeartLevel::addEnd);
}

void HeartLevel::addEnd() {
    // The home button may have quit during the closing speech.
    if (phase_ != Phase::ClosingSpeech) return;
    // Set before the clean-up and the event, so that onHeartQuit() refuses a quit arriving from
    // here on.
    phase_ = Phase::Ended;
    Dispose();
    RecordToolOver::ToolOverFalse();
    UtilsAPI::track(levelID() + TRACK_PRE_COMPLETE);
    // Sent last, when the handlers are off and the record is reset, because a listener may take
    // the level away.
    dispatchEvent(GameEvent(GameEvent::LEVEL_PRE_COMPLETE));
}

}  // namespace kh
