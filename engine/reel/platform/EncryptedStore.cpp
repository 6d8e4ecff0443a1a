#include "reel/platform/EncryptedStore.h"

#include "reel/platform/SqliteDatabase.h"

#include <sodium.h>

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

bool readExactly(int fd, std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool loadKeyFile(const fs::path& file, SecretKey& key, std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = "cannot read the key file " + file.string();
        return false;
    }
    struct stat info {};
    std::uint8_t extra = 0;
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    static_cast<std::size_t>(info.st_size) == key.size() &&
                    readExactly(fd, key.data(), key.size()) && ::read(fd, &extra, 1) == 0;
    // A key others can read is tightened rather than refused: the entries it guards
    // would otherwise be lost.
    if (ok && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    }
    ::close(fd);
    if (!ok) {
        sodium_memzero(key.data(), key.size());
        error = "the key file " + file.string() + " is not a " + std::to_string(key.size()) +
                "-byte key";
    }
    return ok;
}

// Creates the key file with a fresh random key. O_EXCL: when another process made one
// first, that one is used.
bool createKeyFile(const fs::path& file, SecretKey& key, std::string& error) {
    std::error_code ec;
    if (!file.parent_path().empty()) {
        fs::create_directories(file.parent_path(), ec);
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == EEXIST) {
            return loadKeyFile(file, key, error);
        }
        error = "cannot create the key file " + file.string();
        return false;
    }
    randombytes_buf(key.data(), key.size());
    bool ok =
        ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(file.c_str());
        sodium_memzero(key.data(), key.size());
        error = "cannot write the key file " + file.string();
    }
    return ok;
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
    std::string error;
    if (settings.key) {
        if (settings.key->size() != kKeyBytes) {
            report_.error = "the store key must be " + std::to_string(kKeyBytes) + " bytes";
            return;
        }
        std::copy(settings.key->begin(), settings.key->end(), impl_->key.begin());
    } else {
        std::error_code ec;
        const bool exists = fs::exists(fs::symlink_status(settings.keyFile, ec));
        if (!(exists ? loadKeyFile(settings.keyFile, impl_->key, error)
                     : createKeyFile(settings.keyFile, impl_->key, error))) {
            report_.error = error;
            return;
        }
    }
    impl_->db = SqliteDatabase::open(settings.databaseFile, kSchema, report_);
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
    const Bytes nonce = st.blob(0);
    const Bytes sealed = st.blob(1);
    if (nonce.size() != kNonceBytes || sealed.size() < kTagBytes) {
        out.status = ReadStatus::Failed;
        return out;
    }
    Bytes plain(sealed.size() - kTagBytes);
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plainSize, nullptr, sealed.data(), sealed.size(),
            reinterpret_cast<const unsigned char*>(key.data()), key.size(), nonce.data(),
            impl_->key.data()) != 0) {
        out.status = ReadStatus::Failed;
        return out;
    }
    plain.resize(static_cast<std::size_t>(plainSize));
    out.status = ReadStatus::Found;
    out.bytes = std::move(plain);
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
