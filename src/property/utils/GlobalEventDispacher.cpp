/*
 * Keeps one shared event dispatcher in a state slot, built on first request and released with the
 * game state.
 */
#include "property/utils/GlobalEventDispacher.h"

#include "runtime/StateSlot.h"

namespace kh {

namespace {

// Listeners go before the instance: a weak subscriber may still look it up.
StateSlot<std::shared_ptr<GlobalEventDispacher>> shared(
    "GlobalEventDispacher", [](std::shared_ptr<GlobalEventDispacher>& s) {
        if (s) s->removeAllEventListeners();
        s.reset();
    });

std::shared_ptr<GlobalEventDispacher>& slot() {
    return shared.get();
}

}  // namespace

std::shared_ptr<GlobalEventDispacher> GlobalEventDispacher::sharedInstance() {
    auto& s = slot();
    if (!s) s = std::make_shared<GlobalEventDispacher>(Token{});
    return s;
}

GlobalEventDispacher& GlobalEventDispacher::instance() {
    // The temporary pointer dies here; the reference stays valid because the slot keeps its own
    // share.
    return *sharedInstance();
}

void GlobalEventDispacher::reset() {
    // Before first use the pointer is null, so nothing is created; without a game state slot()
    // throws.
    if (auto& s = slot()) s->removeAllEventListeners();
}

StatePart GlobalEventDispacher::makeState() {
    return shared.make();
}

}  // namespace kh
