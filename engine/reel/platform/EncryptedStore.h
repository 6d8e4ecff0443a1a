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
// first use, or is given directly. The key file carries a check and has a second copy
// beside it ("<key file>.copy"): a damaged one is repaired from the other, and only when
// both fail are the key and the entries it sealed kept aside and a fresh key begun.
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

    // Each change survives the process being killed when the call returns and is synced
    // to disk off the calling thread soon after.
    bool setItem(std::string_view key, std::span<const std::uint8_t> bytes);
    StoreRead getItem(std::string_view key) const;
    // True when the key is gone afterwards (also when it was never there).
    bool removeItem(std::string_view key);
    // Removes every entry.
    bool reset();
    std::vector<std::string> keys() const;
    // Blocks until every change so far is synced to disk; false when it cannot be (the
    // store is missing or read-only, or the disk refuses).
    bool waitDurable();

    static constexpr std::size_t kKeyBytes = 32;

  private:
    std::optional<Bytes> open(std::string_view key, std::span<const std::uint8_t> nonce,
                              std::span<const std::uint8_t> sealed) const;
    // The store holds entries and the key opens none of the first of them.
    bool opensNone() const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    StoreOpenReport report_;
};

}  // namespace reel
