#include "reel/platform/SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace reel {

namespace fs = std::filesystem;

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        stmt_ = nullptr;
        failed_ = true;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::bind(int index, std::string_view text) {
    if (stmt_ != nullptr &&
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        failed_ = true;
    }
}

void SqliteStatement::bind(int index, std::span<const std::uint8_t> blob) {
    // An empty blob must still be a blob, not NULL: bind a zero-length one explicitly.
    if (stmt_ != nullptr &&
        sqlite3_bind_blob64(stmt_, index, blob.empty() ? "" : static_cast<const void*>(blob.data()),
                            blob.size(), SQLITE_TRANSIENT) != SQLITE_OK) {
        failed_ = true;
    }
}

bool SqliteStatement::step() {
    if (stmt_ == nullptr || failed_) {
        failed_ = true;
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc != SQLITE_DONE) {
        failed_ = true;
    }
    return false;
}

bool SqliteStatement::run() {
    while (step()) {
    }
    return !failed_;
}

std::vector<std::uint8_t> SqliteStatement::blob(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return {data, data + size};
}

std::string SqliteStatement::text(int column) const {
    const auto* data = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return {reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)};
}

namespace {

#ifdef __EMSCRIPTEN__
// A page has no threads to checkpoint on and no shared memory for a log's index: the
// rollback journal it is, and the browser's store layer takes each commit (the journal's
// removal) to IndexedDB.
constexpr const char* kJournalPragmas =
    "PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL; "
    "PRAGMA secure_delete=ON; PRAGMA busy_timeout=200;";
#else
// Commits reach the log on the caller's thread; the Syncer below makes them durable.
constexpr const char* kJournalPragmas =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
    "PRAGMA secure_delete=ON; PRAGMA busy_timeout=200;";
#endif

struct Opened {
    sqlite3* db = nullptr;
    bool unusableFile = false;  // not a database, or damaged: set it aside
    std::string error;
};

Opened tryOpen(const fs::path& file, std::string_view schemaSql) {
    Opened out;
    // NOFOLLOW: a store file swapped for a symlink is not followed somewhere else.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(file.c_str(), &out.db, flags, nullptr) != SQLITE_OK) {
        out.error = out.db != nullptr ? sqlite3_errmsg(out.db) : "cannot open the database";
        sqlite3_close(out.db);
        out.db = nullptr;
        return out;
    }
    if (sqlite3_db_readonly(out.db, "main") == 1) {
        out.error = "the database file is read-only";
        sqlite3_close(out.db);
        out.db = nullptr;
        return out;
    }
    sqlite3_extended_result_codes(out.db, 1);
    // Reading the first page is what tells a foreign or damaged file apart.
    char* message = nullptr;
    std::string check;
    auto collect = [](void* into, int, char** values, char**) {
        *static_cast<std::string*>(into) += values[0] != nullptr ? values[0] : "";
        return 0;
    };
    int rc = sqlite3_exec(out.db, "PRAGMA quick_check", collect, &check, &message);
    if (rc == SQLITE_OK && check != "ok") {
        rc = SQLITE_CORRUPT;
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(out.db, kJournalPragmas, nullptr, nullptr, &message);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(out.db, std::string(schemaSql).c_str(), nullptr, nullptr, &message);
    }
    if (rc != SQLITE_OK) {
        const int primary = rc & 0xFF;
        out.unusableFile = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
        out.error = message != nullptr ? message : sqlite3_errstr(rc);
        if (out.unusableFile && !check.empty() && check != "ok") {
            out.error = "integrity check failed: " + check.substr(0, 200);
        }
        sqlite3_free(message);
        sqlite3_close(out.db);
        out.db = nullptr;
    }
    return out;
}

}  // namespace

