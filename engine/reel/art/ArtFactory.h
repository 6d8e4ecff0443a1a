#pragma once

#include "reel/art/ArtLibrary.h"

#include <memory>

namespace reel {

class DisplayObject;
class Graphics;
struct Timeline;

// Turns the parsed art into display objects. Internal to the art module: callers go
// through ArtLibrary::create.
namespace artfactory {

std::shared_ptr<DisplayObject> buildSymbol(const ArtSymbol& symbol,
                                           const std::shared_ptr<const ArtLibrary>& scope);
std::shared_ptr<DisplayObject> buildChild(const ArtChild& child,
                                          const std::shared_ptr<const ArtLibrary>& scope);
void drawInto(Graphics& graphics, const std::vector<ArtDrawing>& drawings, const ArtLibrary& scope);
std::shared_ptr<const Timeline> buildTimeline(const ArtSymbol& clip,
                                              const std::shared_ptr<const ArtLibrary>& scope);

}  // namespace artfactory
}  // namespace reel
