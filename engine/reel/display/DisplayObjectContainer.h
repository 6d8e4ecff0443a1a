#pragma once

#include "reel/display/DisplayObject.h"

#include <memory>
#include <string_view>
#include <vector>

namespace reel {

// A display object with children, drawn bottom (index 0) to top. Adding a child that
// has a parent moves it; adding sends "added" (bubbling) and, on the stage,
// "addedToStage" to the child and its subtree; removal sends "removed" and
// "removedFromStage" before the child leaves. Reordering sends no notices.
// Misuse (a null child, a child that is an ancestor, an index out of range, a child of
// another container) throws std::invalid_argument or std::out_of_range.
class DisplayObjectContainer : public DisplayObject {
  public:
    using Ptr = std::shared_ptr<DisplayObject>;

    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    // Whether children take pointer input; when false this object takes the hit for
    // its whole subtree.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<Ptr>& children() const { return children_; }

    DisplayObject* addChild(Ptr child);
    DisplayObject* addChildAt(const Ptr& child, int index);
    // Returns the removed child (still alive through the returned pointer).
    Ptr removeChild(DisplayObject* child);
    Ptr removeChildAt(int index);
    // Removes children in [begin, end] (inclusive; end < 0 means the last).
    void removeChildren(int begin = 0, int end = -1);

    DisplayObject* getChildAt(int index) const;
    Ptr childAt(int index) const;
    // The first child with that name, or null.
    DisplayObject* getChildByName(std::string_view name) const;
    // -1 when `child` is not a child of this container.
    int getChildIndex(const DisplayObject* child) const;
    // Moves a child to `index` without removed/added notices.
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    void swapChildrenAt(int a, int b);
    // Whether `object` is this container or one of its descendants.
    bool contains(const DisplayObject* object) const;

    bool isInteractive() const override { return true; }
    DisplayObjectContainer* asContainer() override { return this; }
    const DisplayObjectContainer* asContainer() const override { return this; }

  protected:
    Rectangle subtreeBounds(const Matrix& toSpace, bool withStrokes) const override;
    bool subtreeHitTest(Point global, const Matrix& toGlobal) const override;

  private:
    friend class Stage;

    void checkIndex(int index, int limit) const;
    void detach(DisplayObject* child);

    std::vector<Ptr> children_;
    bool mouseChildren_ = true;
};

}  // namespace reel
