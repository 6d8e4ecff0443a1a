/*
 * Drives the desktop host from the game's side and checks what the player would see. A test sends
 * a PLUMTOY command through the fixture, moves time on with advance, then looks at the named
 * objects on the host's layer, the log, or the files under dir. The host is started in SetUp, so a
 * test that needs other starting conditions closes it, changes dir or wallOffsetMs, and starts it
 * again. Clicks that reach the game are counted in gameClicks, which shows whether toasts let the
 * pointer through and whether alerts hold it back.
 */
#include "HostFixture.h"
#include "support/CaseName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kh::host {
namespace {

using ::readFile;
using test::HostFixture;
using ::testing::HasSubstr;

// --- toasts ---

class Toasts : public HostFixture {
  protected:
    void SetUp() override { startHost(); }
    // A null delay leaves the key out of the record altogether, so the host meets a missing delay
    // and not a null one.
    void showInfo(const std::string& text, reel::Value delay) {
        reel::Value args = reel::Value::record({{"info", text}});
        if (!delay.isNull()) args.set("delay", delay);
        send("PLUMTOY_SHOW_INFO", args);
    }
};

TEST_F(Toasts, ACardWithTheTextShowsForItsDelayThenFadesAway) {
    showInfo("模块加载失败：QB207_heart_3", 2000);
    auto* toast = onLayer("hostToast");
    ASSERT_NE(toast, nullptr);
    EXPECT_THAT(texts(*toast), HasSubstr("模块加载失败：QB207_heart_3"));
    EXPECT_TRUE(logged("toast: 模块加载失败：QB207_heart_3"));
    advance(1000);
    EXPECT_DOUBLE_EQ(toast->alpha(), 1.0);
    // 1000 + 1350 = 2350 ms is past the 2000 ms delay, so the card is partly faded. Another 500 ms
    // makes 2850 ms, and by then the card must be gone.
    advance(1350);
    EXPECT_GT(toast->alpha(), 0.0);
    EXPECT_LT(toast->alpha(), 1.0);
    advance(500);
    EXPECT_EQ(host->layer().toastCount(), 0u);
    // The card's object must leave the layer too; one left behind at alpha 0 would still be found
    // by its name.
    EXPECT_EQ(onLayer("hostToast"), nullptr);
}

// One delay as the game might send it, with the time the card should stay up for it. The name
// becomes the end of the test's name.
struct DelayCase {
    const char* name;
    reel::Value delay;
    double shownMs;
};

class ToastDelays : public Toasts, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(ToastDelays, UnusableDelaysFallBackAndLongOnesAreCapped) {
    showInfo("hello", GetParam().delay);
    // The card is looked at 100 ms before its time is up and 600 ms after it. For a delay of 1500
    // that means at 1400 ms and at 2100 ms: a card that leaves too soon fails the first look, one
    // that stays too long fails the second.
    advance(GetParam().shownMs - 100);
    EXPECT_EQ(host->layer().toastCount(), 1u);
    // Shown time plus the fades.
    advance(100 + 600);
    EXPECT_EQ(host->layer().toastCount(), 0u);
}

// A missing, zero or negative delay expects the default time. 86400000 ms is a whole day and
// expects the cap, while 1500.0 is within the range and is used as it is.
INSTANTIATE_TEST_SUITE_P(
    Delays, ToastDelays,
    ::testing::Values(DelayCase{"absent", reel::Value(), DesktopHost::DEFAULT_TOAST_MS},
                      DelayCase{"zero", reel::Value(0), DesktopHost::DEFAULT_TOAST_MS},
                      DelayCase{"negative", reel::Value(-500), DesktopHost::DEFAULT_TOAST_MS},
                      DelayCase{"real", reel::Value(1500.0), 1500},
                      DelayCase{"huge", reel::Value(86400000), DesktopHost::MAX_TOAST_MS}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Toasts, ToastsStackAndLetThePointerThroughToTheGame) {
    showInfo("one", 3000);
    showInfo("two", 3000);
    ASSERT_EQ(host->layer().toastCount(), 2u);
    auto* layer = onLayer("toasts")->asContainer();
    ASSERT_EQ(layer->numChildren(), 2);
    // Both bounds are taken in the stage's coordinates, so they can be compared. Child 0 is the
    // older card and must end at or above the top of the newer one, so that neither covers the
    // other.
    reel::Rectangle older = layer->getChildAt(0)->getBounds(&stage);
    reel::Rectangle newer = layer->getChildAt(1)->getBounds(&stage);
    EXPECT_LE(older.bottom(), newer.top());
    // The tap lands on a card, yet the game underneath has to count it.
    tapOn(*layer->getChildAt(1));
    EXPECT_EQ(gameClicks, 1);
}

// The parameter says how a popup gets in front of the host's layer: added after it, or already on
// the stage and moved up.
class LayerOrder : public Toasts, public ::testing::WithParamInterface<const char*> {};

TEST_P(LayerOrder, StaysAboveGamePopups) {
    auto popup = std::make_shared<reel::Sprite>();
    // The popup is filled over 375 by 512 so that a click which gets past the alert has something
    // to land on; popupClicks must stay 0.
    popup->graphics().beginFill(0xFFFFFF);
    popup->graphics().drawRect(0, 0, 375, 512);
    popup->graphics().endFill();
    int popupClicks = 0;
    popup->addEventListener(reel::MouseEvent::CLICK, [&](reel::Event&) { ++popupClicks; });
    const std::string how = GetParam();
    if (how == "addedAfter") {
        // No time passes between this and the check below, so the host's layer must be on top
        // again as soon as the popup is added.
        stage.addChild(popup);
    } else {
        // Brought to the front without a notice; caught before the next frame.
        stage.addChildAt(popup, 0);
        // Added at index 0, the popup starts at the bottom; only this index change puts it in
        // front.
        stage.setChildIndex(popup.get(), stage.numChildren() - 1);
        advance(20);
    }
    EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), host->layer().root().get());
    send("PLUMTOY_BASE_ALERT", reel::Value::record({{"title", "t"}, {"message", "m"}}));
    auto* yes = onLayer("alertYes");
    ASSERT_NE(yes, nullptr);
    // The child order alone does not show who gets the pointer. This tap does: it must close the
    // alert and leave the popup's count alone.
    tapOn(*yes);
    EXPECT_FALSE(host->layer().alertShowing());
    EXPECT_EQ(popupClicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Popups, LayerOrder, ::testing::Values("addedAfter", "broughtToFront"),
                         kh::test::CaseName());

// --- alerts ---

class Alerts : public HostFixture {
  protected:
    void SetUp() override { startHost(); }
    // Makes a handler that appends its first argument to answers, or an empty value when it is
    // called with none, so a test can check both how often it was called and with what. It
    // captures the fixture, so it must not be called after the test has ended.
    reel::Value recorder() {
        return reel::Value(reel::Function([this](const reel::ValueList& args) {
            answers.push_back(args.empty() ? reel::Value() : args[0]);
            return reel::Value();
        }));
    }
    // A null noLabel asks for an alert with one button. The message and the yes label are the same
    // in each alert sent from here, so tests tell alerts apart by their title.
    void alert(const std::string& title, reel::Value noLabel, reel::Value handler) {
        send("PLUMTOY_BASE_ALERT", reel::Value::record({{"title", title},
                                                        {"message", "Add a shortcut?"},
                                                        {"yesLabel", "OK"},
                                                        {"noLabel", noLabel},
                                                        {"handler", handler}}));
    }
    // What the handlers from recorder heard, in the order they were called.
    std::vector<reel::Value> answers;
};

// The layer name of a button and the value the handler should get when it is tapped.
struct AnswerCase {
    const char* button;
    bool answer;
};

class AlertAnswers : public Alerts, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AlertAnswers, TheHandlerHearsTheButtonTapped) {
    alert("Shortcut", "Cancel", recorder());
    auto* box = onLayer("hostAlert");
    ASSERT_NE(box, nullptr);
    // The expected string joins title and message with a bar, so it also requires that the message
    // comes directly after the title.
    EXPECT_THAT(texts(*box), HasSubstr("Shortcut|Add a shortcut?|"));
    EXPECT_THAT(texts(*box), HasSubstr("OK|"));
    EXPECT_THAT(texts(*box), HasSubstr("Cancel|"));
    auto* button = onLayer(GetParam().button);
    ASSERT_NE(button, nullptr);
    tapOn(*button);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], reel::Value(GetParam().answer));
    EXPECT_FALSE(host->layer().alertShowing());
    // The tap that answered the alert must not count as a click on the game as well.
    EXPECT_EQ(gameClicks, 0);
    EXPECT_TRUE(logged(std::string("alert answered: ") + (GetParam().answer ? "yes" : "no")));
    // Let the alert's objects go; nothing may call back afterwards.
    advance(100);
    // With the alert gone this place belongs to the game again, so the tap counts as its first
    // click and adds no answer.
    tap(187, 256);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(gameClicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, AlertAnswers,
                         ::testing::Values(AnswerCase{"alertYes", true},
                                           AnswerCase{"alertNo", false}),
                         kh::test::caseNameBy(&AnswerCase::button));

