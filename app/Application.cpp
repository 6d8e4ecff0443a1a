#include "Application.h"

#include "TitleCard.h"
#include "host/DesktopHost.h"
#include "host/PlatformEnvironment.h"
#include "kit/layout/GameInfo.h"
#include "reel/app/ArtSoundPlayer.h"
#include "reel/app/RenderRasterizer.h"
#include "reel/app/SoundControl.h"
#include "reel/app/headless/HeadlessRunner.h"
#include "reel/app/headless/PointerScript.h"
#include "reel/app/sdl/WindowRunner.h"
#include "reel/art/MovieLoader.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/platform/Platform.h"
#include "reel/render/Renderer.h"
#include "reel/sound/SoundFactory.h"
#include "reel/sound/SoundSystem.h"
#include "runtime/Runtime.h"
#include "shell/GameShell.h"

#include <iostream>

namespace kh::app {

namespace {

// The design stage every scene is drawn for, stage units.
constexpr int kDesignWidth = 375;
constexpr int kDesignHeight = 512;

std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

reel::EngineSettings engineSettings(const AppOptions& options) {
    reel::EngineSettings s;
    s.stageWidth = kDesignWidth;
    s.stageHeight = kDesignHeight;
    s.ticksPerSecond = options.ticksPerSecond;
    return s;
}

}  // namespace

// Lets the runtime pause the sound system with the game (window minimised).
class SoundPause final : public reel::SoundControl {
  public:
    explicit SoundPause(reel::SoundSystem& sound) : sound_(sound) {}
    void pauseAll() override { sound_.pause(); }
    void resumeAll() override { sound_.resume(); }

