/*
 * Checks the log file from the outside: entries go in through write or formatLine, and the tests
 * read back the bytes on disk as lines. The fixture gives each test its own temporary folder and a
 * clock that stands still, so whole lines can be compared. One group feeds awkward texts through a
 * shared parameterised test, and the rest cover extreme clock values and the move to a second file
 * once the size limit is reached.
 */
#include "reel/platform/LogFile.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace reel {
namespace {

using ::testing::ElementsAre;

// Binary mode keeps a carriage return in the line, so a raw one that slipped through would show up
// in a comparison. The newline that ends the last entry adds no empty element, and a file that
// cannot be opened gives an empty vector.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// 2027-01-15T00:00:00.250Z, fixed so the lines can be compared whole.
constexpr double kWallMs = 1.7999712e12 + 250;

class LogFileTest : public ::testing::Test {
  protected:
    // The clock handed over returns kWallMs on each call, which is why the expected lines can
    // carry a literal time.
    LogFile open(std::uintmax_t maxBytes = LogFile::kDefaultMaxBytes) {
        return LogFile(dir / "kittyheart.log", maxBytes, [] { return kWallMs; });
    }
    TempFolder dir;
};

struct EntryCase {
    const char* name;
    std::string text;
    LogLevel level;
    // Level names are padded to five characters plus a space, so "WARN" is followed by two spaces
    // and "ERROR" by one.
    std::string line;  // as written, after the time
};

class LogFileEntry : public LogFileTest, public ::testing::WithParamInterface<EntryCase> {};

// Whatever an entry holds, it is one line with the time and level in front.
TEST_P(LogFileEntry, IsOneLineWithTimeAndLevel) {
    LogFile log = open();
    log.write(GetParam().level, GetParam().text);
    // The second entry proves that the first ended in exactly one line break. The file is read
    // while the log is still open, so write must not hold text back in a buffer.
    log.write(LogLevel::Info, "next");
    const auto lines = linesOf(dir / "kittyheart.log");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "2027-01-15T00:00:00.250Z " + GetParam().line);
    EXPECT_EQ(lines[1], "2027-01-15T00:00:00.250Z INFO  next");
}

