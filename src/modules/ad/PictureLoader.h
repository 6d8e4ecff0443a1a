#pragma once

#include "reel/display/Sprite.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace reel {
class Bitmap;
}

namespace kh {

// A container that shows one fetched picture at its origin once it has arrived; empty
// while it loads and for good when the fetch fails. Made with create(), since the fetch
// holds it weakly: a loader dropped before its picture arrives is simply gone.
class PictureLoader : public reel::Sprite {
    struct Token {
        explicit Token() = default;
    };

  public:
    enum class State { Loading, Loaded, Failed };
    // Runs on the loop's thread when the picture has arrived and been added.
    using LoadedHandler = std::function<void(PictureLoader&)>;

    // Starts fetching `address` at once; an empty address fails at once.
    static std::shared_ptr<PictureLoader> create(std::string_view address,
                                                 LoadedHandler onLoaded = nullptr);

    explicit PictureLoader(Token, std::string address);
    ~PictureLoader() override;

    const std::string& address() const { return address_; }
    State state() const { return state_; }
    // The picture, once loaded.
    const std::shared_ptr<reel::Bitmap>& content() const { return content_; }

  private:
    void start(LoadedHandler onLoaded);

    std::string address_;
    State state_ = State::Loading;
    std::shared_ptr<reel::Bitmap> content_;
};

}  // namespace kh
