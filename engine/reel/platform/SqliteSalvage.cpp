/*
 * Judges whether a write-ahead log still holds the frames its index promises, and rescues table
 * rows from the raw bytes of a database file and its log without calling SQLite. checkLog holds
 * the log against the index. salvageRowsWith lays the log's good frames over the file's pages,
 * scans the result for index-type pages, rebuilds and decodes their cells, and keeps the newest
 * row for each key. Both share the parsers for index, log header and frames, which report bad
 * input through flags or empty results.
 */
#include "reel/platform/SqliteSalvage.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace reel {

namespace {

using Span = std::span<const std::uint8_t>;

// The log header comes once; after it, each frame is a 24-byte header and one page, so a frame
// with a 4096-byte page takes 4120 bytes.
constexpr std::size_t kLogHeader = 32;
constexpr std::size_t kFrameHeader = 24;
// The lowest bit is clear here. In a log it may be set, which means big-endian checksum words, so
// readLogHeader masks it off before comparing.
constexpr std::uint32_t kLogMagic = 0x377f0682;
constexpr std::uint32_t kLogVersion = 3007000;
// The index: two copies of a 48-byte header, then the checkpoint's progress.
constexpr std::size_t kIndexHeader = 48;
constexpr std::size_t kIndexBackfill = 96;

// Does no bounds check: the caller must know that the four bytes from this offset exist.
std::uint32_t be32(Span s, std::size_t at) {
    return (std::uint32_t{s[at]} << 24) | (std::uint32_t{s[at + 1]} << 16) |
           (std::uint32_t{s[at + 2]} << 8) | std::uint32_t{s[at + 3]};
}

std::uint32_t be16(Span s, std::size_t at) {
    return (std::uint32_t{s[at]} << 8) | std::uint32_t{s[at + 1]};
}

// The index is shared memory: its numbers are in this machine's order.
std::uint32_t native32(Span s, std::size_t at) {
    std::uint32_t v = 0;
    // Copied rather than cast, because the offset need not be aligned for a 32-bit read.
    std::memcpy(&v, s.data() + at, sizeof v);
    return v;
}

bool validPageSize(std::uint32_t size) {
    // The last test passes powers of two: 4096 & 4095 is 0, while 1000 & 999 is 992. The lower
    // bound also keeps the subtractions in cellPayload from going below zero.
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// Both halves are carried from one block into the next, so a frame's checksum depends on what came
// before it.
struct Checksum {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    bool operator==(const Checksum&) const = default;
};

// The log's running checksum over 32-bit words, taken in pairs.
Checksum checksum(Span bytes, bool bigEndianWords, Checksum seed) {
    Checksum s = seed;
    // Takes 8 bytes a round and would ignore a shorter tail; the blocks passed in this file (8, 24
    // or 40 bytes, or a page) are multiples of 8.
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        std::uint32_t x0 = 0;
        std::uint32_t x1 = 0;
        if (bigEndianWords) {
            x0 = be32(bytes, i);
            x1 = be32(bytes, i + 4);
        } else {
            x0 = native32(bytes, i);
            x1 = native32(bytes, i + 4);
        }
        // The order matters, because b adds the a just updated. From a zero seed, the words 1 and
        // 2 give a = 1 and then b = 3. Overflow wraps, as unsigned arithmetic does.
        s.a += x0 + s.b;
        s.b += x1 + s.a;
    }
    return s;
}

bool hostIsBigEndian() {
    const std::uint16_t one = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first == 0;
}

// Little-endian words read natively only on a little-endian machine.
Checksum wordChecksum(Span bytes, bool bigEndianWords, Checksum seed) {
    // checksum() can read big-endian words or words in the host's order, so a big-endian host
    // needs little-endian words turned round first: bytes 01 00 00 00 become 00 00 00 01, which
    // then reads as 1.
    if (!bigEndianWords && hostIsBigEndian()) {
        std::vector<std::uint8_t> swapped(bytes.begin(), bytes.end());
        for (std::size_t i = 0; i + 4 <= swapped.size(); i += 4) {
            std::reverse(swapped.begin() + static_cast<std::ptrdiff_t>(i),
                         swapped.begin() + static_cast<std::ptrdiff_t>(i + 4));
        }
        return checksum(swapped, true, seed);
    }
    return checksum(bytes, bigEndianWords, seed);
}

// What the index says about the log: maxFrame is the last frame it counts, and backfilled is how
// many of those a checkpoint has already copied into the database. The other fields mean something
// just when usable is true.
struct Index {
    bool usable = false;
    bool bigEndianWords = false;
    std::uint32_t pageSize = 0;
    std::uint32_t maxFrame = 0;
    std::uint32_t backfilled = 0;
    Checksum lastFrame;
    std::uint8_t salts[8] = {};
};

Index readIndex(Span shm) {
    Index out;
    if (shm.size() < kIndexBackfill + 4) return out;
    const Span first = shm.subspan(0, kIndexHeader);
    const Span second = shm.subspan(kIndexHeader, kIndexHeader);
    // The two copies differ when an update of the index stopped midway, and then neither can be
    // relied on.
    if (!std::equal(first.begin(), first.end(), second.begin())) return out;
    if (native32(first, 0) != kLogVersion || first[12] == 0) return out;
    const Checksum stored{native32(first, 40), native32(first, 44)};
    // This checksum covers the first 40 bytes in the host's own word order; passing
    // hostIsBigEndian() makes checksum() read that order on either kind of machine.
    if (checksum(first.subspan(0, 40), hostIsBigEndian(), {}) != stored) return out;
    std::uint16_t pageSize = 0;
    std::memcpy(&pageSize, first.data() + 14, 2);
    // 65536 does not fit in 16 bits, so the format stores it as 1.
    out.pageSize = pageSize == 1 ? 65536u : pageSize;
    out.bigEndianWords = first[13] != 0;
    out.maxFrame = native32(first, 16);
    out.lastFrame = {native32(first, 24), native32(first, 28)};
    std::memcpy(out.salts, first.data() + 32, 8);
    out.backfilled = native32(shm, kIndexBackfill);
    out.usable = validPageSize(out.pageSize);
    return out;
}

struct LogHeader {
    bool valid = false;  // magic, version, page size and checksum all check out
    bool bigEndianWords = false;
    std::uint32_t pageSize = 0;
    Checksum stored;
    std::uint8_t salts[8] = {};
};

LogHeader readLogHeader(Span wal) {
    LogHeader out;
    if (wal.size() < kLogHeader) return out;
    const std::uint32_t magic = be32(wal, 0);
    out.bigEndianWords = (magic & 1) != 0;
    out.pageSize = be32(wal, 8);
    // Filled in even when the header proves invalid, since salvageRowsWith may still use the salts
    // and this checksum as a starting point.
    out.stored = {be32(wal, 24), be32(wal, 28)};
    std::memcpy(out.salts, wal.data() + 16, 8);
    out.valid = (magic & ~1u) == kLogMagic && be32(wal, 4) == kLogVersion &&
                validPageSize(out.pageSize) &&
                wordChecksum(wal.subspan(0, 24), out.bigEndianWords, {}) == out.stored;
    return out;
}

// One frame of the log as found: whether it checks out with the checksum the frame
// before it stored (so one damaged frame does not condemn the ones after it).
struct Frame {
    std::uint32_t page = 0;
    std::uint32_t commitSize = 0;  // non-zero: the last frame of a commit
    bool saltsMatch = false;
    bool checksOut = false;
    Checksum stored;
    Span data;
};

std::vector<Frame> readFrames(Span wal, std::uint32_t pageSize, bool bigEndianWords,
                              const std::uint8_t* salts, Checksum seed) {
    std::vector<Frame> frames;
    const std::size_t frameBytes = kFrameHeader + pageSize;
    // Takes whole frames and drops a partial one at the end. With 4096-byte pages, a log of 10000
    // bytes gives two frames (32 + 2 x 4120 = 8272) and leaves 1728 bytes unread.
    for (std::size_t at = kLogHeader; at + frameBytes <= wal.size(); at += frameBytes) {
        Frame f;
        f.page = be32(wal, at);
        f.commitSize = be32(wal, at + 4);
        // The salts change when the log is begun again, so frames left from an earlier round in
        // the same file do not match.
        f.saltsMatch = std::memcmp(wal.data() + at + 8, salts, 8) == 0;
        f.stored = {be32(wal, at + 16), be32(wal, at + 20)};
        f.data = wal.subspan(at + kFrameHeader, pageSize);
        // Covers the page number and commit size, then the page itself. The salts are outside the
        // checksum and are compared on their own.
        Checksum sum = wordChecksum(wal.subspan(at, 8), bigEndianWords, seed);
        sum = wordChecksum(f.data, bigEndianWords, sum);
        f.checksOut = f.saltsMatch && f.page != 0 && sum == f.stored;
        seed = f.stored;
        frames.push_back(f);
    }
    return frames;
}

// SQLite's variable-length integers: 1 to 9 bytes, big-endian, 7 bits a byte.
bool varint(Span s, std::size_t& at, std::uint64_t& out) {
    out = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= s.size()) return false;
        const std::uint8_t byte = s[at++];
        // The ninth byte gives all its 8 bits, which makes 8 x 7 + 8 = 64. A shorter case: 0x81
        // 0x00 gives (1 << 7) | 0 = 128.
        if (i == 8) {
            out = (out << 8) | byte;
            return true;
        }
        out = (out << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0) return true;
    }
    return true;
}

