/*
 * Entering a module makes it current, listens to its events and pushes its screen as a PushUI
 * entry, which is both a child here and an item of uiStack. The module's own event brings control
 * back, to pop the screen and then dispose the module, which stays registered and can be entered
 * again. The child list may be longer than uiStack: it also holds a prepared entry, parked art and
 * entries still sliding out.
 */
#include "game/MainBase.h"

#include "game/GameEvent.h"
#include "game/LevelModule.h"
#include "game/PushUI.h"
#include "game/SmartGameModule.h"
#include "kit/api/GameError.h"
#include "reel/core/Loop.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"
#include "runtime/Runtime.h"

namespace kh {

MainBase::MainBase() : GameModuleBase(std::nullopt) {}

MainBase::~MainBase() {
    // The open modules outlive this one in the registry's owners; they must not call back.
    if (currentLevel_) currentLevel_->removeListenersOf(this);
    if (currentSmartGame_) currentSmartGame_->removeListenersOf(this);
    for (auto& [id, level] : levels) level->setMainBase(nullptr);
    for (auto& [id, game] : smartGames) game->setMainBase(nullptr);
}

void MainBase::addLevel(std::shared_ptr<LevelModule> level) {
    if (!level) throw GameError("addLevel: null level module");
    const std::string& id = level->levelID();
    if (levels.count(id)) throw GameError("请勿添加相同关卡ID的关卡模块:" + id);
    level->setMainBase(this);
    levels.emplace(id, std::move(level));
}

void MainBase::addSmartGame(std::shared_ptr<SmartGameModule> game) {
    if (!game) throw GameError("addSmartGame: null mini-game module");
    const std::string& id = game->gameID();
    if (smartGames.count(id)) throw GameError("请勿添加相同小游戏ID的小游戏模块:" + id);
    game->setMainBase(this);
    smartGames.emplace(id, std::move(game));
}

std::shared_ptr<LevelModule> MainBase::getLevel(const std::string& id) const {
    auto it = levels.find(id);
    return it == levels.end() ? nullptr : it->second;
}

std::shared_ptr<SmartGameModule> MainBase::getSmartGame(const std::string& id) const {
    auto it = smartGames.find(id);
    return it == smartGames.end() ? nullptr : it->second;
}

void MainBase::enterLevel(const std::string& id) {
    if (currentLevel_) throw GameError("当前关卡还未移除：" + currentLevel_->levelID());
    std::shared_ptr<LevelModule> level = getLevel(id);
    if (!level) throw GameError("无法找到关卡:" + id);
    // The checks above come before the first change, so a refused entry leaves the current level,
    // the listeners and the stack as they were.
    currentLevel_ = level;
    level->addEventListener(GameEvent::LEVEL_GO_HOME, this, &MainBase::onLevelGoHome);
    level->addEventListener(GameEvent::LEVEL_QUIT, this, &MainBase::onLevelBack);
    level->addEventListener(GameEvent::LEVEL_COMPLETE, this, &MainBase::onLevelBack);
    level->addEventListener(GameEvent::LEVEL_RESET, this, &MainBase::onLevelReset);
    push(level, false);
}

void MainBase::enterSmartGame(const std::string& id) {
    if (currentSmartGame_) throw GameError("当前小游戏还未移除：" + currentSmartGame_->gameID());
    std::shared_ptr<SmartGameModule> game = getSmartGame(id);
    if (!game) throw GameError("无法找到小游戏:" + id);
    currentSmartGame_ = game;
    game->addEventListener(GameEvent::SMART_GAME_START, this, &MainBase::onSmartGameStart);
    game->addEventListener(GameEvent::SMART_GAME_EXIT, this, &MainBase::onSmartGameExit);
    push(game, false);
}

void MainBase::push(std::shared_ptr<reel::DisplayObject> screen, bool snapshot) {
    std::shared_ptr<PushUI> entry;
    if (prepared_ && prepared_->ui() == screen && prepared_->parent() == this) {
        // Waiting behind the stack, drawn ahead: to the front without stage notices.
        entry = std::move(prepared_);
        prepared_.reset();
        entry->setSnapshotOnEnter(snapshot);
        entry->ui()->setVisible(true);
        setChildIndex(entry.get(), numChildren() - 1);
        uiStack.push_back(entry);
    } else {
        entry = std::make_shared<PushUI>(std::move(screen), snapshot);
        // On the stack before it is on the stage, so code run by addChild already finds this entry
        // counted in stackLength().
        uiStack.push_back(entry);
        addChild(entry);
    }
    if (uiStack.size() < 2) return;
    entry->moveInFromRight();
    uiStack[uiStack.size() - 2]->moveOutToLeft();
}

std::shared_ptr<reel::DisplayObject> MainBase::pop(int count) {
    // With entries A, B, C, pop(2) passes since 3 is not below 2 + 1: C slides out, B goes along
    // with it and A is revealed. pop(3) would need four entries and returns null.
    if (count < 1 || uiStack.size() < static_cast<std::size_t>(count) + 1) return nullptr;
    std::shared_ptr<PushUI> top = uiStack.back();
    uiStack.pop_back();
    top->moveOutToRight();
    for (int i = 1; i < count; ++i) {
        // Hidden since they were covered; they leave with the top entry.
        top->leaveWith(uiStack.back());
        uiStack.pop_back();
    }
    PushUI* revealed = uiStack.back().get();
    // A change of drawing order only: no removed or added notices, so the revealed
    // screen keeps its music as it was.
    setChildIndex(revealed, numChildren() - 1);
    revealed->moveInFromLeft();
    onRevealed(revealed->ui());
    return top->ui();
}

void MainBase::onRevealed(const std::shared_ptr<reel::DisplayObject>&) {}

void MainBase::prepare(std::shared_ptr<reel::DisplayObject> screen, bool snapshot) {
    if (!screen) return;
    dropPrepared();
    auto entry = std::make_shared<PushUI>(std::move(screen), snapshot);
    // Shown entry, hidden screen: hidden art under shown parents is what the renderer
    // draws ahead. It takes no touches and draws nothing.
    entry->ui()->setVisible(false);
    addChildAt(entry, 0);
    prepared_ = std::move(entry);
    keepDrawingAhead(kAheadTicks);
}

std::shared_ptr<reel::DisplayObject> MainBase::preparedScreen() const {
    return prepared_ ? prepared_->ui() : nullptr;
}

void MainBase::dropPrepared() {
    if (!prepared_) return;
    std::shared_ptr<PushUI> entry = std::move(prepared_);
    prepared_.reset();
    if (entry->parent() == this) removeChild(entry.get());
}

// The children behind the stack make up the difference: one prepared entry and three stacked ones
// are 4 children, and 4 - 3 = 1 puts the art right after the prepared entry. Art that is already a
// child here is left untouched.
void MainBase::park(const std::shared_ptr<reel::DisplayObject>& art) {
    if (!art || art->parent() == this) return;
    art->setVisible(false);
    art->setDrawAhead(true);
    // After a prepared screen (drawn ahead first), behind every entry.
    addChildAt(art, numChildren() - stackLength());
    keepDrawingAhead(kAheadTicks);
}

void MainBase::keepDrawingAhead(int ticksLeft) {
    Runtime* runtime = Runtime::find();
    if (!runtime || !runtime->loop) return;
    // Each call takes a new number, so a chain of ticks started earlier stops at its next tick and
    // only the latest goes on, however often prepare() and park() are called.
    const std::uint64_t run = ++aheadRun_;
    std::weak_ptr<reel::DisplayObject> self = shared();
    runtime->loop->scheduler().after(kAheadStepMs, [self, run, ticksLeft] {
        auto main = std::static_pointer_cast<MainBase>(self.lock());
        if (!main || main->aheadRun_ != run) return;
        const reel::Stage* stage = main->stage();
        const reel::Renderer* renderer = stage ? reel::Renderer::drawing(*stage) : nullptr;
        // The first ticks run before the renderer has seen the screen.
        const bool more = renderer && renderer->drawingAhead();
        // Counting down from 120, the ticks at 120, 119 and 118 go on regardless; from 117 on the
        // renderer must still have art to draw. At 15 ms a step, 120 ticks come to about 1.8 s.
        if (ticksLeft > 1 && (more || ticksLeft > kAheadTicks - 3))
            main->keepDrawingAhead(ticksLeft - 1);
    });
}

// The pop comes first because it takes the picture the level slides out with; disposing first
// would let go of the content before it could be pictured.
void MainBase::onLevelBack(reel::Event&) {
    pop(1);
    disposeLevel();
}

void MainBase::onLevelGoHome(reel::Event&) {
    // Two entries go: the level's and the one right below it.
    pop(2);
    disposeLevel();
}

// The stack and the listeners stay, since the level is loaded anew in the place it already has.
void MainBase::onLevelReset(reel::Event&) {
    if (currentLevel_) currentLevel_->reset();
}

void MainBase::disposeLevel() {
    if (!currentLevel_) return;
    // currentLevel_ is emptied and the listeners are taken off before dispose() runs, so whatever
    // that sets off finds no level open and cannot come back here for a second pop. The local
    // pointer keeps the module alive through the call.
    std::shared_ptr<LevelModule> level = std::move(currentLevel_);
    currentLevel_.reset();
    level->removeEventListener(GameEvent::LEVEL_GO_HOME, this, &MainBase::onLevelGoHome);
    level->removeEventListener(GameEvent::LEVEL_QUIT, this, &MainBase::onLevelBack);
    level->removeEventListener(GameEvent::LEVEL_COMPLETE, this, &MainBase::onLevelBack);
    level->removeEventListener(GameEvent::LEVEL_RESET, this, &MainBase::onLevelReset);
    level->dispose();
}

void MainBase::onSmartGameStart(reel::Event&) {}

void MainBase::onSmartGameExit(reel::Event&) {
    pop(1);
    disposeSmartGame();
}

void MainBase::disposeSmartGame() {
    if (!currentSmartGame_) return;
    // Same order as in disposeLevel(), for the same reasons; an open level is left alone.
    std::shared_ptr<SmartGameModule> game = std::move(currentSmartGame_);
    currentSmartGame_.reset();
    game->removeEventListener(GameEvent::SMART_GAME_START, this, &MainBase::onSmartGameStart);
    game->removeEventListener(GameEvent::SMART_GAME_EXIT, this, &MainBase::onSmartGameExit);
    game->dispose();
}

}  // namespace kh
