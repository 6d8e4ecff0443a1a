/*
 * Gives a node of the display tree its placement, measuring, hit testing, masking and change
 * stamps. The placement setters drop values that change nothing, store the rest and pass through
 * markMoved or markChanged, which climb the parent chain writing the stage's current serial.
 * Measuring and hit testing go down instead, handing a composed matrix to the virtual
 * subtreeBounds and subtreeHitTest. mask_ and maskOwner_ are two ends of one link, and
 * masksInSubtree_ counts such links up the ancestors, so whatever makes or breaks a link must
 * update all three.
 */
#include "reel/display/DisplayObject.h"

#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace reel {

namespace {

// Masks may mask masks; a chain this deep is a mistake, not art.
constexpr int kMaxMaskDepth = 8;

// fmod keeps the sign of its input and lands strictly between -360 and 360, so one correction is
// enough. 270 becomes -90, -450 becomes -90, and -180 becomes 180 because the lower end is
// excluded.
double wrapDegrees(double d) {
    d = std::fmod(d, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

}  // namespace

DisplayObject::DisplayObject() = default;

// An empty type is taken as possibly concerning either event, so both flags are looked up again.
// The stage is told to rebuild its tick lists only when a flag flips: a second enterFrame listener
// on the same object costs nothing there.
void DisplayObject::listenersChanged(std::string_view type) {
    // The type texts are compared here, when listeners change, never at a tick.
    if (!type.empty() && type != DisplayEvent::ENTER_FRAME && type != DisplayEvent::EXIT_FRAME)
        return;
    const bool enter = hasEventListener(DisplayEvent::ENTER_FRAME);
    const bool exit = hasEventListener(DisplayEvent::EXIT_FRAME);
    if (enter == listensEnterFrame_ && exit == listensExitFrame_) return;
    listensEnterFrame_ = enter;
    listensExitFrame_ = exit;
    if (stage_) stage_->tickListsDirty_ = true;
}

// The mask may live on through other holders, so its raw pointer back to this object has to be
// cleared, and its ancestors must stop counting it as a mask.
DisplayObject::~DisplayObject() {
    if (mask_ && mask_->maskOwner_ == this) {
        mask_->maskOwner_ = nullptr;
        mask_->countMasks(-1);
    }
}

void DisplayObject::setX(double v) {
    if (!std::isfinite(v) || v == x_) return;
    x_ = v;
    markMoved();
}

void DisplayObject::setY(double v) {
    if (!std::isfinite(v) || v == y_) return;
    y_ = v;
    markMoved();
}

void DisplayObject::setPosition(double x, double y) {
    setX(x);
    setY(y);
}

void DisplayObject::setScaleX(double v) {
    if (!std::isfinite(v) || v == scaleX_) return;
    scaleX_ = v;
    markMoved();
}

void DisplayObject::setScaleY(double v) {
    if (!std::isfinite(v) || v == scaleY_) return;
    scaleY_ = v;
    markMoved();
}

void DisplayObject::setScale(double v) {
    setScaleX(v);
    setScaleY(v);
}

void DisplayObject::setRotation(double degrees) {
    if (!std::isfinite(degrees)) return;
    // Wrapping comes before the comparison, so going from 90 to 450 counts as no change and stamps
    // nothing.
    const double r = wrapDegrees(degrees);
    if (r == rotation_) return;
    rotation_ = r;
    markMoved();
}

void DisplayObject::setAlpha(double v) {
    // Only NaN is refused here; an infinity is clamped to 0 or 1 like any other value out of
    // range.
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0, 1.0);
    if (v == alpha_) return;
    alpha_ = v;
    // Alpha moves nothing, so the masks below keep their place and markMoved is not needed.
    markChanged();
}

void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    markChanged();
}

void DisplayObject::setDrawAhead(bool on) {
    if (on == drawAhead_) return;
    drawAhead_ = on;
    markChanged();
}

void DisplayObject::setRestingTransform(const Matrix& inParent) {
    if (resting_ && *resting_ == inParent) return;
    // Kept beside the live transform. transformMatrix does not read it, so bounds and hit tests
    // follow the live placement.
    resting_ = inParent;
    markChanged();
}

void DisplayObject::clearRestingTransform() {
    if (!resting_) return;
    resting_.reset();
    markChanged();
}