// A record is a header (its own size, then one type code per column) followed by the column
// values. A row is returned just when it has exactly the wanted number of columns and its values
// lie within the payload.
std::optional<SalvagedRow> decodeRecord(Span payload, std::size_t columns) {
    std::size_t at = 0;
    std::uint64_t headerSize = 0;
    if (!varint(payload, at, headerSize) || headerSize > payload.size() || headerSize < at) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> types;
    while (at < headerSize) {
        std::uint64_t type = 0;
        if (!varint(payload, at, type) || types.size() > columns) return std::nullopt;
        types.push_back(type);
    }
    if (types.size() != columns || at != headerSize) return std::nullopt;
    SalvagedRow row;
    std::size_t body = static_cast<std::size_t>(headerSize);
    for (const std::uint64_t type : types) {
        static constexpr std::size_t kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
        if (type == 0) {
            row.emplace_back();
        } else if (type <= 6) {
            const std::size_t n = kIntBytes[type];
            if (body + n > payload.size()) return std::nullopt;
            // Starts from all ones when the top bit is set, so the sign carries through: the
            // single byte 0xFE becomes -2, while 0x7F stays 127.
            std::uint64_t v = (payload[body] & 0x80) != 0 ? ~std::uint64_t{0} : 0;
            for (std::size_t i = 0; i < n; ++i) v = (v << 8) | payload[body + i];
            row.emplace_back(static_cast<std::int64_t>(v));
            body += n;
        } else if (type == 7) {
            if (body + 8 > payload.size()) return std::nullopt;
            std::uint64_t bits = 0;
            for (std::size_t i = 0; i < 8; ++i) bits = (bits << 8) | payload[body + i];
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            row.emplace_back(d);
            body += 8;
        } else if (type == 8 || type == 9) {
            // These two codes are the constants 0 and 1 and take no bytes in the body.
            row.emplace_back(static_cast<std::int64_t>(type - 8));
        } else if (type >= 12) {
            // Even codes are blobs and odd ones text: 16 is a 2-byte blob, 17 a 2-byte text. The
            // length is compared with the bytes left, not added to body, so a huge damaged length
            // cannot overflow the test.
            const std::uint64_t n = (type - 12) / 2;
            if (n > payload.size() - body) return std::nullopt;
            const auto begin = payload.begin() + static_cast<std::ptrdiff_t>(body);
            const auto end = begin + static_cast<std::ptrdiff_t>(n);
            if (type % 2 == 0) {
                row.emplace_back(std::vector<std::uint8_t>(begin, end));
            } else {
                row.emplace_back(std::string(begin, end));
            }
            body += static_cast<std::size_t>(n);
        } else {
            return std::nullopt;
        }
    }
    return row;
}

