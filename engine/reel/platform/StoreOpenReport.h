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
    // The encrypted store's key file was damaged: it went here and a fresh key began
    // (entries sealed with the old key no longer open).
    std::optional<std::filesystem::path> keySetAside;
    std::string error;  // why the store is missing, or what was wrong with the old file

    // Something was repaired or is missing: worth a line in the log.
    bool worthReporting() const { return !opened || setAside || keySetAside; }
};

// "<file>.corrupt-<seconds>" (plus a counter when that exists already): where a damaged
// store file is kept, so an earlier one is never overwritten.
std::filesystem::path corruptAsideName(const std::filesystem::path& file);

}  // namespace reel
