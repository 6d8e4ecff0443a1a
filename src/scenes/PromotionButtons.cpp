#include "scenes/PromotionButtons.h"

#include "display/Sprite.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"

namespace kh::promotion {

namespace {

// Grey placeholder squares (opacity) in debug builds, where the promotion pieces show
// where they sit rather than what they promote.
constexpr double kPlaceholderAlpha = 0.8;
constexpr unsigned kPlaceholderColour = 0x999999;

// Until the promotion buttons are built, a centred slot of the icon's size: a grey
// square in debug builds, nothing to see or press otherwise.
std::shared_ptr<reel::DisplayObject> slot(int iconSize, const char* name) {
    auto button = std::make_shared<reel::Sprite>();
    button->setName(name);
    if (GameInfo::debug()) {
        const double w =
            LayoutUtils::screenWidthToStageWidth(iconSize * GameInfo::dpiScaleFactor());
        const double h =
            LayoutUtils::screenHeightToStageHeight(iconSize * GameInfo::dpiScaleFactor());
        button->graphics().beginFill(kPlaceholderColour, kPlaceholderAlpha);
        button->graphics().drawRect(-w / 2, -h / 2, w, h);
        button->graphics().endFill();
    } else {
        button->setVisible(false);
    }
    return button;
}

}  // namespace

std::shared_ptr<reel::DisplayObject> makeAppStoreButton(int iconSize) {
    return slot(iconSize, "appStoreButton");
}

std::shared_ptr<reel::DisplayObject> makeMiniGameButton(int iconSize) {
    return slot(iconSize, "miniGameButton");
}

std::shared_ptr<reel::DisplayObject> makeShortcutButton(int iconSize) {
    return slot(iconSize, "shortcutButton");
}

}  // namespace kh::promotion
