#include "AppOptions.h"

#include <gtest/gtest.h>

namespace kh::app {
namespace {

TEST(AppOptionsTest, DefaultsAreAWindowWithSound) {
    AppOptions o;
    ASSERT_FALSE(parseArguments({}, o));
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.silent);
    EXPECT_EQ(o.windowWidth, 750);
    EXPECT_EQ(o.windowHeight, 1024);
    EXPECT_EQ(o.ticksPerSecond, 60);
}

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
    ASSERT_FALSE(error) << *error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.ticks, 120);
    EXPECT_EQ(o.windowWidth, 1080);
    EXPECT_EQ(o.windowHeight, 1920);
    EXPECT_EQ(o.ticksPerSecond, 30);
    EXPECT_EQ(o.device, "phone");
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.script, "play.txt");
    EXPECT_TRUE(o.debug);
    EXPECT_TRUE(o.silent);
    EXPECT_EQ(o.dataDir, "/tmp/kh");
    EXPECT_EQ(o.host.dataDir, "/tmp/kh");
    EXPECT_EQ(o.host.ads, kh::host::AdMode::Placeholder);
    EXPECT_FALSE(o.host.installDelayMs.has_value());
    EXPECT_EQ(o.host.analyticsLog, "a.jsonl");
    EXPECT_EQ(o.host.configFile, "h.json");
}

struct BadCase {
    std::vector<std::string> args;
    const char* mentions;
};

class AppOptionsBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(AppOptionsBadTest, NamesTheFlagAtFault) {
    AppOptions o;
    auto error = parseArguments(GetParam().args, o);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(GetParam().mentions), std::string::npos) << *error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppOptionsBadTest,
    ::testing::Values(BadCase{{"--frobnicate"}, "--frobnicate"}, BadCase{{"--ticks"}, "--ticks"},
                      BadCase{{"--ticks", "-3"}, "--ticks"}, BadCase{{"--size", "big"}, "--size"},
                      BadCase{{"--size", "10x10"}, "--size"}, BadCase{{"--fps", "0"}, "--fps"},
                      BadCase{{"--headless=yes"}, "--headless"}, BadCase{{"--ads", "loud"}, "ads"},
                      BadCase{{"--host-delay", "soon"}, "delay"},
                      BadCase{{"--lang", "fr"}, "--lang"}, BadCase{{"--lang"}, "--lang"}));

// The flag overrides the locale both ways; without it a Chinese locale gives Chinese.
TEST(AppOptionsTest, LanguageIsTheFlagsElseTheLocales) {
    struct Case {
        std::vector<std::string> args;
        bool chineseLocale;
        const char* language;
    };
    const Case cases[] = {
        {{}, false, "en"},
        {{}, true, "zh"},
        {{"--lang", "zh"}, false, "zh"},
        {{"--lang=en"}, true, "en"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        ASSERT_FALSE(parseArguments(c.args, o));
        EXPECT_EQ(gameLanguage(o, c.chineseLocale), c.language)
            << (c.args.empty() ? std::string("no flag") : c.args[0]) << ", Chinese locale "
            << c.chineseLocale;
    }
}

TEST(AppOptionsTest, ClassicTurnsThePlayAidsOff) {
    AppOptions o;
    EXPECT_FALSE(o.classic);
    ASSERT_FALSE(parseArguments({"--classic"}, o));
    EXPECT_TRUE(o.classic);
}

}  // namespace
}  // namespace kh::app
