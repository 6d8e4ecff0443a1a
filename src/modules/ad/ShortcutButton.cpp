#include "modules/ad/ShortcutButton.h"

#include "kit/api/API.h"
#include "kit/api/ConfigData.h"
#include "kit/api/UtilsAPI.h"
#include "kit/layout/GameInfo.h"
#include "modules/ad/ParentalGate.h"
#include "modules/ad/ShortcutAlert.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/DisplayEvents.h"
#include "runtime/Runtime.h"

#include <string>

namespace kh {

std::shared_ptr<ShortcutButton> ShortcutButton::create(int iconSize) {
    auto button = std::make_shared<ShortcutButton>(Token{}, iconSize);
    button->startListening();
    return button;
}

ShortcutButton::ShortcutButton(Token, int iconSize) : RemoteIconButton(iconSize) {}

ShortcutButton::~ShortcutButton() = default;

std::shared_ptr<ShortcutAlert> ShortcutButton::alert() const {
    return alert_ && alert_->isOpen() ? alert_ : nullptr;
}

void ShortcutButton::initialize() {
    if (disposed()) return;
    if (GameInfo::debug()) {
        addDebugPlaceholder();
        setVisible(true);
        return;
    }
    if (GameInfo::isiOS()) return;
    std::weak_ptr<ShortcutButton> weak = selfAs<ShortcutButton>();
    API::registerAPIReadyCallback([weak] {
        if (const auto me = weak.lock()) me->onHostReady();
    });
}

void ShortcutButton::onHostReady() {
    if (disposed() || UtilsAPI::isAmazon()) return;
    UtilsAPI::track(INIT_EVENT, nullptr, true);
    setScaleX(1);
    setScaleY(1);
    removeChildren();
    setVisible(true);
    const ConfigData& config = ConfigData::instance();
    if (!config.shortcutLink().empty() && !config.shortcutName().empty()) {
        if (reel::ArtRegistry* art = Runtime::get().art) setContent(art->create(BUTTON_SYMBOL));
        addEventListener(reel::MouseEvent::CLICK, this, &ShortcutButton::onClick);
    }
    whenConfigReady();
}

void ShortcutButton::onConfigReady() {
    if (const auto& logo = ConfigData::instance().shortcutLogo(); logo && !logo->empty())
        useRemoteAssets(*logo);
}

void ShortcutButton::onClick(reel::Event&) {
    // One popup at a time: a tap that reaches the button while its popup is up (a quick
    // double tap, or one let through beside the popup) opens nothing more.
    if (disposed() || alert()) return;
    std::shared_ptr<ShortcutAlert> alert = ShortcutAlert::create();
    const auto me = selfAs<ShortcutButton>();
    alert->addWeakEventListener(ShortcutAlert::OK, me, &ShortcutButton::onConfirmed);
    alert->addWeakEventListener(ShortcutAlert::ENDED, me, &ShortcutButton::onAlertEnded);
    alert_ = std::move(alert);
}

void ShortcutButton::onAlertEnded(reel::Event& event) {
    // An ended popup is nothing to wait for (it may still be shrinking away): the next
    // tap opens a new one.
    if (alert_ && event.target() == alert_.get()) alert_.reset();
}

void ShortcutButton::onConfirmed(reel::Event&) {
    // Name and link are read now: the remote configuration may have replaced them.
    const ConfigData& config = ConfigData::instance();
    const std::string name = config.shortcutName();
    const std::string link = config.shortcutLink();
    if (name.empty() || link.empty()) return;
    reel::Bytes icon;
    if (const auto& remote = config.shortcutIcon(); remote && !remote->empty()) {
        icon = *remote;
    } else if (reel::ArtRegistry* art = Runtime::get().art) {
        if (const auto builtIn = art->bytes(ICON_SYMBOL)) icon = *builtIn;
    }
    // The shortcut changes the device: it is made, and counted, once a grown-up agrees.
    ParentalGate::request(GATE_ACTION, [name, link, icon = std::move(icon)]() mutable {
        UtilsAPI::track(CLICK_EVENT, reel::Value::record({{"url", link}, {"name", name}}), true);
        UtilsAPI::createShortcut(name, link, std::move(icon));
    });
}

void ShortcutButton::dispose() {
    if (disposed()) return;
    // The popup asks on this button's behalf: it goes with it.
    if (const auto open = std::move(alert_)) {
        open->removeEventListener(ShortcutAlert::OK, this, &ShortcutButton::onConfirmed);
        open->removeEventListener(ShortcutAlert::ENDED, this, &ShortcutButton::onAlertEnded);
        open->close();
    }
    alert_.reset();
    RemoteIconButton::dispose();
}

}  // namespace kh
