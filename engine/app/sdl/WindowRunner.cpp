/*
 * Runs the engine in an SDL window: events go in, ticks come out at the engine's fixed rate, and
 * changed frames are copied to the screen. Each pass of run() drains the event queue, adds the
 * real time passed to a debt called owed, pays it off in whole ticks, draws if needed and then
 * sleeps in waitStep(). Mouse and finger events share one path through the merger before they
 * reach the engine. waitStep() shares owed and last with the loop, so time slept through is
 * counted exactly once.
 */
#include "app/sdl/WindowRunner.h"

#include "app/Engine.h"
#include "display/Stage.h"
#include "render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace reel {

namespace {

// Ticks caught up in one go after a stall; past that the game slows down rather than
// jumping ahead.
constexpr int kMaxCatchUpTicks = 5;
// The longest sleep of an idle loop, in ms: it looks again (a resize, a lost event).
constexpr double kMaxIdleWaitMs = 1000;

struct SdlQuit {
    ~SdlQuit() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

}  // namespace

WindowRunner::WindowRunner(Engine& engine, std::unique_ptr<Renderer> renderer,
                           WindowSettings settings)
    : engine_(engine), renderer_(std::move(renderer)), settings_(std::move(settings)) {
    // A null renderer is let through here; run() reports it and returns 1.
    if (renderer_) engine_.stage().setTextMeasurer(renderer_->textMeasurer());
}

WindowRunner::~WindowRunner() = default;

int WindowRunner::run() {
    if (!renderer_) {
        std::fprintf(stderr, "window: no renderer\n");
        return 1;
    }
    // NOTE: SDL otherwise turns touches into mouse events and mouse events into touches;
    // the merger makes one pointer of both, so the duplicates are dropped below.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window: cannot start video: %s\n", SDL_GetError());
        return 1;
    }
    // Declared before the window, presenter and texture: locals are destroyed in reverse order, so
    // video shuts down after all three are gone, on the early returns too.
    SdlQuit quitVideo;

