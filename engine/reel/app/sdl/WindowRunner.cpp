#include "reel/app/sdl/WindowRunner.h"

#include "reel/app/Engine.h"
#include "reel/app/GameLoop.h"
#include "reel/app/Viewport.h"
#include "reel/app/sdl/FrameCopy.h"
#include "reel/app/sdl/SdlPointer.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

namespace {

// How long a paused game sleeps between looks at the window, in milliseconds.
constexpr int kPausedWaitMs = 100;
// The longest sleep of an idle loop, in ms: it looks again (a resize, a lost event).
constexpr double kMaxIdleWaitMs = 1000;

struct SdlVideo {
    ~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// Wall and CPU time of this thread, in milliseconds.
struct Times {
    double wallMs = 0;
    double cpuMs = 0;
    static Times now() {
        Times t;
        t.wallMs = static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
                   static_cast<double>(SDL_GetPerformanceFrequency());
        timespec cpu{};
        if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) == 0)
            t.cpuMs =
                static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6;
        return t;
    }
    Times operator-(const Times& o) const { return {wallMs - o.wallMs, cpuMs - o.cpuMs}; }
};

}  // namespace

// Each frame's figures, written as lines to the --frame-stats file.
struct WindowRunner::FrameClock {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out{nullptr, std::fclose};
    std::int64_t frame = 0;
    Times start, tick, render, present;
    int damagedPixels = 0;
    const char* presented = "none";

    bool open(const std::string& path) {
        if (path.empty()) return true;
        out.reset(std::fopen(path.c_str(), "w"));
        if (!out) return false;
        // Lines are buffered: the file is written in large pieces, off the frame's path.
        std::setvbuf(out.get(), nullptr, _IOFBF, 1 << 16);
        std::fputs(
            "frame tick ticks tick_cpu_ms tick_wall_ms render_cpu_ms render_wall_ms "
            "present_cpu_ms present_wall_ms frame_cpu_ms frame_wall_ms damaged_px "
            "present\n",
            out.get());
        return true;
    }
    void begin() {
        start = Times::now();
        tick = render = present = {};
        damagedPixels = 0;
        presented = "none";
    }
    void line(std::int64_t tickNumber, int ran) {
        if (!out || (ran == 0 && std::string_view(presented) == "none")) return;
        const Times all = Times::now() - start;
        std::fprintf(out.get(), "%lld %lld %d %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %d %s\n",
                     static_cast<long long>(frame++), static_cast<long long>(tickNumber), ran,
                     tick.cpuMs, tick.wallMs, render.cpuMs, render.wallMs, present.cpuMs,
                     present.wallMs, all.cpuMs, all.wallMs, damagedPixels, presented);
    }
};

// Plays a pointer script by the tick count: the commands due are run before the ticks
// that follow them, and the loop runs no further than the next command's tick.
class WindowRunner::ScriptPlayer {
  public:
    explicit ScriptPlayer(PointerScript script) : script_(std::move(script)) {}

    // Runs the commands due after `ticks` ticks; screenshots are queued for after the
    // frame is drawn.
    void feed(std::int64_t ticks, Engine& engine) {
        while (next_ < script_.commands.size() && ticks >= dueTick_) {
            const ScriptCommand& c = script_.commands[next_++];
            switch (c.kind) {
                case ScriptCommand::Kind::Press:
                    engine.pointerDown(c.x, c.y);
                    break;
                case ScriptCommand::Kind::Move:
                    engine.pointerMove(c.x, c.y);
                    break;
                case ScriptCommand::Kind::Release:
                    engine.pointerUp(c.x, c.y);
                    break;
                case ScriptCommand::Kind::Wait:
                    dueTick_ += c.ticks;
                    break;
                case ScriptCommand::Kind::Screenshot:
                    shots_.push_back(c.file);
                    break;
            }
        }
    }
    // Ticks the loop may run before the next command (0: no bound, the script is over).
    std::int64_t ticksBeforeNext(std::int64_t ticks) const {
        return done(ticks) ? 0 : std::max<std::int64_t>(dueTick_ - ticks, 1);
    }
    bool done(std::int64_t ticks) const {
        return next_ >= script_.commands.size() && ticks >= dueTick_;
    }
    // Writes the queued screenshots of the frame drawn; false at the first that fails.
    bool writeShots(const Renderer& renderer) {
        for (const std::string& file : shots_) {
            std::string why;
            if (!renderer.writeFramePng(file, &why)) {
                std::fprintf(stderr, "window: %s\n", why.c_str());
                shots_.clear();
                return false;
            }
        }
        shots_.clear();
        return true;
    }

  private:
    PointerScript script_;
    std::size_t next_ = 0;
    std::int64_t dueTick_ = 0;
    std::vector<std::string> shots_;
};

