#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace reel {

class Value;

using ValueList = std::vector<Value>;
// Ordered keys so that a record prints, serialises and compares the same way every time.
using ValueRecord = std::map<std::string, Value, std::less<>>;
using Bytes = std::vector<std::uint8_t>;
using Function = std::function<Value(const ValueList& args)>;

// Blob is a byte array (the `Bytes` type).
enum class ValueKind { Null, Bool, Int, Real, Text, Blob, List, Record, Callable };

std::string_view kindName(ValueKind kind);

// A dynamic value: what a host receives as an argument record and gives back as an
// answer, what a stored object is made of, and what a native extension is called with.
class Value {
  public:
    // A callable is held by shared pointer so that copies of a value share one function
    // and compare equal to each other (and to nothing else).
    using CallablePtr = std::shared_ptr<const Function>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(static_cast<std::int64_t>(i)) {}
    Value(unsigned i) : data_(static_cast<std::int64_t>(i)) {}
    Value(long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(unsigned long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(unsigned long long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(Bytes b) : data_(std::move(b)) {}
    Value(ValueList l) : data_(std::move(l)) {}
    Value(ValueRecord r) : data_(std::move(r)) {}
    Value(Function f);
    Value(CallablePtr f) : data_(std::move(f)) {}

    // Record literal: Value::record({{"key", 1}, {"other", "text"}}).
    static Value record(std::initializer_list<std::pair<const std::string, Value>> fields = {});
    static Value list(std::initializer_list<Value> items = {});

    ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }
    bool isNull() const { return kind() == ValueKind::Null; }
    bool isBool() const { return kind() == ValueKind::Bool; }
    bool isInt() const { return kind() == ValueKind::Int; }
    bool isReal() const { return kind() == ValueKind::Real; }
    bool isNumber() const { return isInt() || isReal(); }
    bool isText() const { return kind() == ValueKind::Text; }
    bool isBytes() const { return kind() == ValueKind::Blob; }
    bool isList() const { return kind() == ValueKind::List; }
    bool isRecord() const { return kind() == ValueKind::Record; }
    bool isCallable() const { return kind() == ValueKind::Callable; }

    // Lenient reads: a value of another kind gives the fallback, never throws. Host
    // answers are outside input, so every reader of them goes through these.
    bool toBool(bool fallback = false) const;
    std::int64_t toInt(std::int64_t fallback = 0) const;
    double toReal(double fallback = 0.0) const;
    std::string toText(std::string_view fallback = {}) const;

    // Strict reads: throw std::bad_variant_access on a kind mismatch.
    const std::string& text() const { return std::get<std::string>(data_); }
    const Bytes& bytes() const { return std::get<Bytes>(data_); }
    const ValueList& items() const { return std::get<ValueList>(data_); }
    ValueList& items() { return std::get<ValueList>(data_); }
    const ValueRecord& fields() const { return std::get<ValueRecord>(data_); }
    ValueRecord& fields() { return std::get<ValueRecord>(data_); }
    const CallablePtr& callable() const { return std::get<CallablePtr>(data_); }

    // Record access. get() of a missing key, or on a non-record, is null.
    const Value& get(std::string_view key) const;
    bool has(std::string_view key) const;
    // Makes this value a record if it is null, then returns the field (created null).
    Value& operator[](std::string_view key);
    void set(std::string_view key, Value v) { (*this)[key] = std::move(v); }
    bool erase(std::string_view key);

    // List access. at() out of range, or on a non-list, is null.
    const Value& at(std::size_t index) const;
    void push(Value v);
    // Items of a list, fields of a record, bytes of bytes, characters of a text; else 0.
    std::size_t size() const;

    // Calls a callable; calling anything else returns null.
    Value call(const ValueList& args = {}) const;

    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

    // A compact JSON-like rendering for logs and test messages.
    std::string debugString() const;

    static const Value& null();

  private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, ValueList,
                 ValueRecord, CallablePtr>
        data_;
};

}  // namespace reel
