/*
 * Keeps the settings in one state slot; set() replaces them as a whole, so changing one flag means
 * starting from a copy of settings().
 */
#include "game/PlayAids.h"

#include "runtime/StateSlot.h"

namespace kh {

namespace {

StateSlot<PlayAidSettings> slot("PlayAids");

PlayAidSettings& current() {
    return slot.get();
}

}  // namespace

const PlayAidSettings& PlayAids::settings() {
    return current();
}

void PlayAids::set(const PlayAidSettings& settings) {
    current() = settings;
}

void PlayAids::reset() {
    current() = PlayAidSettings{};
}

StatePart PlayAids::makeState() {
    return slot.make();
}

}  // namespace kh
