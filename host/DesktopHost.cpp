#include "host/DesktopHost.h"

#include "host/ArgumentReader.h"
#include "host/DesktopEntry.h"
#include "reel/platform/LogFile.h"
#include "reel/platform/PathGuard.h"
#include "reel/platform/ServiceSlot.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace kh::host {

namespace {

constexpr const char* kFallbackShortcutName = "Free Games";
// An icon theme name every desktop has, for shortcuts whose icon is not a PNG picture.
constexpr const char* kFallbackShortcutIcon = "applications-games";
// Larger shortcut icons are not written: a desktop icon is a small picture.
constexpr std::size_t kMaxIconBytes = 1 << 20;
// How long a due notification shows, in ms.
constexpr double kNotificationToastMs = 5000;

LogSink defaultLog() {
    return [](const std::string& line) { std::cerr << "[host] " << line << '\n'; };
}

bool isPng(const reel::Bytes& bytes) {
    static constexpr std::uint8_t kMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() > sizeof kMagic &&
           std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin());
}

// Everything but the unreserved characters is escaped, so an app id cannot add query
// keys or path steps to the store address.
std::string percentEncode(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned>(u));
            out += buf;
        }
    }
    return out;
}

}  // namespace

const std::map<std::string, DesktopHost::Handler, std::less<>>& DesktopHost::commandTable() {
    static const std::map<std::string, Handler, std::less<>> table = {
        {"PLUMTOY_API_INIT", &DesktopHost::init},
        {"PLUMTOY_PLATFORM_ID", &DesktopHost::platformID},
        {"PLUMTOY_IS_AMAZON", &DesktopHost::isAmazon},
        {"PLUMTOY_IS_TV", &DesktopHost::isTV},
        {"PLUMTOY_MORE_GAME", &DesktopHost::moreGame},
        {"PLUMTOY_SHOW_INFO", &DesktopHost::showInfo},
        {"PLUMTOY_GOOGLE_ANALYTICS", &DesktopHost::analytics},
        {"PLUMTOY_SHOW_APP_DETAIL", &DesktopHost::showAppDetail},
        {"PLUMTOY_BASE_VIBRATE", &DesktopHost::vibrate},
        {"PLUMTOY_BASE_ALERT", &DesktopHost::alert},
        {"PLUMTOY_BASE_ADD_LN", &DesktopHost::addNotification},
        {"PLUMTOY_BASE_GET_LN_DATA", &DesktopHost::notificationData},
        {"PLUMTOY_BASE_CANCEL_LN", &DesktopHost::cancelNotification},
        {"PLUMTOY_TV_MESSAGE_CB", &DesktopHost::deviceMessageCallback},
        {"PLUMTOY_REMOTE_CONFIG_COMPLETE_CB", &DesktopHost::remoteConfigCallback},
        {"PLUMTOY_UTIL_CREATE_SHORTCUT", &DesktopHost::createShortcut},
        {"PLUMTOY_SHOW_SCENE_CHANGE_AD", &DesktopHost::sceneChangeAd},
        {"PLUMTOY_SHOW_EMBED_UI_AD", &DesktopHost::embedAd},
        {"PLUMTOY_SET_BANNER_AD_VISIBLE", &DesktopHost::bannerAd},
        {"PLUMTOY_VIDEO_AD_IS_SET", &DesktopHost::videoAdIsSet},
        {"PLUMTOY_VIDEO_AD_IS_READY", &DesktopHost::videoAdIsReady},
        {"PLUMTOY_SHOW_VIDEO_AD", &DesktopHost::showVideoAd},
        {"PLUMTOY_SHOW_APP_STORE_LOGO", &DesktopHost::showAppStoreLogo},
        {"PLUMTOY_HIDE_APP_STORE_LOGO", &DesktopHost::hideAppStoreLogo},
        {"PLUMTOY_OPEN_APP_STORE", &DesktopHost::openAppStore},
        {"PLUMTOY_GET_APP_STORE_DATA", &DesktopHost::appStoreData},
        {"PLUMTOY_GAME_SETTINGS", &DesktopHost::gameSettings},
    };
    return table;
}

