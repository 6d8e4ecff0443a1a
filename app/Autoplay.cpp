#include "Autoplay.h"

#include "reel/app/Engine.h"
#include "reel/app/headless/HeadlessRunner.h"
#include "reel/display/DisplayObject.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "reel/geom/Rectangle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace kh::app {

namespace {

using reel::DisplayObject;
using reel::Point;
using reel::Rectangle;

// Thrown by fail(): ends the run with its message.
struct AutoplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How long a child takes over the steps of play, game time in milliseconds.
constexpr double kTapHoldMs = 70;
constexpr double kAfterTapMs = 600;
constexpr double kLookAgainMs = 100;
// A screen of the shell comes within this (slides, the 1 s wait before a level loads).
constexpr double kScreenBoundMs = 30000;
// The longest a finger stays on one spot waiting for it to clean.
constexpr double kHoldBoundMs = 12000;
// Finger speed, stage units per second, and the shortest stroke.
constexpr double kFingerSpeed = 650;
constexpr double kMinStrokeMs = 180;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isInside(const DisplayObject* target, const DisplayObject& object) {
    for (const DisplayObject* o = target; o; o = o->parent()) {
        if (o == &object) return true;
    }
    return false;
}

int depthOf(const DisplayObject& object) {
    int depth = 0;
    for (const DisplayObject* o = object.parent(); o; o = o->parent()) ++depth;
    return depth;
}

// The depth of the deepest container holding both: pieces and places of one popup
// share a deep one, a tray tool and a spot in a popup only the stage.
int sharedDepth(const DisplayObject& a, const DisplayObject& b) {
    for (const DisplayObject* o = a.parent(); o; o = o->parent()) {
        if (isInside(&b, *o)) return depthOf(*o);
    }
    return -1;
}

// Every object a child could see: visible, not transparent, at least partly on the
// stage; in tree order, back to front.
void collectShown(DisplayObject& object, const Rectangle& screen,
                  std::vector<DisplayObject*>& out) {
    if (!object.visible() || object.alpha() <= 0.01 || object.maskOwner()) return;
    if (!object.name().empty()) {
        const Rectangle box = object.getBounds(object.stage());
        if (!box.isEmpty() && box.intersects(screen)) out.push_back(&object);
    }
    if (const reel::DisplayObjectContainer* c = object.asContainer()) {
        for (const auto& child : c->children()) collectShown(*child, screen, out);
    }
}

// "tool7" -> 7, "tool9_1" -> 9; 0 for any other name ("tool3Game", "tools").
int toolNumber(const std::string& name) {
    if (name.rfind("tool", 0) != 0 || name.size() < 5) return 0;
    std::size_t i = 4;
    int n = 0;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) {
        n = n * 10 + (name[i] - '0');
        ++i;
    }
    if (i == 4) return 0;
    if (i == name.size()) return n;
    if (name[i] != '_') return 0;
    for (std::size_t k = i + 1; k < name.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(name[k]))) return 0;
    }
    return i + 1 < name.size() ? n : 0;
}

// A spot of tool n: "dirty" n "_" anything, in any case.
bool isSpotOf(const std::string& name, int n) {
    const std::string key = "dirty" + std::to_string(n) + "_";
    return lower(name).rfind(key, 0) == 0;
}

// A spot still to clean: shown before its last frame and not cleaning by itself.
bool needsCleaning(DisplayObject& spot) {
    reel::MovieClip* clip = spot.asMovieClip();
    if (!clip || !spot.isVisibleOnStage()) return false;
    return clip->currentFrame() < clip->totalFrames() && !clip->isPlaying();
}

bool spotDone(DisplayObject& spot) {
    reel::MovieClip* clip = spot.asMovieClip();
    if (!clip || !spot.isVisibleOnStage()) return true;
    return clip->currentFrame() >= clip->totalFrames();
}

// Whether a clip named "mouth" on the screen is past its rest frame: someone talks.
bool someoneTalks(DisplayObject& object) {
    if (!object.visible()) return false;
    if (object.name() == "mouth") {
        if (reel::MovieClip* clip = object.asMovieClip(); clip && clip->currentFrame() > 1) {
            return true;
        }
    }
    if (const reel::DisplayObjectContainer* c = object.asContainer()) {
        for (const auto& child : c->children())
            if (someoneTalks(*child)) return true;
    }
    return false;
}

Point middle(const Rectangle& box) {
    return {box.x + box.width / 2, box.y + box.height / 2};
}

}  // namespace

