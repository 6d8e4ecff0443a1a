/*
 * Empties display clips, draws the stage into a bitmap, builds the store link and passes pictures
 * to the photo library. The functions are static and keep no state of their own: the stage,
 * renderer and platform come from Runtime and GameInfo at each call, and a missing one is answered
 * with a blank picture, a false or no action. The rating path asks for the link first and turns to
 * the host only when there is none.
 */
#include "utils/GameUtils.h"

#include "kit/api/UtilsAPI.h"
#include "kit/layout/GameInfo.h"
#include "property/utils/GlobalEventDispacher.h"
#include "reel/display/Bitmap.h"
#include "reel/display/BitmapData.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Shape.h"
#include "reel/display/Stage.h"
#include "reel/geom/Matrix.h"
#include "reel/platform/Platform.h"
#include "reel/render/Renderer.h"
#include "runtime/Runtime.h"

#include <cmath>
#include <string_view>

namespace kh {

namespace {

// Works depth first: a nested clip is emptied before it is taken off its parent.
void emptyClip(reel::MovieClip& clip) {
    clip.stop();
    while (clip.numChildren() > 0) {
        // Read anew each round, since listeners may change the child list while it is being
        // emptied.
        const int top = clip.numChildren() - 1;
        // Holding a shared pointer keeps the child alive for the parent check below, even when a
        // listener has already removed it.
        const std::shared_ptr<reel::DisplayObject> child = clip.childAt(top);
        // Objects of other kinds match no branch and are simply taken off.
        if (reel::MovieClip* nested = child->asMovieClip()) {
            emptyClip(*nested);
        } else if (auto* picture = dynamic_cast<reel::Bitmap*>(child.get())) {
            picture->setBitmapData(nullptr);
        } else if (auto* shape = dynamic_cast<reel::Shape*>(child.get())) {
            shape->graphics().clear();
        }
        // A "removed" listener may already have taken it off.
        if (child->parent() == &clip) clip.removeChild(child.get());
    }
}

// Unreserved characters (RFC 3986) pass, everything else is percent-encoded: store ids
// are letters, digits, dots and underscores, so real ids are unchanged.
std::string encodeComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Plain char may be signed; without the cast a byte above 0x7F could shift to a negative
        // index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // High half first: '/' is 0x2F, so it becomes "%2F".
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// Raises the end event however the drawing ends, so hidden objects always show again.
struct SnapshotScope {
    SnapshotScope() {
        GlobalEventDispacher::instance().dispatchEvent(GlobalEventDispacher::START_STAGE_SNAPSHOT);
    }
    ~SnapshotScope() {
        GlobalEventDispacher::instance().dispatchEvent(GlobalEventDispacher::END_STAGE_SNAPSHOT);
    }
    // A copy would raise the end event a second time.
    SnapshotScope(const SnapshotScope&) = delete;
    SnapshotScope& operator=(const SnapshotScope&) = delete;
};

}  // namespace

// Hands back the same pointer it was given, so a null clip comes back as null.
std::shared_ptr<reel::MovieClip> GameUtils::clearMc(const std::shared_ptr<reel::MovieClip>& clip) {
    if (clip) emptyClip(*clip);
    return clip;
}

void GameUtils::distoryMc(const std::shared_ptr<reel::MovieClip>& clip) {
    if (clip) emptyClip(*clip);
}

std::shared_ptr<reel::BitmapData> GameUtils::getStageSnapshot() {
    // Declared first so that it is destroyed last: both events are raised on the early return too.
    const SnapshotScope scope;
    const int width = static_cast<int>(std::floor(GameInfo::screenWidth()));
    const int height = static_cast<int>(std::floor(GameInfo::screenHeight()));
    auto picture = std::make_shared<reel::BitmapData>(width, height, 0x00000000u);

    // GameInfo's stage wins; the runtime's is the fallback.
    reel::Stage* stage = GameInfo::stage() ? GameInfo::stage() : Runtime::get().stage;
    reel::Renderer* renderer = Runtime::get().renderer;
    const double stageWidth = GameInfo::stageOriginalWidth();
    const double stageHeight = GameInfo::stageOriginalHeight();
    // Callers get a blank picture, not null, when nothing can be drawn. The size checks also keep
    // the divisions below from dividing by zero.
    if (!stage || !renderer || picture->width() < 1 || stageWidth <= 0 || stageHeight <= 0)
        return picture;
    // Each axis has its own factor: a 750 wide stage on a 1500 pixel wide picture gives 2 across,
    // whatever the factor down.
    const reel::Matrix stretch =
        reel::Matrix::scaling(picture->width() / stageWidth, picture->height() / stageHeight);
    picture->setImage(renderer->snapshot(*stage, picture->width(), picture->height(), stretch));
    return picture;
}

std::optional<std::string> GameUtils::getDownloadURL() {
    const std::optional<std::string> platformId = UtilsAPI::platformID();
    // An empty id counts as no id.
    const bool hasPlatformId = platformId && !platformId->empty();
    if (GameInfo::isiOS()) {
        if (!hasPlatformId) return std::nullopt;
        return std::string("http://") + APP_STORE_HOST + "/app/id" + encodeComponent(*platformId);
    }
    // Without a platform id Amazon is not given up yet: the package id below can still make a
    // link.
    if (UtilsAPI::isAmazon() && hasPlatformId)
        return std::string("http://") + AMAZON_HOST + "/dp/" + encodeComponent(*platformId);

    const std::optional<std::string>& packageId = GameInfo::appPackageID();
    if (!packageId || packageId->empty()) return std::nullopt;
    if (UtilsAPI::isAmazon())
        return std::string("http://") + AMAZON_HOST +
               "/gp/mas/dl/android?p=" + encodeComponent(*packageId);
    // An id such as "com.a.b" passes unchanged and the link ends in "?id=com.a.b".
    return std::string("https://") + GOOGLE_PLAY_HOST +
           "/store/apps/details?id=" + encodeComponent(*packageId);
}

void GameUtils::gotoRateMe() {
    if (const std::optional<std::string> link = getDownloadURL()) {
        // Once there is a link the host is not asked, even if no platform is there to open it.
        if (reel::Platform* platform = Runtime::get().platform) platform->links().open(*link);
        return;
    }
    UtilsAPI::showAppDetail(UtilsAPI::platformID().value_or(""));
}

bool GameUtils::saveImage(const reel::BitmapData& image) {
    reel::Platform* platform = Runtime::get().platform;
    // A missing platform and an empty picture both answer false, before the photo library is
    // reached.
    if (!platform || image.image().empty()) return false;
    return platform->photos().saveImage(image.image());
}

}  // namespace kh
