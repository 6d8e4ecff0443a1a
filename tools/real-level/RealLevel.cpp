/*
 * Plays one real level with silent sound and times its frames along three paths: the fade-in,
 * carrying a tool over the cat, and holding the tool on a dirty spot. World owns the engine,
 * renderers, art and level module, together with the flags that say how far the level has come;
 * RealLevel passes calls on to it. prepare() brings the level to where a path can be measured, and
 * frame() then advances it by one timed frame, or returns false once the path has run out. run()
 * alternates the two until it has the number of frames asked for.
 */
#include "RealLevel.h"

#include "assets/UIAssets.h"
#include "game/GameModuleBase.h"
#include "game/LevelModule.h"
#include "kit/api/API.h"
#include "kit/layout/GameInfo.h"
#include "reel/app/Engine.h"
#include "reel/app/RenderRasterizer.h"
#include "reel/art/ArtLibrary.h"
#include "reel/art/ArtRegistry.h"
#include "reel/art/MovieLoader.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "reel/platform/ServiceSlot.h"
#include "reel/sound/silent/SilentSoundSystem.h"
#include "reel/tween/TweenManager.h"
#include "state/GameState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace kh::bench {

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// Searches depth first, testing an object before its children, and returns the first match or
// null. With prefix set, "dirty1" also matches a name such as "dirty1_2". The result still belongs
// to the display tree.
reel::DisplayObject* findNamed(reel::DisplayObject& from, const std::string& name,
                               bool prefix = false) {
    const std::string& own = from.name();
    if (prefix ? own.rfind(name, 0) == 0 : own == name) return &from;
    if (const reel::DisplayObjectContainer* box = from.asContainer()) {
        for (const auto& child : box->children()) {
            if (reel::DisplayObject* hit = findNamed(*child, name, prefix)) return hit;
        }
    }
    return nullptr;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

// Sorts the caller's vector in place and returns the value at the nearest rank, without
// interpolating. p is a fraction from 0 to 1: with five values, 0.5 picks index 2, and 0.9 gives
// 3.6, which rounds to index 4. An empty vector gives 0.
double percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at =
        static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    return values[std::min(at, values.size() - 1)];
}

// Members are destroyed in reverse order of declaration, so the order of the fields matters: the
// engine outlives the sound, movies, state and module that use it, and the snapshot renderer
// outlives the art whose rasterizer refers to it.
struct RealLevel::World {
    World(int width, int height, bool caching, int level, bool fastMotionFilter)
        : levelID("QB207_heart_" + std::to_string(level)) {
        const fs::path bin = KH_REAL_LEVEL_RUNTIME_DIR;
        reel::RendererOptions options;
        options.width = width;
        options.height = height;
        options.caching = caching;
        options.fastMotionFilter = fastMotionFilter;
        screen = reel::createRenderer(options);
        // A second renderer serves snapshots and art rasterizing, so the damage that run() adds up
        // comes from the screen's renderer alone.
        snapshots = reel::createRenderer(options);
        engine.stage().setTextMeasurer(screen->textMeasurer());

        art.addSearchFolder(bin / "art");
        art.setRasterizer(std::make_shared<reel::RenderRasterizer>(*snapshots));
        reel::MovieLoaderSettings settings;
        settings.moviesFolder = bin / "movies";
        settings.moduleFolders = {bin};
        settings.artFolders = {bin / "art", bin / "art" / "levels"};
        movies = std::make_unique<reel::MovieLoader>(engine.loop(), art, settings, &sound);

        GameServices services;
        services.engine = &engine;
        services.sound = &sound;
        services.snapshots = snapshots.get();
        services.art = &art;
        services.movies = movies.get();
        // Built once all the services it is given pointers to exist, and before the level module
        // that runs on it.
        state.emplace(services);
        // A host that answers nothing, as the desktop host does with adverts off.
        reel::ServiceSlot::install(
            API::SLOT_NAME,
            reel::Value(reel::Function([](const reel::ValueList&) { return reel::Value(); })));
        GameInfo::DeviceFacts facts;
        facts.osDescription = "Linux phone";
        facts.fullScreenWidth = width;
        facts.fullScreenHeight = height;
        facts.dpi = width >= 1000 ? 480 : 320;
        facts.locale = "en";
        GameInfo::init(&engine.stage(), 375, 512, false, facts);
        API::isReady();
        // These two libraries are loaded before any level, so enter() does not count them among
        // the movie's own.
        art.load(bin / "art" / "ui_sounds.art.json");
        art.load(bin / "art" / "shell" / "shell.art.json");
    }

