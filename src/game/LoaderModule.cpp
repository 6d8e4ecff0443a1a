#include "game/LoaderModule.h"

#include "game/GameModuleBase.h"
#include "game/MainBase.h"
#include "game/MovieLink.h"
#include "kit/api/GameSettings.h"
#include "kit/api/UtilsAPI.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyBase.h"
#include "property/inner/PropertyManager.h"
#include "reel/art/ArtRegistry.h"
#include "reel/core/Loop.h"
#include "reel/display/Bitmap.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <cmath>
#include <unordered_set>
#include <vector>

namespace kh {

namespace {

// The loading clip is this many points wide on a phone, and this much larger on a pad.
constexpr double kLoadingClipPoints = 60;
constexpr double kPadEnlargement = 1.3;

struct LoadingScreen {
    std::shared_ptr<reel::DisplayObject> backdrop;
    std::shared_ptr<reel::DisplayObject> clip;
};

StateSlot<LoadingScreen> slot("LoaderModule");

LoadingScreen& sharedLoadingScreen() {
    return slot.get();
}

// A missing symbol leaves an empty placeholder rather than a game that cannot load.
std::shared_ptr<reel::DisplayObject> createArt(const char* symbol) {
    reel::ArtRegistry* art = Runtime::get().art;
    if (art && art->has(symbol)) {
        try {
            return art->create(symbol);
        } catch (const reel::ArtError&) {
        }
    }
    return std::make_shared<reel::Sprite>();
}

LoadingScreen& loadingScreen() {
    LoadingScreen& screen = sharedLoadingScreen();
    if (!screen.backdrop) {
        screen.backdrop = createArt(LoaderModule::LOADING_BACKDROP_SYMBOL);
        screen.backdrop->setWidth(GameInfo::stageOriginalWidth());
        screen.backdrop->setHeight(GameInfo::stageOriginalHeight());
    }
    if (!screen.clip) {
        screen.clip = createArt(LoaderModule::LOADING_CLIP_SYMBOL);
        double points = kLoadingClipPoints * GameInfo::dpiScaleFactor() *
                        (GameInfo::isPad() ? kPadEnlargement : 1.0);
        LayoutUtils::adjustWidthTo(*screen.clip, LayoutUtils::screenWidthToStageWidth(points));
        screen.clip->setPosition(GameInfo::stageOriginalWidth() / 2,
                                 GameInfo::stageOriginalHeight() / 2);
    }
    return screen;
}

void bringInFront(reel::DisplayObjectContainer& parent,
                  const std::shared_ptr<reel::DisplayObject>& child) {
    if (child->parent() == &parent) {
        parent.setChildIndex(child.get(), parent.numChildren() - 1);
    } else {
        parent.addChild(child);
    }
}

void collectSubtree(const std::shared_ptr<reel::DisplayObject>& root,
                    std::vector<std::shared_ptr<reel::DisplayObject>>& out) {
    out.push_back(root);
    if (auto* container = root->asContainer()) {
        for (const auto& child : container->children()) collectSubtree(child, out);
    }
}

}  // namespace

LoaderModule::LoaderModule(std::string movieName) : movieName_(std::move(movieName)) {
    addEventListener(reel::DisplayEvent::ADDED_TO_STAGE, this, &LoaderModule::onAddedToStage);
}

LoaderModule::~LoaderModule() {
    if (reel::Loop* loop = Runtime::get().loop) {
        if (delay_) loop->scheduler().cancel(delay_);
        if (request_) loop->scheduler().cancel(request_);
        if (leaveTask_) loop->scheduler().cancel(leaveTask_);
    }
    if (LoadingScreen& screen = sharedLoadingScreen(); screen.backdrop)
        screen.backdrop->removeEventListener(reel::MouseEvent::CLICK, this,
                                             &LoaderModule::onFailurePictureClick);
}

void LoaderModule::resetSharedLoadingScreen() {
    sharedLoadingScreen() = LoadingScreen{};
}

bool LoaderModule::isLoadingScreenShown() const {
    const LoadingScreen& screen = sharedLoadingScreen();
    return screen.backdrop && screen.backdrop->parent() == this;
}

void LoaderModule::reset() {
    dispose();
    if (stage()) start();
}

void LoaderModule::onAddedToStage(reel::Event&) {
    start();
}

void LoaderModule::start() {
    if (!popupScope_) popupScope_ = PopupProperty::openScope();
    // Shown again without a dispose in between: a fresh root of the class it had, at once.
    if (!contentClass_.empty() && movie_) {
        if (auto module =
                std::dynamic_pointer_cast<GameModuleBase>(movie_->create(contentClass_))) {
            if (content_ && content_->parent() == this) removeChild(content_.get());
            setContent(std::move(module));
            return;
        }
    }
    // Already showing or loading: a second start would load the movie twice.
    if (content_ || delay_ || movie_) return;
    showLoadingScreen();
    // The files, where they must be fetched, come while the loading screen stands.
    MovieLink::prefetch(movieName_);
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) {
        requestMovie();
        return;
    }
    // The movie is asked for while the loading screen stands (once the slide that brought
    // it is over) and what arrives waits for the end of the loading screen's time: the
    // slide's pictures, reading the movie's art and building the level each fall on a
    // frame of their own.
    std::weak_ptr<reel::DisplayObject> self = shared();
    delay_ = loop->scheduler().after(LOAD_DELAY_MS, [self] {
        if (auto module = std::static_pointer_cast<LoaderModule>(self.lock())) {
            module->delay_ = 0;
            module->arrivedInTime();
        }
    });
    request_ = loop->scheduler().after(REQUEST_AFTER_MS, [self] {
        if (auto module = std::static_pointer_cast<LoaderModule>(self.lock())) {
            module->request_ = 0;
            module->requestMovie();
        }
    });
}

