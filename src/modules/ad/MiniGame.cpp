#include "modules/ad/MiniGame.h"

#include "kit/api/ConfigData.h"
#include "kit/api/UtilsAPI.h"
#include "kit/layout/GameInfo.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/DisplayEvents.h"
#include "reel/platform/Platform.h"
#include "runtime/Runtime.h"

#include <optional>
#include <string>

namespace kh {

namespace {

std::string textOrEmpty(const std::optional<std::string>& text) {
    return text.value_or(std::string());
}

}  // namespace

std::shared_ptr<MiniGame> MiniGame::create(int iconSize) {
    auto button = std::make_shared<MiniGame>(Token{}, iconSize);
    button->startListening();
    return button;
}

MiniGame::MiniGame(Token, int iconSize) : RemoteIconButton(iconSize) {}

MiniGame::~MiniGame() = default;

void MiniGame::initialize() {
    if (disposed()) return;
    if (GameInfo::debug()) {
        addDebugPlaceholder();
        setVisible(true);
        return;
    }
    // Counted whether or not a link turns out to be configured.
    UtilsAPI::track(INIT_EVENT, nullptr, true);
    setScaleX(1);
    setScaleY(1);
    removeChildren();
    whenConfigReady();
}

void MiniGame::onConfigReady() {
    const ConfigData& config = ConfigData::instance();
    if (textOrEmpty(config.miniGameLink()).empty()) return;
    setVisible(true);
    reel::ArtRegistry* art = Runtime::get().art;
    if (art) setContent(art->create(ICON_SYMBOL));
    addEventListener(reel::MouseEvent::CLICK, this, &MiniGame::onClick);
    if (const std::string logo = textOrEmpty(config.miniGameLogo()); !logo.empty())
        useRemoteAssets(logo);
}

void MiniGame::onClick(reel::Event&) {
    if (disposed()) return;
    // The link is read at each click: the configuration may have changed since.
    const std::string link = textOrEmpty(ConfigData::instance().miniGameLink());
    if (link.empty()) return;
    UtilsAPI::track(CLICK_EVENT, reel::Value::record({{"url", link}}), true);
    // Only web links open: the opener refuses anything else a configuration may carry.
    if (reel::Platform* platform = Runtime::get().platform) platform->links().open(link);
}

}  // namespace kh
