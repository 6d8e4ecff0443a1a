/*
 * Hands raw sound bytes to ArtSoundPlayer and reads the result from a silent sound system, which
 * keeps a log of plays and the sounds now running. Good data starts a new play at each request;
 * bad or absent data plays nothing and is logged.
 */
#include "reel/app/ArtSoundPlayer.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/sound/silent/SilentSoundSystem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace reel {
namespace {

// A mono 16-bit WAV of `samples` silent samples at 8000 Hz.
std::shared_ptr<const Bytes> wav(std::uint32_t samples) {
    // Two bytes a sample: 800 samples give 1600 data bytes, a RIFF size of 1636 and 0.1 s of
    // sound.
    const std::uint32_t dataBytes = samples * 2;
    Bytes b(44 + dataBytes, 0);
    auto put32 = [&b](std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
    auto put16 = [&b](std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); };
    std::memcpy(&b[0], "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(&b[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, 8000);
    put32(28, 16000);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&b[36], "data", 4);
    put32(40, dataBytes);
    return std::make_shared<const Bytes>(std::move(b));
}

class ArtSoundPlayerTest : public ::testing::Test {
  protected:
    // The order matters: each member is built on those above it, and the player's callback writes
    // to the log.
    VirtualClock clock;
    Loop loop{clock};
    SilentSoundSystem sound{loop};
    std::vector<std::string> log;
    ArtSoundPlayer player{sound, [this](const std::string& line) { log.push_back(line); }};
};

TEST_F(ArtSoundPlayerTest, PlaysEachRequestOverlappingUnderTheSymbolName) {
    auto bytes = wav(800);
    player.playSound("Chime_C", bytes);
    player.playSound("Chime_C", bytes);
    ASSERT_EQ(sound.playLog().size(), 2u);
    EXPECT_EQ(sound.playLog()[0].sound, "Chime_C");
    EXPECT_EQ(sound.state().size(), 2u) << "two plays of one sound overlap";
    EXPECT_TRUE(log.empty());
}

TEST_F(ArtSoundPlayerTest, BadDataIsReportedOnceAndStaysSilent) {
    auto junk = std::make_shared<const Bytes>(Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'n', 'd'});
    player.playSound("Broken_C", junk);
    player.playSound("Broken_C", junk);
    player.playSound("Missing_C", nullptr);
    EXPECT_TRUE(sound.playLog().empty());
    // Three requests but two lines: the second try of "Broken_C" adds none.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("Broken_C"), std::string::npos);
    EXPECT_NE(log[1].find("Missing_C"), std::string::npos);
}

}  // namespace
}  // namespace reel
