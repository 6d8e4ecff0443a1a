#pragma once

#include "reel/core/Scheduler.h"
#include "reel/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kh {

class StatePart;

class GameModuleBase;
class MainBase;
class MovieLink;

// The placeholder the main module registers and stacks in a movie's place. Shown, it
// puts up the loading screen, waits, loads the movie by name and fades the movie's root
// in as its content; disposed, it reports the time spent, unloads the movie and lets go
// of the content. It can be shown and disposed any number of times.
class LoaderModule : public reel::Sprite {
  public:
    // Symbols of the game's shared art for the loading screen.
    static constexpr const char* LOADING_BACKDROP_SYMBOL = "ModuleLoadingBG";
    static constexpr const char* LOADING_CLIP_SYMBOL = "ModuleLoading";
    // The loading screen stands this long before the movie shows; the movie is asked for
    // this far into it (after the slide that brought it); in ms.
    static constexpr double LOAD_DELAY_MS = 1000;
    static constexpr double REQUEST_AFTER_MS = 500;
    // The content arrives at alpha 0, waits this long behind the loading screen while its
    // art is drawn ahead, then fades in over FADE_IN_SECONDS; in seconds.
    static constexpr double FADE_IN_DELAY_SECONDS = 0.4;
    static constexpr double FADE_IN_SECONDS = 0.5;
    // How long the failure toast shows, in ms.
    static constexpr int FAILURE_TOAST_MS = 10000;
    // The technical words of a failed load, with the movie's name: always in the log, as
    // the host's toast only in debug mode or where no picture is shown.
    static constexpr const char* LOAD_FAILED_MESSAGE = "模块加载失败：";
    // The picture a failed load shows instead of the spinning paw (no words: the players
    // cannot read), and the time after which the module leaves, the toast's, in ms.
    static constexpr const char* LOAD_FAILED_SYMBOL = "ModuleLoadFailed";
    static constexpr double LEAVE_AFTER_FAILURE_MS = FAILURE_TOAST_MS;

    // Puts the shared loading screen, hidden, where `main` has it drawn ahead, unless a
    // module shows it: the next level's slide brings it in without drawing it anew.
    static void drawLoadingScreenAhead(MainBase& main);

    explicit LoaderModule(std::string movieName);
    ~LoaderModule() override;

    const std::string& movieName() const { return movieName_; }
    MainBase* mainBase() const { return mainBase_; }
    const std::shared_ptr<GameModuleBase>& content() const { return content_; }

    // Disposes and starts again: the movie is loaded anew behind the loading screen.
    void reset();
    // Reports the time spent and lets go of the content and the movie. Harmless when
    // repeated; the loading screen, if still up, stays.
    virtual void dispose();

    // Whether the loading screen is up, and whether the delay or a load is under way.
    bool isLoadingScreenShown() const;
    bool isWaitingToLoad() const { return delay_ != 0; }
    bool hasMovie() const { return movie_ != nullptr; }
    // The failure picture, while a failed load shows it.
    const std::shared_ptr<reel::DisplayObject>& failurePicture() const { return failure_; }

    // The loading screen shared by every loader module, made on first need; forgets it
    // (tests call it between cases).
    static void resetSharedLoadingScreen();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

  protected:
    // Makes `module` the content: notes the game clock and adds it in front.
    virtual void setContent(std::shared_ptr<GameModuleBase> module);
    // Whole seconds since the content was set.
    std::int64_t secondsSinceStart() const;
    // Asks the module that opened this one to close it: run when a failed load has shown
    // its picture for LEAVE_AFTER_FAILURE_MS, or the child tapped it. Nothing by default.
    virtual void leaveAfterFailure() {}

    // Game-clock time in ms at which the current content was set.
    double moduleStartTime = 0;

  private:
    friend class MainBase;
    void setMainBase(MainBase* main) { mainBase_ = main; }

    void onAddedToStage(reel::Event& event);
    void start();
    void showLoadingScreen();
    void hideLoadingScreen();
    void requestMovie();
    // The loading screen's time is over: what arrived meanwhile is shown.
    void arrivedInTime();
    void movieReady(const std::shared_ptr<reel::DisplayObject>& root, std::string className);
    void movieFailed(const std::string& reason);
    void showFailurePicture();
    void removeFailurePicture();
    void onFailurePictureClick(reel::Event& event);
    void leaveNow();

    std::string movieName_;
    MainBase* mainBase_ = nullptr;
    std::shared_ptr<GameModuleBase> content_;
    // The property registry's keys when the content arrived: what is registered later and
    // left off the stage at the close (a closed popup's buttons) belongs to the content.
    std::vector<std::string> keysBeforeContent_;
    // The popups opened while this module is shown are its own: they close with it.
    std::uint64_t popupScope_ = 0;
    std::string contentClass_;
    std::unique_ptr<MovieLink> movie_;
    // What the movie's load gave before the loading screen's time was over.
    struct Arrival {
        std::shared_ptr<reel::DisplayObject> root;
        std::string className;
        bool failed = false;
        std::string reason;
    };
    Arrival arrival_;
    reel::TaskId delay_ = 0;
    reel::TaskId request_ = 0;
    std::shared_ptr<reel::DisplayObject> failure_;
    reel::TaskId leaveTask_ = 0;
};

}  // namespace kh
