/*
 * Keeps listeners in one priority-ordered list per event type and calls them synchronously along
 * the bubbling path. Dispatch fixes that path first, then each object on it walks a copy of its
 * own list. The copy shares its entries with the live list, so marking an entry removed takes
 * effect in both at once. While a delivery runs on an object, removal only marks entries; they are
 * erased once the delivery count is back to zero.
 */
#include "reel/core/EventDispatcher.h"

#include <algorithm>

namespace reel {

// The guard lives inside this stack object and is chained into the dispatcher, so the dispatcher's
// destructor can reach it while a listener is still running.
class EventDispatcher::DeliveryScope {
  public:
    explicit DeliveryScope(EventDispatcher& d) : d_(d), guard_{false, d.guards_} {
        d_.guards_ = &guard_;
        ++d_.delivering_;
    }
    ~DeliveryScope() {
        // Once the dispatcher is gone, d_ refers to dead memory, so neither the chain nor the
        // count may be touched.
        if (guard_.destroyed) return;
        d_.guards_ = guard_.outer;
        --d_.delivering_;
    }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
    bool destroyed() const { return guard_.destroyed; }

  private:
    EventDispatcher& d_;
    DeliveryGuard guard_;
};

EventDispatcher::~EventDispatcher() {
    // Nested deliveries each have a guard, so the whole chain is marked, not just the innermost.
    for (DeliveryGuard* g = guards_; g; g = g->outer) g->destroyed = true;
}

ListenerKey EventDispatcher::addEventListener(std::string_view type, Listener listener,
                                              int priority) {
    ListenerKey key;
    // Object and method stay empty in this key, so the serial alone tells plain subscriptions
    // apart.
    key.serial = nextSerial_++;
    addEventListener(type, key, std::move(listener), priority);
    return key;
}

void EventDispatcher::addEventListener(std::string_view type, const ListenerKey& key,
                                       Listener listener, int priority,
                                       std::weak_ptr<const void> owner) {
    if (!listener) return;
    EntryList& list = listeners_[std::string(type)];
    for (const auto& e : list) {
        // Marked entries don't count as duplicates, so a listener removed during a delivery can
        // subscribe again at once and gets a fresh entry.
        if (!e->removed && e->key == key) return;
    }
    auto entry = std::make_shared<Entry>();
    entry->key = key;
    entry->fn = std::move(listener);
    entry->priority = priority;
    // A weak subscription is one given an owner (an empty weak pointer is no owner).
    const std::weak_ptr<const void> none;
    // Ordering compares ownership rather than lifetime, so an owner that has already expired still
    // makes the entry weak; expired() could not tell it from no owner.
    entry->weak = owner.owner_before(none) || none.owner_before(owner);
    entry->owner = std::move(owner);
    // Higher priority first; a newcomer goes after every entry of its own priority.
    auto pos = std::find_if(list.begin(), list.end(),
                            [priority](const auto& e) { return e->priority < priority; });
    // With priorities 5, 0, 0 in the list, a new 3 lands after the 5 and a new 0 lands at the end.
    list.insert(pos, std::move(entry));
}

bool EventDispatcher::removeEventListener(std::string_view type, const ListenerKey& key) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return false;
    bool found = false;
    for (const auto& e : it->second) {
        if (!e->removed && e->key == key) {
            e->removed = true;
            found = true;
        }
    }
    if (found && delivering_ == 0) prune(it->first);
    return found;
}

void EventDispatcher::removeListenersOf(const void* object) {
    if (!object) return;
    for (auto& [type, list] : listeners_) {
        for (const auto& e : list) {
            if (e->key.object == object) e->removed = true;
        }
    }
    if (delivering_ == 0) {
        for (auto it = listeners_.begin(); it != listeners_.end();) {
            std::erase_if(it->second, [](const auto& e) { return e->removed; });
            it = it->second.empty() ? listeners_.erase(it) : std::next(it);
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [type, list] : listeners_) {
        for (const auto& e : list) e->removed = true;
    }
    if (delivering_ == 0) listeners_.clear();
}

void EventDispatcher::prune(const std::string& type) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    std::erase_if(it->second,
                  [](const auto& e) { return e->removed || (e->weak && e->owner.expired()); });
    // The argument may be this map node's own key, as when removeEventListener calls, so it must
    // not be read after the erase.
    if (it->second.empty()) listeners_.erase(it);
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    return listenerCount(type) > 0;
}

std::size_t EventDispatcher::listenerCount(std::string_view type) const {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return 0;
    // Counts what would run now: marked entries and weak ones with a dead owner may still be
    // stored, but are left out.
    return static_cast<std::size_t>(std::count_if(
        it->second.begin(), it->second.end(),
        [](const auto& e) { return !e->removed && !(e->weak && e->owner.expired()); }));
}

bool EventDispatcher::willTrigger(std::string_view type) const {
    for (const EventDispatcher* d = this; d; d = d->bubbleParent()) {
        if (d->hasEventListener(type)) return true;
    }
    return false;
}

bool EventDispatcher::dispatchEvent(std::string_view type, bool bubbles) {
    Event e{std::string(type), bubbles};
    return dispatchEvent(e);
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // The flag is never reset, so sending an event again, even from inside a listener, goes
    // through a copy; a prevented default then shows in the return value, not on the original.
    if (event.dispatched_) {
        std::unique_ptr<Event> copy = event.clone();
        return dispatchEvent(*copy);
    }
    event.dispatched_ = true;
    event.target_ = this;

    // The bubbling path is fixed before anyone hears the event; objects on it that are
    // owned by shared pointers are kept alive until delivery ends, so a listener may
    // remove or drop any of them.
    std::vector<EventDispatcher*> path{this};
    if (event.bubbles()) {
        for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) path.push_back(p);
    }
    std::vector<std::shared_ptr<EventDispatcher>> keepAlive;
    keepAlive.reserve(path.size());
    for (EventDispatcher* d : path) {
        if (auto s = d->weak_from_this().lock()) keepAlive.push_back(std::move(s));
    }

    for (EventDispatcher* d : path) {
        event.phase_ = d == this ? EventPhase::AtTarget : EventPhase::Bubbling;
        d->deliver(event);
        if (event.propagationStopped_) break;
    }
    event.currentTarget_ = nullptr;
    event.phase_ = EventPhase::None;
    return !event.defaultPrevented_;
}

void EventDispatcher::deliver(Event& event) {
    auto it = listeners_.find(event.type());
    if (it == listeners_.end()) return;
    event.currentTarget_ = this;
    // The list may change while it is walked: walk a copy. Listeners added now wait for
    // the next delivery; listeners removed now and not yet reached do not run.
    const EntryList snapshot = it->second;
    {
        DeliveryScope scope(*this);
        for (const auto& entry : snapshot) {
            if (entry->removed) continue;
            std::shared_ptr<const void> owner;
            if (entry->weak) {
                // Holding the locked pointer through the call keeps the owner alive until its
                // listener returns.
                owner = entry->owner.lock();
                if (!owner) {
                    entry->removed = true;
                    continue;
                }
            }
            // The snapshot keeps the entry, and so its callable, alive even if the listener
            // removes itself while it runs.
            entry->fn(event);
            // This must come before any further use of members; from here on only locals are
            // valid.
            if (scope.destroyed()) return;
            if (event.immediateStopped_) break;
        }
    }
    // Runs after the scope has closed, so a nested delivery, whose count drops from 2 to 1, leaves
    // pruning to the outer one.
    if (delivering_ == 0) prune(event.type());
}

}  // namespace reel
