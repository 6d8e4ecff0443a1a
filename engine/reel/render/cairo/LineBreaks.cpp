#include "reel/render/cairo/LineBreaks.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace reel::cairo {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Sorted, non-overlapping.
constexpr std::array kWideRanges{
    Range{0x1100, 0x115F},    // Hangul leading jamo
    Range{0x2E80, 0x2FDF},    // CJK radicals, Kangxi radicals
    Range{0x3000, 0x303F},    // CJK symbols and punctuation
    Range{0x3040, 0x30FF},    // Hiragana, Katakana
    Range{0x3100, 0x31BF},    // Bopomofo, Hangul compatibility jamo, Kanbun
    Range{0x31F0, 0x4DBF},    // Katakana extension, enclosed CJK, compatibility, extension A
    Range{0x4E00, 0x9FFF},    // CJK unified ideographs
    Range{0xA960, 0xA97F},    // Hangul jamo extended A
    Range{0xAC00, 0xD7AF},    // Hangul syllables
    Range{0xF900, 0xFAFF},    // CJK compatibility ideographs
    Range{0xFE30, 0xFE4F},    // CJK compatibility forms
    Range{0xFF00, 0xFF60},    // full-width ASCII forms and punctuation
    Range{0xFFE0, 0xFFE6},    // full-width signs
    Range{0x20000, 0x3FFFD},  // supplementary ideographic planes
};

// No line starts with these: closing brackets and quotes, sentence and clause marks,
// the iteration and prolonged sound marks.
constexpr auto kNoBreakBefore = std::to_array<char32_t>({
    U'!',      U'%',      U')',      U',',      U'.',      U':',      U';',
    U'?',      U']',      U'}',      U'\u2019', U'\u201D', U'\u2026', U'\u3001',
    U'\u3002', U'\u3005', U'\u3009', U'\u300B', U'\u300D', U'\u300F', U'\u3011',
    U'\u3015', U'\u3017', U'\u301F', U'\u30FC', U'\uFF01', U'\uFF05', U'\uFF09',
    U'\uFF0C', U'\uFF0E', U'\uFF1A', U'\uFF1B', U'\uFF1F', U'\uFF3D',
});

// No line ends with these: opening brackets and quotes.
constexpr auto kNoBreakAfter = std::to_array<char32_t>({
    U'(',
    U'[',
    U'{',
    U'\u2018',
    U'\u201C',
    U'\u3008',
    U'\u300A',
    U'\u300C',
    U'\u300E',
    U'\u3010',
    U'\u3014',
    U'\u3016',
    U'\u301D',
    U'\uFF08',
    U'\uFF3B',
    U'\uFF5B',
    U'\uFF5F',
});

static_assert(std::is_sorted(kNoBreakBefore.begin(), kNoBreakBefore.end()));
static_assert(std::is_sorted(kNoBreakAfter.begin(), kNoBreakAfter.end()));
static_assert(std::is_sorted(kWideRanges.begin(), kWideRanges.end(),
                             [](const Range& a, const Range& b) { return a.last < b.first; }));

template <std::size_t N>
bool contains(const std::array<char32_t, N>& sorted, char32_t cp) {
    return std::binary_search(sorted.begin(), sorted.end(), cp);
}

}  // namespace

bool isWideBreakable(char32_t cp) {
    const auto it = std::upper_bound(kWideRanges.begin(), kWideRanges.end(), cp,
                                     [](char32_t c, const Range& r) { return c < r.first; });
    return it != kWideRanges.begin() && cp <= std::prev(it)->last;
}

bool canBreakBetween(char32_t before, char32_t after) {
    if (!isWideBreakable(before) && !isWideBreakable(after)) return false;
    return !contains(kNoBreakBefore, after) && !contains(kNoBreakAfter, before);
}

}  // namespace reel::cairo
