#pragma once

#include "reel/core/Value.h"
#include "reel/platform/StoreOpenReport.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// The plain local shared store: a persistent keyed record (name -> Value) opened by a
// store name; several names share one SQLite file. Each change survives a killed process
// when the call returns and is synced to disk off the calling thread soon after (see
// SqliteDatabase). Values are kept as CBOR (ValueCodec), so they read back
// equal; callables cannot be stored.
class SharedStore {
  public:
    SharedStore(const std::filesystem::path& databaseFile, std::string storeName);
    ~SharedStore();
    SharedStore(const SharedStore&) = delete;
    SharedStore& operator=(const SharedStore&) = delete;

    bool isOpen() const;
    const StoreOpenReport& openReport() const { return report_; }
    const std::string& name() const { return name_; }

    bool set(std::string_view key, const Value& value);
    // Null when absent, unreadable, or the store is not open.
    Value get(std::string_view key) const;
    bool has(std::string_view key) const;
    bool remove(std::string_view key);
    // Removes every entry of this store name (other names in the file stay).
    bool clear();
    std::vector<std::string> keys() const;
    // The whole record.
    Value data() const;
    // Blocks until every change so far is synced to disk; false when it cannot be.
    bool waitDurable();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    StoreOpenReport report_;
    std::string name_;
};

}  // namespace reel
