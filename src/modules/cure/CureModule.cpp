/*
 * Builds items from named art, ties tools to spots by key and passes their events to the module's
 * own listeners. Each registration checks the art, makes the item, sets its module_, runs init(),
 * subscribes the relay, stores the item and then repeats the linking pass over everything, so
 * tools and spots may arrive in either order. A cleaning is relayed first, and the test for the
 * whole module follows. Items point back with a raw module_, which the destructor clears.
 */
#include "modules/cure/CureModule.h"

#include "assets/SoundAssets.h"
#include "assets/UIAssets.h"
#include "kit/api/GameError.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureItem.h"
#include "modules/cure/CureItemProperty.h"
#include "modules/cure/MCToolItem.h"
#include "modules/cure/ToolItem.h"
#include "modules/cure/ToolItemProperty.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/MovieClip.h"
#include "runtime/Runtime.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kh {

namespace {

// Bits set by the flag fields of a spot's name, field 1 first.
const std::vector<int> kCureItemFieldBits = {CureItemProperty::AUTO_CLEAN_WHEN_CATCHED,
                                             CureItemProperty::RESET_WHEN_CLEANED};
// Bits set by the flag fields of a tool's name, field 1 first.
const std::vector<int> kToolItemFieldBits = {
    ToolItemProperty::DISAPEAR_WHEN_CATCHED, ToolItemProperty::GO_BACK_WHEN_CLEANED,
    ToolItemProperty::GO_BACK_WHEN_CATCHED, ToolItemProperty::UNAVAILABLE_WHEN_ALL_CLEANED,
    ToolItemProperty::ZOOM_OUT_WHEN_CATCHED};

// The events of each kind of item that the module relays.
constexpr std::array<const char*, 4> kCureItemEvents = {
    CureEvent::DIRTY_CLEANED, CureEvent::DIRTY_CLEANING_PROGRESS, CureEvent::DIRTY_CATCHED,
    CureEvent::DIRTY_RELEASED};
constexpr std::array<const char*, 4> kToolItemEvents = {
    CureEvent::TOOL_ALL_DIRTY_CLEANED, CureEvent::TOOL_CLEANING_PROGRESS,
    CureEvent::TOOL_CURRENT_DIRTY_CHANGE, CureEvent::TOOL_STATUS_CHANGE};

// Keeps empty fields, so positions hold: "tool7$1$$1" gives "tool7", "1", "" and "1". A name
// without "$" gives one field. The results are views into the name and must not outlive it.
std::vector<std::string_view> splitFields(std::string_view name) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = name.find('$', from);
        fields.push_back(name.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) return fields;
        from = at + 1;
    }
}

// Sets the flag on an addition and never clears it, so one flag can cover a whole loop; entries
// already listed keep their place.
template <class T>
void appendOnce(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item,
                bool& appended) {
    if (std::find(list.begin(), list.end(), item) != list.end()) return;
    list.push_back(item);
    appended = true;
}

}  // namespace

CureModule::CureModule()
    : tipClass(&CureModule::defaultTip),
      cureItemCleanedSound(SoundAssets::getEffectSound()),
      toolItemClickSound(SoundAssets::getClickSound()) {}

CureModule::~CureModule() {
    *alive_ = false;
    // Items may outlive the module through other holders: they must not reach it, and
    // links between them must not keep one another alive.
    for (const auto& [key, item] : cureItemMap_) {
        item->removeListenersOf(this);
        item->module_ = nullptr;
        item->predecessor_.reset();
    }
    // Goes through allTools_, not the map: a replaced tool has left the map but still has its
    // listeners and its pointer to this module.
    for (const auto& tool : allTools_) {
        tool->removeListenersOf(this);
        tool->module_ = nullptr;
        tool->dependToolItems_.reset();
    }
}

std::string CureModule::keyOf(std::string_view name) {
    return std::string(name.substr(0, name.find('$')));
}

// With the spot bits, "dirty7_1$0$1" skips field 1 and gives 2, RESET_WHEN_CLEANED; "dirty7_1$1$1"
// gives 3. Fields beyond the bit list are ignored, as is a value such as "01".
int CureModule::flagsOf(std::string_view name, const std::vector<int>& bits) {
    const std::vector<std::string_view> fields = splitFields(name);
    int flags = 0;
    for (std::size_t i = 1; i < fields.size() && i <= bits.size(); ++i)
        if (fields[i] == "1") flags |= bits[i - 1];
    return flags;
}

// "tool1" gives "dirty1_"; the closing "_" keeps it from also matching "dirty10_1". A key without
// "tool" keeps its text, so "brush" looks for "brush_". The position found in the lower-case copy
// fits the original, as lowering goes character by character.
std::string CureModule::targetPrefixOf(std::string_view toolKey) {
    std::string lower(toolKey);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string prefix(toolKey);
    if (const std::size_t at = lower.find("tool"); at != std::string::npos)
        prefix.replace(at, 4, "dirty");
    return prefix + "_";
}

std::shared_ptr<reel::DisplayObject> CureModule::defaultTip() {
    const reel::ArtRegistry* art = Runtime::get().art;
    if (!art || !art->has(UIAssets::CIRCLE_TIP_SYMBOL)) return nullptr;
    return art->create(UIAssets::CIRCLE_TIP_SYMBOL);
}

