#include "reel/platform/LinkOpener.h"

#include <emscripten.h>

namespace reel {

// In a browser a link opens in a new tab, cut off from the game's page.
LinkOpener::LinkOpener()
    : launcher_([](const std::vector<std::string>& argv) {
          if (argv.size() < 2) return false;
          return EM_ASM_INT(
                     {
                         var link = UTF8ToString($0);
                         (Module['khLinks'] = Module['khLinks'] || []).push(link);
                         // "noopener" makes window.open answer null even when it opened.
                         try {
                             window.open(link, '_blank', 'noopener,noreferrer');
                         } catch (e) {
                             return 0;
                         }
                         return 1;
                     },
                     argv[1].c_str()) != 0;
      }) {}

// A page starts no programs.
LinkOpener::Launcher LinkOpener::spawnLauncher() {
    return [](const std::vector<std::string>&) { return false; };
}

}  // namespace reel
