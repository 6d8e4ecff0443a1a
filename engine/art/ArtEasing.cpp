/*
 * Holds the easing curves as plain functions and finds them by name. Each curve maps progress t to
 * eased progress, starting at 0 and ending at 1; the back and elastic curves leave that range on
 * the way. The kEasings table feeds both the lookup and the list of names, so a curve becomes
 * known to both with one entry there.
 */
#include "art/ArtEasing.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace reel {

namespace {

constexpr double kPi = std::numbers::pi;
// Overshoot of the back curves (about 10 %), the usual value.
constexpr double kBack = 1.70158;

double linear(double t) {
    return t;
}
double quadIn(double t) {
    return t * t;
}
double quadOut(double t) {
    return t * (2 - t);
}
// The halves meet at t = 0.5, where both formulas give 0.5.
double quadInOut(double t) {
    return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
}
double cubicIn(double t) {
    return t * t * t;
}
double cubicOut(double t) {
    return 1 + std::pow(t - 1, 3);
}
double cubicInOut(double t) {
    return t < 0.5 ? 4 * t * t * t : 1 + 4 * std::pow(t - 1, 3);
}
double sineIn(double t) {
    return 1 - std::cos(t * kPi / 2);
}
double sineOut(double t) {
    return std::sin(t * kPi / 2);
}
double sineInOut(double t) {
    return -(std::cos(kPi * t) - 1) / 2;
}
// Pulls back before it moves on: at t = 0.5 it gives 0.25 * (1.35079 - 1.70158), about -0.088.
double backIn(double t) {
    return t * t * ((kBack + 1) * t - kBack);
}
double backOut(double t) {
    return 1 + (t - 1) * (t - 1) * ((kBack + 1) * (t - 1) + kBack);
}
double backInOut(double t) {
    // Each half covers only half the height, which would halve the overshoot too; the larger
    // factor brings it back to about 10 %.
    const double s = kBack * 1.525;
    return t < 0.5 ? (4 * t * t * ((s + 1) * 2 * t - s)) / 2
                   : ((2 * t - 2) * (2 * t - 2) * ((s + 1) * (2 * t - 2) + s) + 2) / 2;
}
double elasticOut(double t) {
    // The ends are returned exactly: at t = 1 the formula below would give about 1.0005.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * (2 * kPi / 3)) + 1;
}
double bounceOut(double t) {
    // Four parabolas of the same steepness. The curve touches 1 at t = 1/d, 2/d, 2.5/d and 1, and
    // between those points it dips to 0.75, 0.9375 and 0.984375.
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
    if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
    return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}

const std::pair<std::string_view, ArtEasingFn> kEasings[] = {
    {"linear", linear},         {"quadIn", quadIn},         {"quadOut", quadOut},
    {"quadInOut", quadInOut},   {"cubicIn", cubicIn},       {"cubicOut", cubicOut},
    {"cubicInOut", cubicInOut}, {"sineIn", sineIn},         {"sineOut", sineOut},
    {"sineInOut", sineInOut},   {"backIn", backIn},         {"backOut", backOut},
    {"backInOut", backInOut},   {"elasticOut", elasticOut}, {"bounceOut", bounceOut},
};

}  // namespace

ArtEasingFn findArtEasing(std::string_view name) {
    // Names must match exactly, including upper and lower case.
    for (const auto& [key, fn] : kEasings)
        if (key == name) return fn;
    return nullptr;
}

std::string artEasingNames() {
    std::string out;
    for (const auto& [key, fn] : kEasings) out += (out.empty() ? "" : ", ") + std::string(key);
    return out;
}

}  // namespace reel