std::shared_ptr<CureItem> CureModule::addCureItemUI(const std::shared_ptr<reel::DisplayObject>& ui,
                                                    int propertyValue) {
    if (!ui) return nullptr;
    const std::string key = keyOf(ui->name());
    // Spots refuse a repeated key, while tools replace. The checks run before anything is stored,
    // so a throw leaves the module as it was.
    if (cureItemMap_.count(key)) throw GameError("存在相同命名的护理元素:" + key);
    auto clip = std::dynamic_pointer_cast<reel::MovieClip>(ui);
    // A spot is cleaned by playing it from frame 1 to its last frame.
    if (!clip || clip->totalFrames() < 2)
        throw GameError("a cure item needs a clip of at least two frames: " + ui->name());

    // Name flags add to the caller's and cannot clear them. The spot field list covers two flags,
    // so RESET_WHEN_AIMED and STOP_CLEAN_WHEN_STAY have to come through propertyValue.
    propertyValue |= flagsOf(ui->name(), kCureItemFieldBits);
    const std::shared_ptr<CureItem> item(new CureItem(std::move(clip), propertyValue));
    item->module_ = this;
    item->init();
    for (const char* type : kCureItemEvents)
        item->addEventListener(type, this, &CureModule::cureItemEventHandler);

    cureItemMap_.emplace(key, item);
    cureItemOrder_.push_back(key);
    buildCureSystem();
    return item;
}

std::shared_ptr<ToolItem> CureModule::addToolItemUI(const std::shared_ptr<reel::DisplayObject>& ui,
                                                    int propertyValue,
                                                    const std::vector<std::string>& dependKeys) {
    if (!ui) return nullptr;
    const std::string key = keyOf(ui->name());
    propertyValue |= flagsOf(ui->name(), kToolItemFieldBits);

    std::shared_ptr<ToolItem> tool;
    // Tested before the plain container, so art that is both becomes the frame-driven tool.
    if (auto clip = std::dynamic_pointer_cast<reel::MovieClip>(ui)) {
        tool.reset(new MCToolItem(std::move(clip), propertyValue));
    } else if (auto container = std::dynamic_pointer_cast<reel::DisplayObjectContainer>(ui)) {
        tool.reset(new ToolItem(std::move(container), propertyValue));
    } else {
        // A press must land on the tool itself, and a hit area is one of its children.
        throw GameError("a tool item needs a display container: " + ui->name());
    }
    tool->module_ = this;
    tool->init();
    for (const char* type : kToolItemEvents)
        tool->addEventListener(type, this, &CureModule::toolItemEventHandler);

    if (!toolItemMap_.count(key)) toolItemOrder_.push_back(key);
    toolItemMap_[key] = tool;
    allTools_.push_back(tool);
    // An empty list leaves the dependencies recorded for an earlier tool of this key in force for
    // its replacement.
    if (!dependKeys.empty()) toolDependMap_[key] = dependKeys;
    buildCureSystem();
    return tool;
}

std::shared_ptr<CureItem> CureModule::getCureItemByName(std::string_view key) const {
    const auto it = cureItemMap_.find(key);
    return it == cureItemMap_.end() ? nullptr : it->second;
}

std::shared_ptr<ToolItem> CureModule::getToolItemByName(std::string_view key) const {
    const auto it = toolItemMap_.find(key);
    return it == toolItemMap_.end() ? nullptr : it->second;
}

void CureModule::buildCureSystem() {
    // Copies: re-evaluating a tool announces its status, and a listener may register more.
    const std::vector<std::string> toolKeys = toolItemOrder_;
    const std::vector<std::string> cureKeys = cureItemOrder_;
    for (const std::string& toolKey : toolKeys) {
        // Looked up afresh, as a listener called during an earlier step may have replaced the
        // tool.
        const std::shared_ptr<ToolItem> tool = getToolItemByName(toolKey);
        if (!tool) continue;

        if (const auto depends = toolDependMap_.find(toolKey); depends != toolDependMap_.end()) {
            ToolItem::ToolItemList list =
                tool->dependToolItems().value_or(ToolItem::ToolItemList{});
            bool appended = false;
            // A key with no tool yet is passed over; the pass that follows that tool's
            // registration adds it.
            for (const std::string& dependKey : depends->second)
                if (const auto other = getToolItemByName(dependKey))
                    appendOnce(list, other, appended);
            if (appended) tool->setDependToolItems(std::move(list));
        }

        const std::string prefix = targetPrefixOf(toolKey);
        ToolItem::CureItemList targets = tool->targetCureItems().value_or(ToolItem::CureItemList{});
        bool appended = false;
        for (const std::string& cureKey : cureKeys)
            if (cureKey.starts_with(prefix))
                appendOnce(targets, getCureItemByName(cureKey), appended);
        tool->setTargetCureItems(std::move(targets));
    }
}

bool CureModule::allCleaned() const {
    if (cureItemMap_.empty()) return false;
    return std::all_of(cureItemMap_.begin(), cureItemMap_.end(),
                       [](const auto& entry) { return entry.second->cleaned(); });
}

void CureModule::cureItemEventHandler(reel::Event& event) {
    // A listener may destroy the module during the relay. This copy keeps the flag readable
    // afterwards, and it is tested before members are touched.
    const std::shared_ptr<bool> alive = alive_;
    dispatchEvent(*event.clone());
    if (!*alive || event.type() != CureEvent::DIRTY_CLEANED) return;
    // Repeats with each further cleaning while all spots count: two resettable spots cleaned once
    // each announce it, and cleaning the first again announces it a second time.
    if (allCleaned()) dispatchEvent(CureEvent(CureEvent::MODULE_ALL_DIRTY_CLEANED));
}

// Touches no member after the dispatch, so unlike the spot relay it needs no check of alive_.
void CureModule::toolItemEventHandler(reel::Event& event) {
    dispatchEvent(*event.clone());
}

}  // namespace kh