double DisplayObject::width() const {
    // This is the upright box in the parent's space, so rotation counts: content 100 by 50 turned
    // by 90 degrees has a width of 50. Calling subtreeBounds rather than boundsIn leaves out this
    // object's own mask, while masks on children still clip.
    return subtreeBounds(transformMatrix(), true).width;
}

double DisplayObject::height() const {
    return subtreeBounds(transformMatrix(), true).height;
}

void DisplayObject::setWidth(double w) {
    if (!std::isfinite(w)) return;
    // The width the object would have at scale 1 with its current rotation. A height
    // squashed to nothing would leave no box to measure: count it as unscaled.
    const Matrix unscaled = Matrix::compose(0, 0, 1, scaleY_ != 0 ? scaleY_ : 1, rotation_);
    // For unrotated content 50 wide, base is 50, and asking for 100 sets scaleX to 2. The present
    // scaleX plays no part, so repeated calls do not build on each other.
    const double base = subtreeBounds(unscaled, true).width;
    // With nothing to measure there is no ratio to take: the scale stays as it is and a division
    // by zero is avoided.
    if (base <= 0) return;
    setScaleX(w / base);
}

void DisplayObject::setHeight(double h) {
    if (!std::isfinite(h)) return;
    const Matrix unscaled = Matrix::compose(0, 0, scaleX_ != 0 ? scaleX_ : 1, 1, rotation_);
    const double base = subtreeBounds(unscaled, true).height;
    if (base <= 0) return;
    setScaleY(h / base);
}

// The checks that throw come before any link is touched, so a refused mask leaves the old one in
// place.
void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
    if (mask.get() == mask_.get()) return;
    if (mask) {
        if (mask.get() == this) throw std::invalid_argument("an object cannot mask itself");
        if (auto* c = mask->asContainer(); c && c->contains(this))
            throw std::invalid_argument("a mask cannot be an ancestor of what it masks");
        // An object masks at most one other. The previous owner lets go first, which also takes
        // its count off the mask's ancestors; the parameter keeps the mask alive meanwhile.
        if (mask->maskOwner_ && mask->maskOwner_ != this) mask->maskOwner_->setMask(nullptr);
    }
    // The old mask must be unlinked before mask_ is overwritten, since that assignment may release
    // the last reference to it.
    if (mask_ && mask_->maskOwner_ == this) {
        mask_->maskOwner_ = nullptr;
        mask_->countMasks(-1);
    }
    mask_ = std::move(mask);
    if (mask_) {
        mask_->maskOwner_ = this;
        mask_->countMasks(1);
    }
    markChanged();
}

DisplayObject* DisplayObject::root() {
    DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

std::shared_ptr<DisplayObject> DisplayObject::shared() {
    return std::static_pointer_cast<DisplayObject>(sharedHandle());
}

Matrix DisplayObject::transformMatrix() const {
    return Matrix::compose(x_, y_, scaleX_, scaleY_, rotation_);
}

// Applies the innermost transform first, then each ancestor's. A child at x 10 in a parent at x
// 100 with scale 2 puts its origin at 120. Nothing is cached, so each call walks the whole chain.
Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = transformMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = m.then(p->transformMatrix());
    return m;
}

double DisplayObject::concatenatedAlpha() const {
    double a = alpha_;
    for (const DisplayObject* p = parent_; p; p = p->parent_) a *= p->alpha_;
    return a;
}

namespace {

// Whether anything of the subtree is painted: own content, or a shown child's that is
// not a mask.
bool paintsSomething(const DisplayObject& o) {
    if (!o.contentBounds(true).isEmpty()) return true;
    const DisplayObjectContainer* c = o.asContainer();
    if (!c) return false;
    for (const auto& child : c->children()) {
        // Alpha is not looked at: a shown child at alpha 0 still counts as painting.
        if (child->visible() && !child->maskOwner() && paintsSomething(*child)) return true;
    }
    return false;
}

}  // namespace

bool DisplayObject::showsChanges() const {
    if (!stage_) return false;
    for (const DisplayObject* o = parent_; o; o = o->parent_) {
        if (!o->visible_) return false;
    }
    // A mask is never painted itself, but it shapes what its owner shows, so it counts without the
    // search for painted content.
    return maskOwner_ != nullptr || paintsSomething(*this);
}

