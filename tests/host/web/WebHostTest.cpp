// The web page's host: commands answered as the desktop answers them, except analytics
// (console and ring), local notifications (none) and the home-screen shortcut (the
// browser's install prompt).
#include "../HostFixture.h"
#include "host/web/WebHost.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace kh::host::test {
namespace {

// Runs a web host over the fixture's stage and environment, and keeps what the page would receive:
// the console lines and the requests for an install prompt.
class WebHostCommands : public HostFixture {
  protected:
    // The callbacks use console and prompts, which are declared after web and so would be
    // destroyed before it. Resetting web here ends the host while they still exist.
    ~WebHostCommands() override {
        web.reset();
        reel::ServiceSlot::reset();
    }
    void startWeb(bool promptAvailable = false) {
        prompt = promptAvailable;
        // The settings are handed over here, so a test has to change them before it calls
        // startWeb.
        web = std::make_unique<WebHost>(
            settings, environment(),
            [this](const WebHost::AnalyticsEvent& e) {
                console.push_back(e.key + " " + e.dataJson);
            },
            [this] {
                ++prompts;
                return prompt;
            });
        stage.addChild(web->layer().root());
        web->start();
    }
    std::unique_ptr<WebHost> web;
    std::vector<std::string> console;
    // What the prompt callback answers: true stands for a browser that can show its install
    // prompt.
    bool prompt = false;
    // Counts each request, also those answered with false.
    int prompts = 0;
};

TEST_F(WebHostCommands, AnalyticsGoToTheConsoleAndTheRingNotToAFile) {
    startWeb();
    // Moves the clock on, so that the event's time is not compared with the starting time.
    advance(500);
    send("PLUMTOY_GOOGLE_ANALYTICS",
         reel::Value::record(
             {{"key", "ulevelcomp_time"},
              {"data", reel::Value::record({{"id", "QB207_heart_2"}, {"value", 95}})},
              {"toRigKit", true}}));
    ASSERT_EQ(web->analytics().size(), 1u);
    const auto& event = web->analytics().front();
    EXPECT_EQ(event.key, "ulevelcomp_time");
    EXPECT_TRUE(event.toRigKit);
    EXPECT_DOUBLE_EQ(event.gameMs, clock.nowMs());
    // The data travels as JSON text. Parsing it back shows that 95 is still a number and did not
    // become a string.
    EXPECT_EQ(nlohmann::json::parse(event.dataJson)["value"], 95);
    EXPECT_THAT(console, ::testing::ElementsAre(::testing::StartsWith("ulevelcomp_time {")));
    EXPECT_FALSE(std::filesystem::exists(dir / "private" / "analytics.jsonl"));
}

TEST_F(WebHostCommands, TheRingKeepsTheLatestEvents) {
    startWeb();
    // Ten events more than the ring holds: e0 to e9 are pushed out, so the front is e10 and the
    // back is the last one sent.
    for (std::size_t i = 0; i < WebHost::ANALYTICS_RING + 10; ++i) {
        send("PLUMTOY_GOOGLE_ANALYTICS", reel::Value::record({{"key", "e" + std::to_string(i)}}));
    }
    ASSERT_EQ(web->analytics().size(), WebHost::ANALYTICS_RING);
    EXPECT_EQ(web->analytics().front().key, "e10");
    EXPECT_EQ(web->analytics().back().key, "e" + std::to_string(WebHost::ANALYTICS_RING + 9));
}

TEST_F(WebHostCommands, AnEventWithoutAKeyIsRefusedWithALogLine) {
    startWeb();
    // An empty key and an argument that is not a record are refused alike: the answer is null and
    // the ring stays empty.
    EXPECT_TRUE(send("PLUMTOY_GOOGLE_ANALYTICS", reel::Value::record({{"key", ""}})).isNull());
    EXPECT_TRUE(send("PLUMTOY_GOOGLE_ANALYTICS", reel::Value(3)).isNull());
    EXPECT_TRUE(web->analytics().empty());
    EXPECT_TRUE(logged("PLUMTOY_GOOGLE_ANALYTICS: refused")) << allLog();
}

TEST_F(WebHostCommands, NotificationsAreNoneWithALogLine) {
    startWeb();
    send("PLUMTOY_BASE_ADD_LN",
         reel::Value::record({{"id", 101}, {"seconds", 86400}, {"title", "The cat misses you"}}));
    const reel::Value data = send("PLUMTOY_BASE_GET_LN_DATA");
    // The answer still has a list under pending, though an empty one, so a game that reads its
    // size gets 0.
    ASSERT_TRUE(data.get("pending").isList());
    EXPECT_EQ(data.get("pending").size(), 0u);
    send("PLUMTOY_BASE_CANCEL_LN");
    EXPECT_TRUE(logged("notification 101 not scheduled")) << allLog();
    EXPECT_FALSE(std::filesystem::exists(dir / "private" / "host-notifications.json"));
}

TEST_F(WebHostCommands, OtherCommandsAnswerAsOnADesktop) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the host starts.
    std::ofstream(dir / "host.json") << R"({"platformID": "com.kittyheart.web",
        "moreGamesLink": "https://games.example/more"})";
    settings.configFile = (dir / "host.json").string();
    startWeb();
    EXPECT_EQ(send("PLUMTOY_PLATFORM_ID"), reel::Value("com.kittyheart.web"));
    send("PLUMTOY_MORE_GAME");
    EXPECT_THAT(opened, ::testing::ElementsAre("https://games.example/more"));
    send("PLUMTOY_SHOW_INFO", reel::Value::record({{"info", "hello"}, {"delay", 1000}}));
    EXPECT_THAT(texts(*web->layer().root()), ::testing::HasSubstr("hello"));
}

TEST_F(WebHostCommands, AShortcutAsksForTheBrowsersInstallPrompt) {
    startWeb(true);
    send("PLUMTOY_UTIL_CREATE_SHORTCUT",
         reel::Value::record({{"name", "Free Games"}, {"url", "https://games.example/"}}));
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(logged("install prompt is shown")) << allLog();
    // The prompt takes the place of the desktop entry, so no folder for entries may appear.
    EXPECT_FALSE(std::filesystem::exists(dir / "applications"));
}

TEST_F(WebHostCommands, WithoutAnInstallPromptAToastSaysHowToAddIt) {
    startWeb(false);
    send("PLUMTOY_UTIL_CREATE_SHORTCUT", reel::Value::record({{"url", "https://games.example/"}}));
    // The host asks here too; it is the answer false that leads to the toast.
    EXPECT_EQ(prompts, 1);
    EXPECT_THAT(texts(*web->layer().root()), ::testing::HasSubstr("home screen"));
}

}  // namespace
}  // namespace kh::host::test
