#include "reel/render/cairo/TextLayout.h"

#include "reel/render/cairo/LineBreaks.h"
#include "reel/render/cairo/Utf8.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>

namespace reel::cairo {

namespace {

struct ScaledFontDeleter {
    void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
};
using ScaledFontPtr = std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter>;

// One character with the face that draws it and its glyph there.
struct PlacedChar {
    char32_t cp = 0;
    FaceSlot slot = FaceSlot::Primary;
    unsigned long index = 0;
    double advance = 0;
};

// The scaled fonts of one style, at `size` stage units with no device scale: advances
// are measured in stage units, and hinting is off so they do not depend on the output's
// scale. The fallback font is made only when a character needs it.
class GlyphSource {
  public:
    GlyphSource(const FontSet& fonts, const TextStyle& style) : fonts_(fonts), style_(style) {}

    cairo_scaled_font_t* font(FaceSlot slot) {
        ScaledFontPtr& f = bySlot_[static_cast<std::size_t>(slot)];
        if (!f) {
            cairo_font_face_t* face = fonts_.face(slot, style_.bold);
            if (!face) return nullptr;
            cairo_matrix_t fontMatrix, ctm;
            cairo_matrix_init_scale(&fontMatrix, style_.size, style_.size);
            cairo_matrix_init_identity(&ctm);
            f.reset(cairo_scaled_font_create(face, &fontMatrix, &ctm, fonts_.options()));
        }
        return cairo_scaled_font_status(f.get()) == CAIRO_STATUS_SUCCESS ? f.get() : nullptr;
    }

    PlacedChar place(char32_t cp) {
        PlacedChar c{cp, fonts_.slotFor(cp, style_.bold), 0, 0};
        cairo_scaled_font_t* f = font(c.slot);
        if (!f) {
            c.slot = FaceSlot::Primary;
            f = font(c.slot);
        }
        std::string utf8;
        appendUtf8(utf8, cp);
        // Cairo maps one character to one glyph; a buffer of our own spares an allocation.
        std::array<cairo_glyph_t, 4> buffer{};
        cairo_glyph_t* glyphs = buffer.data();
        int count = static_cast<int>(buffer.size());
        const cairo_status_t status =
            cairo_scaled_font_text_to_glyphs(f, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                             &glyphs, &count, nullptr, nullptr, nullptr);
        // Characters Cairo maps to nothing (U+0000) draw the missing-glyph box, glyph 0.
        cairo_glyph_t glyph{0, 0, 0};
        if (status == CAIRO_STATUS_SUCCESS && count == 1) glyph = glyphs[0];
        if (glyphs != buffer.data()) cairo_glyph_free(glyphs);
        cairo_text_extents_t e;
        cairo_scaled_font_glyph_extents(f, &glyph, 1, &e);
        c.index = glyph.index;
        c.advance = e.x_advance;
        return c;
    }

  private:
    const FontSet& fonts_;
    const TextStyle& style_;
    std::array<ScaledFontPtr, 2> bySlot_;
};

TextLayout::Line makeLine(std::span<const PlacedChar> chars) {
    TextLayout::Line line;
    double pen = 0;
    for (const PlacedChar& c : chars) {
        if (line.runs.empty() || line.runs.back().slot != c.slot) {
            line.runs.push_back({c.slot, {}, pen, 0});
        }
        TextLayout::Run& run = line.runs.back();
        run.glyphs.push_back({c.index, pen, 0});
        run.width += c.advance;
        pen += c.advance;
        appendUtf8(line.text, c.cp);
    }
    line.width = pen;
    return line;
}

// Greedy filling: each line takes as many pieces between break opportunities as fit. A
// space a line breaks at is dropped; a piece wider than the width keeps a line of its own.
void breakParagraph(std::span<const PlacedChar> chars, double wrapWidth,
                    std::vector<TextLayout::Line>& out) {
    const std::size_t n = chars.size();
    if (wrapWidth <= 0 || n == 0) {
        out.push_back(makeLine(chars));
        return;
    }
    std::vector<double> prefix(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + chars[i].advance;

    std::size_t lineStart = 0, lineEnd = 0, pieceStart = 0;
    auto takePiece = [&](std::size_t end, std::size_t next) {
        // Spaces at the end of a piece hang past the width; a piece of nothing but
        // spaces never opens a line, and nothing breaks off an empty line.
        std::size_t inked = end;
        while (inked > pieceStart && chars[inked - 1].cp == U' ') --inked;
        if (lineEnd > lineStart && inked > pieceStart &&
            prefix[inked] - prefix[lineStart] > wrapWidth) {
            out.push_back(makeLine(chars.subspan(lineStart, lineEnd - lineStart)));
            lineStart = pieceStart;
        }
        lineEnd = end;
        pieceStart = next;
    };
    for (std::size_t p = 1; p < n; ++p) {
        const char32_t before = chars[p - 1].cp, after = chars[p].cp;
        if (before == U' ') {
            takePiece(p - 1, p);
        } else if (after != U' ' && canBreakBetween(before, after)) {
            takePiece(p, p);
        }
    }
    takePiece(n, n);
    out.push_back(makeLine(chars.subspan(lineStart, lineEnd - lineStart)));
}

}  // namespace

TextLayout layoutText(const FontSet& fonts, std::string_view text, const TextStyle& style,
                      double wrapWidth) {
    TextLayout layout;
    layout.bold = style.bold;
    if (!(style.size > 0)) return layout;
    GlyphSource source(fonts, style);
    cairo_scaled_font_t* primary = source.font(FaceSlot::Primary);
    if (!primary) return layout;
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(primary, &fe);
    layout.ascent = fe.ascent;
    layout.lineHeight = fe.ascent + fe.descent;
    layout.leading = style.leading;
    if (text.empty()) return layout;

    const std::u32string chars = decodeUtf8(text);
    std::vector<PlacedChar> paragraph;
    std::size_t pos = 0;
    while (pos <= chars.size()) {
        std::size_t end = chars.find(U'\n', pos);
        if (end == std::u32string::npos) end = chars.size();
        paragraph.clear();
        for (std::size_t i = pos; i < end; ++i) paragraph.push_back(source.place(chars[i]));
        breakParagraph(paragraph, wrapWidth, layout.lines);
        pos = end + 1;
    }
    for (const auto& line : layout.lines) layout.width = std::max(layout.width, line.width);
    const auto n = static_cast<double>(layout.lines.size());
    layout.height = n * layout.lineHeight + (n - 1) * layout.leading;
    return layout;
}

TextSize CairoTextMeasurer::measure(std::string_view text, const TextStyle& style,
                                    double wrapWidth) const {
    const TextLayout layout = layoutText(fonts_, text, style, wrapWidth);
    return {layout.width, layout.height};
}

}  // namespace reel::cairo
