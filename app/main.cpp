// kittyheart: the game in a window, or headless for tests, screenshots and scripted
// play-throughs.
#include "AppOptions.h"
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
#include "host/DesktopHost.h"
#include "host/PlatformEnvironment.h"
#include "kit/layout/GameInfo.h"
#include "levels/LinkedLevels.h"
#include "manager/TipManager.h"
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

std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

// Log lines go to kittyheart.log in the private folder, and to the terminal in headless
// runs, where nobody sees the window's toasts.
class AppLog {
  public:
    AppLog(const std::filesystem::path& file, bool echo) : out_(file, std::ios::app), echo_(echo) {}
    void line(const std::string& text) {
        if (out_) out_ << text << '\n' << std::flush;
        if (echo_) std::cerr << "kittyheart: " << text << '\n';
    }

  private:
    std::ofstream out_;
    bool echo_;
};

int run(const kh::app::AppOptions& options) {
    reel::EngineSettings engineSettings;
    engineSettings.stageWidth = kDesignWidth;
    engineSettings.stageHeight = kDesignHeight;
    engineSettings.ticksPerSecond = options.ticksPerSecond;
    reel::Engine engine(engineSettings);

    reel::PlatformSettings platformSettings;
    platformSettings.dataDir = options.dataDir;
    platformSettings.appDir = executableDir();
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
    platform->device().setWindowMetrics(options.windowWidth, options.windowHeight);

    std::unique_ptr<reel::SoundSystem> sound;
    std::string soundReason;
    const bool silent = options.headless || options.silent;
    sound = reel::makeSoundSystem(engine.loop(),
                                  silent ? reel::SoundBackend::Silent : reel::SoundBackend::Auto,
                                  &soundReason);
    if (!soundReason.empty()) log.line("sound is off: " + soundReason);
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
    movieSettings.moviesFolder = appDir / "movies";
    movieSettings.moduleFolders = {appDir};
    // A movie's own library extends its level's library, found in art/levels.
    movieSettings.artFolders = {appDir / "art", appDir / "art" / "levels"};
    reel::MovieLoader movies(engine.loop(), art, movieSettings, sound.get());
    kh::registerLinkedLevels(movies);

    kh::Runtime runtime;
    runtime.loop = &engine.loop();
    runtime.stage = &engine.stage();
    runtime.tweens = &engine.tweens();
    runtime.platform = platform.get();
    runtime.sound = sound.get();
    runtime.renderer = snapshotRenderer.get();
    runtime.art = &art;
    runtime.movies = &movies;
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

    // The shell's screens; without their art the title card stands in, and the log says why.
    std::shared_ptr<kh::GameShell> shell;
    try {
        art.load(appDir / "art" / "ui_sounds.art.json");
    } catch (const std::exception& e) {
        log.line(std::string("interface sounds are off: ") + e.what());
    }
    try {
        art.load(appDir / "art" / "shell" / "shell.art.json");
        shell = kh::GameShell::create(engine.stage(), options.debug);
    } catch (const std::exception& e) {
        log.line(std::string("the shell art did not load, showing the title card: ") + e.what());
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
        if (status == 0) status = runner.run();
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
    return run(options);
}