// The cut counts bytes of text, without time and level. "config: " takes 8 of them, so
// kMaxTextBytes - 8 letters survive and the rest of the 20 MB is counted in the note. In the last
// case one byte is left for a three-byte character, so neither of the two fits and all 6 bytes are
// reported as cut. The no-break space U+00A0 stays as it is, because it is not a line break.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogFileEntry,
    ::testing::Values(
        EntryCase{"Plain", "sound is off: no device", LogLevel::Warn,
                  "WARN  sound is off: no device"},
        // An analytics key with a line break cannot forge a second entry.
        EntryCase{"ForgedSecondLine",
                  "analytics: QB207_heart_1/Init\n2027-01-15T00:00:00.000Z ERROR forged",
                  LogLevel::Info,
                  "INFO  analytics: QB207_heart_1/Init\\n2027-01-15T00:00:00.000Z ERROR forged"},
        EntryCase{"CarriageReturnAndTab", "a\r\nb\tc", LogLevel::Error, "ERROR a\\r\\nb\\tc"},
        EntryCase{"OtherControlCharacters", std::string("bell\x07 nul") + '\0' + "end",
                  LogLevel::Info, "INFO  bell\\x07 nul\\x00end"},
        EntryCase{"BackslashesStayUnambiguous", "C:\\n is not a break", LogLevel::Info,
                  "INFO  C:\\\\n is not a break"},
        EntryCase{"ChineseText", "模块加载失败：QB207_heart_1", LogLevel::Warn,
                  "WARN  模块加载失败：QB207_heart_1"},
        // Line breaks beyond ASCII, which editors and log readers break lines at.
        EntryCase{"UnicodeLineBreaks", "a\u2028b\u2029c\u0085d\u009be \u00a0f", LogLevel::Info,
                  "INFO  a\\u2028b\\u2029c\\u0085d\\u009be \u00a0f"},
        // A 20 MB value is cut to one readable line, still whole characters.
        EntryCase{"AVeryLongValue", "config: " + std::string(20u << 20, 'x'), LogLevel::Warn,
                  "WARN  config: " + std::string(LogFile::kMaxTextBytes - 8, 'x') + " [" +
                      std::to_string((20u << 20) + 8 - LogFile::kMaxTextBytes) +
                      " more bytes cut]"},
        EntryCase{"CutBetweenCharacters", std::string(LogFile::kMaxTextBytes - 1, 'x') + "模块",
                  LogLevel::Info,
                  "INFO  " + std::string(LogFile::kMaxTextBytes - 1, 'x') + " [6 more bytes cut]"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Both ends are clamped: a huge time becomes the last millisecond of year 9999 and a negative one
// the start of 1970. The clamp has to come before any conversion to an integer, since converting
// 1e300 to one is undefined behaviour in C++.
TEST(LogFileTime, AClockGoneWrongStillGivesADate) {
    EXPECT_THAT(LogFile::formatLine(1e300, LogLevel::Info, "x"),
                ::testing::StartsWith("9999-12-31T23:59:59.999Z INFO  x"));
    EXPECT_THAT(LogFile::formatLine(-5, LogLevel::Info, "x"),
                ::testing::StartsWith("1970-01-01T00:00:00.000Z INFO  x"));
}

TEST_F(LogFileTest, KeepsThePreviousFileAsDotOneAndStaysWithinItsSize) {
    const std::uintmax_t limit = 400;
    // A sample line to measure: 25 characters of time and space, 6 of level and 8 of text make 39.
    // The numbers are padded to two digits below so that each entry has this same length.
    const std::string line = LogFile::formatLine(kWallMs, LogLevel::Info, "entry 00");
    {
        // The inner scope closes the log before its files are examined.
        LogFile log = open(limit);
        for (int i = 0; i < 30; ++i)
            log.write(LogLevel::Info,
                      "entry " + std::string(i < 10 ? "0" : "") + std::to_string(i));
    }
    const auto current = linesOf(dir / "kittyheart.log");
    const auto previous = linesOf(dir / "kittyheart.log.1");
    EXPECT_LE(std::filesystem::file_size(dir / "kittyheart.log"), limit);
    EXPECT_LE(std::filesystem::file_size(dir / "kittyheart.log.1"), limit);
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(previous.empty());
    // The newest lines are in the file, those just before them in .1, none in between lost.
    EXPECT_THAT(current.back(), ::testing::EndsWith("entry 29"));
    // The added 1 is the line break, so 400 / 40 gives 10 entries per file. With 30 entries the
    // current file ends up with 20 to 29 and the previous one with 10 to 19, while 0 to 9 are gone
    // because just one older file is kept.
    const std::size_t perFile = limit / (line.size() + 1);
    EXPECT_EQ(previous.size(), perFile);
    // With 10 lines in the current file this expects "entry 19", the one directly before the
    // oldest current line.
    EXPECT_THAT(previous.back(),
                ::testing::EndsWith("entry " + std::to_string(29 - current.size())));
}

TEST_F(LogFileTest, AnExistingFileIsAppendedToAndCountsTowardsTheLimit) {
    // The old file holds 391 bytes and the new entry needs 47 with its line break. Together they
    // exceed 400, so the old content must move to .1 before the entry is written. A log that
    // counted from zero on opening would append instead.
    writeAllBytes(dir / "kittyheart.log", std::string(390, 'x') + "\n");
    {
        LogFile log = open(400);
        log.write(LogLevel::Info, "after a restart");
    }
    EXPECT_THAT(linesOf(dir / "kittyheart.log.1"), ElementsAre(std::string(390, 'x')));
    EXPECT_THAT(linesOf(dir / "kittyheart.log"),
                ElementsAre("2027-01-15T00:00:00.250Z INFO  after a restart"));
}

}  // namespace
}  // namespace reel