    WindowSize size{settings_.width, settings_.height};
    SDL_Rect usable;
    // If the display cannot be asked for its bounds, the size from the settings is used unchanged.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = fitWindow(size, {usable.w, usable.h});
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window(
        SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         size.width, size.height, flags),
        SDL_DestroyWindow);
    if (!window) {
        std::fprintf(stderr, "window: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> presenter(
        SDL_CreateRenderer(window.get(), -1, 0), SDL_DestroyRenderer);
    // When no default driver can be made for the window, SDL's software renderer is the fallback.
    if (!presenter) presenter.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!presenter) {
        std::fprintf(stderr, "window: cannot draw into the window: %s\n", SDL_GetError());
        return 1;
    }
    // Declared after the presenter so that it is destroyed first: SDL frees a renderer's textures
    // along with it, and the texture's own deleter must not run after that.
    std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> texture(nullptr, SDL_DestroyTexture);
    int outW = 0, outH = 0;
    // Keeps the texture and the renderer's output at the window's size in real pixels. On a
    // high-DPI display that differs from the window size: a 375 x 512 window at scale 2 has an
    // output of 750 x 1024. With an unchanged size it does nothing, so it can be called before
    // every drawing; when the size is zero or cannot be read, the old texture stays.
    auto fitOutput = [&]() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(presenter.get(), &w, &h) != 0 || w <= 0 || h <= 0) return;
        if (texture && w == outW && h == outH) return;
        outW = w;
        outH = h;
        // Cairo's premultiplied ARGB32 is SDL's ARGB8888 word; the frame is opaque, so
        // it is copied without blending.
        texture.reset(SDL_CreateTexture(presenter.get(), SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, w, h));
        if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
        renderer_->setOutputSize(w, h);
    };
    fitOutput();
    if (!texture) {
        std::fprintf(stderr, "window: cannot make the frame texture: %s\n", SDL_GetError());
        return 1;
    }

    const Stage& stage = engine_.stage();
    // Mouse positions come in window units, not output pixels, so they are scaled by the window
    // size, asked for anew because the window can be resized.
    auto toStage = [&](double wx, double wy) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window.get(), &w, &h);
        return windowToStage(wx, wy, w, h, stage.stageWidth(), stage.stageHeight());
    };
    auto deliver = [&](const PointerInput& in) {
        const auto action = pointer_.feed(in);
        if (!action) return;
        switch (action->kind) {
            case PointerAction::Kind::Down:
                engine_.pointerDown(action->at.x, action->at.y);
                break;
            case PointerAction::Kind::Move:
                engine_.pointerMove(action->at.x, action->at.y);
                break;
            case PointerAction::Kind::Up:
                engine_.pointerUp(action->at.x, action->at.y);
                break;
        }
    };
    // Copies the frame into the texture and shows it. With `whole` false only the damaged
    // rectangles are uploaded, which relies on the texture still holding the previous frame
    // everywhere else.
    auto present = [&](bool whole) {
        const FrameView f = renderer_->frame();
        if (!f.pixels) return;
        if (whole) {
            SDL_UpdateTexture(texture.get(), nullptr, f.pixels, f.strideBytes);
        } else {
            for (const PixelRect& r : renderer_->damage()) {
                const SDL_Rect rect{r.x, r.y, r.width, r.height};
                // The address of the rectangle's first pixel, at 4 bytes a pixel: with a stride of
                // 3000 bytes, a rectangle at x 10, y 2 starts at byte 2 * 3000 + 10 * 4 = 6040.
                // The stride passed on stays that of the full frame.
                const auto* row = reinterpret_cast<const unsigned char*>(f.pixels) +
                                  static_cast<std::ptrdiff_t>(r.y) * f.strideBytes +
                                  static_cast<std::ptrdiff_t>(r.x) * 4;
                SDL_UpdateTexture(texture.get(), &rect, row, f.strideBytes);
            }
        }
        // The whole texture is drawn even after a small update, because SDL does not keep the back
        // buffer's content from one present to the next.
        SDL_RenderClear(presenter.get());
        SDL_RenderCopy(presenter.get(), texture.get(), nullptr, nullptr);
        SDL_RenderPresent(presenter.get());
        ++presented_;
    };

    // Work posted from other threads (a picture fetched, a sound ended) wakes a sleeping
    // loop.
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    // SDL returns -1 when it has no event numbers left. The loop then works without a wake-up and
    // notices posted work when a sleep ends, after kMaxIdleWaitMs at the latest.
    if (wakeEvent != static_cast<Uint32>(-1)) {
        engine_.loop().setWakeUp([wakeEvent] {
            SDL_Event wake{};
            wake.type = wakeEvent;
            SDL_PushEvent(&wake);
        });
    }
    const double tickMs = engine_.tickMs();
    const double countsPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    Uint64 last = SDL_GetPerformanceCounter();
    double owed = tickMs;  // the first tick runs at once
    bool exposed = true;
    while (!quit_) {
        SDL_Event e;
        // The queue is emptied before any tick runs, so input that has already arrived is part of
        // the next step.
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
                            exposed = true;
                            break;
                        case SDL_WINDOWEVENT_EXPOSED:
                            exposed = true;
                            break;
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            // The button may be released over another window, where no event
                            // reaches this one, so a held press is ended here. The empty position
                            // is not used: the merger releases at the last one it gave out.
                            deliver({PointerInput::Kind::FocusLost, {}, 0, false});
                            break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            exposed = true;
                            break;
                        default:
                            break;
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button != SDL_BUTTON_LEFT) break;
                    deliver({e.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Kind::MouseDown
                                                           : PointerInput::Kind::MouseUp,
                             toStage(e.button.x, e.button.y), 0,
                             e.button.which == SDL_TOUCH_MOUSEID});
                    break;
                case SDL_MOUSEMOTION:
                    deliver({PointerInput::Kind::MouseMove, toStage(e.motion.x, e.motion.y), 0,
                             e.motion.which == SDL_TOUCH_MOUSEID});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    const auto kind = e.type == SDL_FINGERDOWN     ? PointerInput::Kind::FingerDown
                                      : e.type == SDL_FINGERMOTION ? PointerInput::Kind::FingerMove
                                                                   : PointerInput::Kind::FingerUp;
                    // Fingers report 0..1 of the window.
                    const Point at{static_cast<double>(e.tfinger.x) * stage.stageWidth(),
                                   static_cast<double>(e.tfinger.y) * stage.stageHeight()};
                    deliver({kind, at, static_cast<std::int64_t>(e.tfinger.fingerId), false});
                    break;
                }
                default:
                    break;
            }
        }
        if (quit_) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) / countsPerMs;
        // Moved on before the check for a pause, so that time spent paused is dropped and does not
        // come back as owed ticks on resume.
        last = now;
        if (engine_.paused()) {
            // Nothing moves while paused: wait for the window to come back.
            owed = 0;
            // A null event pointer leaves the event in the queue for the polling loop above. The
            // timeout bounds the wait to 100 ms.
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        // The cap in numbers: at 60 ticks a second a stall of 500 ms leaves about 83 ms owed,
        // which is 5 ticks, and the rest is forgotten.
        owed = std::min(owed + elapsed, tickMs * kMaxCatchUpTicks);
        bool stepped = false;
        // What is left over, less than a tick, stays in owed for the next pass, so the rate is
        // right on average even if the waits are not exact.
        while (owed >= tickMs && !quit_) {
            owed -= tickMs;
            engine_.step();
            ++ticks_;
            stepped = true;
            if (settings_.maxTicks > 0 && ticks_ >= settings_.maxTicks) quit_ = true;
        }
        if (stepped || exposed) {
            // The old size is kept because fitOutput() may replace the texture. A new one has no
            // defined content, so a changed size forces a whole upload below. The call comes
            // before render() so that the frame is drawn at the size of the texture that receives
            // it.
            const int oldW = outW, oldH = outH;
            fitOutput();
            const bool resized = oldW != outW || oldH != outH;
            const bool drew = renderer_->render(engine_.stage());
            // After an expose the frame is shown again even if render() drew nothing new.
            if (drew || exposed || resized) present(exposed || resized);
            exposed = false;
        }
        waitStep(owed, last, countsPerMs);
    }
    // Taken off before returning, since the engine outlives this call and later posts would
    // otherwise push events into SDL after its video part has shut down.
    engine_.loop().setWakeUp(nullptr);
    return 0;
}

