#include "GameSession.h"

#include "TitleCard.h"
#include "game/PlayAids.h"
#include "host/PlatformEnvironment.h"
#include "kit/api/UtilsAPI.h"
#include "kit/layout/GameInfo.h"
#include "levels/LinkedLevels.h"
#include "reel/app/ArtSoundPlayer.h"
#include "reel/app/RenderRasterizer.h"
#include "reel/app/SoundControl.h"
#include "reel/art/MovieLoader.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"
#include "reel/sound/SoundFactory.h"
#include "reel/sound/SoundSystem.h"
#include "shell/GameShell.h"

#include <system_error>

namespace kh::app {

namespace {

reel::EngineSettings engineSettings(const SessionSettings& settings) {
    reel::EngineSettings s;
    s.stageWidth = GameSession::kDesignWidth;
    s.stageHeight = GameSession::kDesignHeight;
    s.ticksPerSecond = settings.ticksPerSecond;
    return s;
}

class DesktopSessionHost final : public SessionHost {
  public:
    DesktopSessionHost(host::HostSettings settings, host::HostEnvironment environment)
        : host_(std::move(settings), std::move(environment)) {}
    void start() override { host_.start(); }
    host::HostLayer& layer() override { return host_.layer(); }

  private:
    host::DesktopHost host_;
};

}  // namespace

// Lets the runtime pause the sound system with the game (window minimised, page hidden).
class SoundPause final : public reel::SoundControl {
  public:
    explicit SoundPause(reel::SoundSystem& sound) : sound_(sound) {}
    void pauseAll() override { sound_.pause(); }
    void resumeAll() override { sound_.resume(); }

