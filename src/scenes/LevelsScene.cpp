/*
 * Lays out the level select screen from registry art and turns taps on it into GameCoreEvents for
 * whoever listens on the scene. The constructor builds the panel first, then finds the controls
 * inside it, then adds the two promotion buttons on top. Portraits and finished stars are named
 * children of the level buttons, so the display tree itself records which button has them. A level
 * tap is reported at once, while a home tap goes through the loop's scheduler and is counted until
 * it fires. dispose() cancels what is still pending and takes the controls out of the property
 * registry.
 */
#include "scenes/LevelsScene.h"

#include "kit/api/AdAPI.h"
#include "kit/api/GameError.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "property/core/ButtonProperty.h"
#include "property/core/ClickSoundProperty.h"
#include "property/core/SoundControllerButtonProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/art/ArtRegistry.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"
#include "runtime/Runtime.h"
#include "scenes/GameCoreEvent.h"
#include "scenes/PromotionButtons.h"
#include "scenes/SceneArt.h"

#include <string>

namespace kh {

namespace {

// The promotion buttons sit this many points in from the side and up from the bottom.
constexpr double kSideInsetMiniGamePoints = 50;
constexpr double kSideInsetMoreGamesPoints = 50;
constexpr double kBottomInsetPoints = 60;

}  // namespace

LevelsScene::LevelsScene() {
    const double w = GameInfo::stageOriginalWidth();
    const double h = GameInfo::stageOriginalHeight();
    const bool pad = GameInfo::isPad();

    panel_ = scene_art::create(PANEL_SYMBOL);
    addChild(panel_);

    levelBlock_ = scene_art::child(*panel_, LEVEL_BLOCK);
    LayoutUtils::adjustSize(*levelBlock_);
    // Measured after adjustSize, so any rescaling there is counted. On a stage 1000 wide, a block
    // 600 wide gets x = 200.
    levelBlock_->setPosition(w / 2 - levelBlock_->width() / 2, h / 2 - levelBlock_->height() / 2);

    homeBtn_ = scene_art::clip(*panel_, HOME_BUTTON);
    LayoutUtils::adjustSize(*homeBtn_);
    PropertyManager::addProperty(homeBtn_, std::make_shared<ButtonProperty>());
    homeBtn_->addEventListener(reel::MouseEvent::CLICK, this, &LevelsScene::onHomeClick);

    soundBtn_ = scene_art::clip(*panel_, SOUND_BUTTON);
    LayoutUtils::adjustSize(*soundBtn_);
    PropertyManager::addProperty(soundBtn_, std::make_shared<SoundControllerButtonProperty>());

    // The array counts from 0 but the art names count from 1: slot 0 holds "level_1" and slot 3
    // holds "level_4".
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        auto& button = levelBtns_[static_cast<std::size_t>(i)];
        button = scene_art::clip(*levelBlock_, LEVEL_BUTTON_PREFIX + std::to_string(i + 1));
        PropertyManager::addProperty(button, std::make_shared<ClickSoundProperty>());
        button->addEventListener(reel::MouseEvent::CLICK, this, &LevelsScene::onLevelClick);
        // The slot must be filled by now, because addPortrait reads it back through levelButton().
        addPortrait(i + 1);
    }

    miniGame_ = promotion::makeMiniGameButton(pad ? MINI_GAME_ICON_PAD : MINI_GAME_ICON_PHONE);
    addChild(miniGame_);
    miniGame_->setPosition(scene_art::points(kSideInsetMiniGamePoints),
                           h - scene_art::points(kBottomInsetPoints));

    moreGames_ = promotion::makeAppStoreButton(pad ? MORE_GAMES_ICON_PAD : MORE_GAMES_ICON_PHONE);
    addChild(moreGames_);
    moreGames_->setPosition(w - scene_art::points(kSideInsetMoreGamesPoints),
                            h - scene_art::points(kBottomInsetPoints));
}

// The buttons are shared and can outlive the scene, so handlers bound to this object have to go
// with it.
LevelsScene::~LevelsScene() {
    if (homeBtn_) homeBtn_->removeListenersOf(this);
    for (const auto& button : levelBtns_)
        if (button) button->removeListenersOf(this);
    promotion::disposeButton(miniGame_);
    promotion::disposeButton(moreGames_);
}

const std::shared_ptr<reel::MovieClip>& LevelsScene::levelButton(int number) const {
    // Checked before the cast and the subtraction: 0 and 5 throw, while 1 maps to slot 0 and 4 to
    // slot 3.
    if (number < 1 || number > LEVEL_COUNT)
        throw GameError("no level button " + std::to_string(number));
    return levelBtns_[static_cast<std::size_t>(number - 1)];
}

