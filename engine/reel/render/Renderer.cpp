#include "reel/render/Renderer.h"

namespace reel {

Renderer::~Renderer() = default;

}  // namespace reel
