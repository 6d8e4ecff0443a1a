#pragma once

#include "reel/core/Value.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace reel {

// A native extension opened by id: "<extensionsFolder>/<id>.so", loaded with dlopen,
// exporting the entry points of platform/ExtensionAbi.h. Functions are called by name
// with Value arguments and answer a Value.
class NativeExtension {
  public:
    // Nullopt (with a reason) when the id is refused (empty, a path separator, ".."),
    // the library is missing or does not export the entry points.
    static std::unique_ptr<NativeExtension> open(const std::filesystem::path& extensionsFolder,
                                                 std::string_view id, std::string* error = nullptr);
    ~NativeExtension();
    NativeExtension(const NativeExtension&) = delete;
    NativeExtension& operator=(const NativeExtension&) = delete;

    const std::string& id() const { return id_; }

    // The answer, or nullopt (with a reason) when the arguments cannot be serialised
    // (callables), the extension reports a failure or answers something unreadable.
    std::optional<Value> call(std::string_view function, const ValueList& args = {},
                              std::string* error = nullptr);

    static bool isValidId(std::string_view id);

  private:
    struct Handle;
    NativeExtension(std::string id, std::unique_ptr<Handle> handle);
    std::string id_;
    std::unique_ptr<Handle> handle_;
};

}  // namespace reel
