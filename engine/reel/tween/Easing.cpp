/*
 * Computes the easing curves as closed formulas and finds them by name. The functions keep no
 * state, and apart from elasticOut they do not limit t, so the caller has to keep it between 0 and
 * 1. One table pairs names with functions and serves both the lookup and the listing, so a new
 * curve needs a row there to be found.
 */
#include "reel/tween/Easing.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace reel::ease {

namespace {
// How far back the back curves pull before they go (the usual 10% overshoot).
constexpr double kBack = 1.70158;
// The in-out back curve pulls back as far on each half.
constexpr double kBackInOut = kBack * 1.525;
// Period of the elastic curve's swing, in shares of the tween's time.
constexpr double kElasticPeriod = 0.3;
}  // namespace

// One curve per line, as the names read.
// clang-format off
double linear(double t) { return t; }
double quadIn(double t) { return t * t; }
double quadOut(double t) { return t * (2 - t); }
// The halves meet at t = 0.5, where both give 0.5: 2 * 0.25 on the left, -1 + 3 * 0.5 on the
// right.
double quadInOut(double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }
double cubicIn(double t) { return t * t * t; }
double cubicOut(double t) { const double u = t - 1; return u * u * u + 1; }
double cubicInOut(double t) { const double u = 2 * t - 2; return t < 0.5 ? 4 * t * t * t : 0.5 * u * u * u + 1; }
double sineIn(double t) { return 1 - std::cos(t * std::numbers::pi / 2); }
double sineOut(double t) { return std::sin(t * std::numbers::pi / 2); }
double sineInOut(double t) { return -(std::cos(std::numbers::pi * t) - 1) / 2; }
// Negative while t is below kBack / (kBack + 1), about 0.63, so callers must accept values outside
// 0 to 1.
double backIn(double t) { return t * t * ((kBack + 1) * t - kBack); }
// Equals 1 - backIn(1 - t), so it overshoots 1 before settling.
double backOut(double t) { const double u = t - 1; return u * u * ((kBack + 1) * u + kBack) + 1; }
double backInOut(double t) {
    const double u = 2 * t, v = u - 2;
    return u < 1 ? 0.5 * (u * u * ((kBackInOut + 1) * u - kBackInOut))
                 : 0.5 * (v * v * ((kBackInOut + 1) * v + kBackInOut) + 2);
}
double elasticOut(double t) {
    // The formula below gives about 1.0005 at t = 1, so the ends are pinned.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // A quarter period of shift puts the sine at -1 for t = 0, which makes the curve leave from 0.
    const double s = kElasticPeriod / 4;
    return std::pow(2, -10 * t) * std::sin((t - s) * 2 * std::numbers::pi / kElasticPeriod) + 1;
}
double bounceOut(double t) {
    // Since d * d equals k, the first arc reaches exactly 1 at t = 1 / d. Each later arc starts
    // and ends at 1 and dips to its added constant: at t = 2 / d, u is 0.5 / d and 0.25 + 0.75 =
    // 1.
    constexpr double k = 7.5625, d = 2.75;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) { const double u = t - 1.5 / d; return k * u * u + 0.75; }
    if (t < 2.5 / d) { const double u = t - 2.25 / d; return k * u * u + 0.9375; }
    const double u = t - 2.625 / d;
    return k * u * u + 0.984375;
}
// clang-format on

namespace {
constexpr std::pair<std::string_view, Easing> kTable[] = {
    {"linear", linear},         {"quadIn", quadIn},         {"quadOut", quadOut},
    {"quadInOut", quadInOut},   {"cubicIn", cubicIn},       {"cubicOut", cubicOut},
    {"cubicInOut", cubicInOut}, {"sineIn", sineIn},         {"sineOut", sineOut},
    {"sineInOut", sineInOut},   {"backIn", backIn},         {"backOut", backOut},
    {"backInOut", backInOut},   {"elasticOut", elasticOut}, {"bounceOut", bounceOut},
};
}  // namespace

Easing byName(std::string_view name) {
    for (const auto& [n, f] : kTable) {
        if (n == name) return f;
    }
    return nullptr;
}

std::string names() {
    std::string out;
    for (const auto& [n, f] : kTable) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

}  // namespace reel::ease