MemoryUse currentMemoryUse() {
    MemoryUse use;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        std::int64_t kb = 0;
        fields >> key >> kb;
        if (key == "VmRSS:") use.residentKb = kb;
        if (key == "VmHWM:") use.peakKb = kb;
    }
    return use;
}

Autoplay::Autoplay(reel::HeadlessRunner& runner, AutoplaySettings settings, std::ostream& out)
    : runner_(runner),
      stage_(runner.engine().stage()),
      settings_(std::move(settings)),
      out_(out),
      random_(settings_.seed) {}

double Autoplay::nowMs() const {
    return static_cast<double>(ticks_) * runner_.engine().tickMs();
}

// Steps the game by `ms` of game time, one tick at a time; at least one tick, so wait(0)
// is "the next tick", when queued pointer input is delivered.
void Autoplay::wait(double ms) {
    const auto ticks = static_cast<std::int64_t>(std::ceil(ms / runner_.engine().tickMs()));
    for (std::int64_t i = 0; i < std::max<std::int64_t>(ticks, 1); ++i) {
        runner_.step(1);
        ++ticks_;
    }
}

void Autoplay::press(Point p) {
    finger_ = p;
    fingerDown_ = true;
    runner_.pointerDown(p.x, p.y);
    wait(0);
}

void Autoplay::release() {
    if (!fingerDown_) return;
    fingerDown_ = false;
    runner_.pointerUp(finger_.x, finger_.y);
    wait(0);
}

// A finger's stroke: a slight curve to one side, slow at both ends, with a small
// tremble, one pointer move per tick, landing exactly on `to`.
void Autoplay::moveTo(Point to, double ms) {
    const Point from = finger_;
    const Point along = to - from;
    const double length = along.length();
    std::uniform_real_distribution<double> bend(-0.12, 0.12);
    std::uniform_real_distribution<double> tremble(-0.7, 0.7);
    const Point side = length > 0 ? Point{-along.y / length, along.x / length} : Point{};
    const Point control = Point::interpolate(from, to, 0.5) + side * (length * bend(random_));
    const int steps = std::max(3, static_cast<int>(ms / runner_.engine().tickMs()));
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double eased = t * t * (3 - 2 * t);
        const double u = 1 - eased;
        Point p = from * (u * u) + control * (2 * u * eased) + to * (eased * eased);
        if (i < steps) p = p + Point{tremble(random_), tremble(random_)};
        finger_ = p;
        runner_.pointerMove(p.x, p.y);
        wait(0);
    }
}

bool Autoplay::settled(const Weak& object) {
    auto first = object.lock();
    if (!first || !first->stage()) return false;
    const Rectangle before = first->getBounds(&stage_);
    first.reset();
    wait(kLookAgainMs);
    auto again = object.lock();
    if (!again || !again->isVisibleOnStage()) return false;
    const Rectangle after = again->getBounds(&stage_);
    return std::abs(after.x - before.x) < 0.01 && std::abs(after.y - before.y) < 0.01 &&
           std::abs(after.width - before.width) < 0.01 &&
           std::abs(after.height - before.height) < 0.01;
}

namespace {

// Where a finger lands on the object: its middle if that reaches it, else the first
// point of a grid over its box that does; nothing when something else covers it.
std::optional<Point> touchPoint(reel::Stage& stage, DisplayObject& object) {
    const Rectangle screen{0, 0, stage.stageWidth(), stage.stageHeight()};
    const Rectangle box = object.getBounds(&stage);
    if (box.isEmpty()) return std::nullopt;
    const Point centre = middle(box);
    auto reaches = [&](Point p) {
        return screen.contains(p) && isInside(stage.hitTarget(p.x, p.y), object);
    };
    if (reaches(centre)) return centre;
    constexpr int kGrid = 6;
    std::optional<Point> best;
    for (int i = 1; i < kGrid; ++i) {
        for (int k = 1; k < kGrid; ++k) {
            const Point p{box.x + box.width * i / kGrid, box.y + box.height * k / kGrid};
            if (!reaches(p)) continue;
            if (!best || Point::distance(p, centre) < Point::distance(*best, centre)) best = p;
        }
    }
    return best;
}

// Where the tool should go on the spot: the spot's own origin when it lies on the
// drawing (the art centres spots on it), else the middle of its box.
Point aimPoint(reel::Stage& stage, DisplayObject& spot) {
    const Point origin = spot.localToGlobal({0, 0});
    if (spot.hitTestPoint(origin.x, origin.y, true)) return origin;
    return middle(spot.getBounds(&stage));
}

Point clampToStage(reel::Stage& stage, Point p) {
    return {std::clamp(p.x, 1.0, stage.stageWidth() - 1),
            std::clamp(p.y, 1.0, stage.stageHeight() - 1)};
}

}  // namespace

