#pragma once

#include "game/ISmartGame.h"
#include "game/LoaderModule.h"

#include <optional>
#include <string>

namespace kh {

// The loader module of a mini-game: it records the mini-game's outcome and hands it to
// whoever opened it once the mini-game is closed.
class SmartGameModule : public LoaderModule {
  public:
    SmartGameModule(std::string gameID, std::string movieName);
    ~SmartGameModule() override;

    const std::string& gameID() const { return gameID_; }
    // Set by the level module that opens the mini-game.
    std::optional<std::string> actionID;
    SmartGameCallback resultCallBack;

    // Kept between visits: a visit without an outcome reports the previous one.
    bool succeeded() const { return success_; }

    // Hands the outcome to the result callback (once), then disposes as every loader does.
    void dispose() override;

  protected:
    void setContent(std::shared_ptr<GameModuleBase> module) override;
    // A mini-game that cannot be opened exits, neither won nor lost.
    void leaveAfterFailure() override;

  private:
    void onSuccess(reel::Event& event);
    void onFail(reel::Event& event);
    void recordOutcome(bool success);
    void stopListening();

    std::string gameID_;
    bool success_ = false;
};

}  // namespace kh
