/*
 * Estimates text size without fonts by giving each character the same advance. The text is split
 * at newlines into paragraphs, each paragraph is filled word by word, and the widest line and the
 * line count give the result.
 */
#include "reel/display/TextMeasurer.h"

#include <algorithm>
#include <vector>

namespace reel {

namespace {

// Average advance of a glyph as a share of the font size; bold runs a little wider.
constexpr double kAdvanceEm = 0.55;
constexpr double kBoldAdvanceEm = 0.6;
// Line height as a share of the font size.
constexpr double kLineEm = 1.2;

std::size_t glyphCount(std::string_view s) {
    std::size_t n = 0;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts a two-byte letter
        // once.
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

double PlainTextMeasurer::advance(const TextStyle& style) {
    return std::max(style.size, 0.0) * (style.bold ? kBoldAdvanceEm : kAdvanceEm);
}

double PlainTextMeasurer::lineHeight(const TextStyle& style) {
    return std::max(style.size, 0.0) * kLineEm;
}

TextSize PlainTextMeasurer::measure(std::string_view text, const TextStyle& style,
                                    double wrapWidth) const {
    // Empty text still has the height of one line.
    if (text.empty()) return {0, lineHeight(style)};
    const double adv = advance(style);
    double widest = 0;
    int lines = 0;
    std::size_t start = 0;
    // The bound includes size() so that a trailing newline opens a last empty line: "a\n" counts
    // two lines.
    while (start <= text.size()) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // Greedy word wrap: a word that fits nowhere gets a line of its own.
        double lineWidth = 0;
        bool lineHasWord = false;
        std::size_t pos = 0;
        ++lines;
        while (pos < para.size()) {
            const std::size_t sp = para.find(' ', pos);
            const std::string_view word =
                para.substr(pos, sp == std::string_view::npos ? std::string_view::npos : sp - pos);
            const double w = static_cast<double>(glyphCount(word)) * adv;
            const double withSpace = lineHasWord ? lineWidth + adv + w : w;
            if (wrapWidth > 0 && lineHasWord && withSpace > wrapWidth) {
                widest = std::max(widest, lineWidth);
                ++lines;
                lineWidth = w;
            } else {
                lineWidth = withSpace;
            }
            lineHasWord = true;
            if (sp == std::string_view::npos) break;
            pos = sp + 1;
        }
        widest = std::max(widest, lineWidth);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    const double lh = lineHeight(style);
    // Leading goes between lines only: three lines add it twice.
    return {widest, lines * lh + std::max(lines - 1, 0) * style.leading};
}

}  // namespace reel
