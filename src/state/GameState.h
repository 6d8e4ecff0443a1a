#pragma once

#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <functional>
#include <string>

namespace reel {
class ArtRegistry;
class Engine;
class MovieLoader;
class Platform;
class Renderer;
class SoundSystem;
}  // namespace reel

namespace kh {

// What the game runs on, built by whoever owns the game state (the application's
// session, a test world); nothing here owns it.
struct GameServices {
    reel::Engine* engine = nullptr;
    // None: the game runs without device facts, stores or private files.
    reel::Platform* platform = nullptr;
    reel::SoundSystem* sound = nullptr;
    // Draws the snapshots of sliding screens.
    reel::Renderer* snapshots = nullptr;
    reel::ArtRegistry* art = nullptr;
    reel::MovieLoader* movies = nullptr;
    std::function<void(const std::string&)> log;
};

// The game's process-wide state in one object: every static facade of the game
// (API, IO, GameInfo, PropertyManager, ...) keeps its state in a part of it and reaches
// that part while the object lives; with no game state a facade throws. The parts are
// members in the order they are built, the engine services first, so destroying the
// object is the reset: the registries that hold display objects, timers and listeners
// go first (they may still reach the loop and the store), then the host kit and the
// device metrics, then the store (its pending warnings sit on the runtime's loop), and
// last the service slot and the engine services. One game state at a time; a level
// program's own class-wide state is the level's to reset, before this goes.
class GameState {
  public:
    explicit GameState(const GameServices& services);
    // The same on services wired by hand (a tool on a bare loop).
    explicit GameState(const Runtime& services);
    ~GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // The runtime services the game's facades reach, wired from what it runs on: the
    // one wiring of the session and of a test world.
    static Runtime wire(const GameServices& services);
    // Installs the services again, after one of them is replaced.
    void install(const GameServices& services);
    void install(const Runtime& services);

  private:
    StatePart runtime_;
    // The host's service function; emptied when the host kit is gone.
    StatePart serviceSlot_;
    StatePart api_;
    StatePart io_;
    StatePart gameInfo_;
    StatePart layoutUtils_;
    StatePart adApi_;
    StatePart pushContent_;
    StatePart configData_;
    StatePart playAids_;
    StatePart notificationCount_;
    StatePart loadingScreen_;
    StatePart soundAssets_;
    StatePart backgroundMusic_;
    StatePart soundButton_;
    StatePart popups_;
    StatePart snapshotExclusions_;
    StatePart globalEvents_;
    StatePart callLater_;
    StatePart tips_;
    StatePart properties_;
    StatePart parentalGate_;
};

}  // namespace kh