namespace {

std::filesystem::path privateFolder(const HostSettings& settings, const HostEnvironment& env) {
    std::filesystem::path dir =
        settings.dataDir.empty() ? env.privateDir : std::filesystem::path(settings.dataDir);
    if (dir.empty()) throw std::invalid_argument("DesktopHost: no private folder");
    return dir;
}

std::filesystem::path analyticsPath(const HostSettings& settings, const HostEnvironment& env) {
    if (!settings.analyticsLog.empty()) return settings.analyticsLog;
    return privateFolder(settings, env) / "analytics.jsonl";
}

HostEnvironment completed(HostEnvironment env) {
    if (!env.loop) throw std::invalid_argument("DesktopHost: no loop");
    if (!env.log) env.log = defaultLog();
    if (!env.wallClock) env.wallClock = systemWallClock();
    if (!env.installService) {
        env.installService = [](const reel::Value& service) {
            reel::ServiceSlot::install(DesktopHost::SLOT_NAME, service);
        };
    }
    return env;
}

}  // namespace

DesktopHost::DesktopHost(HostSettings settings, HostEnvironment environment)
    : settings_(std::move(settings)),
      env_(completed(std::move(environment))),
      config_(loadHostConfig(settings_.configFile, env_.log)),
      analytics_(analyticsPath(settings_, env_), env_.log),
      notifications_(privateFolder(settings_, env_) / "host-notifications.json", env_.log),
      layer_(std::make_unique<HostLayer>(*env_.loop, settings_.stageWidth, settings_.stageHeight,
                                         env_.log)),
      self_(std::make_shared<DesktopHost*>(this)) {}

DesktopHost::~DesktopHost() {
    *self_ = nullptr;
    // A game that already holds the function gets null answers from now on; one that
    // looks later finds nothing.
    if (installed_) env_.installService(reel::Value());
    notificationTimer_.reset();
    for (reel::TaskId id : tasks_) env_.loop->scheduler().cancel(id);
}

void DesktopHost::say(const std::string& line) const {
    env_.log(line);
}

double DesktopHost::wallNow() const {
    return env_.wallClock();
}

std::filesystem::path DesktopHost::applicationsFolder() const {
    if (!settings_.applicationsDir.empty()) return settings_.applicationsDir;
    return userApplicationsFolder();
}

void DesktopHost::start() {
    if (started_) return;
    started_ = true;
    notifications_.load();
    // What came due while the game was closed is past: a desktop has no tray to have
    // shown it in, and a reminder to come back is pointless once the player is back.
    for (const LocalNotification& n : notifications_.takeDue(wallNow())) {
        say("notification " + std::to_string(n.id) +
            " missed while the game was closed: " + n.title);
    }
    notificationTimer_ =
        std::make_unique<reel::Timer>(env_.loop->scheduler(), NOTIFICATION_CHECK_MAX_MS);
    notificationTimer_->addEventListener(reel::Timer::TIMER,
                                         [this](reel::Event&) { checkNotifications(); });
    armNotificationCheck();

    if (!settings_.installDelayMs) {
        say("service function not installed (the game's host bridge will give up)");
        return;
    }
    if (*settings_.installDelayMs <= 0) {
        install();
        return;
    }
    std::weak_ptr<DesktopHost*> self = self_;
    tasks_.push_back(env_.loop->scheduler().after(*settings_.installDelayMs, [self] {
        if (auto host = self.lock(); host && *host) (*host)->install();
    }));
}

void DesktopHost::install() {
    if (installed_) return;
    installed_ = true;
    if (env_.installService) env_.installService(serviceFunction());
    say(std::string("service function installed in ") + SLOT_NAME);
}

reel::Value DesktopHost::serviceFunction() const {
    std::weak_ptr<DesktopHost*> self = self_;
    return reel::Value(reel::Function([self](const reel::ValueList& args) -> reel::Value {
        auto host = self.lock();
        if (!host || !*host) return {};
        if (args.empty() || !args[0].isText()) {
            (*host)->say("a command without a name: not supported");
            return {};
        }
        return (*host)->call(args[0].text(), args.size() > 1 ? args[1] : reel::Value());
    }));
}

reel::Value DesktopHost::call(const std::string& name, const reel::Value& args) {
    const auto& table = commandTable();
    auto it = table.find(name);
    if (it == table.end()) {
        say(name + ": not supported");
        return {};
    }
    current_ = name;
    try {
        return (this->*(it->second))(args);
    } catch (const std::exception& e) {
        // A file the host could not write must not take the game down with it.
        say(name + ": failed: " + e.what());
        return {};
    }
}