// Sleeps until the next tick is due or, when the engine reports idle time, for longer, and then
// moves the game clock over the ticks slept through. The busy path leaves owed and last alone,
// because the next pass of run() measures that wait; the idle path measures the time itself and
// must therefore update both.
void WindowRunner::waitStep(double& owed, std::uint64_t& last, double countsPerMs) {
    const double tickMs = engine_.tickMs();
    double idle = engine_.idleMs();
    // A run of a set number of ticks ends on its last tick, idle or not.
    if (settings_.maxTicks > 0)
        idle = std::min(idle, static_cast<double>(settings_.maxTicks - ticks_) * tickMs);
    // One tick of the idle time is kept back to be really run, so with less than two ticks there
    // is no whole one to skip.
    if (idle < 2 * tickMs) {
        // Busy: the next tick is due in what is left of this one.
        const double wait = tickMs - owed;
        // The wait is cut to whole milliseconds, so the loop may come round slightly early and
        // wait again, rather than late.
        if (wait > 1) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
        return;
    }
    // Nothing changes before the next deadline (a timer) or input: sleep until then,
    // and skip the game time slept through in one go, keeping the deadline's own tick.
    const double sleepMs = std::min(idle - tickMs - owed, kMaxIdleWaitMs);
    // With ticks of 10 ms, idle 100 and owed 4, the sleep is 100 - 10 - 4 = 86 ms. Then passed is
    // about 90, 9 ticks are skipped, and the tenth, on which the deadline falls, is run by step().
    const bool woken =
        sleepMs >= 1 && SDL_WaitEventTimeout(nullptr, static_cast<int>(sleepMs)) == 1;
    const Uint64 now = SDL_GetPerformanceCounter();
    const double passed = owed + static_cast<double>(now - last) / countsPerMs;
    last = now;
    // Limited by idle - tickMs as well as by the time passed, so oversleeping never skips the
    // deadline's tick. The surplus stays in owed and is caught up with real ticks.
    const auto skipped =
        static_cast<std::int64_t>(std::floor(std::min(passed, idle - tickMs) / tickMs));
    engine_.skipIdleTicks(skipped);
    // Skipped ticks count towards maxTicks just like ticks that ran.
    ticks_ += skipped;
    owed = std::min(passed - static_cast<double>(skipped) * tickMs, tickMs * kMaxCatchUpTicks);
    // Input is answered at once, not at the end of the tick it arrived in.
    if (woken) owed = std::max(owed, tickMs);
    if (settings_.maxTicks > 0 && ticks_ >= settings_.maxTicks) quit_ = true;
}

}  // namespace reel
