/*
 * Turns values into CBOR bytes and back, with a JSON tree as the middle step in both directions.
 * Encoding builds the tree recursively and hands it to the library's writer. Decoding first walks
 * the raw bytes to bound their nesting, then lets the library parse them, then converts the tree.
 * That order matters, because the parser recurses on its input. Failures travel up as an empty
 * optional, with the reason written where the problem was found.
 */
#include "reel/platform/ValueCodec.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace reel {

namespace {

using Json = nlohmann::json;

// Callers may pass null when they don't want the reason.
void setError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

// The outermost value has depth 0, so an item inside 64 nested lists is still accepted and one
// inside 65 is refused. One failing item fails the whole tree: no partial result is returned.
std::optional<Json> toJson(const Value& value, int depth, std::string* error) {
    if (depth > kMaxValueDepth) {
        setError(error, "value nested deeper than " + std::to_string(kMaxValueDepth));
        return std::nullopt;
    }
    switch (value.kind()) {
        case ValueKind::Null:
            return Json(nullptr);
        case ValueKind::Bool:
            return Json(value.toBool());
        case ValueKind::Int:
            return Json(value.toInt());
        case ValueKind::Real:
            return Json(value.toReal());
        case ValueKind::Text:
            return Json(value.text());
        case ValueKind::Blob:
            // Kept as a binary node, so it is written as a CBOR byte string and comes back through
            // the binary case below, not as a list of numbers.
            return Json::binary(value.bytes());
        case ValueKind::List: {
            Json out = Json::array();
            for (const Value& item : value.items()) {
                auto j = toJson(item, depth + 1, error);
                if (!j) {
                    return std::nullopt;
                }
                out.push_back(std::move(*j));
            }
            return out;
        }
        case ValueKind::Record: {
            Json out = Json::object();
            for (const auto& [key, field] : value.fields()) {
                auto j = toJson(field, depth + 1, error);
                if (!j) {
                    return std::nullopt;
                }
                out[key] = std::move(*j);
            }
            return out;
        }
        case ValueKind::Callable:
            setError(error, "a callable cannot be serialised");
            return std::nullopt;
    }
    setError(error, "unknown value kind");
    return std::nullopt;
}

std::optional<Value> fromJson(const Json& json, int depth, std::string* error) {
    if (depth > kMaxValueDepth) {
        setError(error, "data nested deeper than " + std::to_string(kMaxValueDepth));
        return std::nullopt;
    }
    switch (json.type()) {
        case Json::value_t::null:
            return Value();
        case Json::value_t::boolean:
            return Value(json.get<bool>());
        case Json::value_t::number_integer:
            return Value(json.get<std::int64_t>());
        // The CBOR reader gives non-negative integers this type, so an ordinary 5 arrives here
        // too. 9223372036854775807 still fits; one more would turn negative in the cast and is
        // refused.
        case Json::value_t::number_unsigned: {
            const auto u = json.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) {
                setError(error, "integer out of range");
                return std::nullopt;
            }
            return Value(static_cast<std::int64_t>(u));
        }
        case Json::value_t::number_float:
            return Value(json.get<double>());
        case Json::value_t::string:
            return Value(json.get<std::string>());
        case Json::value_t::binary:
            return Value(Bytes(json.get_binary().begin(), json.get_binary().end()));
        case Json::value_t::array: {
            ValueList items;
            items.reserve(json.size());
            for (const Json& item : json) {
                auto v = fromJson(item, depth + 1, error);
                if (!v) {
                    return std::nullopt;
                }
                items.push_back(std::move(*v));
            }
            return Value(std::move(items));
        }
        case Json::value_t::object: {
            ValueRecord fields;
            for (const auto& [key, item] : json.items()) {
                auto v = fromJson(item, depth + 1, error);
                if (!v) {
                    return std::nullopt;
                }
                fields.emplace(key, std::move(*v));
            }
            return Value(std::move(fields));
        }
        case Json::value_t::discarded:
            break;
    }
    setError(error, "unsupported data item");
    return std::nullopt;
}

