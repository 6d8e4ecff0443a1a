#pragma once

#include "reel/art/ModuleEntry.h"

#include <filesystem>
#include <map>
#include <string>

namespace reel {

// Program modules opened with dlopen. A module stays resident once opened, for the
// whole run: its class-wide state outlives the movies that use it. Modules linked into
// the program register under the same names and are used instead of a file.
class ProgramModules {
  public:
    ProgramModules() = default;
    ProgramModules(const ProgramModules&) = delete;
    ProgramModules& operator=(const ProgramModules&) = delete;
    // Modules are never closed: their code may still be referenced by objects they made.
    ~ProgramModules() = default;

    void registerStatic(std::string name, ModuleEntryFn entry);
    ModuleEntryFn staticEntry(const std::string& name) const;

    // The entry function of the module file (opened at the first request), or null with
    // the reason in `error`.
    ModuleEntryFn open(const std::filesystem::path& file, std::string& error);
    bool isOpen(const std::filesystem::path& file) const;

  private:
    std::map<std::string, ModuleEntryFn> statics_;
    std::map<std::string, ModuleEntryFn> opened_;  // by canonical path
};

}  // namespace reel
