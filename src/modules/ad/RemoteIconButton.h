#pragma once

#include "modules/ad/PromoButtonBase.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace reel {
class DisplayObject;
class Event;
}  // namespace reel

namespace kh {

// A promotion button that shows one icon: built-in art first, then, once it has
// arrived, a logo picture fetched from the remote configuration's address. It starts
// hidden and initialises itself on the tick after it first reaches the stage.
class RemoteIconButton : public PromoButtonBase {
  public:
    ~RemoteIconButton() override;

    // Fetches the picture at `address` and makes it the icon once it has arrived; a
    // failed fetch keeps the current icon. Empty addresses are ignored. A later call
    // supersedes a fetch still under way.
    void useRemoteAssets(std::string_view address);

    // The display object shown as the icon, or null.
    const std::shared_ptr<reel::DisplayObject>& content() const { return content_; }

    void dispose() override;

  protected:
    explicit RemoteIconButton(int iconSize);

    // Run by create() once the button is owned.
    void startListening();
    virtual void initialize() = 0;

    // Makes `content` the icon: beneath everything else, sized to the button and
    // centred on its origin, with a fresh click sound, and for a picture smoothing and
    // a fresh breath. False (the icon unchanged) for a null content.
    bool setContent(std::shared_ptr<reel::DisplayObject> content);
    void layout() override;

    // The remote configuration arrived (or had already); run once.
    virtual void onConfigReady() = 0;
    // Waits for the remote configuration unless it is there already; either way
    // onConfigReady runs once.
    void whenConfigReady();

  private:
    void onFirstAddedToStage(reel::Event& event);
    void onConfigComplete(reel::Event& event);

    std::shared_ptr<reel::DisplayObject> content_;
    std::weak_ptr<PropertyBase> clickSound_;
    std::weak_ptr<PropertyBase> breathe_;
    // Tells a logo that arrives late from the one asked for last.
    std::uint64_t fetchSerial_ = 0;
    bool waitingForConfig_ = false;
};

}  // namespace kh
