#include "property/utils/GlobalEventDispacher.h"

namespace kh {

namespace {

std::shared_ptr<GlobalEventDispacher>& slot() {
    static std::shared_ptr<GlobalEventDispacher> s;
    return s;
}

}  // namespace

std::shared_ptr<GlobalEventDispacher> GlobalEventDispacher::sharedInstance() {
    auto& s = slot();
    if (!s) s = std::make_shared<GlobalEventDispacher>(Token{});
    return s;
}

GlobalEventDispacher& GlobalEventDispacher::instance() {
    return *sharedInstance();
}

void GlobalEventDispacher::reset() {
    if (auto& s = slot()) s->removeAllEventListeners();
}

}  // namespace kh
