#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <concepts>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace kh::test {

// A test name from any text: letters and digits kept, every other run of characters
// one underscore (test names allow nothing else).
inline std::string caseNameFrom(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += c;
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out;
}

// The case's own name: the `name` field of a case record, the text of a text case, the
// value of a number or a flag.
template <class P>
std::string caseNameOf(const P& param) {
    if constexpr (requires { param.name; }) {
        return caseNameFrom(std::string_view(param.name));
    } else if constexpr (std::is_same_v<P, bool>) {
        return param ? "true" : "false";
    } else if constexpr (std::is_convertible_v<const P&, std::string_view>) {
        return caseNameFrom(std::string_view(param));
    } else if constexpr (std::is_arithmetic_v<P>) {
        std::ostringstream text;
        if constexpr (std::is_signed_v<P>) {
            if (param < 0) {
                text << "minus" << -param;
                return caseNameFrom(text.str());
            }
        }
        text << param;
        return caseNameFrom(text.str());
    } else {
        static_assert(sizeof(P) == 0, "give the case record a name field");
    }
}

// The name generator of a parameterised suite (the fourth argument of
// INSTANTIATE_TEST_SUITE_P): each case is called by its own name, never by a dump of
// its bytes; a case whose name has no letters or digits is called by its number.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        const std::string name = caseNameOf(info.param);
        return name.empty() ? "case" + std::to_string(info.index) : name;
    }
};

// The same, numbered: for cases whose texts may read alike once only letters and digits
// are kept (paths, links, hostile input).
struct NumberedCaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        const std::string name = caseNameOf(info.param);
        return (name.empty() ? "case" : name) + "_" + std::to_string(info.index);
    }
};

// Names a case record by some of its fields, joined by underscores:
// caseNameBy(&RouteCase::what) or caseNameBy(&Sample::ease, &Sample::frame).
template <class... Fields>
auto caseNameBy(Fields... fields) {
    return [=](const auto& info) {
        std::string name;
        auto add = [&](const auto& value) {
            const std::string part = caseNameOf(value);
            if (part.empty()) return;
            name += (name.empty() ? "" : "_") + part;
        };
        (add(info.param.*fields), ...);
        return name.empty() ? "case" + std::to_string(info.index) : name;
    };
}

// The same, numbered (see NumberedCaseName).
template <class... Fields>
auto numberedCaseNameBy(Fields... fields) {
    return [=](const auto& info) {
        return caseNameBy(fields...)(info) + "_" + std::to_string(info.index);
    };
}

// Values of the engine's dynamic type, by kind and number ("Text_3").
struct ValueCaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return caseNameFrom(kindName(info.param.kind())) + "_" + std::to_string(info.index);
    }
};

}  // namespace kh::test
