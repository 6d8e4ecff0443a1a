/*
 * Converts engine values to JSON and back, and writes JSON as one line of text. Both directions
 * walk lists and records recursively. Bytes, which JSON text cannot hold, travel as base64 inside
 * an object with a single marker key, and the reader turns that shape back into bytes. The trip is
 * lossy in places: callables and non-finite reals become null.
 */
#include "host/JsonValue.h"

#include <sodium.h>

#include <cmath>
#include <optional>

namespace kh::host {

namespace {

constexpr const char* kBytesKey = "$bytes";
}  // namespace

std::string base64Encode(const reel::Bytes& bytes) {
    constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
    // libsodium writes a terminating zero, so the buffer needs room for it: 3 bytes encode to 4
    // characters and take 5 here.
    std::string out(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), kVariant);
    // The encoded length counts the terminating zero.
    out.pop_back();
    return out;
}

std::optional<reel::Bytes> base64Decode(std::string_view text) {
    // Padded standard base64 only: no spaces, nothing after the padding.
    reel::Bytes out(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    // With no characters to ignore and no end pointer to fill, libsodium fails on any foreign
    // character or leftover text instead of stopping there with a partial result.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    out.resize(length);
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
            // JSON has no spelling for NaN or infinity.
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
    // Depth counts values, scalars included: the root is 1, its items 2, their items 3. Anything
    // past the limit becomes null, which bounds the recursion while the rest of the tree is kept.
    if (depth > kMaxJsonNesting) return nullptr;
    switch (json.type()) {
        case Type::boolean:
            return json.get<bool>();
        case Type::number_integer:
            return json.get<std::int64_t>();
        case Type::number_unsigned: {
            const auto u = json.get<std::uint64_t>();
            // Integers are signed 64-bit on the engine side. 9223372036854775807 still fits;
            // 9223372036854775808 becomes a real and may lose its low digits.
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
            // Only an object with this single key and valid base64 text counts as bytes. With
            // another key beside it, or text that does not decode, it is read as an ordinary
            // record.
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
    // Indent -1 keeps the output on one line, as newlines inside strings are escaped. The replace
    // handler writes U+FFFD for invalid UTF-8, where the default handler would throw.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kh::host
