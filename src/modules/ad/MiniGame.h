#pragma once

#include "modules/ad/RemoteIconButton.h"

#include <memory>

namespace reel {
class Event;
}

namespace kh {

// The button of the web mini-game the remote configuration names. Hidden unless the
// configuration carries a mini-game link; then it shows the built-in mini-game icon,
// swaps it for the configured logo once that has arrived, and opens the link in the
// device's browser when clicked.
class MiniGame : public RemoteIconButton {
    struct Token {
        explicit Token() = default;
    };

  public:
    // The built-in icon art.
    static constexpr const char* ICON_SYMBOL = "MiniGame_C";
    static constexpr const char* INIT_EVENT = "umg_init";
    static constexpr const char* CLICK_EVENT = "umg_click";
    // The action the parental gate lets through: opening the link.
    static constexpr const char* GATE_ACTION = "minigame";

    static std::shared_ptr<MiniGame> create(int iconSize = DEFAULT_ICON_SIZE);

    MiniGame(Token, int iconSize);
    ~MiniGame() override;

  protected:
    void initialize() override;
    void onConfigReady() override;

  private:
    void onClick(reel::Event& event);
};

}  // namespace kh
