/*
 * Converts between UTF-8 bytes and code points. Decoding reads a lead byte, derives the sequence
 * length and the second byte's range, then takes continuation bytes while they fit; encoding picks
 * one to four bytes by the size of the value. Both put kReplacementChar in place of what is
 * invalid.
 */
#include "reel/core/Utf8.h"

#include <cstdint>

namespace reel {

namespace {

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point uses up at least one byte, so this is enough room.
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out overlong forms,
        // surrogates and values past U+10FFFF before any further byte is looked at.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t cp = 0;
        // C0 and C1 are left out because they could only start overlong forms of values below
        // 0x80.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0Fu;
            // E0 with a second byte below A0 would encode a value under 0x800; ED with one above
            // 9F would give a surrogate.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07u;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        std::size_t taken = 1;
        while (taken < length && i + taken < n) {
            const auto b = static_cast<unsigned char>(text[i + taken]);
            const bool ok = taken == 1 ? (b >= low && b <= high) : isContinuation(b);
            if (!ok) break;
            // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (b & 0x3Fu);
            ++taken;
        }
        // A cut-short sequence is one replacement; the byte that broke it starts afresh.
        out.push_back(taken == length ? cp : kReplacementChar);
        // taken is at least 1, so the loop always moves on.
        i += taken;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    auto put = [&out](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
    const auto v = static_cast<std::uint32_t>(cp);
    if (v < 0x80) {
        put(v);
    } else if (v < 0x800) {
        // U+00E9 becomes C3 A9.
        put(0xC0 | (v >> 6));
        put(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        put(0xE0 | (v >> 12));
        put(0x80 | ((v >> 6) & 0x3F));
        put(0x80 | (v & 0x3F));
    } else {
        put(0xF0 | (v >> 18));
        put(0x80 | ((v >> 12) & 0x3F));
        put(0x80 | ((v >> 6) & 0x3F));
        put(0x80 | (v & 0x3F));
    }
}

}  // namespace reel
