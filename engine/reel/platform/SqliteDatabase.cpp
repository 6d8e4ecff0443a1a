#include "reel/platform/SqliteDatabase.h"

#include "reel/platform/SqliteJournal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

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

void SqliteStatement::bindValue(int index, const SalvagedValue& value) {
    if (stmt_ == nullptr) return;
    int rc = SQLITE_OK;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(stmt_, index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(stmt_, index, *d);
    } else if (const auto* t = std::get_if<std::string>(&value)) {
        bind(index, std::string_view(*t));
    } else if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&value)) {
        bind(index, std::span<const std::uint8_t>(*b));
    } else {
        rc = sqlite3_bind_null(stmt_, index);
    }
    if (rc != SQLITE_OK) failed_ = true;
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

enum class Outcome { Opened, Unusable, Busy, ReadOnly, Failed };

struct Opened {
    sqlite3* db = nullptr;
    Outcome outcome = Outcome::Failed;
    std::string error;
};

std::string collectCheck(sqlite3* db, int& rc, char*& message) {
    std::string check;
    auto collect = [](void* into, int, char** values, char**) {
        *static_cast<std::string*>(into) += values[0] != nullptr ? values[0] : "";
        return 0;
    };
    rc = sqlite3_exec(db, "PRAGMA quick_check", collect, &check, &message);
    return check;
}

Outcome outcomeOf(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Outcome::Unusable;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Outcome::Busy;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return Outcome::ReadOnly;
        default:
            return Outcome::Failed;
    }
}

Opened tryOpen(const fs::path& file, std::string_view schemaSql) {
    Opened out;
    // NOFOLLOW: a store file swapped for a symlink is not followed somewhere else.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    const int openRc = sqlite3_open_v2(file.c_str(), &out.db, flags, nullptr);
    if (openRc != SQLITE_OK) {
        out.error = out.db != nullptr ? sqlite3_errmsg(out.db) : "cannot open the database";
        out.outcome = outcomeOf(openRc);
        sqlite3_close(out.db);
        out.db = nullptr;
        return out;
    }
    sqlite3_extended_result_codes(out.db, 1);
    // Another copy of the game may hold the file for a moment: waited for, from the
    // first read on, instead of the store going off for the whole run.
    sqlite3_busy_timeout(out.db, SqliteDatabase::kBusyTimeoutMs);
    if (sqlite3_db_readonly(out.db, "main") == 1) {
        out.error = "the database file is read-only";
        out.outcome = Outcome::ReadOnly;
        sqlite3_close(out.db);
        out.db = nullptr;
        return out;
    }
    // Reading the first page is what tells a foreign or damaged file apart.
    char* message = nullptr;
    int rc = SQLITE_OK;
    const std::string check = collectCheck(out.db, rc, message);
    if (rc == SQLITE_OK && check != "ok") {
        rc = SQLITE_CORRUPT;
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(out.db, sqlite_journal::pragmas(), nullptr, nullptr, &message);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(out.db, std::string(schemaSql).c_str(), nullptr, nullptr, &message);
    }
    if (rc != SQLITE_OK) {
        out.outcome = outcomeOf(rc);
        out.error = message != nullptr ? message : sqlite3_errstr(rc);
        if (out.outcome == Outcome::Unusable && !check.empty() && check != "ok") {
            std::string first = check.substr(0, 200);
            std::replace(first.begin(), first.end(), '\n', ' ');
            out.error = "integrity check failed: " + first;
        }
        sqlite3_free(message);
        sqlite3_close(out.db);
        out.db = nullptr;
        return out;
    }
    out.outcome = Outcome::Opened;
    return out;
}

// A file that cannot be written (a read-only data folder): opened for reading, so what
// is saved still shows. Without a writable folder the log and its index cannot be made,
// so the file is read as it stands (a file the game closed holds everything).
sqlite3* openForReading(const fs::path& file, std::string_view table) {
    const std::string probe = "SELECT count(*) FROM " + std::string(table);
    for (const bool immutable : {false, true}) {
        sqlite3* db = nullptr;
        const std::string name =
            immutable ? "file:" + file.string() + "?immutable=1" : file.string();
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW |
                          (immutable ? SQLITE_OPEN_URI : 0);
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, probe.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, SqliteDatabase::kBusyTimeoutMs);
            return db;
        }
        sqlite3_close(db);
    }
    return nullptr;
}