// The CBOR reader recurses once per nesting level before our own depth check sees the
// tree, so a file of a million nested arrays would exhaust the stack. This walks the item
// heads without recursion and refuses data nested deeper than the limit. Malformed heads
// are left for the reader to reject.
bool nestingWithinLimit(std::span<const std::uint8_t> cbor) {
    constexpr std::uint64_t kIndefinite = UINT64_MAX;
    std::vector<std::uint64_t> open;  // items still expected by each enclosing container
    std::size_t pos = 0;
    // Counts one finished item against its container. If that was the last one, the container is
    // itself a finished item of its parent, so the loop goes on outward. For [[1]] the 1 closes
    // both lists. An indefinite container stops the loop, since a break closes it and not a count.
    auto finishItem = [&open]() {
        while (!open.empty() && open.back() != kIndefinite) {
            if (--open.back() > 0) {
                return;
            }
            open.pop_back();
        }
    };
    while (pos < cbor.size()) {
        const std::uint8_t head = cbor[pos++];
        const int major = head >> 5;
        const int info = head & 31;
        std::uint64_t argument = static_cast<std::uint64_t>(info);
        // The argument follows in 1, 2, 4 or 8 big-endian bytes. For 99 01 00, info is 25, the
        // width 2 and the argument 256.
        if (info >= 24 && info <= 27) {
            const std::size_t width = std::size_t{1} << (info - 24);
            // True here doesn't mean the data is valid. Nesting stayed within the limit up to this
            // point, and the reader will stop at the same cut.
            if (cbor.size() - pos < width) {
                return true;
            }
            argument = 0;
            for (std::size_t i = 0; i < width; ++i) {
                argument = (argument << 8) | cbor[pos++];
            }
        } else if (info >= 28 && info <= 30) {
            return true;
        }
        const bool indefinite = info == 31;
        if (major == 7 && indefinite) {
            if (!open.empty() && open.back() == kIndefinite) {
                open.pop_back();
                finishItem();
            }
            continue;
        }
        // The payload is skipped so its bytes aren't taken for item heads. Comparing with what is
        // left, before adding, keeps a huge length from wrapping the position.
        if ((major == 2 || major == 3) && !indefinite) {
            if (cbor.size() - pos < argument) {
                return true;
            }
            pos += static_cast<std::size_t>(argument);
            finishItem();
            continue;
        }
        std::uint64_t expected = 0;
        if (major == 2 || major == 3) {
            expected = kIndefinite;  // chunks until a break
        } else if (major == 4) {
            expected = indefinite ? kIndefinite : argument;
        } else if (major == 5) {
            // A map of 3 pairs expects 6 items. Without the guard, a count of 2^63 would double to
            // 0 and pass for an empty map.
            expected =
                indefinite ? kIndefinite : (argument > UINT64_MAX / 2 ? argument : argument * 2);
        } else if (major == 6) {
            expected = 1;  // a tag wraps the next item
        }
        // Numbers, simple values and empty containers hold no further items, so they never take up
        // a level.
        if (expected == 0) {
            finishItem();
            continue;
        }
        open.push_back(expected);
        // Tags and chunked strings count as levels too. Stopping at the 65th also keeps this list
        // short, whatever the input's size.
        if (open.size() > static_cast<std::size_t>(kMaxValueDepth)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<Bytes> encodeValue(const Value& value, std::string* error) {
    auto json = toJson(value, 0, error);
    if (!json) {
        return std::nullopt;
    }
    return Json::to_cbor(*json);
}

std::optional<Value> decodeValue(std::span<const std::uint8_t> cbor, std::string* error) {
    if (cbor.empty()) {
        setError(error, "no data");
        return std::nullopt;
    }
    if (!nestingWithinLimit(cbor)) {
        setError(error, "data nested deeper than " + std::to_string(kMaxValueDepth));
        return std::nullopt;
    }
    // The two flags demand that the whole input is used, so trailing bytes fail, and ask for a
    // discarded result instead of an exception. Tags are dropped and the items they wrap are kept.
    Json json =
        Json::from_cbor(cbor.begin(), cbor.end(), true, false, Json::cbor_tag_handler_t::ignore);
    if (json.is_discarded()) {
        setError(error, "malformed CBOR");
        return std::nullopt;
    }
    return fromJson(json, 0, error);
}

}  // namespace reel
