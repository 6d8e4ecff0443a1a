#pragma once

#include "reel/core/EventDispatcher.h"
#include "reel/core/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace kh {

class StatePart;

// The cross-promotion settings: local defaults until the host delivers its remote
// configuration, then what it sent. Each delivery is announced with COMPLETE.
class ConfigData : public reel::EventDispatcher {
    struct Token {
        explicit Token() = default;
    };

  public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* DEFAULT_SHORTCUT_NAME = "Free Games";
    // The cross-promotion web site the shortcut opens until the host names another.
    static constexpr const char* DEFAULT_SHORTCUT_LINK = "https://www.plumtoy.com/";

    // The shared object, created on first use; creating it registers for deliveries.
    static ConfigData& instance();
    // Drops the shared object (tests call it between cases); a handler the host still
    // holds then does nothing.
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

    // There is one shared object: building another directly is refused.
    ConfigData();
    explicit ConfigData(Token);

    const std::optional<std::string>& miniGameLogo() const { return miniGameLogo_; }
    const std::optional<std::string>& miniGameLink() const { return miniGameLink_; }
    const std::optional<std::string>& adDataURL() const { return adDataURL_; }
    const std::string& shortcutName() const { return shortcutName_; }
    const std::string& shortcutLink() const { return shortcutLink_; }
    const std::optional<std::string>& shortcutLogo() const { return shortcutLogo_; }
    const std::optional<reel::Bytes>& shortcutIcon() const { return shortcutIcon_; }
    bool isRemoteData() const { return isRemoteData_; }

  private:
    void onRemoteConfig(const reel::Value& record);

    std::optional<std::string> miniGameLogo_;
    std::optional<std::string> miniGameLink_;
    std::optional<std::string> adDataURL_;
    std::string shortcutName_ = DEFAULT_SHORTCUT_NAME;
    std::string shortcutLink_ = DEFAULT_SHORTCUT_LINK;
    std::optional<std::string> shortcutLogo_;
    std::optional<reel::Bytes> shortcutIcon_;
    bool isRemoteData_ = false;
};

}  // namespace kh
