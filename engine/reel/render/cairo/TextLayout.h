#pragma once

#include "reel/display/TextMeasurer.h"
#include "reel/render/cairo/FontSet.h"

#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

namespace reel::cairo {

// Text broken into lines, in stage units: lines break at '\n' and, with a wrap width
// above zero, at spaces and next to Chinese and other wide characters (a word wider than
// the width keeps a line of its own). Each line is split into runs of the face that has
// the glyphs, placed once here so that measuring and drawing cannot disagree.
struct TextLayout {
    struct Run {
        FaceSlot slot = FaceSlot::Primary;
        // Glyph origins from the line's start on its baseline.
        std::vector<cairo_glyph_t> glyphs;
        double x = 0;
        double width = 0;
    };
    struct Line {
        // The line's characters as valid UTF-8 (ill-formed input replaced by U+FFFD).
        std::string text;
        double width = 0;
        std::vector<Run> runs;
    };
    std::vector<Line> lines;
    bool bold = false;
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

// Vertical metrics come from the primary face, so lines keep one spacing whichever faces
// their glyphs come from.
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