reel::Value DesktopHost::malformed(const std::string& name, const std::string& why) {
    say(name + ": malformed argument record: " + why + "; not supported");
    return {};
}

void DesktopHost::openWebLink(const std::string& what, const std::string& link) {
    if (link.empty()) {
        say(what + ": no link configured");
        return;
    }
    if (!isWebLink(link)) {
        say(what + ": refused, not a web link: " + link);
        return;
    }
    const bool opened = env_.openLink && env_.openLink(link);
    say(what + (opened ? ": opened " : ": could not open ") + link);
}

reel::Value DesktopHost::init(const reel::Value& args) {
    ArgumentReader r(args, false);
    const std::string version = r.text("version", "?");
    say("game connected, host-kit version " + version);
    return {};
}

reel::Value DesktopHost::platformID(const reel::Value&) {
    return config_.platformID;
}

reel::Value DesktopHost::isAmazon(const reel::Value&) {
    return config_.isAmazon;
}

reel::Value DesktopHost::isTV(const reel::Value&) {
    return config_.isTV;
}

reel::Value DesktopHost::moreGame(const reel::Value&) {
    openWebLink("more games", config_.moreGamesLink);
    return {};
}

reel::Value DesktopHost::showInfo(const reel::Value& args) {
    ArgumentReader r(args, true);
    auto info = r.requiredText("info");
    auto delay = r.optionalNumber("delay");
    if (!r.ok()) return malformed(current_, r.problem());
    double ms = delay && *delay > 0 ? *delay : DEFAULT_TOAST_MS;
    layer_->showToast(*info, std::min(ms, MAX_TOAST_MS));
    return {};
}

reel::Value DesktopHost::analytics(const reel::Value& args) {
    ArgumentReader r(args, true);
    auto key = r.requiredText("key");
    const bool toRigKit = r.flag("toRigKit", false);
    if (!r.ok()) return malformed(current_, r.problem());
    if (key->empty()) return malformed(current_, "'key' is empty");
    const reel::Value& data = r.any("data");
    say("analytics: " + *key + " " + data.debugString() + (toRigKit ? " (toRigKit)" : ""));
    analytics_.append(wallNow(), env_.loop->nowMs(), *key, data, toRigKit);
    return {};
}

reel::Value DesktopHost::showAppDetail(const reel::Value& args) {
    ArgumentReader r(args, true);
    auto id = r.requiredText("id");
    if (!r.ok()) return malformed(current_, r.problem());
    if (id->empty()) return malformed(current_, "'id' is empty");
    openWebLink("store page of " + *id, config_.storePageLink + percentEncode(*id));
    return {};
}

reel::Value DesktopHost::vibrate(const reel::Value&) {
    say("vibrate (a desktop has no vibration motor)");
    return {};
}

reel::Value DesktopHost::alert(const reel::Value& args) {
    ArgumentReader r(args, true);
    HostLayer::AlertRequest request;
    request.title = r.text("title");
    request.message = r.text("message");
    request.yesLabel = r.text("yesLabel", "YES");
    request.noLabel = r.optionalText("noLabel");
    reel::Value handler = r.callable("handler", false);
    if (!r.ok()) return malformed(current_, r.problem());
    if (request.yesLabel.empty()) request.yesLabel = "YES";
    // The handler hears one flag: true for the yes button, false for the no button.
    if (handler.isCallable()) {
        request.onAnswer = [handler](bool yes) { handler.call({reel::Value(yes)}); };
    }
    layer_->showAlert(std::move(request));
    return {};
}

reel::Value DesktopHost::addNotification(const reel::Value& args) {
    ArgumentReader r(args, true);
    auto id = r.requiredInteger("id");
    auto seconds = r.requiredNumber("seconds");
    LocalNotification n;
    n.title = r.text("title");
    n.message = r.text("message");
    n.alertLabel = r.optionalText("alertLabel");
    if (!r.ok()) return malformed(current_, r.problem());
    n.id = *id;
    n.extraData = r.any("extraData");
    n.dueWallMs = wallNow() + std::max(0.0, *seconds) * 1000.0;
    say("notification " + std::to_string(n.id) + " scheduled for " + reel::isoUtcTime(n.dueWallMs) +
        ": " + n.title);
    notifications_.add(std::move(n));
    armNotificationCheck();
    return {};
}

