#pragma once

#include "kit/api/KitFixture.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace kh::test {

// The host-kit fixture plus a platform on a fresh temporary private folder.
class PlatformFixture : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / ("kh-kit-" + std::to_string(::getpid())) / name;
        fs::remove_all(root);
        fs::create_directories(root / "app");
        makePlatform();
    }

    void TearDown() override {
        KitFixture::TearDown();
        platform.reset();
        std::filesystem::remove_all(root);
    }

    // (Re)builds the platform, as a restart of the app would; `key` replaces the key
    // file when given.
    void makePlatform(std::optional<reel::Bytes> key = std::nullopt,
                      std::string profile = "desktop") {
        resetFacades();
        platform.reset();
        reel::PlatformSettings settings;
        settings.dataDir = root / "data";
        settings.appDir = root / "app";
        settings.storeKey = std::move(key);
        settings.deviceProfile = std::move(profile);
        settings.env = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
        platform = std::make_unique<reel::Platform>(std::move(settings), loop);
        Runtime services = Runtime::get();
        services.platform = platform.get();
        Runtime::install(services);
    }

    std::filesystem::path root;
    std::unique_ptr<reel::Platform> platform;
};

}  // namespace kh::test