bool DisplayObject::isVisibleOnStage() const {
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (!o->visible_) return false;
    }
    return stage_ != nullptr;
}

Point DisplayObject::localToGlobal(Point local) const {
    return concatenatedMatrix().apply(local);
}

Point DisplayObject::globalToLocal(Point global) const {
    // Undoes all the transforms up the chain at once: for an unscaled object at x 10 in a parent
    // at x 100, global x 130 becomes local x 20.
    return concatenatedMatrix().inverted().apply(global);
}

double DisplayObject::mouseX() const {
    return stage_ ? globalToLocal({stage_->mouseX(), stage_->mouseY()}).x : 0;
}

double DisplayObject::mouseY() const {
    return stage_ ? globalToLocal({stage_->mouseX(), stage_->mouseY()}).y : 0;
}

Rectangle DisplayObject::boundsIn(const Matrix& toSpace, bool withStrokes) const {
    Rectangle r = subtreeBounds(toSpace, withStrokes);
    if (mask_ && !r.isEmpty()) {
        // The mask sits where it is on the stage, whatever tree it belongs to.
        const Matrix globalToSpace = concatenatedMatrix().inverted().then(toSpace);
        // The mask's local space goes to the stage, back into this object's space, then on to the
        // target space, so both boxes are compared in the same coordinates.
        const Matrix maskToSpace = mask_->concatenatedMatrix().then(globalToSpace);
        // Only the mask's box clips, without its strokes and without any mask of its own. For a
        // mask that is not a rectangle the result can be larger than what really shows.
        r = r.intersection(mask_->subtreeBounds(maskToSpace, false));
    }
    return r;
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Matrix toSpace;
    if (targetSpace && targetSpace != this) {
        // Goes from this object up to the top of its tree, then down into the target through the
        // inverse of the target's own chain.
        toSpace = concatenatedMatrix().then(targetSpace->concatenatedMatrix().inverted());
    }
    return boundsIn(toSpace, true);
}

Rectangle DisplayObject::getRect(const DisplayObject* targetSpace) const {
    Matrix toSpace;
    if (targetSpace && targetSpace != this) {
        toSpace = concatenatedMatrix().then(targetSpace->concatenatedMatrix().inverted());
    }
    return boundsIn(toSpace, false);
}

bool DisplayObject::hitTestPoint(double x, double y, bool shapeFlag) const {
    const Matrix toGlobal = concatenatedMatrix();
    // The box test does not look at visibility, so a hidden object can still be hit this way.
    if (!shapeFlag) return boundsIn(toGlobal, true).contains(x, y);
    if (!visible_) return false;
    const Point g{x, y};
    // subtreeHitTest leaves this object's visibility and mask to its caller, which is why both are
    // checked here first.
    return maskAllows(g) && subtreeHitTest(g, toGlobal);
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    // Both boxes are taken in stage space because each object has its own axes. They stay upright,
    // so rotated art can report an overlap while its shapes are apart.
    return boundsIn(concatenatedMatrix(), true)
        .intersects(other.boundsIn(other.concatenatedMatrix(), true));
}

bool DisplayObject::maskAllows(Point global) const {
    if (!mask_) return true;
    // The mask's own visibility does not matter: it is never drawn.
    return mask_->subtreeHitTest(global, mask_->concatenatedMatrix());
}

Rectangle DisplayObject::contentBounds(bool) const {
    return {};
}

bool DisplayObject::contentHitTest(Point) const {
    return false;
}

Rectangle DisplayObject::subtreeBounds(const Matrix& toSpace, bool withStrokes) const {
    const Rectangle local = contentBounds(withStrokes);
    // An empty box is returned as it is, not mapped, so an object without content does not report
    // a box at its position.
    if (local.isEmpty()) return {};
    return toSpace.applyBounds(local);
}

bool DisplayObject::subtreeHitTest(Point global, const Matrix& toGlobal) const {
    // A scale of 0 flattens the art and leaves no way back into local space, so the point counts
    // as a miss.
    if (!toGlobal.isInvertible()) return false;
    return contentHitTest(toGlobal.inverted().apply(global));
}

namespace {
bool fieldIs(std::string_view a, std::string_view b) {
    return a == b;
}
}  // namespace

