#pragma once

#include <memory>
#include <string>

namespace reel {

class EventDispatcher;

enum class EventPhase { None, AtTarget, Bubbling };

// An event: a type text, whether it bubbles up the display tree and whether its default
// can be prevented. Kinds with fields of their own override clone() so that a relayed
// event is a copy with the same type and payload.
class Event {
  public:
    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }

    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    EventPhase eventPhase() const { return phase_; }

    // No object after the current one hears the event; the current one's remaining
    // listeners still run.
    void stopPropagation() { propagationStopped_ = true; }
    // No further listener at all hears the event.
    void stopImmediatePropagation() {
        propagationStopped_ = true;
        immediateStopped_ = true;
    }
    bool isPropagationStopped() const { return propagationStopped_; }
    bool isImmediatePropagationStopped() const { return immediateStopped_; }

    void preventDefault() {
        if (cancelable_) defaultPrevented_ = true;
    }
    bool isDefaultPrevented() const { return defaultPrevented_; }

    // A fresh copy: same type, flags and payload, no delivery state.
    virtual std::unique_ptr<Event> clone() const {
        return std::unique_ptr<Event>(new Event(*this));
    }

  protected:
    // Copies keep type, flags and payload; delivery state starts anew.
    Event(const Event& other)
        : type_(other.type_), bubbles_(other.bubbles_), cancelable_(other.cancelable_) {}
    Event& operator=(const Event&) = delete;

  private:
    friend class EventDispatcher;

    std::string type_;
    bool bubbles_ = false;
    bool cancelable_ = false;
    bool propagationStopped_ = false;
    bool immediateStopped_ = false;
    bool defaultPrevented_ = false;
    bool dispatched_ = false;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    EventPhase phase_ = EventPhase::None;
};

// Helper for event kinds with fields: `class MyEvent : public EventOf<MyEvent>`.
template <class Derived, class Base = Event>
class EventOf : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Event> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

  protected:
    EventOf(const EventOf&) = default;
};

}  // namespace reel
