/*
 * Wraps one of the platform's named shared stores so that failures come back as plain results
 * instead of exceptions. The constructor looks the store up once and keeps a pointer it does not
 * own; with no open store, writes return false, reads come back empty and clearing does nothing.
 */
#include "data/SOL.h"

#include "reel/platform/Platform.h"
#include "runtime/Runtime.h"

namespace kh {

SOL::SOL(const std::string& name) {
    try {
        if (reel::Platform* platform = Runtime::get().platform) {
            reel::SharedStore& store = platform->sharedStore(name);
            if (store.isOpen()) store_ = &store;
        }
    } catch (...) {
        store_ = nullptr;
    }
}

bool SOL::setData(std::string_view key, const reel::Value& value) {
    if (!store_) return false;
    try {
        // The store is durable on return: each change is flushed at once.
        return store_->set(key, value);
    } catch (...) {
        return false;
    }
}

reel::Value SOL::getData(std::string_view key) const {
    if (!store_) return {};
    try {
        return store_->get(key);
    } catch (...) {
        return {};
    }
}

void SOL::clear(std::string_view key) {
    if (!store_) return;
    try {
        // An empty key wipes the whole store, so a caller meaning one entry must check its key
        // first.
        if (key.empty()) {
            store_->clear();
        } else {
            store_->remove(key);
        }
    } catch (...) {
    }
}

std::vector<std::string> SOL::keys() const {
    if (!store_) return {};
    try {
        return store_->keys();
    } catch (...) {
        return {};
    }
}

}  // namespace kh
