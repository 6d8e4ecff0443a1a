#pragma once

#include <string>

namespace reel {

// Device facts the browser tells: the operating system as the game's device tables name
// them, from the user agent ("Android 14", "iPhone OS 17.4 iPhone", "iPhone OS 17.4 iPad",
// "Windows", "Mac OS X", else "Linux"), and the page's language ("en-US", "zh-CN").
std::string browserOsDescription();
std::string browserLanguage();

// The density the page draws at, in canvas pixels per CSS pixel: the device's pixel
// ratio, at most kMaxDrawingRatio. A 3x phone's full canvas is 3 million pixels, and
// carrying a tool over the breathing cat missed every other display interval there; at
// 2x (1.3 million) it keeps to 60 frames a second, and the browser's upscale is hard to
// tell from native on a phone.
constexpr double kMaxDrawingRatio = 2.0;
double browserDrawingRatio();

}  // namespace reel