// The open window: SDL's video, the window and what the frame goes to: the window's own
// surface (only the damaged rectangles sent), or SDL's renderer and a streaming texture.
// Declared in this order so that it closes in the reverse one.
struct WindowRunner::Window {
    SdlVideo video;
    std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window{nullptr, SDL_DestroyWindow};
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> presenter{nullptr, SDL_DestroyRenderer};
    std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> texture{nullptr, SDL_DestroyTexture};
    // The window's surface (owned by the window; valid until it is resized).
    SDL_Surface* surface = nullptr;
    // The surface is not of the renderer's pixel layout: the frame is copied here first
    // and converted rectangle by rectangle.
    std::vector<std::uint32_t> staging;
    FrameCopy copier;
    std::vector<SDL_Rect> rects;
    int outW = 0;
    int outH = 0;
    // The game's picture in the window (letterboxed when the window is wider than tall)
    // and the upright shape it keeps there.
    Viewport viewport;
    double portraitAspect = 0;
    double stageAspect = 375.0 / 512.0;
    // The whole frame must be shown again (first frame, uncovered, resized).
    bool exposed = true;

    bool usesSurface() const { return !presenter; }

    // Matches the renderer to the window's output size (and the texture or the surface
    // to the window); whether it changed.
    bool fitOutput(Renderer& renderer) {
        int w = 0, h = 0;
        if (usesSurface()) {
            if (surface && !exposed) return false;
            surface = SDL_GetWindowSurface(window.get());
            if (!surface) return false;
            w = surface->w;
            h = surface->h;
            if (w <= 0 || h <= 0) return false;
            if (!sameLayout(*surface))
                staging.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            if (w == outW && h == outH) return false;
        } else {
            if (SDL_GetRendererOutputSize(presenter.get(), &w, &h) != 0 || w <= 0 || h <= 0)
                return false;
            if (texture && w == outW && h == outH) return false;
        }
        if (portraitAspect <= 0) portraitAspect = w <= h ? static_cast<double>(w) / h : stageAspect;
        viewport = fitPortrait(w, h, portraitAspect);
        if (!usesSurface()) {
            // Cairo's premultiplied ARGB32 is SDL's ARGB8888 word; the frame is opaque, so
            // it is copied without blending.
            texture.reset(SDL_CreateTexture(presenter.get(), SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STREAMING, viewport.width,
                                            viewport.height));
            if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
        }
        outW = w;
        outH = h;
        renderer.setOutputSize(viewport.width, viewport.height);
        return true;
    }

    // The renderer's ARGB32 word as it is, alpha ignored.
    static bool sameLayout(const SDL_Surface& s) {
        return s.format->format == SDL_PIXELFORMAT_RGB888 ||
               s.format->format == SDL_PIXELFORMAT_ARGB8888;
    }

    // Sends the frame (all of it, or only what the renderer says changed) to the screen.
    void present(const Renderer& renderer, bool whole) {
        const FrameView f = renderer.frame();
        if (!f.pixels) return;
        if (usesSurface()) {
            presentSurface(renderer, f, whole);
            return;
        }
        if (whole) {
            SDL_UpdateTexture(texture.get(), nullptr, f.pixels, f.strideBytes);
        } else {
            for (const PixelRect& r : renderer.damage()) {
                const SDL_Rect rect{r.x, r.y, r.width, r.height};
                const auto* row = reinterpret_cast<const unsigned char*>(f.pixels) +
                                  static_cast<std::ptrdiff_t>(r.y) * f.strideBytes +
                                  static_cast<std::ptrdiff_t>(r.x) * 4;
                SDL_UpdateTexture(texture.get(), &rect, row, f.strideBytes);
            }
        }
        SDL_RenderClear(presenter.get());
        const SDL_Rect picture{viewport.x, viewport.y, viewport.width, viewport.height};
        SDL_RenderCopy(presenter.get(), texture.get(), nullptr, &picture);
        if (viewport.width < outW) {
            // The sides carry the picture's edge columns on: the room's wall and floor.
            const SDL_Rect leftEdge{0, 0, 1, viewport.height};
            const SDL_Rect rightEdge{viewport.width - 1, 0, 1, viewport.height};
            const SDL_Rect left{0, viewport.y, viewport.x, viewport.height};
            const SDL_Rect right{viewport.x + viewport.width, viewport.y,
                                 outW - viewport.x - viewport.width, viewport.height};
            SDL_RenderCopy(presenter.get(), texture.get(), &leftEdge, &left);
            SDL_RenderCopy(presenter.get(), texture.get(), &rightEdge, &right);
        }
        SDL_RenderPresent(presenter.get());
    }

