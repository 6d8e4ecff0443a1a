#include "reel/platform/EncryptedStore.h"

#include "reel/platform/SqliteDatabase.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS sealed_entries ("
    " key TEXT PRIMARY KEY NOT NULL, nonce BLOB NOT NULL, sealed BLOB NOT NULL) WITHOUT ROWID;";

constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

using SecretKey = std::array<std::uint8_t, EncryptedStore::kKeyBytes>;
static_assert(EncryptedStore::kKeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

// A key file: the 32-byte key and a 16-byte check of it, so that a changed byte is
// found rather than sealing new entries with a wrong key. A second copy lies beside it;
// both are written whole or not at all. A 32-byte file of an older version has no check
// and is given one on loading.
constexpr std::size_t kCheckBytes = 16;
constexpr std::size_t kKeyFileBytes = EncryptedStore::kKeyBytes + kCheckBytes;

void keyCheck(const SecretKey& key, std::uint8_t* out) {
    static constexpr unsigned char kContext[] = "kittyheart store key check";
    crypto_generichash(out, kCheckBytes, key.data(), key.size(), kContext, sizeof kContext - 1);
}

enum class KeyCopy { Good, Unchecked, Damaged, Missing, Unreadable };

KeyCopy readKeyCopy(const fs::path& file, SecretKey& key) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return errno == ENOENT ? KeyCopy::Missing : KeyCopy::Unreadable;
    }
    struct stat info {};
    std::array<std::uint8_t, kKeyFileBytes + 1> bytes{};
    KeyCopy out = KeyCopy::Unreadable;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::size_t size = 0;
        for (;;) {
            const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                size = bytes.size() + 1;  // a read that failed: left alone
                break;
            }
            if (n == 0) break;
            size += static_cast<std::size_t>(n);
            if (size == bytes.size()) break;
        }
        if (size <= kKeyFileBytes) {
            // A regular file of the wrong length is a damaged key (cut short, emptied, grown).
            out = KeyCopy::Damaged;
            std::copy_n(bytes.begin(), key.size(), key.begin());
            if (size == key.size()) {
                out = KeyCopy::Unchecked;
            } else if (size == kKeyFileBytes) {
                std::array<std::uint8_t, kCheckBytes> check{};
                keyCheck(key, check.data());
                out = sodium_memcmp(check.data(), bytes.data() + key.size(), kCheckBytes) == 0
                          ? KeyCopy::Good
                          : KeyCopy::Damaged;
            }
        } else if (size == bytes.size()) {
            out = KeyCopy::Damaged;
        }
        // A key others can read is tightened rather than refused: the entries it guards
        // would otherwise be lost.
        if (out == KeyCopy::Good && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            ::fchmod(fd, S_IRUSR | S_IWUSR);
        }
    }
    ::close(fd);
    sodium_memzero(bytes.data(), bytes.size());
    if (out != KeyCopy::Good && out != KeyCopy::Unchecked) sodium_memzero(key.data(), key.size());
    return out;
}

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

void syncFolderOf(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes a key file whole beside it, synced, then puts it in place: replacing what is
// there, or (`exclusive`) only when there is nothing, so that of two games starting at
// once one key wins and both use it.
bool writeKeyCopy(const fs::path& file, const SecretKey& key, bool exclusive) {
    std::array<std::uint8_t, kKeyFileBytes> bytes{};
    std::copy(key.begin(), key.end(), bytes.begin());
    keyCheck(key, bytes.data() + key.size());
    const fs::path temporary = withSuffix(file, ".tmp-" + std::to_string(::getpid()));
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    sodium_memzero(bytes.data(), bytes.size());
    if (ok && exclusive) {
        ok = ::link(temporary.c_str(), file.c_str()) == 0;
        // A file system without hard links (a browser page's): one game at a time
        // there, so a name that is free stays free until the rename.
        if (!ok && errno != EEXIST && ::access(file.c_str(), F_OK) != 0) {
            ok = ::rename(temporary.c_str(), file.c_str()) == 0;
        }
    } else if (ok) {
        ok = ::rename(temporary.c_str(), file.c_str()) == 0;
    }
    ::unlink(temporary.c_str());
    if (ok) syncFolderOf(file);
    return ok;
}

bool sameKey(const SecretKey& a, const SecretKey& b) {
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Moves a file aside as "<file>.corrupt-<time>"; the name it went to, or empty.
std::optional<fs::path> setAside(const fs::path& file, std::string& error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) return std::nullopt;
    const fs::path aside = corruptAsideName(file);
    fs::rename(file, aside, ec);
    if (ec) {
        error = "cannot set " + file.string() + " aside: " + ec.message();
        return std::nullopt;
    }
    return aside;
}

}  // namespace

