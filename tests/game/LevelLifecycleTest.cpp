/*
 * Plays a level a hundred times and checks that the game returns to the state it had before the
 * first visit. Baselines are taken once the start screen has settled; each visit then enters,
 * keeps weak references to the content tree, and leaves by completing, quitting or replaying and
 * then quitting. At the end the stage tree, timers, tweens, sounds, listeners and loaded art are
 * compared with what should remain.
 */
#include "GameFixture.h"
#include "TestMain.h"
#include "game/GameBackgroundSoundManager.h"
#include "game/GameEvent.h"
#include "game/LevelModule.h"
#include "game/MainBase.h"

namespace kh::test {
namespace {

// Counts the object itself and its whole subtree, so a lone object gives 1.
std::size_t countTree(const reel::DisplayObject& object) {
    std::size_t n = 1;
    if (const auto* container = object.asContainer())
        for (const auto& child : container->children()) n += countTree(*child);
    return n;
}

// Keeps weak references, which do not hold the objects alive, so what has not expired at the end
// is held by something else.
void collect(const std::shared_ptr<reel::DisplayObject>& object,
             std::vector<std::weak_ptr<reel::DisplayObject>>& out) {
    out.push_back(object);
    if (auto* container = object->asContainer())
        for (const auto& child : container->children()) collect(child, out);
}

class LevelLifecycle : public GameFixture {};

// Every visit ends one of the ways a player leaves a level; after a hundred of them
// nothing of the level is left: objects, listeners, timers, tweens, sounds or art.
TEST_F(LevelLifecycle, AHundredVisitsLeaveNothingBehind) {
    auto main = std::make_shared<TestMain>();
    auto level = std::make_shared<LevelModule>("QB207_test", "test_level");
    stage.addChild(main);
    main->addLevel(level);
    main->push(std::make_shared<reel::Sprite>());
    // Lets the first screen settle, so that its own transition is not counted in the baselines
    // below.
    advance(500);
    const std::size_t objectsBefore = countTree(stage);
    const std::size_t timersBefore = loop.scheduler().pendingCount();

    std::vector<std::weak_ptr<reel::DisplayObject>> seen;
    const char* exits[] = {GameEvent::LEVEL_COMPLETE, GameEvent::LEVEL_QUIT,
                           GameEvent::LEVEL_RESET};
    for (int visit = 0; visit < 100; ++visit) {
        main->enterLevel("QB207_test");
        advance(1600);
        ASSERT_TRUE(level->content()) << "visit " << visit;
        collect(level->content(), seen);
        const char* exit = exits[static_cast<std::size_t>(visit % 3)];
        level->content()->dispatchEvent(GameEvent(exit));
        // A replay builds the content again, so the second tree is collected as well before the
        // level is quit.
        if (exit == GameEvent::LEVEL_RESET) {
            advance(1600);
            ASSERT_TRUE(level->content());
            collect(level->content(), seen);
            level->content()->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
        }
        advance(500);
    }

    EXPECT_EQ(countTree(stage), objectsBefore);
    std::size_t alive = 0;
    for (const auto& object : seen)
        if (!object.expired()) ++alive;
    EXPECT_EQ(alive, 0u) << "objects of disposed content still alive";
    for (const char* type : {GameEvent::LEVEL_GO_HOME, GameEvent::LEVEL_QUIT,
                             GameEvent::LEVEL_COMPLETE, GameEvent::LEVEL_RESET}) {
        EXPECT_EQ(level->listenerCount(type), 0u) << type;
    }
    // One listener is expected to remain, as the level object itself outlives its visits.
    EXPECT_EQ(level->listenerCount("addedToStage"), 1u);
    EXPECT_EQ(loop.scheduler().pendingCount(), timersBefore);
    EXPECT_EQ(tweens.count(), 0u);
    EXPECT_EQ(sound.playingCount(), 0u);
    EXPECT_EQ(GameBackgroundSoundManager::stackSize(), 0u);
    EXPECT_EQ(art.libraries().size(), 2u) << "only the shared art and the care art stay loaded";
    // Completions send two keys, quits one, replays one for each of their two visits.
    EXPECT_EQ(host.trackedKeys().size(), std::size_t{34 * 2 + 33 + 33 * 2});
}

}  // namespace
}  // namespace kh::test