TEST_F(Alerts, IsModalAndHasNoSecondButtonWithoutANoLabel) {
    alert("提示", reel::Value(), recorder());
    EXPECT_NE(onLayer("alertYes"), nullptr);
    EXPECT_EQ(onLayer("alertNo"), nullptr);
    // Two taps near opposite corners, away from the alert's button. Neither may reach the game,
    // give an answer or close the alert.
    tap(5, 5);
    tap(370, 505);
    EXPECT_EQ(gameClicks, 0);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(host->layer().alertShowing());
}

TEST_F(Alerts, WithoutAHandlerTheAlertStillCloses) {
    send("PLUMTOY_BASE_ALERT", reel::Value::record({{"title", "提示"}, {"message", "m"}}));
    auto* yes = onLayer("alertYes");
    ASSERT_NE(yes, nullptr);
    // The default label when the game sends none.
    EXPECT_THAT(texts(*yes), HasSubstr("YES|"));
    // There is no handler to call, so closing must not depend on one.
    tapOn(*yes);
    EXPECT_FALSE(host->layer().alertShowing());
}

TEST_F(Alerts, AlertsWaitTheirTurn) {
    alert("first", reel::Value(), recorder());
    alert("second", "No", recorder());
    // Only the second alert counts as waiting; the first is already on the screen.
    EXPECT_EQ(host->layer().alertsWaiting(), 1u);
    EXPECT_THAT(texts(*onLayer("hostAlert")), HasSubstr("first|"));
    // Answering the first alert brings up the second without a further command. Each alert keeps
    // its own labels and handler, which is why the second has a no button and the first has none.
    tapOn(*onLayer("alertYes"));
    ASSERT_TRUE(host->layer().alertShowing());
    EXPECT_THAT(texts(*onLayer("hostAlert")), HasSubstr("second|"));
    tapOn(*onLayer("alertNo"));
    EXPECT_THAT(answers, ::testing::ElementsAre(reel::Value(true), reel::Value(false)));
}

