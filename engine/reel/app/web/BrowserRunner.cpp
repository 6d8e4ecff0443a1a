#include "reel/app/web/BrowserRunner.h"

#include "reel/app/Engine.h"
#include "reel/app/Viewport.h"
#include "reel/app/sdl/SdlPointer.h"
#include "reel/display/Stage.h"
#include "reel/platform/web/BrowserFacts.h"
#include "reel/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace reel {

namespace {

// Animation frames come at the display's rate with jitter; half a tick of slack keeps a
// 60 Hz display from running no tick in one frame and two in the next.
constexpr double kEarlyTickShare = 0.5;

// Dots per inch of one CSS pixel: phones and tablets count 160 to their density-1
// pixel, desktops 96.
double cssPixelDpi() {
    const int touch = EM_ASM_INT({
        return (typeof navigator != 'undefined' && navigator.maxTouchPoints > 0) ||
                       (typeof window != 'undefined' && 'ontouchstart' in window)
                   ? 1
                   : 0;
    });
    return touch ? 160.0 : 96.0;
}

// Cairo's ARGB32 word (B, G, R, A bytes in memory) as the canvas's R, G, B, A word; the
// frame is opaque.
std::uint32_t toRgba(std::uint32_t p) {
    return 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

const std::uint32_t* frameRow(const FrameView& f, int y) {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(f.pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * f.strideBytes);
}

// The frame's rectangle `r` into the canvas's pixels, the frame's origin at (dx, dy).
void copyRgba(const FrameView& f, const PixelRect& r, std::uint8_t* out, int outStride, int dx,
              int dy) {
    for (int y = r.y; y < r.y + r.height; ++y) {
        const std::uint32_t* src = frameRow(f, y) + r.x;
        auto* dst = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y + dy) *
                                                               outStride) +
                    r.x + dx;
        for (int x = 0; x < r.width; ++x) dst[x] = toRgba(src[x]);
    }
}

// The sides beside a letterboxed picture take the colour of its edge, row by row (the
// room's wall and floor carry on), for the rows `y0` to `y1` of the frame.
void fillSides(const FrameView& f, const Viewport& v, int canvasWidth, int y0, int y1,
               std::uint8_t* out, int outStride) {
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t left = toRgba(frameRow(f, y)[0]);
        const std::uint32_t right = toRgba(frameRow(f, y)[f.width - 1]);
        auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y + v.y) *
                                                               outStride);
        std::fill(row, row + v.x, left);
        std::fill(row + v.x + v.width, row + canvasWidth, right);
    }
}

void putCanvas(const std::uint8_t* rgba, int width, int height, const PixelRect& r) {
    // clang-format off
    EM_ASM({
        var canvas = Module['canvas'];
        var ctx = canvas.__khContext || (canvas.__khContext = canvas.getContext('2d', {alpha: false}));
        var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4), $1, $2);
        ctx.putImageData(image, 0, 0, $3, $4, $5, $6);
    }, rgba, width, height, r.x, r.y, r.width, r.height);
    // clang-format on
}

}  // namespace

