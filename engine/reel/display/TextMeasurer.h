#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reel {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    std::string font = "DejaVu Sans";
    double size = 12;  // stage units
    std::uint32_t color = 0x000000;
    bool bold = false;
    TextAlign align = TextAlign::Left;
    // Extra space between lines, stage units.
    double leading = 0;
};

struct TextSize {
    double width = 0;
    double height = 0;
};

// Measures laid-out text. The renderer implements it with the fonts it draws with; the
// display tree falls back to PlainTextMeasurer when none is installed.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    // The size of `text` laid out in `style`, wrapped at word boundaries to
    // `wrapWidth` when it is above zero; lines also break at '\n'.
    virtual TextSize measure(std::string_view text, const TextStyle& style,
                             double wrapWidth) const = 0;
};

// An estimate from average glyph widths, for headless use without fonts.
class PlainTextMeasurer final : public TextMeasurer {
  public:
    TextSize measure(std::string_view text, const TextStyle& style,
                     double wrapWidth) const override;
    // Stage units of one character (UTF-8 sequences count as one).
    static double advance(const TextStyle& style);
    static double lineHeight(const TextStyle& style);
};

}  // namespace reel
