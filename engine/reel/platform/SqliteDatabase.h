#pragma once

#include "reel/platform/StoreOpenReport.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace reel {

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

// An SQLite file opened for a store: every commit is durable at once (rollback journal,
// synchronous=FULL), the file is checked on opening, and a file that is not a usable
// database is renamed aside, kept, and replaced by a fresh one.
class SqliteDatabase {
  public:
    static std::unique_ptr<SqliteDatabase> open(const std::filesystem::path& file,
                                                std::string_view schemaSql,
                                                StoreOpenReport& report);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* handle() const { return db_; }
    bool exec(std::string_view sql);

  private:
    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

}  // namespace reel
