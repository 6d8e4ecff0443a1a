/*
 * Keeps named values in one table for the whole process, with each access made under the table's
 * mutex so that threads can share it.
 */
#include "reel/platform/ServiceSlot.h"

#include <map>
#include <mutex>
#include <string>

namespace reel {

namespace {

struct SlotTable {
    std::mutex mutex;
    std::map<std::string, Value, std::less<>> values;
};

// The one process-wide table; built on first use so no static-initialisation order
// question arises.
SlotTable& table() {
    static SlotTable instance;
    return instance;
}

}  // namespace

// A null value removes the entry, so null is never stored and lookup's null result means the name
// is absent.
void ServiceSlot::install(std::string_view name, Value value) {
    SlotTable& t = table();
    std::lock_guard lock(t.mutex);
    if (value.isNull()) {
        if (auto it = t.values.find(name); it != t.values.end()) {
            t.values.erase(it);
        }
        return;
    }
    t.values.insert_or_assign(std::string(name), std::move(value));
}

// Returns a copy made under the lock, not a reference into the table.
Value ServiceSlot::lookup(std::string_view name) {
    SlotTable& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.values.find(name);
    return it == t.values.end() ? Value() : it->second;
}

bool ServiceSlot::has(std::string_view name) {
    SlotTable& t = table();
    std::lock_guard lock(t.mutex);
    return t.values.find(name) != t.values.end();
}

// Takes no lock itself: install does, and std::mutex can't be locked twice by one thread.
void ServiceSlot::remove(std::string_view name) {
    install(name, Value());
}

void ServiceSlot::reset() {
    SlotTable& t = table();
    std::lock_guard lock(t.mutex);
    t.values.clear();
}

}  // namespace reel
