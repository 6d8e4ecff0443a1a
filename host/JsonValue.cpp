#include "host/JsonValue.h"

#include <cmath>
#include <optional>

namespace kh::host {

namespace {

constexpr const char* kBytesKey = "$bytes";
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64Encode(const reel::Bytes& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n =
            (unsigned{bytes[i]} << 16) | (unsigned{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned n = unsigned{bytes[i]} << 16;
        if (rest == 2) n |= unsigned{bytes[i + 1]} << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<reel::Bytes> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    reel::Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int d[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            if (c == '=' && last && k >= 2) {
                d[k] = 0;
                ++pad;
            } else if (pad > 0 || (d[k] = base64Digit(c)) < 0) {
                return std::nullopt;
            }
        }
        const unsigned n = (static_cast<unsigned>(d[0]) << 18) |
                           (static_cast<unsigned>(d[1]) << 12) |
                           (static_cast<unsigned>(d[2]) << 6) | static_cast<unsigned>(d[3]);
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>((n >> 8) & 0xff));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(n & 0xff));
    }
    return out;
}

nlohmann::json toJson(const reel::Value& value) {
    using reel::ValueKind;
    switch (value.kind()) {
        case ValueKind::Null:
        case ValueKind::Callable:
            return nullptr;
        case ValueKind::Bool:
            return value.toBool();
        case ValueKind::Int:
            return value.toInt();
        case ValueKind::Real: {
            const double d = value.toReal();
            if (!std::isfinite(d)) return nullptr;
            return d;
        }
        case ValueKind::Text:
            return value.text();
        case ValueKind::Blob:
            return nlohmann::json{{kBytesKey, base64Encode(value.bytes())}};
        case ValueKind::List: {
            nlohmann::json out = nlohmann::json::array();
            for (const reel::Value& item : value.items()) out.push_back(toJson(item));
            return out;
        }
        case ValueKind::Record: {
            nlohmann::json out = nlohmann::json::object();
            for (const auto& [key, item] : value.fields()) out[key] = toJson(item);
            return out;
        }
    }
    return nullptr;
}

namespace {

reel::Value fromJsonAt(const nlohmann::json& json, int depth) {
    using Type = nlohmann::json::value_t;
    if (depth > kMaxJsonNesting) return nullptr;
    switch (json.type()) {
        case Type::boolean:
            return json.get<bool>();
        case Type::number_integer:
            return json.get<std::int64_t>();
        case Type::number_unsigned: {
            const auto u = json.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(u);
            return static_cast<double>(u);
        }
        case Type::number_float:
            return json.get<double>();
        case Type::string:
            return json.get<std::string>();
        case Type::binary:
            return reel::Bytes(json.get_binary().begin(), json.get_binary().end());
        case Type::array: {
            reel::ValueList items;
            items.reserve(json.size());
            for (const auto& item : json) items.push_back(fromJsonAt(item, depth + 1));
            return items;
        }
        case Type::object: {
            if (json.size() == 1 && json.contains(kBytesKey) && json[kBytesKey].is_string()) {
                if (auto bytes = base64Decode(json[kBytesKey].get<std::string>())) return *bytes;
            }
            reel::ValueRecord fields;
            for (const auto& [key, item] : json.items())
                fields.emplace(key, fromJsonAt(item, depth + 1));
            return fields;
        }
        default:
            return nullptr;
    }
}

}  // namespace

reel::Value fromJson(const nlohmann::json& json) {
    return fromJsonAt(json, 1);
}

std::string dumpLine(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kh::host
