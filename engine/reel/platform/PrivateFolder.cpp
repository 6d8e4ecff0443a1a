/*
 * Stores whole files under one root folder. Each operation on a name first passes through resolve
 * and stops if the name is refused. Writing goes through a temporary file, a sync and a rename, so
 * readers meet the old or the new content. File system errors are collected in error codes and end
 * up in the return value.
 */
#include "reel/platform/PrivateFolder.h"

#include "reel/platform/PathGuard.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace reel {

namespace fs = std::filesystem;

namespace {

// write may accept fewer bytes than asked: if it takes 4 of 10, the next round offers the
// remaining 6 from offset 4. A call interrupted by a signal is repeated. Empty input succeeds at
// once and leaves an empty file.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A rename is sure to survive a crash only once its folder is synced too. Failure is ignored, as
// the new content is already in place.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

PrivateFolder::PrivateFolder(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> PrivateFolder::resolve(std::string_view name) const {
    return resolveInside(root_, name);
}

bool PrivateFolder::writeFile(std::string_view name, std::span<const std::uint8_t> bytes) {
    auto target = resolve(name);
    if (!target) {
        return false;
    }
    std::error_code ec;
    const fs::path parent = target->parent_path();
    fs::create_directories(parent, ec);
    // Creating folders may have followed a symlink made in the meantime: check again.
    if (ec || !liesInside(root_, parent) || fs::is_directory(*target, ec)) {
        return false;
    }
    // Placed beside the target because rename can't cross file systems. For "slot1.bin" the
    // pattern is ".slot1.bin.XXXXXX", whose X's mkostemp replaces in this very string.
    std::string temp = (parent / ("." + target->filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Synced before the rename; otherwise a crash could leave the final name on incomplete data.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Closed whether or not writing worked, so the descriptor doesn't leak.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), target->c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(parent);
    return true;
}

std::optional<Bytes> PrivateFolder::readFile(std::string_view name) const {
    auto target = resolve(name);
    std::error_code ec;
    if (!target || !fs::is_regular_file(*target, ec)) {
        return std::nullopt;
    }
    std::ifstream in(*target, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

bool PrivateFolder::deleteFile(std::string_view name) {
    auto target = resolve(name);
    std::error_code ec;
    // symlink_status looks at the entry itself, not at what a link points to.
    if (!target || fs::is_directory(fs::symlink_status(*target, ec))) {
        return false;
    }
    // remove returns false without an error when nothing was there.
    return fs::remove(*target, ec) && !ec;
}

// Folders count as existing too, although readFile refuses them.
bool PrivateFolder::exists(std::string_view name) const {
    auto target = resolve(name);
    std::error_code ec;
    return target && fs::exists(*target, ec);
}

// With XDG_DATA_HOME set to "data" and HOME to "/home/u", the first is skipped and the result is
// "/home/u/.local/share/<appName>".
fs::path PrivateFolder::defaultRoot(const EnvLookup& env, std::string_view appName) {
    const std::string app(appName);
    // Relative values are invalid for XDG variables and are ignored.
    if (auto data = env ? env("XDG_DATA_HOME") : std::nullopt;
        data && fs::path(*data).is_absolute()) {
        return fs::path(*data) / app;
    }
    if (auto home = env ? env("HOME") : std::nullopt; home && fs::path(*home).is_absolute()) {
        return fs::path(*home) / ".local" / "share" / app;
    }
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    return (ec ? fs::path("/tmp") : temp) / app;
}

}  // namespace reel
