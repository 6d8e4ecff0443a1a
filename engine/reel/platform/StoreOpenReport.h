#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace reel {

// What happened when a store opened its database file. A file that is not a usable
// database is never overwritten: it is renamed aside (kept for inspection) and a fresh
// store begins; `setAside` names where it went.
struct StoreOpenReport {
    bool opened = false;
    std::optional<std::filesystem::path> setAside;
    std::string error;  // why the store is missing, or what was wrong with the old file
};

}  // namespace reel