// A whole file as bytes, or empty: not there, not a regular file, or a symlink.
std::vector<std::uint8_t> readWhole(const fs::path& file) {
    constexpr std::size_t kMost = std::size_t{1} << 30;
    std::vector<std::uint8_t> out;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return out;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::size_t>(info.st_size) <= kMost) {
        out.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        out.resize(done);
    }
    ::close(fd);
    return out;
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// Carries the rows read out of a damaged file into the fresh one, in one commit.
std::size_t carryOver(sqlite3* db, const StoreSchema& schema, const SalvageResult& salvage) {
    if (salvage.rows.empty()) return 0;
    std::string sql = "INSERT OR IGNORE INTO " + std::string(schema.table) + " VALUES (";
    for (std::size_t i = 0; i < schema.columns; ++i) sql += i == 0 ? "?" : ", ?";
    sql += ")";
    std::size_t carried = 0;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const SalvagedRow& row : salvage.rows) {
        SqliteStatement st(db, sql);
        for (std::size_t i = 0; i < row.size(); ++i) st.bindValue(static_cast<int>(i + 1), row[i]);
        if (st.run()) ++carried;
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return carried;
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
                                                     const StoreSchema& schema,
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
    if (fs::exists(fs::symlink_status(file, ec)) &&
        !fs::is_regular_file(fs::symlink_status(file, ec))) {
        report.error = file.string() + " is not a regular file";
        return nullptr;
    }
    // The log and its index left by a killed process are checked before SQLite reads
    // them (and, on a log that lost frames, quietly stops at the gap). Not while another
    // copy of the game has them open: they are live then.
    const bool live = sqlite_journal::openElsewhere(file);
    std::vector<std::uint8_t> wal;
    std::vector<std::uint8_t> shm;
    LogCheck log;
    if (!live) {
        wal = readWhole(withSuffix(file, "-wal"));
        shm = readWhole(withSuffix(file, "-shm"));
        log = checkLog(wal, shm);
    }
    Opened opened;
    // SQLite answers "busy" at once, without waiting, where waiting could deadlock (two
    // games making a fresh file's schema and log at the same moment): opened again, a
    // little later each time, until the wait is as long as a busy write's.
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (int attempt = 1; !log.damaged; ++attempt) {
        opened = tryOpen(file, schema.createSql);
        if (opened.outcome != Outcome::Busy || std::chrono::steady_clock::now() >= giveUp) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt * 5, 50)));
    }
    if (opened.outcome == Outcome::Busy) {
        report.busy = true;
        report.error = "the game is already running on this data folder (" + file.string() +
                       " stayed busy): " + opened.error;
        return nullptr;
    }
    const bool fileExists = fs::exists(fs::symlink_status(file, ec));
    if (opened.outcome == Outcome::ReadOnly && fileExists) {
        if (sqlite3* db = openForReading(file, schema.table)) {
            report.opened = true;
            report.readOnly = true;
            report.error = "the data folder cannot be written (" + opened.error +
                           "): saved progress shows, nothing new can be saved";
            return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
        }
    }
    if (log.damaged || opened.outcome == Outcome::Unusable) {
        const std::string damage = log.damaged ? log.what : opened.error;
        const std::vector<std::uint8_t> image = readWhole(file);
        if (live) {
            wal = readWhole(withSuffix(file, "-wal"));
            shm = readWhole(withSuffix(file, "-shm"));
        }
        const fs::path aside = corruptAsideName(file);
        fs::rename(file, aside, ec);
        if (ec && fileExists) {
            report.error =
                "damaged database (" + damage + ") could not be set aside: " + ec.message();
            return nullptr;
        }
        // A journal or log left beside the damaged file belongs to it, not to the fresh one.
        for (const char* suffix : kCompanions) {
            std::error_code ignored;
            if (fs::exists(fs::symlink_status(withSuffix(file, suffix), ignored))) {
                fs::rename(withSuffix(file, suffix), withSuffix(aside, suffix), ignored);
            }
        }
        report.setAside = aside;
        const SalvageResult salvage = salvageRows(
            image, wal, shm, schema.columns, schema.keyColumns,
            [&](const SalvagedRow& row) { return !schema.readable || schema.readable(row); });
        opened = tryOpen(file, schema.createSql);
        if (opened.db != nullptr) {
            report.entriesSaved = carryOver(opened.db, schema, salvage);
            report.entriesLost = salvage.damagedRows + (salvage.rows.size() - report.entriesSaved);
            report.error = "damaged database (" + damage + ") kept as " + aside.string() + "; " +
                           std::to_string(report.entriesSaved) + " entries carried over, " +
                           std::to_string(report.entriesLost) + " found damaged";
            // What the log's lost frames held cannot be counted, only the frames.
            if (log.damaged && log.expectedFrames > salvage.logFramesRead) {
                report.error += "; " + std::to_string(log.expectedFrames - salvage.logFramesRead) +
                                " of the log's " + std::to_string(log.expectedFrames) +
                                " frames could not be read";
            }
        }
    }
    if (opened.db == nullptr) {
        report.error = opened.error.empty() ? "cannot open " + file.string() : opened.error;
        return nullptr;
    }
    ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
    report.opened = true;
    auto database = std::unique_ptr<SqliteDatabase>(new SqliteDatabase(opened.db));
    database->durability_ = sqlite_journal::keepDurable(opened.db, file);
    report.syncNote = database->durability_->fallbackReason();
    return database;
}

SqliteDatabase::SqliteDatabase(sqlite3* db) : db_(db) {}

bool SqliteDatabase::waitDurable() {
    return durability_ && durability_->waitDurable();
}

SqliteDatabase::~SqliteDatabase() {
    const bool writable = durability_ != nullptr;
    durability_.reset();
    // What is still in the log goes into the file before it closes, so the log does not
    // outlive the store.
    if (writable) {
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    sqlite3_close(db_);
}

bool SqliteDatabase::exec(std::string_view sql) {
    return sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace reel