    void presentSurface(const Renderer& renderer, const FrameView& f, bool whole) {
        const bool direct = sameLayout(*surface);
        if (direct && SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        const PixelTarget target =
            direct ? PixelTarget{static_cast<std::uint32_t*>(surface->pixels), surface->w,
                                 surface->h, surface->pitch}
                   : PixelTarget{staging.data(), surface->w, surface->h, surface->w * 4};
        // Around a letterboxed picture: the colour of its edge halfway down (the room).
        const std::uint32_t border =
            f.height > 0 ? f.pixels[static_cast<std::ptrdiff_t>(f.height / 2) * f.strideBytes / 4] &
                               0xFFFFFFu
                         : 0u;
        const auto& changed =
            copier.copy(f, renderer.damage(), whole, target, {viewport.x, viewport.y}, border);
        if (direct && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        rects.clear();
        for (const PixelRect& r : changed) {
            rects.push_back({r.x, r.y, r.width, r.height});
            if (direct) continue;
            const auto* from = reinterpret_cast<const unsigned char*>(target.pixels) +
                               static_cast<std::ptrdiff_t>(r.y) * target.pitchBytes + r.x * 4;
            auto* to = static_cast<unsigned char*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(r.y) * surface->pitch +
                       r.x * surface->format->BytesPerPixel;
            SDL_ConvertPixels(r.width, r.height, SDL_PIXELFORMAT_ARGB8888, from, target.pitchBytes,
                              surface->format->format, to, surface->pitch);
        }
        if (rects.empty()) return;
        if (whole)
            SDL_UpdateWindowSurface(window.get());
        else
            SDL_UpdateWindowSurfaceRects(window.get(), rects.data(),
                                         static_cast<int>(rects.size()));
    }

    // Window pixels to stage coordinates.
    Point toStage(double wx, double wy, const Stage& stage) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window.get(), &w, &h);
        return throughViewport(windowToStage(wx, wy, w, h, stage.stageWidth(), stage.stageHeight()),
                               viewport, outW, outH, stage.stageWidth(), stage.stageHeight());
    }
};

WindowRunner::WindowRunner(Engine& engine, std::unique_ptr<Renderer> renderer,
                           WindowSettings settings)
    : engine_(engine), renderer_(std::move(renderer)), settings_(std::move(settings)) {
    if (renderer_) engine_.stage().setTextMeasurer(renderer_->textMeasurer());
    if (settings_.script) script_ = std::make_unique<ScriptPlayer>(std::move(*settings_.script));
}

WindowRunner::~WindowRunner() = default;

std::unique_ptr<WindowRunner::Window> WindowRunner::open(std::string& why) {
    // NOTE: SDL otherwise turns touches into mouse events and mouse events into touches;
    // the merger makes one pointer of both, so the duplicates are dropped there.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    auto w = std::make_unique<Window>();

    WindowSize size{settings_.width, settings_.height};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = fitWindow(size, {usable.w, usable.h});
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window.reset(SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, size.width, size.height, flags));
    if (!w->window) {
        why = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // The window's own pixels take only the damaged rectangles; a window without a
    // surface goes through SDL's renderer. SDL would otherwise back the surface with a
    // texture of SDL's renderer and upload it whole at each update; the X server's own
    // image takes rectangles (an environment setting still wins).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w->stageAspect = engine_.stage().stageWidth() / engine_.stage().stageHeight();
    if (settings_.present == WindowSettings::Present::Surface && w->fitOutput(*renderer_)) return w;
    w->presenter.reset(SDL_CreateRenderer(w->window.get(), -1, 0));
    if (!w->presenter)
        w->presenter.reset(SDL_CreateRenderer(w->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!w->presenter) {
        why = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    w->fitOutput(*renderer_);
    if (!w->texture) {
        why = std::string("cannot make the frame texture: ") + SDL_GetError();
        return nullptr;
    }
    return w;
}

void WindowRunner::pumpEvents(Window& w) {
    const Stage& stage = engine_.stage();
    auto deliver = [this](const Pointer& in) {
        if (const auto merged = pointer_.feed(in)) engine_.pointer(*merged);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        engine_.pause();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        engine_.resume();
                        w.exposed = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        w.exposed = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        deliver({Pointer::Phase::Cancel, {}, Pointer::Device::Any});
                        break;
                    default:
                        break;
                }
                break;
            default:
                if (const auto in = sdlPointer(
                        e, [&](double x, double y) { return w.toStage(x, y, stage); },
                        stage.stageWidth(), stage.stageHeight())) {
                    deliver(*in);
                }
                break;
        }
    }
}

