/*
 * Hides the concrete promotion button classes behind plain display objects, which callers hand
 * back to disposeButton when done.
 */
#include "scenes/PromotionButtons.h"

#include "modules/ad/AppStoreButton.h"
#include "modules/ad/MiniGame.h"
#include "modules/ad/PromoButtonBase.h"
#include "modules/ad/ShortcutButton.h"

namespace kh::promotion {

std::shared_ptr<reel::DisplayObject> makeAppStoreButton(int iconSize) {
    return AppStoreButton::create(iconSize);
}

std::shared_ptr<reel::DisplayObject> makeMiniGameButton(int iconSize) {
    return MiniGame::create(iconSize);
}

std::shared_ptr<reel::DisplayObject> makeShortcutButton(int iconSize) {
    return ShortcutButton::create(iconSize);
}

void disposeButton(const std::shared_ptr<reel::DisplayObject>& button) {
    // The cast gives null for an empty pointer or for an object of another kind, and both are
    // skipped.
    if (auto* promo = dynamic_cast<PromoButtonBase*>(button.get())) promo->dispose();
}

}  // namespace kh::promotion
