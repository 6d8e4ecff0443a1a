#pragma once

#include "reel/app/Runner.h"
#include "reel/app/headless/PointerScript.h"
#include "reel/app/sdl/PointerMerger.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace reel {

class Engine;
class GameLoop;
class Renderer;

struct WindowSettings {
    std::string title = "reel";
    // The preferred client area; a smaller window of the same shape when the display
    // is too small.
    int width = 750;
    int height = 1024;
    bool fullscreen = false;
    // Stop after this many ticks (0: run until the window is closed).
    std::int64_t maxTicks = 0;
    // Pointer input played in real time, each command at its tick as a finger would;
    // the window closes once the script has run out.
    std::optional<PointerScript> script;
    // Each frame's figures (tick, render and present, CPU and wall time) as lines after
    // a header line; empty: none.
    std::string frameStatsPath;
    // How a frame reaches the screen. Surface: the window's own pixels, only the
    // damaged rectangles sent; Texture: a streaming texture through SDL's renderer,
    // copied and presented whole every frame (what a GPU path needs; the fallback when
    // the window has no surface of the renderer's pixel layout).
    enum class Present { Surface, Texture };
    Present present = Present::Surface;
};

// Shows the engine in an SDL window: the fixed-step GameLoop by the wall clock, mouse and
// touch as one pointer (or a pointer script), a frame presented each tick that changed
// something (only its damaged rectangles where the window allows), pause while
// the window is minimised or hidden, and a clean end when the window is closed. run()
// opens the window, then pumps its events and steps the loop until the end.
class WindowRunner final : public Runner {
  public:
    WindowRunner(Engine& engine, std::unique_ptr<Renderer> renderer, WindowSettings settings = {});
    ~WindowRunner() override;

    // 0 when the window was closed (or maxTicks ran); 1 when no window could be opened.
    int run() override;
    void requestQuit() override { quit_ = true; }

    std::int64_t ticksRun() const { return ticks_; }
    std::int64_t framesPresented() const { return presented_; }
    // Of those, the frames sent whole (the first, after an expose or a resize, or when
    // everything changed).
    std::int64_t wholeFramesPresented() const { return presentedWhole_; }

  private:
    struct Window;
    struct FrameClock;
    class ScriptPlayer;
    // After a tick's drawing: waits for the next tick, or, when the game is idle, for
    // input or its next deadline. `last` is the counter reading the loop's time was last
    // taken at. False when the wait ran out with no event waiting.
    bool waitStep(GameLoop& loop, std::uint64_t& last, double countsPerMs);

    // SDL's video, the window and its frame texture; null with the reason in `why`.
    std::unique_ptr<Window> open(std::string& why);
    // Hands the window's events to the engine: pointer input, pause and resume, quit.
    void pumpEvents(Window& w);
    // Draws and presents the frame when a tick ran or the window needs it.
    void draw(Window& w, bool stepped, FrameClock& clock);
    // The ticks the loop may run now: up to maxTicks and the script's next command (0:
    // no bound).
    std::int64_t tickLimit() const;

    Engine& engine_;
    std::unique_ptr<Renderer> renderer_;
    WindowSettings settings_;
    PointerMerger pointer_;
    bool quit_ = false;
    std::int64_t ticks_ = 0;
    std::int64_t presented_ = 0;
    std::int64_t presentedWhole_ = 0;
    std::unique_ptr<ScriptPlayer> script_;
};

}  // namespace reel
