/*
 * Tests the desktop host through the single function it installs in a service slot, which takes a
 * command name with a record of arguments and answers with a value. A test fills in the settings
 * and perhaps a host.json file, starts the host, and then sends commands. Effects are read from
 * the log, the layer drawn over the game, the files written and the list of links opened. Delays
 * run on the fixture's clock, so timed effects are reached with advance, and gameClicks tells
 * whether a tap got through to the game.
 */
#include "HostFixture.h"
#include "reel/platform/ServiceSlot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kh::host {
namespace {

using ::readLines;
using ::writeFile;
using test::HostFixture;
using ::testing::HasSubstr;

class DesktopHostCommands : public HostFixture {};

// --- installing the service function ---

struct InstallCase {
    const char* name;
    // No value means that the function is never installed, which is different from a delay of 0.
    std::optional<double> delayMs;
    double installedBy;  // ms of the game clock; negative: never
};

class InstallTiming : public HostFixture, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(InstallTiming, TheSlotIsFilledWhenTheSettingsSay) {
    // Set before the start, because a delay of 0 fills the slot while the host is starting.
    settings.installDelayMs = GetParam().delayMs;
    startHost();
    const double by = GetParam().installedBy;
    if (by == 0) {
        // The clock has not moved since the start, so the slot was filled at once and there is no
        // waiting state to check.
        EXPECT_TRUE(reel::ServiceSlot::lookup(DesktopHost::SLOT_NAME).isCallable());
        return;
    }
    EXPECT_FALSE(reel::ServiceSlot::has(DesktopHost::SLOT_NAME));
    if (by > 0) {
        // Brackets the moment: for 2500 the slot is looked at after 2480 ms, when it must be
        // empty, and after 2520 ms, when it must be filled.
        advance(by - 20);
        EXPECT_FALSE(reel::ServiceSlot::has(DesktopHost::SLOT_NAME));
        advance(40);
        EXPECT_TRUE(reel::ServiceSlot::lookup(DesktopHost::SLOT_NAME).isCallable());
        EXPECT_TRUE(host->installed());
    } else {
        // Longer than the game's bridge looks for it.
        advance(15000);
        EXPECT_FALSE(reel::ServiceSlot::has(DesktopHost::SLOT_NAME));
        EXPECT_FALSE(host->installed());
        EXPECT_TRUE(logged("not installed")) << allLog();
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, InstallTiming,
                         ::testing::Values(InstallCase{"atOnce", 0.0, 0},
                                           InstallCase{"late", 2500.0, 2500},
                                           InstallCase{"never", std::nullopt, -1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DesktopHostCommands, AFunctionKeptAfterTheHostIsGoneAnswersNull) {
    startHost();
    // A copy of the function that outlives the host, such as a game could hold.
    reel::Value service = reel::ServiceSlot::lookup(DesktopHost::SLOT_NAME);
    ASSERT_EQ(service.call({reel::Value("PLUMTOY_IS_TV")}), reel::Value(false));
    host.reset();
    EXPECT_FALSE(reel::ServiceSlot::has(DesktopHost::SLOT_NAME));
    // Emptying the slot does not take back a copy already handed out, so the function itself has
    // to notice that its host is gone and answer null.
    EXPECT_TRUE(service.call({reel::Value("PLUMTOY_PLATFORM_ID")}).isNull());
}

// --- what no command may do: fail ---

struct BadCall {
    const char* name;
    const char* command;
    reel::Value args;
    // The default fits commands or arguments that the host does not accept. A case refused for
    // another reason names its own text.
    const char* logPart = "not supported";
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BadCall. It
// makes a failing case print its command and arguments.
void PrintTo(const BadCall& call, std::ostream* os) {
    *os << call.command << " " << call.args.debugString();
}

class BadCalls : public HostFixture, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadCalls, AreAnsweredWithNullAndLoggedWithoutEffect) {
    startHost();
    // A bad call must come back as null and not throw.
    EXPECT_TRUE(send(GetParam().command, GetParam().args).isNull());
    EXPECT_TRUE(logged(GetParam().logPart)) << allLog();
    // The same checks run for all cases, whatever the command: no toast, no alert, no analytics
    // file, no pending notification and no shortcut folder. This catches a command that acts first
    // and checks its arguments afterwards.
    EXPECT_EQ(host->layer().toastCount(), 0u);
    EXPECT_FALSE(host->layer().alertShowing());
    EXPECT_FALSE(std::filesystem::exists(host->analyticsFile()));
    EXPECT_TRUE(host->notifications().pending().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "applications"));
}

// The records break different rules: a field is missing, has the wrong type (a delay of "long"),
// is empty, or is a number that cannot be used, such as the id 1.5 or NaN seconds.
// shortcutFileLink is well formed and fails later, at the check of the link, so it expects another
// log text.
INSTANTIATE_TEST_SUITE_P(
    Records, BadCalls,
    ::testing::Values(
        BadCall{"unknownCommand", "PLUMTOY_TELEPORT", reel::Value::record({{"to", "moon"}})},
        BadCall{"emptyName", "", {}},
        BadCall{"infoNotText", "PLUMTOY_SHOW_INFO", reel::Value::record({{"info", 5}})},
        BadCall{"infoNoRecord", "PLUMTOY_SHOW_INFO", {}},
        BadCall{"infoAsList", "PLUMTOY_SHOW_INFO", reel::Value::list({"hi"})},
        BadCall{"delayNotNumber", "PLUMTOY_SHOW_INFO",
                reel::Value::record({{"info", "hi"}, {"delay", "long"}})},
        BadCall{"trackNoKey", "PLUMTOY_GOOGLE_ANALYTICS", reel::Value::record({{"data", 1}})},
        BadCall{"trackEmptyKey", "PLUMTOY_GOOGLE_ANALYTICS", reel::Value::record({{"key", ""}})},
        BadCall{"trackFlagNotFlag", "PLUMTOY_GOOGLE_ANALYTICS",
                reel::Value::record({{"key", "k"}, {"toRigKit", "yes"}})},
        BadCall{"alertTitleNotText", "PLUMTOY_BASE_ALERT",
                reel::Value::record({{"title", 3}, {"message", "m"}})},
        BadCall{"alertHandlerNotCallable", "PLUMTOY_BASE_ALERT",
                reel::Value::record({{"title", "t"}, {"handler", "call me"}})},
        BadCall{"notificationNoId", "PLUMTOY_BASE_ADD_LN",
                reel::Value::record({{"seconds", 5.0}, {"title", "t"}})},
        BadCall{"notificationFractionalId", "PLUMTOY_BASE_ADD_LN",
                reel::Value::record({{"id", 1.5}, {"seconds", 5.0}})},
        BadCall{"notificationNaNSeconds", "PLUMTOY_BASE_ADD_LN",
                reel::Value::record({{"id", 100},
                                     {"seconds", std::numeric_limits<double>::quiet_NaN()}})},
        BadCall{"cancelWithoutId", "PLUMTOY_BASE_CANCEL_LN", reel::Value::record({})},
        BadCall{"remoteConfigNoHandler", "PLUMTOY_REMOTE_CONFIG_COMPLETE_CB",
                reel::Value::record({})},
        BadCall{"deviceMessageHandlerNotCallable", "PLUMTOY_TV_MESSAGE_CB",
                reel::Value::record({{"handler", 1}})},
        BadCall{"shortcutNoUrl", "PLUMTOY_UTIL_CREATE_SHORTCUT",
                reel::Value::record({{"name", "n"}})},
        BadCall{"shortcutIconNotBytes", "PLUMTOY_UTIL_CREATE_SHORTCUT",
                reel::Value::record(
                    {{"name", "n"}, {"url", "https://a.example/"}, {"icon", "icon.png"}})},
        BadCall{"shortcutFileLink", "PLUMTOY_UTIL_CREATE_SHORTCUT",
                reel::Value::record({{"name", "n"}, {"url", "file:///etc/passwd"}}),
                "not a web link"},
        BadCall{"bannerNoFlag", "PLUMTOY_SET_BANNER_AD_VISIBLE", reel::Value::record({})},
        BadCall{"appDetailEmptyId", "PLUMTOY_SHOW_APP_DETAIL", reel::Value::record({{"id", ""}})}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(DesktopHostCommands, ACallWithoutACommandNameIsRefused) {
    startHost();
    reel::Value service = reel::ServiceSlot::lookup(DesktopHost::SLOT_NAME);
    // Once with no arguments at all, once with a number where the name belongs: both count as a
    // call without a name.
    EXPECT_TRUE(service.call({}).isNull());
    EXPECT_TRUE(service.call({reel::Value(12), reel::Value::record({})}).isNull());
    EXPECT_TRUE(logged("without a name"));
}

// --- platform facts and the wall list ---

TEST_F(DesktopHostCommands, PlatformFactsComeFromTheSettingsFile) {
    // Only some keys are given. Those left out keep their defaults, which is why the TV question
    // below is still answered with false.
    writeFile(dir / "host.json", R"({"platformID": "com.example.cat", "isAmazon": true,
        "moreGames": [{"icon": "https://g.example/1.png", "name": "One"},
                      {"icon": "https://g.example/2.png"}]})");
    settings.configFile = (dir / "host.json").string();
    startHost();
    EXPECT_EQ(send("PLUMTOY_PLATFORM_ID"), reel::Value("com.example.cat"));
    EXPECT_EQ(send("PLUMTOY_IS_AMAZON"), reel::Value(true));
    EXPECT_EQ(send("PLUMTOY_IS_TV"), reel::Value(false));
    reel::Value wall = send("PLUMTOY_GET_APP_STORE_DATA");
    ASSERT_TRUE(wall.isList());
    ASSERT_EQ(wall.size(), 2u);
    // The second entry has no name and is kept all the same, so an incomplete entry does not
    // shorten the list.
    EXPECT_EQ(wall.at(1).get("icon"), reel::Value("https://g.example/2.png"));
}

TEST_F(DesktopHostCommands, WithoutASettingsFileTheDefaultsAnswer) {
    startHost();
    // Compared with a fresh HostConfig, not with a fixed text, so the default can change in one
    // place.
    EXPECT_EQ(send("PLUMTOY_PLATFORM_ID"), reel::Value(HostConfig{}.platformID));
    EXPECT_EQ(send("PLUMTOY_IS_AMAZON"), reel::Value(false));
    // An empty list, not null: callers can go through the answer without a check.
    EXPECT_EQ(send("PLUMTOY_GET_APP_STORE_DATA"), reel::Value(reel::ValueList{}));
    EXPECT_EQ(send("PLUMTOY_VIDEO_AD_IS_SET"), reel::Value(false));
}

TEST_F(DesktopHostCommands, AMalformedSettingsFileStillStartsWithTheDefaults) {
    writeFile(dir / "host.json", "{ not json");
    settings.configFile = (dir / "host.json").string();
    startHost();
    EXPECT_EQ(send("PLUMTOY_PLATFORM_ID"), reel::Value(HostConfig{}.platformID));
    // The broken file costs only its own settings; the log is the one place that tells why the
    // defaults are in use.
    EXPECT_TRUE(logged("not valid JSON")) << allLog();
}

// --- analytics ---

TEST_F(DesktopHostCommands, EachEventIsOneJsonLineInThePrivateFolder) {
    startHost();
    // Moves the game clock on, so the time written with the event is not simply zero.
    advance(1000);
    send("PLUMTOY_API_INIT", reel::Value::record({{"version", "3.2"}}));
    send("PLUMTOY_GOOGLE_ANALYTICS",
         reel::Value::record({{"key", "ulevelcomp_time"},
                              {"data", reel::Value::record({{"id", "QB207_heart_2"},
                                                            {"value", 95},
                                                            {"action", "connect"},
                                                            {"result", true}})},
                              {"toRigKit", true}}));
    send("PLUMTOY_GOOGLE_ANALYTICS",
         reel::Value::record({{"key", "QB207_heart_2/Init"}, {"data", reel::Value()}}));
    EXPECT_EQ(host->analyticsFile(), dir / "private" / "analytics.jsonl");
    auto lines = readLines(host->analyticsFile());
    // Three commands were sent but two lines are expected: PLUMTOY_API_INIT is not an analytics
    // event and writes none.
    ASSERT_EQ(lines.size(), 2u);
    auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["key"], "ulevelcomp_time");
    EXPECT_EQ(first["data"]["result"], true);
    EXPECT_EQ(first["toRigKit"], true);
    // The clock stands still after the commands, so the written game time can be compared exactly.
    EXPECT_EQ(first["gameMs"].get<double>(), clock.nowMs());
    EXPECT_THAT(first["time"].get<std::string>(), ::testing::StartsWith("2027-01-"));
    auto second = nlohmann::json::parse(lines[1]);
    // The second event left the flag out, which is written as false and not omitted; its empty
    // data is written as null.
    EXPECT_EQ(second["toRigKit"], false);
    EXPECT_TRUE(second["data"].is_null());
    EXPECT_TRUE(logged("ulevelcomp_time"));
}

TEST_F(DesktopHostCommands, TheAnalyticsFileCanBeChosen) {
    // The folder does not exist beforehand, so the host has to make it for the chosen file.
    settings.analyticsLog = (dir / "elsewhere" / "events.jsonl").string();
    startHost();
    send("PLUMTOY_GOOGLE_ANALYTICS", reel::Value::record({{"key", "uappwall_init"}}));
    EXPECT_EQ(readLines(dir / "elsewhere" / "events.jsonl").size(), 1u);
    // A chosen file replaces the usual one; events are not written to both.
    EXPECT_FALSE(std::filesystem::exists(dir / "private" / "analytics.jsonl"));
}

// --- links ---

TEST_F(DesktopHostCommands, TheWallAndStorePagesOpenWithTheLinkOpener) {
    // The store link ends in "id=", and the requested id is put directly behind it.
    writeFile(dir / "host.json", R"({"moreGamesLink": "https://games.example/more",
        "storePageLink": "https://store.example/details?id="})");
    settings.configFile = (dir / "host.json").string();
    startHost();
    send("PLUMTOY_MORE_GAME");
    send("PLUMTOY_OPEN_APP_STORE");
    // An id cannot add query keys or path steps to the store address.
    send("PLUMTOY_SHOW_APP_DETAIL", reel::Value::record({{"id", "com.cat&x=1/../y"}}));
    // The first two commands open the same wall link. In the id, & becomes %26, = becomes %3D and
    // / becomes %2F, while the dots stay, so the whole text remains one value of the query.
    EXPECT_THAT(opened, ::testing::ElementsAre(
                            "https://games.example/more", "https://games.example/more",
                            "https://store.example/details?id=com.cat%26x%3D1%2F..%2Fy"));
}

TEST_F(DesktopHostCommands, OnlyWebLinksAreOpened) {
    // Links from the settings file go through the same check as links that arrive with a command.
    writeFile(dir / "host.json", R"({"moreGamesLink": "file:///etc/passwd"})");
    settings.configFile = (dir / "host.json").string();
    startHost();
    send("PLUMTOY_MORE_GAME");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(logged("not a web link"));
}

TEST_F(DesktopHostCommands, TheBadgeOpensTheWallWhenTapped) {
    writeFile(dir / "host.json", R"({"moreGamesLink": "https://games.example/more"})");
    settings.configFile = (dir / "host.json").string();
    startHost();
    send("PLUMTOY_SHOW_APP_STORE_LOGO");
    auto* badge = onLayer("appStoreBadge");
    ASSERT_NE(badge, nullptr);
    tapOn(*badge);
    EXPECT_THAT(opened, ::testing::ElementsAre("https://games.example/more"));
    // The badge takes the tap for itself: nothing underneath receives it.
    EXPECT_EQ(gameClicks, 0);
    send("PLUMTOY_HIDE_APP_STORE_LOGO");
    // Hiding takes the badge off the layer, so the lookup by name finds nothing.
    EXPECT_EQ(onLayer("appStoreBadge"), nullptr);
}

// --- remote configuration ---

TEST_F(DesktopHostCommands, RemoteConfigurationArrivesAShortTimeAfterRegistration) {
    // Twelve bytes: eight up to the second line break, then the four letters of "rest". The size
    // checked further down comes from here.
    writeFile(dir / "icon.png", "\x89PNG\r\n\x1a\nrest");
    // The icon is given by its bare file name, found in the folder that holds the settings file,
    // and reaches the handler as bytes instead of a name.
    writeFile(dir / "host.json", R"({"remoteConfig": {"mgLink": "https://mg.example/",
        "scName": "Cat games", "scIcon": "icon.png"}})");
    settings.configFile = (dir / "host.json").string();
    settings.remoteConfigDelayMs = 800;
    startHost();
    // The handler writes to this list by reference, so the list has to live as long as calls may
    // still arrive.
    std::vector<reel::Value> delivered;
    reel::Value handler(reel::Function([&](const reel::ValueList& args) {
        delivered.push_back(args.empty() ? reel::Value() : args[0]);
        return reel::Value();
    }));
    send("PLUMTOY_REMOTE_CONFIG_COMPLETE_CB", reel::Value::record({{"handler", handler}}));
    // With a delay of 800 ms, nothing may have come after 700, and the record must be there after
    // 900.
    advance(700);
    EXPECT_TRUE(delivered.empty());
    advance(200);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].get("mgLink"), reel::Value("https://mg.example/"));
    EXPECT_EQ(delivered[0].get("scName"), reel::Value("Cat games"));
    ASSERT_TRUE(delivered[0].get("scIcon").isBytes());
    EXPECT_EQ(delivered[0].get("scIcon").size(), 12u);
    // A long further wait shows that one registration brings one delivery, not a repeated one.
    advance(5000);
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(DesktopHostCommands, AHostGoneBeforeDeliveryCallsNothing) {
    startHost();
    int calls = 0;
    reel::Value handler(reel::Function([&](const reel::ValueList&) {
        ++calls;
        return reel::Value();
    }));
    send("PLUMTOY_REMOTE_CONFIG_COMPLETE_CB", reel::Value::record({{"handler", handler}}));
    // Falls between registration and delivery. The waiting call must be dropped with the host, or
    // it would run against an object that no longer exists.
    host.reset();
    advance(5000);
    EXPECT_EQ(calls, 0);
}

// --- adverts ---

TEST_F(DesktopHostCommands, AdvertsOffAreOnlyLogged) {
    startHost();
    send("PLUMTOY_SHOW_SCENE_CHANGE_AD");
    // Commands that report back say false, so the game can tell that no advert came up.
    EXPECT_EQ(send("PLUMTOY_SHOW_EMBED_UI_AD"), reel::Value(false));
    send("PLUMTOY_SET_BANNER_AD_VISIBLE", reel::Value::record({{"visible", true}}));
    EXPECT_EQ(send("PLUMTOY_VIDEO_AD_IS_READY"), reel::Value(false));
    EXPECT_EQ(send("PLUMTOY_SHOW_VIDEO_AD"), reel::Value(false));
    // Nothing may be drawn in this mode, even though the log lines below show that the requests
    // were understood.
    EXPECT_FALSE(host->layer().fullScreenAdShowing());
    EXPECT_FALSE(host->layer().bannerVisible());
    EXPECT_FALSE(host->layer().embedAdShowing());
    EXPECT_TRUE(logged("scene-change advert (adverts are off)")) << allLog();
    EXPECT_TRUE(logged("banner advert shown (adverts are off)"));
}

class PlaceholderAdverts : public HostFixture {
  protected:
    void SetUp() override {
        // The mode is set before the start, because the tests of this class send their commands
        // right away.
        settings.ads = AdMode::Placeholder;
        startHost();
    }
};

TEST_F(PlaceholderAdverts, SceneChangeAdvertCoversTheGameThenClosesAfterTwoSeconds) {
    send("PLUMTOY_SHOW_SCENE_CHANGE_AD");
    ASSERT_TRUE(host->layer().fullScreenAdShowing());
    tap(30, 30);  // outside the card, still on the advert
    // The first tap closed it; the game never saw it.
    EXPECT_EQ(gameClicks, 0);
    EXPECT_FALSE(host->layer().fullScreenAdShowing());

    send("PLUMTOY_SHOW_SCENE_CHANGE_AD");
    // Just short of the two seconds; the next step ends at 2050 ms, just after them.
    advance(1950);
    EXPECT_TRUE(host->layer().fullScreenAdShowing());
    advance(100);
    EXPECT_FALSE(host->layer().fullScreenAdShowing());
    tap(30, 30);
    // The same spot now reaches the game, so a closed advert leaves no invisible cover behind.
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(PlaceholderAdverts, BannerIsAStripAtTheBottom) {
    send("PLUMTOY_SET_BANNER_AD_VISIBLE", reel::Value::record({{"visible", true}}));
    auto* strip = onLayer("bannerStrip");
    ASSERT_NE(strip, nullptr);
    // Measured in stage coordinates, where the stage is 375 wide and 512 high: the strip spans the
    // full width and ends at the lower edge.
    reel::Rectangle r = strip->getBounds(&stage);
    EXPECT_NEAR(r.bottom(), 512, 1);
    EXPECT_NEAR(r.width, 375, 1);
    EXPECT_LT(r.height, 80);
    // A tap near the top, away from the strip. It must reach the game, so the layer catches taps
    // only where something is drawn.
    tap(187, 20);
    EXPECT_EQ(gameClicks, 1);
    send("PLUMTOY_SET_BANNER_AD_VISIBLE", reel::Value::record({{"visible", false}}));
    EXPECT_EQ(onLayer("bannerStrip"), nullptr);
}

TEST_F(PlaceholderAdverts, EmbeddedAdvertIsASmallCardAndAnswersTrue) {
    EXPECT_EQ(send("PLUMTOY_SHOW_EMBED_UI_AD"), reel::Value(true));
    auto* card = onLayer("embedAdCard");
    ASSERT_NE(card, nullptr);
    reel::Rectangle r = card->getBounds(&stage);
    // At most 262.5 wide and 204.8 high on the 375 by 512 stage, so most of the game stays in
    // view.
    EXPECT_LT(r.width, 375 * 0.7);
    EXPECT_LT(r.height, 512 * 0.4);
    // Beside the card the game gets the tap and the count rises to 1. The tap on the card closes
    // it and leaves the count at 1.
    tap(10, 10);
    EXPECT_EQ(gameClicks, 1);
    tapOn(*card);
    EXPECT_FALSE(host->layer().embedAdShowing());
    EXPECT_EQ(gameClicks, 1);

    // Left alone, it closes by itself.
    send("PLUMTOY_SHOW_EMBED_UI_AD");
    // Checked 50 ms before the limit and, after the next step, 50 ms past it. The constant is used
    // so the test follows a change of the limit.
    advance(DesktopHost::EMBED_AD_MS - 50);
    EXPECT_TRUE(host->layer().embedAdShowing());
    advance(100);
    EXPECT_FALSE(host->layer().embedAdShowing());
}

TEST_F(PlaceholderAdverts, VideoAdvertIsReadyUnlessOneIsShowing) {
    // Whether video adverts are set up at all. This stays apart from being ready, which changes
    // while one is on show.
    EXPECT_EQ(send("PLUMTOY_VIDEO_AD_IS_SET"), reel::Value(true));
    EXPECT_EQ(send("PLUMTOY_VIDEO_AD_IS_READY"), reel::Value(true));
    EXPECT_EQ(send("PLUMTOY_SHOW_VIDEO_AD"), reel::Value(true));
    EXPECT_EQ(send("PLUMTOY_VIDEO_AD_IS_READY"), reel::Value(false));
    // A second request during the first advert is refused with false and not queued: once the
    // first has run out, the host is ready again at once.
    EXPECT_EQ(send("PLUMTOY_SHOW_VIDEO_AD"), reel::Value(false));
    advance(DesktopHost::VIDEO_AD_MS + 50);
    EXPECT_EQ(send("PLUMTOY_VIDEO_AD_IS_READY"), reel::Value(true));
}

}  // namespace
}  // namespace kh::host
