// The desktop host's settings file (platform facts, the more-games list, the remote
// configuration).
#include "FuzzTarget.h"
#include "host/HostConfig.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A relative scIcon path resolves below a folder that does not exist.
    kh::host::parseHostConfig({reinterpret_cast<const char*>(data), size},
                              "/nonexistent/kittyheart-fuzz/host.json", [](const std::string&) {});
    return 0;
}
