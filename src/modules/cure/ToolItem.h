#pragma once

#include "reel/core/EventDispatcher.h"
#include "reel/tween/TweenManager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace reel {
class DisplayObject;
class DisplayObjectContainer;
class Event;
}  // namespace reel

namespace kh {

class CureEvent;
class CureItem;
class CureModule;
class DragableProperty;

// One tool in the tray. Its art is draggable; on every tick of a drag the tool looks
// for the first of its target cure items under it (by bounding boxes), makes it its
// current cure item (the spot starts cleaning) and later releases it. Its flags decide
// what a catch and a cleaning do to the tool. Only a cure module makes tool items,
// always owned by a shared pointer.
class ToolItem : public reel::EventDispatcher {
  public:
    using CureItemList = std::vector<std::shared_ptr<CureItem>>;
    using ToolItemList = std::vector<std::shared_ptr<ToolItem>>;

    // The child of the art whose box, when present, is the tool's hit area.
    static constexpr const char* HIT_AREA_NAME = "hit_mc";
    // Side of the ring hint, in screen pixels at density factor 1.
    static constexpr double TIP_SIZE_PX = 80;
    // Wait before the ring hint shows, in milliseconds.
    static constexpr int TIP_DELAY_MS = 300;
    // The shrink into a spot, and the fade-in after hiding, in seconds.
    static constexpr double ZOOM_OUT_SECONDS = 0.5;
    static constexpr double FADE_IN_SECONDS = 0.3;

    ~ToolItem() override;

    const std::shared_ptr<reel::DisplayObjectContainer>& ui() const { return ui_; }
    int propertyValue() const { return propertyValue_; }
    const std::string& status() const { return status_; }
    const std::shared_ptr<CureItem>& currentCureItem() const { return currentCureItem_; }
    // "unavailable" becomes "normal" with true and "normal" becomes "unavailable" with
    // false; anything else (a drag in particular) is left alone.
    void setAvailable(bool value);

    // None until the module links the tool.
    const std::optional<CureItemList>& targetCureItems() const { return targetCureItems_; }
    void setTargetCureItems(CureItemList items);
    const std::optional<ToolItemList>& dependToolItems() const { return dependToolItems_; }
    // An empty list is ignored.
    void setDependToolItems(ToolItemList tools);
    bool allTargetCureItemCleaned() const { return allTargetCureItemCleaned_; }

    const std::shared_ptr<reel::DisplayObject>& hitMC() const { return hitMC_; }
    const std::shared_ptr<DragableProperty>& dragableProperty() const { return dragableProperty_; }
    const std::string& currentTipName() const { return currentTipName_; }
    bool isDragging() const;

  protected:
    ToolItem(std::shared_ptr<reel::DisplayObjectContainer> ui, int propertyValue);

    // Set-up: the drag behaviour attached and heard, the hit area found.
    virtual void init();
    virtual void setStatus(const std::string& status);

    CureModule* module() const { return module_; }
    bool hasFlag(int flag) const { return (propertyValue_ & flag) != 0; }

  private:
    friend class CureModule;

    void toolDragStartHandler(reel::Event& event);
    void toolDragReleaseHandler(reel::Event& event);
    void checkDirties(reel::Event& event);
    void setCurrentCureItem(const std::shared_ptr<CureItem>& item);
    void currentCureItemCleaningHandler(CureEvent& event);
    void currentTargetCureItemCleanedHandler(CureEvent& event);
    void checkDependToolItems();
    void dependToolItemCleanedHandler(CureEvent& event);
    void toolDisapearHandler();

    void showTargetTip();
    void zoomInto(const CureItem& item);
    void fadeIn();
    // Ends a drag under way, with or without the return; does nothing outside a drag.
    void endDrag(bool back);
    void attachDrag();
    void detachDrag();
    void stopChecking();
    std::string tipNameFor(const CureItem& item) const;
    std::shared_ptr<ToolItem> self();

    std::shared_ptr<reel::DisplayObject> hitMC_;
    CureModule* module_ = nullptr;
    std::shared_ptr<reel::DisplayObjectContainer> ui_;
    int propertyValue_ = 0;
    std::string status_;
    std::shared_ptr<CureItem> currentCureItem_;
    std::optional<CureItemList> targetCureItems_;
    std::optional<ToolItemList> dependToolItems_;
    bool allTargetCureItemCleaned_ = false;
    std::shared_ptr<DragableProperty> dragableProperty_;
    std::string currentTipName_;
    // Set once a catch has taken the art off the display: the tool is never carried again.
    bool dragGone_ = false;
    bool checking_ = false;
    reel::TweenId fadeTween_ = 0;
};

}  // namespace kh
