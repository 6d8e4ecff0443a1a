#pragma once

#include "AppOptions.h"
#include "GameSession.h"

#include <optional>
#include <string>

namespace kh::app {

// kittyheart: the game's session run by the window runner, or headless by the headless
// runner (a script, the autoplay, a screenshot).
class Application {
  public:
    explicit Application(const AppOptions& options);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the window or the headless runner to the end; the process exit status.
    int run();

  private:
    int runHeadless();
    int runWindow();

    const AppOptions options_;
    // Built before the session: the logs of an earlier version are moved before the new
    // log opens.
    SessionSettings settings_;
    std::optional<std::string> movedLogs_;
    GameSession session_;
};

}  // namespace kh::app
