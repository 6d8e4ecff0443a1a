#pragma once

#include "reel/core/Event.h"
#include "reel/core/Value.h"

#include <memory>
#include <string>

namespace kh {

class CureItem;
class ToolItem;

// What the cure engine announces: a spot (cure item) and a tool concerned, each
// optional, and a payload (the progress events carry a real number from 0 to 1).
// The payload is fixed at construction; relays send a clone, which keeps it.
class CureEvent : public reel::EventOf<CureEvent> {
  public:
    // A tool's drag begins; announced through each of its available targets.
    static constexpr const char* DIRTY_AIMED = "dirtyAimed";
    // A spot becomes a tool's current spot (announced through the spot).
    static constexpr const char* DIRTY_CATCHED = "dirtyCatched";
    // A spot stops being a tool's current spot (announced through the spot).
    static constexpr const char* DIRTY_RELEASED = "dirtyReleased";
    // Every tick of a playing spot clip past frame 1; data is the spot's progress.
    static constexpr const char* DIRTY_CLEANING_PROGRESS = "dirtyCleaningProgress";
    // A spot clip reached its last frame.
    static constexpr const char* DIRTY_CLEANED = "dirtyCleaned";
    // A tool's status changed; read it from the tool.
    static constexpr const char* TOOL_STATUS_CHANGE = "toolStatusChange";
    // A tool's current spot changed; cureItem is the new one, or none.
    static constexpr const char* TOOL_CURRENT_DIRTY_CHANGE = "toolCurrentDirtyChange";
    // A tool's current spot reported progress; data is the tool's overall progress.
    static constexpr const char* TOOL_CLEANING_PROGRESS = "toolCleaningProgress";
    // A spot a tool caught was cleaned and every target of the tool is clean.
    static constexpr const char* TOOL_ALL_DIRTY_CLEANED = "toolAllDirtyCleaned";
    // Every spot of a cure module counts as cleaned.
    static constexpr const char* MODULE_ALL_DIRTY_CLEANED = "moduleAllDirtyCleaned";

    explicit CureEvent(std::string type, std::shared_ptr<CureItem> cureItem = nullptr,
                       std::shared_ptr<ToolItem> toolItem = nullptr, reel::Value data = nullptr,
                       bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable),
          cureItem_(std::move(cureItem)),
          toolItem_(std::move(toolItem)),
          data_(std::move(data)) {}
    CureEvent(const CureEvent&) = default;

    const std::shared_ptr<CureItem>& cureItem() const { return cureItem_; }
    const std::shared_ptr<ToolItem>& toolItem() const { return toolItem_; }
    const reel::Value& data() const { return data_; }

  private:
    std::shared_ptr<CureItem> cureItem_;
    std::shared_ptr<ToolItem> toolItem_;
    reel::Value data_;
};

}  // namespace kh
