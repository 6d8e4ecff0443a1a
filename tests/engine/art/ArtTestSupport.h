#pragma once

#include "art/ArtLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace reel::test {

// A scratch folder of art files, removed after the test.
class ArtFolder {
  public:
    ArtFolder() {
        std::random_device rd;
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("reel-art-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root_);
    }
    ~ArtFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ArtFolder(const ArtFolder&) = delete;
    ArtFolder& operator=(const ArtFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path write(const std::string& relative, const std::string& text) const {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path path(const std::string& relative) const { return root_ / relative; }

  private:
    std::filesystem::path root_;
};

// Issues of loading `file`, one per line.
inline std::string loadIssues(const std::filesystem::path& file) {
    std::vector<ArtIssue> issues;
    auto library = ArtLoader::load(file, {}, issues);
    std::string out;
    for (const auto& i : issues) out += i.toString() + "\n";
    return out;
}

}  // namespace reel::test
