/*
 * Checks which links LinkOpener hands to its launcher and what it makes of the answer. A launcher
 * is a function that takes an argument vector and returns whether the program started. The tests
 * of open() pass in a recorder, so they start no program; the last test runs the real spawning
 * launcher.
 */
#include "reel/platform/LinkOpener.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

struct RecordingLauncher {
    std::vector<std::vector<std::string>> calls;
    bool succeed = true;

    // The lambda captures this, so the recorder must outlive the opener built from it. succeed is
    // read at each call, not when the launcher is made.
    LinkOpener::Launcher launcher() {
        return [this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return succeed;
        };
    }
};

class LinkOpenerRefuses : public ::testing::TestWithParam<const char*> {};

// The recorder would answer true, so a false result has to come from the opener's own check of the
// link.
TEST_P(LinkOpenerRefuses, NonWebOrMalformedLinksNeverReachTheLauncher) {
    RecordingLauncher recorder;
    LinkOpener opener(recorder.launcher());
    EXPECT_FALSE(opener.open(GetParam()));
    EXPECT_TRUE(recorder.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkOpenerRefuses,
    ::testing::Values("", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c",
                      "ftp://example.com/x", "market://details?id=air.x", "itms-apps://x",
                      "/usr/bin/xcalc", "--help", "-e http://x", "http:/example.com", "http://",
                      "https:///path", "http://:80/", "http://host:port/", "http://host:123456/",
                      "http://exa mple.com/", "http://x.com/\n--x", "http://x.com/\x01",
                      "http://x.com\\@evil", "http://[::1/", "httpx://example.com",
                      "data:text/html,hi", "about:blank"));

TEST(LinkOpener, WebLinksGoToXdgOpenAsOneArgument) {
    RecordingLauncher recorder;
    LinkOpener opener(recorder.launcher());
    const std::vector<std::string> links = {
        "http://play.google.com/store/apps/details?id=air.com.plumtoy.kitty&x=$(reboot);a",
        "HTTPS://apps.apple.com/app/id123", "https://user@host.example:8443/a#frag",
        "http://[::1]:8080/", "https://www.amazon.com/gp/mas/dl/android?p=air.x"};
    for (const std::string& link : links) {
        EXPECT_TRUE(opener.open(link)) << link;
    }
    ASSERT_EQ(recorder.calls.size(), links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
        // The link must arrive unchanged as a single element, with its $( ) and ; intact and the
        // upper-case scheme left as typed.
        EXPECT_EQ(recorder.calls[i], (std::vector<std::string>{"xdg-open", links[i]}));
    }
}

TEST(LinkOpener, ALauncherThatCannotStartIsAFailure) {
    RecordingLauncher recorder;
    recorder.succeed = false;
    LinkOpener opener(recorder.launcher());
    EXPECT_FALSE(opener.open("https://example.com/"));
    // One call shows that the link passed the check, that the failure came from the launcher, and
    // that it was not tried again.
    EXPECT_EQ(recorder.calls.size(), 1u);
}

TEST(LinkOpener, SpawnLauncherReportsAProgramThatDoesNotExist) {
    const auto launch = LinkOpener::spawnLauncher();
    EXPECT_FALSE(launch({"reel-no-such-program-here", "x"}));
    // An empty vector names no program to start, and must give false too.
    EXPECT_FALSE(launch({}));
    // `true` exists everywhere and exits at once: a real start, argument vector and all.
    EXPECT_TRUE(launch({"true", "https://example.com/ ; rm -rf /"}));
}

}  // namespace
}  // namespace reel
