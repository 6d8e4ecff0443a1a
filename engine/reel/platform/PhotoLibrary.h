#pragma once

#include "reel/core/Image.h"
#include "reel/platform/Environment.h"

#include <filesystem>
#include <optional>
#include <string>

namespace reel {

// The user's photo library on a desktop: the XDG pictures folder.
class PhotoLibrary {
  public:
    PhotoLibrary(EnvLookup env, std::string filePrefix);

    // XDG_PICTURES_DIR (environment, then user-dirs.dirs), else ~/Pictures; nullopt
    // when that folder does not exist or is the home folder itself (disabled).
    std::optional<std::filesystem::path> picturesFolder() const;

    // Saves the image as PNG under a fresh name (never replaces a file); the path written,
    // or nullopt when there is no pictures folder or writing failed.
    std::optional<std::filesystem::path> save(const Image& image) const;
    bool saveImage(const Image& image) const { return save(image).has_value(); }

  private:
    EnvLookup env_;
    std::string prefix_;
};

}  // namespace reel
