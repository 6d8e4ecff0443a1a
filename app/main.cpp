// kittyheart: the game in a window, or headless for tests, screenshots and scripted
// play-throughs.
#include "AppOptions.h"
#include "Autoplay.h"
#include "GameFolders.h"
#include "TitleCard.h"
#include "app/ArtSoundPlayer.h"
#include "app/Engine.h"
#include "app/RenderRasterizer.h"
#include "app/SoundControl.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/PointerScript.h"
#include "app/sdl/WindowRunner.h"
#include "art/ArtRegistry.h"
#include "art/MovieLoader.h"
#include "assets/SoundAssets.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "game/GameBackgroundSoundManager.h"
#include "game/PlayAids.h"
#include "host/DesktopHost.h"
#include "host/PlatformEnvironment.h"
#include "kit/api/UtilsAPI.h"
#include "kit/layout/GameInfo.h"
#include "manager/TipManager.h"
#include "modules/ad/ParentalGate.h"
#include "platform/LogFile.h"
#include "platform/Platform.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/ExcludeSnapshotProperty.h"
#include "property/utils/GlobalEventDispacher.h"
#include "render/Renderer.h"
#include "runtime/Runtime.h"
#include "shell/GameShell.h"
#include "sound/SoundFactory.h"
#include "sound/SoundSystem.h"
#include "utils/CallLater.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The design stage every scene is drawn for, stage units.
constexpr int kDesignWidth = 375;
constexpr int kDesignHeight = 512;

// Lets the runtime pause the sound system with the game (window minimised).
class SoundPause final : public reel::SoundControl {
  public:
    explicit SoundPause(reel::SoundSystem& sound) : sound_(sound) {}
    void pauseAll() override { sound_.pause(); }
    void resumeAll() override { sound_.resume(); }

  private:
    reel::SoundSystem& sound_;
};

// Log lines go to kittyheart.log in the private folder (time and level on each, the
// previous file kept as kittyheart.log.1), and to the terminal in headless runs, where
// nobody sees the window's toasts.
class AppLog {
  public:
    AppLog(const std::filesystem::path& file, bool echo) : file_(file), echo_(echo) {}
    void line(const std::string& text, reel::LogLevel level = reel::LogLevel::Info) {
        file_.write(level, text);
        if (echo_) std::cerr << "kittyheart: " << reel::LogFile::escape(text) << '\n';
    }

  private:
    reel::LogFile file_;
    bool echo_;
};