TEST_F(Alerts, AHandlerMayAskForAnotherAlert) {
    // This handler sends a new alert while the first one is being answered. The new alert must
    // come up afterwards and not be closed or lost along with the old one.
    reel::Value again(reel::Function([this](const reel::ValueList&) {
        alert("again", reel::Value(), recorder());
        return reel::Value();
    }));
    alert("first", reel::Value(), again);
    tapOn(*onLayer("alertYes"));
    ASSERT_TRUE(host->layer().alertShowing());
    EXPECT_THAT(texts(*onLayer("hostAlert")), HasSubstr("again|"));
    tapOn(*onLayer("alertYes"));
    // The first alert's handler records nothing, so the one answer comes from the second alert.
    EXPECT_EQ(answers.size(), 1u);
}

// --- local notifications ---

class Notifications : public HostFixture {
  protected:
    void SetUp() override { startHost(); }
    // Schedules a notification the given number of seconds from now. The message is fixed, so a
    // shown toast reads as the title, a line break and that message; alertLabel and extraData are
    // sent as null.
    void schedule(int id, double seconds, const std::string& title) {
        send("PLUMTOY_BASE_ADD_LN", reel::Value::record({{"id", id},
                                                         {"seconds", seconds},
                                                         {"title", title},
                                                         {"message", "The kitty misses you"},
                                                         {"alertLabel", reel::Value()},
                                                         {"extraData", reel::Value()}}));
    }
    // The texts of the cards on the toast layer, in child order. Without such a layer the list is
    // empty, so a caller need not tell a missing layer from one without cards.
    std::vector<std::string> shownToasts() {
        std::vector<std::string> out;
        if (auto* layer = onLayer("toasts")) {
            for (const auto& child : layer->asContainer()->children()) {
                out.push_back(texts(*child));
            }
        }
        return out;
    }
};

