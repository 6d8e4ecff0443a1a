/*
 * Checks the lookup of click, effect and snapshot sounds by number or by default. loadUiSounds()
 * fills the art registry, after which a lookup builds a sound from its symbol and hands out the
 * same shared object on later calls. Failed lookups give null and are not remembered, so art
 * loaded afterwards is still found.
 */
#include "assets/SoundAssets.h"
#include "property/inner/PropertyFixture.h"
#include "reel/sound/Sound.h"
#include "runtime/Runtime.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kh::test {
namespace {

class SoundAssetsTest : public PropertyFixture {};

// One lookup example: which set to ask, the number passed in and the symbol expected back.
struct Lookup {
    const char* set;
    int number;
    const char* symbol;
};

class SoundLookupTest : public SoundAssetsTest, public ::testing::WithParamInterface<Lookup> {
  protected:
    // Any set name other than "click" selects the effect sounds.
    static SoundAssets::SoundPtr get(const Lookup& l) {
        return std::string(l.set) == "click" ? SoundAssets::getClickSound(l.number)
                                             : SoundAssets::getEffectSound(l.number);
    }
};

TEST_P(SoundLookupTest, GivesTheMemberOfTheNumberCachedUnderIt) {
    loadUiSounds();
    const SoundAssets::SoundPtr found = get(GetParam());
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name(), GetParam().symbol);
    EXPECT_EQ(get(GetParam()), found) << "one shared object per number";
}

// Numbers outside a set fall back to its first sound: click 4 is still ClickSound4_C, while 5, 7,
// 0 and -2 give ClickSound1_C.
INSTANTIATE_TEST_SUITE_P(
    Numbers, SoundLookupTest,
    ::testing::Values(Lookup{"click", 0, "ClickSound1_C"}, Lookup{"click", 1, "ClickSound1_C"},
                      Lookup{"click", 2, "ClickSound2_C"}, Lookup{"click", 4, "ClickSound4_C"},
                      Lookup{"click", 5, "ClickSound1_C"}, Lookup{"click", 7, "ClickSound1_C"},
                      Lookup{"click", -2, "ClickSound1_C"}, Lookup{"effect", 0, "EffectSound1_C"},
                      Lookup{"effect", 3, "EffectSound3_C"},
                      Lookup{"effect", 9, "EffectSound1_C"}));

TEST_F(SoundAssetsTest, TheDefaultIsReadAtEachCall) {
    loadUiSounds();
    const SoundAssets::SoundPtr first = SoundAssets::getClickSound();
    EXPECT_EQ(first, SoundAssets::getClickSound(1));
    // The defaults are plain variables that can change at run time. A call without a number must
    // follow them and share the cache entry of that number, and the entry for 1 must survive the
    // change.
    SoundAssets::DEFAULT_CLICK_SOUND = 3;
    SoundAssets::DEFAULT_EFFECT_SOUND = 2;
    EXPECT_EQ(SoundAssets::getClickSound()->name(), "ClickSound3_C");
    EXPECT_EQ(SoundAssets::getClickSound(), SoundAssets::getClickSound(3));
    EXPECT_EQ(SoundAssets::getEffectSound()->name(), "EffectSound2_C");
    EXPECT_EQ(SoundAssets::getClickSound(1), first);
}

TEST_F(SoundAssetsTest, ClickAndEffectSetsAreCachedApart) {
    loadUiSounds();
    // Both sets use the same numbers, so one cache keyed by number alone would return the click
    // sound for effect 2.
    EXPECT_NE(SoundAssets::getClickSound(2), SoundAssets::getEffectSound(2));
    EXPECT_NE(SoundAssets::getClickSound(7), nullptr);
}

TEST_F(SoundAssetsTest, TheSnapshotSoundIsMadeOnceAndKept) {
    loadUiSounds();
    const SoundAssets::SoundPtr snapshot = SoundAssets::snapshotSound();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->name(), "SnapshotSound_C");
    EXPECT_EQ(SoundAssets::snapshotSound(), snapshot);
}

TEST_F(SoundAssetsTest, WithoutTheSoundsEveryLookupGivesNoneAndLaterArtIsFound) {
    // These failing calls come before the load on purpose: a cached null would make the same
    // lookups fail afterwards.
    EXPECT_EQ(SoundAssets::getClickSound(), nullptr);
    EXPECT_EQ(SoundAssets::getEffectSound(2), nullptr);
    EXPECT_EQ(SoundAssets::snapshotSound(), nullptr);
    loadUiSounds();
    EXPECT_NE(SoundAssets::getClickSound(), nullptr) << "a failure is not cached";
    EXPECT_NE(SoundAssets::snapshotSound(), nullptr);
}

TEST_F(SoundAssetsTest, NoArtRegistryGivesNone) {
    // Works on a copy, so that only the art service is taken away and the others are installed
    // again unchanged.
    Runtime services = Runtime::get();
    services.art = nullptr;
    Runtime::install(services);
    EXPECT_EQ(SoundAssets::getClickSound(), nullptr);
}

TEST_F(SoundAssetsTest, ASymbolThatIsNotAudioGivesNone) {
    const std::filesystem::path folder = world.root / "broken";
    std::filesystem::create_directories(folder);
    // Both streams are temporaries that close at the end of their statement, so the files are
    // complete on disk before art.load reads them.
    std::ofstream(folder / "junk.bin") << "this is not a sound";
    std::ofstream(folder / "broken.art.json")
        << R"({"library": "broken", "symbols": {"ClickSound1_C": {"kind": "bytes", "file": "junk.bin"},
              "EffectSound1_C": {"kind": "container", "children": []}}})";
    art.load(folder / "broken.art.json");
    // The symbols exist in both cases; one holds bytes that do not decode as audio, the other is a
    // container. Either way the caller gets null.
    EXPECT_EQ(SoundAssets::getClickSound(), nullptr);
    EXPECT_EQ(SoundAssets::getEffectSound(), nullptr);
}

}  // namespace
}  // namespace kh::test
