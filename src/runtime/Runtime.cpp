#include "runtime/Runtime.h"

namespace kh {

namespace {
Runtime& slot() {
    static Runtime services;
    return services;
}
}  // namespace

Runtime& Runtime::get() {
    return slot();
}
void Runtime::install(const Runtime& services) {
    slot() = services;
}
void Runtime::logLine(const std::string& line) {
    // Copied first: a sink may install other services while it writes.
    const auto sink = slot().log;
    if (sink) sink(line);
}
void Runtime::reset() {
    slot() = Runtime{};
}

}  // namespace kh