void LoaderModule::arrivedInTime() {
    Arrival arrival = std::move(arrival_);
    arrival_ = {};
    if (arrival.root) {
        movieReady(arrival.root, std::move(arrival.className));
    } else if (arrival.failed) {
        movieFailed(arrival.reason);
    }
}

void LoaderModule::drawLoadingScreenAhead(MainBase& main) {
    LoadingScreen& screen = loadingScreen();
    for (const auto& piece : {screen.backdrop, screen.clip}) {
        if (!dynamic_cast<LoaderModule*>(piece->parent())) main.park(piece);
    }
    // The paw turns only while it shows: a clip that plays keeps the loop ticking.
    if (!dynamic_cast<LoaderModule*>(screen.clip->parent()))
        if (auto* clip = screen.clip->asMovieClip()) clip->stop();
}

void LoaderModule::showLoadingScreen() {
    LoadingScreen& screen = loadingScreen();
    bringInFront(*this, screen.backdrop);
    bringInFront(*this, screen.clip);
    // Drawn ahead while it waited hidden (drawLoadingScreenAhead).
    screen.backdrop->setVisible(true);
    screen.clip->setVisible(true);
    if (auto* clip = screen.clip->asMovieClip()) clip->play();
}

void LoaderModule::hideLoadingScreen() {
    LoadingScreen& screen = sharedLoadingScreen();
    if (screen.clip && screen.clip->parent() == this) {
        removeChild(screen.clip.get());
        if (auto* clip = screen.clip->asMovieClip()) clip->stop();
    }
    if (screen.backdrop && screen.backdrop->parent() == this) removeChild(screen.backdrop.get());
}

void LoaderModule::requestMovie() {
    std::weak_ptr<reel::DisplayObject> self = shared();
    movie_ = MovieLink::load(
        movieName_,
        [self](std::shared_ptr<reel::DisplayObject> root, std::string className) {
            if (auto module = std::static_pointer_cast<LoaderModule>(self.lock()))
                module->movieReady(std::move(root), std::move(className));
        },
        [self](const std::string& reason) {
            if (auto module = std::static_pointer_cast<LoaderModule>(self.lock()))
                module->movieFailed(reason);
        });
}

