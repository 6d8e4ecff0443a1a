#include "scenes/StartGameScene.h"

#include "kit/api/AdAPI.h"
#include "kit/api/AppWallAPI.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "property/core/ButtonProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"
#include "scenes/GameCoreEvent.h"
#include "scenes/PromotionButtons.h"
#include "scenes/SceneArt.h"
#include "utils/GameUtils.h"

namespace kh {

namespace {

// Offsets from the bottom right corner, in points; the shortcut button stands this many
// offsets up, above the more-games button.
constexpr double kCornerPointsPad = 100;
constexpr double kCornerPointsPhone = 50;
constexpr double kRightInsetPoints = 60;
constexpr double kShortcutRise = 2.6;

}  // namespace

StartGameScene::StartGameScene() {
    const double w = GameInfo::stageOriginalWidth();
    const double h = GameInfo::stageOriginalHeight();
    const bool pad = GameInfo::isPad();

    // The promotion buttons of this screen replace the host's own badge.
    AppWallAPI::hideLogo();

    background_ = scene_art::create(BACKGROUND_SYMBOL);
    addChild(background_);

    characters_ = scene_art::create(CHARACTERS_SYMBOL);
    addChild(characters_);
    LayoutUtils::adjustWidthTo(*characters_, w);
    characters_->setPosition(w / 2 - characters_->width() / 2, h - characters_->height());

    title_ = scene_art::create(TITLE_SYMBOL);
    addChild(title_);
    LayoutUtils::adjustSize(*title_);
    title_->setPosition(w * 0.5, scene_art::points(45));

    const double corner = scene_art::points(pad ? kCornerPointsPad : kCornerPointsPhone);
    const double right = w - scene_art::points(kRightInsetPoints);

    shortcut_ = promotion::makeShortcutButton(pad ? SHORTCUT_ICON_PAD : SHORTCUT_ICON_PHONE);
    addChild(shortcut_);
    shortcut_->setPosition(right, h - corner * kShortcutRise);

    moreGames_ = promotion::makeAppStoreButton(pad ? MORE_GAMES_ICON_PAD : MORE_GAMES_ICON_PHONE);
    addChild(moreGames_);
    moreGames_->setPosition(right, h - corner);

    startBtn_ = scene_art::clip(*characters_, "startBtn");
    PropertyManager::addProperty(startBtn_, std::make_shared<ButtonProperty>());
    startBtn_->addEventListener(reel::MouseEvent::CLICK, this, &StartGameScene::onStartClick);

    rateBtn_ = scene_art::clip(*characters_, "rateBtn");
    rateBtn_->addEventListener(reel::MouseEvent::CLICK, this, &StartGameScene::onRateClick);
    PropertyManager::addProperty(rateBtn_, std::make_shared<ButtonProperty>());
}

StartGameScene::~StartGameScene() {
    // The buttons may outlive the scene in the property registry.
    if (startBtn_) startBtn_->removeListenersOf(this);
    if (rateBtn_) rateBtn_->removeListenersOf(this);
    promotion::disposeButton(shortcut_);
    promotion::disposeButton(moreGames_);
}

void StartGameScene::onStartClick(reel::Event&) {
    AdAPI::showBannerAd();
    dispatchEvent(GameCoreEvent(GameCoreEvent::START_GAME));
}

void StartGameScene::onRateClick(reel::Event&) {
    GameUtils::gotoRateMe();
}

}  // namespace kh
