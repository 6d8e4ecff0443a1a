#include "kit/api/UtilsAPI.h"

#include "kit/api/API.h"
#include "kit/api/HostCommand.h"

namespace kh {

namespace {
reel::Value textOrNull(const std::optional<std::string>& text) {
    return text ? reel::Value(*text) : reel::Value();
}
}  // namespace

std::optional<std::string> UtilsAPI::platformID() {
    if (!API::isReady()) return std::nullopt;
    reel::Value answer = API::apiCall(HostCommand::PLATFORM_ID);
    if (!answer.isText()) return std::nullopt;
    return answer.text();
}

bool UtilsAPI::isAmazon() {
    if (!API::isReady()) return false;
    return API::apiCall(HostCommand::IS_AMAZON).toBool(false);
}

bool UtilsAPI::isTV() {
    if (!API::isReady()) return false;
    return API::apiCall(HostCommand::IS_TV).toBool(false);
}

void UtilsAPI::navigateToIndex() {
    if (!API::isReady()) return;
    API::apiCall(HostCommand::MORE_GAME);
}

void UtilsAPI::showInfo(const std::string& info, int delay) {
    API::addAPICall(HostCommand::SHOW_INFO,
                    reel::Value::record({{"info", info}, {"delay", delay}}));
}

void UtilsAPI::track(const std::string& key, reel::Value data, bool toRigKit) {
    API::addAPICall(
        HostCommand::GOOGLE_ANALYTICS,
        reel::Value::record({{"key", key}, {"data", std::move(data)}, {"toRigKit", toRigKit}}));
}

void UtilsAPI::showAppDetail(const std::string& id) {
    if (!API::isReady()) return;
    API::apiCall(HostCommand::SHOW_APP_DETAIL, reel::Value::record({{"id", id}}));
}

void UtilsAPI::vibrate() {
    if (!API::isReady()) return;
    API::apiCall(HostCommand::BASE_VIBRATE);
}

void UtilsAPI::alert(const std::string& title, const std::string& message,
                     const std::string& yesLabel, const std::optional<std::string>& noLabel,
                     reel::Value handler) {
    API::addAPICall(HostCommand::BASE_ALERT,
                    reel::Value::record({{"title", title},
                                         {"message", message},
                                         {"yesLabel", yesLabel},
                                         {"noLabel", textOrNull(noLabel)},
                                         {"handler", std::move(handler)}}));
}

void UtilsAPI::setLocalNotification(int id, double seconds, const std::string& title,
                                    const std::string& message,
                                    const std::optional<std::string>& alertLabel,
                                    reel::Value extraData) {
    API::addAPICall(HostCommand::BASE_ADD_LN,
                    reel::Value::record({{"id", id},
                                         {"seconds", seconds},
                                         {"title", title},
                                         {"message", message},
                                         {"alertLabel", textOrNull(alertLabel)},
                                         {"extraData", std::move(extraData)}}));
}

reel::Value UtilsAPI::getLocalNotificationData() {
    if (!API::isReady()) return {};
    reel::Value answer = API::apiCall(HostCommand::BASE_GET_LN_DATA);
    if (!answer.isRecord()) return {};
    return answer;
}

void UtilsAPI::cancelLocalNotification(int id) {
    API::addAPICall(HostCommand::BASE_CANCEL_LN, reel::Value::record({{"id", id}}));
}

void UtilsAPI::cancelAllLocalNotification() {
    // The same command as a single cancel; no record means every notification.
    API::addAPICall(HostCommand::BASE_CANCEL_LN);
}

void UtilsAPI::registerDeviceMessageCallback(reel::Value handler) {
    API::addAPICall(HostCommand::TV_MESSAGE_CB,
                    reel::Value::record({{"handler", std::move(handler)}}));
}

void UtilsAPI::registerRemoteConfigCallback(reel::Value handler) {
    API::addAPICall(HostCommand::REMOTE_CONFIG_COMPLETE_CB,
                    reel::Value::record({{"handler", std::move(handler)}}));
}

void UtilsAPI::createShortcut(const std::string& name, const std::string& url, reel::Bytes icon) {
    API::addAPICall(HostCommand::UTIL_CREATE_SHORTCUT,
                    reel::Value::record({{"name", name}, {"url", url}, {"icon", std::move(icon)}}));
}

}  // namespace kh
