#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace kh {

// A question only a reading grown-up answers: a number of DIGITS digits written out in
// words ("four, seven, one, eight"), whose answer is typed on a keypad. A small child who
// cannot read meets it as a row of keys; tapping at random hits the answer about once in
// ten thousand tries, and the gate closes after a few wrong ones.
struct GateQuestion {
    static constexpr int DIGITS = 4;

    // The text shown, in the language of `locale` ("zh..." is Chinese, else English).
    std::string text;
    // The digits to type, DIGITS of them.
    std::string answer;

    // A new question, never with the answer of `previous`.
    static GateQuestion make(std::mt19937& random, const std::string& locale,
                             const std::string& previous = {});
    // The words for a row of digits, in that language.
    static std::string spell(const std::string& digits, const std::string& locale);
};

}  // namespace kh
