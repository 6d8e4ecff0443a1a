/*
 * Holds a movie's root object, art and scope together, and takes them down in a fixed order: what
 * runs first, then the display tree, then the art.
 */
#include "reel/art/Movie.h"

#include "reel/art/ArtRegistry.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"

namespace reel {

namespace {

void stopClips(DisplayObject& object) {
    if (auto* clip = dynamic_cast<MovieClip*>(&object)) clip->stop();
    if (auto* container = object.asContainer())
        for (const auto& child : container->children()) stopClips(*child);
}

}  // namespace

Movie::Movie(std::string name, std::filesystem::path folder, MovieManifest manifest,
             std::unique_ptr<MovieScope> scope, ArtRegistry& registry)
    : name_(std::move(name)),
      folder_(std::move(folder)),
      manifest_(std::move(manifest)),
      scope_(std::move(scope)),
      registry_(registry) {}

Movie::~Movie() {
    unload();
}

void Movie::unload() {
    if (!loaded_) return;
    loaded_ = false;
    scope_->stopAll();
    if (root_) {
        // Clips made by code rather than from the art are stopped too.
        stopClips(*root_);
        // Dropping root_ alone would leave the object in its parent's child list.
        if (auto* parent = root_->parent()) parent->removeChild(root_.get());
    }
    root_.reset();
    // The library is compared by pointer as well as found by name, so another one registered since
    // under this name stays.
    if (art_ && registry_.library(art_->name()) == art_) registry_.unload(art_->name());
    art_.reset();
}

}  // namespace reel
