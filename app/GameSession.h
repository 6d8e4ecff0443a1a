#pragma once

#include "host/DesktopHost.h"
#include "host/HostSettings.h"
#include "reel/app/Engine.h"
#include "reel/art/ArtRegistry.h"
#include "reel/art/MovieFiles.h"
#include "reel/platform/LogFile.h"
#include "reel/platform/Platform.h"
#include "state/GameState.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace reel {
class MovieLoader;
class Renderer;
class SoundSystem;
}  // namespace reel

namespace kh {
class GameShell;
}

namespace kh::app {

class SoundPause;

// The language the art is built in: the one chosen (--lang, a page's setting), else
// Chinese for a Chinese locale, else English.
std::string gameLanguage(const std::string& chosen, bool chineseLocale);

// The game's log: kittyheart.log in the private folder when a file is named (time and
// level on each line, the previous file kept as kittyheart.log.1), and every line to
// `echo` too when one is given (the terminal of a headless run, a page's console).
class AppLog {
  public:
    using Echo = std::function<void(const std::string& line)>;
    AppLog(const std::filesystem::path& file, Echo echo);
    void line(const std::string& text, reel::LogLevel level = reel::LogLevel::Info);

  private:
    std::unique_ptr<reel::LogFile> file_;
    Echo echo_;
};

// The host as the session uses it: started once the game's services stand, its layer
// kept above everything the game shows. The desktop host by default; a page wraps its
// own.
class SessionHost {
  public:
    virtual ~SessionHost() = default;
    virtual void start() = 0;
    virtual host::HostLayer& layer() = 0;
};
using HostFactory = std::function<std::unique_ptr<SessionHost>(host::HostSettings settings,
                                                               host::HostEnvironment environment)>;

struct SessionSettings {
    // The private folder, the shipped data (descriptor, art/) and the device profile;
    // the session adds the store report.
    reel::PlatformSettings platform;
    // The level programs and movies/ (the data folder when empty).
    std::filesystem::path programs;
    int ticksPerSecond = 60;
    // The drawable size in pixels, and its density (0: the profile's own).
    int windowWidth = 750;
    int windowHeight = 1024;
    double dpi = 0;
    bool silent = false;
    // The game's debug flag: wipes the store at start, shows repairs as toasts.
    bool debug = false;
    // No voice, music or growing hints.
    bool classic = false;
    // The art's language; empty: Chinese for a Chinese locale, else English.
    std::string language;
    // kittyheart.log's folder; empty: the private folder. `logToFile` false: no file.
    std::filesystem::path logDir;
    bool logToFile = true;
    AppLog::Echo logEcho;
    host::HostSettings host;
    HostFactory makeHost;
    // Brings a level's files in before it loads (a web page's packages); none: they are
    // all in the data folder.
    std::shared_ptr<reel::MovieFiles> movieFiles;
};

// Everything the game runs on, whatever runs its loop (a window, a headless runner, a
// page's animation frames): the engine, the platform, the log, the sound system, the
// renderers, the art, the movies, the game state, the host and the shell's screens. The
// members are declared in the order they are built, so they are taken down in the
// reverse one: the screens (and a level's movie with them) first, then the game state
// with every process-wide service of the game, then the sound is stopped and the host
// goes, and the engine services last of all.
class GameSession {
  public:
    // The stage every scene is designed for, stage units.
    static constexpr int kDesignWidth = 375;
    static constexpr int kDesignHeight = 512;

    explicit GameSession(SessionSettings settings);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // False when the game cannot run (the platform could not open); error() says why.
    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    reel::Engine& engine() { return engine_; }
    reel::Platform& platform() { return *platform_; }
    AppLog& log() { return *log_; }
    // Why the sound is off (no audio device, ...); empty when it plays or was asked off.
    const std::string& soundOffReason() const { return soundOffReason_; }
    // The renderer that draws the screen, for the runner to take.
    std::unique_ptr<reel::Renderer> takeScreenRenderer();

  private:
    void build();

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

    SessionSettings settings_;
    std::string error_;
    std::string soundOffReason_;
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
    std::unique_ptr<SessionHost> host_;
    SoundStop soundStop_;
    // Every facade's state: built once the engine services stand, gone before them.
    std::optional<GameState> state_;
    Screens screens_;
};

}  // namespace kh::app
