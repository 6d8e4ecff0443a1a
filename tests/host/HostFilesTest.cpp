/*
 * Exercises the host's JSON conversion, time formatting, flag parsing, settings file, analytics
 * log and notification store, using real files in temporary folders. Bad input is expected to end
 * in defaults, an empty result or a log line, so many cases pass in a LogRecorder's sink and count
 * what it gathered. What was saved is checked by reading the file back or by opening a second
 * store on the same path. Each notification store is loaded before it is queried or changed, since
 * loading is the step that picks up earlier entries and sets a corrupt file aside.
 */
#include "host/AnalyticsLog.h"
#include "host/HostConfig.h"
#include "host/HostSettings.h"
#include "host/JsonValue.h"
#include "host/NotificationStore.h"
#include "reel/platform/LogFile.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace kh::host {
namespace {

using ::readFile;
using ::readLines;
using ::TempFolder;
using ::writeFile;
using ::testing::HasSubstr;

// Collects log lines so that a case can count them and search their text. The function from sink()
// holds a pointer to this recorder, so the recorder must stay in place and outlive whatever was
// given the sink.
struct LogRecorder {
    std::vector<std::string> lines;
    LogSink sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
    std::string all() const {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
};

// Values that the game puts in argument records, and what they must come back as
// after a trip through the host's JSON files.
class JsonRoundTrip : public ::testing::TestWithParam<reel::Value> {};

// The value goes through text, not just through the JSON tree: toJson, dumpLine, parse, then
// fromJson. That way escaping and number formatting are covered too, and a failure prints the line
// that was produced.
TEST_P(JsonRoundTrip, ComesBackEqual) {
    const reel::Value& v = GetParam();
    const std::string line = dumpLine(toJson(v));
    EXPECT_EQ(fromJson(nlohmann::json::parse(line)), v) << line;
}

// The values sit where a kind is easily lost. 9007199254740993 is 2^53 + 1, which a double cannot
// hold, so a detour through floating point would change it. Byte arrays of 0, 3 and 5 bytes leave
// remainders of 0, 0 and 2 when split into base64 groups of three, covering output with and
// without padding. The string mixes multi-byte UTF-8 with a quote and a newline, which need
// escaping.
INSTANTIATE_TEST_SUITE_P(
    Kinds, JsonRoundTrip,
    ::testing::Values(reel::Value(), reel::Value(true), reel::Value(-42),
                      reel::Value(std::int64_t{9007199254740993}), reel::Value(2.5),
                      reel::Value("猫の心臓 \"quoted\"\n"), reel::Value(reel::Bytes{}),
                      reel::Value(reel::Bytes{0x00, 0xff, 0x10}),
                      reel::Value(reel::Bytes{1, 2, 3, 4, 5}),
                      reel::Value::list({1, "two", reel::Value::list({})}),
                      reel::Value::record({{"id", "QB207_heart_1"},
                                           {"value", 12},
                                           {"nested", reel::Value::record({{"ok", false}})}})),
    kh::test::ValueCaseName());

// JSON has no form for NaN or for a function. Both must turn into null instead of throwing, so
// that one odd argument does not cost the whole record.
TEST(JsonValue, ThingsJsonCannotHoldBecomeNull) {
    EXPECT_TRUE(toJson(reel::Value(std::numeric_limits<double>::quiet_NaN())).is_null());
    EXPECT_TRUE(toJson(reel::Value(reel::Function([](const reel::ValueList&) {
                    return reel::Value();
                }))).is_null());
}

TEST(JsonValue, InvalidUtf8DoesNotStopTheLine) {
    // The literal is split because a hex escape takes in every hex digit that follows: written as
    // one piece, "\xfecd" would be a single out-of-range escape instead of the byte 0xfe followed
    // by "cd".
    const std::string line =
        dumpLine(toJson(reel::Value(std::string("ab\xff\xfe"
                                                "cd"))));
    EXPECT_THAT(line, HasSubstr("ab"));
    EXPECT_THAT(line, HasSubstr("cd"));
    // With exceptions switched off, parse returns a discarded value on bad input, so this checks
    // that the line is still valid JSON without a throw ending the case.
    EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded());
}

TEST(JsonValue, BadBase64IsRefused) {
    // Each text breaks a different rule: a length that is not a multiple of four, three padding
    // signs, data after the padding, and a character outside the alphabet.
    for (const char* bad : {"abc", "a===", "ab=c", "ab*d"}) {
        EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
    }
    // A record that only looks like bytes stays a record.
    EXPECT_TRUE(fromJson(nlohmann::json{{"$bytes", "a*=="}}).isRecord());
}

// A notification due in 1e300 seconds once overflowed the conversion to seconds.
TEST(HostLogTime, TimesPastTheYear9999AreShownAsItsEnd) {
    // 1.7999712e12 ms is 20833 whole days after the epoch, and the extra 250 must show up as the
    // fraction .250. A huge finite time is held at the last millisecond of the year 9999, while
    // infinity falls back to the epoch.
    EXPECT_EQ(reel::isoUtcTime(1.7999712e12 + 250), "2027-01-15T00:00:00.250Z");
    EXPECT_EQ(reel::isoUtcTime(1e303), "9999-12-31T23:59:59.999Z");
    EXPECT_EQ(reel::isoUtcTime(std::numeric_limits<double>::infinity()),
              "1970-01-01T00:00:00.000Z");
}

TEST(HostSettingsFlags, ReadsAdModeAndDelay) {
    EXPECT_EQ(parseAdMode("off"), AdMode::Off);
    EXPECT_EQ(parseAdMode("placeholder"), AdMode::Placeholder);
    EXPECT_FALSE(parseAdMode("on").has_value());
    EXPECT_EQ(parseInstallDelay("0"), std::optional<double>(0.0));
    EXPECT_EQ(parseInstallDelay("2500"), std::optional<double>(2500.0));
    // The result has two layers. The outer optional says whether the text was understood, the
    // inner one holds the delay, and an inner empty value means "never". Testing only the outer
    // layer would therefore mix up "never" with a real delay.
    auto never = parseInstallDelay("never");
    ASSERT_TRUE(never.has_value());
    EXPECT_FALSE(never->has_value());
    for (const char* bad : {"", "-5", "12ms", "1.5", "soon"}) {
        EXPECT_FALSE(parseInstallDelay(bad).has_value()) << bad;
    }
}

// All flags go into one settings object, so a flag that wrote to the wrong field would disturb a
// later check. An empty return means success. The last step shows that a number replaces an
// earlier "never".
TEST(HostSettingsFlags, EachFlagSetsItsField) {
    HostSettings s;
    EXPECT_EQ(applyHostFlag(s, "--analytics-log", "/tmp/a.jsonl"), std::nullopt);
    EXPECT_EQ(applyHostFlag(s, "--host-config", "host.json"), std::nullopt);
    EXPECT_EQ(applyHostFlag(s, "--data-dir", "/tmp/data"), std::nullopt);
    EXPECT_EQ(applyHostFlag(s, "--ads", "placeholder"), std::nullopt);
    EXPECT_EQ(applyHostFlag(s, "--host-delay", "never"), std::nullopt);
    EXPECT_EQ(s.analyticsLog, "/tmp/a.jsonl");
    EXPECT_EQ(s.configFile, "host.json");
    EXPECT_EQ(s.dataDir, "/tmp/data");
    EXPECT_EQ(s.ads, AdMode::Placeholder);
    EXPECT_FALSE(s.installDelayMs.has_value());
    EXPECT_EQ(applyHostFlag(s, "--host-delay", "750"), std::nullopt);
    EXPECT_EQ(s.installDelayMs, std::optional<double>(750.0));
}

// A refused flag returns an error text and must not half-apply: ads and the install delay still
// hold their initial values, Off and 0, afterwards. An empty data folder is refused as well.
TEST(HostSettingsFlags, BadValuesAreNamedAndLeaveTheFieldAlone) {
    HostSettings s;
    auto error = applyHostFlag(s, "--ads", "loud");
    ASSERT_TRUE(error.has_value());
    EXPECT_THAT(*error, HasSubstr("--ads"));
    EXPECT_THAT(*error, HasSubstr("loud"));
    EXPECT_EQ(s.ads, AdMode::Off);
    EXPECT_TRUE(applyHostFlag(s, "--host-delay", "-1").has_value());
    EXPECT_EQ(s.installDelayMs, std::optional<double>(0.0));
    EXPECT_TRUE(applyHostFlag(s, "--data-dir", "").has_value());
    // value_or turns a missing error into an empty string, so a wrongly accepted flag fails the
    // substring check instead of reading an empty optional.
    EXPECT_THAT(applyHostFlag(s, "--fly", "1").value_or(""), HasSubstr("unknown"));
}

// --- settings file ---

class HostConfigFile : public ::testing::Test {
  protected:
    // Writes the text as host.json in the case's own folder and loads it from there. Files that
    // the text names by relative path, such as an icon, have to be put in the same folder first.
    HostConfig load(const std::string& text) {
        writeFile(dir / "host.json", text);
        return loadHostConfig(dir / "host.json", log.sink());
    }
    TempFolder dir;
    LogRecorder log;
};

TEST_F(HostConfigFile, NoFileGivesTheDefaultsQuietly) {
    // An empty path means that no settings file was asked for, so nothing is logged. A path that
    // was given but does not exist also yields the defaults, but with one line naming it.
    HostConfig config = loadHostConfig({}, log.sink());
    EXPECT_EQ(config.platformID, HostConfig{}.platformID);
    EXPECT_FALSE(config.isAmazon);
    EXPECT_EQ(config.moreGames, reel::Value(reel::ValueList{}));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(HostConfigFile, ReadsEveryField) {
    writeFile(dir / "icons/sc.png", "\x89PNG-icon");
    HostConfig config = load(R"({
        "platformID": "com.example.cat", "isAmazon": true, "isTV": true,
        "moreGamesLink": "https://games.example/", "storePageLink": "https://store.example/?id=",
        "moreGames": [{"icon": "https://games.example/a.png", "name": "A"}],
        "remoteConfig": {"mgLink": "https://mg.example/", "scName": "Cat games",
                         "scIcon": "icons/sc.png"}})");
    EXPECT_EQ(config.platformID, "com.example.cat");
    EXPECT_TRUE(config.isAmazon);
    EXPECT_TRUE(config.isTV);
    EXPECT_EQ(config.moreGamesLink, "https://games.example/");
    EXPECT_EQ(config.storePageLink, "https://store.example/?id=");
    ASSERT_EQ(config.moreGames.size(), 1u);
    EXPECT_EQ(config.moreGames.at(0).get("icon"), reel::Value("https://games.example/a.png"));
    EXPECT_EQ(config.remoteConfig.get("mgLink"), reel::Value("https://mg.example/"));
    EXPECT_EQ(config.remoteConfig.get("scName"), reel::Value("Cat games"));
    // The icon is given as a path in the settings but arrives as the file's bytes. Its first byte,
    // 0x89, is not valid UTF-8 on its own, so handling the content as text would show up here.
    const std::string icon = "\x89PNG-icon";
    EXPECT_EQ(config.remoteConfig.get("scIcon"),
              reel::Value(reel::Bytes(icon.begin(), icon.end())));
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

struct BrokenFile {
    const char* name;
    const char* text;
};

// Takes the folder, recorder and load() from HostConfigFile and adds the parameter, so each broken
// text goes through the same path as a good one.
class MalformedHostConfig : public HostConfigFile,
                            public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(MalformedHostConfig, GivesTheDefaultsAndSaysWhy) {
    HostConfig config = load(GetParam().text);
    EXPECT_EQ(config.platformID, HostConfig{}.platformID);
    EXPECT_FALSE(config.isTV);
    EXPECT_EQ(config.remoteConfig, reel::Value(reel::ValueRecord{}));
    // Must stop the case on failure, because the next lines index into the list. Exactly one line
    // is wanted per broken file.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("host.json"));
    EXPECT_THAT(log.lines[0], HasSubstr("defaults"));
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedHostConfig,
                         ::testing::Values(BrokenFile{"truncated", R"({"isTV": tr)"},
                                           BrokenFile{"empty", ""}, BrokenFile{"list", R"([1, 2])"},
                                           BrokenFile{"binary", "\x01\x02\xff"}),
                         [](const auto& param) { return std::string(param.param.name); });

// A list nested 20,000 deep inside a more-games entry once took the game down.
TEST_F(HostConfigFile, DeepNestingGivesTheDefaultsAndNamesTheFileAndDepth) {
    // The deep list sits inside one entry, after a valid isTV. The whole file is still dropped, so
    // isTV stays false even though it was read as true earlier in the text.
    HostConfig config = load(R"({"isTV": true, "moreGames": [{"icon": "i.png", "tags": )" +
                             std::string(20000, '[') + std::string(20000, ']') + "}]}");
    EXPECT_FALSE(config.isTV);
    EXPECT_EQ(config.moreGames, reel::Value(reel::ValueList{}));
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_THAT(log.lines[0], HasSubstr((dir / "host.json").string() +
                                        ": lists and records nested deeper than 64 levels"));
    EXPECT_THAT(log.lines[0], HasSubstr("using the built-in defaults"));
}

TEST_F(HostConfigFile, MissingFileGivesTheDefaultsAndALine) {
    HostConfig config = loadHostConfig(dir / "absent.json", log.sink());
    EXPECT_EQ(config.platformID, HostConfig{}.platformID);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("absent.json"));
}

TEST_F(HostConfigFile, FieldsOfTheWrongTypeKeepTheirDefaults) {
    // Bad fields are dropped one by one, unlike a file that cannot be parsed. The six log lines
    // come from platformID, isAmazon, the entry with icon 3, the entry "x", mgLink and scIcon. The
    // valid isTV, first entry and scLink are kept.
    HostConfig config = load(R"({
        "platformID": 7, "isAmazon": "yes", "isTV": true,
        "moreGames": [{"icon": "https://a.example/i.png"}, {"icon": 3}, "x"],
        "remoteConfig": {"mgLink": ["no"], "scLink": "https://sc.example/", "scIcon": 12}})");
    EXPECT_EQ(config.platformID, HostConfig{}.platformID);
    EXPECT_FALSE(config.isAmazon);
    EXPECT_TRUE(config.isTV);
    EXPECT_EQ(config.moreGames.size(), 1u);
    EXPECT_FALSE(config.remoteConfig.has("mgLink"));
    EXPECT_FALSE(config.remoteConfig.has("scIcon"));
    EXPECT_EQ(config.remoteConfig.get("scLink"), reel::Value("https://sc.example/"));
    // One line for each field left out.
    EXPECT_EQ(log.lines.size(), 6u) << log.all();
}

