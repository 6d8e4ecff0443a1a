#pragma once

#include "reel/art/ArtModel.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>

namespace reel::artjson {

// Readers of the library's JSON shared by the parser's files. Each throws Fault with a
// message that says which field is wrong and why; the parser adds where it was.
using Json = nlohmann::ordered_json;

struct Fault {
    std::string where;  // "child ToolPlate/knob", "layer arm: keyframe 5", may be empty
    std::string message;
};

[[noreturn]] void fail(std::string message);

std::string_view typeName(const Json& value);
const Json& requireObject(const Json& value, std::string_view what);
// Refuses fields outside `known`, so a misspelt "scalex" shows up instead of doing nothing.
void checkFields(const Json& object, std::initializer_list<std::string_view> known,
                 std::string_view what);

double number(const Json& object, std::string_view key, double fallback);
double requireNumber(const Json& object, std::string_view key);
int integer(const Json& object, std::string_view key, int fallback);
bool boolean(const Json& object, std::string_view key, bool fallback);
std::string text(const Json& object, std::string_view key, std::string_view fallback = {});
// A list of exactly `count` numbers (or, with count 0, an even number of at least 4).
std::vector<double> numbers(const Json& value, std::string_view key, std::size_t count);

// Colours: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a palette name.
ArtColor color(const Json& value, std::string_view what);
bool isPaletteName(std::string_view text);
ArtPaint paint(const Json& value, std::string_view what);
ArtStroke stroke(const Json& value);

// A drawing (one geometry key with its paint) read from `object`; false when the object
// has no geometry key.
bool drawing(const Json& object, ArtDrawing& out);
bool hasGeometry(const Json& object);
std::vector<ArtDrawing> drawings(const Json& list, std::string_view what);

}  // namespace reel::artjson
