#pragma once

#include "reel/app/GameLoop.h"
#include "reel/app/Runner.h"
#include "reel/app/Viewport.h"
#include "reel/app/sdl/PointerMerger.h"
#include "reel/app/web/DrawingDensity.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace reel {

class Engine;
class Renderer;

struct BrowserSettings {
    // The canvas the game draws into (a CSS selector).
    const char* canvas = "#canvas";
    // Called whenever the size of the game's picture on the canvas changes (device
    // pixels) and its density (dots per inch), the first time before the first frame.
    std::function<void(int width, int height, double dpi)> onResize;
    // After this many ticks the game stands still (input is dropped, frames are still
    // shown); 0: never. For comparing a tick's picture with another renderer's.
    std::int64_t freezeAfterTicks = 0;
    // The page's clock runs no ticks: only stepTicks() does (the page's tests step the
    // game tick by tick, so what a finger does lands on the tick the test meant).
    bool steppedByPage = false;
    // While this answers true the game stands still after its first frame: no event is
    // taken from SDL, no tick runs, nothing is drawn (the page is still fetching the
    // rest of the program, and none of it may be called yet). Unset: never held.
    std::function<bool()> held;
};

// Shows the engine in the page's canvas from the browser's animation frames: a fixed tick
// rate by the page clock, touch (or the mouse) as one pointer, the canvas kept at the size
// it is laid out at times the device pixel ratio (a canvas wider than tall shows the
// upright picture in its middle, see fitPortrait), and the game paused while the page is
// hidden. Frames are copied straight into the canvas's 2D context, only the areas the
// renderer drew again, so no GPU is needed. On a device too slow for its screen the
// canvas gets fewer pixels (see DrawingDensity).
class BrowserRunner final : public Runner {
  public:
    BrowserRunner(Engine& engine, std::unique_ptr<Renderer> renderer,
                  BrowserSettings settings = {});
    ~BrowserRunner() override;

    // Hands the loop to the browser and does not return while the page lives (the
    // objects of the caller's frame stay alive); 1 when no window could be opened.
    int run() override;
    // Stops the animation loop after the current frame.
    void requestQuit() override { quit_ = true; }
    // Delivers the input that has come, runs `ticks` ticks at once and shows the frame;
    // how many ran (none while paused, hidden or frozen).
    std::int64_t stepTicks(std::int64_t ticks);

    std::int64_t ticksRun() const { return ticks_; }
    std::int64_t framesPresented() const { return presented_; }

  private:
    struct Sdl;
    void frame();
    // True while the page holds the game still after its first frame.
    bool holding();
    void pollEvents();
    // Ticks the frozen game may still run (0: none); -1 when it never freezes.
    std::int64_t ticksBeforeFreeze() const;
    void show(bool stepped);
    void fitCanvas();
    void present(bool whole);
    void deliver(const Pointer& in);
    static void frameThunk(void* self);
    static int visibilityThunk(int type, const void* event, void* self);

    Engine& engine_;
    std::unique_ptr<Renderer> renderer_;
    BrowserSettings settings_;
    std::unique_ptr<Sdl> sdl_;
    PointerMerger pointer_;
    std::vector<std::uint8_t> rgba_;  // the canvas's pixels, RGBA rows
    int outW_ = 0, outH_ = 0;         // the canvas, device pixels
    Viewport viewport_;               // the game's picture on it
    double portraitAspect_ = 0;
    DrawingDensity density_;
    double cssW_ = 0, cssH_ = 0;
    GameLoop loop_;
    double lastMs_ = 0;
    bool exposed_ = true;
    bool hidden_ = false;
    bool quit_ = false;
    bool wasHeld_ = false;
    std::int64_t ticks_ = 0;
    std::int64_t presented_ = 0;
};

}  // namespace reel
