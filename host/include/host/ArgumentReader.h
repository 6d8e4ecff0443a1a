#pragma once

#include "reel/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kh::host {

// Reads the fields of a command's argument record, which comes from the game and may be
// anything: each read gives a value or a fallback, and the first field of the wrong
// kind (or missing when required) is remembered as the problem to report.
class ArgumentReader {
  public:
    // `recordRequired`: a null record is itself a problem.
    ArgumentReader(const reel::Value& args, bool recordRequired);

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

    // Missing or null: the fallback.
    std::string text(std::string_view key, std::string_view fallback = {});
    std::optional<std::string> optionalText(std::string_view key);
    std::optional<std::string> requiredText(std::string_view key);
    bool flag(std::string_view key, bool fallback);
    std::optional<bool> requiredFlag(std::string_view key);
    // Reals with a whole value count as integers: a serialised record may carry either.
    std::optional<std::int64_t> requiredInteger(std::string_view key);
    // Finite numbers only.
    std::optional<double> optionalNumber(std::string_view key);
    std::optional<double> requiredNumber(std::string_view key);
    // Null when missing; a problem when present and not callable.
    reel::Value callable(std::string_view key, bool required);
    std::optional<reel::Bytes> optionalBytes(std::string_view key);
    const reel::Value& any(std::string_view key) const { return args_.get(key); }

  private:
    const reel::Value* field(std::string_view key, bool required);
    void fail(std::string_view key, std::string_view expected, const reel::Value& got);

    const reel::Value& args_;
    std::string problem_;
};

}  // namespace kh::host
