/*
 * Pins down how command line words become an AppOptions, how a level list is read and how the
 * game's language is chosen. parseArguments fills the options it is given and returns an optional
 * error text, so an empty result means success and the tests check that before they look at
 * fields. Good and bad input with many variants sits in tables run as parameterised tests, where
 * each row becomes a test of its own.
 */
#include "AppOptions.h"
#include "GameSession.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace kh::app {
namespace {

// An empty argument list must parse without error and leave the defaults in place.
TEST(AppOptionsTest, DefaultsAreAWindowWithSound) {
    AppOptions o;
    ASSERT_FALSE(parseArguments({}, o));
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.silent);
    EXPECT_EQ(o.windowWidth, 750);
    EXPECT_EQ(o.windowHeight, 1024);
    EXPECT_EQ(o.ticksPerSecond, 60);
}

// Values come either as the next argument ("--ticks", "120") or after an equals sign
// ("--size=1080x1920"); the list mixes both, so one spelling cannot upset the flags that follow
// it.
TEST(AppOptionsTest, ReadsEveryFlagInBothSpellings) {
    AppOptions o;
    auto error = parseArguments({"--headless",
                                 "--ticks",
                                 "120",
                                 "--size=1080x1920",
                                 "--fps",
                                 "30",
                                 "--device",
                                 "phone",
                                 "--screenshot",
                                 "out.png",
                                 "--script=play.txt",
                                 "--record-script",
                                 "played.txt",
                                 "--frame-stats=frames.txt",
                                 "--debug",
                                 "--silent",
                                 "--data-dir",
                                 "/tmp/kh",
                                 "--ads",
                                 "placeholder",
                                 "--host-delay",
                                 "never",
                                 "--analytics-log",
                                 "a.jsonl",
                                 "--host-config",
                                 "h.json"},
                                o);
    // The error is dereferenced only when the assertion fails, which is just when it holds a text.
    ASSERT_FALSE(error) << *error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.ticks, 120);
    EXPECT_EQ(o.windowWidth, 1080);
    EXPECT_EQ(o.windowHeight, 1920);
    EXPECT_EQ(o.ticksPerSecond, 30);
    EXPECT_EQ(o.device, "phone");
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.script, "play.txt");
    EXPECT_EQ(o.recordScript, "played.txt");
    EXPECT_EQ(o.frameStats, "frames.txt");
    EXPECT_TRUE(o.debug);
    EXPECT_TRUE(o.silent);
    EXPECT_EQ(o.dataDir, "/tmp/kh");
    // One flag fills two fields: the host settings must get the same data folder as the app.
    EXPECT_EQ(o.host.dataDir, "/tmp/kh");
    EXPECT_EQ(o.host.ads, kh::host::AdMode::Placeholder);
    // "never" is stored as a delay without a value, not as a very large number.
    EXPECT_FALSE(o.host.installDelayMs.has_value());
    EXPECT_EQ(o.host.analyticsLog, "a.jsonl");
    EXPECT_EQ(o.host.configFile, "h.json");
}

// Headless is not among the arguments here; autoplay has to switch it on by itself.
TEST(AppOptionsTest, AutoplayRunsHeadlessWithItsLevelsReplaysAndPictures) {
    AppOptions o;
    auto error = parseArguments(
        {"--autoplay", "--levels", "2-3", "--replays=25", "--screenshot-dir", "shots"}, o);
    ASSERT_FALSE(error) << *error;
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.autoplaySettings.levels, (std::vector<int>{2, 3}));
    EXPECT_EQ(o.autoplaySettings.replays, 25);
    EXPECT_EQ(o.autoplaySettings.screenshotDir, "shots");

    // A fresh object, so the levels and replays read above cannot hide the defaults: all four
    // levels, played once.
    AppOptions plain;
    ASSERT_FALSE(parseArguments({"--autoplay"}, plain));
    EXPECT_EQ(plain.autoplaySettings.levels, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(plain.autoplaySettings.replays, 1);
}

TEST(AppOptionsTest, VersionIsASwitch) {
    AppOptions o;
    ASSERT_FALSE(parseArguments({"--version"}, o));
    EXPECT_TRUE(o.version);
}

// No value in levels means that the text must be refused.
struct LevelListCase {
    const char* name;
    const char* text;
    std::optional<std::vector<int>> levels;
};

class LevelListTest : public ::testing::TestWithParam<LevelListCase> {};

// Compares whole optionals, so one check covers both the lists that are read and the texts that
// are refused.
TEST_P(LevelListTest, ReadsLevelsInTheOrderGiven) {
    EXPECT_EQ(parseLevelList(GetParam().text), GetParam().levels);
}

