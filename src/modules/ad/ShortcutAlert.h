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
// tap on the popup cannot dismiss it by accident. Whoever opens the alert holds it (it
// holds nothing of itself, so a popup still up when its holder goes away does not keep
// the alert, its art and its behaviours alive). The popup ends by ok, by close, by
// close(), or when its panel leaves the stage because someone else took the popup down;
// each end announces ENDED once. Used by ShortcutButton only.
class ShortcutAlert final : public reel::EventDispatcher {
    struct Token {
        explicit Token() = default;
    };

  public:
    static constexpr const char* OK = "ok";
    static constexpr const char* ENDED = "ended";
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
    // Whether the popup is still up (nothing has ended it).
    bool isOpen() const { return open_; }
    // Ends the popup as its close button does.
    void close();

  private:
    void open();
    void showCloseButton();
    void onOkClick(reel::Event& event);
    void onCloseClick(reel::Event& event);
    void onArtRemovedFromStage(reel::Event& event);
    // Popup gone, buttons' feedback detached, ENDED announced.
    void finish();

    std::shared_ptr<reel::DisplayObject> art_;
    std::shared_ptr<reel::DisplayObject> okButton_;
    std::shared_ptr<reel::DisplayObject> closeButton_;
    std::shared_ptr<PropertyBase> popup_;
    std::shared_ptr<PropertyBase> okFeedback_;
    std::shared_ptr<PropertyBase> closeFeedback_;
    reel::TaskId closeDelay_ = 0;
    bool open_ = false;
};

}  // namespace kh
