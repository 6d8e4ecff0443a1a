#pragma once

#include "reel/core/Value.h"
#include "reel/platform/Environment.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace reel {

// Whole-file storage in the app's private folder. Names are relative paths inside the
// folder ("saves/slot1.bin"); a name that would leave it (absolute, "..", a symlink that
// points outside) is refused. Every operation reports failure through its result.
class PrivateFolder {
  public:
    explicit PrivateFolder(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // The full path a name stands for, or nullopt when the name is refused.
    std::optional<std::filesystem::path> resolve(std::string_view name) const;

    // Atomic: the bytes go to a temporary file that is renamed over the target, so a
    // crash leaves the old content or the new one, never a torn file. Creates missing
    // parent folders inside the private folder.
    bool writeFile(std::string_view name, std::span<const std::uint8_t> bytes);
    std::optional<Bytes> readFile(std::string_view name) const;
    // False for a missing file.
    bool deleteFile(std::string_view name);
    bool exists(std::string_view name) const;

    // $XDG_DATA_HOME/<appName>, else $HOME/.local/share/<appName>, else a folder under
    // the system's temporary folder.
    static std::filesystem::path defaultRoot(const EnvLookup& env, std::string_view appName);

  private:
    std::filesystem::path root_;
};

}  // namespace reel