std::shared_ptr<DisplayObject> Autoplay::reachable(const std::string& name) {
    std::vector<DisplayObject*> shown;
    collectShown(stage_, Rectangle{0, 0, stage_.stageWidth(), stage_.stageHeight()}, shown);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if ((*it)->name() == name && touchPoint(stage_, **it)) return (*it)->shared();
    }
    return nullptr;
}

std::shared_ptr<DisplayObject> Autoplay::waitFor(const std::string& name, double boundMs) {
    const double until = nowMs() + boundMs;
    while (nowMs() < until) {
        if (auto found = reachable(name)) {
            const Weak weak = found;
            found.reset();
            if (settled(weak)) {
                if (auto still = weak.lock(); still && touchPoint(stage_, *still)) return still;
            }
            continue;
        }
        wait(kLookAgainMs);
    }
    return nullptr;
}

void Autoplay::tap(DisplayObject& object) {
    const auto p = touchPoint(stage_, object);
    if (!p) return;
    finger_ = *p;
    runner_.pointerMove(p->x, p->y);
    press(*p);
    wait(kTapHoldMs);
    release();
    wait(kAfterTapMs);
}

void Autoplay::shoot(const std::string& name, int round) {
    if (settings_.screenshotDir.empty() || round != 1 || shots_.count(name)) return;
    shots_.insert(name);
    std::error_code ec;
    std::filesystem::create_directories(settings_.screenshotDir, ec);
    const std::string file = (std::filesystem::path(settings_.screenshotDir) / name).string();
    std::string error;
    if (!runner_.screenshot(file, &error)) fail("screenshot " + file + ": " + error);
}

std::string Autoplay::describeScreen() {
    std::vector<DisplayObject*> shown;
    collectShown(stage_, Rectangle{0, 0, stage_.stageWidth(), stage_.stageHeight()}, shown);
    std::ostringstream text;
    int listed = 0;
    for (auto it = shown.rbegin(); it != shown.rend() && listed < 24; ++it) {
        if (!touchPoint(stage_, **it)) continue;
        text << (listed++ ? ", " : "") << (*it)->name();
    }
    return listed ? text.str() : std::string("nothing that takes the pointer");
}

void Autoplay::fail(const std::string& why) {
    throw AutoplayError(why);
}

int Autoplay::run() {
    int errors = 0;
    try {
        for (int round = 1; round <= settings_.replays; ++round) playRound(round);
    } catch (const std::exception& e) {
        release();
        ++errors;
        out_ << "autoplay: error" << (where_.empty() ? "" : " in " + where_) << " at " << std::fixed
             << std::setprecision(1) << nowMs() / 1000 << " s of game time: " << e.what() << '\n';
        if (!settings_.screenshotDir.empty()) {
            std::string ignored;
            const auto file = std::filesystem::path(settings_.screenshotDir) / "autoplay-error.png";
            if (runner_.screenshot(file.string(), &ignored))
                out_ << "autoplay: the screen at the error: " << file.string() << '\n';
        }
    }
    out_ << "autoplay: " << completed_ << " levels completed, " << errors << " errors" << std::endl;
    return errors == 0 ? 0 : 1;
}

void Autoplay::playRound(int round) {
    where_ = "the start screen";
    auto start = waitFor("startBtn", kScreenBoundMs);
    if (!start) fail("the start button did not show; on screen: " + describeScreen());
    shoot("start.png", round);
    tap(*start);
    start.reset();

    const std::vector<int>& levels = settings_.levels;
    // After "replay" the same level starts again without the level select screen.
    bool replayed = false;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int level = levels[i];
        if (!replayed) {
            where_ = "the level select screen";
            auto button = waitFor("level_" + std::to_string(level), kScreenBoundMs);
            if (!button)
                fail("level button " + std::to_string(level) +
                     " did not show; on screen: " + describeScreen());
            shoot("levels.png", round);
            tap(*button);
        }
        playLevel(level, round);
        // The end panel: the same level again is "replay", anything else goes home to
        // the level select screen.
        const bool again = i + 1 < levels.size() && levels[i + 1] == level;
        auto choice = reachable(again ? "replay_btn" : "home_btn");
        if (!choice) fail("the end panel lost its buttons; on screen: " + describeScreen());
        tap(*choice);
        replayed = again;
    }

    where_ = "the level select screen";
    auto home = waitFor("AssetshomeBtn", kScreenBoundMs);
    if (!home) fail("the level select screen did not come back; on screen: " + describeScreen());
    tap(*home);
    home.reset();
    where_ = "the start screen";
    if (!waitFor("startBtn", kScreenBoundMs))
        fail("the start screen did not come back; on screen: " + describeScreen());

    const MemoryUse memory = currentMemoryUse();
    out_ << "autoplay: replay " << round << " of " << settings_.replays << " done, "
         << memory.residentKb / 1024 << " MB resident, " << memory.peakKb / 1024 << " MB peak"
         << std::endl;
}

