/*
 * Tests the steps that turn a web link into a desktop shortcut: checking the link, escaping texts
 * for the entry format, quoting the link for the command line, naming the file and writing it.
 * Tables of inputs pin down each text step alone. The whole file is then read back, looked up by a
 * program that lists applications where one is configured, and given to desktop-file-validate
 * where that is installed. Files go into temporary folders, so the tests share no state.
 */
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

// Several refused links differ from a good one by a single thing, such as a space, a line break or
// a double quote after the host. Those would break out of the line or the quotes the link is later
// written into.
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

// Checks the text of a value alone; the extra quoting of a command line is tested with
// execArgument.
TEST_P(DesktopValues, AreEscapedForTheEntryFormat) {
    EXPECT_EQ(escapeDesktopValue(GetParam().in), GetParam().out);
}

// A line break turns into the two characters backslash and n, so it can't begin a new key. A
// leading space becomes \s, and the control byte 0x07 is dropped. Each byte that is not valid
// UTF-8 becomes EF BF BD, the replacement character: the over-long pair C0 AF gives two of them.
// The literals are split after \xff because the b that follows is a hex digit and would be read as
// part of the escape.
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
    // The link holds "../" steps on purpose: none of them may show in the file name.
    const std::string a = shortcutFileName("https://a.example/../../x");
    EXPECT_EQ(a, shortcutFileName("https://a.example/../../x"));
    EXPECT_NE(a, shortcutFileName("https://b.example/"));
    // The pattern has to match the whole name, so there is no room for a path separator or any
    // text besides the 16 hex digits.
    EXPECT_THAT(a, ::testing::MatchesRegex("kittyheart-shortcut-[0-9a-f]{16}\\.desktop"));
}

TEST(ShortcutFiles, WritesAnApplicationThatOpensTheLinkAndRefusesOtherLinks) {
    TempFolder dir;
    // The folder "apps" does not exist yet, so writing the shortcut has to make it. The name
    // carries a line break that tries to add an Exec line of its own.
    ShortcutResult ok =
        writeShortcut(dir / "apps", "Cat\nExec=sh", "https://games.example/", "applications-games");
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.path.parent_path(), dir / "apps");
    const std::string text = readFile(ok.path);
    EXPECT_THAT(text, HasSubstr("[Desktop Entry]\nType=Application\n"));
    EXPECT_THAT(text, HasSubstr("\nName=Cat\\nExec=sh\n"));
    EXPECT_THAT(text, HasSubstr("\nExec=xdg-open \"https://games.example/\"\n"));
    EXPECT_THAT(text, HasSubstr("\nIcon=applications-games\n"));
    // The name's line break stays inside the name: one Exec line, the one written here.
    EXPECT_EQ(text.find("\nExec="), text.rfind("\nExec="));

    ShortcutResult refused = writeShortcut(dir / "apps", "x", "file:///etc/passwd", "i");
    EXPECT_FALSE(refused.ok);
    // One file in the folder is the one written first: the refused link left nothing behind, not
    // even a partial file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "apps"),
                            std::filesystem::directory_iterator()),
              1);
}

struct ExecCase {
    const char* link;
    // The whole argument as it stands after "Exec=", with its surrounding quotes.
    const char* line;
};

class ExecArguments : public ::testing::TestWithParam<ExecCase> {};

// What a web link may hold that means something in an Exec line: a dollar sign and a
// backquote are escaped inside the quotes (the backslash then written twice as a string
// value), a percent sign doubled so it is no field code.
TEST_P(ExecArguments, AreQuotedSoTheLinkIsOneLiteralArgument) {
    EXPECT_EQ(execArgument(GetParam().link), GetParam().line);
}

// "$HOME" first becomes \$HOME inside the quotes and then \\$HOME as a string value; the C++
// literal doubles those two backslashes once more, hence four. "%u%20" becomes "%%u%%20". The
// signs & and ; need no escape, since the quotes already keep them literal.
INSTANTIATE_TEST_SUITE_P(
    Links, ExecArguments,
    ::testing::Values(ExecCase{"https://a.example/", "\"https://a.example/\""},
                      ExecCase{"https://a.example/?p=$HOME", "\"https://a.example/?p=\\\\$HOME\""},
                      ExecCase{"https://a.example/%u%20", "\"https://a.example/%%u%%20\""},
                      ExecCase{"https://a.example/a`b", "\"https://a.example/a\\\\`b\""},
                      ExecCase{"https://a.example/?a=1&b=2;c", "\"https://a.example/?a=1&b=2;c\""}),
    kh::test::numberedCaseNameBy(&ExecCase::link));

#ifdef KH_APP_LISTED
// The entry as the desktop sees it: GIO's list of applications (what GNOME Shell and
// other shells show) holds it, meant to be shown, and runs xdg-open on the link.
TEST(ShortcutFiles, TheDesktopsApplicationListShowsTheShortcut) {
    TempFolder dir;
    // The file goes into an "applications" folder below "share", the place where programs look for
    // entries under a data directory.
    ShortcutResult r =
        writeShortcut(dir / "share" / "applications", "Free Games",
                      "https://games.example/play?a=1&b=%20$x", "applications-games");
    ASSERT_TRUE(r.ok) << r.error;
    // The file name serves as the id by which the entry is looked up.
    const std::string id = r.path.filename().string();
    // The data directories are replaced for the child process: "share" is the only one with
    // entries, and the home paths point into the temporary folder, so shortcuts installed on the
    // machine cannot affect the result.
    const std::string cmd = "env HOME='" + dir.path().string() + "' XDG_DATA_HOME='" +
                            (dir / "none").string() + "' XDG_DATA_DIRS='" +
                            (dir / "share").string() +
                            "' PATH=/usr/bin:/bin '" KH_APP_LISTED "' '" + id + "' 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    // pclose gives a wait status, not the exit code itself, which is why WEXITSTATUS is applied to
    // it.
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 0) << out << readFile(r.path);
}
#endif

// The output and exit status of desktop-file-validate on `file`, or nullopt when the
// tool is not installed.
std::optional<std::pair<int, std::string>> validate(const std::filesystem::path& file) {
    // Asks the shell for the tool first, so a machine without it skips the tests instead of
    // failing them.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) return std::nullopt;
    // Error output is joined to the normal output, so the caller finds complaints in one text. The
    // path stands in single quotes and so must not contain one.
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
    // Only the name varies. The link keeps & and %20 in it, so the tool also judges the quoting of
    // the command.
    ShortcutResult r = writeShortcut(dir.path(), GetParam(), "https://games.example/play?a=1&b=%20",
                                     "applications-games");
    ASSERT_TRUE(r.ok) << r.error;
    auto result = validate(r.path);
    if (!result) GTEST_SKIP() << "desktop-file-validate is not installed";
    EXPECT_EQ(result->first, 0) << result->second;
    // Looked at apart from the exit status, and the entry is printed on failure to show which line
    // was at fault.
    EXPECT_THAT(result->second, Not(HasSubstr("error"))) << readFile(r.path);
}

// Names that strain the format in different ways: a line break, a leading space with a trailing
// tab, a broken byte, text outside ASCII, and signs such as the backslash, semicolon and brackets.
INSTANTIATE_TEST_SUITE_P(Names, ValidEntries,
                         ::testing::Values("Free Games", "Cat\nExec=rm -rf ~", " spaced\t",
                                           "bad\xff utf8", "猫のお医者さん", "x\\y;z[1]=2"),
                         kh::test::NumberedCaseName());

}  // namespace
}  // namespace kh::host