TEST_F(HostConfigFile, AnUnreadableIconIsLeftOut) {
    HostConfig config = load(R"({"remoteConfig": {"scName": "N", "scIcon": "missing.png"}})");
    EXPECT_FALSE(config.remoteConfig.has("scIcon"));
    EXPECT_EQ(config.remoteConfig.get("scName"), reel::Value("N"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("missing.png"));
}

// --- analytics ---

TEST(AnalyticsLogFile, AppendsOneJsonLinePerEventAndKeepsEarlierLines) {
    TempFolder dir;
    const auto file = dir / "sub/analytics.jsonl";
    writeFile(file, "{\"earlier\":true}\n");
    AnalyticsLog log(file, {});
    // The first argument is wall time in ms since the epoch and the second is game time. Wall time
    // 0 therefore reads back as 1970-01-01T00:00:00.000Z next to a gameMs of 1500.
    ASSERT_TRUE(log.append(0, 1500, "ulevel_time",
                           reel::Value::record({{"id", "QB207_heart_1"}, {"value", 42}}), true));
    ASSERT_TRUE(log.append(1000, 2500, "QB207_heart_1/Init", {}, false));
    auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"earlier\":true}");
    auto first = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(first["time"], "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(first["gameMs"], 1500);
    EXPECT_EQ(first["key"], "ulevel_time");
    EXPECT_EQ(first["data"]["id"], "QB207_heart_1");
    EXPECT_EQ(first["data"]["value"], 42);
    EXPECT_EQ(first["toRigKit"], true);
    auto second = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(second["time"], "1970-01-01T00:00:01.000Z");
    EXPECT_TRUE(second["data"].is_null());
    EXPECT_EQ(second["toRigKit"], false);
}

TEST(AnalyticsLogFile, AnUnwritableFileIsReportedOnceAndNeverThrows) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "taken");
    LogRecorder rec;
    // A folder where the file should be.
    AnalyticsLog log(dir / "taken", rec.sink());
    // A folder cannot be opened as a file, so both appends fail and return false. Only the first
    // is logged, which keeps a lasting fault from filling the log with one line per event.
    EXPECT_FALSE(log.append(0, 0, "k", {}, false));
    EXPECT_FALSE(log.append(0, 0, "k", {}, false));
    EXPECT_EQ(rec.lines.size(), 1u);
}