void WindowRunner::draw(Window& w, bool stepped, FrameClock& clock) {
    if (!stepped && !w.exposed) return;
    const Times t0 = Times::now();
    const bool resized = w.fitOutput(*renderer_);
    const bool drew = renderer_->render(engine_.stage());
    const Times t1 = Times::now();
    clock.render = t1 - t0;
    if (drew || w.exposed || resized) {
        // Everything changed: one copy of the whole frame instead of its pieces.
        const FrameView f = renderer_->frame();
        const bool whole =
            w.exposed || resized || renderer_->lastStats().damagedPixels >= f.width * f.height;
        w.present(*renderer_, whole);
        ++presented_;
        if (whole) ++presentedWhole_;
        clock.present = Times::now() - t1;
        clock.damagedPixels = renderer_->lastStats().damagedPixels;
        clock.presented = whole ? "whole" : "rects";
    }
    w.exposed = false;
}

int WindowRunner::run() {
    if (!renderer_) {
        std::fprintf(stderr, "window: no renderer\n");
        return 1;
    }
    std::string why;
    const std::unique_ptr<Window> window = open(why);
    if (!window) {
        std::fprintf(stderr, "window: %s\n", why.c_str());
        return 1;
    }

    // Work posted from other threads (a picture fetched, a sound ended) wakes a sleeping
    // loop.
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != static_cast<Uint32>(-1)) {
        engine_.loop().setWakeUp([wakeEvent] {
            SDL_Event wake{};
            wake.type = wakeEvent;
            SDL_PushEvent(&wake);
        });
    }

    FrameClock clock;
    if (!clock.open(settings_.frameStatsPath)) {
        std::fprintf(stderr, "window: cannot write %s\n", settings_.frameStatsPath.c_str());
        return 1;
    }
    GameLoop loop(engine_);
    const double countsPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    Uint64 last = SDL_GetPerformanceCounter();
    int status = 0;
    // A wait that timed out has just had SDL look at the window's events (about ten
    // system calls under X11): the next pass does not look again.
    bool look = true;
    while (!quit_) {
        if (look) pumpEvents(*window);
        if (quit_) break;

        clock.begin();
        if (script_) script_->feed(ticks_, engine_);
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsedMs = static_cast<double>(now - last) / countsPerMs;
        last = now;
        const int ran = loop.step(elapsedMs, tickLimit());
        ticks_ += ran;
        clock.tick = Times::now() - clock.start;
        if (settings_.maxTicks > 0 && ticks_ >= settings_.maxTicks) quit_ = true;
        if (!engine_.paused()) draw(*window, ran > 0, clock);
        clock.line(ticks_, ran);
        if (script_) {
            if (!script_->writeShots(*renderer_)) {
                status = 1;
                quit_ = true;
            }
            if (script_->done(ticks_)) quit_ = true;
        }

        look = quit_ || waitStep(loop, last, countsPerMs);
    }
    engine_.loop().setWakeUp(nullptr);
    return status;
}

std::int64_t WindowRunner::tickLimit() const {
    std::int64_t limit = settings_.maxTicks > 0 ? settings_.maxTicks - ticks_ : 0;
    if (script_) {
        const std::int64_t untilNext = script_->ticksBeforeNext(ticks_);
        if (untilNext > 0) limit = limit > 0 ? std::min(limit, untilNext) : untilNext;
    }
    return limit;
}

bool WindowRunner::waitStep(GameLoop& loop, std::uint64_t& last, double countsPerMs) {
    if (engine_.paused()) return SDL_WaitEventTimeout(nullptr, kPausedWaitMs) == 1;
    const double tickMs = engine_.tickMs();
    double idle = engine_.idleMs();
    // A run of a set number of ticks ends on its last tick, and a script's next command
    // comes at its tick, idle or not.
    if (const std::int64_t limit = tickLimit(); limit > 0)
        idle = std::min(idle, static_cast<double>(limit) * tickMs);
    if (idle < 2 * tickMs) {
        // Busy: the next tick is due in what is left of this one.
        const double wait = loop.msUntilNextTick();
        return wait <= 1 || SDL_WaitEventTimeout(nullptr, static_cast<int>(wait)) == 1;
    }
    // Nothing changes before the next deadline (a timer) or input: sleep until the tick
    // that reaches it is owed, so that it runs as soon as the loop wakes (one wake-up a
    // deadline, not a wake-up and then a tick's wait).
    const double due = std::ceil(idle / tickMs - 1e-9) * tickMs;
    const double sleepMs = std::min(due - loop.owedMs(), kMaxIdleWaitMs);
    const bool woken =
        sleepMs >= 1 && SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(sleepMs))) == 1;
    const Uint64 now = SDL_GetPerformanceCounter();
    const double sleptMs = static_cast<double>(now - last) / countsPerMs;
    last = now;
    ticks_ += loop.skipIdle(sleptMs, due, woken);
    if (settings_.maxTicks > 0 && ticks_ >= settings_.maxTicks) quit_ = true;
    return woken || sleepMs < 1;
}

}  // namespace reel
