#pragma once

#include "reel/app/Pointer.h"
#include "reel/geom/Point.h"

#include <cstdint>
#include <optional>

namespace reel {

// Makes one pointer of the mouse and the first finger: while one of them holds the
// press, the other is ignored; further fingers are ignored; a cancelled touch or a lost
// focus ends the press where the pointer last was, so nothing stays stuck to a finger.
class PointerMerger {
  public:
    // The merged pointer's Down, Move or Up, or nothing when the input is ignored.
    std::optional<Pointer> feed(const Pointer& input);
    bool pressed() const { return owner_ != Owner::None; }
    Point last() const { return last_; }

  private:
    enum class Owner { None, Mouse, Finger };
    Owner owner_ = Owner::None;
    std::int64_t finger_ = 0;
    Point last_{};
};

// Window pixels to stage coordinates, each axis stretched on its own as the stage is
// drawn.
Point windowToStage(double wx, double wy, int windowWidth, int windowHeight, double stageWidth,
                    double stageHeight);

struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The preferred client area if it fits in `usable`, else the largest of the same shape
// that does (at least 1 x 1).
WindowSize fitWindow(WindowSize preferred, WindowSize usable);

}  // namespace reel