void Autoplay::playLevel(int level, int round) {
    where_ = "level " + std::to_string(level);
    const double started = nowMs();
    const double until = started + settings_.levelBoundSeconds * 1000;
    while (nowMs() < until) {
        if (auto home = reachable("home_btn"); home && reachable("replay_btn")) {
            const Weak weak = home;
            home.reset();
            if (!settled(weak)) continue;
            shoot("level" + std::to_string(level) + "-end.png", round);
            ++completed_;
            out_ << "autoplay: level " << level << " finished in " << std::fixed
                 << std::setprecision(1) << (nowMs() - started) / 1000 << " s of game time"
                 << (settings_.replays > 1 ? " (replay " + std::to_string(round) + ")" : "")
                 << std::endl;
            return;
        }
        if (!takeTurn(level, round)) wait(kLookAgainMs);
    }
    fail("the level did not reach its end panel within " +
         std::to_string(static_cast<int>(settings_.levelBoundSeconds)) +
         " s of game time; on screen: " + describeScreen());
}

// One look at the screen and the one thing a child would do next: the doctor's OK, the
// connection game's button, unlocking or carrying a tool to its spots. False when there
// is nothing to do yet.
bool Autoplay::takeTurn(int level, int round) {
    const std::string prefix = "level" + std::to_string(level) + "-";
    // The healed cat's own moment, pictured while two of her hearts shine at once and a
    // sparkle is at its brightest ("healedHeart", "healedSparkle" in the level program).
    if (!shots_.count(prefix + "healed.png")) {
        std::vector<DisplayObject*> shown;
        collectShown(stage_, Rectangle{0, 0, stage_.stageWidth(), stage_.stageHeight()}, shown);
        const auto shining = std::count_if(shown.begin(), shown.end(), [](DisplayObject* o) {
            return o->name() == "healedHeart" && o->alpha() >= 0.8;
        });
        const bool sparkling = std::any_of(shown.begin(), shown.end(), [](DisplayObject* o) {
            const reel::MovieClip* clip = o->asMovieClip();
            return o->name() == "healedSparkle" && clip && clip->currentFrame() >= 6 &&
                   clip->currentFrame() <= 16;
        });
        if (shining >= 2 && sparkling) shoot(prefix + "healed.png", round);
    }
    if (auto ok = reachable("okBtn")) {
        const Weak weak = ok;
        ok.reset();
        if (!settled(weak)) return true;
        if (settings_.listenToDoctor && someoneTalks(stage_)) return false;
        if (auto still = weak.lock()) {
            shoot(prefix + (shots_.count(prefix + "intro.png") ? "praise.png" : "intro.png"),
                  round);
            tap(*still);
        }
        return true;
    }
    if (auto game = reachable("tool3Game")) {
        const Weak weak = game;
        game.reset();
        if (settled(weak)) {
            if (auto still = weak.lock()) tap(*still);
        }
        return true;
    }

    // Tools within reach with spots left to clean; free looks before those behind a
    // "get it free" badge.
    std::vector<DisplayObject*> shown;
    collectShown(stage_, Rectangle{0, 0, stage_.stageWidth(), stage_.stageHeight()}, shown);
    struct Candidate {
        DisplayObject* tool;
        int number;
        bool gated;
    };
    std::vector<Candidate> candidates;
    for (DisplayObject* object : shown) {
        const int n = toolNumber(object->name());
        if (!n || !touchPoint(stage_, *object)) continue;
        bool hasSpot = false;
        for (DisplayObject* spot : shown) {
            if (isSpotOf(spot->name(), n) && needsCleaning(*spot)) hasSpot = true;
        }
        if (!hasSpot) continue;
        const reel::DisplayObjectContainer* c = object->asContainer();
        const DisplayObject* badge = c ? c->getChildByName("getfree_mc") : nullptr;
        candidates.push_back({object, n, badge && badge->isVisibleOnStage()});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return !a.gated && b.gated; });
    if (candidates.empty()) return false;

    const Weak weak = candidates.front().tool->shared();
    const int number = candidates.front().number;
    const bool gated = candidates.front().gated;
    if (!settled(weak)) return true;
    auto tool = weak.lock();
    if (!tool || !touchPoint(stage_, *tool)) return true;
    if (gated) {
        tap(*tool);
        return true;
    }
    const std::string parent = tool->parent() ? tool->parent()->name() : std::string();
    const char* scene = parent == "dirtyTool" ? "connection.png"
                        : parent == "tools"   ? "insects.png"
                        : number <= 6         ? "body.png"
                                              : "heart.png";
    shoot(prefix + scene, round);
    return dragTool(*tool, number);
}

