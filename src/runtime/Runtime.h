#pragma once

#include "runtime/StateSlot.h"

#include <functional>
#include <string>

namespace reel {
class ArtRegistry;
class Loop;
class MovieLoader;
class Platform;
class Renderer;
class SoundSystem;
class Stage;
class TweenManager;
}  // namespace reel

namespace kh {

// The engine services the game reaches from its process-wide facades. The game state
// (the session's, a test world's) holds them as its first part and installs them at
// start; nothing here owns the services themselves. Fields are added as the game needs
// more of the engine.
struct Runtime {
    reel::Loop* loop = nullptr;
    reel::Stage* stage = nullptr;
    reel::TweenManager* tweens = nullptr;
    // Device facts, the stores, private files and native extensions.
    reel::Platform* platform = nullptr;
    // Background music and effects; snapshots of sliding screens; the loaded art.
    reel::SoundSystem* sound = nullptr;
    reel::Renderer* renderer = nullptr;
    reel::ArtRegistry* art = nullptr;
    // Level and mini-game movies, loaded by name.
    reel::MovieLoader* movies = nullptr;
    // Lines for the application's log (why a movie failed, for one); none drops them.
    std::function<void(const std::string&)> log;

    // The services of the game state that stands; throws when none does.
    static Runtime& get();
    // The same, or null when no game state stands (a destructor running after it).
    static Runtime* find();
    static void install(const Runtime& services);
    // Writes one line to the log, if there is one (and a game state stands).
    static void logLine(const std::string& line);
    // Forgets every service.
    static void reset();
    // This part of the game state, for the state object to own.
    static StatePart makeState();
};

}  // namespace kh
