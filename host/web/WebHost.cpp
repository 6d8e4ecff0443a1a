/*
 * Answers the game's commands in a web page by standing in front of a desktop host. The wrapped
 * install hook keeps the desktop's service function in desktopService_ and publishes a callable of
 * its own that leads to WebHost::call. There the analytics, notification and shortcut commands get
 * the page's answers, and other names go on to the desktop's function. Accepted analytics events
 * go into the ring first and then to the sink, while refusals and notices go through say.
 */
#include "host/web/WebHost.h"

#include "host/ArgumentReader.h"
#include "host/JsonValue.h"
#include "reel/platform/ServiceSlot.h"

#include <iostream>
#include <memory>

namespace kh::host {

namespace {

// The commands a page answers differently from a desktop.
constexpr const char* kAnalytics = "PLUMTOY_GOOGLE_ANALYTICS";
constexpr const char* kAddNotification = "PLUMTOY_BASE_ADD_LN";
constexpr const char* kNotificationData = "PLUMTOY_BASE_GET_LN_DATA";
constexpr const char* kCancelNotification = "PLUMTOY_BASE_CANCEL_LN";
constexpr const char* kCreateShortcut = "PLUMTOY_UTIL_CREATE_SHORTCUT";

// The desktop host installs its service through this hook; the page wraps it so its own
// commands are answered first.
HostEnvironment wrapped(HostEnvironment env, reel::Value* desktopService,
                        std::function<reel::Value(const std::string&, const reel::Value&)> call) {
    // The old hook is copied out before the field is replaced, because the new lambda still has to
    // call it.
    auto install = env.installService;
    env.installService = [install, desktopService, call](const reel::Value& service) {
        *desktopService = service;
        // Stays null when the desktop passes a null service, so the slot receives null rather than
        // a callable with nothing behind it.
        reel::Value page;
        if (!service.isNull()) {
            page = reel::Value(reel::Function([call](const reel::ValueList& args) -> reel::Value {
                // A call without a text first argument becomes an empty name with null arguments,
                // which matches no page command and goes on to the desktop. A call with a name
                // alone also gets null arguments.
                if (args.empty() || !args[0].isText()) return call(std::string(), reel::Value());
                return call(args[0].text(), args.size() > 1 ? args[1] : reel::Value());
            }));
        }
        if (install) {
            install(page);
        } else {
            reel::ServiceSlot::install(DesktopHost::SLOT_NAME, page);
        }
    };
    return env;
}

}  // namespace

// env_ takes its copy before environment is moved from, which relies on env_ being declared ahead
// of desktop_. desktopService_ must also precede desktop_, since the wrapped hook writes to it
// through a pointer. The hook keeps this as well, so the object must stay at one address; the
// deleted copy operations ensure that.
WebHost::WebHost(HostSettings settings, HostEnvironment environment, AnalyticsSink analyticsSink,
                 InstallPrompt installPrompt)
    : env_(environment),
      analyticsSink_(std::move(analyticsSink)),
      installPrompt_(std::move(installPrompt)),
      desktop_(std::move(settings),
               wrapped(std::move(environment), &desktopService_,
                       [this](const std::string& name, const reel::Value& args) {
                           return call(name, args);
                       })) {}

reel::Value WebHost::call(const std::string& name, const reel::Value& args) {
    if (name == kAnalytics) return analyticsEvent(args);
    if (name == kAddNotification || name == kNotificationData || name == kCancelNotification)
        return noNotifications(name, args);
    if (name == kCreateShortcut) return shortcut(args);
    // Until the desktop has installed a service there is nothing callable here, and the command
    // goes to the desktop object directly.
    if (desktopService_.isCallable()) {
        return desktopService_.call({reel::Value(name), args});
    }
    return desktop_.call(name, args);
}

reel::Value WebHost::analyticsEvent(const reel::Value& args) {
    ArgumentReader r(args, true);
    auto key = r.requiredText("key");
    const bool toRigKit = r.flag("toRigKit", false);
    // The order of the test matters: key is dereferenced only after r.ok() has held.
    if (!r.ok() || key->empty()) {
        say(std::string(kAnalytics) + ": refused, " +
            (r.ok() ? std::string("'key' is empty") : r.problem()));
        return {};
    }
    AnalyticsEvent event;
    event.gameMs = env_.loop ? env_.loop->nowMs() : 0.0;
    event.key = *key;
    event.dataJson = dumpLine(toJson(r.any("data")));
    event.toRigKit = toRigKit;
    // With 256 events held, the oldest leaves before the new one enters, so the size stays at 256.
    if (ring_.size() == ANALYTICS_RING) ring_.pop_front();
    ring_.push_back(event);
    if (analyticsSink_) analyticsSink_(event);
    return {};
}

reel::Value WebHost::noNotifications(const std::string& name, const reel::Value& args) {
    if (name == kNotificationData) {
        return reel::Value::record({{"pending", reel::Value(reel::ValueList{})}});
    }
    if (name == kAddNotification) {
        const reel::Value& id = args.get("id");
        say("notification " + (id.isNull() ? std::string("?") : id.debugString()) +
            " not scheduled: a web page posts no local notifications");
    } else {
        say("notifications cancelled (a web page has none)");
    }
    return {};
}

reel::Value WebHost::shortcut(const reel::Value& args) {
    ArgumentReader r(args, true);
    auto url = r.requiredText("url");
    if (!r.ok()) {
        say(std::string(kCreateShortcut) + ": refused, " + r.problem());
        return {};
    }
    // A missing callback and one that returns false end the same way: the player gets a toast
    // pointing to the browser's menu.
    if (installPrompt_ && installPrompt_()) {
        say("home-screen shortcut: the browser's install prompt is shown");
    } else {
        say("home-screen shortcut: the browser offers no install prompt now");
        desktop_.layer().showToast("Add the game to the home screen from the browser's menu",
                                   DesktopHost::DEFAULT_TOAST_MS);
    }
    return {};
}

void WebHost::say(const std::string& line) const {
    if (env_.log) {
        env_.log("host: " + line);
    } else {
        std::cout << "host: " << line << '\n';
    }
}

}  // namespace kh::host
