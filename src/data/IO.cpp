#include "data/IO.h"

#include "data/SOL.h"
#include "kit/api/API.h"
#include "kit/api/GameError.h"
#include "kit/api/UtilsAPI.h"
#include "reel/core/Loop.h"
#include "reel/platform/Platform.h"
#include "reel/platform/ValueCodec.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace kh {

namespace {

struct Storage {
    // Opened at first use under the prefix of that moment.
    std::unique_ptr<SOL> fallback;
    // Warnings waiting for their delay, so that a reset can call them off.
    reel::Loop* warningLoop = nullptr;
    std::vector<reel::TaskId> pendingWarnings;
    // Where the damaged key went whose repair the fallback's entries were copied over
    // for (once per repair).
    std::filesystem::path adoptedFor;
    // A write neither store took was said in the log (once a run).
    bool saidCannotSave = false;
};

// Pending warnings are cancelled on the loop they sit on before the store goes.
StateSlot<Storage> slot("IO", [](Storage&) { IO::reset(); });

Storage& storage() {
    return slot.get();
}

SOL& fallbackStore() {
    Storage& s = storage();
    if (!s.fallback) s.fallback = std::make_unique<SOL>(IO::FILE_NAME);
    return *s.fallback;
}

std::string fullKey(const std::string& key) {
    return IO::FILE_NAME + key;
}

// The encrypted store, or null where this platform has none (or it could not be opened).
// Its operations report failure through their results; a throw is taken as a failure
// too, so that a read never fails and a write still reaches the fallback store.
reel::EncryptedStore* encryptedStore();

// While the key was damaged the encrypted store was off and every value went to the
// fallback store, where reads found them. With the fresh key the encrypted store answers
// again, and it has none of them: they are copied over (fallback entries stay too), so
// that nothing readable before the repair is lost after it.
void adoptFallbackEntries(reel::EncryptedStore& store) {
    Storage& s = storage();
    const auto& aside = store.openReport().keySetAside;
    if (!aside || s.adoptedFor == *aside) return;
    s.adoptedFor = *aside;
    SOL& fallback = fallbackStore();
    for (const std::string& key : fallback.keys()) {
        if (store.getItem(key).found()) continue;
        if (std::optional<reel::Bytes> bytes = reel::encodeValue(fallback.getData(key)))
            store.setItem(key, *bytes);
    }
}

reel::EncryptedStore* encryptedStore() {
    reel::Platform* platform = Runtime::get().platform;
    if (!platform) return nullptr;
    try {
        reel::EncryptedStore& store = platform->encryptedStore();
        if (!store.isAvailable()) return nullptr;
        adoptFallbackEntries(store);
        return &store;
    } catch (...) {
        return nullptr;
    }
}

reel::PrivateFolder* privateFolder() {
    reel::Platform* platform = Runtime::get().platform;
    return platform ? &platform->files() : nullptr;
}

void showWipeWarning() {
    UtilsAPI::showInfo(IO::WIPE_WARNING);
    UtilsAPI::alert(IO::WIPE_WARNING_TITLE, IO::WIPE_WARNING);
}

// Runs once the host is there. One handle for every wipe, so wipes before the host is
// found warn once; each wipe after that warns again.
const API::ReadyCallback& wipeWarning() {
    static const API::ReadyCallback callback = std::make_shared<const std::function<void()>>([] {
        reel::Loop* loop = Runtime::get().loop;
        if (!loop) {
            showWipeWarning();
            return;
        }
        Storage& s = storage();
        if (s.warningLoop != loop) s.pendingWarnings.clear();
        s.warningLoop = loop;
        auto id = std::make_shared<reel::TaskId>(0);
        *id = loop->scheduler().after(IO::WIPE_WARNING_DELAY_MS, [id] {
            auto& pending = storage().pendingWarnings;
            std::erase(pending, *id);
            showWipeWarning();
        });
        s.pendingWarnings.push_back(*id);
    });
    return callback;
}

}  // namespace

// One rule for where a value is: a read finds the last write. A write the encrypted
// store takes clears the fallback's copy; a write it refuses (or a store that is off)
// lands in the fallback, so a copy there is the newest and a read looks there first;
// a delete deletes both.
void IO::writeData(const std::string& key, const reel::Value& value) {
    const std::string full = fullKey(key);
    if (reel::EncryptedStore* store = encryptedStore()) {
        try {
            if (std::optional<reel::Bytes> bytes = reel::encodeValue(value)) {
                if (store->setItem(full, *bytes)) {
                    SOL& fallback = fallbackStore();
                    if (!fallback.getData(full).isNull()) fallback.clear(full);
                    return;
                }
            }
        } catch (...) {
        }
    }
    if (fallbackStore().setData(full, value)) return;
    Storage& s = storage();
    if (!s.saidCannotSave && reel::encodeValue(value)) {
        s.saidCannotSave = true;
        Runtime::logLine("progress cannot be saved: neither store takes writes (first: " + key +
                         "); what was saved before still shows");
    }
}

reel::Value IO::readData(const std::string& key) {
    const std::string full = fullKey(key);
    // A copy in the fallback is newer than the encrypted store's: a write that lands
    // there clears it.
    if (reel::Value fallen = fallbackStore().getData(full); !fallen.isNull()) return fallen;
    if (reel::EncryptedStore* store = encryptedStore()) {
        try {
            const reel::StoreRead read = store->getItem(full);
            if (read.found()) {
                if (std::optional<reel::Value> value = reel::decodeValue(read.bytes)) {
                    return *value;
                }
            }
        } catch (...) {
        }
    }
    return {};
}

void IO::deleteData(const std::string& key) {
    if (key.empty()) throw GameError("Please set the key to delete!");
    const std::string full = fullKey(key);
    if (reel::EncryptedStore* store = encryptedStore()) {
        try {
            store->removeItem(full);
        } catch (...) {
        }
    }
    fallbackStore().clear(full);
}

void IO::deleteAllData() {
    API::registerAPIReadyCallback(wipeWarning());
    if (reel::EncryptedStore* store = encryptedStore()) {
        try {
            store->reset();
        } catch (...) {
        }
    }
    fallbackStore().clear();
}

bool IO::writeFile(const std::string& name, const reel::Bytes& bytes) {
    reel::PrivateFolder* folder = privateFolder();
    try {
        return folder && folder->writeFile(name, bytes);
    } catch (...) {
        return false;
    }
}

std::optional<reel::Bytes> IO::readFile(const std::string& name) {
    reel::PrivateFolder* folder = privateFolder();
    try {
        return folder ? folder->readFile(name) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

bool IO::deleteFile(const std::string& name) {
    reel::PrivateFolder* folder = privateFolder();
    try {
        return folder && folder->deleteFile(name);
    } catch (...) {
        return false;
    }
}

void IO::reset() {
    Storage& s = storage();
    if (s.warningLoop && s.warningLoop == Runtime::get().loop) {
        for (reel::TaskId id : s.pendingWarnings) s.warningLoop->scheduler().cancel(id);
    }
    s = Storage{};
}

StatePart IO::makeState() {
    return slot.make();
}

}  // namespace kh