// What loading the key found: the key (when `loaded`) and a line for the log when
// something was repaired or had to begin again.
struct KeyLoad {
    bool loaded = false;
    bool repaired = false;
    std::optional<fs::path> setAside;  // both copies failed: the key file went here
    bool freshAfterDamage = false;
    // The bare key of an older version with no good second copy: there is nothing to
    // check it against but the entries it sealed, so it is given its check only once
    // they open with it.
    bool unchecked = false;
    std::string note;
};

namespace {

// No key yet (or none left): a fresh one, and its second copy. When another game made
// one first, that one is used.
bool beginFreshKey(const fs::path& file, SecretKey& key, std::string& error) {
    randombytes_buf(key.data(), key.size());
    if (!writeKeyCopy(file, key, true)) {
        if (readKeyCopy(file, key) != KeyCopy::Good) {
            sodium_memzero(key.data(), key.size());
            error = "cannot create the key file " + file.string();
            return false;
        }
    }
    writeKeyCopy(withSuffix(file, ".copy"), key, false);
    return true;
}

KeyLoad loadKey(const fs::path& file, SecretKey& key) {
    KeyLoad out;
    std::error_code ec;
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    const fs::path copyFile = withSuffix(file, ".copy");
    SecretKey copyKey{};
    const KeyCopy main = readKeyCopy(file, key);
    const KeyCopy copy = readKeyCopy(copyFile, copyKey);
    struct Wipe {
        SecretKey& k;
        ~Wipe() { sodium_memzero(k.data(), k.size()); }
    } wipe{copyKey};
    if (main == KeyCopy::Unreadable) {
        // A folder, a device, a read that failed: nothing to repair, left alone.
        out.note = "cannot read the key file " + file.string();
        return out;
    }
    if (main == KeyCopy::Good || main == KeyCopy::Unchecked) {
        out.loaded = true;
        if (main == KeyCopy::Unchecked && copy == KeyCopy::Good && !sameKey(key, copyKey)) {
            // Unchecked and disagreeing with a checked copy: the copy is the key.
            key = copyKey;
            writeKeyCopy(file, key, false);
            out.repaired = true;
            out.note = "the key file " + file.string() +
                       " was damaged; its second copy was used and it was written again";
            return out;
        }
        if (main == KeyCopy::Unchecked && copy != KeyCopy::Good) {
            out.unchecked = true;
            return out;
        }
        if (main == KeyCopy::Unchecked) writeKeyCopy(file, key, false);
        if (copy != KeyCopy::Good || !sameKey(key, copyKey)) {
            writeKeyCopy(copyFile, key, false);
            if (copy == KeyCopy::Damaged || copy == KeyCopy::Good) {
                out.repaired = true;
                out.note = "the key's second copy " + copyFile.string() +
                           " was damaged and was written again";
            }
        }
        return out;
    }
    if (copy == KeyCopy::Good) {
        key = copyKey;
        out.loaded = true;
        out.repaired = main == KeyCopy::Damaged;
        if (!writeKeyCopy(file, key, false)) {
            out.note = "the key file " + file.string() + " cannot be written again";
        } else if (out.repaired) {
            out.note = "the key file " + file.string() +
                       " was damaged; its second copy was used and it was written again";
        }
        return out;
    }
    if (main == KeyCopy::Damaged || copy == KeyCopy::Damaged) {
        std::string error;
        out.setAside = setAside(file, error);
        if (const auto copyAside = setAside(copyFile, error); copyAside && !out.setAside) {
            out.setAside = copyAside;
        }
        if (!error.empty()) {
            out.note = "the key file " + file.string() + " is damaged; " + error;
            return out;
        }
        out.freshAfterDamage = true;
        out.note = "the key file " + file.string() +
                   " is damaged and has no good second copy; kept as " + out.setAside->string();
    }
    std::string error;
    out.loaded = beginFreshKey(file, key, error);
    if (!out.loaded) out.note = error;
    return out;
}

}  // namespace

