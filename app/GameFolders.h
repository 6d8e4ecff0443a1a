#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kh::app {

// Where the game's files are. A build runs from its bin folder with everything beside
// the binary; an installed game keeps its data (application descriptor, art) in
// <prefix>/share/kittyheart and its level programs and movies in <prefix>/lib/kittyheart,
// found from the executable's own folder so that a moved prefix still works.
struct GameFolders {
    // The application descriptor, art/ and extensions/.
    std::filesystem::path data;
    // The level programs and movies/.
    std::filesystem::path programs;
};

GameFolders findGameFolders(const std::filesystem::path& executableDir);

// The folder of the running executable (the working folder where the system hides it).
std::filesystem::path executableDir();

// "Kitty Heart Doctor 1.2.3" from the descriptor in `dataDir`, or why it cannot be read.
std::optional<std::string> versionLine(const std::filesystem::path& dataDir,
                                       std::string* error = nullptr);

}  // namespace kh::app