TEST_F(Notifications, ShowAsAToastWhenDue) {
    schedule(101, 60, "Day one");
    // The notification is due at 60 s: nothing may show at 58 s, and the card must be there at 61
    // s.
    advance(58000);
    EXPECT_TRUE(shownToasts().empty());
    advance(3000);
    EXPECT_THAT(shownToasts(), ::testing::ElementsAre("Day one\nThe kitty misses you|"));
    // A notification leaves the pending list once it has been shown, so it cannot come due a
    // second time.
    EXPECT_TRUE(host->notifications().pending().empty());
    advance(120000);
    EXPECT_TRUE(logged("notification 101 due"));
}

TEST_F(Notifications, TheHostWakesTheLoopOnlyWhenOneComesDue) {
    // Nothing else of the host's is due: the loop may sleep as long as it likes.
    const double idle = loop.scheduler().nextDueMs() - clock.nowMs();
    EXPECT_GT(idle, DesktopHost::NOTIFICATION_CHECK_MAX_MS) << "nothing pending, no look";
    schedule(101, 7.5, "Soon");
    // 7.5 s is nearer than the longest wait between looks, so the next wake falls on the due time
    // itself, 7500 ms away.
    EXPECT_NEAR(loop.scheduler().nextDueMs() - clock.nowMs(), 7500, 1e-6);
    schedule(102, 3600, "Later");
    advance(7500);
    EXPECT_THAT(shownToasts(), ::testing::ElementsAre("Soon\nThe kitty misses you|"));
    // A far one is looked at again once a minute, as the two clocks may part.
    EXPECT_NEAR(loop.scheduler().nextDueMs() - clock.nowMs(),
                DesktopHost::NOTIFICATION_CHECK_MAX_MS, 1e-6);
    // Cancelling the last pending notification must also take the host's wake-up off the schedule,
    // which leaves the loop as idle as it was at the start.
    send("PLUMTOY_BASE_CANCEL_LN");
    EXPECT_GT(loop.scheduler().nextDueMs() - clock.nowMs(), DesktopHost::NOTIFICATION_CHECK_MAX_MS);
}

TEST_F(Notifications, SurviveAHostRestartAndFireWhenDue) {
    schedule(101, 3600, "Day one");
    schedule(102, 7200, "Day two");
    advance(1000);
    restartHost();
    ASSERT_EQ(host->notifications().pending().size(), 2u);
    reel::Value data = send("PLUMTOY_BASE_GET_LN_DATA");
    ASSERT_EQ(data.get("pending").size(), 2u);
    EXPECT_EQ(data.get("pending").at(0).get("id"), reel::Value(101));
    // One of the 3600 seconds went by before the restart, so 3599 are left. The wait goes on
    // across the restart and does not begin anew.
    EXPECT_NEAR(data.get("pending").at(0).get("seconds").toReal(), 3599, 0.01);
    // Together with the first second this makes 3601 s: past the first notification's 3600 s and
    // far from the second's 7200 s.
    advance(3600 * 1000);
    EXPECT_THAT(shownToasts(), ::testing::ElementsAre("Day one\nThe kitty misses you|"));
    ASSERT_EQ(host->notifications().pending().size(), 1u);
    // The second restart shows that the notification already shown is gone from the stored list
    // too; otherwise 101 would be loaded again.
    restartHost();
    ASSERT_EQ(host->notifications().pending().size(), 1u);
    EXPECT_EQ(host->notifications().pending()[0].id, 102);
}

