/*
 * Works out from the executable's folder and the environment where the game's data, programs and
 * logs belong, and builds the version line from the descriptor. The same descriptor file marks a
 * folder as the data folder in findGameFolders and is the one versionLine parses. An empty path
 * from stateFolder means no place was found, and moveOldLogs does nothing when given one.
 */
#include "GameFolders.h"

#include "reel/platform/AppDescriptor.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace kh::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDescriptor = "application.xml";

bool hasDescriptor(const fs::path& dir) {
    std::error_code ec;
    // With an error code, a missing or unreadable folder counts as having no descriptor instead of
    // throwing.
    return fs::is_regular_file(dir / kDescriptor, ec);
}

}  // namespace

GameFolders findGameFolders(const fs::path& executableDir) {
    if (hasDescriptor(executableDir)) return {executableDir, executableDir};
    // Normalising works on the text alone, turning a/bin/../share into a/share without looking at
    // the disk.
    const fs::path data = (executableDir / KH_DATA_FROM_BIN).lexically_normal();
    if (hasDescriptor(data)) {
        return {data, (executableDir / KH_PROGRAMS_FROM_BIN).lexically_normal()};
    }
    // Neither layout: the platform reports the missing descriptor and art from here.
    return {executableDir, executableDir};
}

fs::path executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the working folder cannot be read either, the result is an empty path.
    return ec ? fs::current_path(ec) : exe.parent_path();
}

std::optional<std::string> versionLine(const fs::path& dataDir, std::string* error) {
    std::ifstream in(dataDir / kDescriptor, std::ios::binary);
    if (!in) {
        if (error) *error = "no application descriptor at " + (dataDir / kDescriptor).string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    const auto descriptor = reel::AppDescriptor::parse(text.str(), &why);
    if (!descriptor) {
        if (error) *error = (dataDir / kDescriptor).string() + ": " + why;
        return std::nullopt;
    }
    return "Kitty Heart Doctor " + descriptor->versionNumber;
}

fs::path stateFolder(const reel::EnvLookup& env) {
    // Relative values are invalid for XDG variables and are ignored.
    if (auto state = env ? env("XDG_STATE_HOME") : std::nullopt;
        state && fs::path(*state).is_absolute()) {
        return fs::path(*state) / "kittyheart";
    }
    if (auto home = env ? env("HOME") : std::nullopt; home && fs::path(*home).is_absolute()) {
        return fs::path(*home) / ".local" / "state" / "kittyheart";
    }
    return {};
}

std::optional<std::string> moveOldLogs(const fs::path& oldFolder, const fs::path& stateFolder) {
    // The log with the one it rotated out, and the analytics journal.
    static constexpr const char* kLogs[] = {"kittyheart.log", "kittyheart.log.1",
                                            "analytics.jsonl"};
    std::error_code ec;
    // While the new folder does not exist, equivalent sets ec and returns false, so the move goes
    // ahead. The main log is checked once, before the loop, so moving it does not hold back the
    // other two.
    if (oldFolder.empty() || stateFolder.empty() || fs::equivalent(oldFolder, stateFolder, ec) ||
        fs::exists(stateFolder / kLogs[0], ec)) {
        return std::nullopt;
    }
    std::vector<std::string> moved;
    for (const char* name : kLogs) {
        const fs::path from = oldFolder / name;
        // A link is not followed: only the game's own files move.
        if (!fs::is_regular_file(fs::symlink_status(from, ec))) continue;
        fs::create_directories(stateFolder, ec);
        // A rename can replace an existing file, so a name already present in the new folder is
        // skipped and its old file stays put.
        if (fs::exists(stateFolder / name, ec)) continue;
        fs::rename(from, stateFolder / name, ec);
        if (ec) {
            // Another file system: copy, then remove the old one.
            ec.clear();
            fs::copy_file(from, stateFolder / name, ec);
            // The old file goes only after its copy succeeded, so a failed copy does not lose the
            // log; a failed removal is reported below as well.
            if (!ec) fs::remove(from, ec);
        }
        if (ec) {
            return "could not move the old log " + from.string() + " to " + stateFolder.string() +
                   ": " + ec.message();
        }
        moved.push_back(name);
    }
    if (moved.empty()) return std::nullopt;
    std::string list;
    for (const std::string& name : moved) list += (list.empty() ? "" : ", ") + name;
    return "moved the logs from " + oldFolder.string() + " to " + stateFolder.string() + " (" +
           list + ")";
}

}  // namespace kh::app
