#pragma once

#include <string>
#include <string_view>

namespace reel {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Code points of UTF-8 text. Each ill-formed piece (a stray continuation byte, a sequence
// cut short, an overlong form, a surrogate, a value past U+10FFFF) becomes one U+FFFD, as
// the Unicode standard recommends, so bad text still shows where it went wrong and no
// byte past the end is ever read.
std::u32string decodeUtf8(std::string_view text);

// Appends `cp` as UTF-8; values that are not scalar values append U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace reel