reel::Value DesktopHost::notificationData(const reel::Value&) {
    reel::Value pending{reel::ValueList{}};
    const double now = wallNow();
    for (const LocalNotification& n : notifications_.pending()) {
        pending.push(reel::Value::record(
            {{"id", n.id},
             {"seconds", std::max(0.0, (n.dueWallMs - now) / 1000.0)},
             {"title", n.title},
             {"message", n.message},
             {"alertLabel", n.alertLabel ? reel::Value(*n.alertLabel) : reel::Value()},
             {"extraData", n.extraData}}));
    }
    return reel::Value::record({{"pending", pending}});
}

reel::Value DesktopHost::cancelNotification(const reel::Value& args) {
    if (args.isNull()) {
        say("all notifications cancelled");
        notifications_.cancelAll();
        armNotificationCheck();
        return {};
    }
    // A record without a usable id is refused rather than read as "cancel all".
    ArgumentReader r(args, true);
    auto id = r.requiredInteger("id");
    if (!r.ok()) return malformed(current_, r.problem());
    const bool found = notifications_.cancel(*id);
    armNotificationCheck();
    say("notification " + std::to_string(*id) + (found ? " cancelled" : " was not scheduled"));
    return {};
}

void DesktopHost::checkNotifications() {
    for (const LocalNotification& n : notifications_.takeDue(wallNow())) {
        say("notification " + std::to_string(n.id) + " due");
        std::string text = n.title;
        if (!n.message.empty()) text += text.empty() ? n.message : "\n" + n.message;
        layer_->showToast(text, kNotificationToastMs);
    }
    armNotificationCheck();
}

void DesktopHost::armNotificationCheck() {
    if (!notificationTimer_) return;
    notificationTimer_->stop();
    const std::vector<LocalNotification>& pending = notifications_.pending();
    if (pending.empty()) return;
    // A still screen sleeps until then instead of waking every second to look.
    notificationTimer_->setDelay(
        std::clamp(pending.front().dueWallMs - wallNow(), 1.0, NOTIFICATION_CHECK_MAX_MS));
    notificationTimer_->start();
}

reel::Value DesktopHost::deviceMessageCallback(const reel::Value& args) {
    ArgumentReader r(args, true);
    reel::Value handler = r.callable("handler", true);
    if (!r.ok()) return malformed(current_, r.problem());
    // A desktop has no television remote, so no device message ever comes; the handler
    // is kept so that it lives as long as a real host would keep it.
    deviceMessageHandlers_.push_back(std::move(handler));
    say("device-message handler registered (a desktop sends none)");
    return {};
}

reel::Value DesktopHost::remoteConfigCallback(const reel::Value& args) {
    ArgumentReader r(args, true);
    reel::Value handler = r.callable("handler", true);
    if (!r.ok()) return malformed(current_, r.problem());
    std::weak_ptr<DesktopHost*> self = self_;
    auto task = std::make_shared<reel::TaskId>(0);
    *task = env_.loop->scheduler().after(settings_.remoteConfigDelayMs, [self, handler, task] {
        auto host = self.lock();
        if (!host || !*host) return;
        DesktopHost& h = **host;
        std::erase(h.tasks_, *task);
        h.say("remote configuration delivered: " + h.config_.remoteConfig.debugString());
        handler.call({h.config_.remoteConfig});
    });
    tasks_.push_back(*task);
    return {};
}

std::string DesktopHost::shortcutIcon(const reel::Bytes& icon, const std::string& link) {
    if (!isPng(icon) || icon.size() > kMaxIconBytes) {
        if (!icon.empty()) {
            say("shortcut icon is not a PNG picture of at most 1 MiB; using the theme's icon");
        }
        return kFallbackShortcutIcon;
    }
    std::filesystem::path name = std::filesystem::path("shortcut-icons") / shortcutFileName(link);
    name.replace_extension(".png");
    const std::filesystem::path folder = privateFolder(settings_, env_);
    const std::filesystem::path file = folder / name;
    std::error_code ec;
    // No-follow from the data folder down: a symlinked icon folder or file is refused.
    if (!reel::writeInside(
            folder, name,
            std::string_view(reinterpret_cast<const char*>(icon.data()), icon.size()))) {
        say("cannot write the shortcut icon " + file.string() + "; using the theme's icon");
        return kFallbackShortcutIcon;
    }
    // Absolute: a desktop entry reads a relative icon as a theme name.
    return std::filesystem::absolute(file, ec).string();
}

