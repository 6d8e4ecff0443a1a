#pragma once

#include "host/HostLog.h"
#include "reel/core/Value.h"

#include <filesystem>
#include <string>

namespace kh::host {

// What a store-installed phone would tell the game about itself, and what the host's
// servers would send: read from the host's settings file. Every field has a built-in
// default, used when the file, or that field of it, is missing or unusable.
struct HostConfig {
    std::string platformID = "com.kittyheart.doctor";
    bool isAmazon = false;
    bool isTV = false;
    // The host's more-games index page. Empty: none configured, the request is logged.
    std::string moreGamesLink;
    // The store page of an app is this prefix followed by the app id (percent-encoded).
    std::string storePageLink = "https://play.google.com/store/apps/details?id=";
    // The more-games wall: a list of records, each with at least an `icon` address.
    reel::Value moreGames = reel::Value(reel::ValueList{});
    // The remote-configuration record handed to the game's handler: the text fields
    // mgLink, mgLogo, adData, scLogo, scLink, scName and the byte array scIcon.
    reel::Value remoteConfig = reel::Value(reel::ValueRecord{});
};

// Reads the settings file. An empty path gives the defaults. A missing, unreadable or
// malformed file gives the defaults and one log line saying why; a field of the wrong
// type keeps its default and gets its own line. Never throws.
//
// In the file, scIcon is a path to an image file (relative to the settings file) or
// {"$bytes": base64}.
HostConfig loadHostConfig(const std::filesystem::path& file, const LogSink& log);

}  // namespace kh::host