struct EncryptedStore::Impl {
    std::unique_ptr<SqliteDatabase> db;
    SecretKey key{};

    ~Impl() { sodium_memzero(key.data(), key.size()); }
};

EncryptedStore::EncryptedStore(Settings settings) : impl_(std::make_unique<Impl>()) {
    if (sodium_init() < 0) {
        report_.error = "libsodium cannot start";
        return;
    }
    StoreSchema schema{kSchema, "sealed_entries", 3, 1, {}};
    // An entry read out of a damaged file counts when its seal still opens.
    schema.readable = [this](const SalvagedRow& row) {
        const auto* key = std::get_if<std::string>(&row[0]);
        const auto* nonce = std::get_if<std::vector<std::uint8_t>>(&row[1]);
        const auto* sealed = std::get_if<std::vector<std::uint8_t>>(&row[2]);
        return key && nonce && sealed && open(*key, *nonce, *sealed).has_value();
    };
    if (settings.key) {
        if (settings.key->size() != kKeyBytes) {
            report_.error = "the store key must be " + std::to_string(kKeyBytes) + " bytes";
            return;
        }
        std::copy(settings.key->begin(), settings.key->end(), impl_->key.begin());
        impl_->db = SqliteDatabase::open(settings.databaseFile, schema, report_);
        return;
    }
    KeyLoad load = loadKey(settings.keyFile, impl_->key);
    if (!load.loaded) {
        report_.error = load.note;
        report_.keySetAside = load.setAside;
        return;
    }
    std::optional<fs::path> entriesAside;
    if (load.freshAfterDamage) {
        // What the lost key sealed can no longer be opened: kept aside with it, so the
        // fresh key begins a fresh file instead of sitting beside entries it cannot read.
        std::string error;
        entriesAside = setAside(settings.databaseFile, error);
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            if (entriesAside) {
                std::error_code ec;
                fs::rename(withSuffix(settings.databaseFile, suffix),
                           withSuffix(*entriesAside, suffix), ec);
            }
        }
    }
    impl_->db = SqliteDatabase::open(settings.databaseFile, schema, report_);
    if (load.unchecked && impl_->db && opensNone()) {
        // An older bare key that opens none of its entries was damaged before it had a
        // check: kept aside with its entries, as when both copies fail.
        impl_->db.reset();
        std::string error;
        load.setAside = setAside(settings.keyFile, error);
        setAside(withSuffix(settings.keyFile, ".copy"), error);
        entriesAside = setAside(settings.databaseFile, error);
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::error_code ec;
            if (entriesAside) {
                fs::rename(withSuffix(settings.databaseFile, suffix),
                           withSuffix(*entriesAside, suffix), ec);
            }
        }
        if (!error.empty() || !beginFreshKey(settings.keyFile, impl_->key, error)) {
            report_ = {};
            report_.error = "the key file " + settings.keyFile.string() +
                            " opens none of its entries; " + error;
            return;
        }
        load.note = "the key file " + settings.keyFile.string() +
                    " opens none of its entries (it has no check: an older one); kept as " +
                    load.setAside->string();
        impl_->db = SqliteDatabase::open(settings.databaseFile, schema, report_);
    } else if (load.unchecked) {
        writeKeyCopy(settings.keyFile, impl_->key, false);
        writeKeyCopy(withSuffix(settings.keyFile, ".copy"), impl_->key, false);
    }
    report_.keySetAside = load.setAside;
    report_.keyRepaired = load.repaired;
    if (!report_.setAside) report_.setAside = entriesAside;
    std::string note = load.note;
    if (entriesAside) note += "; the entries it sealed are kept as " + entriesAside->string();
    if (!note.empty()) report_.error = note + (report_.error.empty() ? "" : "; " + report_.error);
}

