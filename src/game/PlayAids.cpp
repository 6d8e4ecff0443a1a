#include "game/PlayAids.h"

namespace kh {

namespace {

PlayAidSettings& current() {
    static PlayAidSettings settings;
    return settings;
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

}  // namespace kh
