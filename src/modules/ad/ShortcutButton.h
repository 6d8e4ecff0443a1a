#pragma once

#include "modules/ad/RemoteIconButton.h"

#include <memory>

namespace reel {
class Event;
}

namespace kh {

class ShortcutAlert;

// Offers a home-screen shortcut to the configured web page: a click opens the
// confirmation popup, and its ok asks the host to make the shortcut with the configured
// name, link and icon. Never shown on iOS or when the host reports the Amazon platform.
class ShortcutButton : public RemoteIconButton {
    struct Token {
        explicit Token() = default;
    };

  public:
    // The built-in button art and the picture file handed to the host as the icon.
    static constexpr const char* BUTTON_SYMBOL = "SHORTCUT_BUTTON_C";
    static constexpr const char* ICON_SYMBOL = "SHORTCUT_ICON_C";
    static constexpr const char* INIT_EVENT = "ushortcut_init";
    static constexpr const char* CLICK_EVENT = "ushortcut_click";
    // The action the parental gate lets through: making the shortcut.
    static constexpr const char* GATE_ACTION = "shortcut";

    static std::shared_ptr<ShortcutButton> create(int iconSize = DEFAULT_ICON_SIZE);

    ShortcutButton(Token, int iconSize);
    ~ShortcutButton() override;

    // The popup the latest click opened, while it is up.
    std::shared_ptr<ShortcutAlert> alert() const;

    void dispose() override;

  protected:
    void initialize() override;
    void onConfigReady() override;

  private:
    void onHostReady();
    void onClick(reel::Event& event);
    void onConfirmed(reel::Event& event);
    void onAlertEnded(reel::Event& event);

    // The popup this button opened, held until it ends.
    std::shared_ptr<ShortcutAlert> alert_;
};

}  // namespace kh
