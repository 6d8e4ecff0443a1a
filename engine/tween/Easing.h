#pragma once

#include <string_view>

namespace reel {

// An easing maps the share of a tween's time gone, t in [0, 1], to the share of its
// way gone; every one starts at 0 and ends at 1.
using Easing = double (*)(double t);

namespace ease {

double linear(double t);
double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double elasticOut(double t);
double bounceOut(double t);

// By name ("linear", "quadOut", "backInOut", ...); null for a name it does not know.
Easing byName(std::string_view name);

}  // namespace ease
}  // namespace reel
