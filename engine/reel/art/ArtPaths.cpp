/*
 * Vets the names and paths that art files supply. Names are tested by character alone; paths are
 * first refused by their spelling, then resolved on disk and compared with the library's folder.
 */
#include "reel/art/ArtParser.h"

#include <algorithm>
#include <cctype>

namespace reel {

bool isValidArtName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

std::filesystem::path resolveInsideFolder(const std::filesystem::path& folder,
                                          std::string_view relative, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path rel(relative);
    bool climbs =
        rel.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory();
    for (const auto& part : rel) climbs = climbs || part == "..";
    if (climbs) {
        error = "file '" + std::string(relative) +
                "' must be a relative path inside the library's folder";
        return {};
    }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    const fs::path full = fs::weakly_canonical(folder / rel, ec);
    if (ec) {
        error = "file '" + std::string(relative) + "' cannot be found: " + ec.message();
        return {};
    }
    // A link inside the folder may point outside it.
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    // The comparison goes component by component, so b reaches the end only when the whole folder
    // leads the full path: /art/a against /art/ab/x differs at "a" and is refused, though the
    // strings share a prefix.
    if (b != base.end()) {
        error = "file '" + std::string(relative) + "' leads outside the library's folder";
        return {};
    }
    // weakly_canonical accepts paths that do not exist, and "." resolves to the folder itself, so
    // both are turned away here.
    if (!fs::is_regular_file(full, ec)) {
        error = "file '" + std::string(relative) + "' is missing";
        return {};
    }
    return full;
}

}  // namespace reel
