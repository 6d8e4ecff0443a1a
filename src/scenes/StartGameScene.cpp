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

    if (PlayAids::settings().grownUpsApart) setGrownUpsApart();
}

void StartGameScene::setGrownUpsApart() {
    const reel::Rectangle play = boxIn(*startBtn_, *this);
    const reel::Rectangle safe = ScreenFit::safeArea();
    for (const auto& button :
         {std::static_pointer_cast<reel::DisplayObject>(rateBtn_), shortcut_}) {
        const reel::Rectangle box = boxIn(*button, *this);
        if (box.isEmpty()) continue;
        const double share = std::min({1.0, GROWN_UP_BUTTON_SHARE * play.width / box.width,
                                       GROWN_UP_BUTTON_SHARE * play.height / box.height});
        if (share < 1) {
            button->setScaleX(button->scaleX() * share);
            button->setScaleY(button->scaleY() * share);
        }
    }
    const reel::Rectangle rate = boxIn(*rateBtn_, *this);
    moveBoxTo(*rateBtn_, *this, safe.left(), safe.bottom() - rate.height);
    const reel::Rectangle shortcut = boxIn(*shortcut_, *this);
    moveBoxTo(*shortcut_, *this, safe.right() - shortcut.width, safe.bottom() - shortcut.height);
    const reel::Rectangle more = boxIn(*moreGames_, *this);
    const reel::Rectangle below = boxIn(*shortcut_, *this);
    moveBoxTo(*moreGames_, *this, safe.right() - more.width,
              below.top() - scene_art::points(GROWN_UP_GAP_POINTS) - more.height);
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
