/*
 * Runs one speech at a time: open shows the bubble, hooks the click and starts the voice, and the
 * hints start when the voice ends, or after a reading time if there is none. onClick closes the
 * bubble before it passes the answer on. open, close and pause each raise the generation_ counter,
 * so the end of an earlier speech starts no hints.
 */
#include "levels/heart/SpeechBubble.h"

#include "game/PlayAids.h"
#include "levels/heart/DoctorVoice.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "reel/display/TextField.h"

#include <algorithm>
#include <utility>

namespace kh {

SpeechBubble::SpeechBubble(DoctorVoice& voice, IdleHints::ShowHand showHand)
    : voice_(voice),
      hints_([this] { return hintTarget(); }, std::move(showHand), voice,
             &PlayAidSettings::bubbleHints) {}

SpeechBubble::~SpeechBubble() {
    close();
}

void SpeechBubble::attach(std::shared_ptr<reel::DisplayObject> box,
                          std::shared_ptr<reel::DisplayObject> ok,
                          std::shared_ptr<reel::MovieClip> speeches) {
    // Closed first, while the old objects are still held: listening_ is a bare pointer to one of
    // them, and its listener has to come off.
    close();
    box_ = std::move(box);
    ok_ = std::move(ok);
    speeches_ = std::move(speeches);
}

reel::DisplayObject* SpeechBubble::clickTarget() const {
    return PlayAids::settings().bubbleHints ? box_.get() : ok_.get();
}

void SpeechBubble::open(reel::Stage& stage, std::function<void()> answered) {
    close();
    if (!box_ || !ok_ || !speeches_) return;
    open_ = true;
    stage_ = &stage;
    answered_ = std::move(answered);
    box_->setVisible(true);
    // Kept, because the setting may change while the bubble is open and close must take the
    // listener off the same object.
    listening_ = clickTarget();
    listening_->addEventListener(reel::MouseEvent::CLICK, this, &SpeechBubble::onClick);

    const std::string speech = DoctorVoice::speechOf(*speeches_);
    hints_.setSpeech(speech);
    // The voice may end after the bubble is destroyed: the weak pointer then fails to lock and
    // open_ is not read.
    const int generation = ++*generation_;
    const bool speaking =
        voice_.speak(speech, [this, generation, alive = std::weak_ptr<int>(generation_)] {
            const auto current = alive.lock();
            if (current && *current == generation && open_) startHints(AFTER_SPEECH_MS);
        });
    if (!speaking) startHints(silentWaitMs());
}

double SpeechBubble::silentWaitMs() const {
    int lines = 0;
    const reel::DisplayObjectContainer* all = speeches_ ? speeches_->asContainer() : nullptr;
    const reel::DisplayObject* shown = nullptr;
    for (int i = 0; all && i < all->numChildren() && !shown; ++i) {
        const reel::DisplayObject* child = all->getChildAt(i);
        if (child && !child->name().empty()) shown = child;
    }
    if (const reel::DisplayObjectContainer* speech = shown ? shown->asContainer() : nullptr) {
        for (int i = 0; i < speech->numChildren(); ++i)
            lines += dynamic_cast<const reel::TextField*>(speech->getChildAt(i)) != nullptr;
    }
    // Three text fields give 3 * 1600 + 2000 = 6800 ms; none counts as one line, 3600 ms.
    return std::max(1, lines) * READING_MS_PER_LINE + AFTER_SPEECH_MS;
}

void SpeechBubble::startHints(double firstMs) {
    if (open_ && stage_) hints_.start(*stage_, firstMs);
}

void SpeechBubble::close() {
    ++*generation_;
    if (listening_)
        listening_->removeEventListener(reel::MouseEvent::CLICK, this, &SpeechBubble::onClick);
    listening_ = nullptr;
    hints_.stop();
    // The voice is shared, so closing a bubble that is not open leaves other speech alone.
    if (open_) voice_.stop();
    open_ = false;
    stage_ = nullptr;
}

void SpeechBubble::pause() {
    if (!open_) return;
    ++*generation_;
    hints_.stop();
    voice_.stop();
    stage_ = nullptr;
}

void SpeechBubble::resume(reel::Stage& stage) {
    if (!open_) return;
    stage_ = &stage;
    startHints(AFTER_SPEECH_MS);
}

void SpeechBubble::onClick(reel::Event&) {
    if (!open_) return;
    // Moved out before the call, since the callback may open the bubble again and set a new
    // answer.
    auto answered = std::move(answered_);
    close();
    if (answered) answered();
}

IdleHints::Target SpeechBubble::hintTarget() const {
    if (!open_ || !ok_ || !box_ || !box_->visible() || voice_.isSpeaking()) return {};
    return {ok_, ok_};
}

}  // namespace kh
