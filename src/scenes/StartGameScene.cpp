#include "scenes/StartGameScene.h"

#include "game/PlayAids.h"
#include "kit/api/AdAPI.h"
#include "kit/api/AppWallAPI.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "kit/layout/ScreenFit.h"
#include "modules/ad/ParentalGate.h"
#include "property/core/ButtonProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "scenes/GameCoreEvent.h"
#include "scenes/PromotionButtons.h"
#include "scenes/SceneArt.h"
#include "utils/GameUtils.h"

#include <algorithm>

namespace kh {

namespace {

// Offsets from the bottom right corner, in points; the shortcut button stands this many
// offsets up, above the more-games button.
constexpr double kCornerPointsPad = 100;
constexpr double kCornerPointsPhone = 50;
constexpr double kRightInsetPoints = 60;
constexpr double kShortcutRise = 2.6;

// The object's box in the space of `space`, an ancestor.
reel::Rectangle boxIn(const reel::DisplayObject& object, const reel::DisplayObject& space) {
    return object.getBounds(&space);
}

// Moves `object` so that its box in `space` has its top left corner at (left, top).
void moveBoxTo(reel::DisplayObject& object, const reel::DisplayObject& space, double left,
               double top) {
    const reel::Rectangle box = boxIn(object, space);
    const reel::DisplayObjectContainer* parent = object.parent();
    // Nothing shown (a button its host turned off) has nowhere to go.
    if (!parent || box.isEmpty()) return;
    const reel::Point origin = space.globalToLocal(parent->localToGlobal({object.x(), object.y()}));
    const reel::Point to = parent->globalToLocal(
        space.localToGlobal({origin.x + left - box.x, origin.y + top - box.y}));
    object.setPosition(to.x, to.y);
}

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

    startBtn_ = scene_art::clip(*characters_, "startBtn");
    rateBtn_ = scene_art::clip(*characters_, "rateBtn");
    const bool apart = PlayAids::settings().grownUpsApart;

    const double corner = scene_art::points(pad ? kCornerPointsPad : kCornerPointsPhone);
    const double right = w - scene_art::points(kRightInsetPoints);
    int shortcutIcon = pad ? SHORTCUT_ICON_PAD : SHORTCUT_ICON_PHONE;
    int moreGamesIcon = pad ? MORE_GAMES_ICON_PAD : MORE_GAMES_ICON_PHONE;
    if (apart) {
        // Their art comes later (when the host answers), drawn to their icon size around
        // their origin: the size is chosen here and the place by the origin.
        const int most = static_cast<int>(GROWN_UP_BUTTON_SHARE * boxIn(*startBtn_, *this).height /
                                          scene_art::points(1));
        shortcutIcon = std::min(shortcutIcon, most);
        moreGamesIcon = std::min(moreGamesIcon, most);
    }

    shortcut_ = promotion::makeShortcutButton(shortcutIcon);
    addChild(shortcut_);
    shortcut_->setPosition(right, h - corner * kShortcutRise);

    moreGames_ = promotion::makeAppStoreButton(moreGamesIcon);
    addChild(moreGames_);
    moreGames_->setPosition(right, h - corner);

    PropertyManager::addProperty(startBtn_, std::make_shared<ButtonProperty>());
    startBtn_->addEventListener(reel::MouseEvent::CLICK, this, &StartGameScene::onStartClick);

    rateBtn_->addEventListener(reel::MouseEvent::CLICK, this, &StartGameScene::onRateClick);
    PropertyManager::addProperty(rateBtn_, std::make_shared<ButtonProperty>());

    if (apart) setGrownUpsApart(shortcutIcon, moreGamesIcon);
}

void StartGameScene::setGrownUpsApart(int shortcutIcon, int moreGamesIcon) {
    const reel::Rectangle play = boxIn(*startBtn_, *this);
    const reel::Rectangle safe = ScreenFit::safeArea();
    const reel::Rectangle drawn = boxIn(*rateBtn_, *this);
    if (!drawn.isEmpty()) {
        const double share = std::min({1.0, GROWN_UP_BUTTON_SHARE * play.width / drawn.width,
                                       GROWN_UP_BUTTON_SHARE * play.height / drawn.height});
        rateBtn_->setScaleX(rateBtn_->scaleX() * share);
        rateBtn_->setScaleY(rateBtn_->scaleY() * share);
        const reel::Rectangle rate = boxIn(*rateBtn_, *this);
        moveBoxTo(*rateBtn_, *this, safe.left(), safe.bottom() - rate.height);
    }
    // Half an icon's size, across and up, in stage units.
    const auto half = [](int icon) {
        return reel::Point{
            LayoutUtils::screenWidthToStageWidth(icon * GameInfo::dpiScaleFactor()) / 2,
            scene_art::points(icon) / 2};
    };
    const reel::Point s = half(shortcutIcon);
    shortcut_->setPosition(safe.right() - s.x, safe.bottom() - s.y);
    const reel::Point m = half(moreGamesIcon);
    moreGames_->setPosition(safe.right() - m.x,
                            safe.bottom() - 2 * s.y - scene_art::points(GROWN_UP_GAP_POINTS) - m.y);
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
    // The store page leaves the game: a grown-up lets it through.
    ParentalGate::request(RATE_ACTION, [] { GameUtils::gotoRateMe(); });
}

}  // namespace kh