// --- notifications ---

LocalNotification note(std::int64_t id, double due, std::string title = "Come back") {
    LocalNotification n;
    n.id = id;
    n.dueWallMs = due;
    n.title = std::move(title);
    n.message = "The kitty misses you";
    return n;
}

TEST(NotificationFile, SurvivesAReload) {
    TempFolder dir;
    {
        NotificationStore store(dir / "n.json", {});
        store.load();
        // The entry added first has the higher id and the later due time, yet the other one is
        // expected at index 0 after the reload, so the pending list does not simply keep the order
        // of adding.
        LocalNotification n = note(101, 5000);
        n.alertLabel = "Play";
        n.extraData = reel::Value::record({{"level", 2}, {"icon", reel::Bytes{1, 2}}});
        store.add(n);
        store.add(note(100, 3000));
    }
    NotificationStore again(dir / "n.json", {});
    again.load();
    ASSERT_EQ(again.pending().size(), 2u);
    EXPECT_EQ(again.pending()[0].id, 100);
    const LocalNotification& n = again.pending()[1];
    EXPECT_EQ(n.id, 101);
    EXPECT_EQ(n.dueWallMs, 5000);
    EXPECT_EQ(n.title, "Come back");
    EXPECT_EQ(n.alertLabel, std::optional<std::string>("Play"));
    EXPECT_EQ(n.extraData, reel::Value::record({{"level", 2}, {"icon", reel::Bytes{1, 2}}}));
}

