// Load time of the game's own heart level libraries: a level's library with the base it
// extends, as a level start loads it, and then the symbols its first screen creates.
// KH_LEVEL_ART_DIR in the environment points it at another copy of the level art (to
// compare two versions on one machine).
#include "reel/art/ArtLibrary.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/DisplayObject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path levelArtDir() {
    const char* dir = std::getenv("KH_LEVEL_ART_DIR");
    return dir && *dir ? fs::path(dir) : fs::path(KH_LEVEL_ART_SOURCE_DIR);
}

std::string levelFile(int level) {
    return "heart_" + std::to_string(level) + ".art.json";
}

// The library's file and its base's, in bytes.
double libraryBytes(int level) {
    const fs::path dir = levelArtDir();
    double bytes = static_cast<double>(fs::file_size(dir / levelFile(level)));
    if (level != 1) bytes += static_cast<double>(fs::file_size(dir / levelFile(1)));
    return bytes;
}

void BM_LoadHeartLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const fs::path dir = levelArtDir();
    for (auto _ : state) {
        reel::ArtRegistry registry;
        registry.addSearchFolder(dir);
        benchmark::DoNotOptimize(registry.load(dir / levelFile(level)));
    }
    state.counters["bytes"] = libraryBytes(level);
}
BENCHMARK(BM_LoadHeartLevel)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// Loading, then the body stage's room, patient, doctor and tray.
void BM_LoadHeartLevelAndBuildBodyStage(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const fs::path dir = levelArtDir();
    const std::string id = "QB207_heart_" + std::to_string(level);
    for (auto _ : state) {
        reel::ArtRegistry registry;
        registry.addSearchFolder(dir);
        registry.load(dir / levelFile(level));
        for (const char* suffix : {"_bg1", "_bed", "_body", "_doctor", "_tool1"})
            benchmark::DoNotOptimize(registry.create(id + suffix));
    }
}
BENCHMARK(BM_LoadHeartLevelAndBuildBodyStage)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
