#pragma once

#include "reel/art/ArtError.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/DisplayObject.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// What a suite of art tests shares: the libraries loaded once for the suite, a symbol
// shown on a stage of the design size, and a table of what each symbol must be (its kind,
// frame count and named children) with the checks that hold an object to it.
namespace kh::test {

// The design stage the art is drawn for.
constexpr double kDesignWidth = 375;
constexpr double kDesignHeight = 512;

// What a symbol, or a child found by name below it, must be.
enum class Kind {
    Container,
    Clip,
    Picture,  // a display object that is neither a clip nor a container
    Sound,
    Bytes,  // raw data handed on as it is
};

struct Child {
    std::string path;  // names from the symbol down, separated by '/'
    Kind kind;
    int frames = 0;  // clips only
};

struct Requirement {
    // The symbol; in a table kept for several libraries, what follows each one's prefix.
    std::string name;
    Kind kind;
    int frames = 0;
    std::vector<Child> children = {};
};

inline void PrintTo(const Requirement& r, std::ostream* os) {
    *os << r.name;
}

// A table: the requirements of the symbols that are shown, then one for each sound named.
inline std::vector<Requirement> withSounds(std::vector<Requirement> shown,
                                           std::initializer_list<const char*> sounds) {
    for (const char* name : sounds) shown.push_back({name, Kind::Sound});
    return shown;
}

// The child at `path` ("a/b/c", names from `root` down), or null where a name is missing
// or an object on the way holds no children.
inline reel::DisplayObject* findChild(reel::DisplayObject& root, const std::string& path) {
    reel::DisplayObject* at = &root;
    std::size_t start = 0;
    while (at) {
        const std::size_t end = path.find('/', start);
        const std::string name = path.substr(start, end == std::string::npos ? end : end - start);
        auto* container = at->asContainer();
        at = container ? container->getChildByName(name) : nullptr;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return at;
}

// Whether `object` is of `kind`, and a clip of `frames` frames where it is a clip. Any
// kind that is not a clip or a picture asks for a container.
inline ::testing::AssertionResult hasKind(reel::DisplayObject& object, Kind kind, int frames) {
    const auto* clip = object.asMovieClip();
    if (kind == Kind::Clip) {
        if (!clip) return ::testing::AssertionFailure() << "is not a clip";
        if (clip->totalFrames() != frames)
            return ::testing::AssertionFailure()
                   << "has " << clip->totalFrames() << " frames, not " << frames;
        return ::testing::AssertionSuccess();
    }
    if (kind == Kind::Picture) {
        if (clip || object.asContainer())
            return ::testing::AssertionFailure() << "is not a picture";
        return ::testing::AssertionSuccess();
    }
    if (clip || !object.asContainer()) return ::testing::AssertionFailure() << "is not a container";
    return ::testing::AssertionSuccess();
}

// The object `symbol` creates has the kind and frame count `r` asks for, and each child
// `r` names is there below it with its own kind and frame count.
inline void expectShape(reel::ArtRegistry& art, const std::string& symbol, const Requirement& r) {
    std::shared_ptr<reel::DisplayObject> object = art.create(symbol);
    ASSERT_NE(object, nullptr) << symbol;
    EXPECT_TRUE(hasKind(*object, r.kind, r.frames)) << symbol;
    for (const Child& child : r.children) {
        reel::DisplayObject* found = findChild(*object, child.path);
        ASSERT_NE(found, nullptr) << symbol << " has no child " << child.path;
        EXPECT_TRUE(hasKind(*found, child.kind, child.frames)) << symbol << "/" << child.path;
    }
}

// A symbol's object on a stage of the design size, so that its clips play and the
// pointer can be aimed at it.
struct Staged {
    reel::Stage stage{kDesignWidth, kDesignHeight};
    std::shared_ptr<reel::DisplayObject> object;
    void ticks(int n) {
        for (int i = 0; i < n; ++i) stage.tick();
    }
};

// A suite fixture whose art is loaded once for all its cases: `Suite` (the fixture that
// derives from it) gives `static void loadLibraries(reel::ArtRegistry&)` and
// `static constexpr const char* kArtName`, which names the art in the one failure every
// case reports when it does not load.
template <class Suite>
class ArtSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        registry_ = std::make_unique<reel::ArtRegistry>();
        loadError_.clear();
        try {
            Suite::loadLibraries(*registry_);
        } catch (const reel::ArtError& e) {
            loadError_ = e.what();
        }
    }
    static void TearDownTestSuite() { registry_.reset(); }
    void SetUp() override { ASSERT_EQ(loadError_, "") << Suite::kArtName << " does not load"; }

    static reel::ArtRegistry& art() { return *registry_; }

    static std::unique_ptr<Staged> staged(const std::string& symbol) {
        auto s = std::make_unique<Staged>();
        s->object = art().create(symbol);
        s->stage.addChild(s->object);
        return s;
    }

  private:
    static inline std::unique_ptr<reel::ArtRegistry> registry_;
    static inline std::string loadError_;
};

}  // namespace kh::test
