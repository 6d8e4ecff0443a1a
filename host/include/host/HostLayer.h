#pragma once

#include "host/HostLog.h"
#include "reel/core/Loop.h"
#include "reel/core/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace reel {
class DisplayObject;
class Sprite;
class Stage;
class TextMeasurer;
}  // namespace reel

namespace kh::host {

// What the host draws over the game: toasts, the modal alert, advert placeholders and
// the more-games badge, all inside one container that the application places on the
// stage. The container keeps itself the last child of its parent, so no popup that the
// game adds later covers it. Everything shown is also logged.
//
// Children of the layer, bottom to top, by name: "banner", "appStoreLogo", "embedAd",
// "fullScreenAd", "toasts", "alert".
class HostLayer {
  public:
    struct AlertRequest {
        std::string title;
        std::string message;
        std::string yesLabel = "YES";
        std::optional<std::string> noLabel;
        // Called with true for yes, false for no.
        std::function<void(bool yes)> onAnswer;
    };

    HostLayer(reel::Loop& loop, double stageWidth, double stageHeight, LogSink log);
    ~HostLayer();
    HostLayer(const HostLayer&) = delete;
    HostLayer& operator=(const HostLayer&) = delete;

    // The container to place topmost on the stage.
    const std::shared_ptr<reel::Sprite>& root() const { return root_; }

    // A rounded card near the bottom that fades out after `holdMs`. Toasts shown while
    // others are up stack above them.
    void showToast(const std::string& text, double holdMs);
    std::size_t toastCount() const { return toasts_.size(); }

    // Modal: blocks the pointer from the game until answered. Alerts asked for while
    // one is up wait their turn.
    void showAlert(AlertRequest request);
    bool alertShowing() const { return alert_ != nullptr; }
    std::size_t alertsWaiting() const { return alertQueue_.size(); }

    // A full-screen advert card that closes after `closeAfterMs` or on a tap; `onClose`
    // runs when it goes.
    void showFullScreenAd(const std::string& label, double closeAfterMs,
                          std::function<void()> onClose = {});
    bool fullScreenAdShowing() const;
    void setBannerVisible(bool visible);
    bool bannerVisible() const;
    // A small card inside the game's interface that closes after `closeAfterMs` or on
    // a tap.
    void showEmbedAd(double closeAfterMs);
    bool embedAdShowing() const;
    // The host's own more-games badge; `onTap` runs when it is tapped.
    void setAppStoreLogoVisible(bool visible, std::function<void()> onTap = {});
    bool appStoreLogoVisible() const;

  private:
    struct Toast {
        std::shared_ptr<reel::Sprite> card;
        double shownAt = 0;
        double holdMs = 0;
    };

    void animate(double nowMs);
    void watchStage(reel::Stage* stage);
    void keepOnTop();
    void layoutToasts();
    void presentNextAlert();
    void answerAlert(bool yes);
    void closeFullScreenAd();
    void closeEmbedAd();
    std::shared_ptr<reel::Sprite> makeButton(const std::string& name, const std::string& label,
                                             std::uint32_t fill, std::uint32_t textColor,
                                             double width);
    void say(const std::string& line) const;
    std::shared_ptr<const reel::TextMeasurer> measurer() const;

    reel::Loop& loop_;
    double width_;
    double height_;
    LogSink log_;
    reel::Loop::HookId hook_ = 0;
    // The stage whose additions the layer watches, to stay above them.
    reel::Stage* watched_ = nullptr;

    std::shared_ptr<reel::Sprite> root_;
    std::shared_ptr<reel::Sprite> bannerLayer_;
    std::shared_ptr<reel::Sprite> logoLayer_;
    std::shared_ptr<reel::Sprite> embedLayer_;
    std::shared_ptr<reel::Sprite> fullScreenLayer_;
    std::shared_ptr<reel::Sprite> toastLayer_;
    std::shared_ptr<reel::Sprite> alertLayer_;

    std::vector<Toast> toasts_;
    std::shared_ptr<reel::Sprite> alert_;
    std::function<void(bool)> alertAnswer_;
    std::vector<AlertRequest> alertQueue_;
    reel::TaskId fullScreenClose_ = 0;
    std::function<void()> fullScreenOnClose_;
    reel::TaskId embedClose_ = 0;
    std::function<void()> logoTap_;
};

}  // namespace kh::host
