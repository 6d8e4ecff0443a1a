#include "host/HostLayer.h"

#include "reel/display/DisplayEvents.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/display/TextField.h"

#include <algorithm>

namespace kh::host {

namespace {

// Toast timing, in ms of the game clock.
constexpr double kToastFadeInMs = 150;
constexpr double kToastFadeOutMs = 400;
// Toast look, in stage units.
constexpr double kToastPadding = 14;
constexpr double kToastGap = 8;
constexpr double kToastCorner = 22;
constexpr double kToastFontSize = 15;
// Where the newest toast's bottom edge sits, as a share of the stage height: above the
// banner strip and the tool tray.
constexpr double kToastBottom = 0.84;

constexpr double kAlertWidth = 290;
constexpr double kAlertPadding = 20;
constexpr double kButtonHeight = 44;
constexpr double kBannerHeight = 50;
constexpr double kEmbedWidth = 210;
constexpr double kEmbedHeight = 120;
constexpr double kLogoRadius = 27;

constexpr std::uint32_t kInk = 0x3B2F5C;
constexpr std::uint32_t kYesColor = 0x4CB36B;
constexpr std::uint32_t kNoColor = 0xE4DFEE;

std::shared_ptr<reel::Sprite> makeLayer(const char* name) {
    auto layer = std::make_shared<reel::Sprite>();
    layer->setName(name);
    // Layers only group; their children decide what takes the pointer.
    layer->setMouseEnabled(false);
    return layer;
}

std::shared_ptr<reel::TextField> makeText(const std::shared_ptr<const reel::TextMeasurer>& measurer,
                                          const std::string& text, double size, std::uint32_t color,
                                          bool bold,
                                          reel::TextAlign align = reel::TextAlign::Center) {
    reel::TextStyle style;
    style.size = size;
    style.color = color;
    style.bold = bold;
    style.align = align;
    auto field = std::make_shared<reel::TextField>(text, style);
    // Measured as the stage will draw it, so that cards fit their text before it is shown.
    if (measurer) field->setMeasurer(measurer);
    field->setMouseEnabled(false);
    return field;
}

// A text centred at (centreX, top) in a box `maxWidth` wide: it wraps to the box, and
// each of its lines is centred in it.
void placeText(reel::TextField& field, double centreX, double top, double maxWidth) {
    field.setWrapWidth(maxWidth);
    field.setPosition(centreX - maxWidth / 2, top);
}

}  // namespace

HostLayer::HostLayer(reel::Loop& loop, double stageWidth, double stageHeight, LogSink log)
    : loop_(loop), width_(stageWidth), height_(stageHeight), log_(std::move(log)) {
    root_ = makeLayer("hostLayer");
    bannerLayer_ = makeLayer("banner");
    logoLayer_ = makeLayer("appStoreLogo");
    embedLayer_ = makeLayer("embedAd");
    fullScreenLayer_ = makeLayer("fullScreenAd");
    toastLayer_ = makeLayer("toasts");
    alertLayer_ = makeLayer("alert");
    for (const auto& layer :
         {bannerLayer_, logoLayer_, embedLayer_, fullScreenLayer_, toastLayer_, alertLayer_}) {
        root_->addChild(layer);
    }
    hook_ = loop_.addHook(reel::Loop::Phase::Tweens, [this](double now) { animate(now); });
    root_->addEventListener(reel::DisplayEvent::ADDED_TO_STAGE,
                            [this](reel::Event&) { watchStage(root_->stage()); });
    root_->addEventListener(reel::DisplayEvent::REMOVED_FROM_STAGE,
                            [this](reel::Event&) { watchStage(nullptr); });
}

void HostLayer::watchStage(reel::Stage* stage) {
    const reel::ListenerKey key = reel::ListenerKey::tagged(this, 1);
    if (watched_ == stage) return;
    if (watched_) watched_->removeEventListener(reel::DisplayEvent::ADDED, key);
    watched_ = stage;
    if (watched_) {
        watched_->addEventListener(reel::DisplayEvent::ADDED, key,
                                   [this](reel::Event&) { keepOnTop(); });
    }
}

void HostLayer::keepOnTop() {
    reel::DisplayObjectContainer* parent = root_->parent();
    if (!parent) return;
    const int last = parent->numChildren() - 1;
    if (parent->getChildAt(last) != root_.get()) parent->setChildIndex(root_.get(), last);
}

HostLayer::~HostLayer() {
    loop_.removeHook(hook_);
    watchStage(nullptr);
    root_->removeAllEventListeners();
    loop_.scheduler().cancel(fullScreenClose_);
    loop_.scheduler().cancel(embedClose_);
    // The application may hold the root longer than the host: nothing left in it may
    // call back into this object.
    root_->removeChildren();
    if (root_->parent()) root_->parent()->removeChild(root_.get());
}

std::shared_ptr<const reel::TextMeasurer> HostLayer::measurer() const {
    return root_->stage() ? root_->stage()->textMeasurer() : nullptr;
}

void HostLayer::say(const std::string& line) const {
    if (log_) log_(line);
}

void HostLayer::showToast(const std::string& text, double holdMs) {
    say("toast: " + text);
    auto card = std::make_shared<reel::Sprite>();
    card->setName("hostToast");
    card->setMouseEnabled(false);
    card->setMouseChildren(false);
    const double maxText = width_ - 2 * 30 - 2 * kToastPadding;
    auto label = makeText(measurer(), text, kToastFontSize, 0xFFFFFF, false);
    // A wrap width as wide as the text centres each of its lines.
    label->setWrapWidth(std::min(maxText, label->textWidth() + 1));
    const double w = label->boxWidth() + 2 * kToastPadding;
    const double h = label->textHeight() + 2 * kToastPadding * 0.75;
    card->graphics().beginFill(0x2E2A3A, 0.88);
    // A faint light rim keeps the card readable over dark art and the advert backdrop.
    card->graphics().lineStyle(1.5, 0xFFFFFF, 0.3);
    card->graphics().drawRoundRect(-w / 2, -h, w, h, kToastCorner);
    card->graphics().endFill();
    label->setPosition(-label->boxWidth() / 2, -h + kToastPadding * 0.75);
    card->addChild(label);
    card->setAlpha(0);
    toastLayer_->addChild(card);
    toasts_.push_back({card, loop_.nowMs(), std::max(0.0, holdMs)});
    layoutToasts();
}

void HostLayer::layoutToasts() {
    // Newest at the bottom, older ones pushed up above it.
    double bottom = height_ * kToastBottom;
    for (auto it = toasts_.rbegin(); it != toasts_.rend(); ++it) {
        it->card->setPosition(width_ / 2, bottom);
        bottom -= it->card->height() + kToastGap;
    }
}

void HostLayer::animate(double nowMs) {
    // Reordering sends no notice: a child the game brought to the front is caught here,
    // before the frame is drawn.
    keepOnTop();
    bool removed = false;
    for (auto it = toasts_.begin(); it != toasts_.end();) {
        const double t = nowMs - it->shownAt;
        const double fadeOutAt = kToastFadeInMs + it->holdMs;
        if (t >= fadeOutAt + kToastFadeOutMs) {
            toastLayer_->removeChild(it->card.get());
            it = toasts_.erase(it);
            removed = true;
            continue;
        }
        double alpha = 1;
        if (t < kToastFadeInMs) {
            alpha = t / kToastFadeInMs;
        } else if (t > fadeOutAt) {
            alpha = 1 - (t - fadeOutAt) / kToastFadeOutMs;
        }
        it->card->setAlpha(alpha);
        ++it;
    }
    if (removed) layoutToasts();
}

std::shared_ptr<reel::Sprite> HostLayer::makeButton(const std::string& name,
                                                    const std::string& label, std::uint32_t fill,
                                                    std::uint32_t textColor, double width) {
    auto button = std::make_shared<reel::Sprite>();
    button->setName(name);
    button->buttonMode = true;
    button->graphics().beginFill(fill);
    button->graphics().drawRoundRect(0, 0, width, kButtonHeight, kButtonHeight);
    button->graphics().endFill();
    auto text = makeText(measurer(), label, 17, textColor, true);
    placeText(*text, width / 2, (kButtonHeight - text->textHeight()) / 2, width - 16);
    text->setY((kButtonHeight - text->textHeight()) / 2);
    button->addChild(text);
    return button;
}

void HostLayer::showAlert(AlertRequest request) {
    say("alert: \"" + request.title + "\" \"" + request.message + "\" [" + request.yesLabel +
        (request.noLabel ? "] [" + *request.noLabel + "]" : "]"));
    alertQueue_.push_back(std::move(request));
    if (!alert_) presentNextAlert();
}

void HostLayer::presentNextAlert() {
    if (alertQueue_.empty()) return;
    AlertRequest request = std::move(alertQueue_.front());
    alertQueue_.erase(alertQueue_.begin());

    auto alert = std::make_shared<reel::Sprite>();
    alert->setName("hostAlert");
    // The backdrop covers the whole stage and takes every tap: the game waits.
    alert->graphics().beginFill(0x000000, 0.45);
    alert->graphics().drawRect(0, 0, width_, height_);
    alert->graphics().endFill();

    auto card = std::make_shared<reel::Sprite>();
    card->setName("card");
    const double inner = kAlertWidth - 2 * kAlertPadding;
    double y = kAlertPadding;
    auto title = makeText(measurer(), request.title, 20, kInk, true);
    title->setName("title");
    placeText(*title, kAlertWidth / 2, y, inner);
    if (!request.title.empty()) y += title->textHeight() + 10;
    auto message = makeText(measurer(), request.message, 16, 0x4A4458, false);
    message->setName("message");
    placeText(*message, kAlertWidth / 2, y, inner);
    if (!request.message.empty()) y += message->textHeight() + 18;

    const bool twoButtons = request.noLabel.has_value();
    const double buttonWidth = twoButtons ? (inner - 12) / 2 : inner;
    auto yes = makeButton("alertYes", request.yesLabel, kYesColor, 0xFFFFFF, buttonWidth);
    yes->setPosition(twoButtons ? kAlertPadding + buttonWidth + 12 : kAlertPadding, y);
    yes->addEventListener(reel::MouseEvent::CLICK, [this](reel::Event&) { answerAlert(true); });
    std::shared_ptr<reel::Sprite> no;
    if (twoButtons) {
        no = makeButton("alertNo", *request.noLabel, kNoColor, kInk, buttonWidth);
        no->setPosition(kAlertPadding, y);
        no->addEventListener(reel::MouseEvent::CLICK, [this](reel::Event&) { answerAlert(false); });
    }
    const double cardHeight = y + kButtonHeight + kAlertPadding;
    card->graphics().beginFill(0xFFFFFF);
    card->graphics().drawRoundRect(0, 0, kAlertWidth, cardHeight, 28);
    card->graphics().endFill();
    card->addChild(title);
    card->addChild(message);
    if (no) card->addChild(no);
    card->addChild(yes);
    card->setPosition((width_ - kAlertWidth) / 2, (height_ - cardHeight) / 2);
    alert->addChild(card);

    alertAnswer_ = std::move(request.onAnswer);
    alert_ = alert;
    alertLayer_->addChild(alert);
}

void HostLayer::answerAlert(bool yes) {
    if (!alert_) return;
    say(std::string("alert answered: ") + (yes ? "yes" : "no"));
    // The button whose listener runs this is inside the alert: keep the alert alive
    // until the delivery is over, and take the answer out before anything can replace it.
    auto closing = alert_;
    auto answer = std::move(alertAnswer_);
    alertAnswer_ = nullptr;
    alert_ = nullptr;
    alertLayer_->removeChild(closing.get());
    loop_.post([closing] {});
    if (answer) answer(yes);
    if (!alert_) presentNextAlert();
}

void HostLayer::showFullScreenAd(const std::string& label, double closeAfterMs,
                                 std::function<void()> onClose) {
    say("advert: " + label);
    closeFullScreenAd();
    auto ad = std::make_shared<reel::Sprite>();
    ad->setName("fullScreenAdCard");
    ad->graphics().beginFill(0x1E1B2E, 0.94);
    ad->graphics().drawRect(0, 0, width_, height_);
    ad->graphics().endFill();
    const double cardW = width_ - 70;
    const double cardH = 190;
    ad->graphics().beginFill(0xFFF6E8);
    ad->graphics().drawRoundRect(35, (height_ - cardH) / 2, cardW, cardH, 30);
    ad->graphics().endFill();
    auto title = makeText(measurer(), label, 24, kInk, true);
    placeText(*title, width_ / 2, height_ / 2 - 40, cardW - 30);
    auto hint = makeText(measurer(), "Tap to close", 14, 0x8A829C, false);
    placeText(*hint, width_ / 2, height_ / 2 + 20, cardW - 30);
    ad->addChild(title);
    ad->addChild(hint);
    ad->addEventListener(reel::MouseEvent::CLICK, [this](reel::Event&) { closeFullScreenAd(); });
    fullScreenLayer_->addChild(ad);
    fullScreenOnClose_ = std::move(onClose);
    fullScreenClose_ = loop_.scheduler().after(closeAfterMs, [this] {
        fullScreenClose_ = 0;
        closeFullScreenAd();
    });
}

bool HostLayer::fullScreenAdShowing() const {
    return fullScreenLayer_->numChildren() > 0;
}

void HostLayer::closeFullScreenAd() {
    loop_.scheduler().cancel(fullScreenClose_);
    fullScreenClose_ = 0;
    if (!fullScreenAdShowing()) return;
    auto closing = fullScreenLayer_->removeChildAt(0);
    loop_.post([closing] {});
    say("advert closed");
    auto onClose = std::move(fullScreenOnClose_);
    fullScreenOnClose_ = nullptr;
    if (onClose) onClose();
}

void HostLayer::setBannerVisible(bool visible) {
    if (visible == bannerVisible()) return;
    say(std::string("banner: ") + (visible ? "shown" : "hidden"));
    if (!visible) {
        auto closing = bannerLayer_->removeChildAt(0);
        loop_.post([closing] {});
        return;
    }
    auto banner = std::make_shared<reel::Sprite>();
    banner->setName("bannerStrip");
    banner->graphics().beginFill(0xF3EFFA);
    banner->graphics().drawRect(0, height_ - kBannerHeight, width_, kBannerHeight);
    banner->graphics().endFill();
    banner->graphics().lineStyle(1, 0xCFC7E0);
    banner->graphics().moveTo(0, height_ - kBannerHeight);
    banner->graphics().lineTo(width_, height_ - kBannerHeight);
    auto text = makeText(measurer(), "Advert banner", 14, 0x8A829C, false);
    placeText(*text, width_ / 2, height_ - kBannerHeight / 2 - text->textHeight() / 2, width_);
    banner->addChild(text);
    banner->addEventListener(reel::MouseEvent::CLICK,
                             [this](reel::Event&) { say("banner tapped"); });
    bannerLayer_->addChild(banner);
}

bool HostLayer::bannerVisible() const {
    return bannerLayer_->numChildren() > 0;
}

void HostLayer::showEmbedAd(double closeAfterMs) {
    say("embedded advert");
    closeEmbedAd();
    auto card = std::make_shared<reel::Sprite>();
    card->setName("embedAdCard");
    const double x = (width_ - kEmbedWidth) / 2;
    const double y = height_ * 0.5 - kEmbedHeight / 2;
    card->graphics().beginFill(0xFFFFFF, 0.97);
    card->graphics().lineStyle(2, 0xCFC7E0);
    card->graphics().drawRoundRect(x, y, kEmbedWidth, kEmbedHeight, 24);
    card->graphics().endFill();
    auto title = makeText(measurer(), "Advert", 18, kInk, true);
    placeText(*title, width_ / 2, y + 30, kEmbedWidth - 20);
    auto hint = makeText(measurer(), "Tap to close", 12, 0x8A829C, false);
    placeText(*hint, width_ / 2, y + 70, kEmbedWidth - 20);
    card->addChild(title);
    card->addChild(hint);
    card->addEventListener(reel::MouseEvent::CLICK, [this](reel::Event&) { closeEmbedAd(); });
    embedLayer_->addChild(card);
    embedClose_ = loop_.scheduler().after(closeAfterMs, [this] {
        embedClose_ = 0;
        closeEmbedAd();
    });
}

bool HostLayer::embedAdShowing() const {
    return embedLayer_->numChildren() > 0;
}

void HostLayer::closeEmbedAd() {
    loop_.scheduler().cancel(embedClose_);
    embedClose_ = 0;
    if (!embedAdShowing()) return;
    auto closing = embedLayer_->removeChildAt(0);
    loop_.post([closing] {});
    say("embedded advert closed");
}

void HostLayer::setAppStoreLogoVisible(bool visible, std::function<void()> onTap) {
    logoTap_ = std::move(onTap);
    if (visible == appStoreLogoVisible()) return;
    say(std::string("more-games badge: ") + (visible ? "shown" : "hidden"));
    if (!visible) {
        auto closing = logoLayer_->removeChildAt(0);
        loop_.post([closing] {});
        return;
    }
    auto badge = std::make_shared<reel::Sprite>();
    badge->setName("appStoreBadge");
    badge->buttonMode = true;
    const double cx = width_ - kLogoRadius - 10;
    const double cy = kLogoRadius + 10;
    badge->graphics().beginFill(0xFF8A3D);
    badge->graphics().lineStyle(3, 0xFFFFFF);
    badge->graphics().drawCircle(cx, cy, kLogoRadius);
    badge->graphics().endFill();
    auto text = makeText(measurer(), "More\ngames", 10, 0xFFFFFF, true);
    placeText(*text, cx, 0, 2 * kLogoRadius);
    text->setY(cy - text->textHeight() / 2);
    badge->addChild(text);
    badge->addEventListener(reel::MouseEvent::CLICK, [this](reel::Event&) {
        say("more-games badge tapped");
        if (logoTap_) {
            auto tap = logoTap_;
            tap();
        }
    });
    logoLayer_->addChild(badge);
}

bool HostLayer::appStoreLogoVisible() const {
    return logoLayer_->numChildren() > 0;
}

}  // namespace kh::host
