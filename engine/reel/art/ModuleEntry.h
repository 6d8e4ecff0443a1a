#pragma once

#include "reel/art/ClassRegistry.h"

// A program module's one entry point. The movie loader calls it once per loader, after
// the module is loaded; it registers the module's root classes. Nothing in a module may
// rely on static initialisers (linkers drop them from static libraries).
//
//   REEL_MODULE_ENTRY(heart_level) {
//       registry.registerClass("HeartLevel", [](const reel::MovieContext& c) { ... });
//   }
//
// Built as a shared library the entry is the exported symbol "reel_register_module";
// built into the game (REEL_STATIC_MODULE, see reel_add_program_module) it is
// reel_register_module_<id>, which the application hands to
// MovieLoader::registerStaticModule("<id>", ...) with REEL_STATIC_MODULE_ENTRY(<id>).

namespace reel {
using ModuleEntryFn = void (*)(ClassRegistry& registry);
inline constexpr const char* kModuleEntryName = "reel_register_module";
}  // namespace reel

#ifdef REEL_STATIC_MODULE
#define REEL_MODULE_ENTRY(id)                                                   \
    extern "C" void reel_register_module_##id(::reel::ClassRegistry& registry); \
    extern "C" void reel_register_module_##id(::reel::ClassRegistry& registry)
#else
#define REEL_MODULE_ENTRY(id)                                                    \
    extern "C" __attribute__((visibility("default"))) void reel_register_module( \
        ::reel::ClassRegistry& registry);                                        \
    extern "C" void reel_register_module(::reel::ClassRegistry& registry)
#endif

// Declares a statically linked module's entry and names it, for registerStaticModule.
#define REEL_STATIC_MODULE_ENTRY(id) \
    ([]() -> ::reel::ModuleEntryFn { return &reel_register_module_##id; }())
#define REEL_DECLARE_STATIC_MODULE(id) \
    extern "C" void reel_register_module_##id(::reel::ClassRegistry& registry)
