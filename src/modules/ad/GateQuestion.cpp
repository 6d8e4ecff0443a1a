/*
 * Draws a random row of digits and words it as a question in Chinese or English. The answer stays
 * a string throughout, so leading zeros count.
 */
#include "modules/ad/GateQuestion.h"

#include <array>

namespace kh {

namespace {

// Indexed by digit value, so the order of both tables matters.
constexpr std::array<const char*, 10> kEnglishDigits = {"zero", "one", "two",   "three", "four",
                                                        "five", "six", "seven", "eight", "nine"};
constexpr std::array<const char*, 10> kChineseDigits = {"零", "一", "二", "三", "四",
                                                        "五", "六", "七", "八", "九"};

// Looks at the first two letters in either case: "zh", "ZH-CN" and "zh_TW" match, while "z" is too
// short.
bool isChinese(const std::string& locale) {
    return locale.size() >= 2 && (locale[0] == 'z' || locale[0] == 'Z') &&
           (locale[1] == 'h' || locale[1] == 'H');
}

}  // namespace

// Characters other than digits are skipped without leaving a separator: "4-7" gives "four, seven".
std::string GateQuestion::spell(const std::string& digits, const std::string& locale) {
    const bool chinese = isChinese(locale);
    std::string out;
    for (char c : digits) {
        if (c < '0' || c > '9') continue;
        if (!out.empty()) out += chinese ? "、" : ", ";
        out += (chinese ? kChineseDigits : kEnglishDigits)[static_cast<std::size_t>(c - '0')];
    }
    return out;
}

GateQuestion GateQuestion::make(std::mt19937& random, const std::string& locale,
                                const std::string& previous) {
    std::uniform_int_distribution<int> digit(0, 9);
    GateQuestion question;
    // Draws again while the number equals the previous one. An empty previous never matches four
    // digits, so then one pass is enough.
    do {
        question.answer.clear();
        for (int i = 0; i < DIGITS; ++i) question.answer += static_cast<char>('0' + digit(random));
    } while (question.answer == previous);
    const std::string words = spell(question.answer, locale);
    question.text =
        isChinese(locale) ? "家长请输入数字：" + words : "For grown-ups: type the numbers " + words;
    return question;
}

}  // namespace kh
