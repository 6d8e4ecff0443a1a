// A desktop store's journal: commits reach the write-ahead log on the caller's thread
// (the system's file cache: they survive the process being killed) and a thread of the
// store's own checkpoints and syncs them shortly after each burst, so a power cut loses
// at most the last moment and the log stays small.
#include "reel/platform/SqliteJournal.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace reel::sqlite_journal {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A burst ends when no commit came for this long; a steady stream is synced this often.
constexpr auto kQuiet = std::chrono::milliseconds(50);
constexpr auto kMostUnsynced = std::chrono::milliseconds(250);
constexpr auto kRetry = std::chrono::milliseconds(20);
// Checkpoints failing for this many tries in a row: commits are synced as they are made.
constexpr int kGiveUpAfter = 100;
// A log this long is checkpointed by the committing thread itself, whatever the write
// rate: the log never grows much past it (4 KiB pages: 2 MiB).
constexpr int kMostFrames = 512;

// Checkpoints one store's log: the log up to the last commit is synced, copied into the
// database file and that is synced. A complete checkpoint lets the next commit begin the
// log again from its start (cut back to the size limit of the pragmas below).
class LogSyncer final : public Durability {
  public:
    LogSyncer(sqlite3* db, const fs::path& file) : db_(db) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
        if (sqlite3_open_v2(file.c_str(), &checkpointer_, flags, nullptr) != SQLITE_OK) {
            fallBack("the checkpoint connection cannot open: " +
                     std::string(sqlite3_errmsg(checkpointer_)));
            return;
        }
        sqlite3_busy_timeout(checkpointer_, 1000);
        // A connection knows the file is in WAL mode only once it has read it: before
        // that a checkpoint does nothing at all.
        if (!readsAsWal()) {
            fallBack("the checkpoint connection does not see the write-ahead log");
            return;
        }
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error& e) {
            fallBack(std::string("the checkpoint thread cannot start: ") + e.what());
            return;
        }
        sqlite3_wal_hook(db_, &LogSyncer::committed, this);
    }

    ~LogSyncer() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        done_.notify_all();
        if (thread_.joinable()) thread_.join();
        sqlite3_wal_hook(db_, nullptr, nullptr);
        sqlite3_close(checkpointer_);
    }

    bool waitDurable() override {
        std::unique_lock lock(mutex_);
        if (synchronous_) return true;
        const std::uint64_t target = committed_;
        ++urgent_;
        wake_.notify_all();
        done_.wait(lock, [&] { return durable_ >= target || failed_ || stopping_; });
        --urgent_;
        return durable_ >= target;
    }

    std::string fallbackReason() const override {
        std::lock_guard lock(mutex_);
        return reason_;
    }

  private:
    bool readsAsWal() {
        sqlite3_stmt* st = nullptr;
        bool wal = false;
        if (sqlite3_prepare_v2(checkpointer_, "PRAGMA journal_mode", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const auto* mode = sqlite3_column_text(st, 0);
            wal = mode != nullptr && std::string_view(reinterpret_cast<const char*>(mode)) == "wal";
        }
        sqlite3_finalize(st);
        return wal;
    }

    // No thread to sync on: every commit syncs the log before it returns, and SQLite
    // checkpoints on the caller's thread as it would by itself.
    void fallBack(std::string why) {
        reason_ = std::move(why);
        synchronous_ = true;
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_wal_autocheckpoint(db_, 1000);
    }

    // On the committing thread, right after a commit reached the log.
    static int committed(void* self, sqlite3* db, const char* name, int frames) {
        auto& s = *static_cast<LogSyncer*>(self);
        bool checkpointHere = frames > kMostFrames;
        std::uint64_t target = 0;
        {
            std::lock_guard lock(s.mutex_);
            const auto now = Clock::now();
            if (s.committed_ == s.durable_) s.firstUnsynced_ = now;
            s.lastCommit_ = now;
            target = ++s.committed_;
            checkpointHere = checkpointHere || s.failed_;
        }
        s.wake_.notify_all();
        if (checkpointHere) {
            int logFrames = 0;
            int copied = 0;
            const int rc =
                sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
            if (rc == SQLITE_OK && logFrames == copied) {
                std::lock_guard lock(s.mutex_);
                s.durable_ = std::max(s.durable_, target);
                s.done_.notify_all();
            }
        }
        return SQLITE_OK;
    }

    void run() {
        std::unique_lock lock(mutex_);
        int failures = 0;
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || committed_ > durable_; });
            if (stopping_) break;
            // Let the burst end, unless someone waits for it or it goes on and on.
            for (;;) {
                const auto due = std::min(lastCommit_ + kQuiet, firstUnsynced_ + kMostUnsynced);
                if (urgent_ > 0 || stopping_ || Clock::now() >= due) break;
                wake_.wait_until(lock, due);
            }
            if (stopping_) break;
            const std::uint64_t target = committed_;
            lock.unlock();
            int logFrames = 0;
            int copied = 0;
            const int rc = sqlite3_wal_checkpoint_v2(
                checkpointer_, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
            lock.lock();
            if (rc == SQLITE_OK && logFrames == copied) {
                failures = 0;
                durable_ = std::max(durable_, target);
                done_.notify_all();
                continue;
            }
            // Busy (another checkpoint, a reader in another process) or failing: again
            // shortly; for long, and the commits sync themselves.
            if (++failures >= kGiveUpAfter && !failed_) {
                failed_ = true;
                reason_ = std::string("checkpoints keep failing (") + sqlite3_errstr(rc) +
                          "): commits are synced as they are made";
                done_.notify_all();
            }
            wake_.wait_for(lock, kRetry, [&] { return stopping_; });
        }
    }

    sqlite3* db_;
    sqlite3* checkpointer_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::uint64_t committed_ = 0;
    std::uint64_t durable_ = 0;
    Clock::time_point firstUnsynced_{};
    Clock::time_point lastCommit_{};
    int urgent_ = 0;
    bool stopping_ = false;
    bool failed_ = false;
    bool synchronous_ = false;
    std::string reason_;
    std::thread thread_;
};

}  // namespace

const char* pragmas() {
    // journal_size_limit: a log begun again is cut back to 1 MiB.
    return "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA secure_delete=ON; "
           "PRAGMA journal_size_limit=1048576;";
}

std::unique_ptr<Durability> keepDurable(sqlite3* db, const fs::path& file) {
    return std::make_unique<LogSyncer>(db, file);
}

bool openElsewhere(const fs::path& file) {
    // Every connection holds a shared lock on this byte of the index while it is open.
    constexpr off_t kOpenLockByte = 128;
    fs::path index = file;
    index += "-shm";
    const int fd = ::open(index.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kOpenLockByte;
    probe.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

}  // namespace reel::sqlite_journal
