#pragma once

#include "reel/display/Sprite.h"

#include <memory>
#include <optional>
#include <string>

namespace reel {
class Event;
class Sound;
class SoundChannel;
}  // namespace reel

namespace kh {

class StatePart;

// A screen-sized piece of game content: it has a module id, may own one looping
// background track (on the music stack while the module is on the stage) and may
// schedule one reminder notification per module id for the life of the installation.
class GameModuleBase : public reel::Sprite {
  public:
    using SoundPtr = std::shared_ptr<const reel::Sound>;

    // The reminder waits this long after the request, in ms.
    static constexpr double NOTIFICATION_DELAY_MS = 5000;
    static constexpr int NOTIFICATION_BASE_ID = 100;
    static constexpr const char* NOTIFICATION_KEY_PREFIX = "_LevelBase_LN_set_";

    explicit GameModuleBase(std::optional<std::string> moduleID);
    ~GameModuleBase() override;

    const std::optional<std::string>& moduleID() const { return moduleID_; }

    // Gives the module its background loop, once; a second call throws GameError.
    void setBackgroundSound(SoundPtr sound);
    const SoundPtr& backgroundSound() const { return bgSound_; }
    // 0..1, applied at once to the loop's channel while it plays.
    void setBackgroundSoundVolume(double volume);
    double getBackgroundSoundVolume() const { return bgSoundVolume; }

    // Schedules the module's reminder after NOTIFICATION_DELAY_MS, unless one was ever
    // scheduled for this module id.
    void setLocalNotification(const std::string& title, const std::string& message);

    // How many reminders this run has asked for; reset() forgets them (tests).
    static int notificationCount();
    static void resetNotificationCount();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

  protected:
    double bgSoundVolume = 1;

    // The channel the loop plays on while the module is on the stage.
    const std::shared_ptr<reel::SoundChannel>& backgroundChannel() const { return bgChannel_; }

  private:
    void onAddedToStage(reel::Event& event);
    void onRemovedFromStage(reel::Event& event);
    void startBackgroundSound();

    std::optional<std::string> moduleID_;
    SoundPtr bgSound_;
    std::shared_ptr<reel::SoundChannel> bgChannel_;
};

}  // namespace kh
