// kittyheart in a web page: the game on the page's canvas, its package (art, movies,
// sounds, fonts) under /app, its private folder under /data (kept in the browser's
// IndexedDB by the page, see pre.js), the web host answering its host commands.
#include "GameSession.h"
#include "data/IO.h"
#include "host/JsonValue.h"
#include "host/web/WebHost.h"
#include "reel/app/Viewport.h"
#include "reel/app/web/BrowserMoviePackages.h"
#include "reel/app/web/BrowserRunner.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "reel/display/TextField.h"
#include "reel/platform/web/BrowserFacts.h"
#include "reel/render/Renderer.h"
#include "reel/sound/Sound.h"
#include "runtime/Runtime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

// In library_kh.js: the page's side of the game.
extern "C" {
void kh_page_log(const char* line);
void kh_page_analytics(double gameMs, const char* key, const char* dataJson, int toRigKit);
int kh_page_install_prompt();
// A number the page set on Module (khDebug, khDpi ...), 0 when unset.
double kh_page_setting(const char* name);
int kh_page_touch();
}

namespace {

const fs::path kAppDir = "/app";
const fs::path kDataDir = "/data";

// Log lines go to the page's console and to a ring the page's tests can read.
void logLine(const std::string& line) {
    std::cout << "kittyheart: " << line << std::endl;
    kh_page_log(line.c_str());
}

// The package holds every file once; files the movie folders share with the art folder
// are listed in package-copies.txt as "<copy>\t<original>" and copied into place before
// the game looks for them.
void completePackage() {
    std::ifstream list(kAppDir / "package-copies.txt");
    std::string line;
    int copied = 0;
    while (std::getline(list, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const fs::path copy = kAppDir / line.substr(0, tab);
        const fs::path original = kAppDir / line.substr(tab + 1);
        std::error_code ec;
        fs::create_directories(copy.parent_path(), ec);
        if (!fs::copy_file(original, copy, fs::copy_options::skip_existing, ec) && ec) {
            logLine("package: cannot place " + copy.string() + ": " + ec.message());
        } else {
            ++copied;
        }
    }
    if (copied > 0) logLine("package: " + std::to_string(copied) + " shared files placed");
}

// The size of the game's picture on the canvas in device pixels, before the runner takes
// it over: the whole canvas upright, a portrait picture in its middle sideways (as the
// runner shows it).
void canvasPixels(int& width, int& height, double& ratio) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double aspect = cssW <= cssH && cssH > 0
                              ? cssW / cssH
                              : static_cast<double>(kh::app::GameSession::kDesignWidth) /
                                    kh::app::GameSession::kDesignHeight;
    const reel::Viewport cssPicture = reel::fitPortrait(
        static_cast<int>(std::lround(cssW)), static_cast<int>(std::lround(cssH)), aspect);
    ratio =
        reel::cappedDrawingRatio(reel::browserDrawingRatio(), cssPicture.width, cssPicture.height);
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    const reel::Viewport picture = reel::fitPortrait(w, h, aspect);
    width = picture.width;
    height = picture.height;
}

// The page's host, as the session starts it.
class PageHost final : public kh::app::SessionHost {
  public:
    PageHost(kh::host::HostSettings settings, kh::host::HostEnvironment environment)
        : host_(
              std::move(settings), std::move(environment),
              [](const kh::host::WebHost::AnalyticsEvent& e) {
                  kh_page_analytics(e.gameMs, e.key.c_str(), e.dataJson.c_str(),
                                    e.toRigKit ? 1 : 0);
              },
              [] { return kh_page_install_prompt() != 0; }) {}
    void start() override { host_.start(); }
    kh::host::HostLayer& layer() override { return host_.layer(); }