// Id 100 is added twice, moving it from 1000 to 9000, so three entries remain, not four. After 101
// is cancelled, takeDue(3000) returns just 102, which shows that the limit is inclusive. Had the
// old due time of 100 survived, it would be taken too.
TEST(NotificationFile, SameIdReplacesCancelRemovesAndTakeDueTakesOnlyWhatIsDue) {
    TempFolder dir;
    NotificationStore store(dir / "n.json", {});
    store.load();
    store.add(note(100, 1000, "old"));
    store.add(note(100, 9000, "new"));
    store.add(note(101, 2000));
    store.add(note(102, 3000));
    ASSERT_EQ(store.pending().size(), 3u);
    EXPECT_TRUE(store.cancel(101));
    EXPECT_FALSE(store.cancel(555));
    auto due = store.takeDue(3000);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].id, 102);
    ASSERT_EQ(store.pending().size(), 1u);
    EXPECT_EQ(store.pending()[0].title, "new");

    // A fresh store on the same path sees only what reached the disk, so replacing, cancelling and
    // taking must each have been saved without a separate call. The third store checks the same
    // for cancelAll.
    NotificationStore reread(dir / "n.json", {});
    reread.load();
    ASSERT_EQ(reread.pending().size(), 1u);
    EXPECT_EQ(reread.pending()[0].id, 100);
    reread.cancelAll();
    NotificationStore empty(dir / "n.json", {});
    empty.load();
    EXPECT_TRUE(empty.pending().empty());
}

