// What a damaged disk does to a store of 2,000 entries, case by case: how many entries
// come back, and the line the log gets. Entries the log holds but the database file does
// not yet (a process killed or a power cut before the checkpoint) are put there by a
// child process that writes them and is killed without closing.
#include "reel/platform/EncryptedStore.h"
#include "reel/platform/Platform.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace reel {
namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 2000;

std::string keyOf(int i) {
    return "entry-" + std::to_string(i);
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

void flip(const fs::path& file, std::uintmax_t at, std::uintmax_t bytes) {
    std::string content;
    {
        const auto b = readAllBytes(file);
        content.assign(b.begin(), b.end());
    }
    ASSERT_LT(at + bytes, content.size());
    for (std::uintmax_t i = 0; i < bytes; ++i)
        content[at + i] = static_cast<char>(content[at + i] ^ 0x5a);
    writeAllBytes(file, content);
}

struct DamageCase {
    const char* name;
    bool inTheLog;  // the entries are in the log, not yet in the database file
    std::function<void(const fs::path& db, const fs::path& key)> damage;
    int atLeast;             // entries that must come back
    const char* reportSays;  // in the log line
};

const DamageCase kCases[] = {
    {"DatabasePage", false,
     [](const fs::path& db, const fs::path&) {
         // Eight bytes of one page's cell pointers, half-way through the file.
         const auto pages = fs::file_size(db) / 4096;
         flip(db, (pages / 2) * 4096 + 40, 8);
     },
     kEntries - 40, "entries carried over"},
    {"LogFrame", true,
     [](const fs::path& db, const fs::path&) {
         const fs::path wal = withSuffix(db, "-wal");
         flip(wal, fs::file_size(wal) / 2 + 100, 4);
     },
     kEntries - 40, "has a damaged frame"},
    {"LogCutToHalf", true,
     [](const fs::path& db, const fs::path&) {
         const fs::path wal = withSuffix(db, "-wal");
         fs::resize_file(wal, fs::file_size(wal) / 2);
     },
     kEntries / 2 - 200, "was cut short"},
    {"LogHeader", true,
     [](const fs::path& db, const fs::path&) { flip(withSuffix(db, "-wal"), 8, 4); }, kEntries - 40,
     "header is damaged"},
    {"LogDeleted", true,
     [](const fs::path& db, const fs::path&) { fs::remove(withSuffix(db, "-wal")); }, 0,
     "the write-ahead log is missing"},
    {"KeyByte", false, [](const fs::path&, const fs::path& key) { flip(key, 3, 1); }, kEntries,
     "its second copy was used"},
    {"BothKeyCopies", false,
     [](const fs::path&, const fs::path& key) {
         flip(key, 3, 1);
         flip(withSuffix(key, ".copy"), 3, 1);
     },
     0, "the entries it sealed are kept as"},
};

class StoreDamageTest : public ::testing::TestWithParam<DamageCase> {
  protected:
    fs::path db() const { return dir.path() / "secure-store.sqlite"; }
    fs::path key() const { return dir.path() / "store.key"; }
    EncryptedStore::Settings settings() const { return {db(), key(), {}}; }

    // 2,000 entries in the database file, closed the ordinary way.
    void fillAndClose() {
        EncryptedStore store(settings());
        ASSERT_TRUE(store.isAvailable());
        for (int i = 0; i < kEntries; ++i) {
            ASSERT_TRUE(store.setItem(keyOf(i), Bytes{static_cast<std::uint8_t>(i)}));
        }
    }

    // 2,000 entries only in the log: sealed by a store elsewhere, then copied in by a
    // child in 20 commits, with checkpoints off, and killed before it closes.
    void fillTheLogAndKill() {
        const fs::path source = dir.path() / "source.sqlite";
        {
            EncryptedStore store({source, key(), {}});
            ASSERT_TRUE(store.isAvailable());
            for (int i = 0; i < kEntries; ++i) {
                ASSERT_TRUE(store.setItem(keyOf(i), Bytes{static_cast<std::uint8_t>(i)}));
            }
        }
        { EncryptedStore(settings()).isAvailable(); }  // the empty store, its schema made
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            sqlite3* handle = nullptr;
            sqlite3_open(db().c_str(), &handle);
            sqlite3_wal_autocheckpoint(handle, 0);
            sqlite3_exec(handle, ("ATTACH '" + source.string() + "' AS source").c_str(), nullptr,
                         nullptr, nullptr);
            for (int batch = 0; batch < 20; ++batch) {
                const std::string sql =
                    "INSERT INTO sealed_entries SELECT * FROM source.sealed_entries"
                    " ORDER BY key LIMIT 100 OFFSET " +
                    std::to_string(batch * 100);
                if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                    ::_exit(3);
                }
            }
            ::kill(::getpid(), SIGKILL);
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_GT(fs::file_size(withSuffix(db(), "-wal")), 100u * 4096);
    }

    TempFolder dir;
};

TEST_P(StoreDamageTest, EveryReadableEntryComesBackAndTheLogSaysSo) {
    const DamageCase& c = GetParam();
    if (c.inTheLog) {
        fillTheLogAndKill();
    } else {
        fillAndClose();
    }
    c.damage(db(), key());
    EncryptedStore store(settings());
    ASSERT_TRUE(store.isAvailable()) << store.openReport().error;
    int recovered = 0;
    for (int i = 0; i < kEntries; ++i) {
        const StoreRead read = store.getItem(keyOf(i));
        if (read.found() && read.bytes == Bytes{static_cast<std::uint8_t>(i)}) ++recovered;
    }
    const StoreOpenReport& report = store.openReport();
    const std::string line = describeStoreReport("encrypted store", report);
    std::printf("[ figures  ] %s: %d of %d entries recovered; log: %s\n", c.name, recovered,
                kEntries, line.c_str());
    EXPECT_GE(recovered, c.atLeast);
    EXPECT_TRUE(report.worthReporting());
    EXPECT_NE(line.find(c.reportSays), std::string::npos) << line;
    if (c.inTheLog || std::string(c.name) == "DatabasePage") {
        ASSERT_TRUE(report.setAside) << line;
        EXPECT_TRUE(fs::exists(*report.setAside)) << "the damaged file is kept";
        EXPECT_EQ(report.entriesSaved, static_cast<std::size_t>(recovered));
    }
    // Once repaired, the store opens quietly and keeps what came back.
    ASSERT_TRUE(store.setItem("after", Bytes{1}));
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreDamageTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace reel
