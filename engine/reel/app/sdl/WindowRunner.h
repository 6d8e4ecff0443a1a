#pragma once

#include "reel/app/Runner.h"
#include "reel/app/sdl/PointerMerger.h"

#include <cstdint>
#include <memory>
#include <string>

namespace reel {

class Engine;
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
};

// Shows the engine in an SDL window: the fixed-step GameLoop by the wall clock, mouse and
// touch as one pointer, a frame presented each tick that changed something, pause while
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

  private:
    struct Window;

    // SDL's video, the window and its frame texture; null with the reason in `why`.
    std::unique_ptr<Window> open(std::string& why);
    // Hands the window's events to the engine: pointer input, pause and resume, quit.
    void pumpEvents(Window& w);
    // Draws and presents the frame when a tick ran or the window needs it.
    void draw(Window& w, bool stepped);

    Engine& engine_;
    std::unique_ptr<Renderer> renderer_;
    WindowSettings settings_;
    PointerMerger pointer_;
    bool quit_ = false;
    std::int64_t ticks_ = 0;
    std::int64_t presented_ = 0;
};

}  // namespace reel
