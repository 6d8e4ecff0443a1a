#pragma once

#include <cstddef>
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
    // One copy of the key file was damaged and was written again from the other.
    bool keyRepaired = false;
    std::string error;  // why the store is missing, or what was wrong with the old file
    // The entries read out of a damaged file (or log) into the fresh one, and those found
    // damaged past reading.
    std::size_t entriesSaved = 0;
    std::size_t entriesLost = 0;
    // Opened for reading only (a read-only data folder): what is saved shows, nothing new
    // can be saved.
    bool readOnly = false;
    // The store could not be opened because another copy of the game keeps it busy.
    bool busy = false;
    // Commits are synced on the caller's thread, and why (empty: as designed).
    std::string syncNote;

    // Something was repaired, is missing or cannot be saved: worth a line in the log.
    bool worthReporting() const {
        return !opened || setAside || keySetAside || keyRepaired || readOnly || !syncNote.empty();
    }
};

// "<file>.corrupt-<seconds>" (plus a counter when that exists already): where a damaged
// store file is kept, so an earlier one is never overwritten.
std::filesystem::path corruptAsideName(const std::filesystem::path& file);

}  // namespace reel
