// What a hint flag costs the frame that stores it, and what the host bridge adds to a
// command.
#include "data/IO.h"
#include "kit/api/API.h"
#include "kit/api/UtilsAPI.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/platform/Platform.h"
#include "reel/platform/ServiceSlot.h"
#include "state/GameState.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// A platform on a fresh temporary folder, installed as the game's runtime.
struct Setup {
    explicit Setup(std::optional<reel::Bytes> key = std::nullopt) {
        // The process id keeps benchmark runs that are active at the same time out of each other's
        // folders.
        root =
            std::filesystem::temp_directory_path() / ("kh-kit-bench-" + std::to_string(::getpid()));
        // Clears anything an earlier process with the same id left behind, so the store starts
        // empty.
        std::filesystem::remove_all(root);
        reel::PlatformSettings settings;
        settings.dataDir = root / "data";
        settings.appDir = root / "app";
        settings.storeKey = std::move(key);
        // Reports each environment variable as unset, so the settings of the machine can't change
        // the result.
        settings.env = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
        platform = std::make_unique<reel::Platform>(std::move(settings), loop);
        kh::Runtime services;
        services.loop = &loop;
        services.platform = platform.get();
        gameState.emplace(services);
    }
    ~Setup() {
        // Order matters: the game state holds a raw pointer to the platform, so it goes first, and
        // the platform goes before its folder is deleted.
        gameState.reset();
        platform.reset();
        std::filesystem::remove_all(root);
    }

    // The loop is built from the clock, so the clock has to be declared first.
    reel::VirtualClock clock;
    reel::Loop loop{clock};
    std::filesystem::path root;
    std::unique_ptr<reel::Platform> platform;
    std::optional<kh::GameState> gameState;
};

void BM_IOWriteFlag(benchmark::State& state) {
    Setup setup;
    int i = 0;
    // Cycles through 16 names, TIP__hint0 to TIP__hint15, so the number of stored flags stays
    // bounded however many passes run. From the 17th write on, each one stores a value that is
    // already there.
    for (auto _ : state) kh::IO::writeData("TIP__hint" + std::to_string(i++ % 16), true);
}
BENCHMARK(BM_IOWriteFlag)->Unit(benchmark::kMicrosecond);

void BM_IOReadFlag(benchmark::State& state) {
    Setup setup;
    // Stored once before timing, so the reads look up a flag that has been written.
    kh::IO::writeData("TIP__hint", true);
    for (auto _ : state) benchmark::DoNotOptimize(kh::IO::readData("TIP__hint"));
}
BENCHMARK(BM_IOReadFlag)->Unit(benchmark::kMicrosecond);

void BM_IOWriteFlagFallback(benchmark::State& state) {
    Setup setup(reel::Bytes{1});  // an unusable key: the encrypted store is missing
    int i = 0;
    for (auto _ : state) kh::IO::writeData("TIP__hint" + std::to_string(i++ % 16), true);
}
BENCHMARK(BM_IOWriteFlagFallback)->Unit(benchmark::kMicrosecond);

void BM_TrackWithHost(benchmark::State& state) {
    Setup setup;
    reel::ServiceSlot::install(
        kh::API::SLOT_NAME,
        reel::Value(reel::Function([](const reel::ValueList&) { return reel::Value(); })));
    for (auto _ : state) kh::UtilsAPI::track("QB207_heart_1/Init");
}
BENCHMARK(BM_TrackWithHost);

}  // namespace