  private:
    reel::SoundSystem& sound_;
};

AppLog::AppLog(const std::filesystem::path& file, bool echo)
    : out_(file, std::ios::app), echo_(echo) {}

void AppLog::line(const std::string& text) {
    if (out_) out_ << text << '\n' << std::flush;
    if (echo_) std::cerr << "kittyheart: " << text << '\n';
}

Application::SoundStop::~SoundStop() {
    if (sound) sound->stopAll();
}

Application::Screens::~Screens() {
    if (engine) engine->stage().removeChildren();
    shell.reset();
}

Application::Application(const AppOptions& options)
    : options_(options), engine_(engineSettings(options)) {
    reel::PlatformSettings platformSettings;
    platformSettings.dataDir = options_.dataDir;
    platformSettings.appDir = executableDir();
    platformSettings.deviceProfile = options_.device;
    try {
        platform_ = std::make_unique<reel::Platform>(platformSettings, engine_.loop());
    } catch (const std::exception& e) {
        std::cerr << "kittyheart: " << e.what() << '\n';
        status_ = 2;
        return;
    }
    build();
}

Application::~Application() = default;

void Application::build() {
    std::filesystem::create_directories(platform_->dataDir());
    log_ = std::make_unique<AppLog>(platform_->dataDir() / "kittyheart.log", options_.headless);
    platform_->device().setWindowMetrics(options_.windowWidth, options_.windowHeight);
    auto logLine = [this](const std::string& line) { log_->line(line); };

    std::string soundReason;
    const bool silent = options_.headless || options_.silent;
    sound_ = reel::makeSoundSystem(engine_.loop(),
                                   silent ? reel::SoundBackend::Silent : reel::SoundBackend::Auto,
                                   &soundReason);
    if (!soundReason.empty()) log_->line("sound is off: " + soundReason);
    soundPause_ = std::make_unique<SoundPause>(*sound_);
    engine_.setSound(soundPause_.get());
    soundStop_.sound = sound_.get();

    reel::RendererOptions renderOptions;
    renderOptions.width = options_.windowWidth;
    renderOptions.height = options_.windowHeight;
    screenRenderer_ = reel::createRenderer(renderOptions);
    snapshotRenderer_ = reel::createRenderer(renderOptions);
    engine_.stage().setTextMeasurer(screenRenderer_->textMeasurer());

    // Art libraries ship in art/ beside the binary; level movies in movies/.
    const std::filesystem::path appDir = platform_->appDir();
    art_.addSearchFolder(appDir / "art");
    art_.setRasterizer(std::make_shared<reel::RenderRasterizer>(*snapshotRenderer_));
    art_.setSoundSink(std::make_shared<reel::ArtSoundPlayer>(*sound_, logLine));
    reel::MovieLoaderSettings movieSettings;
    movieSettings.moviesFolder = appDir / "movies";
    movieSettings.moduleFolders = {appDir};
    // A movie's own library extends its level's library, found in art/levels.
    movieSettings.artFolders = {appDir / "art", appDir / "art" / "levels"};
    movies_ =
        std::make_unique<reel::MovieLoader>(engine_.loop(), art_, movieSettings, sound_.get());

    Runtime runtime;
    runtime.loop = &engine_.loop();
    runtime.stage = &engine_.stage();
    runtime.tweens = &engine_.tweens();
    runtime.platform = platform_.get();
    runtime.sound = sound_.get();
    runtime.renderer = snapshotRenderer_.get();
    runtime.art = &art_;
    runtime.movies = movies_.get();
    Runtime::install(runtime);

    host::HostSettings hostSettings = options_.host;
    hostSettings.stageWidth = kDesignWidth;
    hostSettings.stageHeight = kDesignHeight;
    if (hostSettings.dataDir.empty()) hostSettings.dataDir = platform_->dataDir().string();
    host_ = std::make_unique<host::DesktopHost>(
        hostSettings, host::platformEnvironment(*platform_, engine_.loop(), logLine));
    host_->start();

    GameInfo::init(&engine_.stage(), kDesignWidth, kDesignHeight, options_.debug);

    // The shell's screens; without their art the title card stands in, and the log says why.
    screens_.engine = &engine_;
    try {
        art_.load(appDir / "art" / "ui_sounds.art.json");
    } catch (const std::exception& e) {
        log_->line(std::string("interface sounds are off: ") + e.what());
    }
    try {
        art_.load(appDir / "art" / "shell" / "shell.art.json");
        screens_.shell = GameShell::create(engine_.stage(), options_.debug);
    } catch (const std::exception& e) {
        log_->line(std::string("the shell art did not load, showing the title card: ") + e.what());
    }
    if (screens_.shell) {
        engine_.stage().addChild(screens_.shell);
    } else {
        engine_.stage().addChild(makeTitleCard());
    }
    // The host's toasts and alerts stay above everything the game shows.
    engine_.stage().addChild(host_->layer().root());
}

int Application::run() {
    if (status_ != 0) return status_;
    return options_.headless ? runHeadless() : runWindow();
}

int Application::runHeadless() {
    reel::HeadlessSettings headless;
    headless.ticks = options_.ticks;
    reel::HeadlessRunner runner(engine_, std::move(screenRenderer_), headless);
    if (!options_.script.empty()) {
        std::string error;
        auto script = reel::PointerScript::load(options_.script, engine_.tickMs(), &error);
        if (!script) {
            std::cerr << "kittyheart: " << error << '\n';
            return 2;
        }
        runner.setScript(std::move(*script));
    }
    int status = runner.run();
    if (status == 0 && !options_.screenshot.empty()) {
        std::string error;
        if (!runner.screenshot(options_.screenshot, &error)) {
            std::cerr << "kittyheart: " << error << '\n';
            status = 1;
        }
    }
    return status;
}

int Application::runWindow() {
    reel::WindowSettings window;
    window.title = "Kitty Heart Doctor";
    window.width = options_.windowWidth;
    window.height = options_.windowHeight;
    window.fullscreen = options_.fullscreen;
    reel::WindowRunner runner(engine_, std::move(screenRenderer_), window);
    return runner.run();
}

}  // namespace kh::app
