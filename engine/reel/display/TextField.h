#pragma once

#include "reel/display/DisplayObject.h"
#include "reel/display/TextMeasurer.h"

#include <memory>
#include <string>

namespace reel {

// A line or block of text. With a wrap width above zero it wraps to that width and
// alignment places lines within it; otherwise the box is as wide as the longest line.
// The box starts at (0, 0) of its own space.
class TextField : public DisplayObject {
  public:
    TextField();
    explicit TextField(std::string text, TextStyle style = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const TextStyle& style() const { return style_; }
    void setStyle(TextStyle style);
    void setFontSize(double size);
    void setColor(std::uint32_t rgb);
    void setBold(bool bold);
    void setAlign(TextAlign align);
    double wrapWidth() const { return wrapWidth_; }
    void setWrapWidth(double width);

    // Who measures this text: the one set here, else the stage's, else the plain
    // estimate.
    void setMeasurer(std::shared_ptr<const TextMeasurer> measurer);
    const TextMeasurer& measurer() const;

    // The laid-out text's size in its own space.
    double textWidth() const { return measured().width; }
    double textHeight() const { return measured().height; }
    // The box: the wrap width (when set) by the text height.
    double boxWidth() const;

    Rectangle contentBounds(bool withStrokes) const override;
    bool contentHitTest(Point local) const override;

  protected:
    void onStageEntered() override;

  private:
    const TextSize& measured() const;

    std::string text_;
    TextStyle style_;
    double wrapWidth_ = 0;
    std::shared_ptr<const TextMeasurer> measurer_;
    mutable TextSize size_;
    mutable const TextMeasurer* sizeBy_ = nullptr;
    mutable std::uint64_t sizeVersion_ = 0;
};

}  // namespace reel
