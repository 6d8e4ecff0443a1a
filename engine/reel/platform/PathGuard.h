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

// Opens `relative` inside `folder` for writing without following a symlink anywhere
// below the folder (each step opened relative to the one before, no-follow), making
// missing folders on the way (mode 0700). `flags` add to O_WRONLY | O_CREAT (O_APPEND,
// O_TRUNC, O_EXCL). A file descriptor, or -1 (a symlink, a ".." step, an absolute name).
int openInside(const std::filesystem::path& folder, const std::filesystem::path& relative,
               int flags, unsigned mode = 0600);

// Writes `bytes` whole to a file inside `folder` (see openInside), replacing it.
bool writeInside(const std::filesystem::path& folder, const std::filesystem::path& relative,
                 std::string_view bytes);

// Writes all of `bytes` to a file descriptor; false on a failed write.
bool writeAll(int fd, std::string_view bytes);

}  // namespace reel
