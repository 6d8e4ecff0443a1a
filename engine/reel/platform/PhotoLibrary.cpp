/*
 * Saves an image as a new PNG in the user's pictures folder. The folder is looked up afresh on
 * each save, from the environment, then the user-dirs.dirs file, then "Pictures" under the home
 * folder. The image is encoded before a name is chosen, so an encoding failure leaves no file
 * behind.
 */
#include "reel/platform/PhotoLibrary.h"

#include "reel/platform/ImageCodec.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace reel {

namespace fs = std::filesystem;

namespace {

// One XDG_PICTURES_DIR line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures".
// Only "$HOME/..." or an absolute path is valid there.
std::optional<fs::path> picturesFromUserDirs(const fs::path& file, const fs::path& home) {
    // A file that cannot be opened yields no lines and so no folder. If several lines are valid,
    // the last one wins.
    std::ifstream in(file);
    std::string line;
    std::optional<fs::path> found;
    while (std::getline(in, line)) {
        constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) {
            continue;
        }
        std::string value = line.substr(start + kKey.size());
        if (value.size() < 2 || value.front() != '"' || value.find('"', 1) == std::string::npos) {
            continue;
        }
        value = value.substr(1, value.find('"', 1) - 1);
        if (value.starts_with("$HOME")) {
            const std::string rest = value.substr(5);
            // Refuses names that merely begin alike, such as "$HOMEX/Pictures".
            if (!rest.empty() && rest.front() != '/') {
                continue;
            }
            // The leading slash has to go, because joining an absolute path would replace the home
            // folder: "/Pictures" becomes "Pictures" first. A bare "$HOME" gives the home folder,
            // which picturesFolder() then treats as turned off.
            found = home / fs::path(rest).relative_path();
        } else if (fs::path(value).is_absolute()) {
            found = fs::path(value);
        }
    }
    return found;
}

std::string timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool writeNew(const fs::path& file, const Bytes& bytes) {
    // O_EXCL: a picture that is already there is never replaced.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A partly written picture is removed, so a file that stays is complete.
        if (n <= 0) {
            ::close(fd);
            ::unlink(file.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only on close.
    if (::close(fd) != 0) {
        ::unlink(file.c_str());
        return false;
    }
    return true;
}

}  // namespace

PhotoLibrary::PhotoLibrary(EnvLookup env, std::string filePrefix)
    : env_(std::move(env)), prefix_(std::move(filePrefix)) {}

std::optional<fs::path> PhotoLibrary::picturesFolder() const {
    auto read = [this](std::string_view name) { return env_ ? env_(name) : std::nullopt; };
    const auto home = read("HOME");
    // Everything below builds on or compares with the home folder, so without an absolute one
    // there is no answer.
    if (!home || !fs::path(*home).is_absolute()) {
        return std::nullopt;
    }
    std::optional<fs::path> folder;
    if (auto direct = read("XDG_PICTURES_DIR"); direct && fs::path(*direct).is_absolute()) {
        folder = fs::path(*direct);
    } else {
        auto config = read("XDG_CONFIG_HOME");
        const fs::path configHome = config && fs::path(*config).is_absolute()
                                        ? fs::path(*config)
                                        : fs::path(*home) / ".config";
        folder = picturesFromUserDirs(configHome / "user-dirs.dirs", *home);
    }
    // Used only when nothing was configured. A configured folder that does not exist gives no
    // result rather than this one, and no folder is created.
    if (!folder) {
        folder = fs::path(*home) / "Pictures";
    }
    std::error_code ec;
    // A pictures folder set to the home folder means the user turned it off.
    if (!fs::is_directory(*folder, ec) || fs::equivalent(*folder, *home, ec)) {
        return std::nullopt;
    }
    return folder;
}

std::optional<fs::path> PhotoLibrary::save(const Image& image) const {
    auto folder = picturesFolder();
    if (!folder) {
        return std::nullopt;
    }
    auto png = encodePng(image);
    if (!png) {
        return std::nullopt;
    }
    const std::string stem = prefix_ + "-" + timestamp();
    // A few pictures per second get numbered names after the first.
    for (int n = 0; n < 1000; ++n) {
        // The first picture in a second is "<prefix>-20260102-030405.png", the next one
        // "<prefix>-20260102-030405-1.png".
        const fs::path file = *folder / (stem + (n > 0 ? "-" + std::to_string(n) : "") + ".png");
        std::error_code ec;
        // Looks at the entry itself, so a symlink whose target is gone still counts as a taken
        // name.
        if (fs::exists(fs::symlink_status(file, ec))) {
            continue;
        }
        if (writeNew(file, *png)) {
            return file;
        }
        // EEXIST means the name was taken between the check and the open, so the next number is
        // tried. Other errors would most likely meet the next name as well, so the save gives up.
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace reel
