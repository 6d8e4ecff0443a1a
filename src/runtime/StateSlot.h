#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace kh {

// One part of the game's process-wide state, owned by the game state object: while it
// lives its facade's slot points at the value, and when it goes the value is torn down
// and the slot is empty again. Move-only; an empty part owns nothing.
class StatePart {
  public:
    using Drop = void (*)(void* value, void* slot);

    StatePart() = default;
    StatePart(void* value, void* slot, Drop drop) : value_(value), slot_(slot), drop_(drop) {}
    ~StatePart() {
        if (drop_) drop_(value_, slot_);
    }
    StatePart(StatePart&& other) noexcept
        : value_(other.value_), slot_(other.slot_), drop_(other.drop_) {
        other.drop_ = nullptr;
    }
    StatePart& operator=(StatePart&&) = delete;
    StatePart(const StatePart&) = delete;
    StatePart& operator=(const StatePart&) = delete;

  private:
    void* value_ = nullptr;
    void* slot_ = nullptr;
    Drop drop_ = nullptr;
};

// Where a facade finds its state: a pointer that only a live StatePart sets. A facade
// used while no game state owns its part throws, so a facade missing from the game
// state fails its first test instead of carrying one test's state into the next.
// Constant-initialised, so a slot at namespace scope is ready before any code runs.
template <class T>
class StateSlot {
  public:
    // What the value does before it goes (close a popup, cancel loop tasks), while the
    // parts built before it still stand and its facade still reaches it. Without one the
    // value is emptied to a fresh one first: what its old contents do as they go may
    // still call the facade.
    using Teardown = void (*)(T& value);

    constexpr explicit StateSlot(const char* facade, Teardown teardown = nullptr)
        : facade_(facade), teardown_(teardown) {}
    StateSlot(const StateSlot&) = delete;
    StateSlot& operator=(const StateSlot&) = delete;

    T& get() const {
        if (!value_) {
            throw std::logic_error(std::string(facade_) + " used with no game state to hold it");
        }
        return *value_;
    }
    // Null when no game state holds the value (a destructor running after the state).
    T* find() const { return value_; }

    // A fresh value in this slot, for the game state to own. Two at once is a fault: two
    // game states would share every facade.
    StatePart make() {
        if (value_)
            throw std::logic_error(std::string(facade_) + " is held by a game state already");
        auto value = std::make_unique<T>();
        value_ = value.get();
        return StatePart(value.release(), this, [](void* v, void* s) {
            auto* slot = static_cast<StateSlot*>(s);
            std::unique_ptr<T> owned(static_cast<T*>(v));
            if (slot->teardown_) {
                slot->teardown_(*owned);
            } else if constexpr (std::is_move_assignable_v<T>) {
                *owned = T{};
            }
            slot->value_ = nullptr;
        });
    }

  private:
    const char* facade_;
    Teardown teardown_;
    T* value_ = nullptr;
};

}  // namespace kh
