#pragma once

#include <string>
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
double cubicIn(double t);
double cubicOut(double t);
double cubicInOut(double t);
double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double elasticOut(double t);
double bounceOut(double t);

// By name ("linear", "quadOut", "backInOut", ...); null for a name it does not know.
Easing byName(std::string_view name);
// Every known name, comma separated (for error messages).
std::string names();

}  // namespace ease
}  // namespace reel