  private:
    kh::host::WebHost host_;
};

// Everything the game runs on; it lives as long as the page.
struct Game {
    std::unique_ptr<kh::app::GameSession> session;
    std::unique_ptr<reel::BrowserRunner> runner;
    // The files the start screen does without, fetched once the game runs.
    std::unique_ptr<reel::BrowserMoviePackages> later;
    int laterAttempts = 0;
};

Game& game() {
    static Game* g = new Game();  // never destroyed: the page ends without an exit
    return *g;
}

// The interface sounds come after the start screen (the packer cut their library down to
// the start screen's music); their package holds the whole library, which takes the cut
// one's place. Until then a sound not there is silent.
const char* const kLaterList = "later-packages.json";
const char* const kInterfaceSounds = "interface-sounds";
const char* const kInterfaceSoundsLibrary = "ui_sounds";

void interfaceSoundsCame() {
    reel::ArtRegistry* art = kh::Runtime::get().art;
    if (!art) return;
    try {
        art->unload(kInterfaceSoundsLibrary);
        art->load(kAppDir / "art" / "ui_sounds.art.json");
        logLine("the interface sounds came");
        EM_ASM({ Module['khLaterFiles'] = true; });
    } catch (const std::exception& e) {
        logLine(std::string("interface sounds are off: ") + e.what());
    }
}

void fetchLaterFiles(void* = nullptr) {
    Game& g = game();
    if (!g.session) return;
    if (!g.later) {
        std::error_code ec;
        if (!fs::is_regular_file(kAppDir / kLaterList, ec)) return;  // all in the start package
        g.later = std::make_unique<reel::BrowserMoviePackages>(kAppDir / kLaterList, kAppDir, "",
                                                               logLine);
    }
    g.later->fetch(kInterfaceSounds, [](const std::string& error) {
        if (error.empty()) {
            interfaceSoundsCame();
            return;
        }
        // Offline on a first visit: tried again, less often the longer it stays away.
        Game& again = game();
        const int waitMs = std::min(60000, 2000 << std::min(again.laterAttempts, 5));
        ++again.laterAttempts;
        emscripten_async_call(fetchLaterFiles, nullptr, waitMs);
    });
}

kh::app::SessionSettings pageSettings() {
    kh::app::SessionSettings s;
    s.platform.dataDir = kDataDir;
    s.platform.appDir = kAppDir;
    s.platform.deviceProfile = "desktop";  // follows the canvas
    // The page's language stands for the locale the desktop reads from LANG.
    const std::string language = reel::browserLanguage();
    s.platform.env = [language](std::string_view name) -> std::optional<std::string> {
        if (name == "LANG") return language;
        if (name == "HOME") return std::string("/home/web_user");
        return std::nullopt;
    };
    double ratio = 1;
    canvasPixels(s.windowWidth, s.windowHeight, ratio);
    const bool touch = kh_page_touch() != 0;
    // The page may fix the density (?dpi=N), as a device profile does on a desktop.
    const double pageDpi = kh_page_setting("khDpi");
    s.dpi = pageDpi > 0 ? pageDpi : (touch ? 160.0 : 96.0) * ratio;
    s.debug = kh_page_setting("khDebug") != 0;
    // The page's console holds the log; a file in the browser's storage helps nobody.
    s.logToFile = false;
    s.logEcho = logLine;
    // Written by the page from host-config.json beside it, when there is one.
    std::error_code ec;
    if (fs::is_regular_file("/config/host-config.json", ec))
        s.host.configFile = "/config/host-config.json";
    // The desktop host's analytics file is not wanted here: events go to the console.
    s.host.analyticsLog = "/tmp/analytics.jsonl";
    if (kh_page_setting("khAdsPlaceholder") != 0) s.host.ads = kh::host::AdMode::Placeholder;
    s.makeHost = [](kh::host::HostSettings settings, kh::host::HostEnvironment environment) {
        return std::make_unique<PageHost>(std::move(settings), std::move(environment));
    };
    // Each level's art and sounds come in packages of their own beside the page, fetched
    // when the level is first wanted: the start screen waits only for its own.
    s.movieFiles = std::make_shared<reel::BrowserMoviePackages>(kAppDir / "packages.json", kAppDir,
                                                                "levels/", logLine);
    return s;
}

int start() {
    Game& g = game();
    completePackage();
    g.session = std::make_unique<kh::app::GameSession>(pageSettings());
    if (!g.session->ready()) {
        std::cerr << "kittyheart: " << g.session->error() << '\n';
        return 1;
    }
    reel::BrowserSettings browser;
    // ?ticks=N holds the game still after N ticks, to compare its picture with another
    // renderer's picture of the same tick.
    browser.freezeAfterTicks = static_cast<std::int64_t>(kh_page_setting("khFreezeTicks"));
    // ?step=1: only the page's tests move the game on, through kh_web_step.
    browser.steppedByPage = kh_page_setting("khStep") != 0;
    // The page holds the game after its first frame until the rest of the program has
    // come (the page's khHeld).
    browser.held = [] { return kh_page_setting("khHeld") != 0; };
    browser.onResize = [](int w, int h, double dpi) {
        logLine("canvas " + std::to_string(w) + " x " + std::to_string(h) + " at " +
                std::to_string(static_cast<int>(dpi)) + " dpi");
    };
    g.runner = std::make_unique<reel::BrowserRunner>(g.session->engine(),
                                                     g.session->takeScreenRenderer(), browser);
    return g.runner->run();
}

}  // namespace

// For the page's tests: a stored value as JSON ("null" when absent). The text stays
// valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kh_web_read_data(const char* key) {
    static std::string text;
    // The store belongs to the session: before it stands (or after it went) there is none.
    if (!game().session) return "null";
    text = kh::host::dumpLine(kh::host::toJson(kh::IO::readData(key ? key : "")));
    return text.c_str();
}

