#pragma once

#include "display/TextMeasurer.h"

#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

namespace reel::cairo {

class FontSet;

// Text broken into lines, in stage units: lines break at '\n' and, with a wrap width
// above zero, between words (a word wider than the width keeps a line of its own).
struct TextLayout {
    struct Line {
        std::string text;
        double width = 0;
    };
    std::vector<Line> lines;
    double ascent = 0;
    // One line's height without the leading.
    double lineHeight = 0;
    double leading = 0;
    double width = 0;
    double height = 0;

    // The baseline of line `i` from the top of the box.
    double baseline(std::size_t i) const {
        return ascent + static_cast<double>(i) * (lineHeight + leading);
    }
};

TextLayout layoutText(const FontSet& fonts, std::string_view text, const TextStyle& style,
                      double wrapWidth);

// Text measured with the same fonts and layout the renderer draws with.
class CairoTextMeasurer final : public TextMeasurer {
  public:
    explicit CairoTextMeasurer(const FontSet& fonts) : fonts_(fonts) {}
    TextSize measure(std::string_view text, const TextStyle& style,
                     double wrapWidth) const override;

  private:
    const FontSet& fonts_;
};

}  // namespace reel::cairo
