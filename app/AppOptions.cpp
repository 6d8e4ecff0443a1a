/*
 * Turns the argument list into an AppOptions and builds the help text. parseArguments looks each
 * flag up in two tables: switches, which set a bool through a member pointer, and value flags,
 * whose setter checks the text and stores it. A short list of host flags is passed on to
 * applyHostFlag along with its values. A rule that involves several flags is checked after the
 * loop, when the order they came in no longer matters. Errors travel back as text, and an empty
 * optional means success.
 */
#include "AppOptions.h"

#include "reel/app/headless/PointerScript.h"

#include <charconv>
#include <functional>
#include <map>
#include <string_view>

namespace kh::app {

namespace {

// Succeeds only when the whole text is one number: "12" passes, while "12ab", "+12", " 12" and an
// empty text fail, as does a value too large for T. "12ab" still writes 12 to out before the false
// comes back, so callers that must keep the old value parse into a local.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first lowercase x, so "750x1024" gives 750 and 1024. In "750x10x24" the second
// part is "10x24", which parseNumber refuses.
bool parseSize(std::string_view text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    int pw = 0, ph = 0;
    if (!parseNumber(text.substr(0, x), pw) || !parseNumber(text.substr(x + 1), ph)) return false;
    // A window smaller than this cannot show the design stage legibly.
    constexpr int kMinSide = 100;
    constexpr int kMaxSide = 8192;
    // Both limits are allowed values. w and h are written only after both sides pass, so a refused
    // size leaves the earlier one whole.
    if (pw < kMinSide || ph < kMinSide || pw > kMaxSide || ph > kMaxSide) return false;
    w = pw;
    h = ph;
    return true;
}

using Setter = std::function<bool(AppOptions&, std::string_view)>;

// Flags that take a value, and how each sets its field.
const std::map<std::string, Setter, std::less<>>& valueFlags() {
    // Built once, on the first call. The std::less<> comparator lets find and count take a
    // string_view without making a std::string for each lookup.
    static const std::map<std::string, Setter, std::less<>> flags = {
        {"--size", [](AppOptions& o,
                      std::string_view v) { return parseSize(v, o.windowWidth, o.windowHeight); }},
        {"--fps",
         [](AppOptions& o, std::string_view v) {
             int fps = 0;
             if (!parseNumber(v, fps) || fps < 1 || fps > 240) return false;
             o.ticksPerSecond = fps;
             return true;
         }},
        {"--ticks",
         [](AppOptions& o, std::string_view v) {
             std::int64_t n = 0;
             // Zero ticks is accepted; only a negative count is refused.
             if (!parseNumber(v, n) || n < 0) return false;
             o.ticks = n;
             return true;
         }},
        {"--script",
         [](AppOptions& o, std::string_view v) {
             o.script = std::string(v);
             // An empty script field means that no script was asked for, so "--script=" is
             // reported as an error instead of being quietly ignored. The other file flags follow
             // the same rule.
             return !v.empty();
         }},
        {"--screenshot",
         [](AppOptions& o, std::string_view v) {
             o.screenshot = std::string(v);
             return !v.empty();
         }},
        {"--record-script",
         [](AppOptions& o, std::string_view v) {
             o.recordScript = std::string(v);
             return !v.empty();
         }},
        {"--frame-stats",
         [](AppOptions& o, std::string_view v) {
             o.frameStats = std::string(v);
             return !v.empty();
         }},
        {"--lang",
         [](AppOptions& o, std::string_view v) {
             if (v != "en" && v != "zh") return false;
             o.language = std::string(v);
             return true;
         }},
        {"--levels",
         [](AppOptions& o, std::string_view v) {
             auto levels = parseLevelList(v);
             if (levels) o.autoplaySettings.levels = std::move(*levels);
             // Moving the list out of the optional does not empty the optional, so has_value still
             // tells whether the parse worked.
             return levels.has_value();
         }},
        {"--replays",
         [](AppOptions& o, std::string_view v) {
             return parseNumber(v, o.autoplaySettings.replays) && o.autoplaySettings.replays >= 1;
         }},
        {"--screenshot-dir",
         [](AppOptions& o, std::string_view v) {
             o.autoplaySettings.screenshotDir = std::string(v);
             return !v.empty();
         }},
        {"--device",
         [](AppOptions& o, std::string_view v) {
             // Any non-empty name is accepted here; it is not compared with the profiles listed in
             // the help.
             o.device = std::string(v);
             return !v.empty();
         }},
    };
    return flags;
}

// A new switch needs a bool in AppOptions and one entry here. Two names may share a field, as
// --help and -h do.
const std::map<std::string, bool AppOptions::*, std::less<>>& switches() {
    static const std::map<std::string, bool AppOptions::*, std::less<>> flags = {
        {"--headless", &AppOptions::headless}, {"--fullscreen", &AppOptions::fullscreen},
        {"--silent", &AppOptions::silent},     {"--debug", &AppOptions::debug},
        {"--help", &AppOptions::help},         {"-h", &AppOptions::help},
        {"--classic", &AppOptions::classic},   {"--version", &AppOptions::version},
        {"--autoplay", &AppOptions::autoplay},
    };
    return flags;
}

// The desktop host's own flags, handed to it as they are.
constexpr std::string_view kHostFlags[] = {"--analytics-log", "--host-config", "--ads",
                                           "--host-delay", "--data-dir"};

// The autoplay's own flags mean nothing without it; the autoplay is headless.
std::optional<std::string> checkAutoplayFlags(const std::vector<std::string>& args,
                                              AppOptions& options) {
    if (options.autoplay) {
        // Set here so that --autoplay alone is enough, wherever it stands among the arguments.
        options.headless = true;
        return std::nullopt;
    }
    // The arguments are read again because the options cannot show whether a flag was given:
    // "--replays 1" leaves the same value as the default in the help.
    for (const std::string& arg : args) {
        for (std::string_view flag : {"--levels", "--replays", "--screenshot-dir"}) {
            // Matches both spellings, "--levels 1-4" and "--levels=1-4".
            if (arg == flag || arg.rfind(std::string(flag) + "=", 0) == 0)
                return "flag " + std::string(flag) + " needs --autoplay";
        }
    }
    return std::nullopt;
}

}  // namespace

// Flags are applied as they are read, so an error leaves the earlier ones set in options. When a
// flag from the value table is repeated, the last one wins: "--fps 30 --fps 50" gives 50.
std::optional<std::string> parseArguments(const std::vector<std::string>& args,
                                          AppOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view flag = args[i];
        std::optional<std::string_view> inlineValue;
        // Only the first equals sign splits, so "--script=a=b" has the value "a=b". The views
        // point into args, which outlives the loop.
        if (auto eq = flag.find('='); flag.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        if (auto s = switches().find(flag); s != switches().end()) {
            // A switch can only be turned on, so "--silent=0" is refused, not read as off.
            if (inlineValue) return "flag " + std::string(flag) + " takes no value";
            options.*(s->second) = true;
            continue;
        }
        const bool isValueFlag =
            valueFlags().count(flag) > 0 ||
            std::find(std::begin(kHostFlags), std::end(kHostFlags), flag) != std::end(kHostFlags);
        if (!isValueFlag) return "unknown flag " + std::string(args[i]);
        std::string_view value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Steps over the next argument so that the loop does not read it as a flag. It is
            // taken as it stands, even with a leading dash: "--ticks -5" reaches the setter, which
            // refuses it.
            value = args[++i];
        } else {
            return "flag " + std::string(flag) + " needs a value";
        }
        if (auto v = valueFlags().find(flag); v != valueFlags().end()) {
            if (!v->second(options, value))
                return "flag " + std::string(flag) + ": cannot use '" + std::string(value) + "'";
            continue;
        }
        // The one host flag the game needs too: it is kept for the session's data folder and also
        // handed to the host.
        if (flag == "--data-dir") options.dataDir = std::string(value);
        if (auto error = kh::host::applyHostFlag(options.host, flag, value)) return *error;
    }
    return checkAutoplayFlags(args, options);
}

