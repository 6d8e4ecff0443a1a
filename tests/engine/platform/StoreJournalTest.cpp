// How a store's commits reach the disk, checked on the files themselves: the log is in
// WAL mode, it is checkpointed (the database file alone holds what was written once
// waitDurable() says so) and it stays small however fast the writes come.
#include "reel/platform/SharedStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace reel {
namespace {

namespace fs = std::filesystem;

std::string pragma(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string out;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class StoreJournalTest : public ::testing::Test {
  protected:
    fs::path db() const { return dir.path() / "shared-store.sqlite"; }
    fs::path wal() const { return dir.path() / "shared-store.sqlite-wal"; }
    TempFolder dir;
};

TEST_F(StoreJournalTest, TheLogIsCheckpointedAndStaysSmall) {
    // KH_STORE_WRITES: more writes, for the figures (100,000 in the notes).
    const char* more = std::getenv("KH_STORE_WRITES");
    const int writes = more != nullptr ? std::atoi(more) : 10000;
    SharedStore store(db(), "__plumtoy__");
    ASSERT_TRUE(store.isOpen()) << store.openReport().error;
    EXPECT_EQ(pragma(db(), "PRAGMA journal_mode"), "wal");
    std::uintmax_t largestLog = 0;
    double slowestMs = 0;
    double totalMs = 0;
    for (int i = 0; i < writes; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(store.set("flag-" + std::to_string(i % 500), i));
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        slowestMs = std::max(slowestMs, ms);
        totalMs += ms;
        if (i % 100 == 0) largestLog = std::max(largestLog, fs::file_size(wal()));
    }
    largestLog = std::max(largestLog, fs::file_size(wal()));
    std::printf(
        "[ figures  ] %d writes: largest log %ju bytes; a write %.3f ms on average, "
        "%.3f ms at most\n",
        writes, largestLog, totalMs / writes, slowestMs);
    // 512 frames of 4 KiB and their headers, and the few written while a checkpoint ran.
    EXPECT_LT(largestLog, 3u << 20);

    ASSERT_TRUE(store.waitDurable());
    // The database file alone, without its log, holds the last write: the checkpoint
    // happened, and was synced before waitDurable() returned.
    const fs::path alone = dir.path() / "alone.sqlite";
    fs::copy_file(db(), alone);
    EXPECT_EQ(pragma(alone, "SELECT count(*) FROM shared_entries"),
              std::to_string(std::min(writes, 500)));
    EXPECT_EQ(pragma(alone, ("SELECT count(*) FROM shared_entries WHERE key = 'flag-" +
                             std::to_string((writes - 1) % 500) + "'")
                                .c_str()),
              "1");
}

// A data folder where nothing can be made (read-only; here the log's name is taken by a
// folder, which fails the same way and holds for every user): what is saved shows, a
// write fails plainly, and the report says it once.
TEST_F(StoreJournalTest, AFolderThatCannotBeWrittenShowsWhatIsSaved) {
    {
        SharedStore store(db(), "__plumtoy__");
        ASSERT_TRUE(store.set("finished", true));
    }
    fs::create_directory(wal());
    SharedStore store(db(), "__plumtoy__");
    ASSERT_TRUE(store.isOpen()) << store.openReport().error;
    EXPECT_TRUE(store.openReport().readOnly);
    EXPECT_TRUE(store.openReport().worthReporting());
    EXPECT_NE(store.openReport().error.find("nothing new can be saved"), std::string::npos)
        << store.openReport().error;
    EXPECT_EQ(store.get("finished"), Value(true));
    EXPECT_FALSE(store.set("more", 1));
    EXPECT_FALSE(store.waitDurable());
}

// Two copies of the game starting at once on one data folder: both stores open (the
// second waits for the first's moment with the file) and every write of both is kept.
TEST_F(StoreJournalTest, TwoGamesOnOneFolderBothOpenAndSave) {
    constexpr int kRounds = 20;
    constexpr int kWrites = 30;
    int refused = 0;
    for (int round = 0; round < kRounds; ++round) {
        TempFolder folder;
        const fs::path file = folder.path() / "shared-store.sqlite";
        auto play = [&](const char* who) {
            SharedStore store(file, "__plumtoy__");
            if (!store.isOpen() || store.openReport().setAside) {
                ADD_FAILURE() << who << ": " << store.openReport().error;
                return false;
            }
            for (int i = 0; i < kWrites; ++i) {
                if (!store.set(std::string(who) + std::to_string(i), i)) {
                    ADD_FAILURE() << who << " cannot write: " << sqlite3_errmsg(nullptr);
                    return false;
                }
            }
            return true;
        };
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(play("second") ? 0 : 1);
        if (!play("first")) ++refused;
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++refused;
        SharedStore after(file, "__plumtoy__");
        EXPECT_EQ(after.keys().size(), 2u * kWrites);
    }
    EXPECT_EQ(refused, 0);
}

}  // namespace
}  // namespace reel