    // The body runs while all members are still alive. The module is disposed and the stage
    // emptied first, then the state goes, ahead of the services it was given.
    ~World() {
        if (module) {
            module->dispose();
            engine.stage().removeChildren();
            module.reset();
        }
        engine.stage().removeChildren();
        state.reset();
    }

    reel::Stage& stage() { return engine.stage(); }

    // One frame; `draw` false skips the render (frames nobody looks at while setting up).
    void step(bool draw, double* tickMs = nullptr, double* renderMs = nullptr) {
        auto start = std::chrono::steady_clock::now();
        engine.step();
        // The tick and the render are timed apart. When nothing is drawn, renderMs keeps the value
        // it had.
        if (tickMs) *tickMs = msSince(start);
        if (!draw) return;
        start = std::chrono::steady_clock::now();
        screen->render(stage());
        if (renderMs) *renderMs = msSince(start);
    }
    // Ticks until `done` holds (drawing now and then so the caches follow the screen).
    bool stepUntil(const std::function<bool()>& done, int limit = 1200) {
        // The condition is tested before each tick and once more after the last, so a condition
        // that already holds costs no tick. Ticks 0, 8, 16 and so on are drawn.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step(i % 8 == 0);
        }
        return done();
    }

    // The middle of the bounding box in stage coordinates, which is what the pointer calls take.
    reel::Point middleOf(const reel::DisplayObject& object) {
        const reel::Rectangle box = object.getBounds(&stage());
        return {box.x + box.width / 2, box.y + box.height / 2};
    }
    void tap(reel::Point p) {
        engine.pointerDown(p.x, p.y);
        engine.pointerUp(p.x, p.y);
    }

    // Null without a module and until the movie has loaded; enter() waits on this.
    reel::DisplayObject* content() { return module ? module->content().get() : nullptr; }
    reel::DisplayObject* named(const std::string& name, bool prefix = false) {
        reel::DisplayObject* root = content();
        return root ? findNamed(*root, name, prefix) : nullptr;
    }

    // Enters the level as the level select screen does and waits for the movie.
    void enter() {
        // The old level must be gone before the list of libraries is taken, and the list must be
        // taken before the new module starts to load. The raw pointers in it are only compared,
        // never followed.
        leave();
        std::vector<const reel::ArtLibrary*> before;
        for (const auto& library : art.libraries()) before.push_back(library.get());
        module = std::make_shared<LevelModule>(levelID, levelID);
        stage().addChild(module);
        if (!stepUntil([&] { return content() != nullptr; }, 600))
            throw std::runtime_error("the level movie did not load");
        // The level waits unseen while its art is drawn ahead, drawn every frame as on a
        // screen; the fade's own frames are what a fade-in measures.
        for (int i = 0; i < 600 && content() && content()->alpha() <= 0; ++i) step(true);
        // Whatever was not in the earlier list was loaded for this level. Weak pointers are kept
        // so that this record does not itself keep the art alive and spoil the count in
        // artOwnersAfterLeaving().
        movieArt.clear();
        for (const auto& library : art.libraries()) {
            if (std::find(before.begin(), before.end(), library.get()) == before.end())
                movieArt.push_back(library);
        }
        fadeStarted = true;
        carrying = false;
        cleanDone = false;
        introPassed = false;
    }
    void leave() {
        // Does nothing when no level is open. Otherwise the module is disposed before it leaves
        // the stage, and one drawn frame brings the screen up to date.
        if (!module) return;
        module->dispose();
        stage().removeChild(module.get());
        module.reset();
        step(true);
    }

    // The doctor's opening speech answered, the tray up, the guide hand sent away.
    void passIntro() {
        if (!stepUntil([&] {
                reel::DisplayObject* box = named("dialogBox");
                return box && box->visible() && named("okBtn");
            }))
            throw std::runtime_error("the doctor's speech did not show");
        // Waits for the fade to end before the button is tapped.
        stepUntil([&] { return content()->alpha() >= 1; });
        tap(middleOf(*named("okBtn")));
        reel::DisplayObject* tool = nullptr;
        if (!stepUntil([&] {
                tool = named("tool1_1");
                reel::DisplayObject* tray = tool ? tool->parent() : nullptr;
                // Both conditions are needed: the tray counts as up when it stands at y 512 and no
                // tween is still moving it.
                return tray && std::abs(tray->y() - 512) < 1e-6 &&
                       !engine.tweens().isTweening(tray);
            }))
            throw std::runtime_error("the tool tray did not come up");
        // A tap in the stage's corner, followed by 80 frames for the hand to go away, of which
        // every eighth is drawn.
        tap({1, 1});
        for (int i = 0; i < 80; ++i) step(i % 8 == 0);
        introPassed = true;
    }

    void prepare(RealPath path) {
        switch (path) {
            case RealPath::FadeIn:
                // A fade that was entered but not measured yet is reused. After another path the
                // flag can still be set although the fade is long over; frame() then clears it and
                // returns false, and the next prepare() enters the level again.
                if (!fadeStarted) enter();
                break;
            case RealPath::Carry:
            case RealPath::Clean:
                // A cleaned spot cannot be cleaned twice, so the level is entered afresh once
                // cleanDone is set. Otherwise the open level is kept, and a tool already in hand
                // stays there.
                if (!module || !introPassed || (path == RealPath::Clean && cleanDone) ||
                    (path == RealPath::Carry && cleanDone))
                    enter();
                if (!introPassed) passIntro();
                if (!carrying) pickUpTool(path);
                break;
        }
        // The frame before the first measured one is drawn, so the measured frames show
        // only what the path changes.
        step(true);
    }

    void pickUpTool(RealPath path) {
        reel::DisplayObject* tool = named("tool1_1");
        reel::DisplayObject* spot = named("dirty1", true);
        reel::DisplayObject* cat = named("cat");
        if (!tool || !spot || !cat || !cat->parent())
            throw std::runtime_error("the level lacks tool1_1, dirty1 or the cat");
        grip = middleOf(*tool);
        // The distance from the tool's origin to the point where it is held. spotTarget() adds it
        // so that the origin, not the pointer, is aimed at the spot.
        const reel::Point origin = tool->localToGlobal({0, 0});
        toolToGrip = {grip.x - origin.x, grip.y - origin.y};
        spotPoint = spot->localToGlobal({0, 0});
        catCentre = middleOf(*cat->parent());
        engine.pointerDown(grip.x, grip.y);
        const reel::Point to = path == RealPath::Clean ? spotTarget(0) : carryTarget(0);
        // Moves in twelve equal steps: step 6 is halfway and step 12 lies exactly on target 0, so
        // the first measured frame carries on without a jump.
        for (int i = 1; i <= 12; ++i) {
            engine.pointerMove(grip.x + (to.x - grip.x) * i / 12,
                               grip.y + (to.y - grip.y) * i / 12);
            step(i % 4 == 0);
        }
        carrying = true;
        pathFrame = 0;
    }

    // A loop over the cat's chest and belly, on the side away from tool 1's spot, once
    // every three seconds.
    reel::Point carryTarget(int frame) const {
        // One turn takes 180 frames. With the spot left of the cat's centre, side is 1 and x runs
        // from 15 to 85 to the right of it, while y swings 70 either way. At frame 45 the offset
        // is (50, 70).
        const double t = 2 * kPi * frame / 180.0;
        const double side = spotPoint.x < catCentre.x ? 1 : -1;
        return {catCentre.x + side * (50 + 35 * std::cos(t)), catCentre.y + 70 * std::sin(t)};
    }
    // The grip over the spot, wiggling a little as a hand does.
    reel::Point spotTarget(int frame) const {
        // A circle of radius 3 every 40 frames; at frame 10 the wiggle is (0, 3).
        const double t = 2 * kPi * frame / 40.0;
        return {spotPoint.x + toolToGrip.x + 3 * std::cos(t),
                spotPoint.y + toolToGrip.y + 3 * std::sin(t)};
    }

    // The spot is clean when its clip stands on the last frame. A spot that is missing or is not a
    // movie clip counts as clean too.
    bool spotClean() {
        reel::DisplayObject* spot = named("dirty1", true);
        reel::MovieClip* clip = spot ? spot->asMovieClip() : nullptr;
        return !clip || clip->currentFrame() == clip->totalFrames();
    }

    // Returns false without ticking or writing a time when the path has nothing left to measure;
    // the caller then has to call prepare().
    bool frame(RealPath path, double* tickMs, double* renderMs) {
        switch (path) {
            case RealPath::FadeIn:
                if (!fadeStarted || !content() || content()->alpha() >= 1) {
                    fadeStarted = false;
                    return false;
                }
                break;
            case RealPath::Carry: {
                if (!carrying || cleanDone) return false;
                // Incremented first, because pickUpTool() already moved the pointer to target 0.
                const reel::Point to = carryTarget(++pathFrame);
                engine.pointerMove(to.x, to.y);
                break;
            }
            case RealPath::Clean: {
                if (!carrying || cleanDone) return false;
                const reel::Point to = spotTarget(++pathFrame);
                engine.pointerMove(to.x, to.y);
                break;
            }
        }
        step(true, tickMs, renderMs);
        // Checked after the step, so the frame that finishes the spot is still measured and the
        // next call returns false. Carrying is checked as well, since a spot cleaned on the way
        // ends that path too.
        if (path != RealPath::FadeIn && spotClean()) {
            cleanDone = true;
            carrying = false;
        }
        return true;
    }

    std::string levelID;
    reel::Engine engine;
    reel::SilentSoundSystem sound{engine.loop()};
    std::unique_ptr<reel::Renderer> screen;
    std::unique_ptr<reel::Renderer> snapshots;
    reel::ArtRegistry art;
    std::unique_ptr<reel::MovieLoader> movies;
    std::optional<GameState> state;
    std::shared_ptr<LevelModule> module;
    // The libraries the movie loaded.
    std::vector<std::weak_ptr<const reel::ArtLibrary>> movieArt;

    bool fadeStarted = false;
    bool introPassed = false;
    bool carrying = false;
    bool cleanDone = false;
    int pathFrame = 0;
    // Stage coordinates, set by pickUpTool() and valid while the tool is carried.
    reel::Point grip, toolToGrip, spotPoint, catCentre;
};