void LevelsScene::addPortrait(int number) {
    const std::shared_ptr<reel::MovieClip>& button = levelButton(number);
    const std::string symbol = PORTRAIT_SYMBOL_PREFIX + std::to_string(number);
    // The patient is a nicety too: without its art the button shows its number alone.
    const reel::ArtRegistry* art = Runtime::get().art;
    if (!art || !art->has(symbol)) return;
    auto portrait = std::dynamic_pointer_cast<reel::MovieClip>(scene_art::create(symbol));
    if (!portrait) {
        Runtime::logLine("the level portrait " + symbol + " is not a clip");
        return;
    }
    portrait->setName(PORTRAIT_NAME);
    portrait->gotoAndStop(PORTRAIT_UNWELL_FRAME);
    portrait->setScale(PORTRAIT_SCALE);
    portrait->setPosition(0, PORTRAIT_Y);
    // Below the finished star, above the heart and its gloss.
    reel::DisplayObject* mark = button->getChildByName(FINISHED_MARK_NAME);
    // Inserting at the mark's own index pushes the mark one place up, so it still draws over the
    // portrait.
    if (mark)
        button->addChildAt(portrait, button->getChildIndex(mark));
    else
        button->addChild(portrait);
    // The number steps aside into the heart's tip, keeping its centre line and its
    // shadow's offset.
    const reel::DisplayObject* digits = button->getChildByName("number");
    // Read before the loop, which overwrites the digits' y. With digits at 0 and the shadow at 2,
    // the digits land on 22 and the shadow on 22 + 2 * 0.42 = 22.84.
    const double top = digits ? digits->y() : 0;
    for (const char* name : {"numberShadow", "number"}) {
        reel::DisplayObject* text = button->getChildByName(name);
        if (!text) continue;
        const reel::Rectangle before = text->getBounds(button.get());
        const double offset = text->y() - top;
        text->setScale(NUMBER_SCALE);
        const reel::Rectangle after = text->getBounds(button.get());
        // Scaling works about the text's origin, so the centre of its box drifts; x is shifted by
        // the drift. A box from 10 to 30 with its origin at 10 shrinks to 10 to 18.4, its centre
        // going from 20 to 14.2, so x becomes 15.8.
        text->setX(text->x() + (before.x + before.width / 2) - (after.x + after.width / 2));
        text->setY(NUMBER_Y + offset * NUMBER_SCALE);
    }
}

std::shared_ptr<reel::MovieClip> LevelsScene::portrait(int number) const {
    reel::DisplayObject* found = levelButton(number)->getChildByName(PORTRAIT_NAME);
    return found ? std::dynamic_pointer_cast<reel::MovieClip>(found->shared()) : nullptr;
}

void LevelsScene::setFinishedMark(int number, bool finished) {
    const std::shared_ptr<reel::MovieClip>& button = levelButton(number);
    // Done ahead of the early returns below, so the patient changes even when the star is already
    // right or has no art.
    if (auto patient = portrait(number))
        patient->gotoAndStop(finished ? PORTRAIT_HEALED_FRAME : PORTRAIT_UNWELL_FRAME);
    reel::DisplayObject* mark = button->getChildByName(FINISHED_MARK_NAME);
    if (!finished) {
        if (mark) button->removeChild(mark);
        return;
    }
    // Repeated calls must not stack stars: removal above takes off just the one child found by
    // name.
    if (mark) return;
    // A star is a nicety: without its art the button stays plain.
    reel::ArtRegistry* art = Runtime::get().art;
    if (!art || !art->has(FINISHED_MARK_SYMBOL)) {
        Runtime::logLine(std::string("no art for the finished-level mark ") + FINISHED_MARK_SYMBOL);
        return;
    }
    std::shared_ptr<reel::DisplayObject> star = scene_art::create(FINISHED_MARK_SYMBOL);
    star->setName(FINISHED_MARK_NAME);
    star->setPosition(FINISHED_MARK_X, FINISHED_MARK_Y);
    button->addChild(star);
}

bool LevelsScene::hasFinishedMark(int number) const {
    return levelButton(number)->getChildByName(FINISHED_MARK_NAME) != nullptr;
}

void LevelsScene::dispose() {
    if (disposed_) return;
    // The flag also stops GO_BACK callbacks already scheduled. They return before their decrement,
    // so the count reset here cannot go negative.
    disposed_ = true;
    pendingGoBacks_ = 0;
    if (homeBtn_) {
        homeBtn_->removeListenersOf(this);
        PropertyManager::removeProperty(homeBtn_);
    }
    if (soundBtn_) PropertyManager::removeProperty(soundBtn_);
    promotion::disposeButton(miniGame_);
    promotion::disposeButton(moreGames_);
    for (const auto& button : levelBtns_) {
        if (!button) continue;
        button->removeListenersOf(this);
        PropertyManager::removeProperty(button);
    }
}

void LevelsScene::onLevelClick(reel::Event& event) {
    // The button the handler sits on, whatever part of its art took the pointer.
    auto* button = dynamic_cast<reel::DisplayObject*>(event.currentTarget());
    if (!button) return;
    AdAPI::showSceneChangeAd();
    dispatchEvent(GameCoreEvent(GameCoreEvent::LEVEL_SELECTED, reel::Value(button->name())));
}

void LevelsScene::onHomeClick(reel::Event&) {
    AdAPI::hideBannerAd();
    AdAPI::showSceneChangeAd();
    reel::Loop* loop = Runtime::get().loop;
    // With no loop to time the delay, GO_BACK goes out immediately and the pending count is left
    // alone.
    if (!loop) {
        dispatchEvent(GameCoreEvent(GameCoreEvent::GO_BACK));
        return;
    }
    // Every click sends its own GO_BACK; telling a stale one apart is the shell's job.
    // A disposed scene sends none.
    ++pendingGoBacks_;
    // A weak pointer keeps the timer from prolonging the scene's life; if the scene is gone when
    // the delay ends, lock() gives null and nothing is sent.
    std::weak_ptr<reel::DisplayObject> self = shared();
    loop->scheduler().after(GO_BACK_DELAY_MS, [self] {
        auto scene = std::static_pointer_cast<LevelsScene>(self.lock());
        if (!scene || scene->disposed_) return;
        // Counted down before dispatching, so a listener asking isGoingBack() hears only about
        // later clicks: after two quick taps the first callback leaves 1. The local shared pointer
        // keeps the scene alive even if a listener drops it.
        --scene->pendingGoBacks_;
        scene->dispatchEvent(GameCoreEvent(GameCoreEvent::GO_BACK));
    });
}

}  // namespace kh
