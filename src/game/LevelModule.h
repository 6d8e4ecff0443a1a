#pragma once

#include "game/ISmartGame.h"
#include "game/LoaderModule.h"

#include <optional>
#include <string>

namespace kh {

// The loader module of a level: it times the level to its completion and opens the
// mini-games the level asks for.
class LevelModule : public LoaderModule, public ISmartGameHost {
  public:
    static constexpr const char* MINI_GAME_NOT_FOUND_MESSAGE = "未找到小游戏:";

    LevelModule(std::string levelID, std::string movieName);
    ~LevelModule() override;

    const std::string& levelID() const { return levelID_; }

    void dispose() override;

    // In debug builds the mini-game counts as won at once and none is shown. An id the
    // main module does not know shows a toast and the callback is never called.
    void __enterSmartGame__(const std::string& id, SmartGameCallback callback = nullptr,
                            std::optional<std::string> actionID = std::nullopt) override;

  protected:
    void setContent(std::shared_ptr<GameModuleBase> module) override;
    // A level that cannot be opened quits, as its home button would.
    void leaveAfterFailure() override;

  private:
    void onContentComplete(reel::Event& event);

    std::string levelID_;
};

}  // namespace kh