// False means the name is unknown, and out is then left untouched. Width and height are measured
// on each call, not read from a field.
bool DisplayObject::getField(std::string_view name, double& out) const {
    if (fieldIs(name, "x"))
        out = x_;
    else if (fieldIs(name, "y"))
        out = y_;
    else if (fieldIs(name, "alpha"))
        out = alpha_;
    else if (fieldIs(name, "scaleX"))
        out = scaleX_;
    else if (fieldIs(name, "scaleY"))
        out = scaleY_;
    else if (fieldIs(name, "rotation"))
        out = rotation_;
    else if (fieldIs(name, "width"))
        out = width();
    else if (fieldIs(name, "height"))
        out = height();
    else if (fieldIs(name, "visible"))
        out = visible_ ? 1 : 0;
    else
        return false;
    return true;
}

// The result tells whether the name is known, not whether the value was taken: a NaN for x is
// ignored by setX and still returns true.
bool DisplayObject::setField(std::string_view name, double value) {
    if (fieldIs(name, "x"))
        setX(value);
    else if (fieldIs(name, "y"))
        setY(value);
    else if (fieldIs(name, "alpha"))
        setAlpha(value);
    else if (fieldIs(name, "scaleX"))
        setScaleX(value);
    else if (fieldIs(name, "scaleY"))
        setScaleY(value);
    // A tween of rotation passes through every angle on its way; wrapping happens on
    // storage, so reading back gives the wrapped angle.
    else if (fieldIs(name, "rotation"))
        setRotation(value);
    else if (fieldIs(name, "width"))
        setWidth(value);
    else if (fieldIs(name, "height"))
        setHeight(value);
    else if (fieldIs(name, "visible"))
        setVisible(value >= 0.5);
    else
        return false;
    return true;
}

void DisplayObject::markChanged() {
    markChangedFrom(0);
}

void DisplayObject::markChangedFrom(int depth) {
    // depth counts hops from a mask to its owner, not levels of the tree, so masks that mask each
    // other in a ring cannot recurse forever.
    if (depth > kMaxMaskDepth) return;
    Stage* s = stage_;
    for (DisplayObject* o = this; o; o = o->parent_) {
        // A mask's change shows through the object it masks, wherever that sits.
        if (o->maskOwner_) o->maskOwner_->markChangedFrom(depth + 1);
        // Off the stage nothing is stamped: joining a stage stamps the whole subtree.
        if (!s) continue;
        // An ancestor already stamped in this serial has had the chain above it stamped too, so
        // the climb can end. The mask owner is told before this test, so it hears of repeated
        // changes as well.
        if (o->changeStamp_ == s->serial_) break;
        o->changeStamp_ = s->serial_;
    }
}

// masksInSubtree_ includes this object itself. A mask with no masks below has count 1 against a
// limit of 1 and skips the search; a plain container holding one mask has 1 against 0 and walks
// down.
void DisplayObject::markMoved() {
    markChanged();
    // A mask of its own is stamped through its owner by markChanged.
    if (masksInSubtree_ > (maskOwner_ ? 1 : 0)) markMaskOwnersBelow();
}

// Subtrees with a count of zero are cut off at once, so the walk depends on countMasks being kept
// exact. It starts at depth 1 because reaching the owner is already one hop.
void DisplayObject::markMaskOwnersBelow() {
    if (masksInSubtree_ == 0) return;
    if (maskOwner_) maskOwner_->markChangedFrom(1);
    if (const DisplayObjectContainer* c = asContainer()) {
        for (const auto& child : c->children()) child->markMaskOwnersBelow();
    }
}

// Takes 1 or -1 when a mask link is made or broken, and a whole subtree's count when a container
// attaches or detaches a child.
void DisplayObject::countMasks(int delta) {
    if (delta == 0) return;
    for (DisplayObject* o = this; o; o = o->parent_) o->masksInSubtree_ += delta;
}

void DisplayObject::markContentChanged() {
    // Placement and alpha setters leave this counter alone, so it tells new content from the same
    // content moved.
    ++contentVersion_;
    markChanged();
}

EventDispatcher* DisplayObject::bubbleParent() const {
    // Bubbling follows parent_, so a notice reaches the container only while the child is linked
    // to it.
    return parent_;
}

}  // namespace reel
