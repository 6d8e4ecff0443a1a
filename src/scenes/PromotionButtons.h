#pragma once

#include <memory>

namespace reel {
class DisplayObject;
}

namespace kh::promotion {

// The cross-promotion buttons the shell scenes place by their centre, each made for an
// icon size in points. The one place the scenes get them from.
std::shared_ptr<reel::DisplayObject> makeAppStoreButton(int iconSize);
std::shared_ptr<reel::DisplayObject> makeMiniGameButton(int iconSize);
std::shared_ptr<reel::DisplayObject> makeShortcutButton(int iconSize);
// Ends a button made here for good: its timers stop and its behaviours leave the
// registry, which would otherwise keep it alive. Null and repeats are harmless.
void disposeButton(const std::shared_ptr<reel::DisplayObject>& button);

}  // namespace kh::promotion
