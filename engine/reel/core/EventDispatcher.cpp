#include "reel/core/EventDispatcher.h"

#include <algorithm>

namespace reel {

class EventDispatcher::DeliveryScope {
  public:
    explicit DeliveryScope(EventDispatcher& d) : d_(d), guard_{false, d.guards_} {
        d_.guards_ = &guard_;
        ++d_.delivering_;
    }
    ~DeliveryScope() {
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
    for (DeliveryGuard* g = guards_; g; g = g->outer) g->destroyed = true;
}

ListenerKey EventDispatcher::addEventListener(std::string_view type, Listener listener,
                                              int priority, bool useCapture) {
    ListenerKey key;
    key.serial = nextSerial_++;
    addEventListener(type, key, std::move(listener), priority, {}, useCapture);
    return key;
}

void EventDispatcher::addEventListener(std::string_view type, const ListenerKey& key,
                                       Listener listener, int priority,
                                       std::weak_ptr<const void> owner, bool useCapture) {
    if (!listener) return;
    EntryList& list = listenersFor(useCapture)[std::string(type)];
    for (const auto& e : list) {
        if (!e->removed && e->key == key) return;
    }
    auto entry = std::make_shared<Entry>();
    entry->key = key;
    entry->fn = std::move(listener);
    entry->priority = priority;
    // A weak subscription is one given an owner (an empty weak pointer is no owner).
    const std::weak_ptr<const void> none;
    entry->weak = owner.owner_before(none) || none.owner_before(owner);
    entry->owner = std::move(owner);
    // Higher priority first; a newcomer goes after every entry of its own priority.
    auto pos = std::find_if(list.begin(), list.end(),
                            [priority](const auto& e) { return e->priority < priority; });
    list.insert(pos, std::move(entry));
    listenersChanged(type);
}

bool EventDispatcher::removeEventListener(std::string_view type, const ListenerKey& key,
                                          bool useCapture) {
    ListenerMap& map = listenersFor(useCapture);
    auto it = map.find(type);
    if (it == map.end()) return false;
    bool found = false;
    for (const auto& e : it->second) {
        if (!e->removed && e->key == key) {
            e->removed = true;
            found = true;
        }
    }
    if (found && delivering_ == 0) prune(map, std::string(type));
    if (found) listenersChanged(type);
    return found;
}

void EventDispatcher::removeListenersOf(const void* object) {
    if (!object) return;
    for (ListenerMap* map : {&listeners_, &capture_}) {
        for (auto& [type, list] : *map) {
            for (const auto& e : list) {
                if (e->key.object == object) e->removed = true;
            }
        }
    }
    if (delivering_ == 0) pruneAll();
    listenersChanged({});
}

void EventDispatcher::removeAllEventListeners() {
    for (ListenerMap* map : {&listeners_, &capture_}) {
        for (auto& [type, list] : *map) {
            for (const auto& e : list) e->removed = true;
        }
    }
    if (delivering_ == 0) {
        listeners_.clear();
        capture_.clear();
    }
    listenersChanged({});
}

void EventDispatcher::prune(ListenerMap& map, const std::string& type) {
    auto it = map.find(type);
    if (it == map.end()) return;
    std::erase_if(it->second,
                  [](const auto& e) { return e->removed || (e->weak && e->owner.expired()); });
    if (it->second.empty()) map.erase(it);
}

void EventDispatcher::pruneAll() {
    for (ListenerMap* map : {&listeners_, &capture_}) {
        for (auto it = map->begin(); it != map->end();) {
            std::erase_if(it->second, [](const auto& e) { return e->removed; });
            it = it->second.empty() ? map->erase(it) : std::next(it);
        }
    }
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    return listenerCount(type) > 0;
}

std::size_t EventDispatcher::listenerCount(std::string_view type) const {
    std::size_t n = 0;
    for (const ListenerMap* map : {&listeners_, &capture_}) {
        auto it = map->find(type);
        if (it == map->end()) continue;
        n += static_cast<std::size_t>(std::count_if(
            it->second.begin(), it->second.end(),
            [](const auto& e) { return !e->removed && !(e->weak && e->owner.expired()); }));
    }
    return n;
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
    if (event.dispatched_) {
        std::unique_ptr<Event> copy = event.clone();
        return dispatchEvent(*copy);
    }
    event.dispatched_ = true;
    event.target_ = this;

    // The path is fixed before anyone hears the event: the target, then the ancestors
    // that will hear it (those with capture listeners, and every one for a bubbling
    // event). Objects on it that are owned by shared pointers are kept alive until
    // delivery ends, so a listener may remove or drop any of them.
    std::vector<EventDispatcher*> ancestors;
    for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) {
        if (event.bubbles() || !p->capture_.empty()) ancestors.push_back(p);
    }
    std::vector<std::shared_ptr<EventDispatcher>> keepAlive;
    keepAlive.reserve(ancestors.size() + 1);
    if (auto s = weak_from_this().lock()) keepAlive.push_back(std::move(s));
    for (EventDispatcher* d : ancestors) {
        if (auto s = d->weak_from_this().lock()) keepAlive.push_back(std::move(s));
    }

    // Each step checks the stop first: stopPropagation lets the rest of the current
    // object's listeners (of the current phase) run, and nothing after them.
    [&] {
        event.phase_ = EventPhase::Capturing;
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
            (*it)->deliver(event, true);
            if (event.propagationStopped_) return;
        }
        event.phase_ = EventPhase::AtTarget;
        deliver(event, true);
        if (event.propagationStopped_) return;
        deliver(event, false);
        if (event.propagationStopped_ || !event.bubbles()) return;
        event.phase_ = EventPhase::Bubbling;
        for (EventDispatcher* d : ancestors) {
            d->deliver(event, false);
            if (event.propagationStopped_) return;
        }
    }();
    event.currentTarget_ = nullptr;
    event.phase_ = EventPhase::None;
    return !event.defaultPrevented_;
}

void EventDispatcher::deliver(Event& event, bool useCapture) {
    ListenerMap& map = listenersFor(useCapture);
    auto it = map.find(event.type());
    if (it == map.end()) return;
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
                owner = entry->owner.lock();
                if (!owner) {
                    entry->removed = true;
                    continue;
                }
            }
            // The snapshot keeps the entry, and so its callable, alive even if the listener
            // removes itself while it runs.
            entry->fn(event);
            if (scope.destroyed()) return;
            if (event.immediateStopped_) break;
        }
    }
    if (delivering_ == 0) prune(map, event.type());
}

}  // namespace reel
