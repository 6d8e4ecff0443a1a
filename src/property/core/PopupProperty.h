#pragma once

#include "property/inner/PropertyBase.h"

#include <cstdint>
#include <memory>

namespace reel {
class DisplayObject;
class Event;
class Sound;
class Sprite;
}  // namespace reel

namespace kh {

class StatePart;

// Shows its panel as a modal popup: on top of the whole stage, centred and fitted to a
// share of it, over a dimming backdrop that takes every press outside the panel, with a
// growing, fading-in entrance and the host's banner advert hidden meanwhile. Ending it
// (removal by its key, the panel's close event, or a click outside when asked for)
// shrinks and fades it out and takes panel and backdrop off the stage.
//
// From opening on, the property's display object is a wrapper around the panel, so a
// removal by the panel finds nothing: popups are removed by key.
//
// A popup belongs to the scope open when it opened (a level, a mini-game: whoever
// opened one with openScope()); closing that scope closes the popup at once, with no
// exit to wait for, whether it is opening, open or on its way out.
class PopupProperty : public PropertyBase {
  public:
    using SoundPtr = std::shared_ptr<const reel::Sound>;
    // Names a scope; 0 is none (popups of the shell's own screens).
    using Scope = std::uint64_t;

    // The panel raises this to close its popup.
    static constexpr const char* CLOSE = "close";
    // Opacity of the black backdrop.
    static constexpr double BACKDROP_ALPHA = 0.4;
    // Measured in seconds.
    static constexpr double OPEN_SECONDS = 0.6;
    static constexpr double CLOSE_SECONDS = 0.3;
    // Share of its size the popup shrinks to on its way out.
    static constexpr double CLOSED_SCALE = 0.3;

    explicit PopupProperty(bool removeWhenClickOutside = false, SoundPtr openSound = nullptr,
                           double scaleNum = 0.6);
    ~PopupProperty() override;

    bool removeWhenClickOutside() const { return removeWhenClickOutside_; }
    double scaleNum() const { return scaleNum_; }
    const SoundPtr& openSound() const { return openSound_; }
    // Whether the banner advert was visible when the popup opened.
    bool bannerAdVisible() const { return bannerAdVisible_; }
    // The panel, the wrapper around it and the backdrop, while the popup is open or
    // closing.
    const std::shared_ptr<reel::DisplayObject>& panel() const { return panel_; }
    const std::shared_ptr<reel::Sprite>& wrapper() const { return wrapper_; }
    const std::shared_ptr<reel::Sprite>& backdrop() const { return backdrop_; }
    // The scope the popup opened in.
    Scope scope() const { return scope_; }

    // Popups opened from now on belong to a new scope, until it or one opened before it
    // is closed.
    static Scope openScope();
    // Closes at once every popup of `scope` and of the scopes opened after it, and ends
    // those scopes. An ended scope closes nothing.
    static void closeScope(Scope scope);
    // How many popups are on the stage (opening, open or on their way out).
    static std::size_t shownCount();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

  protected:
    void init() override;
    void dispose() override;

  private:
    void onClose(reel::Event& event);
    void onBackdropClick(reel::Event& event);
    void stopListening();
    // The end of the exit animation: forgets what that opening made.
    void finishExit(const std::shared_ptr<reel::DisplayObject>& wrapper,
                    const std::shared_ptr<reel::Sprite>& backdrop);
    // Ends the popup now: its exit, if any, is cut short.
    void closeAtOnce();

    bool removeWhenClickOutside_;
    SoundPtr openSound_;
    double scaleNum_;
    bool bannerAdVisible_ = false;
    // Set while the popup closes with no exit to wait for.
    bool atOnce_ = false;
    Scope scope_ = 0;
    std::shared_ptr<reel::DisplayObject> panel_;
    std::shared_ptr<reel::Sprite> wrapper_;
    std::shared_ptr<reel::Sprite> backdrop_;
};

}  // namespace kh