reel::Value DesktopHost::createShortcut(const reel::Value& args) {
    ArgumentReader r(args, true);
    std::string name = r.text("name");
    auto url = r.requiredText("url");
    auto icon = r.optionalBytes("icon");
    if (!r.ok()) return malformed(current_, r.problem());
    if (!isWebLink(*url)) {
        say(current_ + ": refused, not a web link: " + *url);
        return {};
    }
    if (name.find_first_not_of(" \t\r\n") == std::string::npos) name = kFallbackShortcutName;
    ShortcutResult result = writeShortcut(applicationsFolder(), name, *url,
                                          shortcutIcon(icon.value_or(reel::Bytes{}), *url));
    if (!result.ok) {
        say("shortcut \"" + name + "\" not created: " + result.error);
        return {};
    }
    say("shortcut \"" + name + "\" created: " + result.path.string());
    layer_->showToast("Shortcut added: " + name, DEFAULT_TOAST_MS);
    return {};
}

reel::Value DesktopHost::sceneChangeAd(const reel::Value&) {
    if (settings_.ads == AdMode::Off) {
        say("scene-change advert (adverts are off)");
        return {};
    }
    layer_->showFullScreenAd("Advert", SCENE_AD_MS);
    return {};
}

reel::Value DesktopHost::embedAd(const reel::Value&) {
    if (settings_.ads == AdMode::Off) {
        say("embedded advert (adverts are off)");
        return false;
    }
    layer_->showEmbedAd(EMBED_AD_MS);
    return true;
}

reel::Value DesktopHost::bannerAd(const reel::Value& args) {
    ArgumentReader r(args, true);
    auto visible = r.requiredFlag("visible");
    if (!r.ok()) return malformed(current_, r.problem());
    if (settings_.ads == AdMode::Off) {
        say(std::string("banner advert ") + (*visible ? "shown" : "hidden") + " (adverts are off)");
        return {};
    }
    layer_->setBannerVisible(*visible);
    return {};
}

reel::Value DesktopHost::videoAdIsSet(const reel::Value&) {
    return settings_.ads == AdMode::Placeholder;
}

reel::Value DesktopHost::videoAdIsReady(const reel::Value&) {
    return settings_.ads == AdMode::Placeholder && !layer_->fullScreenAdShowing();
}

reel::Value DesktopHost::showVideoAd(const reel::Value&) {
    if (settings_.ads == AdMode::Off) {
        say("video advert (adverts are off)");
        return false;
    }
    if (layer_->fullScreenAdShowing()) return false;
    layer_->showFullScreenAd("Video advert", VIDEO_AD_MS);
    return true;
}

reel::Value DesktopHost::showAppStoreLogo(const reel::Value&) {
    std::weak_ptr<DesktopHost*> self = self_;
    layer_->setAppStoreLogoVisible(true, [self] {
        if (auto host = self.lock(); host && *host) {
            (*host)->openWebLink("more games", (*host)->config_.moreGamesLink);
        }
    });
    return {};
}

reel::Value DesktopHost::hideAppStoreLogo(const reel::Value&) {
    layer_->setAppStoreLogoVisible(false);
    return {};
}

reel::Value DesktopHost::openAppStore(const reel::Value&) {
    openWebLink("more-games wall", config_.moreGamesLink);
    return {};
}

reel::Value DesktopHost::appStoreData(const reel::Value&) {
    return config_.moreGames;
}

reel::Value DesktopHost::gameSettings(const reel::Value&) {
    // Embedded adverts are the host's to show: the game wears advert badges only then.
    return reel::Value::record({{"parentalGate", config_.parentalGate},
                                {"embedUIAds", settings_.ads == AdMode::Placeholder},
                                {"returnAfterFailedLoad", config_.returnAfterFailedLoad},
                                {"finishedLevelMarks", config_.finishedLevelMarks}});
}

}  // namespace kh::host
