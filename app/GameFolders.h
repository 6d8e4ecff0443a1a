#pragma once

#include "reel/platform/Environment.h"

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

// Where the game's logs go (kittyheart.log, analytics.jsonl): $XDG_STATE_HOME/kittyheart,
// else ~/.local/state/kittyheart; empty when neither variable holds an absolute path.
std::filesystem::path stateFolder(const reel::EnvLookup& env);

// The logs earlier versions kept in `oldFolder` (the private folder), moved into
// `stateFolder` once: only while the new folder has no log of its own. Says what it
// moved (or why it could not), for the log; nothing when there was nothing to move.
std::optional<std::string> moveOldLogs(const std::filesystem::path& oldFolder,
                                       const std::filesystem::path& stateFolder);

// The folder of the running executable (the working folder where the system hides it).
std::filesystem::path executableDir();

// "Kitty Heart Doctor 1.2.3" from the descriptor in `dataDir`, or why it cannot be read.
std::optional<std::string> versionLine(const std::filesystem::path& dataDir,
                                       std::string* error = nullptr);

}  // namespace kh::app