bool EncryptedStore::opensNone() const {
    SqliteStatement st(impl_->db->handle(),
                       "SELECT key, nonce, sealed FROM sealed_entries LIMIT 8");
    int rows = 0;
    while (st.step()) {
        ++rows;
        if (open(st.text(0), st.blob(1), st.blob(2))) return false;
    }
    return rows > 0;
}

std::optional<Bytes> EncryptedStore::open(std::string_view key, std::span<const std::uint8_t> nonce,
                                          std::span<const std::uint8_t> sealed) const {
    if (nonce.size() != kNonceBytes || sealed.size() < kTagBytes) return std::nullopt;
    Bytes plain(sealed.size() - kTagBytes);
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plainSize, nullptr, sealed.data(), sealed.size(),
            reinterpret_cast<const unsigned char*>(key.data()), key.size(), nonce.data(),
            impl_->key.data()) != 0) {
        return std::nullopt;
    }
    plain.resize(static_cast<std::size_t>(plainSize));
    return plain;
}

EncryptedStore::~EncryptedStore() = default;

bool EncryptedStore::isAvailable() const {
    return impl_->db != nullptr;
}

bool EncryptedStore::setItem(std::string_view key, std::span<const std::uint8_t> bytes) {
    if (!isAvailable()) {
        return false;
    }
    std::array<std::uint8_t, kNonceBytes> nonce{};
    randombytes_buf(nonce.data(), nonce.size());
    Bytes sealed(bytes.size() + kTagBytes);
    unsigned long long sealedSize = 0;
    // The entry's key is the associated data: a sealed value moved under another key
    // no longer authenticates.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.data(), &sealedSize, bytes.data(), bytes.size(),
        reinterpret_cast<const unsigned char*>(key.data()), key.size(), nullptr, nonce.data(),
        impl_->key.data());
    sealed.resize(static_cast<std::size_t>(sealedSize));
    SqliteStatement st(
        impl_->db->handle(),
        "INSERT OR REPLACE INTO sealed_entries (key, nonce, sealed) VALUES (?, ?, ?)");
    st.bind(1, key);
    st.bind(2, nonce);
    st.bind(3, sealed);
    return st.run();
}

StoreRead EncryptedStore::getItem(std::string_view key) const {
    StoreRead out;
    if (!isAvailable()) {
        out.status = ReadStatus::Failed;
        return out;
    }
    SqliteStatement st(impl_->db->handle(),
                       "SELECT nonce, sealed FROM sealed_entries WHERE key = ?");
    st.bind(1, key);
    if (!st.step()) {
        out.status = st.failed() ? ReadStatus::Failed : ReadStatus::Absent;
        return out;
    }
    std::optional<Bytes> plain = open(key, st.blob(0), st.blob(1));
    if (!plain) {
        out.status = ReadStatus::Failed;
        return out;
    }
    out.status = ReadStatus::Found;
    out.bytes = std::move(*plain);
    return out;
}

bool EncryptedStore::removeItem(std::string_view key) {
    if (!isAvailable()) {
        return false;
    }
    SqliteStatement st(impl_->db->handle(), "DELETE FROM sealed_entries WHERE key = ?");
    st.bind(1, key);
    return st.run();
}

bool EncryptedStore::waitDurable() {
    return isAvailable() && impl_->db->waitDurable();
}

bool EncryptedStore::reset() {
    return isAvailable() && impl_->db->exec("DELETE FROM sealed_entries");
}

std::vector<std::string> EncryptedStore::keys() const {
    std::vector<std::string> out;
    if (!isAvailable()) {
        return out;
    }
    SqliteStatement st(impl_->db->handle(), "SELECT key FROM sealed_entries ORDER BY key");
    while (st.step()) {
        out.push_back(st.text(0));
    }
    return out;
}

}  // namespace reel
