/*
 * Implements the dynamic value on top of a variant whose index is its kind. Lenient reads and
 * lookups check the kind first and give a fallback or the shared null instead of throwing, while
 * writes by key or push turn the value into the container they need. The debug text is built by a
 * recursive walk over lists and records.
 */
#include "reel/core/Value.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace reel {

namespace {

// Indexed by the number of a ValueKind, so the order must follow that enum, which in turn must
// follow the variant's alternatives in Value.
constexpr std::array<std::string_view, 9> kKindNames = {
    "null", "bool", "int", "real", "text", "bytes", "list", "record", "callable"};

void appendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: bytes of 0x80 and up would otherwise be
                // negative and be taken for control characters. As it is, UTF-8 text passes
                // through unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Recurses once per nesting level, so stack use grows with the depth of the value.
void appendDebug(std::string& out, const Value& v) {
    switch (v.kind()) {
        case ValueKind::Null:
            out += "null";
            break;
        case ValueKind::Bool:
            out += v.toBool() ? "true" : "false";
            break;
        case ValueKind::Int:
            out += std::to_string(v.toInt());
            break;
        case ValueKind::Real: {
            char buf[32];
            // Seventeen significant digits tell any two different doubles apart, at the price of
            // 0.1 printing as 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", v.toReal());
            out += buf;
            break;
        }
        case ValueKind::Text:
            appendQuoted(out, v.text());
            break;
        case ValueKind::Blob:
            out += "<" + std::to_string(v.bytes().size()) + " bytes>";
            break;
        case ValueKind::List: {
            out += '[';
            bool first = true;
            for (const Value& item : v.items()) {
                if (!first) out += ',';
                first = false;
                appendDebug(out, item);
            }
            out += ']';
            break;
        }
        case ValueKind::Record: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : v.fields()) {
                if (!first) out += ',';
                first = false;
                appendQuoted(out, key);
                out += ':';
                appendDebug(out, item);
            }
            out += '}';
            break;
        }
        case ValueKind::Callable:
            out += "<function>";
            break;
    }
}

}  // namespace

std::string_view kindName(ValueKind kind) {
    return kKindNames[static_cast<std::size_t>(kind)];
}

Value::Value(Function f) : data_(std::make_shared<const Function>(std::move(f))) {}

Value Value::record(std::initializer_list<std::pair<const std::string, Value>> fields) {
    // When a key appears twice, the map keeps the first entry.
    return Value(ValueRecord(fields.begin(), fields.end()));
}

Value Value::list(std::initializer_list<Value> items) {
    return Value(ValueList(items));
}

// One object for the whole program, so get() and at() can return a reference even when there is
// nothing to refer to.
const Value& Value::null() {
    static const Value kNull;
    return kNull;
}

bool Value::toBool(bool fallback) const {
    return isBool() ? std::get<bool>(data_) : fallback;
}

std::int64_t Value::toInt(std::int64_t fallback) const {
    if (isInt()) return std::get<std::int64_t>(data_);
    if (isReal()) {
        // The fraction is cut off towards zero: 2.7 gives 2 and -2.7 gives -2. The limits lie just
        // inside the 64-bit range, since converting a double outside it is undefined.
        double d = std::get<double>(data_);
        // Out-of-range or NaN reals cannot become an integer safely.
        if (std::isfinite(d) && d >= -9.2e18 && d <= 9.2e18) return static_cast<std::int64_t>(d);
    }
    return fallback;
}

double Value::toReal(double fallback) const {
    if (isReal()) return std::get<double>(data_);
    // Integers beyond 2^53 may be rounded here.
    if (isInt()) return static_cast<double>(std::get<std::int64_t>(data_));
    return fallback;
}

std::string Value::toText(std::string_view fallback) const {
    return isText() ? std::get<std::string>(data_) : std::string(fallback);
}

const Value& Value::get(std::string_view key) const {
    if (!isRecord()) return null();
    const auto& r = std::get<ValueRecord>(data_);
    // The map's transparent std::less<> lets this search by string_view without building a
    // std::string.
    auto it = r.find(key);
    return it == r.end() ? null() : it->second;
}

bool Value::has(std::string_view key) const {
    return isRecord() &&
           std::get<ValueRecord>(data_).find(key) != std::get<ValueRecord>(data_).end();
}

Value& Value::operator[](std::string_view key) {
    // A value of any other kind, not just null, loses its content and becomes an empty record.
    if (!isRecord()) data_ = ValueRecord{};
    auto& r = std::get<ValueRecord>(data_);
    auto it = r.find(key);
    if (it == r.end()) it = r.emplace(std::string(key), Value()).first;
    return it->second;
}

bool Value::erase(std::string_view key) {
    if (!isRecord()) return false;
    auto& r = std::get<ValueRecord>(data_);
    auto it = r.find(key);
    if (it == r.end()) return false;
    r.erase(it);
    return true;
}

const Value& Value::at(std::size_t index) const {
    if (!isList()) return null();
    const auto& l = std::get<ValueList>(data_);
    return index < l.size() ? l[index] : null();
}

void Value::push(Value v) {
    // As with operator[], a non-list is replaced by an empty list first, dropping what it held.
    if (!isList()) data_ = ValueList{};
    std::get<ValueList>(data_).push_back(std::move(v));
}

std::size_t Value::size() const {
    switch (kind()) {
        case ValueKind::List:
            return items().size();
        case ValueKind::Record:
            return fields().size();
        case ValueKind::Blob:
            return bytes().size();
        case ValueKind::Text:
            // Counts bytes of UTF-8, so "é" has size 2.
            return text().size();
        default:
            return 0;
    }
}

Value Value::call(const ValueList& args) const {
    // Checks the kind, then for a null pointer, then for an empty function, which would throw when
    // called.
    if (!isCallable() || !callable() || !*callable()) return Value();
    return (*callable())(args);
}

bool operator==(const Value& a, const Value& b) {
    // An int and a real of the same number are equal: serialisations may turn one into
    // the other, and callers compare numbers, not encodings.
    if (a.isNumber() && b.isNumber()) {
        // Two ints are compared as integers, because going through double could make large
        // neighbours look equal.
        if (a.isInt() && b.isInt()) return a.toInt() == b.toInt();
        return a.toReal() == b.toReal();
    }
    // Different kinds are unequal. Lists and records compare their elements with this same
    // operator, so [1] equals [1.0]; callables compare by pointer, not by what they do.
    return a.data_ == b.data_;
}

std::string Value::debugString() const {
    std::string out;
    appendDebug(out, *this);
    return out;
}

}  // namespace reel
