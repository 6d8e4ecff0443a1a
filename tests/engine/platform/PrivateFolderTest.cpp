/*
 * Checks that a game can read, replace and delete whole files by name, but only below its own root
 * folder. Each test starts with a root that does not exist yet inside a temporary folder, which
 * leaves room beside it for a file that must stay out of reach. Names that try to leave are run
 * through each operation, and a last test covers how the default root is chosen from the
 * environment.
 */
#include "TextBytes.h"
#include "reel/platform/PrivateFolder.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace reel {
namespace {

using test::bytesOf;

class PrivateFolderTest : public ::testing::Test {
  protected:
    // dir is declared before files and is therefore ready when its path is used here. The order of
    // the two members must stay this way.
    PrivateFolderTest() : files(dir / "private") {}
    TempFolder dir;
    PrivateFolder files;
};

TEST_F(PrivateFolderTest, WriteReadDeleteWholeFiles) {
    EXPECT_FALSE(files.readFile("a.bin"));
    EXPECT_FALSE(files.deleteFile("a.bin"));
    // The first content is the longer one, so writing over the old bytes without cutting the file
    // would leave a tail behind "second".
    ASSERT_TRUE(files.writeFile("a.bin", bytesOf("first, longer content")));
    ASSERT_TRUE(files.writeFile("a.bin", bytesOf("second")));
    EXPECT_EQ(files.readFile("a.bin"), bytesOf("second"));
    EXPECT_TRUE(files.exists("a.bin"));
    // Missing parent folders are created by the write. An empty file reads back as empty bytes,
    // which is not the same as the nullopt of a missing file.
    ASSERT_TRUE(files.writeFile("nested/deeper/b.bin", Bytes{}));
    EXPECT_EQ(files.readFile("nested/deeper/b.bin"), Bytes{});
    EXPECT_TRUE(files.deleteFile("a.bin"));
    EXPECT_FALSE(files.exists("a.bin"));
    EXPECT_FALSE(files.readFile("a.bin"));
}

// The second write covers replacing an existing file as well as creating one. Any helper file left
// in the folder would raise the count above 1.
TEST_F(PrivateFolderTest, WritingLeavesNoTemporaryFilesBehind) {
    ASSERT_TRUE(files.writeFile("a.bin", bytesOf("x")));
    ASSERT_TRUE(files.writeFile("a.bin", bytesOf("y")));
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(files.root())) {
        EXPECT_EQ(entry.path().filename(), "a.bin");
        ++count;
    }
    EXPECT_EQ(count, 1);
}

TEST_F(PrivateFolderTest, AFolderIsNeitherReadNorReplacedNorDeleted) {
    ASSERT_TRUE(files.writeFile("sub/inner.bin", bytesOf("x")));
    EXPECT_FALSE(files.readFile("sub"));
    EXPECT_FALSE(files.writeFile("sub", bytesOf("y")));
    EXPECT_FALSE(files.deleteFile("sub"));
    // The inner file is read once more to show that the refused write and delete did not harm the
    // folder's content.
    EXPECT_EQ(files.readFile("sub/inner.bin"), bytesOf("x"));
}

class PrivateFolderEscape : public PrivateFolderTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(PrivateFolderEscape, NamesThatLeaveTheFolderAreRefused) {
    // Something outside that an escaping name could reach.
    writeAllBytes(dir / "outside.txt", "keep me");
    // The root must exist before links can be placed in it. One link leads to the folder outside
    // and one straight to the file, so the names "link/outside.txt" and "filelink" look harmless
    // as text.
    std::filesystem::create_directories(files.root());
    std::filesystem::create_symlink(dir.path(), files.root() / "link");
    std::filesystem::create_symlink(dir / "outside.txt", files.root() / "filelink");

    // Each operation is tried separately, because each takes a name and could miss the check on
    // its own.
    const std::string name = GetParam();
    EXPECT_FALSE(files.resolve(name));
    EXPECT_FALSE(files.writeFile(name, bytesOf("overwritten")));
    EXPECT_FALSE(files.readFile(name));
    EXPECT_FALSE(files.deleteFile(name));
    EXPECT_FALSE(files.exists(name));
    const auto outside = readAllBytes(dir / "outside.txt");
    EXPECT_EQ(std::string(outside.begin(), outside.end()), "keep me");
}

// "a/../../outside.txt" goes into a, back to the root and then one level above it, right to the
// outside file. The empty name, "." and "./" mean the root itself, which is not a file.
INSTANTIATE_TEST_SUITE_P(Names, PrivateFolderEscape,
                         ::testing::Values("", ".", "./", "/etc/passwd", "../outside.txt",
                                           "a/../../outside.txt", "a/b/../../../outside.txt", "..",
                                           "link/outside.txt", "filelink", "link",
                                           "sub/../link/outside.txt"),
                         kh::test::NumberedCaseName());

TEST_F(PrivateFolderTest, NamesWithHarmlessDotsStayInside) {
    // Two dots inside a name, or three on their own, do not mean the parent folder. A check that
    // merely searched for ".." would wrongly refuse "a..b".
    for (const char* name : {"a..b", "./c.bin", "d/./e.bin", "...", ".hidden"}) {
        EXPECT_TRUE(files.writeFile(name, bytesOf(name))) << name;
        EXPECT_EQ(files.readFile(name), bytesOf(name)) << name;
    }
}

TEST(PrivateFolderDefault, FollowsTheXdgDataFolderThenHome) {
    std::map<std::string, std::string, std::less<>> vars;
    // The lookup holds the map by reference, so the changes below take effect at the next call.
    const EnvLookup env = [&vars](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional(it->second);
    };
    vars["HOME"] = "/home/kid";
    EXPECT_EQ(PrivateFolder::defaultRoot(env, "kittyheart"), "/home/kid/.local/share/kittyheart");
    // The XDG rules ask for an absolute path, so a relative one is passed over and the folder
    // below HOME is used again.
    vars["XDG_DATA_HOME"] = "relative/is/ignored";
    EXPECT_EQ(PrivateFolder::defaultRoot(env, "kittyheart"), "/home/kid/.local/share/kittyheart");
    vars["XDG_DATA_HOME"] = "/data";
    EXPECT_EQ(PrivateFolder::defaultRoot(env, "kittyheart"), "/data/kittyheart");
    vars.clear();
    // With neither variable set there must still be some folder, since an empty root would make
    // names relative to the working directory.
    EXPECT_FALSE(PrivateFolder::defaultRoot(env, "kittyheart").empty());
}

}  // namespace
}  // namespace reel