int run(const kh::app::AppOptions& options) {
    reel::EngineSettings engineSettings;
    engineSettings.stageWidth = kDesignWidth;
    engineSettings.stageHeight = kDesignHeight;
    engineSettings.ticksPerSecond = options.ticksPerSecond;
    reel::Engine engine(engineSettings);

    // Stores open at their first use, once the log stands: a repair (a damaged file or
    // key kept aside) or a store that is off is logged, and shown in debug mode.
    AppLog* repairLog = nullptr;
    reel::PlatformSettings platformSettings;
    platformSettings.storeReport = [&repairLog, debug = options.debug](
                                       std::string_view store, const reel::StoreOpenReport& r) {
        const std::string line = reel::describeStoreReport(store, r);
        if (repairLog) repairLog->line(line, reel::LogLevel::Warn);
        if (debug) kh::UtilsAPI::showInfo(line);
    };
    platformSettings.dataDir = options.dataDir;
    const kh::app::GameFolders folders = kh::app::findGameFolders(kh::app::executableDir());
    platformSettings.appDir = folders.data;
    platformSettings.deviceProfile = options.device;
    std::unique_ptr<reel::Platform> platform;
    try {
        platform = std::make_unique<reel::Platform>(platformSettings, engine.loop());
    } catch (const std::exception& e) {
        std::cerr << "kittyheart: " << e.what() << '\n';
        return 2;
    }
    std::filesystem::create_directories(platform->dataDir());
    AppLog log(platform->dataDir() / "kittyheart.log", options.headless);
    repairLog = &log;
    platform->device().setWindowMetrics(options.windowWidth, options.windowHeight);

    std::unique_ptr<reel::SoundSystem> sound;
    std::string soundReason;
    const bool silent = options.headless || options.silent;
    sound = reel::makeSoundSystem(engine.loop(),
                                  silent ? reel::SoundBackend::Silent : reel::SoundBackend::Auto,
                                  &soundReason);
    if (!soundReason.empty()) {
        log.line("sound is off: " + soundReason, reel::LogLevel::Warn);
        if (!options.headless) std::cerr << "kittyheart: no audio device: playing silently\n";
    }
    SoundPause soundPause(*sound);
    engine.setSound(&soundPause);

    reel::RendererOptions renderOptions;
    renderOptions.width = options.windowWidth;
    renderOptions.height = options.windowHeight;
    auto screenRenderer = reel::createRenderer(renderOptions);
    // Snapshots of sliding screens are drawn apart from the screen's own frame cache.
    auto snapshotRenderer = reel::createRenderer(renderOptions);
    engine.stage().setTextMeasurer(screenRenderer->textMeasurer());

    // Art libraries ship in art/ beside the binary; level movies in movies/.
    const std::filesystem::path appDir = platform->appDir();
    reel::ArtRegistry art;
    art.addSearchFolder(appDir / "art");
    art.setRasterizer(std::make_shared<reel::RenderRasterizer>(*snapshotRenderer));
    art.setSoundSink(std::make_shared<reel::ArtSoundPlayer>(
        *sound, [&log](const std::string& line) { log.line(line); }));
    reel::MovieLoaderSettings movieSettings;
    movieSettings.moviesFolder = folders.programs / "movies";
    movieSettings.moduleFolders = {folders.programs};
    // A movie's own library extends its level's library, found in art/levels.
    movieSettings.artFolders = {appDir / "art", appDir / "art" / "levels"};
    reel::MovieLoader movies(engine.loop(), art, movieSettings, sound.get());

    kh::Runtime runtime;
    runtime.loop = &engine.loop();
    runtime.stage = &engine.stage();
    runtime.tweens = &engine.tweens();
    runtime.platform = platform.get();
    runtime.sound = sound.get();
    runtime.renderer = snapshotRenderer.get();
    runtime.art = &art;
    runtime.movies = &movies;
    runtime.log = [&log](const std::string& line) { log.line(line); };
    kh::Runtime::install(runtime);

    kh::host::HostSettings hostSettings = options.host;
    hostSettings.stageWidth = kDesignWidth;
    hostSettings.stageHeight = kDesignHeight;
    if (hostSettings.dataDir.empty()) hostSettings.dataDir = platform->dataDir().string();
    kh::host::DesktopHost host(
        hostSettings,
        kh::host::platformEnvironment(*platform, engine.loop(),
                                      [&log](const std::string& line) { log.line(line); }));
    host.start();

    kh::GameInfo::init(&engine.stage(), kDesignWidth, kDesignHeight, options.debug);
    // Texts and the doctor's voice in the player's language, level movies included.
    art.setLanguage(kh::app::gameLanguage(options, kh::GameInfo::isCN()));
    kh::PlayAids::set(options.classic ? kh::PlayAidSettings::classic() : kh::PlayAidSettings{});

    // The shell's screens; without their art the title card stands in, and the log says why.
    std::shared_ptr<kh::GameShell> shell;
    try {
        art.load(appDir / "art" / "ui_sounds.art.json");
    } catch (const std::exception& e) {
        log.line(std::string("interface sounds are off: ") + e.what(), reel::LogLevel::Error);
    }
    try {
        art.load(appDir / "art" / "shell" / "shell.art.json");
        // The parental gate, the finished-level marks and the failed-load picture.
        art.load(appDir / "art" / "shell" / "care.art.json");
        shell = kh::GameShell::create(engine.stage(), options.debug);
    } catch (const std::exception& e) {
        log.line(std::string("the shell art did not load, showing the title card: ") + e.what(),
                 reel::LogLevel::Error);
    }
    if (shell) {
        engine.stage().addChild(shell);
    } else {
        engine.stage().addChild(kh::app::makeTitleCard());
    }
    // The host's toasts and alerts stay above everything the game shows.
    engine.stage().addChild(host.layer().root());

    int status = 0;
    if (options.headless) {
        reel::HeadlessSettings headless;
        headless.ticks = options.ticks;
        reel::HeadlessRunner runner(engine, std::move(screenRenderer), headless);
        if (!options.script.empty()) {
            std::string error;
            auto script = reel::PointerScript::load(options.script, engine.tickMs(), &error);
            if (!script) {
                std::cerr << "kittyheart: " << error << '\n';
                status = 2;
            } else {
                runner.setScript(std::move(*script));
            }
        }
        if (status == 0 && options.autoplay) {
            status = kh::app::Autoplay(runner, options.autoplaySettings, std::cout).run();
        } else if (status == 0) {
            status = runner.run();
        }
        if (status == 0 && !options.screenshot.empty()) {
            std::string error;
            if (!runner.screenshot(options.screenshot, &error)) {
                std::cerr << "kittyheart: " << error << '\n';
                status = 1;
            }
        }
    } else {
        reel::WindowSettings window;
        window.title = "Kitty Heart Doctor";
        window.width = options.windowWidth;
        window.height = options.windowHeight;
        window.fullscreen = options.fullscreen;
        reel::WindowRunner runner(engine, std::move(screenRenderer), window);
        status = runner.run();
    }
    // Take the game down while the engine services it uses still stand: the screens (and
    // a level's movie with them) first, then the process-wide registries that hold display
    // objects, timers and sounds.
    engine.stage().removeChildren();
    shell.reset();
    kh::ParentalGate::reset();
    kh::PropertyManager::reset();
    kh::TipManager::reset();
    kh::CallLater::resetInstance();
    kh::GlobalEventDispacher::reset();
    kh::ExcludeSnapshotProperty::reset();
    kh::GameBackgroundSoundManager::reset();
    kh::SoundAssets::reset();
    sound->stopAll();
    kh::Runtime::reset();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kh::app::AppOptions options;
    if (auto error = kh::app::parseArguments(args, options)) {
        std::cerr << "kittyheart: " << *error << "\n\n" << kh::app::usageText();
        return 2;
    }
    if (options.help) {
        std::cout << kh::app::usageText();
        return 0;
    }
    if (options.version) {
        std::string error;
        const auto line =
            kh::app::versionLine(kh::app::findGameFolders(kh::app::executableDir()).data, &error);
        if (!line) {
            std::cerr << "kittyheart: " << error << '\n';
            return 1;
        }
        std::cout << *line << '\n';
        return 0;
    }
    return run(options);
}
