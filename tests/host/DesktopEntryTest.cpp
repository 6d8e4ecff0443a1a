#include "host/DesktopEntry.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace kh::host {
namespace {

using ::readFile;
using ::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

struct LinkCase {
    const char* link;
    bool web;
};

class WebLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WebLinks, OnlyHttpAndHttpsWithAHost) {
    EXPECT_EQ(isWebLink(GetParam().link), GetParam().web) << GetParam().link;
}

INSTANTIATE_TEST_SUITE_P(Links, WebLinks,
                         ::testing::Values(LinkCase{"https://games.example/cat?id=1&x=2", true},
                                           LinkCase{"HTTP://games.example", true},
                                           LinkCase{"https://", false},
                                           LinkCase{"https:///etc/passwd", false},
                                           LinkCase{"file:///home/user/.bashrc", false},
                                           LinkCase{"javascript:alert(1)", false},
                                           LinkCase{"ftp://files.example/", false},
                                           LinkCase{"https://a.example/ b", false},
                                           LinkCase{"https://a.example/\nExec=rm", false},
                                           LinkCase{"https://a.example/\"$(id)\"", false},
                                           LinkCase{"games.example", false}, LinkCase{"", false}),
                         kh::test::numberedCaseNameBy(&LinkCase::link));

struct EscapeCase {
    const char* in;
    const char* out;
};

class DesktopValues : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(DesktopValues, AreEscapedForTheEntryFormat) {
    EXPECT_EQ(escapeDesktopValue(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Texts, DesktopValues,
                         ::testing::Values(EscapeCase{"Free Games", "Free Games"},
                                           EscapeCase{"a\nExec=evil", "a\\nExec=evil"},
                                           EscapeCase{"tab\there\r", "tab\\there\\r"},
                                           EscapeCase{"back\\slash", "back\\\\slash"},
                                           EscapeCase{" leading", "\\sleading"},
                                           EscapeCase{"bell\x07"
                                                      "x",
                                                      "bellx"},
                                           EscapeCase{"猫ゲーム", "猫ゲーム"},
                                           EscapeCase{"bad\xff"
                                                      "byte",
                                                      "bad\xef\xbf\xbd"
                                                      "byte"},
                                           EscapeCase{"over\xc0\xaflong",
                                                      "over\xef\xbf\xbd\xef\xbf\xbdlong"}),
                         kh::test::numberedCaseNameBy(&EscapeCase::in));

TEST(ShortcutFiles, NameComesFromAHashOfTheLinkNeverFromTheGame) {
    const std::string a = shortcutFileName("https://a.example/../../x");
    EXPECT_EQ(a, shortcutFileName("https://a.example/../../x"));
    EXPECT_NE(a, shortcutFileName("https://b.example/"));
    EXPECT_THAT(a, ::testing::MatchesRegex("kittyheart-shortcut-[0-9a-f]{16}\\.desktop"));
}

TEST(ShortcutFiles, WritesALinkEntryAndRefusesOtherLinks) {
    TempFolder dir;
    ShortcutResult ok =
        writeShortcut(dir / "apps", "Cat\nExec=sh", "https://games.example/", "applications-games");
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.path.parent_path(), dir / "apps");
    const std::string text = readFile(ok.path);
    EXPECT_THAT(text, HasSubstr("[Desktop Entry]\nType=Link\n"));
    EXPECT_THAT(text, HasSubstr("\nName=Cat\\nExec=sh\n"));
    EXPECT_THAT(text, HasSubstr("\nURL=https://games.example/\n"));
    EXPECT_THAT(text, Not(HasSubstr("\nExec=")));

    ShortcutResult refused = writeShortcut(dir / "apps", "x", "file:///etc/passwd", "i");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "apps"),
                            std::filesystem::directory_iterator()),
              1);
}

// The output and exit status of desktop-file-validate on `file`, or nullopt when the
// tool is not installed.
std::optional<std::pair<int, std::string>> validate(const std::filesystem::path& file) {
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) return std::nullopt;
    const std::string cmd = "desktop-file-validate '" + file.string() + "' 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = pclose(pipe);
    return std::make_pair(WEXITSTATUS(status), out);
}

class ValidEntries : public ::testing::TestWithParam<const char*> {};

TEST_P(ValidEntries, PassDesktopFileValidate) {
    TempFolder dir;
    ShortcutResult r = writeShortcut(dir.path(), GetParam(), "https://games.example/play?a=1&b=%20",
                                     "applications-games");
    ASSERT_TRUE(r.ok) << r.error;
    auto result = validate(r.path);
    if (!result) GTEST_SKIP() << "desktop-file-validate is not installed";
    EXPECT_EQ(result->first, 0) << result->second;
    EXPECT_THAT(result->second, Not(HasSubstr("error"))) << readFile(r.path);
}

INSTANTIATE_TEST_SUITE_P(Names, ValidEntries,
                         ::testing::Values("Free Games", "Cat\nExec=rm -rf ~", " spaced\t",
                                           "bad\xff utf8", "猫のお医者さん", "x\\y;z[1]=2"),
                         kh::test::NumberedCaseName());

}  // namespace
}  // namespace kh::host
