#pragma once

namespace reel::cairo {

// Characters of scripts written without spaces (Chinese, Japanese kana, Korean syllables,
// and their full-width punctuation and symbols): a line may break on either side of them.
bool isWideBreakable(char32_t cp);

// Whether a line may break between `before` and `after` although no space separates
// them: next to a wide character, except before closing punctuation ("，。：！？」") and
// after opening punctuation ("（「“"), which stay with the character they belong to.
bool canBreakBetween(char32_t before, char32_t after);

}  // namespace reel::cairo