class CorruptNotificationFile : public ::testing::TestWithParam<const char*> {};

TEST_P(CorruptNotificationFile, IsKeptAsideNotOverwritten) {
    TempFolder dir;
    writeFile(dir / "n.json", GetParam());
    LogRecorder rec;
    NotificationStore store(dir / "n.json", rec.sink());
    store.load();
    EXPECT_TRUE(store.pending().empty());
    // Adding after the failed load makes the store save again under the original name. The damaged
    // content must already have been moved away by then, or this write would destroy it.
    store.add(note(100, 1000));

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with("n.json.corrupt-")) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), GetParam());
    ASSERT_EQ(rec.lines.size(), 1u);
    EXPECT_THAT(rec.lines[0], HasSubstr("kept as"));
}

// Kept as a named constant because the suite's parameters are plain pointers: the text has to
// outlive the cases that read it.
const std::string kDeepNotifications = R"({"notifications": [{"id": 1, "extraData": )" +
                                       std::string(100000, '[') + std::string(100000, ']') + "}]}";

INSTANTIATE_TEST_SUITE_P(Files, CorruptNotificationFile,
                         ::testing::Values("{\"notifications\": [", "[]", "{\"version\": 1}",
                                           "{\"notifications\": 5}", "\xff\xfe",
                                           kDeepNotifications.c_str()));

