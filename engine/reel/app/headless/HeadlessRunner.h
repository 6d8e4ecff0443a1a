#pragma once

#include "reel/app/GameLoop.h"
#include "reel/app/Runner.h"
#include "reel/app/headless/PointerScript.h"
#include "reel/core/Image.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace reel {

class Engine;
class Renderer;

struct HeadlessSettings {
    // Draw every tick (for measuring); otherwise only when a picture is asked for.
    bool renderEveryTick = false;
    // run() without a script steps this many ticks.
    std::int64_t ticks = 0;
    // The output the picture stands in, when it is wider than the picture: captures and
    // screenshots show the picture in its middle at full height with its edge columns
    // carried out to the sides, as a window of that size shows it (0: as drawn).
    int outputWidth = 0;
    int outputHeight = 0;
};

// Runs the engine with no display and no audio device, as fast as the machine allows:
// each step advances the game clock by exactly one tick. Input comes from code or from
// a pointer script; screenshots are drawn on demand.
class HeadlessRunner final : public Runner {
  public:
    // Without a renderer screenshots fail (and say why).
    HeadlessRunner(Engine& engine, std::unique_ptr<Renderer> renderer = nullptr,
                   HeadlessSettings settings = {});
    ~HeadlessRunner() override;

    Engine& engine() { return engine_; }
    Renderer* renderer() const { return renderer_.get(); }

    void step(std::int64_t ticks = 1);
    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);

    // The current frame, drawn now.
    std::optional<Image> capture();
    // `picture` standing in the settings' output (see HeadlessSettings::outputWidth).
    Image framed(Image picture) const;
    bool screenshot(const std::string& path, std::string* error = nullptr);

    // Runs the script's commands in order; stops at the first screenshot that cannot be
    // written (false, with the line in `error`).
    bool runScript(const PointerScript& script, std::string* error = nullptr);
    void setScript(PointerScript script) { script_ = std::move(script); }

    // From now on, writes the pointer input and the ticks between as a pointer script to
    // `out` (null: stops), so that a play found by code can be played again in a window.
    void recordInput(std::ostream* out);

    // The script if one is set, else `ticks` steps; 0 on success.
    int run() override;
    void requestQuit() override { quit_ = true; }

  private:
    Engine& engine_;
    GameLoop loop_;
    std::unique_ptr<Renderer> renderer_;
    HeadlessSettings settings_;
    std::optional<PointerScript> script_;
    bool quit_ = false;
    // Writes the ticks stepped since the last recorded input as one wait.
    void flushRecordedWait();
    std::ostream* record_ = nullptr;
    std::int64_t recordedWait_ = 0;
};

}  // namespace reel
