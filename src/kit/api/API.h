#pragma once

#include "reel/core/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace kh {

class StatePart;

// The bridge to the host shell's service function. The host installs that function in
// the process-wide named slot whenever it is ready; the bridge looks for it from its
// first use, every 100 ms for at most 100 ticks, and carries the facades' commands over
// a queued path (held back until the host is there) or an immediate path (made only
// while the host is there). All state is process-wide: there is one bridge per game.
class API {
  public:
    // Callbacks and observers are compared by identity, so they are shared handles: the
    // same handle registered twice is held once.
    using ReadyCallback = std::shared_ptr<const std::function<void()>>;
    using CallHandler = std::shared_ptr<const std::function<void(const std::string& name)>>;

    // Idle until first use; Ready and GivenUp are final.
    enum class State { Idle, Searching, Ready, GivenUp };

    static constexpr const char* SLOT_NAME = "__rig_kit_api__";
    static constexpr const char* INIT_COMMAND = "PLUMTOY_API_INIT";
    // The version of the host-kit interface this game speaks.
    static constexpr const char* VERSION = "3.2";
    // Detection polls every 100 ms, 100 times after the first look.
    static constexpr double DETECT_PERIOD_MS = 100.0;
    static constexpr int DETECT_TICKS = 100;

    // Runs the callback at once when the host is there, else once it is found.
    static void registerAPIReadyCallback(const ReadyCallback& callback);
    // A fresh function each call, so two registrations are two callbacks.
    static void registerAPIReadyCallback(std::function<void()> callback);

    static std::string version();
    static bool isReady();

    static State state();
    // Forgets the host, the queue, the callbacks and the observers and stops searching
    // (tests call it between cases, before the loop it searched on goes away).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

    // Host-kit internals for the parts of the game that need them; not part of the
    // surface that scenes and levels use.
    struct API_internal {
        // Observers hear the name of every command that is requested.
        static void addAPICallHandler(const CallHandler& observer);
        static void removeAPICallHandler(const CallHandler& observer);
    };

  private:
    friend class UtilsAPI;
    friend class AdAPI;
    friend class AppWallAPI;
    friend class GameSettings;
    friend struct APITestPeer;

    // Queued path: sent now when the host is there, else held until it is found.
    static void addAPICall(const std::string& name, reel::Value args = nullptr);
    // Immediate path: the host's answer, or null without a word to anyone when the host
    // is missing.
    static reel::Value apiCall(const std::string& name, const reel::Value& args = nullptr);

    static void ensureStarted();
    static void detectStep();
};

}  // namespace kh
