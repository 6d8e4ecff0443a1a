#pragma once

#include "reel/core/EventDispatcher.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace reel {
class Stage;
}

namespace kh {

class StatePart;

// Runs callbacks at the next frame tick: the enter-frame tick of the runtime's stage,
// which it listens to only while work is pending.
//
// callLater collapses: every request for one callback (a function together with the
// object it belongs to) before the tick makes one call, with the arguments of the latest
// request. pushCallLater queues: queued calls run one per tick, first in, first out.
//
// Member callbacks are held by a weak handle on their object; a call whose object has
// died by the tick is skipped.
class CallLater {
  public:
    using Call = std::function<void()>;

    // With pushIsExecute set, pushCallLater runs its call at once instead of queueing.
    explicit CallLater(bool pushIsExecute = false);
    ~CallLater();
    CallLater(const CallLater&) = delete;
    CallLater& operator=(const CallLater&) = delete;

    // The shared instance, created on first use with pushIsExecute false.
    static CallLater& instance();
    // Drops the shared instance and its pending work (tests call it between cases).
    static void resetInstance();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

    bool pushIsExecute() const { return pushIsExecute_; }

    // `key` identifies the callback: a later request under the same key replaces the
    // call of an earlier one that has not run yet.
    void callLater(const reel::ListenerKey& key, Call call);
    template <class T, class... P, class... A>
    void callLater(const std::shared_ptr<T>& object, void (T::*method)(P...), A&&... args) {
        callLater(reel::ListenerKey::member(object.get(), method),
                  bindMember(object, method, std::forward<A>(args)...));
    }
    template <class... P, class... A>
    void callLater(void (*function)(P...), A&&... args) {
        callLater(reel::ListenerKey::member(static_cast<const void*>(nullptr), function),
                  bindFree(function, std::forward<A>(args)...));
    }

    void pushCallLater(Call call);
    template <class T, class... P, class... A>
    void pushCallLater(const std::shared_ptr<T>& object, void (T::*method)(P...), A&&... args) {
        pushCallLater(bindMember(object, method, std::forward<A>(args)...));
    }
    template <class... P, class... A>
    void pushCallLater(void (*function)(P...), A&&... args) {
        pushCallLater(bindFree(function, std::forward<A>(args)...));
    }

    // Forget every pending collapsing call / every queued call. Listening stops at the
    // next tick that finds nothing to do.
    void clearCallLater();
    void clearCallLaterStack();

    std::size_t pendingCount() const { return laterFunMap_.size(); }
    std::size_t queuedCount() const { return callLaterStack_.size(); }
    // Whether the instance listens to a stage's tick.
    bool isListening() const { return listeningOn_ != nullptr; }

  private:
    struct Pending {
        reel::ListenerKey key;
        Call call;
        // Order of first request; a tick runs only what was pending when it began.
        std::uint64_t serial = 0;
    };

    template <class T, class... P, class... A>
    static Call bindMember(const std::shared_ptr<T>& object, void (T::*method)(P...), A&&... args) {
        return [weak = std::weak_ptr<T>(object), method,
                bound = std::make_tuple(std::forward<A>(args)...)]() mutable {
            if (std::shared_ptr<T> alive = weak.lock())
                std::apply([&](auto&... a) { ((*alive).*method)(a...); }, bound);
        };
    }
    template <class... P, class... A>
    static Call bindFree(void (*function)(P...), A&&... args) {
        return [function, bound = std::make_tuple(std::forward<A>(args)...)]() mutable {
            std::apply([&](auto&... a) { function(a...); }, bound);
        };
    }

    void listen();
    void stopListening();
    void onTick();

    bool pushIsExecute_;
    std::vector<Pending> laterFunMap_;
    std::deque<Call> callLaterStack_;
    std::uint64_t nextSerial_ = 1;
    reel::Stage* listeningOn_ = nullptr;
    // The stage's subscription is weak on this token, so an instance that dies while
    // listening needs no stage to unsubscribe from.
    std::shared_ptr<int> token_;
    // Cleared when the instance dies, so a tick can tell that a callback ended it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kh
