// The headless pointer script (--script FILE).
#include "FuzzTarget.h"
#include "reel/app/headless/PointerScript.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    // The result and the error text are both dropped: a refused script is fine, only a fault
    // counts.
    reel::PointerScript::parse({reinterpret_cast<const char*>(data), size}, 1000.0 / 60.0, &error);
    return 0;
}
