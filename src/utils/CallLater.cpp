#include "utils/CallLater.h"

#include "reel/display/DisplayEvents.h"
#include "reel/display/Stage.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <algorithm>

namespace kh {

namespace {

StateSlot<std::unique_ptr<CallLater>> slot("CallLater");

std::unique_ptr<CallLater>& sharedInstance() {
    return slot.get();
}

}  // namespace

CallLater::CallLater(bool pushIsExecute) : pushIsExecute_(pushIsExecute) {}

// Not unsubscribing: the stage may already be gone, and the weak subscription ends with
// the token.
CallLater::~CallLater() {
    *alive_ = false;
}

CallLater& CallLater::instance() {
    std::unique_ptr<CallLater>& shared = sharedInstance();
    if (!shared) shared = std::make_unique<CallLater>(false);
    return *shared;
}

void CallLater::resetInstance() {
    sharedInstance().reset();
}

void CallLater::callLater(const reel::ListenerKey& key, Call call) {
    if (!call) return;
    listen();
    auto it = std::find_if(laterFunMap_.begin(), laterFunMap_.end(),
                           [&](const Pending& p) { return p.key == key; });
    if (it != laterFunMap_.end()) {
        it->call = std::move(call);
        return;
    }
    laterFunMap_.push_back({key, std::move(call), nextSerial_++});
}

void CallLater::pushCallLater(Call call) {
    if (!call) return;
    if (pushIsExecute_) {
        call();
        return;
    }
    listen();
    callLaterStack_.push_back(std::move(call));
}

void CallLater::clearCallLater() {
    laterFunMap_.clear();
}

void CallLater::clearCallLaterStack() {
    callLaterStack_.clear();
}

void CallLater::listen() {
    reel::Stage* stage = Runtime::get().stage;
    if (!stage || (listeningOn_ == stage && token_)) return;
    // A new runtime stage (a test fixture's next case) takes over; the old subscription
    // ends with its token, without touching a stage that may be gone.
    token_ = std::make_shared<int>(0);
    listeningOn_ = stage;
    stage->addEventListener(
        reel::DisplayEvent::ENTER_FRAME, reel::ListenerKey::tagged(this, 0),
        [this](reel::Event&) { onTick(); }, 0, std::weak_ptr<const void>(token_));
}

void CallLater::stopListening() {
    if (listeningOn_)
        listeningOn_->removeEventListener(reel::DisplayEvent::ENTER_FRAME,
                                          reel::ListenerKey::tagged(this, 0));
    listeningOn_ = nullptr;
    token_.reset();
}

void CallLater::onTick() {
    // A callback may end this instance (the shared one reset, say): the flag tells, and
    // nothing of `this` is touched after that.
    const std::shared_ptr<bool> alive = alive_;

    // Callbacks requested while this step runs get a later serial and wait for the next
    // tick; the list may change under every call, so it is searched afresh each time.
    const std::uint64_t limit = nextSerial_;
    for (;;) {
        auto it = std::find_if(laterFunMap_.begin(), laterFunMap_.end(),
                               [&](const Pending& p) { return p.serial < limit; });
        if (it == laterFunMap_.end()) break;
        Call call = std::move(it->call);
        laterFunMap_.erase(it);
        call();
        if (!*alive) return;
    }

    if (!callLaterStack_.empty()) {
        Call call = std::move(callLaterStack_.front());
        callLaterStack_.pop_front();
        call();
        if (!*alive) return;
    }

    if (callLaterStack_.empty() && laterFunMap_.empty()) stopListening();
}

StatePart CallLater::makeState() {
    return slot.make();
}

}  // namespace kh
