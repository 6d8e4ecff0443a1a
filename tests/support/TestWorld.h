#pragma once

#include "kit/layout/GameInfo.h"
#include "reel/app/Engine.h"
#include "reel/art/ArtRegistry.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/display/Stage.h"
#include "reel/platform/Platform.h"
#include "reel/render/Renderer.h"
#include "reel/sound/silent/SilentSoundSystem.h"
#include "reel/tween/TweenManager.h"
#include "state/GameState.h"
#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace reel {
class DisplayObject;
class MovieLoader;
class Sprite;
}  // namespace reel

namespace kh::test {

struct WorldSettings {
    // Names the scratch folder: `kh-<name>-XXXXXX` under the temporary folder.
    std::string name = "world";
    // The game's own tick rate unless a test says otherwise.
    int ticksPerSecond = reel::EngineSettings{}.ticksPerSecond;
    // A platform on the scratch folder, installed with the other services.
    bool platform = true;
    // The platform's link opener records what it is asked to open instead of launching it.
    bool recordLinks = false;
};

// The game's world for a test, built as the application builds it: the engine (its
// virtual clock, loop, stage and tweens, ticked at the game's rate), the silent sound
// system, a renderer for snapshots, an art registry, a platform on a scratch private
// folder, a recording host for the service slot, a log kept in `logged`, and the game
// state wired on them as the session wires its own. A fixture holds one as a member
// and adds only its art and device facts; on destruction the stage is emptied and the
// game state goes, before the services it ran on.
class TestWorld {
  public:
    explicit TestWorld(WorldSettings settings = {});
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // The source tree, where the test art and the game's art live.
    static std::filesystem::path sourceDir();
    // A 750 x 1024 phone at 320 dpi in English: the design stage stretched by 2.
    static GameInfo::DeviceFacts phone();

    // Milliseconds of game time per tick.
    double tickMs() const { return engine.tickMs(); }
    // Moves the game clock on by at least `ms`, one tick at a time.
    void advance(double ms);

    // Measures the device anew: the design stage shown on the screen `facts` describe.
    void measure(const GameInfo::DeviceFacts& facts, bool debug = false);
    // (Re)builds the platform on the scratch folder, `tweak` adjusting its settings, and
    // installs the services again.
    void makePlatform(const std::function<void(reel::PlatformSettings&)>& tweak = {});
    // What the game runs on here, as the game state is wired from it.
    GameServices services();
    // Installs the runtime services the world holds (again, after one is replaced).
    void installServices();
    // Puts the recording host in the service slot.
    void installHost();
    // The host in the slot is found by the first poll; what the game sent so far is
    // forgotten.
    void connectHost();
    // A restart of the app: the game state goes with all it held of this run, the
    // private folder stays; the platform is built anew under a new game state.
    void restart(const std::function<void(reel::PlatformSettings&)>& tweak = {});

    // A sprite filled with `color` over `w` x `h` from its origin, at (x, y), on no parent.
    static std::shared_ptr<reel::Sprite> box(double x, double y, double w, double h,
                                             std::uint32_t color);

    // A press and release at one stage point, delivered at once.
    void tap(double x, double y);

    const WorldSettings settings;
    reel::Engine engine;
    reel::VirtualClock& clock;
    reel::Loop& loop;
    reel::Stage& stage;
    reel::TweenManager& tweens;
    reel::SilentSoundSystem sound;
    std::unique_ptr<reel::Renderer> renderer;
    reel::ArtRegistry art;
    // Set by a fixture that loads movies; installed with the services.
    std::unique_ptr<reel::MovieLoader> movies;
    TempFolder folder;
    // The scratch folder: the private folder is `root/data`, the application's `root/app`.
    const std::filesystem::path root;
    // What the platform reads from the environment (nothing unless a case says so).
    std::map<std::string, std::string> env;
    // Links the platform was asked to open, as argument lists (with `recordLinks`).
    std::vector<std::vector<std::string>> launched;
    std::unique_ptr<reel::Platform> platform;
    RecordingHost host;
    // The lines the game wrote to its log.
    std::vector<std::string> logged;
    // Last, so that it goes first: every facade's state, while the services it reaches
    // still stand.
    std::optional<GameState> state;
};

}  // namespace kh::test
