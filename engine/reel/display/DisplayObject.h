#pragma once

#include "reel/core/Animatable.h"
#include "reel/core/EventDispatcher.h"
#include "reel/geom/Matrix.h"
#include "reel/geom/Point.h"
#include "reel/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace reel {

class DisplayObjectContainer;
class MovieClip;
class Stage;

// A node of the retained display tree. Owned by std::shared_ptr (create with
// std::make_shared); the parent holds its children, a child knows its parent by a raw
// pointer that removal clears. Position, scale, rotation (degrees, clockwise on the
// y-down stage) and alpha place it in its parent's space.
class DisplayObject : public EventDispatcher, public Animatable {
  public:
    DisplayObject();
    ~DisplayObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    // Non-finite values are ignored: one NaN from a bad tween would poison every
    // transform below this object.
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v);
    // Wrapped into (-180, 180] as the display tree reports it.
    void setRotation(double degrees);
    // Clamped to [0, 1].
    void setAlpha(double v);
    void setVisible(bool v);
    // While it is hidden by its own visibility or alpha (its parents shown), a renderer
    // draws its art into its caches a piece a frame, so that it shows without a long
    // first frame: a screen waiting under the picture of its slide.
    void setDrawAhead(bool on);
    bool drawAhead() const { return drawAhead_; }
    // The transform in its parent it is on its way to (a popup growing in): a renderer
    // draws its art for that place ahead, a piece a frame, composites it from there while
    // it moves, smaller, and draws it part by part rather than cached whole.
    void setRestingTransform(const Matrix& inParent);
    void clearRestingTransform();
    const std::optional<Matrix>& restingTransform() const { return resting_; }

    // The size of the bounds in the parent's space (a mask does not count); setting it
    // changes the scale.
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);

    // Whether the object itself is a target of pointer events (its children may still
    // be when it is not).
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }

    // Only pixels inside the mask (in its own place on the stage) show and take the
    // pointer. The mask itself is not drawn. Null removes it.
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> mask);
    // The object this one masks, if any.
    DisplayObject* maskOwner() const { return maskOwner_; }

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or null.
    Stage* stage() const { return stage_; }
    // The top of this object's tree (the stage when on it, else the topmost ancestor).
    DisplayObject* root();
    std::shared_ptr<DisplayObject> shared();

    // The local matrix (scale, rotation, translation) into the parent's space.
    Matrix transformMatrix() const;
    // Local space to stage (or topmost ancestor) space.
    Matrix concatenatedMatrix() const;
    // Opacity multiplied up the ancestor chain.
    double concatenatedAlpha() const;
    // Visible with every ancestor visible.
    bool isVisibleOnStage() const;

    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;
    // The pointer in this object's space.
    double mouseX() const;
    double mouseY() const;

    // Bounds of this object and its children in `targetSpace` (null: this object's own
    // space), strokes included, hidden children counted, clipped by a mask. getRect
    // leaves strokes out.
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    Rectangle getRect(const DisplayObject* targetSpace) const;
    // (x, y) in stage coordinates. Without shapeFlag against the bounding box on the
    // stage; with it against the actual painted shape (hidden objects miss).
    bool hitTestPoint(double x, double y, bool shapeFlag = false) const;
    // Whether the stage bounding boxes overlap.
    bool hitTestObject(const DisplayObject& other) const;

    // Animatable: x, y, width, height, scaleX, scaleY, alpha, rotation, visible (0/1).
    bool getField(std::string_view name, double& out) const override;
    bool setField(std::string_view name, double value) override;
    // On a stage, under shown ancestors, a mask or with something painted in its subtree
    // (its own visibility and alpha are what a tween may change, so they count as shown).
    bool showsChanges() const override;

    // Change tracking for the renderer. contentVersion changes when the object's own
    // content (graphics, pixels, text) changes; changeStamp is the stage serial of the
    // last change anywhere in its subtree that may affect pixels (its transform, alpha,
    // visibility, children and content included).
    std::uint64_t contentVersion() const { return contentVersion_; }
    std::uint64_t changeStamp() const { return changeStamp_; }
    bool changedSince(std::uint64_t serial) const { return changeStamp_ > serial; }

    // Internal walks of the tree (stage tick, pointer routing, bounds).
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
    // Whether the object can itself be the target of pointer events. Plain art (shapes,
    // bitmaps) is not: a hit on it targets the nearest container that takes the pointer.
    virtual bool isInteractive() const { return false; }
    virtual MovieClip* asMovieClip() { return nullptr; }

    // Bounds of the object's own content (not its children) in its own space.
    virtual Rectangle contentBounds(bool withStrokes) const;
    // Whether the own content covers `local` (its own space).
    virtual bool contentHitTest(Point local) const;

  protected:
    // Marks a change that affects pixels. Cheap: it stamps the ancestor chain and stops
    // at the first ancestor already stamped in the current serial.
    void markChanged();
    // The object's own content changed.
    void markContentChanged();

    EventDispatcher* bubbleParent() const override;

    // Hooks for subclasses when the object enters or leaves a stage (after stage() is
    // set, before the notice is sent).
    virtual void onStageEntered() {}
    void listenersChanged(std::string_view type) override;
    virtual void onStageLeft() {}

    // Bounds of this subtree (masks applied) in the space `toSpace` maps into.
    Rectangle boundsIn(const Matrix& toSpace, bool withStrokes) const;
    // Bounds of the own content and the children, without this object's mask.
    virtual Rectangle subtreeBounds(const Matrix& toSpace, bool withStrokes) const;
    // Whether the painted subtree covers `global` (the space `toGlobal` maps into):
    // visibility and masks of this object are checked by the caller.
    virtual bool subtreeHitTest(Point global, const Matrix& toGlobal) const;

  private:
    friend class DisplayObjectContainer;
    friend class Sprite;
    friend class Stage;

    void markChangedFrom(int depth);
    // A move of this object moves every mask below it: the objects those masks mask
    // change too, wherever they sit.
    void markMoved();
    // Stamps the objects masked by masks in this subtree (this object included).
    void markMaskOwnersBelow();
    // Adds `delta` to the mask count of this object and its ancestors.
    void countMasks(int delta);
    bool maskAllows(Point global) const;

    std::string name_;
    double x_ = 0, y_ = 0;
    double scaleX_ = 1, scaleY_ = 1;
    double rotation_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool drawAhead_ = false;
    std::optional<Matrix> resting_;
    // Whether it has "enterFrame" / "exitFrame" listeners, kept as they are added and
    // removed so that the stage's tick lists are built without looking them up.
    bool listensEnterFrame_ = false;
    bool listensExitFrame_ = false;
    bool mouseEnabled_ = true;
    std::shared_ptr<DisplayObject> mask_;
    DisplayObject* maskOwner_ = nullptr;
    DisplayObjectContainer* parent_ = nullptr;
    Stage* stage_ = nullptr;
    std::uint64_t contentVersion_ = 1;
    std::uint64_t changeStamp_ = 0;
    // How many objects of this subtree (this one included) mask something; lets a move
    // skip the search for masks in subtrees without any.
    int masksInSubtree_ = 0;
};

}  // namespace reel
