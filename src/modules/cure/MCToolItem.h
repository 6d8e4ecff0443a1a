#pragma once

#include "modules/cure/ToolItem.h"

#include <memory>
#include <string>

namespace reel {
class MovieClip;
}

namespace kh {

// A tool whose art is a clip showing its status as the frame: 1 "normal",
// 2 "unavailable" (the art then ignores the pointer), 3 "dragging", 4 "cleaning".
class MCToolItem : public ToolItem {
  public:
    // The frame that shows `status`; 1 for a status it does not know.
    static int frameOf(const std::string& status);

    reel::MovieClip& clip() const;

  protected:
    MCToolItem(std::shared_ptr<reel::MovieClip> ui, int propertyValue);

    void init() override;
    void setStatus(const std::string& status) override;

  private:
    friend class CureModule;
};

}  // namespace kh
