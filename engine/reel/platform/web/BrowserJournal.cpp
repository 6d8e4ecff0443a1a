// The browser's journal: a page has no threads to checkpoint on and no shared memory for
// a log's index, so a store keeps SQLite's rollback journal, and the page's storage
// layer takes each commit (the journal's removal) to IndexedDB.
#include "reel/platform/SqliteJournal.h"

namespace reel::sqlite_journal {

const char* pragmas() {
    return "PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL; PRAGMA secure_delete=ON;";
}

namespace {

// A commit is in the page's file system when it returns; the storage layer syncs it.
class CommitsAsMade final : public Durability {
  public:
    bool waitDurable() override { return true; }
    std::string fallbackReason() const override { return {}; }
};

}  // namespace

std::unique_ptr<Durability> keepDurable(sqlite3*, const std::filesystem::path&) {
    return std::make_unique<CommitsAsMade>();
}

bool openElsewhere(const std::filesystem::path&) {
    return false;
}

}  // namespace reel::sqlite_journal
