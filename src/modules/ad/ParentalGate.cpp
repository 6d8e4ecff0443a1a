/*
 * Puts a question to a grown-up before an action may run. request runs the action directly when
 * the setting is off; otherwise it opens a panel that holds the action. Key clicks reach press, ok
 * leads to check, and a right answer closes the panel and then runs the action, while too many
 * wrong ones, the close button or the panel leaving the stage drop it. These endings pass through
 * close, which clears the action, so check has to take it out first. The open gate, the random
 * generator and the last answer live in one shared state slot.
 */
#include "modules/ad/ParentalGate.h"

#include "kit/api/GameError.h"
#include "kit/api/GameSettings.h"
#include "kit/api/UtilsAPI.h"
#include "kit/layout/GameInfo.h"
#include "property/core/ButtonProperty.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/art/ArtRegistry.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/TextField.h"
#include "reel/tween/Easing.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <array>
#include <exception>
#include <optional>

namespace kh {

namespace {

// open fills keys_ in this order, so an index means the same key in both lists. The names also
// complete the art's child names after KEY_PREFIX, and the digit entries are appended to the typed
// row as they are.
constexpr std::array<const char*, 12> kKeys = {"0", "1", "2", "3", "4",    "5",
                                               "6", "7", "8", "9", "back", "ok"};
// The panel jumps this far aside on a wrong number and springs back, stage units and
// seconds.
constexpr double kShakeOffset = 14;
constexpr double kShakeSeconds = 0.6;

// The strong pointer keeps the gate alive while it is open. The last answer outlives its gate, so
// the next gate does not begin with the same number.
struct GateState {
    std::shared_ptr<ParentalGate> current;
    std::optional<std::mt19937> random;
    std::string lastAnswer;
};

// The callback goes through reset so that a gate still open is closed, not merely forgotten.
StateSlot<GateState> slot("ParentalGate", [](GateState&) { ParentalGate::reset(); });

GateState& state() {
    return slot.get();
}

// Seeded from the system on first use, unless seed has already put a generator there.
std::mt19937& random() {
    GateState& gate = state();
    if (!gate.random) gate.random.emplace(std::random_device{}());
    return *gate.random;
}

// Throws instead of returning null, so open can rely on every part it has looked up; request
// catches the error.
std::shared_ptr<reel::DisplayObject> namedChild(reel::DisplayObjectContainer& panel,
                                                const std::string& name) {
    reel::DisplayObject* child = panel.getChildByName(name);
    if (!child) throw GameError(std::string(ParentalGate::ART_SYMBOL) + " has no child " + name);
    return child->shared();
}

reel::TextField* namedText(reel::DisplayObjectContainer& panel, const char* name) {
    auto* text = dynamic_cast<reel::TextField*>(namedChild(panel, name).get());
    if (!text) throw GameError(std::string(ParentalGate::ART_SYMBOL) + ": " + name + " is no text");
    return text;
}

}  // namespace

// True means that the action has run or that its question is now on the screen, not that the
// question was answered. False means the action was dropped: it was empty, another gate is open,
// or the panel could not be made.
bool ParentalGate::request(const std::string& actionName, std::function<void()> action) {
    if (!action) return false;
    if (!GameSettings::parentalGate()) {
        action();
        return true;
    }
    // One question at a time, for the one action that asked first.
    if (current()) return false;
    auto gate = std::make_shared<ParentalGate>(Token{});
    state().current = gate;
    try {
        gate->open(actionName, std::move(action));
    } catch (const std::exception& error) {
        // Without its art nothing can leave the game: the action is dropped, the child
        // stays where it was, and the log says why.
        gate->close();
        Runtime::logLine(std::string("the parental gate cannot open: ") + error.what());
        return false;
    }
    return true;
}

// A gate in the slot that is not open counts as none, so a failed opening does not block the next
// request.
std::shared_ptr<ParentalGate> ParentalGate::current() {
    const auto& gate = state().current;
    return gate && gate->isOpen() ? gate : nullptr;
}

// A fixed seed makes the row of questions repeatable, until reset discards the generator.
void ParentalGate::seed(std::uint32_t value) {
    state().random.emplace(value);
}

// The local copy keeps the gate alive, as close clears the slot. Replacing the state afterwards
// also forgets the generator and the last answer.
void ParentalGate::reset() {
    if (const auto gate = state().current) gate->close();
    state() = GateState{};
}

ParentalGate::ParentalGate(Token) {}

ParentalGate::~ParentalGate() = default;

// Bounded by both lists because keys_ is empty before open and may be partly filled if open
// failed. An unknown name gives null.
std::shared_ptr<reel::DisplayObject> ParentalGate::key(const std::string& name) const {
    for (std::size_t i = 0; i < kKeys.size() && i < keys_.size(); ++i)
        if (name == kKeys[i]) return keys_[i];
    return nullptr;
}

// Looks up every part first, since each lookup can throw. Only with a complete panel does it keep
// the action, mark the gate open and add listeners, so a failure there leaves no half-working keys
// behind.
void ParentalGate::open(const std::string& actionName, std::function<void()> action) {
    reel::ArtRegistry* registry = Runtime::get().art;
    if (!registry) throw GameError("No art registry to make the parental gate from");
    art_ = registry->create(ART_SYMBOL);
    reel::DisplayObjectContainer* panel = art_->asContainer();
    if (!panel) throw GameError(std::string(ART_SYMBOL) + " is not a container");
    questionText_ = namedText(*panel, QUESTION_TEXT);
    entryText_ = namedText(*panel, ENTRY_TEXT);
    closeButton_ = namedChild(*panel, CLOSE_BUTTON);
    for (const char* name : kKeys)
        keys_.push_back(namedChild(*panel, KEY_PREFIX + std::string(name)));

    actionName_ = actionName;
    action_ = std::move(action);
    open_ = true;
    const auto me = std::static_pointer_cast<ParentalGate>(sharedHandle());
    for (const auto& button : keys_) {
        button->addWeakEventListener(reel::MouseEvent::CLICK, me, &ParentalGate::onKeyClick);
        // Each feedback property is remembered so that close can take off exactly these.
        feedback_.push_back(std::make_shared<ButtonProperty>());
        PropertyManager::addProperty(button, feedback_.back());
    }
    closeButton_->addWeakEventListener(reel::MouseEvent::CLICK, me, &ParentalGate::onCloseClick);
    feedback_.push_back(std::make_shared<ButtonProperty>());
    PropertyManager::addProperty(closeButton_, feedback_.back());
    // The texts are filled in before the popup property is added, so the panel does not come up
    // with the art's own placeholder text.
    newQuestion();

    // Modal: a tap beside the panel neither answers nor closes it.
    PropertyManager::addProperty(art_, std::make_shared<PopupProperty>(false, nullptr, POPUP_SCALE),
                                 POPUP_KEY);
    art_->addWeakEventListener(reel::DisplayEvent::REMOVED_FROM_STAGE, me,
                               &ParentalGate::onArtRemoved);
    UtilsAPI::track(SHOW_EVENT, reel::Value::record({{"action", actionName_}}), true);
}

// The question is asked in the art's language (the locale, or --lang), so it reads like
// every other text on the screen; without loaded art, the locale decides.
std::string ParentalGate::language() {
    const reel::ArtRegistry* registry = Runtime::get().art;
    // Tests the beginning of the language: "zh" and "zh-CN" give "zh", anything else loaded gives
    // "en".
    if (registry && !registry->language().empty())
        return registry->language().rfind("zh", 0) == 0 ? "zh" : "en";
    return GameInfo::isCN() ? "zh" : "en";
}

// Typed digits are cleared together with the old question, so none of them count towards the new
// one.
void ParentalGate::newQuestion() {
    GateState& gate = state();
    question_ = GateQuestion::make(random(), language(), gate.lastAnswer);
    gate.lastAnswer = question_.answer;
    questionText_->setText(question_.text);
    typed_.clear();
    showEntry();
}

// Pads the row with underscores to its full length: after typing 47 it reads "4 7 _ _".
void ParentalGate::showEntry() {
    std::string shown;
    for (int i = 0; i < GateQuestion::DIGITS; ++i) {
        if (i) shown += ' ';
        shown += i < static_cast<int>(typed_.size()) ? typed_[static_cast<std::size_t>(i)] : '_';
    }
    entryText_->setText(shown);
}

void ParentalGate::onKeyClick(reel::Event& event) {
    // The current target is the key the listener was added to, even when the click landed on
    // something inside it.
    const auto* target = dynamic_cast<reel::DisplayObject*>(event.currentTarget());
    if (!target) return;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].get() == target) press(kKeys[i]);
}

