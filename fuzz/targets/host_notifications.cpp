// The desktop host's notifications file, read back at start: a file that is not what
// the host wrote is set aside and the list starts empty; a list that loads is saved.
#include "FuzzTarget.h"
#include "host/NotificationStore.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path scratchFolder() {
    static const std::filesystem::path dir = [] {
        const auto d = std::filesystem::temp_directory_path() /
                       ("kh-fuzz-notifications-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = scratchFolder();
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
