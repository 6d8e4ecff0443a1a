#pragma once

#include "kit/api/KitFixture.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kh::test {

// The host-kit fixture plus a platform on the world's scratch folder.
class PlatformFixture : public KitFixture {
  protected:
    void SetUp() override { makePlatform(); }

    // (Re)builds the platform, as a restart of the app would; `key` replaces the key
    // file when given.
    void makePlatform(std::optional<reel::Bytes> key = std::nullopt,
                      std::string profile = "desktop") {
        world.restart([&](reel::PlatformSettings& s) {
            s.storeKey = std::move(key);
            s.deviceProfile = std::move(profile);
        });
    }

    const std::filesystem::path& root = world.root;
    std::unique_ptr<reel::Platform>& platform = world.platform;
};

}  // namespace kh::test