namespace {

// The script's help: its forms in a bracket, broken between forms into lines of at
// most `width`, every line after the first indented by `indent` spaces.
std::string scriptHelp(std::size_t width, std::size_t indent) {
    std::string out = "pointer script, in a window played in real time (";
    std::size_t lineStart = 0;
    const auto& forms = reel::PointerScript::forms();
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::string piece = forms[i].usage;
        piece += i + 1 < forms.size() ? "," : ")";
        // The 1 stands for the space before the piece, and the piece already includes its comma or
        // bracket. With a width of 56, a line of 40 characters takes a piece of 15 but breaks
        // before one of 16. A piece longer than the width gets its own line and is not split.
        if (out.size() - lineStart + 1 + piece.size() > width) {
            out += "\n" + std::string(indent, ' ');
            // Counting starts after the indent, so the width covers the text alone.
            lineStart = out.size();
        } else if (out.back() != '(') {
            // No space goes between the opening bracket and the first form.
            out += ' ';
        }
        out += piece;
    }
    return out;
}

}  // namespace

std::string usageText() {
    // The script's forms come from the parser, so help never lists one it refuses.
    const std::string script = scriptHelp(56, 24);
    // The defaults and choices here are typed by hand. A change to a default in AppOptions, such
    // as 600 ticks or 750x1024, or to a setter's accepted values must be repeated in this text.
    // The 24 passed to scriptHelp is the column where the descriptions start.
    return R"(usage: kittyheart [flags]

Kitty Heart Doctor: a children's doctor game. With no flags it opens in a window.

  --headless            no window and no sound; run --ticks ticks or a --script
  --ticks N             headless ticks to run without a script (default 600)
  --script FILE         )" +
           script + R"(
  --screenshot FILE     headless: write the last frame as PNG
  --record-script FILE  headless: write the pointer input played (an autoplay's too)
                        as a script, to play it again in a window
  --frame-stats FILE    window: each frame's tick, render and present CPU and wall
                        time in ms, one line a frame after a header line
  --autoplay            play headless by pointer input as a child would, from the
                        start screen through each level to its end panel
  --levels LIST         autoplay: the levels to play, e.g. 1-4, 2 or 1,3 (default 1-4)
  --replays N           autoplay: play the whole round N times (default 1)
  --screenshot-dir DIR  autoplay: a picture of every screen of the first round
  --size WxH            window client area or headless picture size (default 750x1024)
  --fullscreen          full-screen window
  --fps N               ticks per second (default 60)
  --device NAME         device profile: desktop, phone, tablet, iphone, ipad
  --lang en|zh          the language of the game's texts and voice (default: from
                        the locale, Chinese for a Chinese one)
  --classic             without the play aids: no doctor's voice, no music on the
                        start and level screens, no growing idle hints
  --silent              no sound
  --debug               the game's debug mode (wipes saved flags at start)
  --data-dir DIR        private folder for saved data, logs and the host's files
  --analytics-log FILE  analytics events as JSON lines
  --host-config FILE    the desktop host's settings (JSON)
  --ads off|placeholder placeholder adverts instead of none
  --host-delay MS|never install the host late, or never
  --version             print the version and exit
  --help                print this text and exit

Files:
  saved data  the private folder: --data-dir, else $XDG_DATA_HOME/kittyheart, else
              ~/.local/share/kittyheart (the stores secure-store.sqlite with its key
              store.key, shared-store.sqlite, and the game's files)
  log         kittyheart.log in the private folder (headless runs print it too)
  analytics   analytics.jsonl in the private folder, unless --analytics-log
)";
}

}  // namespace kh::app
