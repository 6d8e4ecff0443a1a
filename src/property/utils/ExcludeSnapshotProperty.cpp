#include "property/utils/ExcludeSnapshotProperty.h"

#include "property/utils/GlobalEventDispacher.h"
#include "reel/display/DisplayObject.h"
#include "runtime/StateSlot.h"

#include <unordered_set>

namespace kh {

namespace {

// The objects with an active exclusion. Held without owning them: the active property
// holds its object, and leaves the set before it lets go of it.
StateSlot<std::unordered_set<const reel::DisplayObject*>> slot("ExcludeSnapshotProperty");

std::unordered_set<const reel::DisplayObject*>& excluded() {
    return slot.get();
}

}  // namespace

ExcludeSnapshotProperty::~ExcludeSnapshotProperty() {
    // A registry reset forgets properties without ending them.
    leaveSet();
}

bool ExcludeSnapshotProperty::isExcluded(const reel::DisplayObject* object) {
    return excluded().contains(object);
}

void ExcludeSnapshotProperty::reset() {
    excluded().clear();
}

void ExcludeSnapshotProperty::init() {
    PropertyBase::init();
    if (!_ui || excluded().contains(_ui.get())) return;
    const auto me = self<ExcludeSnapshotProperty>();
    if (!me) return;
    excluded().insert(_ui.get());
    active_ = true;
    GlobalEventDispacher& events = GlobalEventDispacher::instance();
    events.addWeakEventListener(GlobalEventDispacher::START_STAGE_SNAPSHOT, me,
                                &ExcludeSnapshotProperty::onStartSnapshot);
    events.addWeakEventListener(GlobalEventDispacher::END_STAGE_SNAPSHOT, me,
                                &ExcludeSnapshotProperty::onEndSnapshot);
}

void ExcludeSnapshotProperty::onStartSnapshot(reel::Event&) {
    // A snapshot raised inside another one must not take the hidden state for the
    // object's own.
    if (!_ui || remembered_) return;
    remembered_ = _ui->visible();
    _ui->setVisible(false);
}

void ExcludeSnapshotProperty::onEndSnapshot(reel::Event&) {
    if (!_ui || !remembered_) return;
    _ui->setVisible(*remembered_);
    remembered_.reset();
}

void ExcludeSnapshotProperty::leaveSet() {
    if (!active_) return;
    active_ = false;
    if (_ui) excluded().erase(_ui.get());
}

void ExcludeSnapshotProperty::dispose() {
    if (!_ui) return;
    // Ended while a snapshot is under way: the object must not stay hidden for good.
    if (remembered_) {
        _ui->setVisible(*remembered_);
        remembered_.reset();
    }
    leaveSet();
    GlobalEventDispacher& events = GlobalEventDispacher::instance();
    events.removeEventListener(GlobalEventDispacher::START_STAGE_SNAPSHOT, this,
                               &ExcludeSnapshotProperty::onStartSnapshot);
    events.removeEventListener(GlobalEventDispacher::END_STAGE_SNAPSHOT, this,
                               &ExcludeSnapshotProperty::onEndSnapshot);
    _ui.reset();
    PropertyBase::dispose();
}

StatePart ExcludeSnapshotProperty::makeState() {
    return slot.make();
}

}  // namespace kh
