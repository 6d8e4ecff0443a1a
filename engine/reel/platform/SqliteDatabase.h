#pragma once

#include "reel/platform/SqliteSalvage.h"
#include "reel/platform/StoreOpenReport.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace reel {

namespace sqlite_journal {
class Durability;
}

// One prepared statement; values bound by position from 1. Internal to the stores.
class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool valid() const { return stmt_ != nullptr; }
    void bind(int index, std::string_view text);
    void bind(int index, std::span<const std::uint8_t> blob);
    void bindValue(int index, const SalvagedValue& value);
    // True while a row is available; `failed()` tells an error from the end.
    bool step();
    bool failed() const { return failed_; }
    // Runs to the end; true when no step failed.
    bool run();

    std::vector<std::uint8_t> blob(int column) const;
    std::string text(int column) const;

  private:
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

// What a store keeps in its file: the schema, and the one table WITHOUT ROWID its
// entries live in (its key first), for reading them out of a damaged file.
struct StoreSchema {
    std::string_view createSql;
    std::string_view table;
    std::size_t columns = 0;
    std::size_t keyColumns = 1;  // the primary key: the first columns, text
    // Whether a row read out of a damaged file still holds a readable entry; empty: all.
    std::function<bool(const SalvagedRow&)> readable;
};

// An SQLite file opened for a store: a commit is in the journal when it returns (it
// survives the process being killed) and is made durable on disk shortly after (see
// SqliteJournal.h). On opening, the file and its log are checked: a damaged file, or a
// log that lost acknowledged frames, is kept aside whole and every entry still readable
// in it is carried into a fresh file. A file another copy of the game holds is waited
// for; a file that cannot be written is opened for reading.
class SqliteDatabase {
  public:
    static std::unique_ptr<SqliteDatabase> open(const std::filesystem::path& file,
                                                const StoreSchema& schema, StoreOpenReport& report);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* handle() const { return db_; }
    bool exec(std::string_view sql);
    // Blocks until every commit made so far is synced to disk; false when it cannot be.
    bool waitDurable();
    bool readOnly() const { return durability_ == nullptr; }

    // How long a store waits for another copy of the game that holds its file.
    static constexpr int kBusyTimeoutMs = 3000;

  private:
    explicit SqliteDatabase(sqlite3* db);
    sqlite3* db_;
    std::unique_ptr<sqlite_journal::Durability> durability_;
};

}  // namespace reel
