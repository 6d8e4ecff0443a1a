#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reel {
class DisplayObject;
class Value;
}  // namespace reel

namespace kh {

class StatePart;

class PropertyBase;

// The one registry of attached properties. It binds a property to a display object
// under a key, starts it, ends it by key, by display object or by property, and sweeps
// (every 30000 ms after the latest attachment) the entries whose property has cleared
// its display object.
class PropertyManager {
  public:
    using PropertyPtr = std::shared_ptr<PropertyBase>;
    using UiPtr = std::shared_ptr<reel::DisplayObject>;

    // Sweep period, in milliseconds.
    static constexpr double GC_INTERVAL_MS = 30000;
    // Automatic keys are this prefix and a random number in [0, 1).
    static constexpr const char* AUTO_KEY_PREFIX = "plumtoy_";

    // Attaches `property` to `ui` under `key` (empty: an automatic key). With `weak` the
    // attachment ends when `ui` leaves the stage. Throws GameError "The target ui should
    // not be null!" for a missing display object (and "The property should not be null!"
    // for a missing property); errors of the property's init reach
    // the caller too.
    static void addProperty(const UiPtr& ui, const PropertyPtr& property, std::string_view key = {},
                            bool weak = false);

    // The property under `key`, or null.
    static PropertyPtr getProperty(std::string_view key);
    // Every property attached to `ui`, one item per registry entry, in no meaningful
    // order.
    static std::vector<PropertyPtr> getProperties(const reel::DisplayObject* ui);
    static std::vector<PropertyPtr> getProperties(const UiPtr& ui) {
        return getProperties(ui.get());
    }

    // Removes by key (an unknown or empty key changes nothing), by display object or by
    // property; a null target is ignored. Each removed entry is deleted first, then its
    // property disposed; errors of dispose are swallowed.
    static void removeProperty(std::string_view key);
    static void removeProperty(const char* key);
    static void removeProperty(const std::string& key) { removeProperty(std::string_view(key)); }
    static void removeProperty(const reel::DisplayObject* ui);
    static void removeProperty(const PropertyBase* property);
    static void removeProperty(std::nullptr_t) {}
    // A dynamic target: text is a key; anything else is ignored.
    static void removeProperty(const reel::Value& target);
    template <class T>
    requires std::derived_from<T, reel::DisplayObject> || std::derived_from<T, PropertyBase>
    static void removeProperty(const std::shared_ptr<T>& target) {
        if constexpr (std::derived_from<T, PropertyBase>)
            removeProperty(static_cast<const PropertyBase*>(target.get()));
        else
            removeProperty(static_cast<const reel::DisplayObject*>(target.get()));
    }

    // Removes at once every entry whose property has no display object.
    static void gc();

    // Inspection: how many entries, and their keys.
    static std::size_t size();
    static std::vector<std::string> keys();
    // Whether the sweep timer has been created.
    static bool initialized();

    // Forgets every entry without disposing anything and drops the sweep timer (test
    // fixtures call it between cases, before the loop goes away).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

  private:
    static void removeEntry(const std::string& key);
    static void restartSweep();
};

}  // namespace kh
