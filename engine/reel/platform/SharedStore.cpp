/*
 * Keeps named Values as encoded blobs in one SQLite table, where the store name and the key
 * together identify a row. The constructor opens the database; if that fails, the db pointer stays
 * null and each operation answers with false, null or an empty result. Writes encode the Value
 * before preparing a statement and reads decode the blob they find. Each statement binds name_, so
 * stores that share a file do not touch each other's rows.
 */
#include "reel/platform/SharedStore.h"

#include "reel/platform/SqliteDatabase.h"
#include "reel/platform/ValueCodec.h"

namespace reel {

namespace {

// Run whenever the file is opened, hence IF NOT EXISTS. The two-column primary key is what lets
// INSERT OR REPLACE overwrite an entry, and WITHOUT ROWID puts whole rows in the index-type pages
// that the salvage code scans.
constexpr std::string_view kSchemaSql =
    "CREATE TABLE IF NOT EXISTS shared_entries ("
    " store TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL,"
    " PRIMARY KEY (store, key)) WITHOUT ROWID;";

// An entry read out of a damaged file counts when its value still decodes.
StoreSchema schema() {
    // Three columns, the first two being the key. These counts and row[2] below must follow the
    // column order in kSchemaSql, since rescued rows are read by position.
    StoreSchema out{kSchemaSql, "shared_entries", 3, 2, {}};
    out.readable = [](const SalvagedRow& row) {
        const auto* value = std::get_if<std::vector<std::uint8_t>>(&row[2]);
        return value != nullptr && decodeValue(*value).has_value();
    };
    return out;
}

}  // namespace

struct SharedStore::Impl {
    std::unique_ptr<SqliteDatabase> db;
};

SharedStore::SharedStore(const std::filesystem::path& databaseFile, std::string storeName)
    : impl_(std::make_unique<Impl>()), name_(std::move(storeName)) {
    impl_->db = SqliteDatabase::open(databaseFile, schema(), report_);
}

SharedStore::~SharedStore() = default;

bool SharedStore::isOpen() const {
    return impl_->db != nullptr;
}

bool SharedStore::set(std::string_view key, const Value& value) {
    if (!isOpen()) {
        return false;
    }
    // A failed encoding returns before any SQL runs, so an entry stored earlier stays.
    auto encoded = encodeValue(value);
    if (!encoded) {
        return false;
    }
    SqliteStatement st(
        impl_->db->handle(),
        "INSERT OR REPLACE INTO shared_entries (store, key, value) VALUES (?, ?, ?)");
    st.bind(1, name_);
    st.bind(2, key);
    st.bind(3, *encoded);
    return st.run();
}

Value SharedStore::get(std::string_view key) const {
    if (!isOpen()) {
        return {};
    }
    SqliteStatement st(impl_->db->handle(),
                       "SELECT value FROM shared_entries WHERE store = ? AND key = ?");
    st.bind(1, name_);
    st.bind(2, key);
    if (!st.step()) {
        return {};
    }
    auto decoded = decodeValue(st.blob(0));
    return decoded ? std::move(*decoded) : Value();
}

bool SharedStore::has(std::string_view key) const {
    if (!isOpen()) {
        return false;
    }
    // Looks for the row without decoding it, so this can be true for an entry that get() reads as
    // null.
    SqliteStatement st(impl_->db->handle(),
                       "SELECT 1 FROM shared_entries WHERE store = ? AND key = ?");
    st.bind(1, name_);
    st.bind(2, key);
    return st.step();
}

bool SharedStore::remove(std::string_view key) {
    if (!isOpen()) {
        return false;
    }
    SqliteStatement st(impl_->db->handle(),
                       "DELETE FROM shared_entries WHERE store = ? AND key = ?");
    st.bind(1, name_);
    st.bind(2, key);
    // A DELETE that matches no row still completes, so removing an absent key returns true.
    return st.run();
}

bool SharedStore::clear() {
    if (!isOpen()) {
        return false;
    }
    SqliteStatement st(impl_->db->handle(), "DELETE FROM shared_entries WHERE store = ?");
    st.bind(1, name_);
    return st.run();
}

std::vector<std::string> SharedStore::keys() const {
    std::vector<std::string> out;
    if (!isOpen()) {
        return out;
    }
    SqliteStatement st(impl_->db->handle(),
                       "SELECT key FROM shared_entries WHERE store = ? ORDER BY key");
    st.bind(1, name_);
    while (st.step()) {
        out.push_back(st.text(0));
    }
    return out;
}

bool SharedStore::waitDurable() {
    // Also false for a database opened for reading, which has no durability object to wait on.
    return isOpen() && impl_->db->waitDurable();
}

Value SharedStore::data() const {
    Value record = Value::record();
    if (!isOpen()) {
        return record;
    }
    SqliteStatement st(impl_->db->handle(),
                       "SELECT key, value FROM shared_entries WHERE store = ?");
    st.bind(1, name_);
    while (st.step()) {
        // An unreadable entry is left out rather than shown as a wrong value.
        if (auto decoded = decodeValue(st.blob(1))) {
            record.set(st.text(0), std::move(*decoded));
        }
    }
    return record;
}

}  // namespace reel
