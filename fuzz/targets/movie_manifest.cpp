// The manifest of a level movie (movie.json).
#include "FuzzTarget.h"
#include "reel/art/MovieLoader.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        reel::parseMovieManifest("fuzz", {reinterpret_cast<const char*>(data), size});
    } catch (const reel::MovieError&) {
    }
    return 0;
}
