// The parental gate in front of everything that leaves the game: the question, the
// keypad played by pointer, passing, cancelling, wrong numbers, the burst of random taps
// that never gets through, and the host's switch that restores the direct paths.
#include "AdFixture.h"
#include "modules/ad/AppStoreButton.h"
#include "modules/ad/GateQuestion.h"
#include "modules/ad/MiniGame.h"
#include "modules/ad/ParentalGate.h"
#include "modules/ad/ShortcutAlert.h"
#include "modules/ad/ShortcutButton.h"
#include "property/core/PopupProperty.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/TextField.h"
#include "runtime/Runtime.h"

#include <gmock/gmock.h>

#include <functional>
#include <random>
#include <set>

namespace kh::test {
namespace {

using ::testing::ElementsAre;

// Plays the parental gate by pointer: a request opens a popup asking for a number spelt in words,
// and the requested action runs only after that number is typed and confirmed. The fixture
// switches the gate on through the host's settings and fixes the random seed, so runs repeat.
// Helpers tap keys at their place on the stage, so layout and hit testing take part. A gate ends
// by passing, by its close button, after too many wrong numbers or with its popup, and only
// passing runs the action; the waiting gate is shared state, one at a time.
constexpr const char* kMiniGameLink = "https://games.example/mini";

class ParentalGateTest : public AdFixture {
  protected:
    void SetUp() override {
        AdFixture::SetUp();
        // The setting is in the table before the host arrives, so the first question the game asks
        // about it is already answered with true.
        answers[HostCommand::GAME_SETTINGS] = reel::Value::record({{"parentalGate", true}});
        installHost();
        // A fixed seed makes the numbers asked the same on each run, which the cases comparing
        // several questions rely on.
        ParentalGate::seed(20270115);
    }

    // Taps the middle of a key ("0" to "9", "back", "ok") or the close button.
    void tapKey(const ParentalGate& gate, const std::string& key) {
        // The close button is not part of the keypad, so it has its own accessor; other names go
        // to the key lookup.
        const auto button = key == "close" ? gate.closeButton() : gate.key(key);
        ASSERT_NE(button, nullptr) << key;
        // A key's origin is its middle. The position is worked out at each tap because the panel
        // moves during its entrance and when it shakes.
        const reel::Point at = button->localToGlobal({0, 0});
        tap(at.x, at.y);
    }
    // Types `digits` and taps ok, as a grown-up who read the question would.
    void answer(const std::string& digits) {
        // Fetched once and used to the end, since the final ok may close the gate and clear the
        // current one.
        const auto gate = ParentalGate::current();
        ASSERT_NE(gate, nullptr);
        for (char c : digits) tapKey(*gate, std::string(1, c));
        tapKey(*gate, "ok");
    }
    // Lets the popup's entrance finish.
    void settle() { advance(700); }

    std::vector<std::string> gateEvents() const {
        std::vector<std::string> out;
        for (const std::string& key : trackedKeys())
            if (key.rfind("uparentalgate_", 0) == 0) out.push_back(key);
        return out;
    }

    std::shared_ptr<MiniGame> liveMiniGame() {
        auto button = MiniGame::create(60);
        button->setPosition(200, 150);
        stage.addChild(button);
        advance(kTickMs);
        // Delivered after the initialisation tick; the link makes the button visible and gives the
        // tap something to open.
        deliverConfig(reel::Value::record({{"mgLink", kMiniGameLink}}));
        return button;
    }