// Order and repeats are kept: "2-3,1" gives 2, 3, 1 and "4,4" gives 4 twice. Levels run from 1 to
// 4, so "0" and "1-5" are refused. One bad part refuses the whole text: "1," does not come back as
// level 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelListTest,
    ::testing::Values(LevelListCase{"Range", "1-4", std::vector<int>{1, 2, 3, 4}},
                      LevelListCase{"One", "3", std::vector<int>{3}},
                      LevelListCase{"List", "2-3,1", std::vector<int>{2, 3, 1}},
                      LevelListCase{"Repeated", "4,4", std::vector<int>{4, 4}},
                      LevelListCase{"Reversed", "3-1", std::nullopt},
                      LevelListCase{"Zero", "0", std::nullopt},
                      LevelListCase{"BeyondTheLast", "1-5", std::nullopt},
                      LevelListCase{"Empty", "", std::nullopt},
                      LevelListCase{"TrailingComma", "1,", std::nullopt},
                      LevelListCase{"Words", "all", std::nullopt}),
    kh::test::CaseName());

// The last field is a piece of text that the error must contain, not the whole message.
struct BadCase {
    const char* name;
    std::vector<std::string> args;
    const char* mentions;
};

class AppOptionsBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(AppOptionsBadTest, NamesTheFlagAtFault) {
    AppOptions o;
    auto error = parseArguments(GetParam().args, o);
    // Must stop the test on failure, because the next line dereferences the error.
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(GetParam().mentions), std::string::npos) << *error;
}

// Most rows expect the flag that was given. With "--levels" or "--replays" alone the error must
// name "--autoplay", the flag they depend on. The ad mode and delay rows look for a bare word
// without dashes. A new flag that checks its value needs a row here.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppOptionsBadTest,
    ::testing::Values(BadCase{"UnknownFlag", {"--frobnicate"}, "--frobnicate"},
                      BadCase{"MissingValue", {"--ticks"}, "--ticks"},
                      BadCase{"NegativeTicks", {"--ticks", "-3"}, "--ticks"},
                      BadCase{"SizeInWords", {"--size", "big"}, "--size"},
                      BadCase{"SizeTooSmall", {"--size", "10x10"}, "--size"},
                      BadCase{"NoFrames", {"--fps", "0"}, "--fps"},
                      BadCase{"SwitchWithValue", {"--headless=yes"}, "--headless"},
                      BadCase{"UnknownAdMode", {"--ads", "loud"}, "ads"},
                      BadCase{"DelayInWords", {"--host-delay", "soon"}, "delay"},
                      BadCase{"LevelsWithoutAutoplay", {"--levels", "1-2"}, "--autoplay"},
                      BadCase{"ReplaysWithoutAutoplay", {"--replays=3"}, "--autoplay"},
                      BadCase{"LevelBeyondTheGame", {"--autoplay", "--levels", "9"}, "--levels"},
                      BadCase{"NoReplays", {"--autoplay", "--replays", "0"}, "--replays"},
                      BadCase{"UnknownLanguage", {"--lang", "fr"}, "--lang"},
                      BadCase{"LanguageMissing", {"--lang"}, "--lang"}),
    kh::test::CaseName());

// The flag overrides the locale both ways; without it a Chinese locale gives Chinese.
TEST(AppOptionsTest, LanguageIsTheFlagsElseTheLocales) {
    struct Case {
        std::vector<std::string> args;
        bool chineseLocale;
        const char* language;
    };
    // The first two rows give no flag and differ only in the locale; the last two set the flag
    // against the locale, so a flag that was ignored would show.
    const Case cases[] = {
        {{}, false, "en"},
        {{}, true, "zh"},
        {{"--lang", "zh"}, false, "zh"},
        {{"--lang=en"}, true, "en"},
    };
    for (const Case& c : cases) {
        // New options for each row, or a language set by one row would carry over to the next.
        AppOptions o;
        ASSERT_FALSE(parseArguments(c.args, o));
        // The locale is handed in as a plain bool, so the result does not depend on the machine
        // running the test.
        EXPECT_EQ(gameLanguage(o.language, c.chineseLocale), c.language)
            << (c.args.empty() ? std::string("no flag") : c.args[0]) << ", Chinese locale "
            << c.chineseLocale;
    }
}

// The default is checked before parsing, so the test shows that the flag makes the change.
TEST(AppOptionsTest, ClassicTurnsThePlayAidsOff) {
    AppOptions o;
    EXPECT_FALSE(o.classic);
    ASSERT_FALSE(parseArguments({"--classic"}, o));
    EXPECT_TRUE(o.classic);
}

}  // namespace
}  // namespace kh::app
