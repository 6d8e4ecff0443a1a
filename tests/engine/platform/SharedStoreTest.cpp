#include "reel/platform/SharedStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

class SharedStoreTest : public ::testing::Test {
  protected:
    std::filesystem::path db() const { return dir / "shared.sqlite"; }
    TempFolder dir;
};

TEST_F(SharedStoreTest, ValuesReadBackEqualAndSurviveReopen) {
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
    EXPECT_TRUE(store.has("flag"));
    EXPECT_EQ(store.get("rec"), record);
    EXPECT_TRUE(store.get("never").isNull());
    EXPECT_FALSE(store.has("never"));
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
    writeAllBytes(db(), "SQLite format 3" + std::string(5000, '\x7f'));
    SharedStore store(db(), "s");
    ASSERT_TRUE(store.isOpen()) << store.openReport().error;
    ASSERT_TRUE(store.openReport().setAside);
    EXPECT_EQ(readAllBytes(*store.openReport().setAside).size(), 5015u);
    EXPECT_TRUE(store.set("k", 1));
    EXPECT_EQ(SharedStore(db(), "s").get("k"), Value(1));
}

TEST_F(SharedStoreTest, UnopenableStoreDoesNothingQuietly) {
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
