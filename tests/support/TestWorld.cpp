/*
 * Builds and takes down the world a test runs the game in, and drives it by stepping the engine's
 * clock. The game state is given plain pointers to what the world owns, so whatever replaces a
 * service must install the services again. The platform depends on the scratch folder and is
 * rebuilt on it, which lets a test restart the app over the data of the run before.
 */
#include "support/TestWorld.h"

#include "kit/api/API.h"
#include "reel/art/MovieLoader.h"
#include "reel/display/Sprite.h"
#include "reel/platform/ServiceSlot.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

namespace kh::test {

namespace {

reel::EngineSettings engineSettings(const WorldSettings& settings) {
    reel::EngineSettings s;
    s.ticksPerSecond = settings.ticksPerSecond;
    return s;
}

}  // namespace

TestWorld::TestWorld(WorldSettings worldSettings)
    : settings(std::move(worldSettings)),
      engine(engineSettings(settings)),
      clock(engine.clock()),
      loop(engine.loop()),
      stage(engine.stage()),
      tweens(engine.tweens()),
      sound(engine.loop()),
      renderer(reel::createRenderer()),
      folder("kh-" + settings.name),
      root(folder.path()) {
    std::filesystem::create_directories(root / "app");
    // The state comes first because makePlatform ends by installing services into it. Until then,
    // or for good when the settings ask for no platform, its platform pointer is null.
    state.emplace(services());
    if (settings.platform) makePlatform();
}

TestWorld::~TestWorld() {
    // Display objects go while the game state still stands, and the state goes before the platform
    // it points to.
    stage.removeChildren();
    state.reset();
    platform.reset();
}

std::filesystem::path TestWorld::sourceDir() {
    // The environment wins over the path fixed at build time, even when the variable is set but
    // empty.
    const char* dir = std::getenv("KH_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(KH_TEST_SOURCE_DIR);
}

GameInfo::DeviceFacts TestWorld::phone() {
    GameInfo::DeviceFacts facts;
    facts.osDescription = "Linux phone";
    facts.fullScreenWidth = 750;
    facts.fullScreenHeight = 1024;
    facts.dpi = 320;
    facts.locale = "en";
    return facts;
}

void TestWorld::advance(double ms) {
    // Whole ticks only: with ticks of 40 ms, advancing by 100 takes three and moves 120. The small
    // margin keeps a rounding error just below the end from costing one tick more.
    const double end = clock.nowMs() + ms;
    while (clock.nowMs() + 1e-9 < end) engine.step();
}

void TestWorld::measure(const GameInfo::DeviceFacts& facts, bool debug) {
    GameInfo::reset();
    GameInfo::init(&stage, static_cast<int>(engine.settings().stageWidth),
                   static_cast<int>(engine.settings().stageHeight), debug, facts);
}

void TestWorld::makePlatform(const std::function<void(reel::PlatformSettings&)>& tweak) {
    // The old platform is gone before the new one is built, so two never share the scratch folder.
    platform.reset();
    reel::PlatformSettings s;
    s.dataDir = root / "data";
    s.appDir = root / "app";
    s.storeKey = reel::Bytes(32, 7);
    // Looks in the map at each call, so a test may change env after the platform is built.
    s.env = [this](std::string_view key) -> std::optional<std::string> {
        auto it = env.find(std::string(key));
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
    // Runs after the defaults are set, so a test can override any of them.
    if (tweak) tweak(s);
    platform = std::make_unique<reel::Platform>(std::move(s), loop);
    if (settings.recordLinks) {
        platform->links() = reel::LinkOpener([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    installServices();
}

GameServices TestWorld::services() {
    GameServices s;
    s.engine = &engine;
    s.platform = platform.get();
    s.sound = &sound;
    s.snapshots = renderer.get();
    s.art = &art;
    s.movies = movies.get();
    s.log = [this](const std::string& line) { logged.push_back(line); };
    return s;
}

void TestWorld::installServices() {
    state->install(services());
}

void TestWorld::installHost() {
    reel::ServiceSlot::install(API::SLOT_NAME, host.function());
}

void TestWorld::connectHost() {
    // Called for its effect, not its answer. The host must be in the slot already; the clock then
    // runs on for the poll to find it. Clearing the calls leaves the host's answers and callback
    // in place.
    API::isReady();
    advance(200);
    host.calls.clear();
}

void TestWorld::restart(const std::function<void(reel::PlatformSettings&)>& tweak) {
    state.reset();
    platform.reset();
    // The new state starts without a platform and gets one from makePlatform, even in a world set
    // up without.
    state.emplace(services());
    makePlatform(tweak);
}

std::shared_ptr<reel::Sprite> TestWorld::box(double x, double y, double w, double h,
                                             std::uint32_t color) {
    auto s = std::make_shared<reel::Sprite>();
    s->graphics().beginFill(color);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setPosition(x, y);
    return s;
}

void TestWorld::tap(double x, double y) {
    // No tick passes between press and release; code that waits for one needs advance()
    // afterwards.
    stage.pointerDown(x, y);
    stage.pointerUp(x, y);
}

}  // namespace kh::test
