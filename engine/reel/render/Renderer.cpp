/*
 * Remembers, in one list shared by the renderers, which of them last noted drawing a stage.
 * noteDrawing() enters it, drawing() looks it up by the stage's address, and the destructor takes
 * the renderer's entries out so a lookup cannot return a dead one.
 */
#include "reel/render/Renderer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace reel {

namespace {

// Which renderer last drew each stage; a handful of entries at most.
std::vector<std::pair<const Stage*, Renderer*>>& drawings() {
    static std::vector<std::pair<const Stage*, Renderer*>> list;
    return list;
}

}  // namespace

Renderer::~Renderer() {
    auto& list = drawings();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const auto& entry) { return entry.second == this; }),
               list.end());
}

Renderer* Renderer::drawing(const Stage& stage) {
    for (const auto& [drawn, renderer] : drawings())
        if (drawn == &stage) return renderer;
    return nullptr;
}

void Renderer::noteDrawing(const Stage& stage) {
    for (auto& entry : drawings()) {
        if (entry.first == &stage) {
            // Taking over replaces the entry, so a stage is listed once and the latest renderer
            // wins.
            entry.second = this;
            return;
        }
    }
    drawings().emplace_back(&stage, this);
}

Image Renderer::snapshotCached(const DisplayObject& object, int width, int height,
                               const Matrix& transform) {
    return snapshot(object, width, height, transform);
}

}  // namespace reel
