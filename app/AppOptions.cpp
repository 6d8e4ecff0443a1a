#include "AppOptions.h"

#include "reel/app/headless/PointerScript.h"

#include <charconv>
#include <functional>
#include <getopt.h>
#include <string_view>

namespace kh::app {

namespace {

template <class T>
bool parseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool parseSize(std::string_view text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    int pw = 0, ph = 0;
    if (!parseNumber(text.substr(0, x), pw) || !parseNumber(text.substr(x + 1), ph)) return false;
    // A window smaller than this cannot show the design stage legibly.
    constexpr int kMinSide = 100;
    constexpr int kMaxSide = 8192;
    if (pw < kMinSide || ph < kMinSide || pw > kMaxSide || ph > kMaxSide) return false;
    w = pw;
    h = ph;
    return true;
}

using Setter = std::function<bool(AppOptions&, std::string_view)>;

// One command-line flag: its name, the value it takes (empty: a switch), its help (lines
// after the first are continued under it) and what it sets. --help, the manual page and
// the parser all read this one table, so they never disagree.
struct Flag {
    std::string name = {};
    std::string argument = {};
    std::string help = {};
    // A switch sets this field; a flag with a value is read by `set`.
    bool AppOptions::*field = nullptr;
    Setter set = {};
    // The desktop host reads the value itself (after `set`, where there is one).
    bool hostFlag = false;
    // Means nothing without --autoplay.
    bool autoplayOnly = false;
    // Left out of --help and the manual page: for the build, not for a player.
    bool hidden = false;
};

Setter text(std::string AppOptions::*field) {
    return [field](AppOptions& o, std::string_view v) {
        o.*field = std::string(v);
        return !v.empty();
    };
}

// The script's help: its forms in a bracket, broken between forms into lines of at
// most `width`, every line after the first indented by `indent` spaces.
std::string scriptHelp(std::size_t width, std::size_t indent) {
    std::string out = "pointer script, in a window played in real time (";
    std::size_t lineStart = 0;
    const auto& forms = reel::PointerScript::forms();
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::string piece = forms[i].usage;
        piece += i + 1 < forms.size() ? "," : ")";
        if (out.size() - lineStart + 1 + piece.size() > width) {
            out += "\n" + std::string(indent, ' ');
            lineStart = out.size();
        } else if (out.back() != '(') {
            out += ' ';
        }
        out += piece;
    }
    return out;
}

// Where the help text of a flag starts, and the width its lines are broken to.
constexpr std::size_t kHelpColumn = 24;
constexpr std::size_t kHelpWidth = 56;

const std::vector<Flag>& flagTable() {
    static const std::vector<Flag> table = [] {
        std::vector<Flag> t = {
            {.name = "--headless",
             .help = "no window and no sound; run --ticks ticks or a --script",
             .field = &AppOptions::headless},
            {.name = "--ticks",
             .argument = "N",
             .help = "headless ticks to run without a script (default 600)",
             .set =
                 [](AppOptions& o, std::string_view v) {
                     std::int64_t n = 0;
                     if (!parseNumber(v, n) || n < 0) return false;
                     o.ticks = n;
                     return true;
                 }},
            // The script's forms come from the parser, so help never lists one it refuses.
            {.name = "--script",
             .argument = "FILE",
             .help = scriptHelp(kHelpWidth, 0),
             .set = text(&AppOptions::script)},
            {.name = "--screenshot",
             .argument = "FILE",
             .help = "headless: write the last frame as PNG",
             .set = text(&AppOptions::screenshot)},
            {.name = "--record-script",
             .argument = "FILE",
             .help = "headless: write the pointer input played (an autoplay's too)\n"
                     "as a script, to play it again in a window",
             .set = text(&AppOptions::recordScript)},
            {.name = "--frame-stats",
             .argument = "FILE",
             .help = "window: each frame's tick, render and present CPU and wall\n"
                     "time in ms, one line a frame after a header line",
             .set = text(&AppOptions::frameStats)},
            {.name = "--autoplay",
             .help = "play headless by pointer input as a child would, from the\n"
                     "start screen through each level to its end panel",
             .field = &AppOptions::autoplay},
            {.name = "--levels",
             .argument = "LIST",
             .help = "autoplay: the levels to play, e.g. 1-4, 2 or 1,3 (default 1-4)",
             .set =
                 [](AppOptions& o, std::string_view v) {
                     auto levels = parseLevelList(v);
                     if (levels) o.autoplaySettings.levels = std::move(*levels);
                     return levels.has_value();
                 },
             .autoplayOnly = true},
            {.name = "--replays",
             .argument = "N",
             .help = "autoplay: play the whole round N times (default 1)",
             .set =
                 [](AppOptions& o, std::string_view v) {
                     return parseNumber(v, o.autoplaySettings.replays) &&
                            o.autoplaySettings.replays >= 1;
                 },
             .autoplayOnly = true},
            {.name = "--screenshot-dir",
             .argument = "DIR",
             .help = "autoplay: a picture of every screen of the first round",
             .set =
                 [](AppOptions& o, std::string_view v) {
                     o.autoplaySettings.screenshotDir = std::string(v);
                     return !v.empty();
                 },
             .autoplayOnly = true},
            {.name = "--size",
             .argument = "WxH",
             .help = "window client area or headless picture size (default 750x1024)",
             .set = [](AppOptions& o,
                       std::string_view v) { return parseSize(v, o.windowWidth, o.windowHeight); }},
            {.name = "--fullscreen",
             .help = "full-screen window",
             .field = &AppOptions::fullscreen},
            {.name = "--fps",
             .argument = "N",
             .help = "ticks per second (default 60)",
             .set =
                 [](AppOptions& o, std::string_view v) {
                     int fps = 0;
                     if (!parseNumber(v, fps) || fps < 1 || fps > 240) return false;
                     o.ticksPerSecond = fps;
                     return true;
                 }},
            {.name = "--device",
             .argument = "NAME",
             .help = "device profile: desktop, phone, tablet, iphone, ipad",
             .set = text(&AppOptions::device)},
            {.name = "--lang",
             .argument = "en|zh",
             .help = "the language of the game's texts and voice (default: from\n"
                     "the locale, Chinese for a Chinese one)",
             .set =
                 [](AppOptions& o, std::string_view v) {
                     if (v != "en" && v != "zh") return false;
                     o.language = std::string(v);
                     return true;
                 }},
            {.name = "--classic",
             .help = "without the play aids: no doctor's voice, no music on the\n"
                     "start and level screens, no growing idle hints",
             .field = &AppOptions::classic},
            {.name = "--silent", .help = "no sound", .field = &AppOptions::silent},
            {.name = "--debug",
             .help = "the game's debug mode (wipes saved flags at start)",
             .field = &AppOptions::debug},
            {.name = "--data-dir",
             .argument = "DIR",
             .help = "private folder for saved data, logs and the host's files",
             .set = text(&AppOptions::dataDir),
             .hostFlag = true},
            {.name = "--analytics-log",
             .argument = "FILE",
             .help = "analytics events as JSON lines",
             .hostFlag = true},
            {.name = "--host-config",
             .argument = "FILE",
             .help = "the desktop host's settings (JSON)",
             .hostFlag = true},
            {.name = "--ads",
             .argument = "off|placeholder",
             .help = "placeholder adverts instead of none",
             .hostFlag = true},
            {.name = "--host-delay",
             .argument = "MS|never",
             .help = "install the host late, or never",
             .hostFlag = true},
            {.name = "--version",
             .help = "print the version and exit",
             .field = &AppOptions::version},
            {.name = "--help", .help = "print this text and exit", .field = &AppOptions::help},
            {.name = "--man-page",
             .help = "print the manual page (roff) and exit",
             .field = &AppOptions::manPage,
             .hidden = true},
        };
        return t;
    }();
    return table;
}

// The short spelling of --help.
constexpr int kShortHelp = 'h';
// getopt_long's answer for row i of the table.
constexpr int kFirstRow = 1000;

const Flag* rowFor(int code) {
    const auto& table = flagTable();
    if (code < kFirstRow || static_cast<std::size_t>(code - kFirstRow) >= table.size())
        return nullptr;
    return &table[static_cast<std::size_t>(code - kFirstRow)];
}

const Flag& helpRow() {
    for (const Flag& f : flagTable()) {
        if (f.field == &AppOptions::help) return f;
    }
    return flagTable().back();
}

std::optional<std::string> apply(const Flag& flag, std::string_view value, AppOptions& options) {
    if (flag.field) {
        options.*(flag.field) = true;
        return std::nullopt;
    }
    if (flag.set && !flag.set(options, value))
        return "flag " + flag.name + ": cannot use '" + std::string(value) + "'";
    if (flag.hostFlag) return kh::host::applyHostFlag(options.host, flag.name, value);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> parseArguments(const std::vector<std::string>& args,
                                          AppOptions& options) {
    const auto& table = flagTable();
    std::vector<option> longOptions;
    for (std::size_t i = 0; i < table.size(); ++i) {
        longOptions.push_back(
            {table[i].name.c_str() + 2,
             table[i].argument.empty() && table[i].field ? no_argument : required_argument, nullptr,
             kFirstRow + static_cast<int>(i)});
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt_long wants a writable argv that starts with the program's name.
    std::vector<std::string> words{"kittyheart"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    // NOTE: getopt_long keeps its place in globals: optind = 0 starts it afresh, opterr =
    // 0 keeps its own messages off stderr (ours name the flag), "+" stops at the first
    // word that is not a flag and ":" tells a missing value from an unknown flag.
    optind = 0;
    opterr = 0;
    std::vector<bool> given(table.size(), false);
    for (;;) {
        const int code = getopt_long(argc, argv.data(), "+:h", longOptions.data(), nullptr);
        if (code == -1) break;
        const std::string word = argv[static_cast<std::size_t>(optind - 1)];
        if (code == '?') {
            const Flag* row = rowFor(optopt);
            if (row) return "flag " + row->name + " takes no value";
            return "unknown flag " + word;
        }
        if (code == ':') {
            const Flag* row = rowFor(optopt);
            return "flag " + (row ? row->name : word) + " needs a value";
        }
        const Flag* row = code == kShortHelp ? &helpRow() : rowFor(code);
        if (!row) return "unknown flag " + word;
        given[static_cast<std::size_t>(row - table.data())] = true;
        if (auto error = apply(*row, optarg ? std::string_view(optarg) : "", options)) {
            return error;
        }
    }
    if (optind < argc) return "unknown flag " + words[static_cast<std::size_t>(optind)];

    // The autoplay's own flags mean nothing without it; the autoplay is headless.
    if (options.autoplay) {
        options.headless = true;
        return std::nullopt;
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (given[i] && table[i].autoplayOnly) return "flag " + table[i].name + " needs --autoplay";
    }
    return std::nullopt;
}

namespace {

// "  --size WxH" and its help, the help's later lines under its first.
void appendRow(std::string& out, const Flag& flag) {
    std::string left = "  " + flag.name;
    if (!flag.argument.empty()) left += " " + flag.argument;
    left += left.size() < kHelpColumn ? std::string(kHelpColumn - left.size(), ' ') : " ";
    out += left;
    for (char c : flag.help) {
        out += c;
        if (c == '\n') out += std::string(kHelpColumn, ' ');
    }
    out += '\n';
}

struct FileRow {
    const char* what;
    const char* where;
};

// Where the game keeps things, for --help and the manual page.
constexpr FileRow kFiles[] = {
    {"saved data",
     "the private folder: --data-dir, else $XDG_DATA_HOME/kittyheart, else\n"
     "~/.local/share/kittyheart (the stores secure-store.sqlite with its key\n"
     "store.key, shared-store.sqlite, and the game's files)"},
    {"log",
     "kittyheart.log in the state folder: --data-dir, else\n"
     "$XDG_STATE_HOME/kittyheart, else ~/.local/state/kittyheart (headless\n"
     "runs print it too)"},
    {"analytics", "analytics.jsonl in the state folder, unless --analytics-log"},
};

// Text for roff: a backslash and a minus sign written so that roff keeps them.
std::string roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else if (c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    // A line that begins with a dot or a quote would be read as a request.
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

std::string usageText() {
    std::string out =
        "usage: kittyheart [flags]\n\n"
        "Kitty Heart Doctor: a children's doctor game. With no flags it opens in a window.\n\n";
    for (const Flag& flag : flagTable()) {
        if (!flag.hidden) appendRow(out, flag);
    }
    out += "\nFiles:\n";
    for (const FileRow& row : kFiles) {
        std::string what = std::string("  ") + row.what;
        what.resize(14, ' ');
        out += what;
        for (const char* c = row.where; *c; ++c) {
            out += *c;
            if (*c == '\n') out += std::string(14, ' ');
        }
        out += '\n';
    }
    return out;
}

std::string manPageText(std::string_view version, std::string_view date) {
    std::string out;
    out += ".TH KITTYHEART 6 \"" + std::string(date) + "\" \"Kitty Heart Doctor " +
           std::string(version) + "\" \"Games\"\n";
    out += ".SH NAME\nkittyheart \\- a children's doctor game\n";
    out += ".SH SYNOPSIS\n.B kittyheart\n[\\fIflags\\fR]\n";
    out +=
        ".SH DESCRIPTION\n"
        "The child, as a young doctor, makes a sick cat's heart well again: the doctor\n"
        "explains the task, a tray of tools slides up, and the child drags each tool onto\n"
        "the dirt, germs and scratches on the patient until every spot is clean. Four\n"
        "levels; touch or the mouse is all it takes. With no flags the game opens in a\n"
        "window.\n";
    out += ".SH OPTIONS\n";
    for (const Flag& flag : flagTable()) {
        if (flag.hidden) continue;
        out += ".TP\n\\fB" + roff(flag.name) + "\\fR";
        if (!flag.argument.empty()) out += " \\fI" + roff(flag.argument) + "\\fR";
        out += "\n";
        if (flag.field == &AppOptions::help) out += "(also \\fB\\-h\\fR) ";
        // The help's line breaks are for a terminal: roff fills the paragraph itself.
        std::string help;
        for (char c : flag.help) {
            if (c == ' ' && !help.empty() && help.back() == ' ') continue;
            help += c == '\n' ? ' ' : c;
        }
        out += roff(help) + "\n";
    }
    out += ".SH FILES\n";
    for (const FileRow& row : kFiles) {
        out += ".TP\n" + roff(row.what) + "\n" + roff(row.where) + "\n";
    }
    out += ".SH SEE ALSO\n.BR xdg-open (1)\n";
    return out;
}

}  // namespace kh::app
