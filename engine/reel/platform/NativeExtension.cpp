/*
 * Loads a shared library named by an extension id and passes calls to it as encoded bytes. Opening
 * goes from the id check to the file, the load, the entry points and the interface version, and an
 * object exists only once all of these have passed. Each call then encodes its arguments, runs the
 * library's function, decodes the answer and gives the answer's buffer back to the library that
 * made it.
 */
#include "reel/platform/NativeExtension.h"

#include "reel/platform/ExtensionAbi.h"
#include "reel/platform/ValueCodec.h"

#include <dlfcn.h>

#include <cctype>
#include <system_error>

namespace reel {

namespace fs = std::filesystem;

namespace {

void setError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

}  // namespace

// Owns the loaded library. The two function pointers point into it and must not be used once this
// is destroyed. Early returns in open() unload the library through this destructor.
struct NativeExtension::Handle {
    void* library = nullptr;
    reel_extension_call_fn call = nullptr;
    reel_extension_free_fn release = nullptr;

    ~Handle() {
        if (library != nullptr) {
            dlclose(library);
        }
    }
};

// The id becomes a file name, so it must stay a single path component: "org.example.camera"
// passes, while "../x", "a/b" and ".hidden" are refused.
bool NativeExtension::isValidId(std::string_view id) {
    if (id.empty() || id.size() > 255 || id.find("..") != std::string_view::npos ||
        id.front() == '.') {
        return false;
    }
    // Reverse-domain ids: letters, digits, '.', '_' and '-' only; no separators.
    for (char c : id) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) == 0 && c != '.' && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

std::unique_ptr<NativeExtension> NativeExtension::open(const fs::path& extensionsFolder,
                                                       std::string_view id, std::string* error) {
    if (!isValidId(id)) {
        setError(error, "refused extension id \"" + std::string(id) + "\"");
        return nullptr;
    }
    const fs::path file = extensionsFolder / (std::string(id) + ".so");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        setError(error, "no extension " + std::string(id) + " in " + extensionsFolder.string());
        return nullptr;
    }
    auto handle = std::make_unique<Handle>();
    // RTLD_LOCAL: two extensions never see each other's symbols.
    handle->library = dlopen(fs::absolute(file, ec).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle->library == nullptr) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* reason = dlerror();
        setError(error, "cannot load extension " + std::string(id) + ": " +
                            (reason != nullptr ? reason : "unknown reason"));
        return nullptr;
    }
    handle->call =
        reinterpret_cast<reel_extension_call_fn>(dlsym(handle->library, "reel_extension_call"));
    handle->release =
        reinterpret_cast<reel_extension_free_fn>(dlsym(handle->library, "reel_extension_free"));
    if (handle->call == nullptr || handle->release == nullptr) {
        setError(error, "extension " + std::string(id) + " lacks its entry points");
        return nullptr;
    }
    // The version function is optional: a library without it is accepted, and one that reports a
    // different version is refused before any call is made.
    if (auto abi =
            reinterpret_cast<reel_extension_abi_fn>(dlsym(handle->library, "reel_extension_abi"));
        abi != nullptr && abi() != REEL_EXTENSION_ABI_VERSION) {
        setError(error, "extension " + std::string(id) + " was built for another interface");
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<NativeExtension>(
        new NativeExtension(std::string(id), std::move(handle)));
}

NativeExtension::NativeExtension(std::string id, std::unique_ptr<Handle> handle)
    : id_(std::move(id)), handle_(std::move(handle)) {}

// Defined here, where Handle is complete, as the unique_ptr needs its destructor.
NativeExtension::~NativeExtension() = default;

std::optional<Value> NativeExtension::call(std::string_view function, const ValueList& args,
                                           std::string* error) {
    std::string reason;
    auto encoded = encodeValue(Value(args), &reason);
    if (!encoded) {
        setError(error, "arguments cannot be passed: " + reason);
        return std::nullopt;
    }
    // The library takes a C string, and a string_view need not end in a NUL.
    const std::string name(function);
    std::uint8_t* out = nullptr;
    std::size_t outLen = 0;
    const int rc = handle_->call(name.c_str(), encoded->data(), encoded->size(), &out, &outLen);
    std::optional<Value> answer;
    // The answer is decoded even when the call failed, since it may carry the error text. Success
    // with no bytes counts as a default Value, not as an error.
    if (out != nullptr && outLen > 0) {
        answer = decodeValue(std::span<const std::uint8_t>(out, outLen), &reason);
    } else if (rc == 0) {
        answer = Value();
    }
    // Released whatever the result code or length, but only after decoding has read the buffer.
    if (out != nullptr) {
        handle_->release(out);
    }
    if (rc != 0) {
        setError(error, id_ + "." + name + " failed" +
                            (answer && answer->isText() ? ": " + answer->text() : ""));
        return std::nullopt;
    }
    // The call itself succeeded here, so a missing answer means that decoding failed.
    if (!answer) {
        setError(error, id_ + "." + name + " answered unreadable data: " + reason);
    }
    return answer;
}

}  // namespace reel
