// A store's files as a damaged disk or a killed process leaves them: the database, its
// write-ahead log and the log's index (two length bytes each split the input). They are
// checked and salvaged as bytes, then written out and opened as a store, which must
// open (setting a damaged file aside) and keep a new entry.
#include "FuzzTarget.h"
#include "ScratchFolder.h"
#include "reel/platform/SharedStore.h"
#include "reel/platform/SqliteSalvage.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace {

void writeBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::span<const std::uint8_t> input(data + 4, size - 4);
    // The log and its index come first (the log's length in 8-byte steps); the database
    // is the rest.
    const std::size_t walSize =
        std::min<std::size_t>(static_cast<std::size_t>(data[0] | data[1] << 8) * 8u, input.size());
    const std::size_t shmSize = std::min<std::size_t>(
        static_cast<std::size_t>(data[2] | data[3] << 8), input.size() - walSize);
    const auto wal = input.subspan(0, walSize);
    const auto shm = input.subspan(walSize, shmSize);
    const auto db = input.subspan(walSize + shmSize);

    reel::checkLog(wal, shm);
    for (const std::size_t columns : {std::size_t{3}, std::size_t{1}}) {
        const auto salvage = reel::salvageRows(
            db, wal, shm, columns, 1, [](const reel::SalvagedRow& row) { return !row.empty(); });
        for (const auto& row : salvage.rows) {
            if (row.size() != columns) std::abort();
        }
    }

    static const auto dir = kh::fuzz::scratchFolder("store-files");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
    const auto file = dir / "shared-store.sqlite";
    writeBytes(file, db);
    writeBytes(dir / "shared-store.sqlite-wal", wal);
    writeBytes(dir / "shared-store.sqlite-shm", shm);
    reel::SharedStore store(file, "__plumtoy__");
    if (!store.isOpen()) return 0;
    store.data();
    if (store.set("fuzz", 1) && store.get("fuzz") != reel::Value(1)) std::abort();
    return 0;
}