TEST_F(Notifications, ThoseDueWhileTheGameWasClosedAreDroppedNotShown) {
    schedule(101, 60, "Day one");
    schedule(102, 86400, "Day two");
    // The host is closed before the wall clock is moved, so the next one meets the overdue
    // notification while loading its list and not while running. Two hours are 7200 s, past the 60
    // s of the first notification and short of the 86400 s of the second.
    host.reset();
    wallOffsetMs = 2 * 3600 * 1000;  // the player comes back two hours later
    startHost();
    advance(2000);
    EXPECT_TRUE(shownToasts().empty());
    EXPECT_TRUE(logged("notification 101 missed"));
    ASSERT_EQ(host->notifications().pending().size(), 1u);
    EXPECT_EQ(host->notifications().pending()[0].id, 102);
}

TEST_F(Notifications, CancelledByIdOrAll) {
    schedule(100, 10, "a");
    schedule(101, 10, "b");
    schedule(102, 10, "c");
    // With an id only that notification goes; without arguments the command clears the list. The
    // restart after each shows that the stored list was changed and not only the one in memory.
    send("PLUMTOY_BASE_CANCEL_LN", reel::Value::record({{"id", 101}}));
    EXPECT_EQ(host->notifications().pending().size(), 2u);
    restartHost();
    EXPECT_EQ(host->notifications().pending().size(), 2u);
    send("PLUMTOY_BASE_CANCEL_LN");
    EXPECT_TRUE(host->notifications().pending().empty());
    // All three were due at 10 s, so after 20 s any that had survived the cancelling would have
    // shown.
    advance(20000);
    EXPECT_TRUE(shownToasts().empty());
    restartHost();
    EXPECT_TRUE(host->notifications().pending().empty());
}

TEST_F(Notifications, ACorruptListIsKeptAsideAndTheHostStillStarts) {
    // The host is closed first, so that the next start is the one that reads the broken file. The
    // text written is JSON cut off inside its list.
    host.reset();
    ::writeFile(dir / "private" / "host-notifications.json", "{\"notifications\": [");
    startHost();
    EXPECT_TRUE(host->notifications().pending().empty());
    EXPECT_TRUE(logged("kept as")) << allLog();
    // The host must still be able to take and show new notifications after setting the bad list
    // aside: this one is due at 5 s and is looked for at 6 s.
    schedule(100, 5, "fresh");
    advance(6000);
    EXPECT_EQ(shownToasts().size(), 1u);
}

// --- home-screen shortcuts ---

class Shortcuts : public HostFixture {
  protected:
    void SetUp() override { startHost(); }
    // A folder that does not exist counts as empty, because the directory iterator would throw on
    // it. The iterator's order is not fixed, so tests use the first entry only after checking that
    // there is just one.
    std::vector<std::filesystem::path> entries() {
        std::vector<std::filesystem::path> out;
        if (!std::filesystem::exists(dir / "applications")) return out;
        for (const auto& e : std::filesystem::directory_iterator(dir / "applications")) {
            out.push_back(e.path());
        }
        return out;
    }
};