// Presses the tool and carries it over its spots, nearest first, holding on each until
// it is clean, the way a child sweeps a brush; lets go when the tool leaves the finger
// (it flies home, hides or vanishes into its place) or every spot is done.
bool Autoplay::dragTool(DisplayObject& toolRef, int toolNumber) {
    const Weak tool = toolRef.shared();
    const auto grip = touchPoint(stage_, toolRef);
    if (!grip) return false;
    const Point offset = *grip - toolRef.localToGlobal({0, 0});
    finger_ = *grip;
    runner_.pointerMove(grip->x, grip->y);
    press(*grip);
    wait(0);

    // The spots after the press (a two-look tool shows the spot of the look pressed),
    // those of the tool's own popup or stage first.
    auto spotsToClean = [&] {
        std::vector<Weak> spots;
        auto held = tool.lock();
        if (!held) return spots;
        std::vector<DisplayObject*> shown;
        collectShown(stage_, Rectangle{0, 0, stage_.stageWidth(), stage_.stageHeight()}, shown);
        int bestDepth = -2;
        std::vector<DisplayObject*> found;
        for (DisplayObject* spot : shown) {
            if (!isSpotOf(spot->name(), toolNumber) || !needsCleaning(*spot)) continue;
            const int depth = sharedDepth(*held, *spot);
            if (depth > bestDepth) {
                bestDepth = depth;
                found.clear();
            }
            if (depth == bestDepth) found.push_back(spot);
        }
        // Nearest first from where the finger is.
        Point from = finger_;
        while (!found.empty()) {
            auto next = std::min_element(found.begin(), found.end(), [&](auto* a, auto* b) {
                return Point::distance(aimPoint(stage_, *a), from) <
                       Point::distance(aimPoint(stage_, *b), from);
            });
            from = aimPoint(stage_, **next);
            spots.push_back((*next)->shared());
            found.erase(next);
        }
        return spots;
    };

    auto underFinger = [&] {
        auto held = tool.lock();
        if (!held || !held->stage()) return false;
        if (!held->isVisibleOnStage()) return true;  // hidden while its spot cleans
        Rectangle box = held->getBounds(&stage_);
        box.x -= 4;
        box.y -= 4;
        box.width += 8;
        box.height += 8;
        return box.contains(finger_);
    };

    std::uniform_real_distribution<double> wobble(-1.5, 1.5);
    for (const Weak& spotHandle : spotsToClean()) {
        auto spot = spotHandle.lock();
        if (!spot || spotDone(*spot)) continue;
        const Point aim = aimPoint(stage_, *spot);
        spot.reset();
        const Point to = clampToStage(stage_, aim + offset);
        moveTo(to, std::max(kMinStrokeMs, Point::distance(finger_, to) / kFingerSpeed * 1000));
        const double until = nowMs() + kHoldBoundMs;
        int tick = 0;
        while (nowMs() < until) {
            auto s = spotHandle.lock();
            if (!s || spotDone(*s)) break;
            s.reset();
            if (!underFinger()) break;
            // A held finger is never quite still.
            if (++tick % 4 == 0) {
                const Point p = clampToStage(stage_, to + Point{wobble(random_), wobble(random_)});
                finger_ = p;
                runner_.pointerMove(p.x, p.y);
            }
            wait(0);
        }
        if (!underFinger()) break;
    }
    release();
    wait(kLookAgainMs);
    return true;
}

}  // namespace kh::app
