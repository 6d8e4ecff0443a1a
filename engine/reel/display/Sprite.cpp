#include "reel/display/Sprite.h"

#include "reel/display/Stage.h"

namespace reel {

Sprite::Sprite() : graphics_([this] { markContentChanged(); }) {}

Sprite::~Sprite() = default;

void Sprite::startDrag() {
    if (Stage* s = stage()) s->beginDrag(*this);
}

void Sprite::stopDrag() {
    if (Stage* s = stage()) s->endDrag(*this);
}

bool Sprite::isDragging() const {
    return stage() && stage()->dragTarget() == this;
}

Rectangle Sprite::contentBounds(bool withStrokes) const {
    return graphics_.bounds(withStrokes);
}

bool Sprite::contentHitTest(Point local) const {
    return graphics_.hitTest(local);
}

bool Sprite::subtreeHitTest(Point global, const Matrix& toGlobal) const {
    // A hit area stands for the whole sprite, at its own place on the stage.
    if (hitArea_) return hitArea_->subtreeHitTest(global, hitArea_->concatenatedMatrix());
    return DisplayObjectContainer::subtreeHitTest(global, toGlobal);
}

}  // namespace reel
