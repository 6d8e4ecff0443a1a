#pragma once

#include "reel/core/Value.h"
#include "reel/platform/StoreOpenReport.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

enum class ReadStatus { Found, Absent, Failed };

// A read from a store: the bytes when found; Absent when there is no entry; Failed when
// the store is missing or the entry cannot be decrypted or authenticated.
struct StoreRead {
    ReadStatus status = ReadStatus::Absent;
    Bytes bytes;

    bool found() const { return status == ReadStatus::Found; }
};

// The app's encrypted local store: byte arrays by text key, in SQLite, each entry sealed
// with XChaCha20-Poly1305 (libsodium) with its key as associated data, so an entry copied
// under another key, or edited on disk, fails to read instead of giving garbage. The
// 32-byte secret lives in a key file readable only by the user (mode 0600), created on
// first use, or is given directly.
class EncryptedStore {
  public:
    struct Settings {
        std::filesystem::path databaseFile;
        std::filesystem::path keyFile;  // used when `key` is not given
        std::optional<Bytes> key;       // exactly 32 bytes
    };

    explicit EncryptedStore(Settings settings);
    ~EncryptedStore();
    EncryptedStore(const EncryptedStore&) = delete;
    EncryptedStore& operator=(const EncryptedStore&) = delete;

    // False when the store could not be opened (unreadable file, unusable key file):
    // the store is then missing and every operation fails.
    bool isAvailable() const;
    const StoreOpenReport& openReport() const { return report_; }

    // Each change is durable when the call returns.
    bool setItem(std::string_view key, std::span<const std::uint8_t> bytes);
    StoreRead getItem(std::string_view key) const;
    // True when the key is gone afterwards (also when it was never there).
    bool removeItem(std::string_view key);
    // Removes every entry.
    bool reset();
    std::vector<std::string> keys() const;

    static constexpr std::size_t kKeyBytes = 32;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    StoreOpenReport report_;
};

}  // namespace reel
