#pragma once

#include "reel/core/Event.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace reel {

using Listener = std::function<void(Event&)>;

// Identity of a listener, so that subscribing the same listener twice has no effect and
// removal finds it again. A member binding is keyed by (object, method); a plain
// callable gets a unique key from its subscription, or one the caller chooses.
struct ListenerKey {
    const void* object = nullptr;
    std::array<unsigned char, 16> method{};
    std::uint64_t serial = 0;

    friend bool operator==(const ListenerKey&, const ListenerKey&) = default;

    template <class T, class M>
    static ListenerKey member(const T* object, M method) {
        static_assert(sizeof(M) <= 16, "member pointer too large for a listener key");
        ListenerKey key;
        key.object = object;
        std::memcpy(key.method.data(), &method, sizeof(M));
        return key;
    }
    // A caller-chosen identity: the same (object, tag) is the same listener.
    static ListenerKey tagged(const void* object, std::uint64_t tag) {
        ListenerKey key;
        key.object = object;
        key.serial = tag;
        return key;
    }
};

// An event source. Delivery is synchronous: the target's listeners, higher priority
// first and in subscription order at equal priority; then, for a bubbling event, the
// listeners of every object on the bubbling path (fixed when dispatch starts).
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
  public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Subscribes a plain callable; returns its key for removal. Each call is a new
    // listener.
    ListenerKey addEventListener(std::string_view type, Listener listener, int priority = 0);
    // Subscribes under a chosen identity; a second subscription of the same key to the
    // same type has no effect. With `owner` set the subscription is weak: it does not
    // keep the owner alive and ends silently once the owner is gone.
    void addEventListener(std::string_view type, const ListenerKey& key, Listener listener,
                          int priority = 0, std::weak_ptr<const void> owner = {});

    // Member binding: obj->method(event). The listener must be removed before `obj` dies,
    // or be weak (the overload taking a shared pointer).
    template <class T, class E = Event>
    void addEventListener(std::string_view type, T* obj, void (T::*method)(E&), int priority = 0) {
        addEventListener(type, ListenerKey::member(obj, method), bindMember(obj, method), priority);
    }
    template <class T, class E = Event>
    void addWeakEventListener(std::string_view type, const std::shared_ptr<T>& obj,
                              void (T::*method)(E&), int priority = 0) {
        addEventListener(type, ListenerKey::member(obj.get(), method),
                         bindMember(obj.get(), method), priority, std::weak_ptr<const void>(obj));
    }

    bool removeEventListener(std::string_view type, const ListenerKey& key);
    template <class T, class E = Event>
    bool removeEventListener(std::string_view type, T* obj, void (T::*method)(E&)) {
        return removeEventListener(type, ListenerKey::member(obj, method));
    }
    // Removes every listener whose key names `object` (member bindings and tagged keys).
    void removeListenersOf(const void* object);
    void removeAllEventListeners();

    bool hasEventListener(std::string_view type) const;
    // Whether this object or any object on its bubbling path listens to `type`.
    bool willTrigger(std::string_view type) const;
    std::size_t listenerCount(std::string_view type) const;

    // Delivers the event; returns false when a listener prevented its default. An event
    // that was already dispatched is not reused: a copy of it is sent instead.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(Event&& event) { return dispatchEvent(event); }
    // Convenience: a plain event of `type`.
    bool dispatchEvent(std::string_view type, bool bubbles = false);

    // Shared handle on this object when it is owned by a shared pointer, else null.
    std::shared_ptr<EventDispatcher> sharedHandle() { return weak_from_this().lock(); }

  protected:
    // The next object on the bubbling path; the display tree returns the parent.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }

  private:
    struct Entry {
        ListenerKey key;
        Listener fn;
        int priority = 0;
        bool weak = false;
        std::weak_ptr<const void> owner;
        bool removed = false;
    };
    using EntryList = std::vector<std::shared_ptr<Entry>>;

    template <class T, class E>
    static Listener bindMember(T* obj, void (T::*method)(E&)) {
        return [obj, method](Event& e) {
            if constexpr (std::is_same_v<E, Event>) {
                (obj->*method)(e);
            } else {
                // A listener for a specific kind ignores events of another kind that
                // happen to share its type text.
                if (auto* typed = dynamic_cast<E*>(&e)) (obj->*method)(*typed);
            }
        };
    }

    // Runs this object's listeners of the event's type; false when stopped at once.
    void deliver(Event& event);
    void prune(const std::string& type);

    // Deliveries under way on this object, innermost first. The destructor marks them, so
    // a delivery whose object a listener destroyed stops without touching it again (an
    // object not owned by a shared pointer cannot be kept alive by dispatch).
    struct DeliveryGuard {
        bool destroyed = false;
        DeliveryGuard* outer = nullptr;
    };
    // Links a guard for one delivery and unlinks it however the delivery ends (a
    // listener may throw), unless the object died during it.
    class DeliveryScope;

    // Lets lookups by string_view find text keys without building a string.
    struct TypeHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };

    std::unordered_map<std::string, EntryList, TypeHash, std::equal_to<>> listeners_;
    DeliveryGuard* guards_ = nullptr;
    std::uint64_t nextSerial_ = 1;
    // How many deliveries on this object are under way; removal only marks entries then.
    int delivering_ = 0;
};

}  // namespace reel
