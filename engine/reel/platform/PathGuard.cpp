#include "reel/platform/PathGuard.h"

#include <system_error>

namespace reel {

namespace fs = std::filesystem;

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
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const fs::path relative(name);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        return std::nullopt;
    }
    bool hasFileName = false;
    for (const fs::path& part : relative) {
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

}  // namespace reel
