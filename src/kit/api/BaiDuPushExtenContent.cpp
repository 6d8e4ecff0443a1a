#include "kit/api/BaiDuPushExtenContent.h"

#include "reel/platform/NativeExtension.h"
#include "reel/platform/Platform.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

namespace kh {

namespace {

// Keys of the push service are longer than this many characters.
constexpr std::size_t kMinKeyLength = 10;

StateSlot<std::shared_ptr<BaiDuPushExtenContent>> slot("BaiDuPushExtenContent");

std::shared_ptr<BaiDuPushExtenContent>& shared() {
    return slot.get();
}

// Characters, not bytes: a UTF-8 continuation byte starts no character.
std::size_t characterCount(const std::string& text) {
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::shared_ptr<BaiDuPushExtenContent> BaiDuPushExtenContent::getInstance() {
    if (shared()) return shared();
    std::unique_ptr<reel::NativeExtension> context;
    if (reel::Platform* platform = Runtime::get().platform) {
        context = platform->openExtension(EXTENSION_ID);
    }
    if (!context) return std::make_shared<BaiDuPushExtenContent>(Token{}, nullptr);
    shared() = std::make_shared<BaiDuPushExtenContent>(Token{}, std::move(context));
    return shared();
}

void BaiDuPushExtenContent::reset() {
    shared().reset();
}

BaiDuPushExtenContent::BaiDuPushExtenContent(Token, std::unique_ptr<reel::NativeExtension> context)
    : context_(std::move(context)) {}

BaiDuPushExtenContent::~BaiDuPushExtenContent() = default;

void BaiDuPushExtenContent::startWork(const std::string& apiKey) {
    if (!context_ || characterCount(apiKey) <= kMinKeyLength) return;
    context_->call(START_FUNCTION, {reel::Value(apiKey)});
}

StatePart BaiDuPushExtenContent::makeState() {
    return slot.make();
}

}  // namespace kh
