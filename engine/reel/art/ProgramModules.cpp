#include "reel/art/ProgramModules.h"

#include <dlfcn.h>

namespace reel {

void ProgramModules::registerStatic(std::string name, ModuleEntryFn entry) {
    if (entry) statics_[std::move(name)] = entry;
}

ModuleEntryFn ProgramModules::staticEntry(const std::string& name) const {
    auto it = statics_.find(name);
    return it == statics_.end() ? nullptr : it->second;
}

bool ProgramModules::isOpen(const std::filesystem::path& file) const {
    std::error_code ec;
    return opened_.count(std::filesystem::weakly_canonical(file, ec).string()) > 0;
}

ModuleEntryFn ProgramModules::open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::string key = std::filesystem::weakly_canonical(file, ec).string();
    if (auto it = opened_.find(key); it != opened_.end()) return it->second;
    // RTLD_GLOBAL: the module's classes are the game's own classes (one type identity
    // across the program and its modules).
    void* handle = dlopen(key.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "dlopen failed";
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(handle, kModuleEntryName);
    if (!symbol) {
        error = std::string("it has no entry function ") + kModuleEntryName;
        // Nothing of it can be used; leave it loaded, as closing code of unknown state is
        // riskier than the memory.
        return nullptr;
    }
    ModuleEntryFn entry = nullptr;
    static_assert(sizeof(entry) == sizeof(symbol));
    // NOTE: POSIX guarantees that an object pointer from dlsym converts to a function pointer.
    entry = reinterpret_cast<ModuleEntryFn>(symbol);
    opened_[key] = entry;
    return entry;
}

}  // namespace reel
