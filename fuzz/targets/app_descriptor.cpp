// The application descriptor (application.xml) shipped beside the game.
#include "FuzzTarget.h"
#include "reel/platform/AppDescriptor.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    reel::AppDescriptor::parse({reinterpret_cast<const char*>(data), size}, &error);
    return 0;
}
