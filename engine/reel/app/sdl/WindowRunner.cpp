#include "reel/app/sdl/WindowRunner.h"

#include "reel/app/Engine.h"
#include "reel/app/GameLoop.h"
#include "reel/app/Viewport.h"
#include "reel/app/sdl/SdlPointer.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace reel {

namespace {

// How long a paused game sleeps between looks at the window, in milliseconds.
constexpr int kPausedWaitMs = 100;
// The longest sleep of an idle loop, in ms: it looks again (a resize, a lost event).
constexpr double kMaxIdleWaitMs = 1000;

struct SdlVideo {
    ~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

}  // namespace

// The open window: SDL's video, the window, what presents into it and the streaming
// texture the renderer's frame is copied to. Declared in this order so that it closes in
// the reverse one.
struct WindowRunner::Window {
    SdlVideo video;
    std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window{nullptr, SDL_DestroyWindow};
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> presenter{nullptr, SDL_DestroyRenderer};
    std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> texture{nullptr, SDL_DestroyTexture};
    int outW = 0;
    int outH = 0;
    // The game's picture in the window (letterboxed when the window is wider than tall)
    // and the upright shape it keeps there.
    Viewport viewport;
    double portraitAspect = 0;
    double stageAspect = 375.0 / 512.0;
    // The whole frame must be shown again (first frame, uncovered, resized).
    bool exposed = true;

    // Matches the texture and the renderer to the window's output size; whether it
    // changed.
    bool fitOutput(Renderer& renderer) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(presenter.get(), &w, &h) != 0 || w <= 0 || h <= 0)
            return false;
        if (texture && w == outW && h == outH) return false;
        outW = w;
        outH = h;
        if (portraitAspect <= 0) {
            portraitAspect = w <= h ? static_cast<double>(w) / h : stageAspect;
        }
        viewport = fitPortrait(w, h, portraitAspect);
        // Cairo's premultiplied ARGB32 is SDL's ARGB8888 word; the frame is opaque, so
        // it is copied without blending.
        texture.reset(SDL_CreateTexture(presenter.get(), SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, viewport.width,
                                        viewport.height));
        if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
        renderer.setOutputSize(viewport.width, viewport.height);
        return true;
    }

    // Copies the frame (all of it, or only what the renderer says changed) and shows it.
    void present(const Renderer& renderer, bool whole) {
        const FrameView f = renderer.frame();
        if (!f.pixels) return;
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
    w->presenter.reset(SDL_CreateRenderer(w->window.get(), -1, 0));
    if (!w->presenter)
        w->presenter.reset(SDL_CreateRenderer(w->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!w->presenter) {
        why = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    w->stageAspect = engine_.stage().stageWidth() / engine_.stage().stageHeight();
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

void WindowRunner::draw(Window& w, bool stepped) {
    if (!stepped && !w.exposed) return;
    const bool resized = w.fitOutput(*renderer_);
    const bool drew = renderer_->render(engine_.stage());
    if (drew || w.exposed || resized) {
        w.present(*renderer_, w.exposed || resized);
        ++presented_;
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

    GameLoop loop(engine_);
    const double countsPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    Uint64 last = SDL_GetPerformanceCounter();
    while (!quit_) {
        pumpEvents(*window);
        if (quit_) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsedMs = static_cast<double>(now - last) / countsPerMs;
        last = now;
        const std::int64_t left = settings_.maxTicks > 0 ? settings_.maxTicks - ticks_ : 0;
        const int ran = loop.step(elapsedMs, left);
        ticks_ += ran;
        if (settings_.maxTicks > 0 && ticks_ >= settings_.maxTicks) quit_ = true;
        if (!engine_.paused()) draw(*window, ran > 0);

        if (!quit_) waitStep(loop, last, countsPerMs);
    }
    engine_.loop().setWakeUp(nullptr);
    return 0;
}

void WindowRunner::waitStep(GameLoop& loop, std::uint64_t& last, double countsPerMs) {
    if (engine_.paused()) {
        SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
        return;
    }
    const double tickMs = engine_.tickMs();
    double idle = engine_.idleMs();
    // A run of a set number of ticks ends on its last tick, idle or not.
    if (settings_.maxTicks > 0)
        idle = std::min(idle, static_cast<double>(settings_.maxTicks - ticks_) * tickMs);
    if (idle < 2 * tickMs) {
        // Busy: the next tick is due in what is left of this one.
        const double wait = loop.msUntilNextTick();
        if (wait > 1) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
        return;
    }
    // Nothing changes before the next deadline (a timer) or input: sleep until then.
    const double sleepMs = std::min(idle - tickMs - loop.owedMs(), kMaxIdleWaitMs);
    const bool woken =
        sleepMs >= 1 && SDL_WaitEventTimeout(nullptr, static_cast<int>(sleepMs)) == 1;
    const Uint64 now = SDL_GetPerformanceCounter();
    const double sleptMs = static_cast<double>(now - last) / countsPerMs;
    last = now;
    ticks_ += loop.skipIdle(sleptMs, idle, woken);
    if (settings_.maxTicks > 0 && ticks_ >= settings_.maxTicks) quit_ = true;
}

}  // namespace reel
