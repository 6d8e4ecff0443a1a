/*
 * Checks SharedStore against real SQLite files in a temporary folder. The tests write through a
 * store, close it by leaving a scope where the file must be reopened or altered, then read back
 * through a new store. Some damage the file between the two, by overwriting bytes or by editing a
 * row through SQLite itself, and then check both the surviving values and the open report.
 */
#include "reel/platform/SharedStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace reel {
namespace {

class SharedStoreTest : public ::testing::Test {
  protected:
    // Stores in one test share this file, so their entries are kept apart by the store name alone.
    std::filesystem::path db() const { return dir / "shared.sqlite"; }
    TempFolder dir;
};

TEST_F(SharedStoreTest, ValuesReadBackEqualAndSurviveReopen) {
    // The nested record takes an integer, a fraction, a string and raw bytes through storage in
    // one value, so a type lost on the way breaks the equality below.
    const Value record = Value::record({{"list", Value::list({1, 2.5, "three", Bytes{4}})}});
    {
        SharedStore store(db(), "__plumtoy__");
        ASSERT_TRUE(store.isOpen()) << store.openReport().error;
        EXPECT_TRUE(store.set("__plumtoy__TIP__ring", true));
        EXPECT_TRUE(store.set("flag", false));
        EXPECT_TRUE(store.set("rec", record));
    }
    SharedStore store(db(), "__plumtoy__");
    EXPECT_EQ(store.get("__plumtoy__TIP__ring"), Value(true));
    EXPECT_EQ(store.get("flag"), Value(false));
    // A stored false still counts as present; has() is what separates it from a missing key, which
    // reads as null.
    EXPECT_TRUE(store.has("flag"));
    EXPECT_EQ(store.get("rec"), record);
    EXPECT_TRUE(store.get("never").isNull());
    EXPECT_FALSE(store.has("never"));
    // Keys come back whole, including a prefix equal to the store name. This order is both the
    // order of writing and byte order, as '_' sorts before 'f'.
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"__plumtoy__TIP__ring", "flag", "rec"}));
    EXPECT_EQ(store.data().get("flag"), Value(false));
}

TEST_F(SharedStoreTest, RemoveAndClearTouchOnlyTheirOwnStoreName) {
    SharedStore mine(db(), "mine");
    SharedStore other(db(), "other");
    mine.set("a", 1);
    mine.set("b", 2);
    other.set("a", 3);
    EXPECT_TRUE(mine.remove("a"));
    EXPECT_TRUE(mine.get("a").isNull());
    EXPECT_EQ(other.get("a"), Value(3));
    EXPECT_TRUE(mine.clear());
    EXPECT_TRUE(mine.keys().empty());
    EXPECT_EQ(other.get("a"), Value(3));
}

TEST_F(SharedStoreTest, CallablesAreRefusedAndLeaveTheOldValue) {
    SharedStore store(db(), "s");
    store.set("k", "kept");
    EXPECT_FALSE(store.set("k", Value(Function([](const ValueList&) { return Value(); }))));
    EXPECT_EQ(store.get("k"), Value("kept"));
}

TEST_F(SharedStoreTest, CorruptFileIsKeptAsideAndAFreshStoreBegins) {
    // The text has 15 characters, so with the 5000 filler bytes the file is 5015 long, the size
    // expected of the copy set aside.
    writeAllBytes(db(), "SQLite format 3" + std::string(5000, '\x7f'));
    SharedStore store(db(), "s");
    ASSERT_TRUE(store.isOpen()) << store.openReport().error;
    ASSERT_TRUE(store.openReport().setAside);
    EXPECT_EQ(readAllBytes(*store.openReport().setAside).size(), 5015u);
    EXPECT_TRUE(store.set("k", 1));
    EXPECT_EQ(SharedStore(db(), "s").get("k"), Value(1));
}

// One damaged page: every entry still readable is carried into the fresh file, under
// its own store name, and the report counts them; the damaged file is kept.
TEST_F(SharedStoreTest, ADamagedPageLosesOnlyTheEntriesOnIt) {
    constexpr int kEntries = 600;
    {
        SharedStore a(db(), "a");
        SharedStore b(db(), "b");
        for (int i = 0; i < kEntries; ++i) {
            ASSERT_TRUE(a.set("k" + std::to_string(i), i));
            ASSERT_TRUE(b.set("k" + std::to_string(i), -i));
        }
    }
    const auto bytes = readAllBytes(db());
    std::string damaged(bytes.begin(), bytes.end());
    // Dividing before multiplying rounds down to a page start: a file of 100 pages gives page 50,
    // offset 204800. The XOR then changes eight bytes inside that page and leaves the file length
    // as it was.
    const std::size_t page = (damaged.size() / 4096 / 2) * 4096;
    for (std::size_t i = 40; i < 48; ++i)
        damaged[page + i] = static_cast<char>(damaged[page + i] ^ 0x5a);
    writeAllBytes(db(), damaged);

    SharedStore a(db(), "a");
    ASSERT_TRUE(a.isOpen()) << a.openReport().error;
    ASSERT_TRUE(a.openReport().setAside) << a.openReport().error;
    EXPECT_EQ(readAllBytes(*a.openReport().setAside).size(), bytes.size());
    // Opened after a has already rebuilt the file, so b finds its entries only if a's opening
    // carried over those of other store names too.
    SharedStore b(db(), "b");
    int readable = 0;
    for (int i = 0; i < kEntries; ++i) {
        const Value va = a.get("k" + std::to_string(i));
        const Value vb = b.get("k" + std::to_string(i));
        if (va == Value(i)) ++readable;
        if (vb == Value(-i)) ++readable;
        EXPECT_TRUE(va.isNull() || va == Value(i)) << "a wrong value, never";
    }
    // Both stores together hold 1200 entries, so at least 1160 must survive. The report's count is
    // compared with this same total, not with a's share.
    EXPECT_GE(readable, 2 * kEntries - 40);
    EXPECT_EQ(a.openReport().entriesSaved, static_cast<std::size_t>(readable));
    EXPECT_NE(a.openReport().error.find(std::to_string(readable) + " entries carried over"),
              std::string::npos)
        << a.openReport().error;
}

// An entry edited on disk into a record claiming 7 x 10^18 fields reads as absent and
// never throws; the entries beside it stay readable.
TEST_F(SharedStoreTest, HostileEntryReadsNullAndSparesTheOthers) {
    {
        SharedStore store(db(), "s");
        store.set("good", 1);
        store.set("bad", 2);
    }
    // The row is edited while no store has the file open, and the handle is closed before the
    // store reopens it.
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &handle), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(handle,
                           "UPDATE shared_entries SET value = X'BB61250D8A4C00000060' "
                           "WHERE key = 'bad'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
    SharedStore store(db(), "s");
    Value bad;
    ASSERT_NO_THROW(bad = store.get("bad"));
    EXPECT_TRUE(bad.isNull());
    Value all;
    ASSERT_NO_THROW(all = store.data());
    // The unreadable entry is left out of the record altogether instead of appearing as a null
    // field.
    EXPECT_EQ(all, Value::record({{"good", 1}}));
}

TEST_F(SharedStoreTest, UnopenableStoreDoesNothingQuietly) {
    // A folder in the database's place makes opening fail. It must still be there at the end,
    // neither moved aside nor replaced by a file.
    std::filesystem::create_directory(db());
    SharedStore store(db(), "s");
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(store.set("k", 1));
    EXPECT_TRUE(store.get("k").isNull());
    EXPECT_FALSE(store.clear());
    EXPECT_TRUE(std::filesystem::is_directory(db()));
}

}  // namespace
}  // namespace reel