void ParentalGate::onCloseClick(reel::Event&) {
    cancel();
}

// Keys do nothing while the gate is closed or resting after a wrong answer. With 471 typed, 8
// completes the row and a further 2 is ignored.
void ParentalGate::press(const std::string& key) {
    if (!open_ || isResting()) return;
    if (key == "ok") {
        check();
    } else if (key == "back") {
        if (!typed_.empty()) typed_.pop_back();
        showEntry();
    } else if (typed_.size() < static_cast<std::size_t>(GateQuestion::DIGITS)) {
        // A full row takes no more digits: only ok or back act on it.
        typed_ += key;
        showEntry();
    }
}

void ParentalGate::check() {
    // The whole row is compared, so ok on an empty or unfinished row counts as a wrong answer too.
    if (typed_ != question_.answer) {
        wrong();
        return;
    }
    // Held through the action: it may open another gate, which replaces this one.
    const auto keep = std::static_pointer_cast<ParentalGate>(sharedHandle());
    // Taken out before close, which sets action_ to null. The action runs last, when this gate is
    // no longer current, so it can itself request a new one.
    std::function<void()> action = std::move(action_);
    action_ = nullptr;
    const std::string name = actionName_;
    close();
    UtilsAPI::track(PASS_EVENT, reel::Value::record({{"action", name}}), true);
    if (action) action();
}

