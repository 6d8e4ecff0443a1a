#pragma once

#include <string>

namespace reel {

// Device facts the browser tells: the operating system as the game's device tables name
// them, from the user agent ("Android 14", "iPhone OS 17.4 iPhone", "iPhone OS 17.4 iPad",
// "Windows", "Mac OS X", else "Linux"), and the page's language ("en-US", "zh-CN").
std::string browserOsDescription();
std::string browserLanguage();

}  // namespace reel
