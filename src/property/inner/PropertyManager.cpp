#include "property/inner/PropertyManager.h"

#include "kit/api/GameError.h"
#include "property/inner/PropertyBase.h"
#include "reel/core/Loop.h"
#include "reel/core/Timer.h"
#include "reel/core/Value.h"
#include "reel/display/DisplayObject.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

namespace kh {

namespace {

struct Registry {
    std::map<std::string, PropertyManager::PropertyPtr, std::less<>> propertyMap;
    std::unique_ptr<reel::Timer> gcTimer;
    // The loop the timer runs on: a new loop (a new runtime) needs a new timer.
    reel::Loop* timerLoop = nullptr;
    std::mt19937_64 random{std::random_device{}()};
};

// Torn down with the game state, before the loop the sweep timer runs on.
StateSlot<Registry> slot("PropertyManager", [](Registry&) { PropertyManager::reset(); });

Registry& registry() {
    return slot.get();
}

// A number drawn evenly from [0, 1): the top 53 bits of a 64-bit draw.
double randomUnit(std::mt19937_64& random) {
    return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

std::string autoKey(const Registry& r, std::mt19937_64& random) {
    std::string key;
    do {
        // Plain decimal digits, never an exponent; the shortest text that reads back.
        char text[64];
        const double unit = randomUnit(random);
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 140000
        // libc++ before 14 (the browser build's) cannot write doubles with to_chars: the
        // fewest fixed digits that read back the same.
        int length = 0;
        for (int digits = 1; digits <= 40; ++digits) {
            length = std::snprintf(text, sizeof text, "%.*f", digits, unit);
            if (std::strtod(text, nullptr) == unit) break;
        }
        char* end = text + std::max(length, 0);
#else
        const auto end =
            std::to_chars(text, text + sizeof text, unit, std::chars_format::fixed).ptr;
#endif
        key = std::string(PropertyManager::AUTO_KEY_PREFIX) + std::string(text, end);
        // A drawn key that is taken would silently replace another attachment.
    } while (r.propertyMap.count(key) != 0);
    return key;
}

std::vector<std::string> keysOf(const Registry& r) {
    std::vector<std::string> out;
    out.reserve(r.propertyMap.size());
    for (const auto& [key, property] : r.propertyMap) out.push_back(key);
    return out;
}

}  // namespace

void PropertyManager::addProperty(const UiPtr& ui, const PropertyPtr& property,
                                  std::string_view key, bool weak) {
    if (!ui) throw GameError("The target ui should not be null!");
    if (!property) throw GameError("The property should not be null!");
    Registry& r = registry();

    if (!key.empty()) {
        const auto it = r.propertyMap.find(key);
        // The very property under its own key is left to the walk below, so that
        // attaching it again to the same object changes nothing.
        if (it != r.propertyMap.end() && it->second != property) {
            const PropertyPtr replaced = it->second;
            PropertyBase::property_internal::dispose(*replaced);
        }
    }

    // dispose() may change the registry: walk a copy of the keys.
    for (const std::string& k : keysOf(r)) {
        const auto it = r.propertyMap.find(k);
        if (it == r.propertyMap.end() || it->second != property) continue;
        if (property->_ui == ui) return;
        PropertyBase::property_internal::dispose(*property);
    }

    const std::string stored = key.empty() ? autoKey(r, r.random) : std::string(key);
    r.propertyMap[stored] = property;
    property->_ui = ui;
    if (weak) property->setWeak();
    PropertyBase::property_internal::init(*property);
    restartSweep();
}

void PropertyManager::restartSweep() {
    Registry& r = registry();
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) return;
    if (!r.gcTimer || r.timerLoop != loop) {
        r.gcTimer = std::make_unique<reel::Timer>(loop->scheduler(), GC_INTERVAL_MS, 0);
        r.timerLoop = loop;
        r.gcTimer->addEventListener(reel::Timer::TIMER, [](reel::Event&) { gc(); });
        r.gcTimer->start();
    }
    r.gcTimer->reset();
    r.gcTimer->start();
}

PropertyManager::PropertyPtr PropertyManager::getProperty(std::string_view key) {
    const Registry& r = registry();
    const auto it = r.propertyMap.find(key);
    return it == r.propertyMap.end() ? nullptr : it->second;
}

std::vector<PropertyManager::PropertyPtr> PropertyManager::getProperties(
    const reel::DisplayObject* ui) {
    std::vector<PropertyPtr> out;
    if (!ui) return out;
    for (const auto& [key, property] : registry().propertyMap)
        if (property->_ui.get() == ui) out.push_back(property);
    return out;
}

void PropertyManager::removeEntry(const std::string& key) {
    Registry& r = registry();
    const auto it = r.propertyMap.find(key);
    if (it == r.propertyMap.end()) return;
    // Deleted before dispose, so that a nested add or remove from dispose sees the
    // registry without it.
    const PropertyPtr property = it->second;
    r.propertyMap.erase(it);
    try {
        PropertyBase::property_internal::dispose(*property);
    } catch (...) {
        // Clean-up errors are not the caller's concern; the entry is gone either way.
    }
}

void PropertyManager::removeProperty(std::string_view key) {
    if (key.empty()) return;
    removeEntry(std::string(key));
}

void PropertyManager::removeProperty(const char* key) {
    if (key) removeProperty(std::string_view(key));
}

void PropertyManager::removeProperty(const reel::DisplayObject* ui) {
    if (!ui) return;
    // Every entry that existed at the start is visited once, whatever dispose changes.
    for (const std::string& key : keysOf(registry())) {
        const PropertyPtr property = getProperty(key);
        if (property && property->_ui.get() == ui) removeEntry(key);
    }
}

void PropertyManager::removeProperty(const PropertyBase* target) {
    if (!target) return;
    for (const std::string& key : keysOf(registry())) {
        const PropertyPtr property = getProperty(key);
        if (property.get() == target) removeEntry(key);
    }
}

void PropertyManager::removeProperty(const reel::Value& target) {
    if (target.isText()) removeProperty(std::string_view(target.text()));
}

void PropertyManager::gc() {
    for (const std::string& key : keysOf(registry())) {
        const PropertyPtr property = getProperty(key);
        if (property && !property->_ui) removeEntry(key);
    }
}

std::size_t PropertyManager::size() {
    return registry().propertyMap.size();
}

std::vector<std::string> PropertyManager::keys() {
    return keysOf(registry());
}

bool PropertyManager::initialized() {
    return registry().gcTimer != nullptr;
}

void PropertyManager::reset() {
    Registry& r = registry();
    r.propertyMap.clear();
    r.gcTimer.reset();
    r.timerLoop = nullptr;
}

StatePart PropertyManager::makeState() {
    return slot.make();
}

}  // namespace kh