void LoaderModule::movieReady(const std::shared_ptr<reel::DisplayObject>& root,
                              std::string className) {
    if (delay_) {
        arrival_ = {root, std::move(className), false, {}};
        return;
    }
    auto module = std::dynamic_pointer_cast<GameModuleBase>(root);
    if (!module) {
        // A root that is no game module cannot be shown as one; it fails like a bad movie.
        movieFailed("the root of " + movieName_ + " is not a game module");
        return;
    }
    setContent(module);
    contentClass_ = std::move(className);
    module->setAlpha(0);
    reel::TweenManager* tweens = Runtime::get().tweens;
    if (!tweens) {
        hideLoadingScreen();
        module->setAlpha(1);
        return;
    }
    // At alpha 0 behind the loading screen the renderer draws the level's art ahead into
    // its caches, so that the fade's first frames composite pixels that are ready instead
    // of painting the whole level in one frame. The loading screen goes as the fade starts.
    module->setDrawAhead(true);
    std::weak_ptr<reel::DisplayObject> self = shared();
    reel::TweenOptions fade;
    fade.delay = FADE_IN_DELAY_SECONDS;
    fade.onUpdate = [self] {
        if (auto loader = std::static_pointer_cast<LoaderModule>(self.lock()))
            loader->hideLoadingScreen();
    };
    std::weak_ptr<reel::DisplayObject> target = module;
    tweens->to(target, FADE_IN_SECONDS, {{"alpha", 1}}, std::move(fade));
}

void LoaderModule::movieFailed(const std::string& reason) {
    if (delay_) {
        arrival_ = {nullptr, {}, true, reason};
        return;
    }
    // The toast's technical words lead the log line, so a grown-up finds them there.
    const std::string technical = LOAD_FAILED_MESSAGE + movieName_;
    Runtime::logLine(technical + " (movie " + movieName_ + " did not load: " +
                     (reason.empty() ? std::string("no reason given") : reason) + ")");
    // Without the setting the loading screen stays up for good, and the host's toast is
    // all there is to say so.
    if (!GameSettings::returnAfterFailedLoad()) {
        UtilsAPI::showInfo(technical, FAILURE_TOAST_MS);
        return;
    }
    // The child sees the picture; the technical words are for grown-ups debugging.
    if (GameInfo::debug()) UtilsAPI::showInfo(technical, FAILURE_TOAST_MS);
    showFailurePicture();
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) return;
    std::weak_ptr<reel::DisplayObject> self = shared();
    leaveTask_ = loop->scheduler().after(LEAVE_AFTER_FAILURE_MS, [self] {
        if (auto module = std::static_pointer_cast<LoaderModule>(self.lock())) {
            module->leaveTask_ = 0;
            module->leaveNow();
        }
    });
}

void LoaderModule::showFailurePicture() {
    hideLoadingScreen();
    LoadingScreen& screen = loadingScreen();
    bringInFront(*this, screen.backdrop);
    removeFailurePicture();
    failure_ = createArt(LOAD_FAILED_SYMBOL);
    addChild(failure_);
    failure_->setPosition(GameInfo::stageOriginalWidth() / 2, GameInfo::stageOriginalHeight() / 2);
    if (auto* clip = failure_->asMovieClip()) clip->play();
    // A tap anywhere on the screen goes back at once: the child need not wait.
    screen.backdrop->addEventListener(reel::MouseEvent::CLICK, this,
                                      &LoaderModule::onFailurePictureClick);
    failure_->addEventListener(reel::MouseEvent::CLICK, this, &LoaderModule::onFailurePictureClick);
}

void LoaderModule::removeFailurePicture() {
    if (leaveTask_) {
        if (reel::Loop* loop = Runtime::get().loop) loop->scheduler().cancel(leaveTask_);
        leaveTask_ = 0;
    }
    if (LoadingScreen& screen = sharedLoadingScreen(); screen.backdrop)
        screen.backdrop->removeEventListener(reel::MouseEvent::CLICK, this,
                                             &LoaderModule::onFailurePictureClick);
    if (!failure_) return;
    const std::shared_ptr<reel::DisplayObject> picture = std::move(failure_);
    failure_.reset();
    picture->removeEventListener(reel::MouseEvent::CLICK, this,
                                 &LoaderModule::onFailurePictureClick);
    if (auto* clip = picture->asMovieClip()) clip->stop();
    if (picture->parent() == this) removeChild(picture.get());
}

