#pragma once

#include "assets/SoundAssets.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Sprite.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {

// The properties' world: the stage, tweens, the silent sound system and an art registry
// for the sounds a case writes.
class PropertyFixture : public ::testing::Test {
  protected:
    void advance(double ms) { world.advance(ms); }

    // A pressable box of `w` x `h` at (x, y) on the stage.
    std::shared_ptr<reel::Sprite> box(double x, double y, double w, double h) {
        auto s = TestWorld::box(x, y, w, h, 0xff8899);
        stage.addChild(s);
        return s;
    }

    // A clip of `frames` frames drawn as a 60 x 60 box at (x, y) on the stage.
    std::shared_ptr<reel::MovieClip> clip(int frames, double x = 20, double y = 20) {
        auto c = std::make_shared<reel::MovieClip>();
        c->setTotalFrames(frames);
        c->graphics().beginFill(0x88aaff);
        c->graphics().drawRect(0, 0, 60, 60);
        c->graphics().endFill();
        c->setPosition(x, y);
        stage.addChild(c);
        return c;
    }

    // A press and release at one stage point.
    void tap(double x, double y) { world.tap(x, y); }

    // A mono 16-bit WAV of `ms` milliseconds of a quiet square wave.
    static std::vector<std::uint8_t> wav(int ms) {
        const std::uint32_t rate = 8000;
        const auto frames = rate * static_cast<std::uint32_t>(ms) / 1000;
        std::vector<std::uint8_t> out(44 + std::size_t{frames} * 2, 0);
        std::size_t at = 0;
        auto put = [&out, &at](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        auto tag = [&out, &at](const char(&s)[5]) {
            for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(s[i]);
        };
        tag("RIFF");
        put(36 + frames * 2, 4);
        tag("WAVE");
        tag("fmt ");
        put(16, 4);
        put(1, 2);  // PCM
        put(1, 2);  // mono
        put(rate, 4);
        put(rate * 2, 4);
        put(2, 2);
        put(16, 2);
        tag("data");
        put(frames * 2, 4);
        for (std::uint32_t i = 0; i < frames; ++i)
            put((i / 20) % 2 ? 1200u : static_cast<std::uint16_t>(-1200), 2);
        return out;
    }

    // Writes an art library named `library` holding a sound symbol for each name, each a
    // WAV of its own, and loads it. Returns the library file.
    std::filesystem::path loadSoundLibrary(const std::string& library,
                                           const std::vector<std::string>& symbols, int ms = 150) {
        const std::filesystem::path folder = world.root / library;
        std::filesystem::create_directories(folder);
        std::string json = "{\"library\": \"" + library + "\", \"symbols\": {";
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            const std::string file = symbols[i] + ".wav";
            const std::vector<std::uint8_t> bytes = wav(ms);
            std::ofstream(folder / file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            if (i) json += ", ";
            json += "\"" + symbols[i] + "\": {\"kind\": \"sound\", \"file\": \"" + file + "\"}";
        }
        json += "}}";
        const std::filesystem::path file = folder / (library + ".art.json");
        std::ofstream(file) << json;
        art.load(file);
        return file;
    }

    // The nine shared UI sounds.
    void loadUiSounds() {
        std::vector<std::string> names;
        for (int n = 1; n <= SoundAssets::SET_SIZE; ++n) {
            names.push_back(SoundAssets::clickSymbol(n));
            names.push_back(SoundAssets::effectSymbol(n));
        }
        names.push_back(SoundAssets::SNAPSHOT_SYMBOL);
        loadSoundLibrary("ui_sounds", names);
    }

    // The names of the sounds played since the log was last cleared.
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const auto& record : sound.playLog()) out.push_back(record.sound);
        return out;
    }

    // The cases land on exact 10 ms instants: the world ticks at 100 a second.
    TestWorld world{{.name = "property", .ticksPerSecond = 100}};
    // One tick, in milliseconds.
    const double kTickMs = world.tickMs();
    reel::SilentSoundSystem& sound = world.sound;
    reel::ArtRegistry& art = world.art;
    reel::Stage& stage = world.stage;
};

}  // namespace kh::test
