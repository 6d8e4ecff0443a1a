/*
 * Registers the heart level program with the movie loader when REEL_STATIC_MODULE is defined;
 * otherwise it registers nothing and returns an empty list.
 */
#include "levels/LinkedLevels.h"

#include "reel/art/ModuleEntry.h"
#include "reel/art/MovieLoader.h"

#ifdef REEL_STATIC_MODULE
REEL_DECLARE_STATIC_MODULE(kh_heart_level);
#endif

namespace kh {

std::vector<std::string> registerLinkedLevels([[maybe_unused]] reel::MovieLoader& movies) {
    std::vector<std::string> names;
#ifdef REEL_STATIC_MODULE
    movies.registerStaticModule("kh_heart_level", REEL_STATIC_MODULE_ENTRY(kh_heart_level));
    names.emplace_back("kh_heart_level");
#endif
    return names;
}

}  // namespace kh