// Every writer under the data folder, with a symbolic link where its file would be: it
// refuses to write, and the file the link points at (outside the folder) is untouched.
struct SymlinkedWriter {
    const char* name;
    const char* linkName;  // what is made a link, in the data folder
    // Receives the data folder and makes one ordinary write there, creating its writer inside the
    // call so that the link is already in place when the file is opened.
    std::function<void(const std::filesystem::path& dataDir)> write;
};

const SymlinkedWriter kSymlinkedWriters[] = {
    {"Log", "kittyheart.log",
     [](const std::filesystem::path& d) {
         reel::LogFile(d / "kittyheart.log").write(reel::LogLevel::Info, "x");
     }},
    {"Analytics", "analytics.jsonl",
     [](const std::filesystem::path& d) {
         AnalyticsLog(d / "analytics.jsonl", {}).append(0, 0, "k", reel::Value(1), false);
     }},
    {"NotificationsTemporary", "host-notifications.json.tmp",
     [](const std::filesystem::path& d) {
         // The link takes the name of the temporary, not of the list itself, so adding a note has
         // to get past it while saving.
         NotificationStore store(d / "host-notifications.json", {});
         store.load();
         store.add(note(100, 1000));
     }},
};

class WriterUnderTheDataFolder : public ::testing::TestWithParam<SymlinkedWriter> {};

TEST_P(WriterUnderTheDataFolder, RefusesASymlinkInItsFilesPlace) {
    TempFolder dir;
    const auto data = dir / "data";
    std::filesystem::create_directories(data);
    // Lies beside the data folder, not in it, so a write that followed the link would land here
    // and replace or extend "precious".
    const auto outside = dir / "outside.txt";
    writeFile(outside, "precious");
    std::filesystem::create_symlink(outside, data / GetParam().linkName);
    GetParam().write(data);
    EXPECT_EQ(readFile(outside), "precious");
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterUnderTheDataFolder, ::testing::ValuesIn(kSymlinkedWriters),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NotificationFile, BadEntriesAreLeftOutTheRestKept) {
    TempFolder dir;
    // One good entry and three bad ones: an id of the wrong type, a missing id, and a number in
    // place of a record. Each bad entry costs one log line, and the file as a whole is still
    // accepted.
    writeFile(dir / "n.json", R"({"version":1,"notifications":[
        {"id": 100, "due": 10, "title": "ok"}, {"id": "x", "due": 1}, {"due": 5}, 7]})");
    LogRecorder rec;
    NotificationStore store(dir / "n.json", rec.sink());
    store.load();
    ASSERT_EQ(store.pending().size(), 1u);
    EXPECT_EQ(store.pending()[0].title, "ok");
    EXPECT_EQ(rec.lines.size(), 3u);
}

}  // namespace
}  // namespace kh::host
