#include "shell/GameShell.h"

#include "game/GameEvent.h"
#include "game/LevelModule.h"
#include "game/LoaderModule.h"
#include "game/MovieLink.h"
#include "game/PushUI.h"
#include "kit/api/GameError.h"
#include "kit/api/GameSettings.h"
#include "kit/layout/GameInfo.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"
#include "scenes/EndPanel.h"
#include "scenes/GameCoreEvent.h"
#include "scenes/LevelsScene.h"
#include "scenes/SoftTapSound.h"
#include "scenes/StartGameScene.h"
#include "shell/LevelProgress.h"
#include "shell/ShellMusic.h"

#include <string>

namespace kh {

std::array<GameShell::LevelEntry, GameShell::LEVEL_COUNT> GameShell::levelEntries() {
    std::array<LevelEntry, LEVEL_COUNT> entries;
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        const std::string id = LEVEL_ID_PREFIX + std::to_string(i + 1);
        entries[static_cast<std::size_t>(i)] = {id, id};
    }
    return entries;
}

std::string GameShell::levelIdForButton(const std::string& buttonName) {
    const std::string prefix = LevelsScene::LEVEL_BUTTON_PREFIX;
    if (buttonName.size() != prefix.size() + 1 || buttonName.compare(0, prefix.size(), prefix))
        return {};
    const char digit = buttonName.back();
    if (digit < '1' || digit >= '1' + LEVEL_COUNT) return {};
    return LEVEL_ID_PREFIX + std::string(1, digit);
}

std::shared_ptr<GameShell> GameShell::create(reel::Stage& stage, bool debug) {
    // Every scene reads the metrics as it is built.
    GameInfo::init(&stage, DESIGN_WIDTH, DESIGN_HEIGHT, debug);
    std::shared_ptr<GameShell> shell(new GameShell());
    shell->build();
    return shell;
}

GameShell::GameShell() = default;

GameShell::~GameShell() {
    SoftTapSound::uninstall(GameInfo::stage());
    if (startScene_) startScene_->removeListenersOf(this);
    if (levelsScene_) {
        levelsScene_->removeListenersOf(this);
        levelsScene_->dispose();
    }
    if (nextLevels_) nextLevels_->dispose();
}

void GameShell::build() {
    for (const LevelEntry& entry : levelEntries())
        addLevel(std::make_shared<LevelModule>(entry.id, entry.movieName));
    // It bubbles up from the level content through the level module.
    addEventListener(GameEvent::LEVEL_PRE_COMPLETE, this, &GameShell::onLevelPreComplete);

    // No touch meets silence: a tap on what does not react gets a soft sound.
    if (reel::Stage* stage = GameInfo::stage()) SoftTapSound::install(*stage);

    startScene_ = std::make_shared<StartGameScene>();
    ShellMusic::attach(*startScene_, ShellMusic::START_SYMBOL);
    startScene_->addEventListener(GameCoreEvent::START_GAME, this, &GameShell::onStartGame);
    push(startScene_);
    // Built with the start screen, before its first frame: a start may come at once,
    // and the renderer draws the list ahead while the start screen settles.
    prepareLevels();
}

void GameShell::prepareLevelsLater(double delayMs) {
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) return;
    std::weak_ptr<reel::DisplayObject> self = shared();
    loop->scheduler().after(delayMs, [self] {
        if (auto shell = std::static_pointer_cast<GameShell>(self.lock())) shell->prepareLevels();
    });
}

void GameShell::prepareLevels() {
    // Only while the start screen rests on top: the list is what its start opens.
    if (nextLevels_ || !isOnTop(startScene_.get())) return;
    if (!uiStack.back()->resting()) {
        prepareLevelsLater(PREPARE_LEVELS_DELAY_MS);
        return;
    }
    nextLevels_ = std::make_shared<LevelsScene>();
    prepare(nextLevels_);
    // And the loading screen a level of the list opens with.
    LoaderModule::drawLoadingScreenAhead(*this);
}

void GameShell::dropNextLevels() {
    if (!nextLevels_) return;
    std::shared_ptr<LevelsScene> scene = std::move(nextLevels_);
    nextLevels_.reset();
    if (preparedScreen() == scene) dropPrepared();
    scene->dispose();
}

void GameShell::onRevealed(const std::shared_ptr<reel::DisplayObject>& screen) {
    if (screen && screen == levelsScene_) LoaderModule::drawLoadingScreenAhead(*this);
    if (screen != startScene_) return;
    // Back home: the list slid away with what covered it (the last one goes now, as
    // after its own home button), and the next one is built once the slide is over.
    closeLevelsScene();
    prepareLevelsLater(PushUI::SLIDE_SECONDS * 1000 + PREPARE_LEVELS_DELAY_MS);
}

