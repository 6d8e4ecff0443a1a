#include "GameFolders.h"

#include "reel/platform/AppDescriptor.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace kh::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDescriptor = "application.xml";

bool hasDescriptor(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / kDescriptor, ec);
}

}  // namespace

GameFolders findGameFolders(const fs::path& executableDir) {
    if (hasDescriptor(executableDir)) return {executableDir, executableDir};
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

}  // namespace kh::app
