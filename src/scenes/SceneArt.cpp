/*
 * Builds art by symbol and looks up its named parts, turning each failed lookup into a GameError
 * so that callers can use the result without a null check.
 */
#include "scenes/SceneArt.h"

#include "kit/api/GameError.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "reel/art/ArtError.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "runtime/Runtime.h"

#include <string>

namespace kh::scene_art {

std::shared_ptr<reel::DisplayObject> create(std::string_view symbol) {
    reel::ArtRegistry* art = Runtime::get().art;
    if (!art) throw GameError("no art registry to build " + std::string(symbol) + " from");
    if (!art->has(symbol)) throw GameError("missing art symbol " + std::string(symbol));
    try {
        return art->create(symbol);
    } catch (const reel::ArtError& e) {
        // Covers a symbol that is registered but fails to build; exceptions other than ArtError
        // pass through unchanged.
        throw GameError("art symbol " + std::string(symbol) + " cannot be built: " + e.what());
    }
}

std::shared_ptr<reel::DisplayObject> child(const reel::DisplayObject& parent,
                                           std::string_view name) {
    const reel::DisplayObjectContainer* container = parent.asContainer();
    // A parent that cannot hold children is reported like a missing child.
    reel::DisplayObject* found = container ? container->getChildByName(name) : nullptr;
    if (!found) throw GameError("missing art child " + std::string(name));
    return found->shared();
}

std::shared_ptr<reel::MovieClip> clip(const reel::DisplayObject& parent, std::string_view name) {
    auto found = std::dynamic_pointer_cast<reel::MovieClip>(child(parent, name));
    if (!found) throw GameError("art child " + std::string(name) + " is not a clip");
    return found;
}

double points(double n) {
    // The density factor is applied first, then the screen-to-stage conversion: at a factor of 2,
    // 50 points are converted as 100 screen units.
    return LayoutUtils::screenHeightToStageHeight(n * GameInfo::dpiScaleFactor());
}

}  // namespace kh::scene_art
