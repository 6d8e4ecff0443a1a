// The encrypted store's key file and its second copy, as a disk may leave them: the
// first byte splits the rest between the two. The store opens on them (repairing,
// setting aside or beginning a fresh key) and must then seal and open an entry.
#include "FuzzTarget.h"
#include "ScratchFolder.h"
#include "reel/platform/EncryptedStore.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void writeBytes(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto dir = kh::fuzz::scratchFolder("store-key");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
    if (size == 0) return 0;
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const std::uint8_t* rest = data + 1;
    writeBytes(dir / "store.key", rest, split);
    // A split past the end leaves the copy missing.
    if (data[0] != 0xff) writeBytes(dir / "store.key.copy", rest + split, size - 1 - split);
    reel::EncryptedStore store({dir / "secure.sqlite", dir / "store.key", {}});
    if (!store.isAvailable()) return 0;
    const reel::Bytes value{1, 2, 3};
    if (store.setItem("k", value) && store.getItem("k").bytes != value) std::abort();
    return 0;
}
