/*
 * Reads typed fields out of a command's argument record and notes what is wrong with them instead
 * of throwing. Each reader looks its key up, checks the kind and, on a mismatch, calls fail() and
 * returns a fallback or an empty result. A caller can therefore read all its fields in a row and
 * check for a problem once, before acting on the values.
 */
#include "host/ArgumentReader.h"

#include <cmath>

namespace kh::host {

// Null passes unless a record is required; another kind that is not a record is a problem either
// way. Being noted first, it hides the complaints of the readers called afterwards.
ArgumentReader::ArgumentReader(const reel::Value& args, bool recordRequired) : args_(args) {
    if (args.isRecord()) return;
    if (args.isNull()) {
        if (recordRequired) problem_ = "no argument record";
        return;
    }
    problem_ = "the argument record is a " + std::string(reel::kindName(args.kind()));
}

// Only the first problem is kept. If "id" is missing and "title" then has the wrong kind, the text
// stays "'id' should be an integer, not missing".
void ArgumentReader::fail(std::string_view key, std::string_view expected, const reel::Value& got) {
    if (!problem_.empty()) return;
    problem_ = "'" + std::string(key) + "' should be " + std::string(expected) + ", not " +
               (got.isNull() ? std::string("missing") : std::string(reel::kindName(got.kind())));
}

// A field that reads as null counts as absent, so callers need only test the pointer. Absence is a
// problem only when the field is required.
const reel::Value* ArgumentReader::field(std::string_view key, bool required) {
    const reel::Value& v = args_.get(key);
    if (v.isNull()) {
        if (required) fail(key, "present", v);
        return nullptr;
    }
    return &v;
}

std::string ArgumentReader::text(std::string_view key, std::string_view fallback) {
    const reel::Value* v = field(key, false);
    if (!v) return std::string(fallback);
    if (!v->isText()) {
        fail(key, "a text", *v);
        return std::string(fallback);
    }
    return v->text();
}

std::optional<std::string> ArgumentReader::optionalText(std::string_view key) {
    const reel::Value* v = field(key, false);
    if (!v) return std::nullopt;
    if (!v->isText()) {
        fail(key, "a text", *v);
        return std::nullopt;
    }
    return v->text();
}

// Goes past field(): a missing value is not a text either, so one test covers both cases and
// fail() words them apart.
std::optional<std::string> ArgumentReader::requiredText(std::string_view key) {
    const reel::Value& v = args_.get(key);
    if (!v.isText()) {
        fail(key, "a text", v);
        return std::nullopt;
    }
    return v.text();
}

// A wrong kind yields the fallback just as absence does; only the noted problem tells the two
// apart.
bool ArgumentReader::flag(std::string_view key, bool fallback) {
    const reel::Value* v = field(key, false);
    if (!v) return fallback;
    if (!v->isBool()) {
        fail(key, "a flag", *v);
        return fallback;
    }
    return v->toBool();
}

std::optional<bool> ArgumentReader::requiredFlag(std::string_view key) {
    const reel::Value& v = args_.get(key);
    if (!v.isBool()) {
        fail(key, "a flag", v);
        return std::nullopt;
    }
    return v.toBool();
}

std::optional<std::int64_t> ArgumentReader::requiredInteger(std::string_view key) {
    const reel::Value& v = args_.get(key);
    if (v.isInt()) return v.toInt();
    if (v.isReal()) {
        const double d = v.toReal();
        // A whole real is taken as an integer: 5.0 gives 5, while 5.5 is refused. The bound lies
        // just below 2^53 (about 9.007e15), up to which a double holds every integer exactly, and
        // it keeps the cast within 64 bits.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
            return static_cast<std::int64_t>(d);
        }
    }
    fail(key, "an integer", v);
    return std::nullopt;
}

std::optional<double> ArgumentReader::optionalNumber(std::string_view key) {
    const reel::Value* v = field(key, false);
    if (!v) return std::nullopt;
    // The kind is tested before the value is read as a real; NaN and the infinities are refused
    // like a wrong kind.
    if (!v->isNumber() || !std::isfinite(v->toReal())) {
        fail(key, "a finite number", *v);
        return std::nullopt;
    }
    return v->toReal();
}

std::optional<double> ArgumentReader::requiredNumber(std::string_view key) {
    const reel::Value& v = args_.get(key);
    if (!v.isNumber() || !std::isfinite(v.toReal())) {
        fail(key, "a finite number", v);
        return std::nullopt;
    }
    return v.toReal();
}

reel::Value ArgumentReader::callable(std::string_view key, bool required) {
    const reel::Value* v = field(key, required);
    if (!v) return {};
    if (!v->isCallable()) {
        fail(key, "a function", *v);
        return {};
    }
    return *v;
}

std::optional<reel::Bytes> ArgumentReader::optionalBytes(std::string_view key) {
    const reel::Value* v = field(key, false);
    if (!v) return std::nullopt;
    if (!v->isBytes()) {
        fail(key, "a byte array", *v);
        return std::nullopt;
    }
    return v->bytes();
}

}  // namespace kh::host
