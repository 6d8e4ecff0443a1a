/*
 * Writes, reads, deletes and wipes values through IO, then looks straight into the two stores
 * beneath it, one encrypted and one plain, to see where each value landed. Both stores hold an
 * entry under the caller's key with `__plumtoy__` in front. A test picks the path by rebuilding
 * the platform with a chosen key, by spoiling a store's file, or by making the encrypted store
 * refuse writes. makePlatform() reopens the same folder, so what an earlier platform saved is
 * still there. The later tests cover the delayed wipe warning sent to the host and the files kept
 * in the private folder.
 */
#include "data/DataFixture.h"
#include "data/IO.h"
#include "kit/api/API.h"
#include "kit/api/GameError.h"
#include "runtime/Runtime.h"
#include "support/CaseName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <fstream>

namespace kh {
namespace {

using test::DataFixture;
using ::testing::Contains;
using ::testing::ElementsAre;

using reel::Value;

// Holds a function, which has no serialised form. Nested in a record, it makes the write of the
// whole record come to nothing.
const Value kCallable = Value(reel::Function([](const reel::ValueList&) { return Value(); }));

// Every kind of value the store keeps comes back equal and of the same kind.
std::vector<Value> valueKinds() {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: sent through one it would come
    // back as 9007199254740992. 1.0 is here so that a whole-numbered double coming back as an
    // integer is noticed. The empty string, list and record must come back as themselves and not
    // as null.
    return {
        Value(true),
        Value(false),
        Value(0),
        Value(-7),
        Value(9007199254740993LL),
        Value(1.5),
        Value(1.0),
        Value(-0.25e-300),
        Value(""),
        Value("TIP__ring 提示"),
        Value(reel::Bytes{0, 1, 0xff, 0x80}),
        Value::list({}),
        Value::list({1, "two", Value::list({3.5, false})}),
        Value::record({}),
        Value::record({{"shown", true},
                       {"count", 3},
                       {"nested", Value::record({{"bytes", reel::Bytes{9}}, {"none", nullptr}})}})};
}

// Takes each kind of value through the encrypted store, through a restart and through the
// fallback.
class RoundTripTest : public DataFixture, public ::testing::WithParamInterface<Value> {};

TEST_P(RoundTripTest, EncryptedStoreGivesBackAnEqualValue) {
    IO::writeData("key", GetParam());
    const Value back = IO::readData("key");
    EXPECT_EQ(back, GetParam()) << back.debugString();
    // The kind is compared on its own, so the test does not lean on how equality treats 1 and 1.0.
    EXPECT_EQ(back.kind(), GetParam().kind());
    EXPECT_THAT(platform->encryptedStore().keys(), Contains("__plumtoy__key"));
    EXPECT_TRUE(fallback().keys().empty()) << "the plain store is for platforms without one";
}

TEST_P(RoundTripTest, SurvivesARestart) {
    IO::writeData("key", GetParam());
    // Builds a new platform over the same folder, so the value has to come from the disk and not
    // from memory.
    makePlatform();
    EXPECT_EQ(IO::readData("key"), GetParam());
}

TEST_P(RoundTripTest, FallbackStoreGivesBackAnEqualValue) {
    // A key the encrypted store cannot use: it is missing on this "device".
    makePlatform(reel::Bytes{1, 2, 3});
    // If the short key were accepted, the rest of this test would run on the encrypted store and
    // prove nothing about the fallback.
    ASSERT_FALSE(platform->encryptedStore().isAvailable());
    IO::writeData("key", GetParam());
    EXPECT_EQ(IO::readData("key"), GetParam());
    // readData does not say which store answered, so the plain store is asked directly, with the
    // prefix that IO adds.
    EXPECT_EQ(fallback().get("__plumtoy__key"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoundTripTest, ::testing::ValuesIn(valueKinds()),
                         kh::test::ValueCaseName());

using IOTest = DataFixture;

TEST_F(IOTest, NeverWrittenIsNull) {
    EXPECT_TRUE(IO::readData("TIP__never").isNull());
}

// The encrypted store works here, yet the entry sits only in the plain one. So a read has to look
// in both stores, and a delete has to clear the fallback as well.
TEST_F(IOTest, EntryOnlyInTheFallbackStoreIsFoundAndDeleted) {
    ASSERT_TRUE(fallback().set("__plumtoy__TIP__ring", true));
    EXPECT_EQ(IO::readData("TIP__ring"), Value(true));
    IO::deleteData("TIP__ring");
    EXPECT_TRUE(IO::readData("TIP__ring").isNull());
    EXPECT_TRUE(fallback().get("__plumtoy__TIP__ring").isNull());
}

// Makes the encrypted store's file refuse every change, as a full or failing disk would.
void refuseWrites(const std::filesystem::path& file, bool refuse) {
    // Opens a second connection to the store's own file. Triggers are part of the database, so
    // they also bind the connection the store already has. They act on inserts and deletes only,
    // so older entries can still be read.
    sqlite3* db = nullptr;
    // An ASSERT in a helper leaves only the helper; the calling test carries on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* sql = refuse ? "CREATE TRIGGER refuse_insert BEFORE INSERT ON sealed_entries"
                               " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                               "CREATE TRIGGER refuse_delete BEFORE DELETE ON sealed_entries"
                               " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                             : "DROP TRIGGER refuse_insert; DROP TRIGGER refuse_delete;";
    // One sqlite3_exec call runs both statements. This is an EXPECT and not an ASSERT, so the
    // connection is closed even when the SQL fails.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// An encrypted store that refuses writes: a write lands in the fallback and a read finds
// it there, over the older value the encrypted store still has; once the encrypted store
// takes writes again, a write there clears the fallback's copy, and a delete leaves
// neither.
TEST_F(IOTest, AReadFindsWhereTheLastWriteLanded) {
    IO::writeData("level", 1);
    IO::writeData("other", "kept");
    const auto file = root / "data" / "secure-store.sqlite";
    // From here the encrypted store keeps "level" at 1 and "other" as "kept", and new writes can
    // only land in the fallback.
    refuseWrites(file, true);
    IO::writeData("level", 2);
    IO::writeData("fresh", true);
    // The encrypted store would answer 1. Reading 2 shows that the fallback's copy wins where
    // there is one.
    EXPECT_EQ(IO::readData("level"), Value(2));
    EXPECT_EQ(IO::readData("fresh"), Value(true));
    // The fallback has no copy of this key, so the read goes on to the encrypted store.
    EXPECT_EQ(IO::readData("other"), Value("kept"));

    refuseWrites(file, false);
    // Taking writes again moves nothing by itself: the 2 stays in the fallback until the next
    // write of this key.
    EXPECT_EQ(IO::readData("level"), Value(2));
    IO::writeData("level", 3);
    // A 2 left behind here would hide the newer 3 from every later read.
    EXPECT_TRUE(fallback().get("__plumtoy__level").isNull())
        << "a landed write clears the fallback";
    EXPECT_EQ(IO::readData("level"), Value(3));
    // "fresh" was written only while writes were refused, so its one copy is in the fallback.
    IO::deleteData("fresh");
    EXPECT_TRUE(IO::readData("fresh").isNull());
    EXPECT_TRUE(fallback().get("__plumtoy__fresh").isNull());
}

TEST_F(IOTest, UnreadableEntryFallsBackWithoutLosingIt) {
    ASSERT_TRUE(fallback().set("__plumtoy__k", "from fallback"));
    // Sealed correctly but not a serialised value.
    const reel::Bytes junk{0xff, 0xfe, 0x1c};
    ASSERT_TRUE(platform->encryptedStore().setItem("__plumtoy__k", junk));
    EXPECT_EQ(IO::readData("k"), Value("from fallback"));
    // A read must not delete or replace bytes that it cannot decode.
    EXPECT_EQ(platform->encryptedStore().getItem("__plumtoy__k").bytes, junk);
}

TEST_F(IOTest, DeleteRemovesTheEntryAndRefusesAnEmptyKey) {
    IO::writeData("a", 1);
    IO::writeData("b", 2);
    IO::deleteData("a");
    EXPECT_TRUE(IO::readData("a").isNull());
    EXPECT_EQ(IO::readData("b"), Value(2));
    // Deleting a key that was never written is no error.
    IO::deleteData("never written");

    try {
        IO::deleteData("");
        // FAIL() records the failure and leaves the test, so this line is reached only when
        // nothing was thrown.
        FAIL() << "an empty key was accepted";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "Please set the key to delete!");
    }
    // The refused delete has touched no other entry.
    EXPECT_EQ(IO::readData("b"), Value(2));
}

TEST_F(IOTest, MissingEncryptedStoreUsesTheFallbackForEveryOperation) {
    makePlatform(reel::Bytes(7, 0));
    IO::writeData("_LevelBase_LN_set_QB207_heart_1", true);
    IO::writeData("other", "x");
    // Three underscores follow "plumtoy": two end the prefix and one begins the key.
    EXPECT_EQ(fallback().get("__plumtoy___LevelBase_LN_set_QB207_heart_1"), Value(true));
    IO::deleteData("other");
    EXPECT_TRUE(IO::readData("other").isNull());
    EXPECT_EQ(IO::readData("_LevelBase_LN_set_QB207_heart_1"), Value(true));

    // The wipe has to reach the fallback even when there is no encrypted store to clear.
    IO::deleteAllData();
    EXPECT_TRUE(IO::readData("_LevelBase_LN_set_QB207_heart_1").isNull());
    EXPECT_TRUE(fallback().keys().empty());
}

TEST_F(IOTest, ValueThatCannotBeSerialisedIsNotStoredAndBreaksNothing) {
    IO::writeData("fn", Value::record({{"handler", kCallable}}));
    // The failed write leaves no half-made entry, and the same key then takes an ordinary value.
    EXPECT_TRUE(IO::readData("fn").isNull());
    IO::writeData("fn", 5);
    EXPECT_EQ(IO::readData("fn"), Value(5));
}

TEST_F(IOTest, WipeRemovesEveryEntryOfTheEncryptedStore) {
    IO::writeData("TIP__a", true);
    // This key lacks IO's prefix, so the check below fails if the wipe removes only prefixed keys.
    ASSERT_TRUE(platform->encryptedStore().setItem("not_through_IO", reel::Bytes{1}));
    ASSERT_TRUE(fallback().set("__plumtoy__kept", 1));
    IO::deleteAllData();
    EXPECT_TRUE(IO::readData("TIP__a").isNull());
    EXPECT_TRUE(platform->encryptedStore().keys().empty());
    EXPECT_TRUE(fallback().keys().empty()) << "a wipe wipes the fallback too";
}

// With no platform there is neither a store nor a private folder. Reads give null or nullopt,
// writing and deleting files give false, and the calls on stored data do nothing.
TEST_F(IOTest, WithoutAPlatformNothingIsStoredAndNothingBreaks) {
    // Works on a copy of the installed services, so only the platform changes when the copy is
    // installed.
    Runtime services = Runtime::get();
    services.platform = nullptr;
    Runtime::install(services);
    IO::writeData("k", true);
    EXPECT_TRUE(IO::readData("k").isNull());
    IO::deleteData("k");
    IO::deleteAllData();
    EXPECT_FALSE(IO::writeFile("f.bin", reel::Bytes{1}));
    EXPECT_EQ(IO::readFile("f.bin"), std::nullopt);
    EXPECT_FALSE(IO::deleteFile("f.bin"));
}

// Bad store files: the value falls back or reads null, the old file is kept aside.
class StoreFileTest : public DataFixture {
  protected:
    std::filesystem::path dataDir() const { return root / "data"; }
    // Must run before anything uses the store, because the junk has to be in place when the store
    // opens its file.
    void writeJunk(const std::filesystem::path& file) {
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before a store opens it.
        std::ofstream(file, std::ios::binary) << std::string(4096, 'J');
    }
    // A file that cannot be opened reads as an empty string, which then fails the comparison in
    // the calling test.
    static std::string contentOf(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(StoreFileTest, CorruptEncryptedStoreIsSetAsideAndANewOneBegins) {
    writeJunk(dataDir() / "secure-store.sqlite");
    IO::writeData("TIP__ring", true);
    EXPECT_EQ(IO::readData("TIP__ring"), Value(true));
    const reel::StoreOpenReport& report = platform->encryptedStore().openReport();
    ASSERT_TRUE(report.setAside.has_value()) << report.error;
    // The old file is moved and not emptied: all 4096 bytes are still there under the reported
    // path.
    EXPECT_EQ(contentOf(*report.setAside), std::string(4096, 'J'));
}

TEST_F(StoreFileTest, CorruptFallbackStoreIsSetAsideToo) {
    // The one-byte key turns the encrypted store off, so the write below goes to the plain store
    // and opens the junk file.
    makePlatform(reel::Bytes{1});
    writeJunk(dataDir() / "shared-store.sqlite");
    IO::writeData("k", "v");
    EXPECT_EQ(IO::readData("k"), Value("v"));
    const reel::StoreOpenReport& report = fallback().openReport();
    ASSERT_TRUE(report.setAside.has_value()) << report.error;
    EXPECT_EQ(contentOf(*report.setAside), std::string(4096, 'J'));
}

// The key is good here and only the file cannot be opened, so IO has to fall back on that failure
// too. The folder can be made because the store creates its file no earlier than its first use.
TEST_F(StoreFileTest, UnopenableEncryptedStoreFallsBackToThePlainStore) {
    // A folder where the database file should be: the store cannot open.
    std::filesystem::create_directories(dataDir() / "secure-store.sqlite");
    IO::writeData("k", 42);
    EXPECT_EQ(IO::readData("k"), Value(42));
    EXPECT_EQ(fallback().get("__plumtoy__k"), Value(42));
}

// Nothing breaks, and the log says once that progress cannot be saved.
TEST_F(StoreFileTest, NeitherStoreOpensAndNothingBreaks) {
    // The key shuts out the encrypted store and the folder made next blocks the plain one, so no
    // value has anywhere to go.
    makePlatform(reel::Bytes{1});
    std::filesystem::create_directories(dataDir() / "shared-store.sqlite");
    std::vector<std::string> lines;
    // Runtime::get() hands out the installed services themselves, so IO logs through this function
    // from now on.
    Runtime::get().log = [&lines](const std::string& line) { lines.push_back(line); };
    IO::writeData("k", 42);
    IO::writeData("other", 1);
    EXPECT_TRUE(IO::readData("k").isNull());
    IO::deleteData("k");
    IO::deleteAllData();
    // Two writes, a read, a delete and a wipe all met the dead stores, yet only one line was
    // logged.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("progress cannot be saved"));
}

TEST_F(StoreFileTest, EntriesSealedWithAnotherKeyAreNotReadAsGarbage) {
    IO::writeData("k", "secret");
    // Thirty-two bytes of value 7: the parentheses give a count and a value, where braces would
    // make the two bytes 32 and 7.
    makePlatform(reel::Bytes(32, 7));
    // Without this check, a null below could simply mean that the encrypted store was off.
    ASSERT_TRUE(platform->encryptedStore().isAvailable());
    EXPECT_TRUE(IO::readData("k").isNull());
}

TEST_F(StoreFileTest, DamagedKeyIsSetAsideAndWhatWasReadableStaysReadable) {
    IO::writeData("sealed", 1);
    // The key file cut short: the old build then kept the encrypted store off for good,
    // and the game's flags went to the fallback store, where reads found them.
    { std::ofstream(dataDir() / "store.key", std::ios::binary | std::ios::trunc) << "short"; }
    { std::ofstream(dataDir() / "store.key.copy", std::ios::binary | std::ios::trunc) << "bad"; }
    // Both the key file and its copy are spoilt by now, so the new platform cannot recover the old
    // key from either.
    makePlatform();
    fallback().set("__plumtoy__TIP__ring", true);
    fallback().set("__plumtoy___LevelBase_LN_set_QB207_heart_1", true);

    EXPECT_EQ(IO::readData("TIP__ring"), Value(true));
    const reel::StoreOpenReport& report = platform->encryptedStore().openReport();
    ASSERT_TRUE(platform->encryptedStore().isAvailable()) << report.error;
    ASSERT_TRUE(report.keySetAside.has_value()) << report.error;
    // The damaged key is kept as it was found, not overwritten by the fresh one.
    EXPECT_EQ(contentOf(*report.keySetAside), "short");
    // The encrypted store answers again, fresh key and all, and nothing is lost.
    EXPECT_EQ(IO::readData("_LevelBase_LN_set_QB207_heart_1"), Value(true));
    IO::writeData("new", "after the repair");
    makePlatform();
    // The second restart finds the fresh key whole, so nothing is set aside, and the entry sealed
    // with it can still be read.
    EXPECT_FALSE(platform->encryptedStore().openReport().keySetAside);
    EXPECT_EQ(IO::readData("TIP__ring"), Value(true));
    EXPECT_EQ(IO::readData("_LevelBase_LN_set_QB207_heart_1"), Value(true));
    EXPECT_EQ(IO::readData("new"), Value("after the repair"));
}

class WipeWarningTest : public DataFixture {
  protected:
    // Counts the warnings that reached the host by their toast; each warning also sends an alert.
    std::size_t toasts() const { return host.count("PLUMTOY_SHOW_INFO"); }
};

TEST_F(WipeWarningTest, BeforeTheHostTheWipeIsAtOnceAndTheWarningFollowsFiveSecondsAfterIt) {
    IO::writeData("TIP__a", true);
    IO::deleteAllData();
    IO::deleteAllData();
    EXPECT_TRUE(IO::readData("TIP__a").isNull()) << "the wipe does not wait for the host";

    advance(300);
    installHost();
    advance(100);  // found at 400 ms
    advance(4990);
    // The clock stands at 5390 ms. The host was found at 400 ms, so the warning is due at 5400.
    EXPECT_EQ(toasts(), 0u);
    advance(10);
    ASSERT_EQ(toasts(), 1u) << "wipes before the host warn once";
    EXPECT_EQ(host.last("PLUMTOY_SHOW_INFO").args,
              Value::record({{"info", "发布时请勿调用 IO.deleteAllData 方法"}, {"delay", 3000}}));
    EXPECT_EQ(host.last("PLUMTOY_BASE_ALERT").args,
              Value::record({{"title", "提示"},
                             {"message", "发布时请勿调用 IO.deleteAllData 方法"},
                             {"yesLabel", "YES"},
                             {"noLabel", nullptr},
                             {"handler", nullptr}}));
    // The complete list of commands in order: the host hears of the set-up first, and the two
    // wipes add one toast and one alert between them.
    EXPECT_THAT(host.names(),
                ElementsAre(API::INIT_COMMAND, "PLUMTOY_SHOW_INFO", "PLUMTOY_BASE_ALERT"));
    advance(20000);
    EXPECT_EQ(toasts(), 1u);
}

TEST_F(WipeWarningTest, EachWipeAfterTheHostWarnsAgain) {
    installHost();
    // If the host were not ready, the two wipes would share one warning, as in the test before.
    ASSERT_TRUE(API::isReady());
    IO::deleteAllData();
    advance(1000);
    IO::deleteAllData();
    advance(4000);
    // Counted from the first wipe, 5000 ms have passed, so only its warning is due. The second
    // wipe came at 1000 ms and warns at 6000.
    EXPECT_EQ(toasts(), 1u);
    advance(1000);
    EXPECT_EQ(toasts(), 2u);
    EXPECT_EQ(host.count("PLUMTOY_BASE_ALERT"), 2u);
}

TEST_F(WipeWarningTest, ResetCallsOffAPendingWarning) {
    installHost();
    IO::deleteAllData();
    IO::reset();
    // Goes past the 5000 ms at which the warning would have come.
    advance(6000);
    EXPECT_EQ(toasts(), 0u);
}

// Names that stay inside the private folder work; names that would leave it are refused
// and touch nothing outside.
using FileTest = DataFixture;

TEST_F(FileTest, WriteReadDeleteRoundTrip) {
    // The zeros at both ends would be lost if the bytes were handled as a C string.
    const reel::Bytes bytes{0, 1, 2, 250, 0};
    EXPECT_TRUE(IO::writeFile("snapshot.png", bytes));
    EXPECT_EQ(IO::readFile("snapshot.png"), bytes);
    EXPECT_TRUE(IO::writeFile("snapshot.png", reel::Bytes{7}));
    EXPECT_EQ(IO::readFile("snapshot.png"), (reel::Bytes{7})) << "a write truncates";
    // The write makes the "saves" folder itself. An empty file reads back as empty bytes, which
    // differs from the nullopt of a missing one.
    EXPECT_TRUE(IO::writeFile("saves/slot1.bin", reel::Bytes{}));
    EXPECT_EQ(IO::readFile("saves/slot1.bin"), reel::Bytes{});
    EXPECT_TRUE(IO::deleteFile("snapshot.png"));
    EXPECT_EQ(IO::readFile("snapshot.png"), std::nullopt);
}

TEST_F(FileTest, MissingFileReadsNullAndDeletesFalse) {
    EXPECT_EQ(IO::readFile("missing.bin"), std::nullopt);
    EXPECT_FALSE(IO::deleteFile("missing.bin"));
}

TEST_F(FileTest, FolderIsNotAFile) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(IO::writeFile("saves/slot1.bin", reel::Bytes{1}));
    // The empty folder is the harder case for deleteFile: std::filesystem::remove deletes an empty
    // folder but fails on one with files in it.
    fs::create_directories(platform->files().root() / "empty");
    for (const char* folder : {"saves", "empty"}) {
        EXPECT_EQ(IO::readFile(folder), std::nullopt) << folder;
        EXPECT_FALSE(IO::writeFile(folder, reel::Bytes{2})) << folder;
        EXPECT_FALSE(IO::deleteFile(folder)) << folder;
        EXPECT_TRUE(fs::is_directory(platform->files().root() / folder)) << folder;
    }
    EXPECT_EQ(IO::readFile("saves/slot1.bin"), (reel::Bytes{1}));
}

// Each name must be refused by write, read and delete alike.
class RefusedNameTest : public DataFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedNameTest, NameLeavingThePrivateFolderIsRefused) {
    namespace fs = std::filesystem;
    const std::string name = GetParam();
    // A file beside the private folder that an escaping name could reach.
    { std::ofstream(root / "outside.txt") << "keep"; }
    EXPECT_FALSE(IO::writeFile(name, reel::Bytes{'x'}));
    EXPECT_EQ(IO::readFile(name), std::nullopt);
    EXPECT_FALSE(IO::deleteFile(name));
    // Checked after all three calls, so a delete or an overwrite through any of them would show
    // here.
    EXPECT_TRUE(fs::exists(root / "outside.txt"));
    std::ifstream in(root / "outside.txt");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
}

// "saves/../../outside.txt" begins inside the folder but reduces to "../outside.txt", so looking
// at the first part of a name is not enough. Joining "/etc/passwd" to a folder with
// std::filesystem's `/` drops the folder altogether.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
                         ::testing::Values("", "../outside.txt", "saves/../../outside.txt",
                                           "/etc/passwd", "..", "./../outside.txt"),
                         kh::test::NumberedCaseName());

TEST_F(FileTest, SymlinkOutOfTheFolderIsRefused) {
    namespace fs = std::filesystem;
    // This write also makes sure that the private folder exists before the link is made in it.
    ASSERT_TRUE(IO::writeFile("inside.bin", reel::Bytes{1}));
    { std::ofstream(root / "outside.txt") << "keep"; }
    fs::create_symlink(root / "outside.txt", platform->files().root() / "link.txt");
    // Nothing in the name itself leads outside; only following the link shows where it goes.
    EXPECT_EQ(IO::readFile("link.txt"), std::nullopt);
    EXPECT_FALSE(IO::writeFile("link.txt", reel::Bytes{'x'}));
    EXPECT_TRUE(fs::exists(root / "outside.txt"));
}

}  // namespace
}  // namespace kh
