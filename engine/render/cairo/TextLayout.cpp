/*
 * Breaks text into lines and measures them with a Cairo scaled font, without drawing. layoutText
 * takes the vertical metrics from the font, splits the text at newlines and hands each paragraph
 * to breakParagraph, which appends its lines to the shared list. The box is then worked out from
 * that list, and the measurer returns just its size.
 */
#include "render/cairo/TextLayout.h"

#include "render/cairo/FontSet.h"

#include <algorithm>
#include <memory>

namespace reel::cairo {

namespace {

struct ScaledFontDeleter {
    void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
};

// A font at `size` stage units with no device scale: advances are measured in stage
// units, and hinting is off so they do not depend on the output's scale.
std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter> scaledFont(const FontSet& fonts,
                                                                   const TextStyle& style) {
    cairo_matrix_t fontMatrix, ctm;
    cairo_matrix_init_scale(&fontMatrix, style.size, style.size);
    cairo_matrix_init_identity(&ctm);
    return std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter>(
        cairo_scaled_font_create(fonts.face(style.bold), &fontMatrix, &ctm, fonts.options()));
}

// Takes the advance rather than the ink width, so trailing spaces count.
double advance(cairo_scaled_font_t* font, const std::string& text) {
    if (text.empty()) return 0;
    cairo_text_extents_t e;
    cairo_scaled_font_text_extents(font, text.c_str(), &e);
    return e.x_advance;
}

void breakParagraph(cairo_scaled_font_t* font, std::string_view para, double wrapWidth,
                    std::vector<TextLayout::Line>& out) {
    if (wrapWidth <= 0) {
        std::string line(para);
        out.push_back({line, advance(font, line)});
        return;
    }
    std::string line;
    double lineWidth = 0;
    std::size_t pos = 0;
    // The bound includes para.size() so that a trailing space yields a last empty word: "a " is
    // measured with its space.
    while (pos <= para.size()) {
        std::size_t end = para.find(' ', pos);
        if (end == std::string_view::npos) end = para.size();
        std::string word(para.substr(pos, end - pos));
        // An empty line takes the word without a separator, so leading spaces drop out when
        // wrapping.
        std::string candidate = line.empty() ? word : line + " " + word;
        // The whole candidate is measured again, not summed from word widths.
        const double w = advance(font, candidate);
        // With a wrap width of 100, a line of 70 that the next word would stretch to 110 is stored
        // at 70, and that word opens the next line.
        if (!line.empty() && w > wrapWidth) {
            out.push_back({line, lineWidth});
            line = word;
            lineWidth = advance(font, line);
        } else {
            line = std::move(candidate);
            lineWidth = w;
        }
        pos = end + 1;
    }
    out.push_back({line, lineWidth});
}

}  // namespace

TextLayout layoutText(const FontSet& fonts, std::string_view text, const TextStyle& style,
                      double wrapWidth) {
    TextLayout layout;
    // Written as a negation so that a NaN size is turned away along with zero and negative ones.
    if (!(style.size > 0)) return layout;
    auto font = scaledFont(fonts, style);
    if (cairo_scaled_font_status(font.get()) != CAIRO_STATUS_SUCCESS) return layout;
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(font.get(), &fe);
    layout.ascent = fe.ascent;
    layout.lineHeight = fe.ascent + fe.descent;
    layout.leading = style.leading;
    // Empty text has no lines and no height, but its font metrics are already filled in.
    if (text.empty()) return layout;

    std::size_t pos = 0;
    // Text ending in a newline gets an empty last line: "a\n" makes two lines.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        breakParagraph(font.get(), text.substr(pos, end - pos), wrapWidth, layout.lines);
        pos = end + 1;
    }
    for (const auto& line : layout.lines) layout.width = std::max(layout.width, line.width);
    const auto n = static_cast<double>(layout.lines.size());
    // Leading goes only between lines: three lines of 20 with a leading of 4 make 60 + 8 = 68.
    layout.height = n * layout.lineHeight + (n - 1) * layout.leading;
    return layout;
}

TextSize CairoTextMeasurer::measure(std::string_view text, const TextStyle& style,
                                    double wrapWidth) const {
    const TextLayout layout = layoutText(fonts_, text, style, wrapWidth);
    return {layout.width, layout.height};
}

}  // namespace reel::cairo
