#include "game/PushUI.h"

#include "kit/layout/GameInfo.h"
#include "reel/display/Bitmap.h"
#include "reel/display/BitmapData.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

#include <cmath>
#include <stdexcept>

namespace kh {

PushUI::PushUI(std::shared_ptr<reel::DisplayObject> ui, bool snapshot)
    : ui_(std::move(ui)), snapshotOnEnter_(snapshot) {
    if (!ui_) throw std::invalid_argument("PushUI: null screen");
    // While it waits hidden under the picture of its slide, the screen's art is drawn
    // into the renderer's caches, so that it shows in a frame's time.
    ui_->setDrawAhead(true);
    addChild(ui_);
}

PushUI::~PushUI() = default;

void PushUI::moveInFromRight() {
    removeWhenDone_ = false;
    hideWhenDone_ = false;
    setVisible(true);
    slide(GameInfo::stageOriginalWidth(), 0, snapshotOnEnter_);
}

void PushUI::moveInFromLeft() {
    removeWhenDone_ = false;
    hideWhenDone_ = false;
    setVisible(true);
    slide(-GameInfo::stageOriginalWidth(), 0, true);
}

void PushUI::moveOutToRight() {
    removeWhenDone_ = true;
    slide(0, GameInfo::stageOriginalWidth(), true);
}

void PushUI::moveOutToLeft() {
    removeWhenDone_ = false;
    hideWhenDone_ = true;
    slide(0, -GameInfo::stageOriginalWidth(), true);
}

bool PushUI::resting() const {
    reel::TweenManager* tweens = Runtime::get().tweens;
    return !tweens || !tweens->isTweening(this);
}

void PushUI::leaveWith(std::shared_ptr<PushUI> entry) {
    if (entry && entry.get() != this) followers_.push_back(std::move(entry));
}

void PushUI::slide(double fromX, double toX, bool withSnapshot) {
    // A screen that moves out from where it rests leaves as the player last saw it.
    if (withSnapshot) takeSnapshot(fromX == 0 && toX != 0);
    setX(fromX);
    reel::TweenManager* tweens = Runtime::get().tweens;
    if (!tweens) {
        // Without a tween engine the entry lands where it is going at once.
        setX(toX);
        finish();
        return;
    }
    std::weak_ptr<reel::DisplayObject> self = shared();
    reel::TweenOptions options;
    options.onComplete = [self] {
        if (auto entry = std::static_pointer_cast<PushUI>(self.lock())) entry->finish();
    };
    // A new slide of this entry takes x over from a running one, whose finishing step
    // then never runs.
    tweens->to(self, SLIDE_SECONDS, {{"x", toX}}, std::move(options));
}

void PushUI::takeSnapshot(bool leaving) {
    dropSnapshot();
    ui_->setVisible(true);
    const reel::Stage* stage = this->stage() ? this->stage() : GameInfo::stage();
    // The picture is drawn at the screen's own pixels, one to one, from the art the
    // renderer of the screen keeps for it (on screen, or drawn ahead while it waited):
    // neither a repaint of every vector nor a stretch of a stage-sized picture on each
    // frame of the slide.
    reel::Renderer* renderer = stage ? reel::Renderer::drawing(*stage) : nullptr;
    if (!renderer) renderer = Runtime::get().renderer;
    if (!renderer) return;
    const double stageWidth =
        stage && stage->stageWidth() > 0 ? stage->stageWidth() : GameInfo::stageOriginalWidth();
    const double stageHeight =
        stage && stage->stageHeight() > 0 ? stage->stageHeight() : GameInfo::stageOriginalHeight();
    const reel::Matrix place = concatenatedMatrix();
    double scaleX = renderer->outputWidth() / stageWidth * std::hypot(place.a, place.b);
    double scaleY = renderer->outputHeight() / stageHeight * std::hypot(place.c, place.d);
    if (!(scaleX > 0) || !(scaleY > 0)) scaleX = scaleY = 1;
    const reel::Matrix toScreen = reel::Matrix::scaling(scaleX, scaleY);
    reel::Image seen;
    if (leaving) {
        seen = renderer->lastSeen(
            *ui_, static_cast<int>(std::lround(GameInfo::stageOriginalWidth() * scaleX)),
            static_cast<int>(std::lround(GameInfo::stageOriginalHeight() * scaleY)), toScreen);
    }
    if (seen.empty() && renderer->cachedShare(*ui_, toScreen) < kScreenPixelsShare) {
        // A screen the renderer has not drawn yet: painting all of it at the screen's
        // pixels costs several frames; at the stage's size it is smaller, and stretched.
        scaleX = scaleY = 1;
    }
    const int width = static_cast<int>(std::lround(GameInfo::stageOriginalWidth() * scaleX));
    const int height = static_cast<int>(std::lround(GameInfo::stageOriginalHeight() * scaleY));
    const bool atScreenPixels = scaleX != 1 || scaleY != 1;
    reel::Image picture;
    if (!seen.empty()) {
        picture = std::move(seen);
    } else if (atScreenPixels) {
        picture = renderer->snapshotCached(*ui_, width, height, toScreen);
    } else {
        picture = renderer->snapshot(*ui_, width, height, reel::Matrix::identity());
    }
    // At the screen's pixels it is copied pixel for pixel while it slides (a bilinear
    // blend of a whole screen each frame costs more than the frame has) and covers the
    // screen exactly at rest; a stretched one is smoothed.
    snapshot_ = std::make_shared<reel::Bitmap>(
        std::make_shared<reel::BitmapData>(std::move(picture)), !atScreenPixels);
    // The picture stands where the screen is, in the screen's own space.
    snapshot_->setPosition(ui_->x(), ui_->y());
    snapshot_->setScaleX(1 / scaleX);
    snapshot_->setScaleY(1 / scaleY);
    addChild(snapshot_);
    ui_->setVisible(false);
}

void PushUI::dropSnapshot() {
    if (!snapshot_) return;
    if (snapshot_->parent() == this) removeChild(snapshot_.get());
    snapshot_->setBitmapData(nullptr);
    snapshot_.reset();
}

void PushUI::finish() {
    dropSnapshot();
    ui_->setVisible(true);
    if (removeWhenDone_) {
        std::shared_ptr<reel::DisplayObject> keep = shared();
        if (parent()) parent()->removeChild(this);
        std::vector<std::shared_ptr<PushUI>> followers = std::move(followers_);
        followers_.clear();
        for (const auto& entry : followers) {
            if (entry->parent()) entry->parent()->removeChild(entry.get());
        }
    }
    setVisible(!hideWhenDone_);
}

}  // namespace kh
