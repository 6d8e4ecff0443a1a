#pragma once

#include "reel/core/EventDispatcher.h"
#include "reel/core/Scheduler.h"

#include <memory>

namespace reel {
class DisplayObject;
class DisplayObjectContainer;
class Event;
}  // namespace reel

namespace kh {

class PropertyBase;

// The shortcut confirmation popup: a modal popup of the built-in alert art whose ok
// button announces OK. Its close button appears only after a second, so that the first
// tap on the popup cannot dismiss it by accident. The alert keeps itself alive from
// creation until its popup is removed by ok or close. Used by ShortcutButton only.
class ShortcutAlert final : public reel::EventDispatcher {
    struct Token {
        explicit Token() = default;
    };

  public:
    static constexpr const char* OK = "ok";
    static constexpr const char* ART_SYMBOL = "SHORTCUT_ALERT_C";
    static constexpr const char* OK_BUTTON = "ok_mc";
    static constexpr const char* CLOSE_BUTTON = "close_mc";
    static constexpr const char* POPUP_KEY = "shortcutalert_popup";
    static constexpr double POPUP_SCALE = 0.8;
    // Measured in milliseconds.
    static constexpr double CLOSE_DELAY_MS = 1000;
    // Measured in seconds.
    static constexpr double CLOSE_FADE_SECONDS = 0.6;

    // Shows the popup at once.
    static std::shared_ptr<ShortcutAlert> create();

    explicit ShortcutAlert(Token);
    ~ShortcutAlert() override;

    // The alert art, and its close button (out of the art during the first second).
    const std::shared_ptr<reel::DisplayObject>& art() const { return art_; }
    const std::shared_ptr<reel::DisplayObject>& closeButton() const { return closeButton_; }
    // Whether the popup is still up (neither ok nor close has ended it).
    bool isOpen() const { return self_ != nullptr; }

  private:
    void open();
    void showCloseButton();
    void onOkClick(reel::Event& event);
    void onCloseClick(reel::Event& event);
    // Popup gone, buttons' feedback detached, the self-hold released.
    void finish();

    std::shared_ptr<reel::DisplayObject> art_;
    std::shared_ptr<reel::DisplayObject> okButton_;
    std::shared_ptr<reel::DisplayObject> closeButton_;
    std::shared_ptr<PropertyBase> okFeedback_;
    std::shared_ptr<PropertyBase> closeFeedback_;
    reel::TaskId closeDelay_ = 0;
    std::shared_ptr<ShortcutAlert> self_;
};

}  // namespace kh