TEST_F(Shortcuts, BecomeADesktopEntryWithTheNameLinkAndIcon) {
    // The PNG signature followed by plain text. That is enough here, since the written icon is
    // only compared with these bytes.
    const std::string png = "\x89PNG\r\n\x1a\nicon-bytes";
    send("PLUMTOY_UTIL_CREATE_SHORTCUT",
         reel::Value::record({{"name", "Free Games\nExec=/bin/sh"},
                              {"url", "https://games.example/free?from=cat"},
                              {"icon", reel::Bytes(png.begin(), png.end())}}));
    auto files = entries();
    ASSERT_EQ(files.size(), 1u) << allLog();
    const std::string text = readFile(files[0]);
    // The line break in the name has to be written as a backslash and an n. Written as a real
    // break it would end the Name line and begin a second Exec line.
    EXPECT_THAT(text, HasSubstr("\nName=Free Games\\nExec=/bin/sh\n"));
    // The one Exec line is the entry's own; the name's line break stays in the name.
    EXPECT_THAT(text, HasSubstr("\nExec=xdg-open \"https://games.example/free?from=cat\"\n"));
    // The first and the last match are at the same place, so there is exactly one such line.
    EXPECT_EQ(text.find("\nExec="), text.rfind("\nExec="));
    // The icon is written into the private folder and named by its absolute path.
    auto iconAt = text.find("\nIcon=");
    ASSERT_NE(iconAt, std::string::npos);
    // The match "\nIcon=" is 6 characters long, so the path begins at iconAt + 6. The search for
    // its end begins at iconAt + 1, to step over the line break that opens the match itself.
    std::filesystem::path icon = text.substr(iconAt + 6, text.find('\n', iconAt + 1) - iconAt - 6);
    EXPECT_TRUE(icon.is_absolute());
    EXPECT_EQ(readFile(icon), png);
    EXPECT_TRUE(logged("shortcut \"Free Games\nExec=/bin/sh\" created"));
    EXPECT_EQ(host->layer().toastCount(), 1u);

    // Asking again for the same link replaces the entry instead of adding a second one.
    send("PLUMTOY_UTIL_CREATE_SHORTCUT",
         reel::Value::record({{"name", "Games"}, {"url", "https://games.example/free?from=cat"}}));
    files = entries();
    ASSERT_EQ(files.size(), 1u);
    // The second command brings no icon, so the new entry names the theme's icon and no longer the
    // file written before.
    EXPECT_THAT(readFile(files[0]), HasSubstr("\nIcon=applications-games\n"));
}

// The icons' folder made a link out of the data folder: the icon is not written there,
// and the shortcut falls back to the theme's icon.
TEST_F(Shortcuts, AnIconFolderThatIsASymlinkIsNotWrittenThrough) {
    const auto outside = dir / "elsewhere";
    // The link's target has to exist. With a dangling link the write could fail by itself and the
    // test would show nothing.
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(dir / "private");
    std::filesystem::create_symlink(outside, dir / "private" / "shortcut-icons");
    const std::string png = "\x89PNG\r\n\x1a\nicon-bytes";
    send("PLUMTOY_UTIL_CREATE_SHORTCUT",
         reel::Value::record({{"name", "Games"},
                              {"url", "https://games.example/"},
                              {"icon", reel::Bytes(png.begin(), png.end())}}));
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    const auto files = entries();
    ASSERT_EQ(files.size(), 1u) << allLog();
    EXPECT_THAT(readFile(files[0]), HasSubstr("\nIcon=applications-games\n"));
}

TEST_F(Shortcuts, AnEmptyNameGetsTheDefaultAndTheEntryValidates) {
    // A name made only of spaces counts as empty.
    send("PLUMTOY_UTIL_CREATE_SHORTCUT",
         reel::Value::record({{"name", "  "}, {"url", "https://games.example/"}}));
    auto files = entries();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_THAT(readFile(files[0]), HasSubstr("\nName=Free Games\n"));
    // A nonzero status means the shell did not find the tool. The name has been checked by then,
    // so the skip leaves out only the validation.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    // The quotes keep a path with blanks in it as one argument for the shell.
    const std::string cmd = "desktop-file-validate '" + files[0].string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << readFile(files[0]);
}

}  // namespace
}  // namespace kh::host
