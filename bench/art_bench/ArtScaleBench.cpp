// Load time of an art library by its number of symbols: it must grow linearly (an
// ordered map once made it quadratic: 100,000 symbols took 12 s).
#include "reel/art/ArtLoader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path writeManySymbols(int count) {
    const fs::path dir = fs::temp_directory_path() / "reel-art-bench";
    fs::create_directories(dir);
    const fs::path file = dir / ("many_" + std::to_string(count) + ".art.json");
    std::ofstream out(file);
    out << R"({"library": "many", "symbols": {)";
    for (int i = count; i > 0; --i) {
        out << "\"S" << i
            << R"(": {"kind": "clip", "frames": 2, "children": [{"name": "c", "rect": [0, 0, 10, 10], "fill": "#123456"}]})"
            << (i > 1 ? "," : "");
    }
    out << "}}";
    return file;
}

void BM_LoadLibraryBySymbols(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const fs::path file = writeManySymbols(count);
    for (auto _ : state) {
        auto library = reel::ArtLoader::load(file);
        benchmark::DoNotOptimize(library);
    }
    state.SetComplexityN(count);
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_LoadLibraryBySymbols)
    ->RangeMultiplier(4)
    ->Range(1000, 48000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