  private:
    reel::SoundSystem& sound_;
};

AppLog::AppLog(const std::filesystem::path& file, Echo echo) : echo_(std::move(echo)) {
    if (!file.empty()) file_ = std::make_unique<reel::LogFile>(file);
}

void AppLog::line(const std::string& text, reel::LogLevel level) {
    if (file_) file_->write(level, text);
    if (echo_) echo_(reel::LogFile::escape(text));
}

std::string gameLanguage(const std::string& chosen, bool chineseLocale) {
    if (!chosen.empty()) return chosen;
    return chineseLocale ? "zh" : "en";
}

GameSession::SoundStop::~SoundStop() {
    if (sound) sound->stopAll();
}

GameSession::Screens::~Screens() {
    if (engine) engine->stage().removeChildren();
    shell.reset();
}

GameSession::GameSession(SessionSettings settings)
    : settings_(std::move(settings)), engine_(engineSettings(settings_)) {
    reel::PlatformSettings platformSettings = settings_.platform;
    // Stores open at their first use, once the log stands: a repair (a damaged file or
    // key kept aside) or a store that is off is logged, and shown in debug mode.
    platformSettings.storeReport = [this](std::string_view store, const reel::StoreOpenReport& r) {
        const std::string line = reel::describeStoreReport(store, r);
        if (log_) log_->line(line, reel::LogLevel::Warn);
        if (settings_.debug) UtilsAPI::showInfo(line);
    };
    try {
        platform_ = std::make_unique<reel::Platform>(platformSettings, engine_.loop());
    } catch (const std::exception& e) {
        error_ = e.what();
        return;
    }
    build();
}

GameSession::~GameSession() = default;

std::unique_ptr<reel::Renderer> GameSession::takeScreenRenderer() {
    return std::move(screenRenderer_);
}

void GameSession::build() {
    std::error_code ec;
    std::filesystem::create_directories(platform_->dataDir(), ec);
    if (!settings_.logDir.empty()) std::filesystem::create_directories(settings_.logDir, ec);
    log_ = std::make_unique<AppLog>(
        settings_.logToFile ? (settings_.logDir.empty() ? platform_->dataDir() : settings_.logDir) /
                                  "kittyheart.log"
                            : std::filesystem::path(),
        settings_.logEcho);
    platform_->device().setWindowMetrics(settings_.windowWidth, settings_.windowHeight,
                                         settings_.dpi);
    auto logLine = [this](const std::string& line) { log_->line(line); };

    sound_ = reel::makeSoundSystem(
        engine_.loop(), settings_.silent ? reel::SoundBackend::Silent : reel::SoundBackend::Auto,
        &soundOffReason_);
    if (!soundOffReason_.empty()) {
        log_->line("sound is off: " + soundOffReason_, reel::LogLevel::Warn);
    }
    soundPause_ = std::make_unique<SoundPause>(*sound_);
    engine_.setSound(soundPause_.get());
    soundStop_.sound = sound_.get();

    reel::RendererOptions renderOptions;
    renderOptions.width = settings_.windowWidth;
    renderOptions.height = settings_.windowHeight;
    screenRenderer_ = reel::createRenderer(renderOptions);
    snapshotRenderer_ = reel::createRenderer(renderOptions);
    engine_.stage().setTextMeasurer(screenRenderer_->textMeasurer());

    // Art libraries ship in art/ in the data folder; level movies in movies/ beside the
    // level programs.
    const std::filesystem::path appDir = platform_->appDir();
    const std::filesystem::path programs = settings_.programs.empty() ? appDir : settings_.programs;
    art_.addSearchFolder(appDir / "art");
    art_.setRasterizer(std::make_shared<reel::RenderRasterizer>(*snapshotRenderer_));
    art_.setSoundSink(std::make_shared<reel::ArtSoundPlayer>(*sound_, logLine));
    reel::MovieLoaderSettings movieSettings;
    movieSettings.moviesFolder = programs / "movies";
    movieSettings.moduleFolders = {programs};
    // A movie's own library extends its level's library, found in art/levels.
    movieSettings.artFolders = {appDir / "art", appDir / "art" / "levels"};
    movieSettings.files = settings_.movieFiles;
    movies_ =
        std::make_unique<reel::MovieLoader>(engine_.loop(), art_, movieSettings, sound_.get());
    // Level programs linked into this binary load without a module file.
    registerLinkedLevels(*movies_);

    GameServices services;
    services.engine = &engine_;
    services.platform = platform_.get();
    services.sound = sound_.get();
    services.snapshots = snapshotRenderer_.get();
    services.art = &art_;
    services.movies = movies_.get();
    services.log = logLine;
    state_.emplace(services);

    host::HostSettings hostSettings = settings_.host;
    hostSettings.stageWidth = kDesignWidth;
    hostSettings.stageHeight = kDesignHeight;
    if (hostSettings.dataDir.empty()) hostSettings.dataDir = platform_->dataDir().string();
    host::HostEnvironment environment =
        host::platformEnvironment(*platform_, engine_.loop(), logLine);
    if (settings_.makeHost) {
        host_ = settings_.makeHost(std::move(hostSettings), std::move(environment));
    } else {
        host_ =
            std::make_unique<DesktopSessionHost>(std::move(hostSettings), std::move(environment));
    }
    host_->start();

    GameInfo::init(&engine_.stage(), kDesignWidth, kDesignHeight, settings_.debug);
    // Texts and the doctor's voice in the player's language, level movies included.
    art_.setLanguage(gameLanguage(settings_.language, GameInfo::isCN()));
    PlayAids::set(settings_.classic ? PlayAidSettings::classic() : PlayAidSettings{});

    // The shell's screens; without their art the title card stands in, and the log says why.
    screens_.engine = &engine_;
    try {
        art_.load(appDir / "art" / "ui_sounds.art.json");
    } catch (const std::exception& e) {
        log_->line(std::string("interface sounds are off: ") + e.what(), reel::LogLevel::Error);
    }
    try {
        art_.load(appDir / "art" / "shell" / "shell.art.json");
        // The parental gate, the finished-level marks and the failed-load picture.
        art_.load(appDir / "art" / "shell" / "care.art.json");
        // Each level's patient on its button; without it the buttons show numbers only.
        try {
            art_.load(appDir / "art" / "shell" / "patients.art.json");
        } catch (const std::exception& e) {
            log_->line(std::string("the level portraits did not load: ") + e.what(),
                       reel::LogLevel::Error);
        }
        screens_.shell = GameShell::create(engine_.stage(), settings_.debug);
    } catch (const std::exception& e) {
        log_->line(std::string("the shell art did not load, showing the title card: ") + e.what(),
                   reel::LogLevel::Error);
    }
    if (screens_.shell) {
        engine_.stage().addChild(screens_.shell);
    } else {
        engine_.stage().addChild(makeTitleCard());
    }
    // The host's toasts and alerts stay above everything the game shows.
    engine_.stage().addChild(host_->layer().root());
}

}  // namespace kh::app