    LoopbackServer server{{{"/logo.png", {200, png(64, 64)}}}};
};

// --- each path that leaves the game waits for the answer ---

class GatedPaths;

// One way out of the game, described so that the same two cases can run on each of them: how to
// ask, how to count departures, and which event marks an agreed click.
struct LeavingPath {
    const char* name;
    const char* action;
    // Sets the button up and makes the child's tap that asks to leave.
    std::function<std::shared_ptr<reel::DisplayObject>(GatedPaths&)> ask;
    // How often the game has left (the host or the link opener was asked).
    std::function<std::size_t(const GatedPaths&)> left;
    const char* clickEvent;
};

// The table's functions are not members of the fixture, so the protected members they use are made
// public here by using declarations.
class GatedPaths : public ParentalGateTest, public ::testing::WithParamInterface<LeavingPath> {
  public:
    // Reached from the table's functions.
    using AdFixture::advance;
    using AdFixture::answers;
    using AdFixture::callsOf;
    using AdFixture::opened;
    using AdFixture::settleFetches;
    using AdFixture::stage;
    using AdFixture::tap;
    using ParentalGateTest::liveMiniGame;
    using ParentalGateTest::server;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would print the
// raw bytes of the struct instead of its name.
void PrintTo(const LeavingPath& path, std::ostream* os) {
    *os << path.name;
}

std::vector<LeavingPath> leavingPaths() {
    return {
        {"appWall", AppStoreButton::GATE_ACTION,
         [](GatedPaths& f) -> std::shared_ptr<reel::DisplayObject> {
             // One game on the wall, its icon shown: there is something to tap.
             f.answers[HostCommand::GET_APP_STORE_DATA] =
                 reel::Value::list({reel::Value::record({{"icon", f.server.url("/logo.png")}})});
             // The answer is in place before the button exists, so its first poll already finds
             // the game.
             auto button = AppStoreButton::create(45);
             button->setPosition(100, 120);
             f.stage.addChild(button);
             // The first poll, a second after the button came to life, starts the fetch.
             f.advance(1100);
             f.settleFetches();
             // The first icon appears only at the first rotation, four seconds after the
             // initialisation. With the 1100 ms above this lands about a second past it, when the
             // fade is over.
             f.advance(4000);
             f.tap(100, 120);
             return button;
         },
         [](const GatedPaths& f) { return f.callsOf(HostCommand::OPEN_APP_STORE).size(); },
         AppStoreButton::CLICK_EVENT},
        {"miniGame", MiniGame::GATE_ACTION,
         [](GatedPaths& f) -> std::shared_ptr<reel::DisplayObject> {
             auto button = f.liveMiniGame();
             f.tap(200, 150);
             return button;
         },
         [](const GatedPaths& f) { return f.opened.size(); }, MiniGame::CLICK_EVENT},
        {"shortcut", ShortcutButton::GATE_ACTION,
         [](GatedPaths& f) -> std::shared_ptr<reel::DisplayObject> {
             // This path has two steps: the tap opens the button's own alert, and only the alert's
             // ok button asks to leave.
             auto button = ShortcutButton::create(60);
             button->setPosition(300, 450);
             f.stage.addChild(button);
             f.advance(20);
             f.tap(300, 450);
             const auto alert = button->alert();
             // Without an alert there is nothing more to tap; the button is returned and the case
             // judges the outcome.
             if (!alert) return button;
             // Waits for the alert's entrance to finish, so that its ok button is at its final
             // place when the position is read.
             f.advance(700);
             const reel::Point ok = alert->art()
                                        ->asContainer()
                                        ->getChildByName(ShortcutAlert::OK_BUTTON)
                                        ->localToGlobal({0, 0});
             f.tap(ok.x, ok.y);
             return button;
         },
         [](const GatedPaths& f) { return f.callsOf(HostCommand::UTIL_CREATE_SHORTCUT).size(); },
         ShortcutButton::CLICK_EVENT},
    };
}

TEST_P(GatedPaths, NothingLeavesUntilTheNumberIsTypedThenExactlyOnce) {
    const LeavingPath& path = GetParam();
    const auto button = path.ask(*this);
    ASSERT_NE(button, nullptr);
    const auto gate = ParentalGate::current();
    ASSERT_NE(gate, nullptr) << "the tap opened no gate";
    EXPECT_EQ(gate->actionName(), path.action);
    EXPECT_EQ(path.left(*this), 0u);
    // A null record means the event was never sent. The click is counted after the gate, so
    // children's taps that lead nowhere do not show up as clicks.
    EXPECT_EQ(tracked(path.clickEvent), reel::Value()) << "counted before a grown-up agreed";
    EXPECT_THAT(gateEvents(), ElementsAre(ParentalGate::SHOW_EVENT));
    EXPECT_EQ(tracked(ParentalGate::SHOW_EVENT).get("data").get("action").toText(), path.action);
    EXPECT_TRUE(tracked(ParentalGate::SHOW_EVENT).get("toRigKit").toBool());

    settle();
    answer(gate->question().answer);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(path.left(*this), 1u);
    EXPECT_TRUE(tracked(path.clickEvent).isRecord());
    EXPECT_THAT(gateEvents(), ElementsAre(ParentalGate::SHOW_EVENT, ParentalGate::PASS_EVENT));
    // Gives the popup time to leave and a repeated action time to show; the count must still be
    // one.
    advance(1000);
    EXPECT_EQ(PropertyManager::getProperty(ParentalGate::POPUP_KEY), nullptr);
    EXPECT_EQ(path.left(*this), 1u) << "one answer, one action";
}

TEST_P(GatedPaths, TheHostsSwitchLetsTheTapThroughAtOnce) {
    // Changed after the host was installed with true, so the gate has to ask for the setting when
    // a request comes in and not keep an earlier answer.
    answers[HostCommand::GAME_SETTINGS] = reel::Value::record({{"parentalGate", false}});
    const LeavingPath& path = GetParam();
    path.ask(*this);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(path.left(*this), 1u);
    EXPECT_TRUE(gateEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, GatedPaths, ::testing::ValuesIn(leavingPaths()),
                         [](const auto& param) { return std::string(param.param.name); });

// --- the question ---

struct Spelling {
    // A digit string, a locale and the expected words. The locale may carry a region and an
    // encoding, and its case does not matter.
    const char* name;
    const char* digits;
    const char* locale;
    const char* words;
};

// Needs no stage or host, as the spelling is a static function of its two arguments.
class QuestionWords : public ::testing::TestWithParam<Spelling> {};

TEST_P(QuestionWords, SpellEachDigitInTheLanguageOfTheLocale) {
    EXPECT_EQ(GateQuestion::spell(GetParam().digits, GetParam().locale), GetParam().words);
}

// Only the language part decides: en_GB.UTF-8 reads as English, ZH as Chinese, and fr_FR falls
// back to English. Chinese joins the words with its own list mark. In 1-2 the dash is skipped,
// leaving one, two.
INSTANTIATE_TEST_SUITE_P(
    Locales, QuestionWords,
    ::testing::Values(Spelling{"english", "4019", "en", "four, zero, one, nine"},
                      Spelling{"englishOfAnyRegion", "77", "en_GB.UTF-8", "seven, seven"},
                      Spelling{"chinese", "4019", "zh_CN.UTF-8", "四、零、一、九"},
                      Spelling{"chineseUpperCase", "3", "ZH", "三"},
                      Spelling{"otherLanguagesInEnglish", "5", "fr_FR", "five"},
                      Spelling{"onlyDigitsAreSpelt", "1-2", "en", "one, two"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(GateQuestionMaking, GivesFourDigitsNeverThePreviousAndTheirWords) {
    std::mt19937 random(1);
    std::string previous = "0000";
    for (int i = 0; i < 200; ++i) {
        // Each number is passed back as the previous one, so the rule against repeats is checked
        // between neighbours over 200 rounds; the first round may not give 0000.
        const GateQuestion q = GateQuestion::make(random, "en", previous);
        ASSERT_EQ(q.answer.size(), 4u);
        EXPECT_EQ(q.answer.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_NE(q.answer, previous);
        EXPECT_EQ(q.text, "For grown-ups: type the numbers " + GateQuestion::spell(q.answer, "en"));
        previous = q.answer;
    }
}

// --- the panel ---

TEST_F(ParentalGateTest, AsksANewNumberInWordsEachTime) {
    const auto button = liveMiniGame();
    std::set<std::string> answersSeen;
    std::string previous;
    for (int i = 0; i < 5; ++i) {
        tap(200, 150);
        const auto gate = ParentalGate::current();
        ASSERT_NE(gate, nullptr);
        const GateQuestion& q = gate->question();
        EXPECT_EQ(q.answer.size(), static_cast<std::size_t>(GateQuestion::DIGITS));
        EXPECT_NE(q.answer, previous) << "the same number twice in a row";
        // A digit in the text would let a child copy the number without reading, so the words are
        // the only place it appears.
        EXPECT_EQ(q.text.find_first_of("0123456789"), std::string::npos)
            << "the number is written in words: " << q.text;
        EXPECT_NE(q.text.find(GateQuestion::spell(q.answer, "en")), std::string::npos) << q.text;
        // Looks at the text field in the panel, not just the question object, to show that the
        // player sees the same words.
        const auto* shown = dynamic_cast<reel::TextField*>(
            gate->art()->asContainer()->getChildByName(ParentalGate::QUESTION_TEXT));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), q.text);
        previous = q.answer;
        answersSeen.insert(q.answer);
        settle();
        tapKey(*gate, "close");
        // The closing popup has to be gone before the next tap, or the tap would not reach the
        // button behind it.
        advance(500);
    }
    EXPECT_EQ(answersSeen.size(), 5u);
    EXPECT_TRUE(opened.empty());
}

// --lang zh on an English locale: the question reads like the rest of the screen.
TEST_F(ParentalGateTest, AsksInTheLanguageOfTheArtOverTheLocale) {
    // Set before the gate is opened, because the question is worded when it is made. The expected
    // words are the Chinese ones although the locale is not changed.
    art.setLanguage("zh");
    const auto button = liveMiniGame();
    tap(200, 150);
    const auto gate = ParentalGate::current();
    ASSERT_NE(gate, nullptr);
    const GateQuestion& q = gate->question();
    EXPECT_NE(q.text.find(GateQuestion::spell(q.answer, "zh")), std::string::npos) << q.text;
}

TEST_F(ParentalGateTest, TheCloseButtonDropsTheActionAndSaysSo) {
    const auto button = liveMiniGame();
    tap(200, 150);
    const auto gate = ParentalGate::current();
    ASSERT_NE(gate, nullptr);
    settle();
    tapKey(*gate, "close");
    EXPECT_EQ(ParentalGate::current(), nullptr);
    // Exactly two events: a cancelled gate never reports a pass, and the reason in the record
    // tells a close from too many wrong numbers.
    EXPECT_THAT(gateEvents(), ElementsAre(ParentalGate::SHOW_EVENT, ParentalGate::CANCEL_EVENT));
    EXPECT_EQ(tracked(ParentalGate::CANCEL_EVENT).get("data").get("reason").toText(), "close");
    advance(1000);
    EXPECT_EQ(PropertyManager::getProperty(ParentalGate::POPUP_KEY), nullptr);
    // The old popup's keys are gone with it; typing the old answer there opens nothing.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(tracked(MiniGame::CLICK_EVENT), reel::Value());
}

// A gate a level opened goes when the level does (its popup is closed from outside):
// the next grown-up button asks again instead of finding the old gate still open.
TEST_F(ParentalGateTest, AGateWhosePopupGoesWithItsLevelClosesAndTheNextOneOpens) {
    // Popups opened from here on belong to this scope and go when it is closed, as they do at the
    // end of a level.
    const PopupProperty::Scope level = PopupProperty::openScope();
    int ran = 0;
    ASSERT_TRUE(ParentalGate::request("inLevel", [&ran] { ++ran; }));
    settle();
    // The gate is not asked to close; it has to notice that its popup went and give up its place,
    // or the next request would be refused.
    PopupProperty::closeScope(level);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(PopupProperty::shownCount(), 0u);

    ASSERT_TRUE(ParentalGate::request("onTheList", [&ran] { ran += 10; }));
    const auto gate = ParentalGate::current();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->actionName(), "onTheList");
    settle();
    answer(gate->question().answer);
    // The first action would add 1 and the second adds 10, so 10 shows that the dropped action did
    // not run along with the new one.
    EXPECT_EQ(ran, 10) << "only the action that asked last runs";
}

TEST_F(ParentalGateTest, KeysTypeGoBackAndStopAtTheRowsEnd) {
    const auto button = liveMiniGame();
    tap(200, 150);
    const auto gate = ParentalGate::current();
    ASSERT_NE(gate, nullptr);
    settle();
    const auto* entry = dynamic_cast<reel::TextField*>(
        gate->art()->asContainer()->getChildByName(ParentalGate::ENTRY_TEXT));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "_ _ _ _");
    for (const char* key : {"4", "0", "7"}) tapKey(*gate, key);
    // Typed digits fill the row from the left, with an underscore for each place still open.
    EXPECT_EQ(gate->typed(), "407");
    EXPECT_EQ(entry->text(), "4 0 7 _");
    tapKey(*gate, "back");
    EXPECT_EQ(gate->typed(), "40");
    for (const char* key : {"1", "2", "3", "9"}) tapKey(*gate, key);
    // From 40, the keys 1 and 2 complete the row as 4012; 3 and 9 are ignored and do not push
    // older digits out.
    EXPECT_EQ(gate->typed(), "4012") << "a full row takes no more digits";
    tapKey(*gate, "back");
    tapKey(*gate, "back");
    tapKey(*gate, "back");
    tapKey(*gate, "back");
    // The fifth step back for four digits: on an empty row the key does nothing.
    tapKey(*gate, "back");
    EXPECT_EQ(gate->typed(), "");
    EXPECT_EQ(entry->text(), "_ _ _ _");
}

TEST_F(ParentalGateTest, AWrongNumberShakesRestsAndAsksAgainUntilTheThirdCloses) {
    const auto button = liveMiniGame();
    tap(200, 150);
    const auto gate = ParentalGate::current();
    ASSERT_NE(gate, nullptr);
    settle();
    // Read once the entrance is over, as the place the panel must return to after each shake.
    const double restingX = gate->art()->x();
    // Stops one short of the limit, so the gate survives each round here and the answer after the
    // loop is the one that closes it.
    for (int attempt = 1; attempt < ParentalGate::MAX_WRONG_ANSWERS; ++attempt) {
        const std::string before = gate->question().answer;
        std::string wrong = before;
        // Changes only the first digit, so the number has the right length and is surely wrong:
        // 4019 becomes 5019, and 9019 becomes 0019.
        wrong[0] = wrong[0] == '9' ? '0' : static_cast<char>(wrong[0] + 1);
        answer(wrong);
        EXPECT_EQ(ParentalGate::current(), gate) << "attempt " << attempt;
        EXPECT_EQ(gate->wrongAnswers(), attempt);
        EXPECT_NE(gate->question().answer, before) << "a new number after a wrong one";
        EXPECT_EQ(gate->typed(), "");
        EXPECT_NE(gate->art()->x(), restingX) << "the panel shakes at once";
        EXPECT_TRUE(gate->isResting());
        // While the keys rest, even the right number does nothing.
        answer(gate->question().answer);
        // Taps during the rest are dropped altogether. They do not count as wrong either, or the
        // number checked in the next round would be off.
        EXPECT_EQ(ParentalGate::current(), gate);
        EXPECT_TRUE(opened.empty());
        advance(ParentalGate::WRONG_PAUSE_MS);
        EXPECT_FALSE(gate->isResting());
        EXPECT_NEAR(gate->art()->x(), restingX, 0.5) << "the shake settles";
    }
    answer("");  // ok on an empty row is wrong too
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(tracked(ParentalGate::CANCEL_EVENT).get("data").get("reason").toText(), "wrong");
}

TEST_F(ParentalGateTest, ASecondRequestWhileOneWaitsIsRefused) {
    int first = 0, second = 0;
    EXPECT_TRUE(ParentalGate::request("first", [&] { ++first; }));
    // A refused request returns false and its action is discarded, not queued: it stays unrun even
    // after the first gate is passed.
    EXPECT_FALSE(ParentalGate::request("second", [&] { ++second; }));
    const auto gate = ParentalGate::current();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->actionName(), "first");
    settle();
    answer(gate->question().answer);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(ParentalGateTest, KeysAnswerEveryPressWithASoundAndAMotionInTheSameFrame) {
    ASSERT_TRUE(ParentalGate::request("test", [] {}));
    const auto gate = ParentalGate::current();
    settle();
    // The order matters: ok is pressed with a lone 1 in the row, which is wrong but leaves the
    // gate open, and close comes last because it ends it.
    for (const char* name : {"1", "0", "back", "ok", "close"}) {
        const auto key = std::string(name) == "close" ? gate->closeButton() : gate->key(name);
        const double width = key->width();
        // Taken just before the press, so a sound still playing from an earlier key is not
        // mistaken for this one.
        const std::size_t playing = sound.channels().size();
        const reel::Point at = key->localToGlobal({0, 0});
        // Press and release are split so that the key can be looked at while held, one tick after
        // the press.
        stage.pointerDown(at.x, at.y);
        advance(kTickMs);
        EXPECT_GT(sound.channels().size(), playing) << name << ": no sound";
        EXPECT_LT(key->width(), width) << name << ": no motion in the frame of the press";
        stage.pointerUp(at.x, at.y);
        advance(400);
        if (!ParentalGate::current()) break;
    }
}

// --- a child tapping at random ---

TEST_F(ParentalGateTest, ABurstOfRandomTapsNeverGetsThrough) {
    const auto button = liveMiniGame();
    std::mt19937 random(7);
    // The taps cover the whole stage of 375 x 512 units, so they also hit the close button, the
    // panel and the space around it.
    std::uniform_real_distribution<double> x(0, 375), y(0, 512);
    std::uniform_int_distribution<int> pause(0, 25);
    int openings = 0, attempts = 0;
    for (int i = 0; i < 4000; ++i) {
        if (!ParentalGate::current()) {
            // The child finds the button again, once the last popup has gone: every
            // closing is a new try.
            advance(500);
            tap(200, 150);
            ++openings;
            advance(700);
        }
        const auto gate = ParentalGate::current();
        ASSERT_NE(gate, nullptr);
        const int wrongBefore = gate->wrongAnswers();
        tap(x(random), y(random));
        // A try is a tap that closed the gate or raised its count of wrong numbers; taps on digits
        // or beside the keys are not counted.
        if (ParentalGate::current() != gate || gate->wrongAnswers() != wrongBefore) ++attempts;
        // Pauses of 0 to 25 ticks, up to 250 ms, so some taps fall into the rest after a wrong
        // number and others come after it.
        advance(pause(random) * kTickMs);
    }
    EXPECT_TRUE(opened.empty()) << "the link opened";
    EXPECT_EQ(tracked(ParentalGate::PASS_EVENT), reel::Value());
    EXPECT_EQ(tracked(MiniGame::CLICK_EVENT), reel::Value());
    // The burst really played the keypad: many tries, many gates.
    EXPECT_GT(openings, 20);
    // Without these lower bounds the case could succeed with taps that hardly ever reached the ok
    // key.
    EXPECT_GT(attempts, 50);
}

TEST_F(ParentalGateTest, WithoutItsArtTheGateRefusesAndNothingLeaves) {
    std::vector<std::string> log;
    Runtime::get().log = [&log](const std::string& line) { log.push_back(line); };
    // Taken away before the request, so the gate cannot build its panel. It must then refuse,
    // since letting the action through would leave the way out open.
    art.unload("care");
    int ran = 0;
    EXPECT_FALSE(ParentalGate::request("test", [&] { ++ran; }));
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(ran, 0);
    // One line in the log and no analytics event: a gate that never appeared is not reported as
    // shown.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("parental gate"), std::string::npos) << log[0];
    EXPECT_TRUE(gateEvents().empty());
}

}  // namespace
}  // namespace kh::test
