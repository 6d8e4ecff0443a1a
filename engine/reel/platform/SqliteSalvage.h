#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace reel {

// Reading a store's files byte by byte, without SQLite, when SQLite cannot: a damaged
// database file, or a write-ahead log that lost frames. Internal to the stores; every
// function takes whatever bytes it is given (any length, any content) and never reads
// outside them.

using SalvagedValue =
    std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::uint8_t>>;
using SalvagedRow = std::vector<SalvagedValue>;

// What the write-ahead log holds against what its index (the "-shm" file, which a killed
// process leaves behind) says it should hold.
struct LogCheck {
    // The index says frames exist that are not all in the log (cut short, damaged,
    // deleted, or its header damaged): acknowledged commits would be lost.
    bool damaged = false;
    std::uint32_t expectedFrames = 0;  // frames the index counts (0: no usable index)
    std::uint32_t validFrames = 0;     // frames of the log that check out, in a row
    std::string what;                  // one line for the log when damaged
};

// `wal` empty: no log file; `shm` empty: no index (then nothing is expected of the log).
LogCheck checkLog(std::span<const std::uint8_t> wal, std::span<const std::uint8_t> shm);

struct SalvageResult {
    std::vector<SalvagedRow> rows;  // distinct by their key columns
    std::size_t damagedRows = 0;    // records found but unreadable (cut, or refused)
    std::size_t unreadablePages = 0;
    std::size_t logFramesRead = 0;  // frames of the log that checked out and were used
};

// Every record with `columns` columns, the first `keyColumns` of them text (the entry's
// key; the most recent version of a key wins), found on the index pages (a table WITHOUT ROWID
// keeps its rows there) of the database image the file and its log make: the database
// file's pages, overlaid in order with each log frame that checks out on its own (a
// damaged frame is skipped, not everything after it). `readable` refuses rows whose
// content is damaged (a seal that no longer opens, a value that no longer decodes).
template <typename Readable>
SalvageResult salvageRows(std::span<const std::uint8_t> db, std::span<const std::uint8_t> wal,
                          std::span<const std::uint8_t> shm, std::size_t columns,
                          std::size_t keyColumns, Readable&& readable);

// The implementation behind salvageRows: `readable` as a plain function pointer.
SalvageResult salvageRowsWith(std::span<const std::uint8_t> db, std::span<const std::uint8_t> wal,
                              std::span<const std::uint8_t> shm, std::size_t columns,
                              std::size_t keyColumns, bool (*readable)(const SalvagedRow&, void*),
                              void* context);

template <typename Readable>
SalvageResult salvageRows(std::span<const std::uint8_t> db, std::span<const std::uint8_t> wal,
                          std::span<const std::uint8_t> shm, std::size_t columns,
                          std::size_t keyColumns, Readable&& readable) {
    return salvageRowsWith(
        db, wal, shm, columns, keyColumns,
        [](const SalvagedRow& row, void* context) {
            return (*static_cast<std::remove_reference_t<Readable>*>(context))(row);
        },
        &readable);
}

}  // namespace reel
