#pragma once

#include "reel/core/Image.h"
#include "reel/core/Value.h"
#include "reel/geom/Rectangle.h"

#include <functional>
#include <memory>
#include <string>

namespace reel {

class DisplayObject;
class MovieClip;

// Plays the sound a frame action names. The application routes it to the sound module
// (or a movie's scope, which stops it when the movie goes away); the art module itself
// knows no sound API.
class ArtSoundSink {
  public:
    virtual ~ArtSoundSink() = default;
    virtual void playSound(const std::string& symbol, const std::shared_ptr<const Bytes>& data) = 0;
};

// Turns vector art into pixels, for pictures drawn as vectors. Supplied by whoever links
// a renderer (the app, the tools); without one such pictures stay vector shapes.
class PictureRasterizer {
  public:
    virtual ~PictureRasterizer() = default;
    // Draws `art` (in its own space) so that `area` fills the image, `scale` pixels per
    // unit.
    virtual Image rasterize(const DisplayObject& art, const Rectangle& area, double scale) = 0;
};

// What the art of one loaded library (with everything it includes) is built with.
class ArtContext {
  public:
    void setSoundSink(std::shared_ptr<ArtSoundSink> sink) { sound_ = std::move(sink); }
    const std::shared_ptr<ArtSoundSink>& soundSink() const { return sound_; }
    void setRasterizer(std::shared_ptr<PictureRasterizer> r) { rasterizer_ = std::move(r); }
    const std::shared_ptr<PictureRasterizer>& rasterizer() const { return rasterizer_; }
    // Told of every clip built from this art, so an owner can stop them all later.
    void setClipObserver(std::function<void(MovieClip&)> observer) {
        clipObserver_ = std::move(observer);
    }

    void playSound(const std::string& symbol, const std::shared_ptr<const Bytes>& data) const {
        if (sound_) sound_->playSound(symbol, data);
    }
    void clipCreated(MovieClip& clip) const {
        if (clipObserver_) clipObserver_(clip);
    }

  private:
    std::shared_ptr<ArtSoundSink> sound_;
    std::shared_ptr<PictureRasterizer> rasterizer_;
    std::function<void(MovieClip&)> clipObserver_;
};

}  // namespace reel