// The database as it looks with the log laid over it. The spans point into the caller's buffers,
// which must outlive it; usable is the page size less the bytes reserved at the end of each page.
struct Image {
    std::uint32_t pageSize = 0;
    std::uint32_t usable = 0;
    // Page number -> (bytes, how recent: 0 the database file, n the log's nth frame).
    std::map<std::uint32_t, std::pair<Span, std::size_t>> pages;

    Span page(std::uint32_t number) const {
        const auto it = pages.find(number);
        return it == pages.end() ? Span{} : it->second.first;
    }
};

// The payload of one cell, its overflow pages followed; empty when it cannot be read.
std::optional<std::vector<std::uint8_t>> cellPayload(const Image& image, Span page,
                                                     std::size_t at) {
    std::uint64_t size = 0;
    if (!varint(page, at, size) || size > (std::uint64_t{1} << 30)) return std::nullopt;
    const std::uint64_t u = image.usable;
    // How much of an index cell may stay on its own page. With 4096 usable bytes, maxLocal is 1025
    // - 23 = 1002 and minLocal is 512 - 23 = 489.
    const std::uint64_t maxLocal = ((u - 12) * 64 / 255) - 23;
    const std::uint64_t minLocal = ((u - 12) * 32 / 255) - 23;
    std::uint64_t local = size;
    if (size > maxLocal) {
        // Picks the local part so that the last overflow page is full, if that fits. With 4096
        // usable bytes, a size of 5000 gives 489 + 4511 % 4092 = 908, leaving exactly one page of
        // 4092; a size of 2000 gives 2000, above 1002, so 489 stay local.
        const std::uint64_t k = minLocal + ((size - minLocal) % (u - 4));
        local = k <= maxLocal ? k : minLocal;
    }
    if (at + local > page.size()) return std::nullopt;
    std::vector<std::uint8_t> out(page.begin() + static_cast<std::ptrdiff_t>(at),
                                  page.begin() + static_cast<std::ptrdiff_t>(at + local));
    if (local == size) return out;
    if (at + local + 4 > page.size()) return std::nullopt;
    std::uint32_t next = be32(page, static_cast<std::size_t>(at + local));
    // A chain can only be as long as the file has pages; a loop ends there.
    std::size_t hops = 0;
    while (out.size() < size) {
        // A page that is not in the image comes back as an empty span. Page 0 is never in it, so a
        // chain that ends too early fails here instead of giving a short payload.
        const Span overflow = image.page(next);
        if (overflow.size() < 4 || ++hops > image.pages.size()) return std::nullopt;
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(size - out.size(), image.usable - 4));
        if (4 + take > overflow.size()) return std::nullopt;
        out.insert(out.end(), overflow.begin() + 4,
                   overflow.begin() + 4 + static_cast<std::ptrdiff_t>(take));
        next = be32(overflow, 0);
    }
    return out;
}

}  // namespace