namespace {

// The first object under `root` whose name is `name` (or starts with it, when `name`
// ends in '*'), depth first in stacking order.
const reel::DisplayObject* findNamed(const reel::DisplayObject& root, const std::string& name) {
    const bool prefix = !name.empty() && name.back() == '*';
    const std::string stem = prefix ? name.substr(0, name.size() - 1) : name;
    if (prefix ? root.name().rfind(stem, 0) == 0 : root.name() == stem) return &root;
    if (const auto* c = root.asContainer()) {
        for (const auto& child : c->children()) {
            if (const auto* found = findNamed(*child, name)) return found;
        }
    }
    return nullptr;
}

// A path of names, "panel/piece": each step is looked for under the one before.
const reel::DisplayObject* findPath(const reel::DisplayObject& root, const std::string& path) {
    const reel::DisplayObject* at = &root;
    std::size_t from = 0;
    while (at) {
        const std::size_t slash = path.find('/', from);
        at = findNamed(
            *at, path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return at;
}

}  // namespace

// For the page's tests, which play by touch as a child would and need to know where
// things are: the stage bounds of a named object (or of a path of names, "a/b"), whether
// it shows (it and every parent visible), for a text its text and, for a clip, its
// frame. {"found": false}
// when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kh_web_find(const char* name) {
    static std::string text;
    nlohmann::json out{{"found", false}};
    Game& g = game();
    if (g.session && name) {
        const reel::Stage& stage = g.session->engine().stage();
        if (const reel::DisplayObject* o = findPath(stage, name)) {
            const reel::Rectangle r = o->getBounds(&stage);
            bool shows = true;
            for (const reel::DisplayObject* p = o; p; p = p->parent())
                shows = shows && p->visible();
            const reel::Point origin = o->localToGlobal({0, 0});
            out = {{"found", true},
                   {"name", o->name()},
                   {"x", r.x},
                   {"y", r.y},
                   {"width", r.width},
                   {"height", r.height},
                   {"originX", origin.x},
                   {"originY", origin.y},
                   {"visible", shows}};
            if (const auto* field = dynamic_cast<const reel::TextField*>(o)) {
                out["text"] = field->text();
            }
            if (const auto* clip = dynamic_cast<const reel::MovieClip*>(o)) {
                out["frame"] = clip->currentFrame();
                out["totalFrames"] = clip->totalFrames();
            }
        }
    }
    text = out.dump();
    return text.c_str();
}

namespace {

void listNames(const reel::DisplayObject& o, const reel::Stage& stage, nlohmann::json& out,
               int depth) {
    const reel::Rectangle r = o.getBounds(&stage);
    out.push_back({{"name", o.name()},
                   {"depth", depth},
                   {"visible", o.visible()},
                   {"x", r.x},
                   {"y", r.y},
                   {"width", r.width},
                   {"height", r.height}});
    if (const auto* c = o.asContainer()) {
        for (const auto& child : c->children()) listNames(*child, stage, out, depth + 1);
    }
}

}  // namespace

// For writing the page's tests: every object on the stage with its name, depth and
// stage bounds, in stacking order.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kh_web_objects() {
    static std::string text;
    nlohmann::json out = nlohmann::json::array();
    if (game().session) {
        const reel::Stage& stage = game().session->engine().stage();
        listNames(stage, stage, out, 0);
    }
    text = out.dump();
    return text.c_str();
}

// For the page's tests: the names from the object a press at the stage point would reach
// up to the stage, as a JSON list ([] when it reaches nothing).
extern "C" EMSCRIPTEN_KEEPALIVE const char* kh_web_hit(double x, double y) {
    static std::string text;
    nlohmann::json out = nlohmann::json::array();
    if (game().session) {
        for (const reel::DisplayObject* o = game().session->engine().stage().hitTarget(x, y); o;
             o = o->parent())
            out.push_back(o->name());
    }
    text = out.dump();
    return text.c_str();
}

// For the page's tests: stores a value given as JSON through the game's own store;
// false when the text is not JSON.
extern "C" EMSCRIPTEN_KEEPALIVE int kh_web_write_data(const char* key, const char* json) {
    if (!key || !json || !game().session) return 0;
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded()) return 0;
    kh::IO::writeData(key, kh::host::fromJson(parsed));
    return 1;
}

// Called by the page once the first frame shows and the whole program is in: what the
// start screen did without is fetched now.
extern "C" EMSCRIPTEN_KEEPALIVE void kh_web_started() {
    static bool once = false;
    if (once) return;
    once = true;
    fetchLaterFiles();
}

// For the page's tests: how long a sound of the loaded art plays, in ms; -1 when the art
// has no such sound or it does not decode.
extern "C" EMSCRIPTEN_KEEPALIVE double kh_web_sound_ms(const char* symbol) {
    const reel::ArtRegistry* art = kh::Runtime::get().art;
    if (!art || !symbol || !art->has(symbol)) return -1;
    try {
        const auto bytes = art->bytes(symbol);
        const auto sound = bytes ? reel::Sound::tryFromBytes(*bytes, symbol) : nullptr;
        return sound ? sound->lengthMs() : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Ticks run and frames shown so far, for the page's figures.
extern "C" EMSCRIPTEN_KEEPALIVE double kh_web_ticks() {
    return game().runner ? static_cast<double>(game().runner->ticksRun()) : 0.0;
}

// For the page's tests: delivers the input that came, runs `ticks` ticks and shows the
// frame; the ticks that ran.
extern "C" EMSCRIPTEN_KEEPALIVE double kh_web_step(double ticks) {
    if (!game().runner || !(ticks > 0)) return 0.0;
    return static_cast<double>(game().runner->stepTicks(static_cast<std::int64_t>(ticks)));
}

int main() {
    return start();
}
