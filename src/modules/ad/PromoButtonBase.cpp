/*
 * Sizes a promotion button from its icon size and keeps track of the properties it attaches to
 * itself. Width and height are computed afresh from the icon size on each read, so named reads and
 * direct calls agree. Properties go in through attach() and come out through detach() one by one,
 * or through dispose() all together.
 */
#include "modules/ad/PromoButtonBase.h"

#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "property/inner/PropertyBase.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/ExcludeSnapshotProperty.h"
#include "reel/display/Shape.h"

#include <algorithm>

namespace kh {

PromoButtonBase::PromoButtonBase(int iconSize) : iconSize_(iconSize) {
    setVisible(false);
}

PromoButtonBase::~PromoButtonBase() = default;

void PromoButtonBase::setIconSize(int size) {
    if (size == iconSize_) return;
    iconSize_ = size;
    layout();
}

double PromoButtonBase::width() const {
    // With an icon size of 45 and a scale factor of 2, 90 screen pixels are converted to stage
    // units.
    return LayoutUtils::screenWidthToStageWidth(iconSize_ * GameInfo::dpiScaleFactor());
}

double PromoButtonBase::height() const {
    return LayoutUtils::screenHeightToStageHeight(iconSize_ * GameInfo::dpiScaleFactor());
}

bool PromoButtonBase::getField(std::string_view name, double& out) const {
    if (name == "width") {
        out = width();
        return true;
    }
    if (name == "height") {
        out = height();
        return true;
    }
    return reel::Sprite::getField(name, out);
}

bool PromoButtonBase::setField(std::string_view name, double value) {
    // Reported as handled though nothing is stored, so the write never reaches the sprite's own
    // fields.
    if (name == "width" || name == "height") return true;
    return reel::Sprite::setField(name, value);
}

void PromoButtonBase::dispose() {
    if (disposed_) return;
    // Set before anything is removed, so a dispose() called again from a removal returns at once.
    disposed_ = true;
    removeListenersOf(this);
    // The list may change while it is walked (a dispose that detaches): walk a copy.
    const std::vector<std::weak_ptr<PropertyBase>> attached = std::move(attached_);
    attached_.clear();
    for (const auto& weak : attached)
        if (const auto property = weak.lock()) PropertyManager::removeProperty(property.get());
}

void PromoButtonBase::attachSnapshotExclusion() {
    attach(std::make_shared<ExcludeSnapshotProperty>());
}

void PromoButtonBase::addDebugPlaceholder() {
    auto square = std::make_shared<reel::Shape>();
    const double size = iconSize_;
    square->graphics().beginFill(PLACEHOLDER_COLOR);
    // A size of 45 spans -22.5 to 22.5 on both axes.
    square->graphics().drawRect(-size / 2, -size / 2, size, size);
    square->graphics().endFill();
    square->setAlpha(PLACEHOLDER_ALPHA);
    addChild(std::move(square));
}

std::shared_ptr<PropertyBase> PromoButtonBase::attach(std::shared_ptr<PropertyBase> property) {
    PropertyManager::addProperty(shared(), property);
    // Only a weak handle is stored; a strong one would form a cycle with the property, which holds
    // this button.
    attached_.push_back(property);
    return property;
}

void PromoButtonBase::detach(const std::weak_ptr<PropertyBase>& weak) {
    const auto property = weak.lock();
    // Entries whose property is already gone are swept out too, so the list does not grow as icons
    // are replaced. With an empty handle only those go.
    std::erase_if(attached_, [&](const std::weak_ptr<PropertyBase>& p) {
        return p.expired() || p.lock() == property;
    });
    if (property) PropertyManager::removeProperty(property.get());
}

}  // namespace kh