LogCheck checkLog(Span wal, Span shm) {
    LogCheck out;
    const Index index = readIndex(shm);
    // Without a usable index there is nothing to hold the log against, so no damage is reported.
    if (!index.usable) return out;
    out.expectedFrames = index.maxFrame;
    // Frames the checkpoint copied are in the database file already: losing them loses
    // nothing.
    if (index.maxFrame == 0 || index.backfilled >= index.maxFrame) return out;
    // With maxFrame 10 and backfilled 4, six frames exist in the log alone.
    const std::uint32_t unsaved = index.maxFrame - index.backfilled;
    if (wal.empty()) {
        out.damaged = true;
        out.what = "the write-ahead log is missing (" + std::to_string(unsaved) +
                   " frames not yet in the database are gone)";
        return out;
    }
    const LogHeader header = readLogHeader(wal);
    if (!header.valid) {
        out.damaged = true;
        out.what = "the write-ahead log's header is damaged (its " +
                   std::to_string(index.maxFrame) + " frames no longer count)";
        return out;
    }
    // A log begun again after its index was written is newer than the index, not short.
    if (std::memcmp(header.salts, index.salts, 8) != 0 || header.pageSize != index.pageSize) {
        return out;
    }
    const std::vector<Frame> frames =
        readFrames(wal, header.pageSize, header.bigEndianWords, header.salts, header.stored);
    // Counts the unbroken run of good frames from the start, since one bad frame ends what can be
    // replayed. Frames beyond maxFrame are not counted.
    for (const Frame& f : frames) {
        if (!f.checksOut || out.validFrames >= index.maxFrame) break;
        ++out.validFrames;
    }
    // The lookup is in range because validFrames equals maxFrame there, which is above zero.
    // Comparing the last checksum catches a log whose frames agree with each other but not with
    // the index.
    const bool lastMatches =
        out.validFrames == index.maxFrame && frames[out.validFrames - 1].stored == index.lastFrame;
    if (out.validFrames < index.maxFrame || !lastMatches) {
        out.damaged = true;
        const bool cut = frames.size() < index.maxFrame;
        out.what = "the write-ahead log " +
                   std::string(cut ? "was cut short" : "has a damaged frame") + ": " +
                   std::to_string(out.validFrames) + " of " + std::to_string(index.maxFrame) +
                   " frames check out";
    }
    return out;
}

