#include "kit/api/ConfigData.h"

#include "kit/api/GameError.h"
#include "kit/api/UtilsAPI.h"
#include "runtime/StateSlot.h"

namespace kh {

namespace {

StateSlot<std::shared_ptr<ConfigData>> slot("ConfigData");

std::shared_ptr<ConfigData>& shared() {
    return slot.get();
}

// A field the host sent as something other than text counts as missing.
std::optional<std::string> textField(const reel::Value& record, std::string_view key) {
    const reel::Value& v = record.get(key);
    if (!v.isText()) return std::nullopt;
    return v.text();
}

}  // namespace

ConfigData& ConfigData::instance() {
    std::shared_ptr<ConfigData>& object = shared();
    if (!object) {
        object = std::make_shared<ConfigData>(Token{});
        std::weak_ptr<ConfigData> weak = object;
        UtilsAPI::registerRemoteConfigCallback(
            reel::Value(reel::Function([weak](const reel::ValueList& args) -> reel::Value {
                if (auto self = weak.lock()) {
                    self->onRemoteConfig(args.empty() ? reel::Value::null() : args.front());
                }
                return {};
            })));
    }
    return *object;
}

void ConfigData::reset() {
    shared().reset();
}

ConfigData::ConfigData() {
    throw GameError("Please use static instance property");
}

ConfigData::ConfigData(Token) {}

void ConfigData::onRemoteConfig(const reel::Value& record) {
    isRemoteData_ = true;
    // Anything but a record is a delivery that carries nothing: the fields stay as they
    // were, and listeners still hear of it.
    if (record.isRecord()) {
        miniGameLink_ = textField(record, "mgLink");
        miniGameLogo_ = textField(record, "mgLogo");
        adDataURL_ = textField(record, "adData");
        // The shortcut keeps its defaults unless the host sends something usable.
        if (auto v = textField(record, "scLogo"); v && !v->empty()) shortcutLogo_ = std::move(v);
        if (auto v = textField(record, "scLink"); v && !v->empty()) shortcutLink_ = std::move(*v);
        if (auto v = textField(record, "scName"); v && !v->empty()) shortcutName_ = std::move(*v);
        const reel::Value& icon = record.get("scIcon");
        if (icon.isBytes() && !icon.bytes().empty()) shortcutIcon_ = icon.bytes();
    }
    dispatchEvent(COMPLETE);
}

StatePart ConfigData::makeState() {
    return slot.make();
}

}  // namespace kh