bool GameShell::isOnTop(const reel::DisplayObject* screen) const {
    return screen && !uiStack.empty() && uiStack.back()->ui().get() == screen;
}

void GameShell::onStartGame(reel::Event&) {
    // A start that arrives while the start screen is covered already opened the list.
    if (!isOnTop(startScene_.get())) return;
    closeLevelsScene();
    if (nextLevels_ && preparedScreen() == nextLevels_) {
        // Built and drawn while the start screen stood still.
        levelsScene_ = std::move(nextLevels_);
        nextLevels_.reset();
    } else {
        dropNextLevels();
        levelsScene_ = std::make_shared<LevelsScene>();
    }
    levelsScene_->addEventListener(GameCoreEvent::LEVEL_SELECTED, this,
                                   &GameShell::onLevelSelected);
    levelsScene_->addEventListener(GameCoreEvent::GO_BACK, this, &GameShell::onGoBack);
    showFinishedLevels();
    push(levelsScene_);
    // While the child chooses, the levels' files come where they are fetched.
    for (const LevelEntry& entry : levelEntries()) MovieLink::prefetch(entry.movieName);
    ShellMusic::attachLater(levelsScene_, ShellMusic::LEVELS_SYMBOL, PushUI::SLIDE_SECONDS * 1000);
}

void GameShell::onLevelSelected(reel::Event& event) {
    const auto& choice = static_cast<GameCoreEvent&>(event);
    const std::string name = choice.data.isText() ? choice.data.toText() : std::string();
    const std::string id = levelIdForButton(name);
    if (id.empty()) throw GameError("无法找到关卡:" + name);
    try {
        enterLevel(id);
    } catch (const GameError&) {
        // A second tap while a level is open: it is refused and the open level stays.
        if (!currentLevel()) throw;
    }
}

void GameShell::onGoBack(reel::Event& event) {
    // The home button's GO_BACK comes late; if the player opened a level meanwhile, the
    // level's own controls go back from there.
    if (!isOnTop(dynamic_cast<reel::DisplayObject*>(event.currentTarget()))) return;
    if (pop(1)) closeLevelsScene();
}

void GameShell::closeLevelsScene() {
    if (!levelsScene_) return;
    std::shared_ptr<LevelsScene> scene = std::move(levelsScene_);
    levelsScene_.reset();
    scene->removeListenersOf(this);
    scene->dispose();
}

void GameShell::showFinishedLevels() {
    if (!levelsScene_ || !GameSettings::finishedLevelMarks()) return;
    const auto entries = levelEntries();
    for (int i = 0; i < LEVEL_COUNT; ++i)
        levelsScene_->setFinishedMark(
            i + 1, LevelProgress::isFinished(entries[static_cast<std::size_t>(i)].id));
}

namespace {

// Stops every clip under `object` where it stands and ends the tweens of each object
// there (their completions do not run), the subtree of `keep` left alone.
void restUnder(reel::DisplayObject& object, const reel::DisplayObject* keep,
               reel::TweenManager* tweens) {
    if (&object == keep) return;
    if (reel::MovieClip* clip = object.asMovieClip()) clip->stop();
    if (tweens) tweens->killTweensOf(&object);
    if (auto* container = object.asContainer())
        for (int i = 0; i < container->numChildren(); ++i)
            if (reel::DisplayObject* child = container->getChildAt(i))
                restUnder(*child, keep, tweens);
}

}  // namespace

void GameShell::onLevelPreComplete(reel::Event& event) {
    const std::shared_ptr<LevelModule>& level = currentLevel();
    if (!level) return;
    // Played to its end: the level list shows it from now on (the list below the level
    // is the one the child returns to).
    if (GameSettings::finishedLevelMarks()) {
        LevelProgress::markFinished(level->levelID());
        showFinishedLevels();
    }
    // One panel per run of the level.
    if (auto open = endPanel_.lock(); open && open->isOpen()) return;
    // Inside the level content, so the choice bubbles through it and the level module.
    reel::DisplayObjectContainer* host = level->content().get();
    if (!host) host = dynamic_cast<reel::DisplayObjectContainer*>(event.target());
    if (!host) return;
    // The panel shows the cat of the level that ended.
    auto panel = std::make_shared<EndPanel>(level->levelID());
    host->addChild(panel);
    endPanel_ = panel;
    // The level is over and covered by the modal panel: its clips and tweens (the
    // monitor, the breathing patient) rest, so a still panel lets the loop sleep. The
    // panel's own go on; replay and next build the level anew.
    restUnder(*host, panel.get(), Runtime::get().tweens);
}

}  // namespace kh
