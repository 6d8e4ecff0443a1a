/*
 * Checks where the state folder lies and how logs are moved into it from the old folder. The
 * folder tests pass in a made-up environment, and the move tests work on real files inside a
 * temporary folder. moveOldLogs returns a message when it has moved something and nothing
 * otherwise, so the tests check both that answer and the files.
 */
#include "GameFolders.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace kh::app {
namespace {

namespace fs = std::filesystem;
using ::readFile;
using ::TempFolder;

// The returned lookup owns the map, so it stays valid after the call. std::less<> lets find take
// the string_view directly.
reel::EnvLookup envOf(std::map<std::string, std::string, std::less<>> vars) {
    return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(StateFolderTest, IsTheXdgStateFolderElseTheOneInHome) {
    EXPECT_EQ(stateFolder(envOf({{"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}})), "/s/kittyheart");
    EXPECT_EQ(stateFolder(envOf({{"HOME", "/h"}})), "/h/.local/state/kittyheart");
    // A relative value is no XDG folder.
    EXPECT_EQ(stateFolder(envOf({{"XDG_STATE_HOME", "rel"}, {"HOME", "/h"}})),
              "/h/.local/state/kittyheart");
    // With neither variable set the answer is an empty path, not a relative one.
    EXPECT_EQ(stateFolder(envOf({})), fs::path());
}

class OldLogsTest : public ::testing::Test {
  protected:
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Must stay above the two paths: members are initialised in order of declaration and both are
    // built from it.
    TempFolder dir;
    fs::path old = dir / "share" / "kittyheart";
    fs::path state = dir / "state" / "kittyheart";
};

TEST_F(OldLogsTest, MoveOnceAndSaySo) {
    write(old / "kittyheart.log", "old log\n");
    write(old / "kittyheart.log.1", "older log\n");
    write(old / "analytics.jsonl", "{}\n");
    // Not a log: it shows that the move picks its files and does not take the whole folder.
    write(old / "secure-store.sqlite", "store");

    const auto said = moveOldLogs(old, state);
    ASSERT_TRUE(said);
    EXPECT_NE(said->find("moved the logs from " + old.string() + " to " + state.string()),
              std::string::npos)
        << *said;
    EXPECT_EQ(readFile(state / "kittyheart.log"), "old log\n");
    EXPECT_EQ(readFile(state / "kittyheart.log.1"), "older log\n");
    EXPECT_EQ(readFile(state / "analytics.jsonl"), "{}\n");
    EXPECT_FALSE(fs::exists(old / "kittyheart.log"));
    // The saved data stays where it is.
    EXPECT_TRUE(fs::exists(old / "secure-store.sqlite"));

    // Once: a log written in the old place later (an older version run again) stays.
    write(old / "kittyheart.log", "from an older version\n");
    // The state folder already holds a log of that name, and it must not be overwritten.
    EXPECT_FALSE(moveOldLogs(old, state));
    EXPECT_EQ(readFile(state / "kittyheart.log"), "old log\n");
    EXPECT_TRUE(fs::exists(old / "kittyheart.log"));
}

TEST_F(OldLogsTest, NothingToMoveSaysNothing) {
    EXPECT_FALSE(moveOldLogs(old, state));
    // With nothing to move, the state folder is not even created.
    EXPECT_FALSE(fs::exists(state));
    // An empty old path is accepted and counts as nothing to move.
    EXPECT_FALSE(moveOldLogs({}, state));
}

TEST_F(OldLogsTest, ALinkInTheOldFolderIsNotFollowed) {
    write(dir / "secret", "not a log\n");
    fs::create_directories(old);
    fs::create_symlink(dir / "secret", old / "kittyheart.log");
    EXPECT_FALSE(moveOldLogs(old, state));
    EXPECT_FALSE(fs::exists(state / "kittyheart.log"));
    // The link's target must also keep its place and its text.
    EXPECT_EQ(readFile(dir / "secret"), "not a log\n");
}

}  // namespace
}  // namespace kh::app
