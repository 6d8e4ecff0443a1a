// Load time of a level-sized art library: 40 symbols, 300 shapes, 2,000 frames in all.
#include "reel/art/ArtLoader.h"
#include "reel/display/DisplayObject.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// 30 containers of 10 shapes each, and 10 clips of 200 frames that tween them.
std::string levelLibrary() {
    // The text is assembled by hand as JSON, so each loop has to place its own commas. Containers
    // come first and clips second, because the clips name the containers as their symbols.
    std::string s =
        R"({"library": "bench_level", "palette": {"fur": "#f6b26b", "line": "#5b3a1e"}, "symbols": {)";
    for (int c = 0; c < 30; ++c) {
        s += "\"part" + std::to_string(c) + "\": {\"kind\": \"container\", \"children\": [";
        for (int i = 0; i < 10; ++i) {
            if (i) s += ',';
            const std::string n = std::to_string(i);
            // The ten shapes cycle through four kinds: paths at 0, 4 and 8, rounded rectangles at
            // 1, 5 and 9, circles at 2 and 6, polygons at 3 and 7. Together they exercise path
            // data, solid, linear and radial fills, palette names and alpha.
            switch (i % 4) {
                case 0:
                    s +=
                        R"({"name": "p)" + n +
                        R"(", "path": "M0 0 C10 -20 30 -20 40 0 S70 20 80 0 Q90 -10 100 0 A20 20 0 0 1 60 40 Z", "fill": "fur", "stroke": {"color": "line", "width": 2}})";
                    break;
                case 1:
                    s +=
                        R"({"name": "p)" + n +
                        R"(", "roundRect": [0, 0, 60, 30, 8], "fill": {"linear": [0, 0, 0, 30], "stops": [[0, "#ffffff"], [1, "fur"]]}, "x": )" +
                        n + "}";
                    break;
                case 2:
                    s +=
                        R"({"name": "p)" + n +
                        R"(", "circle": [0, 0, 12], "fill": {"radial": [0, 0, 12], "stops": [[0, "#fff"], [1, "line"]]}, "y": )" +
                        n + "}";
                    break;
                default:
                    s +=
                        R"({"name": "p)" + n +
                        R"(", "polygon": [0, 0, 20, 0, 25, 15, 10, 25, -5, 15], "fill": "line", "alpha": 0.5})";
            }
        }
        // The comma after the last container is valid too, since the first clip always follows it.
        s += "]},";
    }
    for (int c = 0; c < 10; ++c) {
        s += "\"clip" + std::to_string(c) +
             "\": {\"kind\": \"clip\", \"frames\": 200, \"labels\": {\"start\": 1, \"mid\": 100}, "
             "\"layers\": [";
        for (int l = 0; l < 3; ++l) {
            if (l) s += ',';
            s += "{\"name\": \"l" + std::to_string(l) + "\", \"keyframes\": [";
            for (int k = 0; k < 10; ++k) {
                if (k) s += ',';
                // Each of the 30 layers gets a container of its own: clip 0 uses part0 to part2,
                // and clip 9 ends with layer 2 at 9 * 3 + 2 = part29.
                const std::string part = "part" + std::to_string((c * 3 + l) % 30);
                // Keyframes fall on frames 1, 21, 41 and so on up to 181. The last one has no
                // tween because no later keyframe exists to move towards.
                s += "{\"frame\": " + std::to_string(1 + k * 20) +
                     (k < 9 ? ", \"tween\": \"quadInOut\"" : "") +
                     ", \"children\": [{\"name\": \"c\"" +
                     (k == 0 ? ", \"symbol\": \"" + part + "\"" : "") +
                     ", \"x\": " + std::to_string(k * 10) +
                     ", \"rotation\": " + std::to_string(k * 36) + "}]}";
            }
            s += "]}";
        }
        s += "], \"actions\": {\"100\": {\"event\": \"dianji\"}, \"200\": {\"gotoAndPlay\": "
             "\"start\"}}}";
        // The tenth clip closes the list, so it must not leave a trailing comma.
        if (c < 9) s += ',';
    }
    return s + "}}";
}

fs::path writeLibrary() {
    const fs::path dir = fs::temp_directory_path() / "reel-art-bench";
    fs::create_directories(dir);
    const fs::path file = dir / "bench_level.art.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to a loader.
    std::ofstream(file) << levelLibrary();
    return file;
}

void BM_LoadLevelLibrary(benchmark::State& state) {
    // Writing the file stays outside the timed loop, so a pass measures the load and not the
    // generation of the text.
    const fs::path file = writeLibrary();
    for (auto _ : state) {
        auto library = reel::ArtLoader::load(file);
        benchmark::DoNotOptimize(library);
    }
    // 30 containers and 10 clips; change it together with the loop bounds in levelLibrary.
    state.counters["symbols"] = 40;
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_LoadLevelLibrary)->Unit(benchmark::kMillisecond);

// Loading, then one instance of every symbol (timelines built on first use).
void BM_LoadAndCreateEverySymbol(benchmark::State& state) {
    const fs::path file = writeLibrary();
    for (auto _ : state) {
        // A fresh library in each pass means that nothing built for an earlier pass's library
        // object is reused through it.
        auto library = reel::ArtLoader::load(file);
        for (const std::string& name : library->symbolNames())
            benchmark::DoNotOptimize(library->create(name));
    }
}
BENCHMARK(BM_LoadAndCreateEverySymbol)->Unit(benchmark::kMillisecond);

void BM_CreateClipInstance(benchmark::State& state) {
    // Loaded once before timing starts, so a pass holds just the creation and release of an
    // instance.
    auto library = reel::ArtLoader::load(writeLibrary());
    auto keep = library->create("clip0");  // keeps the shared timeline built
    for (auto _ : state) benchmark::DoNotOptimize(library->create("clip3"));
}
BENCHMARK(BM_CreateClipInstance)->Unit(benchmark::kMicrosecond);

}  // namespace
