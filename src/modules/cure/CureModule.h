#pragma once

#include "reel/core/EventDispatcher.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reel {
class DisplayObject;
class Event;
class Sound;
}  // namespace reel

namespace kh {

class CureEvent;
class CureItem;
class ToolItem;

// The one object a treatment scene talks to. It wraps each spot clip in a cure item and
// each tool's art in a tool item, links every tool to the spots its art name points at
// ("tool7" cleans "dirty7_1", "dirty7_2" ...; "$"-separated flag fields may follow a
// key), relays their events and announces "moduleAllDirtyCleaned" whenever every spot
// counts as cleaned. It never adds, removes or moves art.
class CureModule : public reel::EventDispatcher {
  public:
    using SoundPtr = std::shared_ptr<const reel::Sound>;
    // Makes one new hint picture; null shows no hint.
    using TipClass = std::function<std::shared_ptr<reel::DisplayObject>()>;

    // Settings, read when used; the scene may change them at any time.
    // Tools show a ring over their first uncleaned target at each drag start.
    bool showTip = true;
    // A cleaned spot sparkles.
    bool showCleanedEffect = true;
    // Each hint is a new instance of the circle tip art, fully opaque.
    TipClass tipClass;
    // Played once at each cleaning, and at each drag start.
    SoundPtr cureItemCleanedSound;
    SoundPtr toolItemClickSound;

    // The defaults: tips and sparkles on, the ring art of the shared UI art, the default
    // effect and click sounds.
    CureModule();
    CureModule(const CureModule&) = delete;
    CureModule& operator=(const CureModule&) = delete;
    ~CureModule() override;

    // Registers a spot clip under the key of its name. Null without a clip. Throws
    // GameError "存在相同命名的护理元素:" + key for a key already registered, and for
    // art that is not a clip of at least two frames.
    std::shared_ptr<CureItem> addCureItemUI(const std::shared_ptr<reel::DisplayObject>& ui,
                                            int propertyValue = 0);
    // Registers a tool (a frame-driven one when the art is a clip) under the key of its
    // name, replacing an earlier tool of that key; `dependKeys` name tools whose targets
    // must all be cleaned before this one is available. Null without art; GameError for
    // art that is not a container.
    std::shared_ptr<ToolItem> addToolItemUI(const std::shared_ptr<reel::DisplayObject>& ui,
                                            int propertyValue = 0,
                                            const std::vector<std::string>& dependKeys = {});

    // Lookups by key ("dirty7_1"), not by full art name.
    std::shared_ptr<CureItem> getCureItemByName(std::string_view key) const;
    std::shared_ptr<ToolItem> getToolItemByName(std::string_view key) const;

    const std::map<std::string, std::shared_ptr<CureItem>, std::less<>>& cureItemMap() const {
        return cureItemMap_;
    }
    const std::map<std::string, std::shared_ptr<ToolItem>, std::less<>>& toolItemMap() const {
        return toolItemMap_;
    }
    const std::map<std::string, std::vector<std::string>, std::less<>>& toolDependMap() const {
        return toolDependMap_;
    }
    // Whether every registered spot counts as cleaned (false with none).
    bool allCleaned() const;

    // The name's key: the text before its first "$".
    static std::string keyOf(std::string_view name);
    // The bits of the name's flag fields (field n, 1-based, exactly "1", gives bits[n-1]).
    static int flagsOf(std::string_view name, const std::vector<int>& bits);
    // The key prefix of the spots a tool cleans: its first "tool", in any case, made
    // "dirty", and "_" after it.
    static std::string targetPrefixOf(std::string_view toolKey);
    // A new circle tip from the shared UI art, or null when the art has none.
    static std::shared_ptr<reel::DisplayObject> defaultTip();

  private:
    void buildCureSystem();
    void cureItemEventHandler(reel::Event& event);
    void toolItemEventHandler(reel::Event& event);

    std::map<std::string, std::shared_ptr<CureItem>, std::less<>> cureItemMap_;
    std::map<std::string, std::shared_ptr<ToolItem>, std::less<>> toolItemMap_;
    std::map<std::string, std::vector<std::string>, std::less<>> toolDependMap_;
    // Keys in the order of their first registration: the linking pass goes by it.
    std::vector<std::string> cureItemOrder_;
    std::vector<std::string> toolItemOrder_;
    // Every tool ever made, replaced ones too: they keep their links to this module.
    std::vector<std::shared_ptr<ToolItem>> allTools_;
    // Cleared when the module dies, so a relay whose listener dropped it stops there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kh
