#pragma once

#include "reel/art/ArtError.h"
#include "reel/art/ArtLibrary.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace reel {

struct ArtLoadOptions {
    // Where included and extended libraries are looked for after the including
    // library's own folder: "<name>.art.json" in each, in order.
    std::vector<std::filesystem::path> searchFolders;
    // Shared by every library of the load; a fresh one when null.
    std::shared_ptr<ArtContext> context;
};

// Loads a library file with the libraries it includes and extends (each read once per
// load), joins them, and validates the whole.
class ArtLoader {
  public:
    // Throws ArtError listing every issue.
    static std::shared_ptr<ArtLibrary> load(const std::filesystem::path& file,
                                            const ArtLoadOptions& options = {});
    // Collects issues instead; returns null when there are any.
    static std::shared_ptr<ArtLibrary> load(const std::filesystem::path& file,
                                            const ArtLoadOptions& options,
                                            std::vector<ArtIssue>& issues);
};

// Checks a joined library: every instance, palette name, sound and frame it refers to
// exists, and no symbol contains itself.
void validateArtLibrary(const ArtLibrary& library, std::vector<ArtIssue>& issues);

}  // namespace reel
