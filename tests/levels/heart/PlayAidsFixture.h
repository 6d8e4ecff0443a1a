#pragma once
// A level of the real art with the play aids (her voice, the growing hints) reset after
// each test: the bubble to open and read, the sounds she is making.
#include "HeartLevelFixture.h"
#include "game/PlayAids.h"
#include "levels/heart/PlayerGuide.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kh::test {

class PlayAidsFixture : public HeartLevelFixture {
  protected:
    void TearDown() override {
        PlayAids::reset();
        HeartLevelFixture::TearDown();
    }
    reel::DisplayObject& dialogBox() { return *childOf(*level->doctorMc(), "dialogBox"); }
    // The channel now playing the named sound, or null.
    std::shared_ptr<reel::SoundChannel> playing(const std::string& name) const {
        for (const auto& channel : sound.channels())
            if (channel->isPlaying() && channel->sound() && channel->sound()->name() == name)
                return channel;
        return nullptr;
    }
    void openBubble() {
        holder->addChild(level);
        ASSERT_TRUE(advanceUntil([&] { return dialogBox().visible(); }));
    }
    // Into the body stage, the level's first guide hand ended by a tap on the bare wall.
    void enterBodyStageAndSettle() {
        enterAndPassIntro();
        tap({20, 250});
        advance(PlayerGuide::END_DELAY_MS + 100);
        ASSERT_FALSE(PlayerGuide::isGuiding());
    }
};

}  // namespace kh::test
