#include "Application.h"

#include "Autoplay.h"
#include "GameFolders.h"
#include "reel/app/Viewport.h"
#include "reel/app/headless/HeadlessRunner.h"
#include "reel/app/headless/PointerScript.h"
#include "reel/app/sdl/WindowRunner.h"
#include "reel/platform/PrivateFolder.h"
#include "reel/render/Renderer.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string_view>

namespace kh::app {

namespace {

reel::Viewport headlessPicture(const AppOptions& options) {
    return reel::fitPortrait(
        options.windowWidth, options.windowHeight,
        static_cast<double>(GameSession::kDesignWidth) / GameSession::kDesignHeight);
}

SessionSettings sessionSettings(const AppOptions& options) {
    SessionSettings s;
    // The game's data and its level programs, beside the binary or in an installed prefix.
    const GameFolders folders = findGameFolders(executableDir());
    s.platform.dataDir = options.dataDir;
    s.platform.appDir = folders.data;
    s.platform.deviceProfile = options.device;
    s.programs = folders.programs;
    s.ticksPerSecond = options.ticksPerSecond;
    s.windowWidth = options.windowWidth;
    s.windowHeight = options.windowHeight;
    // Wider than tall, the game is laid out upright and shown in the middle, as a window
    // of that size shows it: the session gets the upright picture's size.
    if (options.headless) {
        const reel::Viewport picture = headlessPicture(options);
        s.windowWidth = picture.width;
        s.windowHeight = picture.height;
    }
    s.silent = options.headless || options.silent;
    s.debug = options.debug;
    s.classic = options.classic;
    s.language = options.language;
    // Headless runs print the log too: nobody sees the window's toasts.
    if (options.headless) {
        s.logEcho = [](const std::string& line) { std::cerr << "kittyheart: " << line << '\n'; };
    }
    s.host = options.host;
    // The logs go to the state folder, unless --data-dir keeps everything in one place.
    if (options.dataDir.empty()) {
        const reel::EnvLookup env = reel::processEnvironment();
        s.logDir = stateFolder(env);
        if (!s.logDir.empty() && s.host.analyticsLog.empty()) {
            s.host.analyticsLog = (s.logDir / "analytics.jsonl").string();
        }
    }
    return s;
}

// The logs of an earlier version, moved from the private folder once.
std::optional<std::string> moveLogsOnce(const SessionSettings& s) {
    if (s.logDir.empty() || !s.platform.dataDir.empty()) return std::nullopt;
    const reel::EnvLookup env = reel::processEnvironment();
    return moveOldLogs(reel::PrivateFolder::defaultRoot(env, "kittyheart"), s.logDir);
}

}  // namespace

Application::Application(const AppOptions& options)
    : options_(options),
      settings_(sessionSettings(options)),
      movedLogs_(moveLogsOnce(settings_)),
      session_(settings_) {
    if (session_.ready() && movedLogs_) session_.log().line(*movedLogs_);
    if (!session_.ready()) {
        std::cerr << "kittyheart: " << session_.error() << '\n';
    } else if (!options.headless && !session_.soundOffReason().empty()) {
        // Once, on the terminal; the reason is in the log.
        std::cerr << "kittyheart: no audio device: playing silently\n";
    }
}

int Application::run() {
    if (!session_.ready()) return 2;
    return options_.headless ? runHeadless() : runWindow();
}

int Application::runHeadless() {
    reel::HeadlessSettings headless;
    headless.ticks = options_.ticks;
    if (headlessPicture(options_).width < options_.windowWidth) {
        headless.outputWidth = options_.windowWidth;
        headless.outputHeight = options_.windowHeight;
    }
    reel::Engine& engine = session_.engine();
    reel::HeadlessRunner runner(engine, session_.takeScreenRenderer(), headless);
    std::ofstream record;
    if (!options_.recordScript.empty()) {
        record.open(options_.recordScript);
        if (!record) {
            std::cerr << "kittyheart: cannot write " << options_.recordScript << '\n';
            return 2;
        }
        runner.recordInput(&record);
    }
    if (!options_.script.empty()) {
        std::string error;
        auto script = reel::PointerScript::load(options_.script, engine.tickMs(), &error);
        if (!script) {
            std::cerr << "kittyheart: " << error << '\n';
            return 2;
        }
        runner.setScript(std::move(*script));
    }
    int status = options_.autoplay ? Autoplay(runner, options_.autoplaySettings, std::cout).run()
                                   : runner.run();
    if (status == 0 && !options_.screenshot.empty()) {
        std::string error;
        if (!runner.screenshot(options_.screenshot, &error)) {
            std::cerr << "kittyheart: " << error << '\n';
            status = 1;
        }
    }
    runner.recordInput(nullptr);
    return status;
}

int Application::runWindow() {
    reel::WindowSettings window;
    window.title = "Kitty Heart Doctor";
    window.width = options_.windowWidth;
    window.height = options_.windowHeight;
    window.fullscreen = options_.fullscreen;
    window.frameStatsPath = options_.frameStats;
    // The whole frame through SDL's renderer every time, for comparisons.
    if (const char* present = std::getenv("KITTYHEART_PRESENT");
        present && std::string_view(present) == "texture")
        window.present = reel::WindowSettings::Present::Texture;
    if (!options_.script.empty()) {
        std::string error;
        auto script =
            reel::PointerScript::load(options_.script, session_.engine().tickMs(), &error);
        if (!script) {
            std::cerr << "kittyheart: " << error << '\n';
            return 2;
        }
        window.script = std::move(*script);
    }
    reel::WindowRunner runner(session_.engine(), session_.takeScreenRenderer(), window);
    return runner.run();
}

}  // namespace kh::app
