#include "runtime/Runtime.h"

namespace kh {

namespace {
StateSlot<Runtime> slot("Runtime");
}  // namespace

Runtime& Runtime::get() {
    return slot.get();
}
Runtime* Runtime::find() {
    return slot.find();
}
void Runtime::install(const Runtime& services) {
    slot.get() = services;
}
void Runtime::logLine(const std::string& line) {
    const Runtime* services = slot.find();
    if (!services) return;
    // Copied first: a sink may install other services while it writes.
    const auto sink = services->log;
    if (sink) sink(line);
}
void Runtime::reset() {
    slot.get() = Runtime{};
}
StatePart Runtime::makeState() {
    return slot.make();
}

}  // namespace kh