// Reads each page on its own instead of walking down from a root, so a damaged inner page does not
// hide the rows below it. A key column count of zero or above the column count gives an empty
// result. Rows that decode but have a non-text key, or that the callback refuses, are counted as
// damaged.
SalvageResult salvageRowsWith(Span db, Span wal, Span shm, std::size_t columns,
                              std::size_t keyColumns, bool (*readable)(const SalvagedRow&, void*),
                              void* context) {
    SalvageResult result;
    if (columns == 0 || keyColumns == 0 || keyColumns > columns) return result;
    const Index index = readIndex(shm);
    const LogHeader header = readLogHeader(wal);
    Image image;
    std::uint32_t reserved = 0;
    // The 16 bytes compared are the 15 characters and the closing zero byte.
    if (db.size() >= 100 && std::memcmp(db.data(), "SQLite format 3", 16) == 0) {
        const std::uint32_t size = be16(db, 16);
        image.pageSize = size == 1 ? 65536u : size;
        reserved = db[20];
    }
    if (!validPageSize(image.pageSize)) {
        // When the file's own header gives no valid page size, the log header is asked first, then
        // the index, and 4096 is the last resort.
        image.pageSize = header.valid ? header.pageSize : index.usable ? index.pageSize : 4096;
        reserved = 0;
    }
    if (reserved >= image.pageSize / 2) reserved = 0;
    image.usable = image.pageSize - reserved;
    // Pages are numbered from 1. Recency 0 ranks them below the log frames, which count from 1.
    for (std::size_t at = 0, n = 1; at + image.pageSize <= db.size(); at += image.pageSize, ++n) {
        image.pages[static_cast<std::uint32_t>(n)] = {db.subspan(at, image.pageSize), 0};
    }
    if (wal.size() > kLogHeader) {
        // The index knows the log's salts when its header is damaged.
        const std::uint8_t* salts = index.usable ? index.salts : header.salts;
        const bool bigEndianWords = header.valid   ? header.bigEndianWords
                                    : index.usable ? index.bigEndianWords
                                                   : false;
        // With a damaged header this seed may be wrong, but that can spoil the check of the first
        // frame alone: later ones start from the checksum stored in the frame before.
        const std::vector<Frame> frames =
            readFrames(wal, image.pageSize, bigEndianWords, salts, header.stored);
        // Up to the last commit the index or the log itself vouches for.
        std::size_t end = 0;
        if (index.usable && std::memcmp(salts, index.salts, 8) == 0) {
            end = std::min<std::size_t>(index.maxFrame, frames.size());
        } else {
            // Without an index, the last good frame that closes a commit sets the end. If frames 1
            // to 5 are good and just frame 3 closes a commit, end is 3 and the unfinished change
            // is left out.
            for (std::size_t i = 0; i < frames.size(); ++i) {
                if (frames[i].checksOut && frames[i].commitSize != 0) end = i + 1;
            }
        }
        for (std::size_t i = 0; i < end; ++i) {
            // A damaged frame is skipped; the first frame of a log whose header is
            // damaged still counts when its salts say it belongs.
            const bool belongs = frames[i].checksOut || (i == 0 && !header.valid &&
                                                         frames[i].saltsMatch && frames[i].page);
            if (belongs) {
                // Frames are applied in log order, so a later copy of a page replaces an earlier
                // one.
                image.pages[frames[i].page] = {frames[i].data, i + 1};
                ++result.logFramesRead;
            } else {
                ++result.unreadablePages;
            }
        }
    }
    std::map<std::string, std::pair<SalvagedRow, std::size_t>> found;
    for (const auto& [number, entry] : image.pages) {
        const Span page = entry.first;
        // Page 1 begins with the 100-byte file header, and its own page header follows that.
        const std::size_t top = number == 1 ? 100 : 0;
        if (page.size() < top + 12) continue;
        const std::uint8_t type = page[top];
        // Tables WITHOUT ROWID live in index pages. Leaves (0x0a) and inner pages (0x02) are both
        // scanned, because inner cells hold rows of their own.
        if (type != 0x02 && type != 0x0a) continue;  // not an index page
        const std::size_t pointers = top + (type == 0x0a ? 8 : 12);
        const std::size_t cells = be16(page, top + 3);
        if (pointers + 2 * cells > page.size()) {
            ++result.unreadablePages;
            continue;
        }
        for (std::size_t c = 0; c < cells; ++c) {
            std::size_t at = be16(page, pointers + 2 * c);
            if (type == 0x02) at += 4;  // the left child's page number
            // A cell cannot start inside the page header or the pointer array, so such an offset
            // means damage.
            if (at < pointers + 2 * cells || at >= page.size()) {
                ++result.damagedRows;
                continue;
            }
            const auto payload = cellPayload(image, page, at);
            if (!payload) {
                ++result.damagedRows;
                continue;
            }
            std::optional<SalvagedRow> row = decodeRecord(*payload, columns);
            if (!row) continue;  // another table's, or not a record at all
            std::string key;
            bool keyed = true;
            for (std::size_t k = 0; k < keyColumns && keyed; ++k) {
                const auto* text = std::get_if<std::string>(&(*row)[k]);
                keyed = text != nullptr;
                // The length prefix keeps joined keys apart: "a" and "bc" give "1:a2:bc", while
                // "ab" and "c" give "2:ab1:c".
                if (keyed) key += std::to_string(text->size()) + ":" + *text;
            }
            if (!keyed || !readable(*row, context)) {
                ++result.damagedRows;
                continue;
            }
            auto it = found.find(key);
            // The row from the most recent page wins; between equally recent ones, the first found
            // stays.
            if (it == found.end() || it->second.second < entry.second) {
                found[key] = {std::move(*row), entry.second};
            }
        }
    }
    for (auto& [key, row] : found) result.rows.push_back(std::move(row.first));
    return result;
}

}  // namespace reel
