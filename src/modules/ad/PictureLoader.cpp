/*
 * Fetches one picture through RemotePicture and adds it as a child when it arrives. Creation and
 * start are separate steps because start() takes a weak handle to the loader, which must already
 * be owned by a shared pointer. The handler runs only on success; a failure shows only in state().
 */
#include "modules/ad/PictureLoader.h"

#include "modules/ad/RemotePicture.h"
#include "reel/display/Bitmap.h"

namespace kh {

std::shared_ptr<PictureLoader> PictureLoader::create(std::string_view address,
                                                     LoadedHandler onLoaded) {
    auto loader = std::make_shared<PictureLoader>(Token{}, std::string(address));
    loader->start(std::move(onLoaded));
    return loader;
}

PictureLoader::PictureLoader(Token, std::string address) : address_(std::move(address)) {}

PictureLoader::~PictureLoader() = default;

void PictureLoader::start(LoadedHandler onLoaded) {
    if (address_.empty()) {
        state_ = State::Failed;
        return;
    }
    std::weak_ptr<PictureLoader> weak = std::static_pointer_cast<PictureLoader>(shared());
    const bool started = RemotePicture::fetch(
        address_, [weak, onLoaded = std::move(onLoaded)](std::shared_ptr<reel::Bitmap> bitmap) {
            const auto me = weak.lock();
            if (!me) return;
            if (!bitmap) {
                me->state_ = State::Failed;
                return;
            }
            // Kept before the move below hands the pointer to addChild; the handler runs last, so
            // it already finds content and state set.
            me->content_ = bitmap;
            me->state_ = State::Loaded;
            me->addChild(std::move(bitmap));
            if (onLoaded) onLoaded(*me);
        });
    if (!started) state_ = State::Failed;
}

}  // namespace kh
