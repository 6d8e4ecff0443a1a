#include "kit/layout/GameInfo.h"

#include "data/IO.h"
#include "reel/platform/Platform.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

namespace kh {

namespace {

struct Metrics {
    bool initialised = false;
    reel::Stage* stage = nullptr;
    bool isPC = false;
    bool isiOS = false;
    bool isPad = false;
    bool isCN = false;
    double stageOriginalWidth = 0;
    double stageOriginalHeight = 0;
    double screenWidth = 0;
    double screenHeight = 0;
    double screenSizeInInch = 0;
    std::optional<std::string> appAspectRatio;
    std::optional<std::string> appPackageID;
    std::optional<std::string> appVersion;
    bool debug = false;
    double stageScaleX = 1;
    double stageScaleY = 1;
    double dpiScaleFactor = 1;
    double screenScaleFactor = 1;
};

StateSlot<Metrics> slot("GameInfo");

Metrics& metrics() {
    return slot.get();
}

// A diagonal above this many inches is a pad.
constexpr double kPadDiagonalInch = 6.8;
constexpr double kPadScreenScale = 1.3;
// Points per inch of the iPhone and iPad density classes.
constexpr double kIPhonePointsPerInch = 163;
constexpr double kIPadPointsPerInch = 132;

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool containsAny(const std::string& haystackLower, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) {
        return haystackLower.find(w) != std::string::npos;
    });
}

// The text from just after the first `open` up to the next `close` (shortest match).
std::optional<std::string> between(const std::string& text, std::string_view open,
                                   std::string_view close) {
    const std::size_t start = text.find(open);
    if (start == std::string::npos) return std::nullopt;
    const std::size_t from = start + open.size();
    const std::size_t end = text.find(close, from);
    if (end == std::string::npos) return std::nullopt;
    return text.substr(from, end - from);
}

// Density classes off iOS, screen pixels per point by dots per inch.
double densityClass(double dpi) {
    if (dpi < 200) return 1;
    if (dpi < 280) return 1.5;
    if (dpi <= 320) return 2;
    if (dpi <= 480) return 3;
    // The densest phones belong to the 640 class too: a factor of 1 there would draw
    // every point-sized control at a quarter of its size.
    return 4;
}

}  // namespace

void GameInfo::init(reel::Stage* stage, int designWidth, int designHeight, bool debug) {
    if (metrics().initialised) return;
    init(stage, designWidth, designHeight, debug, readDeviceFacts());
}

void GameInfo::init(reel::Stage* stage, int designWidth, int designHeight, bool debug,
                    const DeviceFacts& facts) {
    Metrics& m = metrics();
    if (m.initialised) return;
    m.initialised = true;

    m.stage = stage;
    const std::string os = lower(facts.osDescription);
    m.isPC = containsAny(os, {"win", "mac"});
    m.isiOS = containsAny(os, {"iphone", "ipad", "itouch"});

    // Each entry needs the ones before it: a descriptor without an id yields nothing.
    if (facts.descriptor) {
        const std::string& xml = *facts.descriptor;
        if (auto id = between(xml, "<id>", "</id>")) {
            m.appPackageID = m.isiOS ? *id : "air." + *id;
            if (auto aspect = between(xml, "aspectRatio>", "</aspectRatio")) {
                m.appAspectRatio = std::move(aspect);
                m.appVersion = between(xml, "<versionNumber>", "</versionNumber>");
            }
        }
    }

    m.stageOriginalWidth = designWidth;
    m.stageOriginalHeight = designHeight;

    if (m.isPC) {
        m.screenWidth = m.stageOriginalWidth;
        m.screenHeight = m.stageOriginalHeight;
    } else {
        const double small = std::min(facts.fullScreenWidth, facts.fullScreenHeight);
        const double large = std::max(facts.fullScreenWidth, facts.fullScreenHeight);
        const bool portrait = m.appAspectRatio && *m.appAspectRatio == "portrait";
        m.screenWidth = portrait ? small : large;
        m.screenHeight = portrait ? large : small;
    }

    m.stageScaleX = m.screenWidth / m.stageOriginalWidth;
    m.stageScaleY = m.screenHeight / m.stageOriginalHeight;

    const double dpi = facts.dpi;
    m.screenSizeInInch =
        std::sqrt(std::pow(m.screenWidth / dpi, 2) + std::pow(m.screenHeight / dpi, 2));
    m.isPad = m.screenSizeInInch > kPadDiagonalInch;
    if (m.isPad) m.screenScaleFactor = kPadScreenScale;

    m.isCN = lower(facts.locale).find("cn") != std::string::npos;

    if (m.isiOS) {
        // An iPad rule after the iPhone one wins when a description names both.
        if (containsAny(os, {"iphone", "ipod"}))
            m.dpiScaleFactor = std::ceil(dpi / kIPhonePointsPerInch);
        if (containsAny(os, {"ipad"})) m.dpiScaleFactor = std::ceil(dpi / kIPadPointsPerInch);
    } else {
        m.dpiScaleFactor = densityClass(dpi);
    }

    m.debug = debug;
    if (debug) IO::deleteAllData();
}

GameInfo::DeviceFacts GameInfo::readDeviceFacts() {
    DeviceFacts facts;
    reel::Platform* platform = Runtime::get().platform;
    if (!platform) return facts;
    const reel::DeviceInfo& device = platform->device();
    facts.osDescription = device.osDescription();
    facts.fullScreenWidth = device.screenWidth();
    facts.fullScreenHeight = device.screenHeight();
    facts.dpi = device.dpi();
    facts.locale = device.locale();
    // The platform gives an empty text for a descriptor it could not read.
    if (!device.applicationDescriptor().empty()) facts.descriptor = device.applicationDescriptor();
    return facts;
}

reel::Stage* GameInfo::stage() {
    return metrics().stage;
}
reel::Stage* GameInfo::findStage() {
    const Metrics* facts = slot.find();
    return facts ? facts->stage : nullptr;
}
bool GameInfo::isPC() {
    return metrics().isPC;
}
bool GameInfo::isiOS() {
    return metrics().isiOS;
}
bool GameInfo::isPad() {
    return metrics().isPad;
}
bool GameInfo::isCN() {
    return metrics().isCN;
}
double GameInfo::stageOriginalWidth() {
    return metrics().stageOriginalWidth;
}
double GameInfo::stageOriginalHeight() {
    return metrics().stageOriginalHeight;
}
double GameInfo::screenWidth() {
    return metrics().screenWidth;
}
double GameInfo::screenHeight() {
    return metrics().screenHeight;
}
double GameInfo::screenSizeInInch() {
    return metrics().screenSizeInInch;
}
const std::optional<std::string>& GameInfo::appAspectRatio() {
    return metrics().appAspectRatio;
}
const std::optional<std::string>& GameInfo::appPackageID() {
    return metrics().appPackageID;
}
const std::optional<std::string>& GameInfo::appVersion() {
    return metrics().appVersion;
}
bool GameInfo::debug() {
    return metrics().debug;
}
double GameInfo::stageScaleX() {
    return metrics().stageScaleX;
}
double GameInfo::stageScaleY() {
    return metrics().stageScaleY;
}
double GameInfo::dpiScaleFactor() {
    return metrics().dpiScaleFactor;
}
double GameInfo::screenScaleFactor() {
    return metrics().screenScaleFactor;
}

void GameInfo::reset() {
    metrics() = Metrics{};
}

StatePart GameInfo::makeState() {
    return slot.make();
}

}  // namespace kh
