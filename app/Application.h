#pragma once

#include "AppOptions.h"
#include "reel/app/Engine.h"
#include "reel/art/ArtRegistry.h"
#include "runtime/GameReset.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace reel {
class MovieLoader;
class Platform;
class Renderer;
class SoundSystem;
class Sprite;
}  // namespace reel

namespace kh {
class GameShell;
namespace host {
class DesktopHost;
}
}  // namespace kh

namespace kh::app {

class SoundPause;

// Log lines go to kittyheart.log in the private folder, and to the terminal in headless
// runs, where nobody sees the window's toasts.
class AppLog {
  public:
    AppLog(const std::filesystem::path& file, bool echo);
    void line(const std::string& text);

  private:
    std::ofstream out_;
    bool echo_;
};

// What kittyheart builds to run the game: the engine, the platform, the sound system,
// the renderers, the art, the movies, the runtime services, the desktop host and the
// shell's screens. The members are declared in the order they are built, so they are
// taken down in the reverse one: the screens (and a level's movie with them) first,
// then every process-wide service of the game, then the sound is stopped and the host
// goes, and the engine services last of all.
class Application {
  public:
    explicit Application(const AppOptions& options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the window or the headless runner to the end; the process exit status.
    int run();

  private:
    // Builds everything after the platform.
    void build();
    int runHeadless();
    int runWindow();

    // Stops every sound when it goes, after the game's services are reset.
    struct SoundStop {
        reel::SoundSystem* sound = nullptr;
        ~SoundStop();
    };
    // Takes the screens off the stage and lets go of the shell when it goes.
    struct Screens {
        reel::Engine* engine = nullptr;
        std::shared_ptr<GameShell> shell;
        ~Screens();
    };

    const AppOptions options_;
    // 0 while the game can run; the exit status once it cannot.
    int status_ = 0;
    reel::Engine engine_;
    std::unique_ptr<reel::Platform> platform_;
    std::unique_ptr<AppLog> log_;
    std::unique_ptr<reel::SoundSystem> sound_;
    std::unique_ptr<SoundPause> soundPause_;
    std::unique_ptr<reel::Renderer> screenRenderer_;
    // Snapshots of sliding screens are drawn apart from the screen's own frame cache.
    std::unique_ptr<reel::Renderer> snapshotRenderer_;
    reel::ArtRegistry art_;
    std::unique_ptr<reel::MovieLoader> movies_;
    std::unique_ptr<host::DesktopHost> host_;
    SoundStop soundStop_;
    GameReset reset_;
    Screens screens_;
};

}  // namespace kh::app
