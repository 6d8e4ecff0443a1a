/*
 * Gives the art tests a scratch folder to write libraries into and a way to read a load's
 * complaints as one string.
 */
#pragma once

#include "reel/art/ArtLoader.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace reel::test {

// A scratch folder of art files, removed after the test.
class ArtFolder {
  public:
    const std::filesystem::path& root() const { return folder_.path(); }
    std::filesystem::path write(const std::string& relative, const std::string& text) const {
        const auto path = root() / relative;
        // Lets a name such as "level2/heart_2.art.json" be written without preparing its folder.
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. An existing file is overwritten, and binary mode keeps the bytes
        // as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path path(const std::string& relative) const { return root() / relative; }

  private:
    TempFolder folder_{"reel-art"};
};

// Issues of loading `file`, one per line.
inline std::string loadIssues(const std::filesystem::path& file) {
    // A load without issues gives an empty string; the library itself is dropped.
    std::vector<ArtIssue> issues;
    auto library = ArtLoader::load(file, {}, issues);
    std::string out;
    for (const auto& i : issues) out += i.toString() + "\n";
    return out;
}

}  // namespace reel::test
