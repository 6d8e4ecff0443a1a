/*
 * Exercises EncryptedStore against real files in a temporary folder: a SQLite database for the
 * entries, and a key file with a second copy beside it. A typical test writes through one store,
 * lets it be destroyed, alters the database or key files directly, then opens another store and
 * looks at its reads and its open report. What one store leaves for the next is on disk, as the
 * fixture holds nothing but the folder. Parameterised suites repeat the same checks over obstacles
 * that keep a store from opening and over kinds of key damage.
 */
#include "TextBytes.h"
#include "reel/platform/EncryptedStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace reel {
namespace {

using test::bytesOf;

// GoogleTest builds a new fixture object for each test, so stores opened within one test share
// files, while separate tests do not.
class EncryptedStoreTest : public ::testing::Test {
  protected:
    std::filesystem::path db() const { return dir / "secure.sqlite"; }
    std::filesystem::path keyFile() const { return dir / "store.key"; }
    // The empty third setting gives no key directly, so the key comes from the key file. In a
    // statement such as `open()->setItem(...)` the store is a temporary, destroyed when the
    // statement ends, so it is gone before the next line touches the files.
    std::unique_ptr<EncryptedStore> open() const {
        return std::make_unique<EncryptedStore>(EncryptedStore::Settings{db(), keyFile(), {}});
    }
    // Runs SQL on the store's file behind its back, as an attacker with the file would.
    void rawSql(const std::string& sql) const {
        sqlite3* handle = nullptr;
        // ASSERT_EQ returns from this helper only, which is why the helper returns void; the
        // calling test goes on to its own checks even if the open failed.
        ASSERT_EQ(sqlite3_open(db().c_str(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(handle);
        sqlite3_close(handle);
    }

    // As a fixture member the folder outlives the stores a test body holds as locals, so they are
    // destroyed while their files still exist.
    TempFolder dir;
};

TEST_F(EncryptedStoreTest, RoundTripsAbsentAndRemoval) {
    auto store = open();
    ASSERT_TRUE(store->isAvailable()) << store->openReport().error;
    EXPECT_EQ(store->getItem("missing").status, ReadStatus::Absent);
    ASSERT_TRUE(store->setItem("__plumtoy__TIP__a", bytesOf("hello")));
    ASSERT_TRUE(store->setItem("empty", Bytes{}));
    EXPECT_EQ(store->getItem("__plumtoy__TIP__a").bytes, bytesOf("hello"));
    // An empty value is a stored entry. found() is what tells it from an absent key, since the
    // bytes are empty in both cases.
    const StoreRead empty = store->getItem("empty");
    EXPECT_TRUE(empty.found());
    EXPECT_TRUE(empty.bytes.empty());
    ASSERT_TRUE(store->setItem("__plumtoy__TIP__a", bytesOf("replaced")));
    EXPECT_EQ(store->getItem("__plumtoy__TIP__a").bytes, bytesOf("replaced"));
    EXPECT_TRUE(store->removeItem("__plumtoy__TIP__a"));
    // Removing a key that was never stored also succeeds: the result says the key is not there
    // now, not that something was deleted.
    EXPECT_TRUE(store->removeItem("never-there"));
    EXPECT_EQ(store->getItem("__plumtoy__TIP__a").status, ReadStatus::Absent);
}

TEST_F(EncryptedStoreTest, ResetRemovesEveryEntry) {
    auto store = open();
    store->setItem("a", bytesOf("1"));
    store->setItem("b", bytesOf("2"));
    ASSERT_TRUE(store->reset());
    EXPECT_TRUE(store->keys().empty());
    // Absent also shows that the store is still working after the reset; one that is unavailable
    // answers Failed.
    EXPECT_EQ(store->getItem("a").status, ReadStatus::Absent);
}

TEST_F(EncryptedStoreTest, EntriesSurviveReopenAndAreNotStoredInTheClear) {
    // This store is a temporary and is destroyed before the next one opens, so the value read back
    // has to come from the files.
    open()->setItem("flag", bytesOf("secret-value-123"));
    auto reopened = open();
    EXPECT_EQ(reopened->getItem("flag").bytes, bytesOf("secret-value-123"));
    const auto file = readAllBytes(db());
    const std::string needle = "secret-value-123";
    // std::search returns the end iterator when the needle occurs nowhere, so equality here means
    // the plain value is not in the database file.
    EXPECT_EQ(std::search(file.begin(), file.end(), needle.begin(), needle.end()), file.end());
}

TEST_F(EncryptedStoreTest, KeyFileIsCreatedReadableOnlyByTheUser) {
    open()->setItem("a", bytesOf("1"));
    struct stat info {};
    ASSERT_EQ(stat(keyFile().c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type bits that st_mode also carries.
    // 0600 is read and write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The key and its check; the second copy beside it, just as private.
    EXPECT_EQ(info.st_size, static_cast<off_t>(EncryptedStore::kKeyBytes + 16));
    // += extends the file name itself, giving store.key.copy; the / operator would have made .copy
    // a path below the key file.
    std::filesystem::path copy = keyFile();
    copy += ".copy";
    ASSERT_EQ(stat(copy.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(EncryptedStoreTest, EditedBytesInTheFileAreAReadFailureNotGarbage) {
    const Bytes value(64, 0x5A);
    open()->setItem("victim", value);
    // Find the sealed bytes in the file and flip one of them.
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &handle), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(handle, "SELECT sealed FROM sealed_entries", -1, &st, nullptr);
    // The test stored a single entry, so the first row is taken as the victim's.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const auto* sealed = static_cast<const unsigned char*>(sqlite3_column_blob(st, 0));
    // The blob pointer belongs to the statement and is no longer valid once that is finalized, so
    // the bytes are copied out first.
    const Bytes sealedBytes(sealed, sealed + sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(handle);
    // The SQLite handle is already closed here, so no connection has the file open while its bytes
    // are read and rewritten.
    auto file = readAllBytes(db());
    auto at = std::search(file.begin(), file.end(), sealedBytes.begin(), sealedBytes.end());
    ASSERT_NE(at, file.end());
    // Flipping one bit keeps the file's length and layout, so SQLite still finds the row and the
    // change is left for the store to notice. That is why the open below succeeds and only the
    // read fails.
    at[10] ^= 0x01;
    writeAllBytes(db(), std::string(file.begin(), file.end()));

    auto store = open();
    ASSERT_TRUE(store->isAvailable());
    const StoreRead read = store->getItem("victim");
    EXPECT_EQ(read.status, ReadStatus::Failed);
    EXPECT_TRUE(read.bytes.empty());
}

// The nonce and sealed bytes are copied together, so they still match each other and only the key
// they stand under is wrong. The Failed read shows that an entry is bound to its key; the
// untouched source row must still read.
TEST_F(EncryptedStoreTest, AnEntryCopiedUnderAnotherKeyFailsToRead) {
    {
        // The enclosing block destroys this store before rawSql changes the same database.
        auto store = open();
        store->setItem("__plumtoy__paid", bytesOf("yes"));
        store->setItem("__plumtoy__other", bytesOf("no"));
    }
    rawSql(
        "UPDATE sealed_entries SET nonce = (SELECT nonce FROM sealed_entries WHERE key = "
        "'__plumtoy__paid'), sealed = (SELECT sealed FROM sealed_entries WHERE key = "
        "'__plumtoy__paid') WHERE key = '__plumtoy__other'");
    auto store = open();
    EXPECT_EQ(store->getItem("__plumtoy__other").status, ReadStatus::Failed);
    EXPECT_EQ(store->getItem("__plumtoy__paid").bytes, bytesOf("yes"));
}

TEST_F(EncryptedStoreTest, AnotherKeyCannotReadTheEntries) {
    open()->setItem("a", bytesOf("1"));
    // Same database, but no key file path and a key given directly. Opening succeeds all the same;
    // the mismatch shows when the entry is read, and as Failed rather than Absent, because the row
    // is there.
    EncryptedStore other({db(), {}, Bytes(EncryptedStore::kKeyBytes, 7)});
    ASSERT_TRUE(other.isAvailable());
    EXPECT_EQ(other.getItem("a").status, ReadStatus::Failed);
}

TEST_F(EncryptedStoreTest, CorruptDatabaseIsKeptAsideReportedAndReplaced) {
    // A run of x bytes lacks the header a SQLite database starts with, so the file cannot be
    // opened as one.
    const std::string garbage(4096, 'x');
    writeAllBytes(db(), garbage);
    auto store = open();
    ASSERT_TRUE(store->isAvailable()) << store->openReport().error;
    const StoreOpenReport& report = store->openReport();
    // The ASSERT guards the dereference below. A filled error does not mean the store is off: here
    // it opened, and the text tells of the file it moved away.
    ASSERT_TRUE(report.setAside);
    EXPECT_FALSE(report.error.empty());
    const auto kept = readAllBytes(*report.setAside);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), garbage);
    EXPECT_TRUE(store->setItem("a", bytesOf("1")));
    // The first store is still open here, so this also has two stores on the replacement database
    // at once.
    EXPECT_EQ(open()->getItem("a").bytes, bytesOf("1"));
}

TEST_F(EncryptedStoreTest, SecondCorruptionDoesNotOverwriteTheFirstKeptFile) {
    writeAllBytes(db(), std::string(2048, 'a'));
    // auto copies the path out, so it stays valid after the temporary store is gone. The next
    // write then corrupts the database again at the same place, and the fill letters a and b tell
    // the two kept files apart.
    const auto first = *open()->openReport().setAside;
    writeAllBytes(db(), std::string(2048, 'b'));
    const auto second = *open()->openReport().setAside;
    EXPECT_NE(first, second);
    EXPECT_EQ(readAllBytes(first).front(), 'a');
    EXPECT_EQ(readAllBytes(second).front(), 'b');
}

struct MissingCase {
    // Used as the test name suffix, so it must be unique in the suite and hold only characters
    // GoogleTest accepts there.
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the paths are passed in as
    // arguments.
    void (*prepare)(const std::filesystem::path& db, const std::filesystem::path& key);
};

class EncryptedStoreMissing : public EncryptedStoreTest,
                              public ::testing::WithParamInterface<MissingCase> {};

// The obstacle is put in place before the store is built. The object still exists after a failed
// open, and its operations report failure; getItem answers Failed, so a caller can tell a store
// that is off from a key that was never set.
TEST_P(EncryptedStoreMissing, ReportsItselfMissingAndEveryOperationFails) {
    GetParam().prepare(db(), keyFile());
    auto store = open();
    EXPECT_FALSE(store->isAvailable());
    EXPECT_FALSE(store->openReport().error.empty());
    EXPECT_FALSE(store->setItem("a", bytesOf("1")));
    EXPECT_EQ(store->getItem("a").status, ReadStatus::Failed);
    EXPECT_FALSE(store->removeItem("a"));
    EXPECT_FALSE(store->reset());
}

INSTANTIATE_TEST_SUITE_P(Cases, EncryptedStoreMissing,
                         ::testing::Values(MissingCase{"DatabaseIsAFolder",
                                                       [](const auto& db, const auto&) {
                                                           std::filesystem::create_directory(db);
                                                       }},
                                           MissingCase{"KeyFileIsAFolder",
                                                       [](const auto&, const auto& key) {
                                                           std::filesystem::create_directory(key);
                                                       }}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// What a damaged key file holds, in place of what it held: one byte changed, cut, emptied.
struct KeyDamage {
    const char* name;
    // Takes the file's content by value and returns what is to replace it.
    std::function<std::string(std::string)> damage;
};

// An undamaged key file is 48 bytes, a 32-byte key and its 16-byte check. The cases leave 48 bytes
// with one changed, then 31, 0 and 49. None of them is 32 long, which is the length of an older
// key without a check.
const KeyDamage kKeyDamages[] = {
    {"OneChangedByte",
     [](std::string b) {
         b[5] = static_cast<char>(b[5] ^ 0x20);
         return b;
     }},
    {"Truncated", [](std::string b) { return b.substr(0, 31); }},
    {"Empty", [](std::string) { return std::string(); }},
    {"OneByteTooLong", [](std::string b) { return b + "k"; }},
};

class EncryptedStoreDamagedKey : public EncryptedStoreTest,
                                 public ::testing::WithParamInterface<KeyDamage> {
  protected:
    std::filesystem::path copyFile() const { return dir / "store.key.copy"; }
    void damage(const std::filesystem::path& file) const {
        const Bytes bytes = readAllBytes(file);
        writeAllBytes(file, GetParam().damage(std::string(bytes.begin(), bytes.end())));
    }
};

// One damaged copy of the key: the other is used, the damaged one written again, and
// the repair said; every entry still reads.
TEST_P(EncryptedStoreDamagedKey, OneDamagedCopyIsRepairedFromTheOther) {
    // Both rounds use the same folder, so the second starts from the files that the first had
    // repaired.
    for (const bool mainFile : {true, false}) {
        SCOPED_TRACE(mainFile ? "the key file" : "its second copy");
        open()->setItem("old", bytesOf("sealed"));
        damage(mainFile ? keyFile() : copyFile());
        auto store = open();
        ASSERT_TRUE(store->isAvailable()) << store->openReport().error;
        const StoreOpenReport& report = store->openReport();
        EXPECT_TRUE(report.keyRepaired) << report.error;
        EXPECT_FALSE(report.keySetAside);
        EXPECT_TRUE(report.worthReporting());
        EXPECT_NE(report.error.find("written again"), std::string::npos) << report.error;
        EXPECT_EQ(store->getItem("old").bytes, bytesOf("sealed"));
        // This is unique_ptr's reset, which destroys the store; `store->reset()` would delete its
        // entries. The next open then has to find both copies whole and nothing to report.
        store.reset();
        EXPECT_FALSE(open()->openReport().worthReporting()) << "repaired for good";
    }
}

// Both copies damaged: the key and the entries it sealed are kept aside, said in the
// report, and a fresh key begins a fresh file instead of the store staying off.
TEST_P(EncryptedStoreDamagedKey, BothDamagedAreKeptAsideWithTheirEntries) {
    open()->setItem("old", bytesOf("sealed with the lost key"));
    damage(keyFile());
    damage(copyFile());
    // The damaged bytes are noted before the store opens, because opening moves that file aside
    // and a fresh key takes its place.
    const std::string damaged = [&] {
        const Bytes b = readAllBytes(keyFile());
        return std::string(b.begin(), b.end());
    }();
    auto store = open();
    ASSERT_TRUE(store->isAvailable()) << store->openReport().error;
    const StoreOpenReport& report = store->openReport();
    ASSERT_TRUE(report.keySetAside);
    ASSERT_TRUE(report.setAside) << "the entries go aside with their key";
    EXPECT_TRUE(report.worthReporting());
    EXPECT_NE(report.error.find("kept as " + report.keySetAside->string()), std::string::npos)
        << report.error;
    EXPECT_NE(report.error.find("the entries it sealed are kept as " + report.setAside->string()),
              std::string::npos)
        << report.error;
    const auto kept = readAllBytes(*report.keySetAside);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), damaged);
    EXPECT_GT(readAllBytes(*report.setAside).size(), 0u);
    // Absent, not Failed: the fresh database has no such row, while the old one lies in the file
    // set aside.
    EXPECT_EQ(store->getItem("old").status, ReadStatus::Absent);
    EXPECT_TRUE(store->setItem("new", bytesOf("1")));
    store.reset();
    // A second open with nothing to report shows that the fresh key was saved and that setting
    // aside happens once, not on each start.
    auto again = open();
    EXPECT_FALSE(again->openReport().worthReporting()) << again->openReport().error;
    EXPECT_EQ(again->getItem("new").bytes, bytesOf("1"));
}

INSTANTIATE_TEST_SUITE_P(Cases, EncryptedStoreDamagedKey, ::testing::ValuesIn(kKeyDamages),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A key file of an older version (the bare 32 bytes) is used, and given its check.
TEST_F(EncryptedStoreTest, AnOlderBareKeyFileIsKeptAndGivenItsCheck) {
    const Bytes key(EncryptedStore::kKeyBytes, 0x42);
    // With no key file path and a known key, this temporary store seals an entry that the same 32
    // bytes, written as a key file below, must open.
    EncryptedStore(EncryptedStore::Settings{db(), {}, key}).setItem("old", bytesOf("v"));
    writeAllBytes(keyFile(), std::string(key.begin(), key.end()));
    auto store = open();
    EXPECT_EQ(store->getItem("old").bytes, bytesOf("v"));
    // The file grows from 32 to 48 bytes just by being opened.
    EXPECT_EQ(std::filesystem::file_size(keyFile()), EncryptedStore::kKeyBytes + 16);
}

// An older bare key with a changed byte has no check to fail; it opens none of its
// entries, which says it: the key and its entries go aside and a fresh key begins,
// rather than new entries being sealed with the wrong key.
TEST_F(EncryptedStoreTest, AnOlderBareKeyThatOpensNoEntryIsKeptAside) {
    Bytes key(EncryptedStore::kKeyBytes, 0x42);
    EncryptedStore(EncryptedStore::Settings{db(), {}, key}).setItem("old", bytesOf("v"));
    // The entry was sealed with the key as it was before this flip, so the file written next has
    // the right length for a bare key but the wrong content.
    key[7] ^= 0x01;
    writeAllBytes(keyFile(), std::string(key.begin(), key.end()));
    auto store = open();
    ASSERT_TRUE(store->isAvailable()) << store->openReport().error;
    const StoreOpenReport& report = store->openReport();
    ASSERT_TRUE(report.keySetAside) << report.error;
    ASSERT_TRUE(report.setAside) << report.error;
    EXPECT_NE(report.error.find("opens none of its entries"), std::string::npos) << report.error;
    // Still 32 bytes, so the kept file did not have a check added to the wrong key.
    EXPECT_EQ(readAllBytes(*report.keySetAside).size(), EncryptedStore::kKeyBytes);
    EXPECT_EQ(store->getItem("old").status, ReadStatus::Absent);
    EXPECT_TRUE(store->setItem("new", bytesOf("1")));
    store.reset();
    EXPECT_FALSE(open()->openReport().worthReporting());
}

TEST_F(EncryptedStoreTest, AGivenKeyOfTheWrongSizeMakesTheStoreMissing) {
    // A key of 16 bytes is refused outright. The store does not fall back on the key file path it
    // was also given, and creates nothing there.
    EncryptedStore store({db(), keyFile(), Bytes(16, 1)});
    EXPECT_FALSE(store.isAvailable());
    EXPECT_FALSE(std::filesystem::exists(keyFile()));
}

}  // namespace
}  // namespace reel
