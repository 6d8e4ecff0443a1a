/*
 * Keeps file access below a given folder, in two ways. One compares canonical paths and returns a
 * path; the other walks down from the folder one directory descriptor at a time and returns an
 * open file, which the write helpers then fill.
 */
#include "reel/platform/PathGuard.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace reel {

namespace fs = std::filesystem;

// The folder itself counts as inside. Links are resolved in the part of each path that exists, and
// a path that cannot be resolved is refused.
bool liesInside(const fs::path& folder, const fs::path& path) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) {
        return false;
    }
    const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) {
        return false;
    }
    // Component-wise prefix: "/data/app" must not accept "/data/appx/file".
    auto b = base.begin();
    auto t = target.begin();
    for (; b != base.end(); ++b, ++t) {
        if (b->empty()) {
            continue;  // trailing separator of the base
        }
        if (t == target.end() || *b != *t) {
            return false;
        }
    }
    return true;
}

std::optional<fs::path> resolveInside(const fs::path& folder, std::string_view name) {
    // System calls stop at a NUL, so the name opened would differ from the name checked.
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const fs::path relative(name);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        return std::nullopt;
    }
    bool hasFileName = false;
    for (const fs::path& part : relative) {
        // Refused even where the name would stay inside, as in "a/../b".
        if (part == "..") {
            return std::nullopt;
        }
        hasFileName = hasFileName || (part != "." && !part.empty());
    }
    if (!hasFileName) {
        return std::nullopt;  // "." or "./" names the folder itself
    }
    fs::path full = folder / relative.lexically_normal();
    if (!liesInside(folder, full)) {
        return std::nullopt;
    }
    return full;
}

int openInside(const fs::path& folder, const fs::path& relative, int flags, unsigned mode) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return -1;
    std::vector<fs::path> steps;
    for (const fs::path& part : relative.lexically_normal()) {
        // Normalising has already folded inner steps, so "a/../b" arrives as "b"; a ".." that is
        // left would climb out of the folder.
        if (part == "..") return -1;
        if (part != "." && !part.empty()) steps.push_back(part);
    }
    if (steps.empty()) return -1;
    std::error_code ec;
    fs::create_directories(folder, ec);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Handles all steps but the last: for "a/b/c.txt" it enters a, then b. An mkdirat failure is
    // ignored because the folder often exists already; the open that follows decides.
    for (std::size_t i = 0; dir >= 0 && i + 1 < steps.size(); ++i) {
        ::mkdirat(dir, steps[i].c_str(), 0700);
        const int next =
            ::openat(dir, steps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        dir = next;
    }
    if (dir < 0) return -1;
    const int fd =
        ::openat(dir, steps.back().c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | flags,
                 static_cast<mode_t>(mode));
    ::close(dir);
    if (fd < 0) return -1;
    struct stat info {};
    // Directories, devices and pipes are refused, so callers get a regular file, which they must
    // close.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop might never end.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool writeInside(const fs::path& folder, const fs::path& relative, std::string_view bytes) {
    const int fd = openInside(folder, relative, O_TRUNC);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, bytes);
    // The close comes first so that it also happens after a failed write, and its own error counts
    // as a failure.
    return ::close(fd) == 0 && ok;
}

}  // namespace reel
