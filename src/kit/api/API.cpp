#include "kit/api/API.h"

#include "reel/core/Loop.h"
#include "reel/core/Timer.h"
#include "reel/platform/ServiceSlot.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kh {

namespace {

struct PendingCall {
    std::string name;
    reel::Value args;
};

struct Bridge {
    API::State state = API::State::Idle;
    reel::Value host;
    std::unique_ptr<reel::Timer> detectTimer;
    std::vector<API::ReadyCallback> readyCallbacks;
    std::vector<PendingCall> apiCallStack;
    std::vector<API::CallHandler> apiCallHandlers;
};

// Torn down with the game state, before the loop the detection timer runs on.
StateSlot<Bridge> slot("API", [](Bridge&) { API::reset(); });

Bridge& bridge() {
    return slot.get();
}

void notifyObserver(const API::CallHandler& observer, const std::string& name) {
    // An observer's failure must not cost the command or the observers after it.
    try {
        (*observer)(name);
    } catch (...) {
    }
}

}  // namespace

void API::ensureStarted() {
    Bridge& b = bridge();
    if (b.state != State::Idle) return;
    b.state = State::Searching;
    reel::Loop* loop = Runtime::get().loop;
    if (loop) {
        b.detectTimer =
            std::make_unique<reel::Timer>(loop->scheduler(), DETECT_PERIOD_MS, DETECT_TICKS);
        b.detectTimer->addEventListener(reel::Timer::TIMER, [](reel::Event&) { detectStep(); });
        b.detectTimer->addEventListener(reel::Timer::TIMER_COMPLETE, [](reel::Event&) {
            Bridge& br = bridge();
            if (br.state != State::Searching) return;
            br.state = State::GivenUp;
            br.detectTimer.reset();
        });
        b.detectTimer->start();
    }
    detectStep();
    // Without a loop there is nothing to poll on: the first look was the only one.
    if (!loop && b.state == State::Searching) b.state = State::GivenUp;
}

void API::detectStep() {
    Bridge& b = bridge();
    if (b.state != State::Searching) return;
    reel::Value found = reel::ServiceSlot::lookup(SLOT_NAME);
    if (!found.isCallable()) return;

    // The timer may be the caller of this step; destroying it here is safe (it checks
    // that it is still alive after its listeners).
    b.detectTimer.reset();
    b.host = std::move(found);
    b.state = State::Ready;

    b.host.call({reel::Value(INIT_COMMAND), reel::Value::record({{"version", VERSION}})});

    // Callbacks run before the backlog, so what they send reaches the host first.
    std::vector<ReadyCallback> callbacks = std::exchange(b.readyCallbacks, {});
    for (const ReadyCallback& cb : callbacks) (*cb)();

    std::vector<PendingCall> backlog = std::exchange(b.apiCallStack, {});
    for (PendingCall& call : backlog) b.host.call({reel::Value(call.name), call.args});
}

void API::registerAPIReadyCallback(const ReadyCallback& callback) {
    ensureStarted();
    if (!callback) return;
    Bridge& b = bridge();
    if (b.state == State::Ready) {
        (*callback)();
        return;
    }
    if (std::find(b.readyCallbacks.begin(), b.readyCallbacks.end(), callback) ==
        b.readyCallbacks.end())
        b.readyCallbacks.push_back(callback);
}

void API::registerAPIReadyCallback(std::function<void()> callback) {
    if (!callback) {
        ensureStarted();
        return;
    }
    registerAPIReadyCallback(std::make_shared<const std::function<void()>>(std::move(callback)));
}

std::string API::version() {
    ensureStarted();
    return VERSION;
}

bool API::isReady() {
    ensureStarted();
    return bridge().state == State::Ready;
}

API::State API::state() {
    return bridge().state;
}

void API::reset() {
    Bridge& b = bridge();
    b.detectTimer.reset();
    b = Bridge{};
}

void API::addAPICall(const std::string& name, reel::Value args) {
    ensureStarted();
    Bridge& b = bridge();
    if (b.state == State::Ready) {
        b.host.call({reel::Value(name), args});
    } else {
        b.apiCallStack.push_back({name, std::move(args)});
    }
    // The list may change while it is walked (an observer may remove itself): walk a copy.
    const std::vector<CallHandler> observers = bridge().apiCallHandlers;
    for (const CallHandler& observer : observers) notifyObserver(observer, name);
}

reel::Value API::apiCall(const std::string& name, const reel::Value& args) {
    ensureStarted();
    Bridge& b = bridge();
    if (b.state != State::Ready) return {};
    reel::Value answer = b.host.call({reel::Value(name), args});
    // Observers must not change the list here; walking by index keeps a misbehaving one
    // from taking the loop past the end.
    for (std::size_t i = 0; i < b.apiCallHandlers.size(); ++i) {
        const CallHandler observer = b.apiCallHandlers[i];
        notifyObserver(observer, name);
    }
    return answer;
}

void API::API_internal::addAPICallHandler(const CallHandler& observer) {
    ensureStarted();
    if (!observer) return;
    auto& list = bridge().apiCallHandlers;
    if (std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
}

void API::API_internal::removeAPICallHandler(const CallHandler& observer) {
    ensureStarted();
    auto& list = bridge().apiCallHandlers;
    auto it = std::find(list.begin(), list.end(), observer);
    if (it != list.end()) list.erase(it);
}

StatePart API::makeState() {
    return slot.make();
}

}  // namespace kh
