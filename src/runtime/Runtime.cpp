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
void Runtime::reset() {
    slot() = Runtime{};
}

}  // namespace kh
