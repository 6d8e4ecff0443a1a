#pragma once

#include "reel/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kh {

class PropertyBase;

// What the cross-promotion buttons share: an icon size in device-independent screen
// pixels that fixes their size on the stage whatever their own scale, the grey debug
// placeholder, exclusion from stage snapshots from creation on, and the behaviours they
// attach to themselves, which dispose() takes back so the registry lets go of them.
//
// Buttons are made by their create() functions: attaching a property needs the button
// owned by a shared pointer.
class PromoButtonBase : public reel::Sprite {
  public:
    static constexpr int DEFAULT_ICON_SIZE = 45;
    static constexpr std::uint32_t PLACEHOLDER_COLOR = 0x808080;
    static constexpr double PLACEHOLDER_ALPHA = 0.8;

    ~PromoButtonBase() override;

    int iconSize() const { return iconSize_; }
    // A different value is stored and the button laid out again.
    void setIconSize(int size);

    // The icon size in stage units; the breathing scale does not change them, and
    // writing them is ignored.
    double width() const;
    double height() const;
    void setWidth(double) {}
    void setHeight(double) {}
    bool getField(std::string_view name, double& out) const override;
    bool setField(std::string_view name, double value) override;

    // Ends the button for good: its timers, its waits and its own listeners stop, and
    // the behaviours it attached to itself are removed from the registry. Harmless when
    // repeated.
    virtual void dispose();
    bool disposed() const { return disposed_; }

  protected:
    explicit PromoButtonBase(int iconSize);

    // Run by create() once the button is owned: hides it during stage snapshots.
    void attachSnapshotExclusion();
    // The grey square of iconSize by iconSize units centred on the origin, shown
    // instead of the real button in debug builds of the game.
    void addDebugPlaceholder();
    virtual void layout() = 0;

    // Attaches `property` to this button and keeps it for dispose(); returns it.
    std::shared_ptr<PropertyBase> attach(std::shared_ptr<PropertyBase> property);
    // Removes one property this button attached (null or gone is ignored).
    void detach(const std::weak_ptr<PropertyBase>& property);

    template <class T>
    std::shared_ptr<T> selfAs() {
        return std::static_pointer_cast<T>(shared());
    }

  private:
    int iconSize_;
    bool disposed_ = false;
    // Weak: the registry owns the properties, and they hold this button.
    std::vector<std::weak_ptr<PropertyBase>> attached_;
};

}  // namespace kh
