// The desktop host's notifications file, read back at start: a file that is not what
// the host wrote is set aside and the list starts empty; a list that loads is saved.
#include "FuzzTarget.h"
#include "ScratchFolder.h"
#include "host/NotificationStore.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto dir = kh::fuzz::scratchFolder("notifications");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::filesystem::remove(entry.path(), ec);
    }
    const auto file = dir / "host-notifications.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    kh::host::NotificationStore store(file, [](const std::string&) {});
    store.load();
    // Whatever loaded is written again and read back.
    store.cancel(-1);
    kh::host::NotificationStore again(file, [](const std::string&) {});
    again.load();
    return 0;
}
