#include "reel/app/Runner.h"

namespace reel {

Runner::~Runner() = default;

}  // namespace reel
