/*
 * Attaches, detaches and reorders the children of a container and extends bounds and hit tests to
 * them. Attaching links the list, parent pointer and mask counts before the first notice; on a
 * stage, the whole subtree then gets its stage pointer, its hooks run and addedToStage goes out.
 * Removal sends its notices while the child is still linked, and detach then undoes the links.
 * Listeners run in the middle of both and may move children, so parent_ and stage_ are tested
 * again after them.
 */
#include "reel/display/DisplayObjectContainer.h"

#include "reel/display/DisplayEvents.h"
#include "reel/display/Stage.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace reel {

namespace {

// The subtree in drawing order, held alive while notices run: a listener may remove or
// drop any of them.
void collect(const std::shared_ptr<DisplayObject>& o,
             std::vector<std::shared_ptr<DisplayObject>>& out) {
    // A parent goes in before its children, so its hooks and notices run before theirs.
    out.push_back(o);
    if (auto* c = o->asContainer()) {
        for (const auto& child : c->children()) collect(child, out);
    }
}

}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children may outlive their parent through other holders; they must not keep a
    // dangling parent pointer.
    for (auto& child : children_) {
        if (child->parent_ == this) child->parent_ = nullptr;
    }
}

// The limit is inclusive: inserting passes numChildren(), access passes one less. In an empty
// container the access limit is -1, so any index throws.
void DisplayObjectContainer::checkIndex(int index, int limit) const {
    if (index < 0 || index > limit) {
        throw std::out_of_range("child index " + std::to_string(index) + " out of range 0.." +
                                std::to_string(limit));
    }
}

DisplayObject* DisplayObjectContainer::addChild(Ptr child) {
    // Adding a child that is already here does not grow the list, so its last place is one lower:
    // with three children, a newcomer goes to 3 and a present child moves to 2. A null child
    // passes through to the check in addChildAt.
    const int end = numChildren() - (child && child->parent_ == this ? 1 : 0);
    return addChildAt(std::move(child), end);
}

DisplayObject* DisplayObjectContainer::addChildAt(const Ptr& child, int index) {
    if (!child) throw std::invalid_argument("addChild: null child");
    if (child.get() == this)
        throw std::invalid_argument("addChild: an object cannot contain itself");
    if (dynamic_cast<Stage*>(child.get()))
        throw std::invalid_argument("addChild: the stage has no parent");
    // A loop of parents would make the walks up parent_ endless, so this is refused before
    // anything changes.
    if (auto* c = child->asContainer(); c && c->contains(this))
        throw std::invalid_argument("addChild: the child is an ancestor of this container");
    if (child->parent_ == this) {
        // Already ours: only the order changes.
        checkIndex(index, numChildren() - 1);
        // Returns from here without added or addedToStage, as the child never left.
        setChildIndex(child.get(), index);
        return child.get();
    }
    checkIndex(index, numChildren());
    // The old parent sends its removal notices first, so listeners run before this container has
    // changed.
    if (child->parent_) child->parent_->removeChild(child.get());
    // A removal listener may have placed the child elsewhere; it stays there.
    if (child->parent_) return child.get();

    // The index was checked before those listeners ran, and they may have shortened the list: an
    // index of 3 with one child left becomes 1.
    index = std::min(index, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    // The child's count already covers its whole subtree, so a subtree with two masks adds 2 to
    // this container and to each ancestor.
    countMasks(child->masksInSubtree_);
    markChanged();
    // Masks in the new subtree now sit somewhere else on the stage.
    child->markMaskOwnersBelow();

    // Sent off the stage too, and only after parent_ is set, so that it bubbles through this
    // container.
    child->dispatchEvent(Event(DisplayEvent::ADDED, true));
    // An added listener may have taken the child away again, or taken this container off the
    // stage.
    if (stage_ && child->parent_ == this) {
        Stage* s = stage_;
        std::vector<Ptr> subtree;
        collect(child, subtree);
        // The stage is set on the whole subtree before the first hook runs, so a hook never finds
        // half of it still off the stage. The stamp marks each object as changed in the current
        // serial.
        for (const auto& o : subtree) {
            o->stage_ = s;
            o->changeStamp_ = s->serial();
        }
        for (const auto& o : subtree) {
            // An earlier hook may have removed part of the subtree; objects no longer on this
            // stage are skipped.
            if (o->stage_ == s) o->onStageEntered();
        }
        for (const auto& o : subtree) {
            if (o->stage_ == s) o->dispatchEvent(Event(DisplayEvent::ADDED_TO_STAGE));
        }
    }
    return child.get();
}

DisplayObjectContainer::Ptr DisplayObjectContainer::removeChild(DisplayObject* child) {
    if (!child) throw std::invalid_argument("removeChild: null child");
    if (child->parent_ != this)
        throw std::invalid_argument("removeChild: not a child of this container");
    // Holds the child for the whole call: a listener may drop the last other reference, and the
    // raw pointer is used again after the notices.
    Ptr keep = childAt(getChildIndex(child));

    child->dispatchEvent(Event(DisplayEvent::REMOVED, true));
    if (stage_ && child->parent_ == this) {
        Stage* s = stage_;
        std::vector<Ptr> subtree;
        collect(keep, subtree);
        // stage_ and parent_ are still set at the start of these notices, so a listener can reach
        // the stage the object is about to leave.
        for (const auto& o : subtree) {
            if (o->stage_ == s) o->dispatchEvent(Event(DisplayEvent::REMOVED_FROM_STAGE));
        }
    }
    // A notice listener may already have moved the child.
    if (child->parent_ == this) detach(child);
    return keep;
}

void DisplayObjectContainer::detach(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const Ptr& p) { return p.get() == child; });
    if (it == children_.end()) return;
    // Erasing may drop the list's reference as the last one, and the child is still needed below.
    Ptr keep = *it;
    markChanged();
    children_.erase(it);
    child->parent_ = nullptr;
    // Takes off what addChildAt put on. The child keeps its own count, ready for its next parent.
    countMasks(-child->masksInSubtree_);
    // Masks in the subtree now sit elsewhere: what they mask changes.
    child->markMaskOwnersBelow();
    if (child->stage_) {
        std::vector<Ptr> subtree;
        collect(keep, subtree);
        // Cleared on the whole subtree before any onStageLeft runs, so hooks find no stage; work
        // that needs one belongs in the removedFromStage notice.
        for (const auto& o : subtree) o->stage_ = nullptr;
        for (const auto& o : subtree) o->onStageLeft();
    }
}