struct BrowserRunner::Sdl {
    SDL_Window* window = nullptr;
    ~Sdl() {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

BrowserRunner::BrowserRunner(Engine& engine, std::unique_ptr<Renderer> renderer,
                             BrowserSettings settings)
    : engine_(engine),
      renderer_(std::move(renderer)),
      settings_(std::move(settings)),
      loop_(engine, {.earlyMs = engine.tickMs() * kEarlyTickShare}) {
    if (renderer_) engine_.stage().setTextMeasurer(renderer_->textMeasurer());
}

BrowserRunner::~BrowserRunner() = default;

int BrowserRunner::run() {
    if (!renderer_) {
        std::fprintf(stderr, "browser: no renderer\n");
        return 1;
    }
    // One pointer: touches are not turned into mouse events (nor the other way round);
    // the merger takes whichever presses first.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "browser: cannot start video: %s\n", SDL_GetError());
        return 1;
    }
    sdl_ = std::make_unique<Sdl>();
    emscripten_get_element_css_size(settings_.canvas, &cssW_, &cssH_);
    const int w = std::max(1, static_cast<int>(std::lround(cssW_)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH_)));
    // The page lays the canvas out; SDL only takes its events. No title: a window's title
    // would become the page's.
    sdl_->window =
        SDL_CreateWindow(nullptr, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
    if (!sdl_->window) {
        std::fprintf(stderr, "browser: cannot open the canvas: %s\n", SDL_GetError());
        return 1;
    }
    emscripten_set_visibilitychange_callback(
        this, true, [](int type, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
            return visibilityThunk(type, e, self);
        });
    EmscriptenVisibilityChangeEvent state{};
    if (emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.hidden) {
        hidden_ = true;
        engine_.pause();
    }
    fitCanvas();
    lastMs_ = emscripten_get_now();
    emscripten_set_main_loop_arg(&BrowserRunner::frameThunk, this, 0, 1);
    return 0;
}

void BrowserRunner::frameThunk(void* self) {
    static_cast<BrowserRunner*>(self)->frame();
}

int BrowserRunner::visibilityThunk(int, const void* event, void* self) {
    auto* runner = static_cast<BrowserRunner*>(self);
    const auto* e = static_cast<const EmscriptenVisibilityChangeEvent*>(event);
    runner->hidden_ = e->hidden != 0;
    if (runner->hidden_) {
        // A finger on the glass when the page went away is lifted where it was.
        runner->deliver({Pointer::Phase::Cancel, {}, Pointer::Device::Any});
        runner->engine_.pause();
    } else {
        runner->engine_.resume();
        // The loop owes nothing for the time away (it was paused).
        runner->lastMs_ = emscripten_get_now();
        runner->exposed_ = true;
        runner->density_.settle();
    }
    return 0;
}

void BrowserRunner::fitCanvas() {
    double cw = 0, ch = 0;
    emscripten_get_element_css_size(settings_.canvas, &cw, &ch);
    // Laid out upright: sideways the picture keeps the upright shape it was laid out for.
    if (portraitAspect_ <= 0 && cw > 0 && ch > 0) {
        const Stage& stage = engine_.stage();
        portraitAspect_ = cw <= ch ? cw / ch : stage.stageWidth() / stage.stageHeight();
    }
    // What is drawn is the picture: its pixels are capped, not the sides'.
    const Viewport cssPicture = fitPortrait(static_cast<int>(std::lround(cw)),
                                            static_cast<int>(std::lround(ch)), portraitAspect_);
    const double capped =
        cappedDrawingRatio(browserDrawingRatio(), cssPicture.width, cssPicture.height);
    // Lowered on a slow device, never below one canvas pixel per CSS pixel.
    const double ratio = std::max(std::min(capped, 1.0), capped * density_.scale());
    const int w = std::max(1, static_cast<int>(std::lround(cw * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(ch * ratio)));
    cssW_ = cw;
    cssH_ = ch;
    if (w == outW_ && h == outH_) return;
    outW_ = w;
    outH_ = h;
    viewport_ = fitPortrait(w, h, portraitAspect_);
    emscripten_set_canvas_element_size(settings_.canvas, w, h);
    renderer_->setOutputSize(viewport_.width, viewport_.height);
    rgba_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    exposed_ = true;
    density_.settle();
    // Tests read where the picture is, in canvas pixels.
    EM_ASM(
        {
            Module['khViewport'] = Array.of($0, $1, $2, $3);
            Module['khDrawingRatio'] = $4;
        },
        viewport_.x, viewport_.y, viewport_.width, viewport_.height, ratio);
    if (settings_.onResize)
        settings_.onResize(viewport_.width, viewport_.height, cssPixelDpi() * ratio);
}

void BrowserRunner::deliver(const Pointer& in) {
    if (settings_.freezeAfterTicks > 0 && ticks_ >= settings_.freezeAfterTicks) return;
    if (const auto merged = pointer_.feed(in)) engine_.pointer(*merged);
}

void BrowserRunner::pollEvents() {
    const Stage& stage = engine_.stage();
    auto toStage = [&](double wx, double wy) {
        int w = 0, h = 0;
        SDL_GetWindowSize(sdl_->window, &w, &h);
        return windowToStage(wx, wy, w, h, stage.stageWidth(), stage.stageHeight());
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            deliver({Pointer::Phase::Cancel, {}, Pointer::Device::Any});
        } else if (auto in = sdlPointer(e, toStage, stage.stageWidth(), stage.stageHeight())) {
            // Events cover the whole canvas; the picture may be letterboxed in it.
            in->at = throughViewport(in->at, viewport_, outW_, outH_, stage.stageWidth(),
                                     stage.stageHeight());
            deliver(*in);
        }
    }
}

void BrowserRunner::present(bool whole) {
    const FrameView f = renderer_->frame();
    if (!f.pixels || f.width != viewport_.width || f.height != viewport_.height) return;
    const int stride = outW_ * 4;
    const bool letterboxed = viewport_.width < outW_;
    std::vector<PixelRect> rects;
    if (whole) {
        rects.push_back({0, 0, f.width, f.height});
    } else {
        rects = renderer_->damage();
    }
    for (const PixelRect& r : rects) {
        const int x0 = std::clamp(r.x, 0, f.width), y0 = std::clamp(r.y, 0, f.height);
        const int x1 = std::clamp(r.x + r.width, 0, f.width),
                  y1 = std::clamp(r.y + r.height, 0, f.height);
        if (x1 <= x0 || y1 <= y0) continue;
        copyRgba(f, {x0, y0, x1 - x0, y1 - y0}, rgba_.data(), stride, viewport_.x, viewport_.y);
        PixelRect onCanvas{x0 + viewport_.x, y0 + viewport_.y, x1 - x0, y1 - y0};
        // A change at the picture's edge carries on into the sides.
        if (letterboxed && (x0 == 0 || x1 == f.width)) {
            fillSides(f, viewport_, outW_, y0, y1, rgba_.data(), stride);
            onCanvas = {0, y0 + viewport_.y, outW_, y1 - y0};
        }
        putCanvas(rgba_.data(), outW_, outH_, onCanvas);
    }
    ++presented_;
    // Tests and the frame-time figures read these.
    EM_ASM(
        {
            Module['khFrames'] = $0;
            if ($0 == 1) {
                Module['khFirstFrameMs'] = performance.now();
                if (Module['khFirstFrame']) Module['khFirstFrame']();
            }
        },
        static_cast<double>(presented_));
}

std::int64_t BrowserRunner::ticksBeforeFreeze() const {
    if (settings_.freezeAfterTicks <= 0) return -1;
    return std::max<std::int64_t>(settings_.freezeAfterTicks - ticks_, 0);
}

void BrowserRunner::show(bool stepped) {
    const int oldW = outW_, oldH = outH_;
    fitCanvas();
    const bool resized = oldW != outW_ || oldH != outH_;
    if (stepped || exposed_ || resized) {
        const bool drew = renderer_->render(engine_.stage());
        if (drew || exposed_ || resized) present(exposed_ || resized);
        exposed_ = false;
    }
}

bool BrowserRunner::holding() {
    const bool held = presented_ > 0 && settings_.held && settings_.held();
    // Let go: the picture is shown whole again and the clock owes nothing for the wait.
    if (wasHeld_ && !held) {
        exposed_ = true;
        lastMs_ = emscripten_get_now();
    }
    wasHeld_ = held;
    return held;
}

std::int64_t BrowserRunner::stepTicks(std::int64_t ticks) {
    if (!sdl_ || quit_ || hidden_ || holding()) return 0;
    pollEvents();
    const std::int64_t left = ticksBeforeFreeze();
    const std::int64_t ran = loop_.runTicks(left < 0 ? ticks : std::min(ticks, left));
    ticks_ += ran;
    show(ran > 0);
    return ran;
}

void BrowserRunner::frame() {
    if (quit_) {
        emscripten_cancel_main_loop();
        return;
    }
    if (holding()) return;
    pollEvents();
    const double now = emscripten_get_now();
    const double elapsed = now - lastMs_;
    lastMs_ = now;
    const std::int64_t left = ticksBeforeFreeze();
    if (settings_.steppedByPage || hidden_ || left == 0) {
        // The picture still follows the canvas's size.
        if (!hidden_) show(false);
        return;
    }
    // The loop owes nothing while the engine is paused.
    const int ran = loop_.step(elapsed, std::max<std::int64_t>(left, 0));
    ticks_ += ran;
    if (engine_.paused()) return;
    show(ran > 0);
    // Frames that ran the game tell how the device keeps up; the next frame draws at the
    // lower density.
    if (ran > 0) {
        const double capped = cappedDrawingRatio(browserDrawingRatio(), cssW_, cssH_);
        density_.frame(emscripten_get_now() - now, engine_.tickMs(), capped > 1 ? 1 / capped : 1.0);
    }
}

}  // namespace reel
