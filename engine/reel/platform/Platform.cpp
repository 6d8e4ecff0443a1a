/*
 * Builds an application's platform services from one settings object. The constructor works out
 * the data and application folders first and derives the other services from them, with small
 * helpers filling in defaults for empty settings. The encrypted store and the shared stores are
 * created when first asked for and then kept, so later calls return the same objects.
 */
#include "reel/platform/Platform.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace reel {

namespace fs = std::filesystem;

namespace {

// A descriptor larger than this is not a packaging manifest (bytes).
constexpr std::uintmax_t kMaxDescriptorBytes = 1u << 20;

EnvLookup environmentOf(const PlatformSettings& settings) {
    return settings.env ? settings.env : processEnvironment();
}

// Runs while the members are being initialised, so an unknown name means no Platform comes into
// being.
DeviceProfile profileOf(const PlatformSettings& settings) {
    auto profile = findDeviceProfile(settings.deviceProfile);
    if (!profile) {
        throw std::invalid_argument("unknown device profile \"" + settings.deviceProfile + "\"");
    }
    return *profile;
}

// Made absolute so that a later change of the current folder doesn't move the application's
// folder; if that fails, the path is used as given.
fs::path appDirOf(const PlatformSettings& settings) {
    std::error_code ec;
    const fs::path dir = settings.appDir.empty() ? fs::current_path(ec) : settings.appDir;
    const fs::path absolute = fs::absolute(dir, ec);
    return ec ? dir : absolute;
}

fs::path dataDirOf(const PlatformSettings& settings) {
    if (!settings.dataDir.empty()) {
        return settings.dataDir;
    }
    return PrivateFolder::defaultRoot(environmentOf(settings), settings.appName);
}

// Gives empty text for a missing or oversized file: 1048576 bytes are read, 1048577 are not. When
// the size can't be found, file_size returns the largest value, which fails the same test.
std::string readDescriptor(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxDescriptorBytes) {
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Members are initialised in the order the header declares them. settings_, dataDir_ and appDir_
// have to stay ahead of those built from them.
Platform::Platform(PlatformSettings settings, Loop& loop)
    : settings_(std::move(settings)),
      dataDir_(dataDirOf(settings_)),
      appDir_(appDirOf(settings_)),
      device_(profileOf(settings_), localeCodeFromEnvironment(environmentOf(settings_)),
              readDescriptor(appDir_ / settings_.descriptorFile)),
      files_(dataDir_),
      links_(),
      photos_(environmentOf(settings_), settings_.appName) {
    FetchSettings fetch;
    fetch.appFolder = appDir_;
    fetch.timeoutMs = settings_.fetchTimeoutMs;
    fetch.maxBytes = settings_.fetchMaxBytes;
    // The fetcher's worker may hold on to loop, so loop must outlive this Platform.
    pictures_ = std::make_unique<PictureFetcher>(loop, std::move(fetch));
}

Platform::~Platform() = default;

EncryptedStore& Platform::encryptedStore() {
    if (!encrypted_) {
        EncryptedStore::Settings store;
        store.databaseFile = dataDir_ / "secure-store.sqlite";
        // Only the path is chosen here; a key given in the settings is passed along beside it.
        store.keyFile =
            settings_.storeKeyFile.empty() ? dataDir_ / "store.key" : settings_.storeKeyFile;
        store.key = settings_.storeKey;
        encrypted_ = std::make_unique<EncryptedStore>(std::move(store));
    }
    return *encrypted_;
}

SharedStore& Platform::sharedStore(std::string_view name) {
    // The map's transparent comparison allows a search by string_view, so a string is built only
    // for a new name.
    auto it = shared_.find(name);
    if (it == shared_.end()) {
        // Every name lives in the one file; the name is data, never part of a path.
        auto store =
            std::make_unique<SharedStore>(dataDir_ / "shared-store.sqlite", std::string(name));
        it = shared_.emplace(std::string(name), std::move(store)).first;
    }
    return *it->second;
}

std::unique_ptr<NativeExtension> Platform::openExtension(std::string_view id,
                                                         std::string* error) const {
    return NativeExtension::open(appDir_ / settings_.extensionsFolder, id, error);
}

}  // namespace reel
