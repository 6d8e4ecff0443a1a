#include "host/HostConfig.h"

#include "host/JsonValue.h"
#include "reel/core/JsonNesting.h"

#include <array>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kh::host {

namespace {

// Larger icons are refused: a shortcut icon is a small picture, and the whole file is
// read into memory.
constexpr std::uintmax_t kMaxIconBytes = 1 << 20;

constexpr std::array<const char*, 6> kRemoteTextFields = {"mgLink", "mgLogo", "adData",
                                                          "scLogo", "scLink", "scName"};

void report(const LogSink& log, const std::string& line) {
    if (log) log("host config: " + line);
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

template <class T>
void readField(const nlohmann::json& root, const char* key, T& field, const LogSink& log,
               const char* kindText) {
    if (!root.contains(key)) return;
    const auto& value = root[key];
    bool fits = false;
    if constexpr (std::is_same_v<T, bool>) {
        fits = value.is_boolean();
    } else {
        fits = value.is_string();
    }
    if (!fits) {
        report(log, std::string("'") + key + "' should be " + kindText + "; using the default");
        return;
    }
    field = value.get<T>();
}

reel::Value readMoreGames(const nlohmann::json& list, const LogSink& log) {
    reel::ValueList games;
    if (!list.is_array()) {
        report(log, "'moreGames' should be a list; using an empty wall");
        return games;
    }
    std::size_t index = 0;
    for (const auto& entry : list) {
        if (entry.is_object() && entry.contains("icon") && entry["icon"].is_string()) {
            games.push_back(fromJson(entry));
        } else {
            report(log,
                   "'moreGames' entry " + std::to_string(index) + " has no text 'icon'; left out");
        }
        ++index;
    }
    return games;
}

std::optional<reel::Bytes> readIcon(const nlohmann::json& icon,
                                    const std::filesystem::path& baseDir, const LogSink& log) {
    if (icon.is_object()) {
        reel::Value bytes = fromJson(icon);
        if (bytes.isBytes()) return bytes.bytes();
        report(log, "'remoteConfig.scIcon' is not valid base64 bytes; left out");
        return std::nullopt;
    }
    if (!icon.is_string()) {
        report(log, "'remoteConfig.scIcon' should be a file path or bytes; left out");
        return std::nullopt;
    }
    std::filesystem::path path = icon.get<std::string>();
    if (path.is_relative()) path = baseDir / path;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxIconBytes) {
        report(log, "'remoteConfig.scIcon' file " + path.string() +
                        (ec ? " cannot be read" : " is larger than 1 MiB") + "; left out");
        return std::nullopt;
    }
    auto data = readFile(path);
    if (!data) {
        report(log, "'remoteConfig.scIcon' file " + path.string() + " cannot be read; left out");
        return std::nullopt;
    }
    return reel::Bytes(data->begin(), data->end());
}

reel::Value readRemoteConfig(const nlohmann::json& record, const std::filesystem::path& baseDir,
                             const LogSink& log) {
    reel::Value out{reel::ValueRecord{}};
    if (!record.is_object()) {
        report(log, "'remoteConfig' should be a record; using an empty one");
        return out;
    }
    for (const char* key : kRemoteTextFields) {
        if (!record.contains(key)) continue;
        if (record[key].is_string()) {
            out.set(key, record[key].get<std::string>());
        } else {
            report(log, std::string("'remoteConfig.") + key + "' should be a text; left out");
        }
    }
    if (record.contains("scIcon")) {
        if (auto icon = readIcon(record["scIcon"], baseDir, log)) out.set("scIcon", *icon);
    }
    return out;
}

}  // namespace

HostConfig loadHostConfig(const std::filesystem::path& file, const LogSink& log) {
    HostConfig config;
    if (file.empty()) return config;
    auto text = readFile(file);
    if (!text) {
        report(log, "cannot read " + file.string() + "; using the built-in defaults");
        return config;
    }
    return parseHostConfig(*text, file, log);
}

HostConfig parseHostConfig(std::string_view text, const std::filesystem::path& file,
                           const LogSink& log) {
    HostConfig config;
    if (auto deep = reel::findJsonNestingBeyond(text, kMaxJsonNesting)) {
        report(log, file.string() + ": " + reel::jsonNestingMessage(*deep, kMaxJsonNesting) +
                        "; using the built-in defaults");
        return config;
    }
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        report(log, file.string() + " is not valid JSON; using the built-in defaults");
        return config;
    }
    if (!root.is_object()) {
        report(log, file.string() + " should hold a JSON record; using the built-in defaults");
        return config;
    }
    readField(root, "platformID", config.platformID, log, "a text");
    readField(root, "isAmazon", config.isAmazon, log, "a flag");
    readField(root, "isTV", config.isTV, log, "a flag");
    readField(root, "moreGamesLink", config.moreGamesLink, log, "a text");
    readField(root, "storePageLink", config.storePageLink, log, "a text");
    readField(root, "parentalGate", config.parentalGate, log, "a flag");
    readField(root, "returnAfterFailedLoad", config.returnAfterFailedLoad, log, "a flag");
    readField(root, "finishedLevelMarks", config.finishedLevelMarks, log, "a flag");
    if (root.contains("moreGames")) config.moreGames = readMoreGames(root["moreGames"], log);
    if (root.contains("remoteConfig")) {
        config.remoteConfig = readRemoteConfig(root["remoteConfig"], file.parent_path(), log);
    }
    return config;
}

}  // namespace kh::host
