#include "kit/api/AppWallAPI.h"

#include "kit/api/API.h"
#include "kit/api/HostCommand.h"

namespace kh {

void AppWallAPI::showLogo() {
    if (!API::isReady()) return;
    API::apiCall(HostCommand::SHOW_APP_STORE_LOGO);
}

void AppWallAPI::hideLogo() {
    API::addAPICall(HostCommand::HIDE_APP_STORE_LOGO);
}

void AppWallAPI::open() {
    if (!API::isReady()) return;
    API::apiCall(HostCommand::OPEN_APP_STORE);
}

reel::Value AppWallAPI::getData() {
    if (!API::isReady()) return {};
    reel::Value answer = API::apiCall(HostCommand::GET_APP_STORE_DATA);
    if (!answer.isList()) return {};
    return answer;
}

}  // namespace kh