DisplayObjectContainer::Ptr DisplayObjectContainer::removeChildAt(int index) {
    checkIndex(index, numChildren() - 1);
    return removeChild(children_[static_cast<std::size_t>(index)].get());
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
    // Clearing an already empty container with the default range is allowed; an explicit end there
    // would fail the index check.
    if (children_.empty() && begin == 0 && end < 0) return;
    // With four children, begin 1 and the default end give the range 1 to 3.
    if (end < 0) end = numChildren() - 1;
    checkIndex(begin, numChildren() - 1);
    checkIndex(end, numChildren() - 1);
    if (end < begin) throw std::out_of_range("removeChildren: end before begin");
    // Listeners of the notices may change the list: pick the children first.
    std::vector<Ptr> doomed(children_.begin() + begin, children_.begin() + end + 1);
    for (const auto& c : doomed) {
        // A listener of an earlier removal may have moved this one already, and removeChild would
        // throw for it.
        if (c->parent_ == this) removeChild(c.get());
    }
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    return childAt(index).get();
}

DisplayObjectContainer::Ptr DisplayObjectContainer::childAt(int index) const {
    checkIndex(index, numChildren() - 1);
    return children_[static_cast<std::size_t>(index)];
}

DisplayObject* DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name() == name) return c.get();
    }
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

// The index is the child's final place, counted after it is taken out: moving A to 2 in A B C D
// gives B C A D.
void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    const int from = getChildIndex(child);
    if (from < 0) throw std::invalid_argument("setChildIndex: not a child of this container");
    checkIndex(index, numChildren() - 1);
    if (from == index) return;
    Ptr keep = children_[static_cast<std::size_t>(from)];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(keep));
    markChanged();
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    const int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0)
        throw std::invalid_argument("swapChildren: not a child of this container");
    swapChildrenAt(ia, ib);
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    checkIndex(a, numChildren() - 1);
    checkIndex(b, numChildren() - 1);
    if (a == b) return;
    std::swap(children_[static_cast<std::size_t>(a)], children_[static_cast<std::size_t>(b)]);
    markChanged();
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    // Climbing from the object costs its depth, not the size of this subtree. A null object gives
    // false.
    for (const DisplayObject* o = object; o; o = o->parent_) {
        if (o == this) return true;
    }
    return false;
}

Rectangle DisplayObjectContainer::subtreeBounds(const Matrix& toSpace, bool withStrokes) const {
    Rectangle r = DisplayObject::subtreeBounds(toSpace, withStrokes);
    for (const auto& c : children_) {
        // boundsIn applies each child's own mask. Hidden children are measured as well, and the
        // child's matrix goes before toSpace to step through this container's space.
        r = r.united(c->boundsIn(c->transformMatrix().then(toSpace), withStrokes));
    }
    return r;
}

bool DisplayObjectContainer::subtreeHitTest(Point global, const Matrix& toGlobal) const {
    // Goes from the topmost child down and stops at the first hit; the container's own content is
    // tested last.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const DisplayObject& c = **it;
        if (!c.visible() || c.maskOwner()) continue;
        // The point stays in global space because a child's mask may sit in another part of the
        // tree.
        if (!c.maskAllows(global)) continue;
        if (c.subtreeHitTest(global, c.transformMatrix().then(toGlobal))) return true;
    }
    return DisplayObject::subtreeHitTest(global, toGlobal);
}

}  // namespace reel
