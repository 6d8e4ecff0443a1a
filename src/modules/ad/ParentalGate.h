#pragma once

#include "modules/ad/GateQuestion.h"
#include "reel/core/EventDispatcher.h"
#include "reel/core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace reel {
class DisplayObject;
class Event;
class TextField;
}  // namespace reel

namespace kh {

class StatePart;

class PropertyBase;

// The grown-ups' check in front of everything that leaves the game or changes the
// device: store pages, the rating, the more-games wall, the mini-game link and the
// home-screen shortcut. A modal popup asks for a number written in words, typed on a
// keypad of large keys; the right number lets the one pending action through, the close
// button or too many wrong numbers drop it. The host can switch the gate off
// (GameSettings::parentalGate), and then every action goes through at once.
//
// Analytics: SHOW_EVENT when it opens, PASS_EVENT when answered, CANCEL_EVENT when
// closed without an answer, each with the action's name (and the reason for a cancel).
class ParentalGate final : public reel::EventDispatcher {
    struct Token {
        explicit Token() = default;
    };

  public:
    static constexpr const char* ART_SYMBOL = "ParentalGate_panel";
    static constexpr const char* QUESTION_TEXT = "question";
    static constexpr const char* ENTRY_TEXT = "entry";
    static constexpr const char* CLOSE_BUTTON = "close_mc";
    // Keys are "key_" followed by a digit, "back" or "ok".
    static constexpr const char* KEY_PREFIX = "key_";
    static constexpr const char* POPUP_KEY = "parentalgate_popup";
    static constexpr double POPUP_SCALE = 0.92;
    static constexpr const char* SHOW_EVENT = "uparentalgate_show";
    static constexpr const char* PASS_EVENT = "uparentalgate_pass";
    static constexpr const char* CANCEL_EVENT = "uparentalgate_cancel";
    // Wrong numbers after which the gate closes as cancelled.
    static constexpr int MAX_WRONG_ANSWERS = 3;
    // After a wrong number the keys rest this long, in ms, while the panel shakes.
    static constexpr double WRONG_PAUSE_MS = 1000;

    // Runs `action` once a grown-up has answered, or at once with the gate switched off.
    // While a gate is open a second request is refused and its action never runs; so is a
    // request the gate cannot be shown for (its art missing: the log says why).
    // Returns whether the action ran or now waits for the gate.
    static bool request(const std::string& actionName, std::function<void()> action);
    // The gate now open, or null.
    static std::shared_ptr<ParentalGate> current();
    // Questions are drawn from a generator seeded from the system at first use; tests
    // seed it to replay one burst of taps.
    static void seed(std::uint32_t value);
    // Closes an open gate without its action and forgets the question (tests call it
    // between cases; the game at exit).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

    explicit ParentalGate(Token);
    ~ParentalGate() override;

    const std::string& actionName() const { return actionName_; }
    const GateQuestion& question() const { return question_; }
    // The digits typed so far.
    const std::string& typed() const { return typed_; }
    int wrongAnswers() const { return wrongAnswers_; }
    // Whether the keys rest after a wrong number.
    bool isResting() const { return restTask_ != 0; }
    bool isOpen() const { return open_; }

    const std::shared_ptr<reel::DisplayObject>& art() const { return art_; }
    // The key "0" to "9", "back" or "ok"; null for any other.
    std::shared_ptr<reel::DisplayObject> key(const std::string& name) const;
    const std::shared_ptr<reel::DisplayObject>& closeButton() const { return closeButton_; }

    // What the close button does: the action is dropped.
    void cancel();

  private:
    void open(const std::string& actionName, std::function<void()> action);
    void newQuestion();
    static std::string language();
    void showEntry();
    void onKeyClick(reel::Event& event);
    void onCloseClick(reel::Event& event);
    // The panel left the stage while the gate was open: its popup was closed from
    // outside (the level that opened it was left), so the gate closes too.
    void onArtRemoved(reel::Event& event);
    void press(const std::string& key);
    void check();
    void wrong();
    // Popup gone, keys' feedback detached; the gate stops being the current one.
    void close();

    std::string actionName_;
    std::function<void()> action_;
    GateQuestion question_;
    std::string typed_;
    int wrongAnswers_ = 0;
    bool open_ = false;
    reel::TaskId restTask_ = 0;
    std::shared_ptr<reel::DisplayObject> art_;
    reel::TextField* questionText_ = nullptr;
    reel::TextField* entryText_ = nullptr;
    std::vector<std::shared_ptr<reel::DisplayObject>> keys_;
    std::shared_ptr<reel::DisplayObject> closeButton_;
    std::vector<std::shared_ptr<PropertyBase>> feedback_;
};

}  // namespace kh