void LoaderModule::onFailurePictureClick(reel::Event&) {
    leaveNow();
}

void LoaderModule::leaveNow() {
    if (!failure_) return;
    // Held: leaving may drop the last other handle to this module.
    const std::shared_ptr<reel::DisplayObject> keep = shared();
    removeFailurePicture();
    leaveAfterFailure();
}

void LoaderModule::setContent(std::shared_ptr<GameModuleBase> module) {
    reel::Loop* loop = Runtime::get().loop;
    moduleStartTime = loop ? loop->nowMs() : 0;
    keysBeforeContent_ = PropertyManager::keys();
    content_ = std::move(module);
    addChild(content_);
}

std::int64_t LoaderModule::secondsSinceStart() const {
    reel::Loop* loop = Runtime::get().loop;
    double now = loop ? loop->nowMs() : moduleStartTime;
    return static_cast<std::int64_t>(std::trunc((now - moduleStartTime) / 1000));
}

void LoaderModule::dispose() {
    // Left, quit or closed, whatever the timing: no popup of this module stays over the
    // screen below, nor waits out its exit there taking the presses.
    PopupProperty::closeScope(popupScope_);
    popupScope_ = 0;
    if (content_) {
        const auto& id = content_->moduleID();
        UtilsAPI::track("ulevel_time",
                        reel::Value::record({{"id", id ? reel::Value(*id) : reel::Value()},
                                             {"value", secondsSinceStart()}}),
                        true);
    }
    // A load that has not shown never will: the content would arrive in a module that
    // was closed.
    if (reel::Loop* loop = Runtime::get().loop) {
        if (delay_) loop->scheduler().cancel(delay_);
        if (request_) loop->scheduler().cancel(request_);
    }
    delay_ = 0;
    request_ = 0;
    movie_.reset();
    arrival_ = {};
    removeFailurePicture();
    if (content_) {
        std::shared_ptr<GameModuleBase> content = std::move(content_);
        content_.reset();
        std::vector<std::shared_ptr<reel::DisplayObject>> subtree;
        collectSubtree(content, subtree);
        reel::TweenManager* tweens = Runtime::get().tweens;
        for (const auto& object : subtree) {
            if (auto* clip = object->asMovieClip()) clip->stop();
            if (auto* bitmap = dynamic_cast<reel::Bitmap*>(object.get()))
                bitmap->setBitmapData(nullptr);
            if (tweens) tweens->killTweensOf(object.get());
        }
        // Properties hold their display objects and stay registered until removed: the
        // content's behaviours (until the registry's next sweep), its buttons, and those
        // of its popups that were closed, would keep every play's art alive for the rest
        // of the run. One walk of the registry for the whole subtree: a walk per object
        // cost the home button's tick a millisecond or more.
        std::unordered_set<const reel::DisplayObject*> inside;
        for (const auto& object : subtree) inside.insert(object.get());
        const std::unordered_set<std::string> before(keysBeforeContent_.begin(),
                                                     keysBeforeContent_.end());
        for (const std::string& key : PropertyManager::keys()) {
            const auto property = PropertyManager::getProperty(key);
            const reel::DisplayObject* ui = property ? property->ui().get() : nullptr;
            if (!ui) continue;
            const bool leftBehind = !before.count(key) && !ui->stage();
            if (inside.count(ui) || leftBehind) PropertyManager::removeProperty(key);
        }
        // The sweep of ended properties waits for a pause in attachments that steady play
        // never gives; a closed level is such a pause.
        PropertyManager::gc();
        if (content->parent() == this) removeChild(content.get());
        // Behaviours already ended by the content but not yet swept go now too.
        PropertyManager::gc();
    }
    keysBeforeContent_.clear();
    contentClass_.clear();
}

StatePart LoaderModule::makeState() {
    return slot.make();
}

}  // namespace kh
