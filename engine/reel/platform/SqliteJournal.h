#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;

namespace reel {

// How a store's commits reach the disk: the one part of a store that differs between a
// desktop (a write-ahead log, checkpointed and synced off the caller's thread) and a
// browser page (a rollback journal the page's storage layer carries to IndexedDB). Each
// platform's file defines these. Internal to the stores.
namespace sqlite_journal {

// Run on every connection the store opens, before its schema.
const char* pragmas();

// Keeps one connection's commits durable until destroyed.
class Durability {
  public:
    virtual ~Durability() = default;
    // Blocks until every commit made so far is synced to disk; false when that failed.
    virtual bool waitDurable() = 0;
    // Empty while commits are synced as designed; else why they are synced on the
    // caller's thread instead (said once, in the store's report).
    virtual std::string fallbackReason() const = 0;
};

std::unique_ptr<Durability> keepDurable(sqlite3* db, const std::filesystem::path& file);

// True when another process has this database open right now (its log and index are
// then live, not leftovers to check).
bool openElsewhere(const std::filesystem::path& file);

}  // namespace sqlite_journal

}  // namespace reel