// The count belongs to this gate and is not lowered by a new question. The last permitted mistake
// closes the gate without another number, and the report gives "wrong" as the reason where cancel
// gives "close".
void ParentalGate::wrong() {
    ++wrongAnswers_;
    if (wrongAnswers_ >= MAX_WRONG_ANSWERS) {
        const std::string name = actionName_;
        close();
        UtilsAPI::track(CANCEL_EVENT, reel::Value::record({{"action", name}, {"reason", "wrong"}}),
                        true);
        return;
    }
    // A new number each time: one that was tried stays wrong.
    newQuestion();
    if (reel::TweenManager* tweens = Runtime::get().tweens) {
        const double restingX = art_->x();
        tweens->killTweensOf(art_.get(), true);
        art_->setX(restingX + kShakeOffset);
        reel::TweenOptions spring;
        spring.ease = reel::ease::elasticOut;
        tweens->to(std::weak_ptr<reel::Animatable>(art_), kShakeSeconds, {{"x", restingX}},
                   std::move(spring));
    }
    if (reel::Loop* loop = Runtime::get().loop) {
        std::weak_ptr<ParentalGate> weak = std::static_pointer_cast<ParentalGate>(sharedHandle());
        // The task's id stays in restTask_ until the pause ends, and close cancels it if the gate
        // goes first. The weak pointer keeps the scheduler from holding a closed gate. Without a
        // loop there is no pause.
        restTask_ = loop->scheduler().after(WRONG_PAUSE_MS, [weak] {
            if (const auto gate = weak.lock()) gate->restTask_ = 0;
        });
    }
}

void ParentalGate::onArtRemoved(reel::Event& event) {
    // Only the panel's own removal counts, not that of something inside it. When close itself
    // takes the panel down, open_ is already false, so this does not call close again. No cancel
    // event is tracked on this path.
    if (open_ && event.target() == art_.get()) close();
}

void ParentalGate::cancel() {
    // A gate that has already ended reports no second cancel.
    if (!open_) return;
    const std::string name = actionName_;
    close();
    UtilsAPI::track(CANCEL_EVENT, reel::Value::record({{"action", name}, {"reason", "close"}}),
                    true);
}

void ParentalGate::close() {
    // Also lets through a gate whose opening failed after its art was made, so that what was set
    // up is taken down.
    if (!open_ && !art_) return;
    // Clearing the slot at the end may release the last other owner; this pointer keeps the object
    // alive until the method returns.
    const auto keep = std::static_pointer_cast<ParentalGate>(sharedHandle());
    // Cleared before the popup is removed, because that removal can reach onArtRemoved.
    open_ = false;
    action_ = nullptr;
    if (restTask_ != 0) {
        if (reel::Loop* loop = Runtime::get().loop) loop->scheduler().cancel(restTask_);
        restTask_ = 0;
    }
    for (const auto& button : keys_)
        button->removeEventListener(reel::MouseEvent::CLICK, this, &ParentalGate::onKeyClick);
    if (closeButton_)
        closeButton_->removeEventListener(reel::MouseEvent::CLICK, this,
                                          &ParentalGate::onCloseClick);
    // The popup property was not kept in feedback_, so it is removed by its key.
    if (art_) PropertyManager::removeProperty(POPUP_KEY);
    for (const auto& property : feedback_) PropertyManager::removeProperty(property);
    feedback_.clear();
    // Compared first, so that a newer gate in the slot is left alone.
    if (state().current.get() == this) state().current.reset();
}

StatePart ParentalGate::makeState() {
    return slot.make();
}

}  // namespace kh