// "<name>.corrupt-<seconds>" plus a counter when that exists already: an earlier
// damaged file is never overwritten.
fs::path corruptAsideName(const fs::path& file) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    std::error_code ec;
    for (int n = 0;; ++n) {
        fs::path candidate = file;
        candidate += ".corrupt-" + std::to_string(seconds) + (n > 0 ? "-" + std::to_string(n) : "");
        if (!fs::exists(fs::symlink_status(candidate, ec))) {
            return candidate;
        }
    }
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const fs::path& file,
                                                     std::string_view schemaSql,
                                                     StoreOpenReport& report) {
    report = {};
    std::error_code ec;
    if (!file.parent_path().empty()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            report.error = "cannot create " + file.parent_path().string() + ": " + ec.message();
            return nullptr;
        }
    }
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        report.error = file.string() + " is not a regular file";
        return nullptr;
    }
    Opened opened = tryOpen(file, schemaSql);
    if (opened.db == nullptr && opened.unusableFile) {
        const fs::path aside = corruptAsideName(file);
        fs::rename(file, aside, ec);
        if (ec) {
            report.error =
                "damaged database (" + opened.error + ") could not be set aside: " + ec.message();
            return nullptr;
        }
        // A journal or log left beside the damaged file belongs to it, not to the fresh one.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            fs::path journal = file;
            journal += suffix;
            if (fs::exists(journal, ec)) {
                fs::path asideJournal = aside;
                asideJournal += suffix;
                fs::rename(journal, asideJournal, ec);
            }
        }
        report.setAside = aside;
        const std::string damage = opened.error;
        opened = tryOpen(file, schemaSql);
        if (opened.db != nullptr) {
            report.error = "damaged database (" + damage + ") kept as " + aside.string();
        }
    }
    if (opened.db == nullptr) {
        report.error = opened.error;
        return nullptr;
    }
    ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
    report.opened = true;
    auto database = std::unique_ptr<SqliteDatabase>(new SqliteDatabase(opened.db));
#ifndef __EMSCRIPTEN__
    database->syncer_ = std::make_unique<Syncer>(file);
    // The hook replaces SQLite's own checkpoints, which would sync on the caller's thread.
    sqlite3_wal_hook(opened.db, &SqliteDatabase::committed, database->syncer_.get());
#endif
    return database;
}

// Makes commits durable on a thread of its own: a checkpoint through a second
// connection syncs the log, copies it into the database file and syncs that. The
// caller's commit has reached the log (the system's file cache) when it returns, so a
// killed process loses nothing; only a power loss before the checkpoint can.
struct SqliteDatabase::Syncer {
    explicit Syncer(fs::path path) : file(std::move(path)), thread([this] { run(); }) {}
    ~Syncer() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void commit() {
        {
            std::lock_guard lock(mutex);
            ++committed;
        }
        wake.notify_all();
    }
    void waitDurable() {
        std::unique_lock lock(mutex);
        const std::uint64_t target = committed;
        done.wait(lock, [&] { return durable >= target || stopping; });
    }

    void run() {
        sqlite3* db = nullptr;
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || committed > durable; });
            if (committed <= durable && stopping) break;
            const std::uint64_t target = committed;
            lock.unlock();
            if (db == nullptr &&
                sqlite3_open_v2(file.c_str(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                                nullptr) != SQLITE_OK) {
                sqlite3_close(db);
                db = nullptr;
            }
            if (db != nullptr) {
                sqlite3_busy_timeout(db, 1000);
                sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            }
            lock.lock();
            durable = std::max(durable, target);
            done.notify_all();
        }
        lock.unlock();
        sqlite3_close(db);
    }

    fs::path file;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::uint64_t committed = 0;
    std::uint64_t durable = 0;
    bool stopping = false;
    std::thread thread;
};

SqliteDatabase::SqliteDatabase(sqlite3* db) : db_(db) {}

int SqliteDatabase::committed(void* syncer, sqlite3*, const char*, int) {
    static_cast<Syncer*>(syncer)->commit();
    return SQLITE_OK;
}

void SqliteDatabase::waitDurable() {
    if (syncer_) syncer_->waitDurable();
}

SqliteDatabase::~SqliteDatabase() {
    syncer_.reset();
    // What is still in the log goes into the file before it closes, so the log does not
    // outlive the store.
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(db_);
}

bool SqliteDatabase::exec(std::string_view sql) {
    return sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace reel
