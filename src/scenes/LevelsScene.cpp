#include "scenes/LevelsScene.h"

#include "kit/api/AdAPI.h"
#include "kit/api/GameError.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "property/core/ButtonProperty.h"
#include "property/core/ClickSoundProperty.h"
#include "property/core/SoundControllerButtonProperty.h"
#include "property/inner/PropertyManager.h"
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
    levelBlock_->setPosition(w / 2 - levelBlock_->width() / 2, h / 2 - levelBlock_->height() / 2);

    homeBtn_ = scene_art::clip(*panel_, HOME_BUTTON);
    LayoutUtils::adjustSize(*homeBtn_);
    PropertyManager::addProperty(homeBtn_, std::make_shared<ButtonProperty>());
    homeBtn_->addEventListener(reel::MouseEvent::CLICK, this, &LevelsScene::onHomeClick);

    soundBtn_ = scene_art::clip(*panel_, SOUND_BUTTON);
    LayoutUtils::adjustSize(*soundBtn_);
    PropertyManager::addProperty(soundBtn_, std::make_shared<SoundControllerButtonProperty>());

    for (int i = 0; i < LEVEL_COUNT; ++i) {
        auto& button = levelBtns_[static_cast<std::size_t>(i)];
        button = scene_art::clip(*levelBlock_, LEVEL_BUTTON_PREFIX + std::to_string(i + 1));
        PropertyManager::addProperty(button, std::make_shared<ClickSoundProperty>());
        button->addEventListener(reel::MouseEvent::CLICK, this, &LevelsScene::onLevelClick);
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

LevelsScene::~LevelsScene() {
    if (homeBtn_) homeBtn_->removeListenersOf(this);
    for (const auto& button : levelBtns_)
        if (button) button->removeListenersOf(this);
    promotion::disposeButton(miniGame_);
    promotion::disposeButton(moreGames_);
}

const std::shared_ptr<reel::MovieClip>& LevelsScene::levelButton(int number) const {
    if (number < 1 || number > LEVEL_COUNT)
        throw GameError("no level button " + std::to_string(number));
    return levelBtns_[static_cast<std::size_t>(number - 1)];
}

void LevelsScene::dispose() {
    if (disposed_) return;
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
    if (!loop) {
        dispatchEvent(GameCoreEvent(GameCoreEvent::GO_BACK));
        return;
    }
    // Every click sends its own GO_BACK; telling a stale one apart is the shell's job.
    // A disposed scene sends none.
    ++pendingGoBacks_;
    std::weak_ptr<reel::DisplayObject> self = shared();
    loop->scheduler().after(GO_BACK_DELAY_MS, [self] {
        auto scene = std::static_pointer_cast<LevelsScene>(self.lock());
        if (!scene || scene->disposed_) return;
        --scene->pendingGoBacks_;
        scene->dispatchEvent(GameCoreEvent(GameCoreEvent::GO_BACK));
    });
}

}  // namespace kh
