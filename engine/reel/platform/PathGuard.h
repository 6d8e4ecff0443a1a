#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace reel {

// Resolves a relative name inside a folder, refusing anything that would leave it: an
// absolute name, a ".." step, an empty or NUL-carrying name, or a symlink (anywhere on
// the way, the last step included) that points outside. The folder need not exist.
std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& folder,
                                                   std::string_view name);

// True when `path` (made canonical as far as it exists) lies inside `folder`.
bool liesInside(const std::filesystem::path& folder, const std::filesystem::path& path);

}  // namespace reel
