/*
 * Builds art and sounds from joined symbol names and looks up named children. create(), child()
 * and clip() turn a failed lookup into a GameError, while sound() answers every failure with null.
 * clip() leaves the lookup to child() and adds only the type check.
 */
#include "levels/heart/HeartArt.h"

#include "kit/api/GameError.h"
#include "reel/art/ArtError.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/sound/Sound.h"
#include "runtime/Runtime.h"

#include <string>

namespace kh::heart_art {

std::shared_ptr<reel::DisplayObject> create(std::string_view levelID, std::string_view suffix) {
    const std::string symbol = std::string(levelID) + std::string(suffix);
    reel::ArtRegistry* art = Runtime::get().art;
    if (!art) throw GameError("no art registry to build " + symbol + " from");
    if (!art->has(symbol)) throw GameError("missing art symbol " + symbol);
    // A symbol that is present may still fail to build; the library's own error is translated, so
    // callers have one type to catch.
    try {
        return art->create(symbol);
    } catch (const reel::ArtError& e) {
        throw GameError("art symbol " + symbol + " cannot be built: " + e.what());
    }
}

std::shared_ptr<reel::DisplayObject> child(const reel::DisplayObject& parent,
                                           std::string_view name) {
    const reel::DisplayObjectContainer* container = parent.asContainer();
    // A parent that is no container is reported just like a missing child.
    reel::DisplayObject* found = container ? container->getChildByName(name) : nullptr;
    if (!found) {
        throw GameError("missing art child " + std::string(name) + " in " +
                        (parent.name().empty() ? std::string("its parent") : parent.name()));
    }
    // The lookup gives a raw pointer; shared() turns it into one that the caller can keep.
    return found->shared();
}

std::shared_ptr<reel::MovieClip> clip(const reel::DisplayObject& parent, std::string_view name) {
    auto found = std::dynamic_pointer_cast<reel::MovieClip>(child(parent, name));
    if (!found) throw GameError("art child " + std::string(name) + " is not a clip");
    return found;
}

std::shared_ptr<const reel::Sound> sound(std::string_view levelID, std::string_view suffix) {
    const std::string symbol = std::string(levelID) + std::string(suffix);
    // The registry lookup is inside the try as well, so no exception of any kind reaches the
    // caller.
    try {
        const reel::ArtRegistry* art = Runtime::get().art;
        if (!art || !art->has(symbol)) return nullptr;
        const std::shared_ptr<const reel::Bytes> bytes = art->bytes(symbol);
        if (!bytes) return nullptr;
        return reel::Sound::tryFromBytes(*bytes, symbol);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace kh::heart_art
