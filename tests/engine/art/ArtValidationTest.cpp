/*
 * Feeds faulty art libraries to the loader and checks that the message names the fault and the
 * place where it was found. Each table row holds the files of one case; the parameterised test
 * writes them to a folder of its own, loads entry.art.json through the test helper and again
 * through an ArtRegistry, and expects the row's text both times. The tests after the table cover
 * what a single row cannot: several faults in one result, comments inside the JSON, and lookups in
 * a library that loaded well. The tests share no state, just the JSON builder and one constant
 * symbol.
 */
#include "ArtTestSupport.h"
#include "reel/art/ArtRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace reel {
namespace {

using ::testing::HasSubstr;

// A library of one symbol in library `name`, its definition given as JSON text.
std::string oneSymbol(const std::string& name, const std::string& symbol, const std::string& def) {
    // The pieces are joined without escaping, so name and symbol must hold no quotes or
    // backslashes, and def must be one whole JSON value. For "a", "S" and {} the result is
    // {"library": "a", "symbols": {"S": {}}}: the last two braces close the symbols and then the
    // library.
    return R"({"library": ")" + name + R"(", "symbols": {")" + symbol + R"(": )" + def + "}}";
}

// One row of the table: what to write to disk and what the refusal must say. A row with no files
// at all stands for a library that cannot be opened.
struct BadLibrary {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores, or GoogleTest will not register the suite.
    const char* label;
    // Keys are full file names, extension included. The test asks for exactly entry.art.json, so a
    // row with files needs that key; the others are there for it to refer to, such as a second
    // library, a sound or a picture.
    std::map<std::string, std::string> files;  // the first file named "entry" is loaded
    // Matched as a substring, so a row may leave out the beginning of the message, as
    // AbsolutePicture does, or its end.
    const char* message;
};

// Names each case after its label rather than its index, so a failure reads
// IsRefusedWithItsMessage/UnknownSymbol and a row can be added in the middle without renaming the
// ones after it.
std::string caseName(const ::testing::TestParamInfo<BadLibrary>& info) {
    return info.param.label;
}

// Holds no state: the folder and the registry are made inside the test body, so one row cannot
// affect the next.
class MalformedLibrary : public ::testing::TestWithParam<BadLibrary> {};

TEST_P(MalformedLibrary, IsRefusedWithItsMessage) {
    test::ArtFolder folder;
    // All files must be on disk before the load, because the entry may name the others:
    // IncludeCycle needs other.art.json to close its circle, and NotAPng needs bad.png to exist so
    // that it gets past the missing-file check.
    for (const auto& [name, text] : GetParam().files) folder.write(name, text);
    // The helper hands back the faults as text, and an empty string for a library that loads. A
    // row that is wrongly accepted therefore fails the substring check below instead of passing
    // unnoticed.
    const std::string issues = test::loadIssues(folder.path("entry.art.json"));
    EXPECT_THAT(issues, HasSubstr(GetParam().message));
    // The registry refuses it too, with the same text, and keeps nothing.
    ArtRegistry registry;
    // Just ArtError is caught. An exception of another type leaves the test body and is reported
    // by GoogleTest as a failure, so the type of the refusal is tested along with its text.
    try {
        registry.load(folder.path("entry.art.json"));
        // ADD_FAILURE records the failure and goes on, where FAIL would return at once and skip
        // the check of the registry's contents at the end.
        ADD_FAILURE() << "loaded";
    } catch (const ArtError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
        // The error carries its faults in issues() as well as in the text of what(); a refusal
        // with the right text but no issues would still be a failure.
        EXPECT_FALSE(e.issues().empty());
    }
    // Stands after the try block so that it runs whether or not the load threw. A library that was
    // half registered before its fault was found would show up here.
    EXPECT_TRUE(registry.libraries().empty());
}

// A sound definition that rows splice in as a second symbol. Two rows depend on its details:
// SoundActionOnArt expects its kind in the message, and SetUnknownChild sets 'q', which must stay
// absent, so its one child has to keep another name.
const std::string kPlate =
    R"({"kind": "container", "children": [{"name": "p", "rect": [0, 0, 1, 1], "fill": "#000"}]})";

// Positions in the messages count from 1 and may point one past the end of the text. In BrokenJson
// the second line, with its leading space, is 13 characters long, and the fault is at column 14,
// where the text stops. In BadPathData "M0 0 L 5" has 8 characters, and the missing number is
// reported at character 9. A layer without a name is given by its position, so UnknownEasing
// expects "layer #1". When you change a row's JSON, count its positions again.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedLibrary,
    ::testing::Values(
        BadLibrary{
            "UnknownSymbol",
            {{"entry.art.json",
              oneSymbol(
                  "heart_2", "QB207_heart_2_tool1",
                  R"({"kind": "clip", "children": [{"name": "ToolPlate", "symbol": "Plate"}]})")}},
            "library heart_2: symbol QB207_heart_2_tool1: child ToolPlate: unknown symbol 'Plate'"},
        BadLibrary{"BrokenJson",
                   {{"entry.art.json", "{\"library\": \"a\",\n \"symbols\": {"}},
                   "entry.art.json: not valid JSON at line 2, column 14"},
        BadLibrary{"NotAnObject",
                   {{"entry.art.json", "[1, 2]"}},
                   "a library must be an object, not a list"},
        BadLibrary{"NoName",
                   {{"entry.art.json", R"({"symbols": {}})"}},
                   "'library' must give the library's name"},
        BadLibrary{
            "WrongType",
            {{"entry.art.json", oneSymbol("a", "Clip", R"({"kind": "clip", "frames": "ten"})")}},
            "library a: symbol Clip: frames must be a number, not a text"},
        BadLibrary{"UnknownKind",
                   {{"entry.art.json", oneSymbol("a", "S", R"({"kind": "movie"})")}},
                   "symbol S: unknown kind 'movie'"},
        BadLibrary{
            "MisspeltField",
            {{"entry.art.json",
              oneSymbol(
                  "a", "S",
                  R"({"kind": "container", "children": [{"name": "k", "symbol": "S2", "scalex": 2}]})")}},
            "symbol S: child k: unknown field 'scalex' in a child"},
        BadLibrary{
            "NestedChildPath",
            {{"entry.art.json",
              oneSymbol(
                  "a", "Doctor",
                  R"({"kind": "container", "children": [{"name": "dialogBox", "children": [{"name": "okBtn", "symbol": "Btn"}]}]})")}},
            "symbol Doctor: child dialogBox/okBtn: unknown symbol 'Btn'"},
        BadLibrary{"SoundPlacedAsArt",
                   {{"entry.art.json",
                     R"({"library": "a", "symbols": {"snd": {"kind": "sound", "file": "s.wav"},
                         "S": {"kind": "container", "children": [{"name": "x", "symbol": "snd"}]}}})"},
                    {"s.wav", "RIFF"}},
                   "symbol S: child x: symbol 'snd' is sound, not art that can be placed"},
        BadLibrary{"InstanceCycle",
                   {{"entry.art.json",
                     R"({"library": "a", "symbols": {
                         "A": {"kind": "container", "children": [{"name": "b", "symbol": "B"}]},
                         "B": {"kind": "clip", "children": [{"name": "a", "symbol": "A"}]}}})"}},
                   "symbol A: instance cycle A -> B -> A"},
        BadLibrary{
            "SelfInstance",
            {{"entry.art.json",
              oneSymbol("a", "A", R"({"kind": "container", "children": [{"symbol": "A"}]})")}},
            "symbol A: instance cycle A -> A"},
        BadLibrary{"IncludeCycle",
                   {{"entry.art.json", R"({"library": "entry", "include": ["other"]})"},
                    {"other.art.json", R"({"library": "other", "extends": "entry"})"}},
                   "include cycle entry.art.json -> other.art.json -> entry.art.json"},
        BadLibrary{"MissingInclude",
                   {{"entry.art.json", R"({"library": "entry", "include": ["common"]})"}},
                   "library entry: include 'common': no file common.art.json beside the library"},
        BadLibrary{"IncludeByPath",
                   {{"entry.art.json", R"({"library": "entry", "include": ["../common"]})"}},
                   "include must list library names (not paths)"},
        BadLibrary{
            "BadPathData",
            {{"entry.art.json",
              oneSymbol(
                  "a", "S",
                  R"({"kind": "container", "children": [{"name": "s", "path": "M0 0 L 5", "fill": "#f00"}]})")}},
            "symbol S: child s: bad path data at character 9: expected a number"},
        BadLibrary{
            "MissingPicture",
            {{"entry.art.json", oneSymbol("a", "P", R"({"kind": "picture", "file": "nope.png"})")}},
            "symbol P: file 'nope.png' is missing"},
        BadLibrary{
            "PictureOutsideFolder",
            {{"entry.art.json",
              oneSymbol("a", "P", R"({"kind": "picture", "file": "../secret.png"})")}},
            "symbol P: file '../secret.png' must be a relative path inside the library's folder"},
        BadLibrary{"AbsolutePicture",
                   {{"entry.art.json",
                     oneSymbol("a", "P", R"({"kind": "picture", "file": "/etc/passwd"})")}},
                   "must be a relative path inside the library's folder"},
        BadLibrary{
            "NotAPng",
            {{"entry.art.json", oneSymbol("a", "P", R"({"kind": "picture", "file": "bad.png"})")},
             {"bad.png", "this is not a picture"}},
            "symbol P: file 'bad.png': not a readable PNG"},
        BadLibrary{
            "KeyframeOutOfRange",
            {{"entry.art.json",
              oneSymbol(
                  "a", "C",
                  R"({"kind": "clip", "frames": 10, "layers": [{"name": "arm", "keyframes": [{"frame": 20}]}]})")}},
            "symbol C: layer arm: keyframe 20: keyframe: frame 20 is outside 1..10"},
        BadLibrary{
            "LabelOutOfRange",
            {{"entry.art.json",
              oneSymbol("a", "C", R"({"kind": "clip", "frames": 3, "labels": {"end": 4}})")}},
            "symbol C: label 'end': frame 4 is outside 1..3"},
        BadLibrary{
            "ActionOutOfRange",
            {{"entry.art.json",
              oneSymbol("a", "C", R"({"kind": "clip", "frames": 3, "actions": {"7": "stop"}})")}},
            "symbol C: actions '7': frame 7 is outside 1..3"},
        BadLibrary{
            "GotoUnknownLabel",
            {{"entry.art.json",
              oneSymbol(
                  "a", "C",
                  R"({"kind": "clip", "frames": 3, "actions": {"3": {"gotoAndPlay": "open"}}})")}},
            "symbol C: actions '3': gotoAndPlay: unknown label 'open'"},
        BadLibrary{
            "UnknownEasing",
            {{"entry.art.json",
              oneSymbol(
                  "a", "C",
                  R"({"kind": "clip", "frames": 9, "layers": [{"keyframes": [{"frame": 1, "tween": "wobbly", "children": [{"name": "b", "circle": [0, 0, 1], "fill": "#fff"}]}, {"frame": 9, "children": [{"name": "b"}]}]}]})")}},
            "symbol C: layer #1: keyframe 1: unknown easing 'wobbly'"},
        BadLibrary{
            "TweenWithoutEnd",
            {{"entry.art.json",
              oneSymbol(
                  "a", "C",
                  R"({"kind": "clip", "frames": 9, "layers": [{"name": "l", "keyframes": [{"frame": 4, "tween": "linear"}]}]})")}},
            "symbol C: layer l: keyframe 4: tweens, but no later keyframe follows to tween to"},
        BadLibrary{
            "UnknownAction",
            {{"entry.art.json",
              oneSymbol("a", "C", R"({"kind": "clip", "frames": 3, "actions": {"2": "jump"}})")}},
            "symbol C: actions '2': unknown action 'jump'"},
        BadLibrary{"SoundActionOnArt",
                   {{"entry.art.json", R"({"library": "a", "symbols": {"Plate": )" + kPlate + R"(,
                         "C": {"kind": "clip", "frames": 3, "actions": {"2": {"sound": "Plate"}}}}})"}},
                   "symbol C: actions 2: symbol 'Plate' is a container, not a sound"},
        BadLibrary{
            "UnknownPaletteColour",
            {{"entry.art.json",
              oneSymbol(
                  "a", "S",
                  R"({"kind": "container", "children": [{"name": "fur", "circle": [0, 0, 5], "fill": "skin"}]})")}},
            "symbol S: child fur: unknown palette colour 'skin'"},
        BadLibrary{
            "BadColour",
            {{"entry.art.json",
              oneSymbol(
                  "a", "S",
                  R"({"kind": "container", "children": [{"name": "fur", "circle": [0, 0, 5], "fill": "#12345"}]})")}},
            "symbol S: child fur: bad colour '#12345'"},
        BadLibrary{
            "ContinuesNothing",
            {{"entry.art.json",
              oneSymbol(
                  "a", "C",
                  R"({"kind": "clip", "frames": 5, "layers": [{"name": "l", "keyframes": [{"frame": 2, "children": [{"name": "ghost", "x": 3}]}]}]})")}},
            "symbol C: layer l: keyframe 2: child ghost: has no symbol, shape or text, and no "
            "earlier keyframe"},
        BadLibrary{
            "DuplicateChildName",
            {{"entry.art.json",
              oneSymbol(
                  "a", "S",
                  R"({"kind": "container", "children": [{"name": "x", "rect": [0,0,1,1], "fill": "#000"}, {"name": "x", "rect": [0,0,1,1], "fill": "#000"}]})")}},
            "symbol S: child x: two children are named 'x'"},
        BadLibrary{"FrameOnCarriedOnChild",
                   {{"entry.art.json",
                     R"({"library": "a", "symbols": {"L": {"kind": "clip", "frames": 4},
                         "C": {"kind": "clip", "frames": 5, "layers": [{"name": "l", "keyframes": [
                           {"frame": 1, "children": [{"name": "lamp", "symbol": "L"}]},
                           {"frame": 3, "children": [{"name": "lamp", "frame": 2}]}]}]}}})"}},
                   "symbol C: layer l: keyframe 3: child lamp: 'frame' and 'play' apply where a "
                   "child is first placed"},
        BadLibrary{"StartFrameBeyondClip",
                   {{"entry.art.json",
                     R"({"library": "a", "symbols": {"C": {"kind": "clip", "frames": 2},
                         "S": {"kind": "container", "children": [{"name": "c", "symbol": "C", "frame": 5}]}}})"}},
                   "symbol S: child c: frame 5 is outside 1..2 of 'C'"},
        BadLibrary{"UseCycle",
                   {{"entry.art.json",
                     R"({"library": "a", "symbols": {"A": {"use": "B"}, "B": {"use": "A"}}})"}},
                   "symbol A: use cycle A -> B -> A"},
        BadLibrary{
            "SetUnknownChild",
            {{"entry.art.json", R"({"library": "a", "symbols": {"Plate": )" + kPlate +
                                    R"(, "P2": {"use": "Plate", "set": {"q": {"x": 1}}}}})"}},
            "symbol P2: set 'q': no direct child of that name"},
        BadLibrary{"MissingFile", {}, "entry.art.json: cannot open the library file"}),
    caseName);

// Loads two versions of the same library to show the two stages of checking: faults inside a
// symbol's own fields come first, and references between symbols are looked at once those are
// gone.
TEST(ArtValidation, ReportsEveryBadSymbolNotOnlyTheFirst) {
    test::ArtFolder folder;
    // A has a frame count of zero, Good has no fault, and B refers to a symbol that does not
    // exist. Just A's fault is asserted for this version.
    folder.write("entry.art.json", R"({"library": "a", "symbols": {
        "A": {"kind": "clip", "frames": 0},
        "Good": {"kind": "container"},
        "B": {"kind": "container", "children": [{"name": "x", "symbol": "Nope"}]}}})");
    const std::string issues = test::loadIssues(folder.path("entry.art.json"));
    // The expected text stops before the upper limit, so changing the largest allowed frame count
    // does not break this test.
    EXPECT_THAT(issues, HasSubstr("symbol A: frames must be from 1 to"));
    // B's fault is found once A's is fixed; the parse faults come first.
    folder.write("entry.art.json", R"({"library": "a", "symbols": {
        "B": {"kind": "container", "children": [{"name": "x", "symbol": "Nope"}]},
        "C": {"kind": "container", "children": [{"name": "y", "symbol": "Nada"}]}}})");
    // The entry file now has no fault in its fields, which lets the load get as far as the
    // references. B and C each name a different missing symbol, so the two messages cannot be
    // mistaken for one another.
    const std::string second = test::loadIssues(folder.path("entry.art.json"));
    // Two separate checks on one string: both faults must be in it, but their order and whatever
    // stands between them are left open.
    EXPECT_THAT(second, HasSubstr("symbol B: child x: unknown symbol 'Nope'"));
    EXPECT_THAT(second, HasSubstr("symbol C: child y: unknown symbol 'Nada'"));
}

// Standard JSON has no comments, so this holds the loader to accepting both the line form and the
// block form.
TEST(ArtValidation, CommentsAreAllowed) {
    test::ArtFolder folder;
    // The \n matters: it ends the line comment, and without it the whole library would be part of
    // that comment.
    folder.write("entry.art.json",
                 "// the level's art\n{\"library\": \"a\", /* none yet */ \"symbols\": {}}");
    // Compared with the empty string rather than searched, since any text at all would mean that a
    // fault was found.
    EXPECT_EQ(test::loadIssues(folder.path("entry.art.json")), "");
}

// Covers two ways of asking for the wrong thing after a good load: a name that no library has, and
// a name that exists but is of another kind.
TEST(ArtRegistryLookup, MissingSymbolIsAClearError) {
    test::ArtFolder folder;
    folder.write("a.art.json", oneSymbol("a", "Plate", kPlate));
    ArtRegistry registry;
    registry.load(folder.path("a.art.json"));
    // Shows that the load worked, so the error expected next comes from the unknown name and not
    // from an empty registry.
    EXPECT_TRUE(registry.has("Plate"));
    try {
        registry.create("QB207_heart_1_bg");
        // FAIL returns from the test at once, so the check after the catch block is skipped if
        // create() does not throw.
        FAIL();
    } catch (const ArtError& e) {
        // Compares the whole message, unlike the table's substrings, so any change of wording must
        // be made here too.
        EXPECT_STREQ(e.what(), "unknown symbol 'QB207_heart_1_bg': no loaded library has it");
    }
    // Plate does exist here, but it is a container and has no file behind it, so asking for its
    // bytes must throw as well. The library is found by the name given in its JSON.
    EXPECT_THROW(registry.library("a")->bytes("Plate"), ArtError);
}

}  // namespace
}  // namespace reel