RealLevel::RealLevel(int width, int height, bool caching, int level, bool fastMotionFilter)
    : world_(std::make_unique<World>(width, height, caching, level, fastMotionFilter)) {}

// Defined here because the unique_ptr can only delete World where its full definition is known.
RealLevel::~RealLevel() = default;

reel::Renderer& RealLevel::renderer() {
    return *world_->screen;
}

reel::Stage& RealLevel::stage() {
    return world_->stage();
}

long RealLevel::artOwnersAfterLeaving() {
    world_->leave();
    // Ten more drawn frames give releases that are put off to a later frame time to happen. The
    // sum is 0 when nothing holds the movie's art any longer.
    for (int i = 0; i < 10; ++i) world_->step(true);
    long owners = 0;
    for (const auto& library : world_->movieArt) owners += library.use_count();
    return owners;
}

void RealLevel::leave() {
    world_->leave();
}

void RealLevel::prepare(RealPath path) {
    world_->prepare(path);
}

bool RealLevel::frame(RealPath path, double* tickMs, double* renderMs) {
    return world_->frame(path, tickMs, renderMs);
}

void RealLevel::run(RealPath path, int frames, RealFrameTimes& times) {
    prepare(path);
    for (int i = 0; i < frames; ++i) {
        double tick = 0, render = 0;
        if (!world_->frame(path, &tick, &render)) {
            // A refused frame is not counted: the path is prepared again and the index stepped
            // back, so exactly the requested number of entries is added to each list. Frames spent
            // on preparing are not measured, and their damage is not added.
            prepare(path);
            --i;
            continue;
        }
        times.tick.push_back(tick);
        times.render.push_back(render);
        times.damagedPixels += world_->screen->lastStats().damagedPixels;
    }
}

}  // namespace kh::bench
