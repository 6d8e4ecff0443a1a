#pragma once

#include "reel/platform/DeviceInfo.h"
#include "reel/platform/EncryptedStore.h"
#include "reel/platform/Environment.h"
#include "reel/platform/LinkOpener.h"
#include "reel/platform/NativeExtension.h"
#include "reel/platform/PhotoLibrary.h"
#include "reel/platform/PictureFetcher.h"
#include "reel/platform/PrivateFolder.h"
#include "reel/platform/SharedStore.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace reel {

class Loop;

struct PlatformSettings {
    std::string appName = "kittyheart";
    // The private folder; empty: PrivateFolder::defaultRoot (XDG data folder).
    std::filesystem::path dataDir;
    // The application's own shipped files (descriptor, extensions, pictures); empty:
    // the current folder.
    std::filesystem::path appDir;
    std::string descriptorFile = "application.xml";  // inside appDir
    std::string extensionsFolder = "extensions";     // inside appDir
    std::string deviceProfile = "desktop";
    // The encrypted store's key file; empty: "store.key" in the private folder.
    std::filesystem::path storeKeyFile;
    std::optional<Bytes> storeKey;  // 32 bytes; replaces the key file when given
    long fetchTimeoutMs = 15000;
    std::size_t fetchMaxBytes = std::size_t{8} * 1024 * 1024;
    EnvLookup env;  // empty: the process environment
};

// Every platform service of one application, built from its settings. Stores are opened
// on first use, so building a Platform touches no file.
class Platform {
  public:
    // Throws std::invalid_argument for an unknown device profile name.
    Platform(PlatformSettings settings, Loop& loop);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    const PlatformSettings& settings() const { return settings_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& appDir() const { return appDir_; }

    DeviceInfo& device() { return device_; }
    PrivateFolder& files() { return files_; }
    EncryptedStore& encryptedStore();
    // The plain shared store of that name (one object per name).
    SharedStore& sharedStore(std::string_view name);
    LinkOpener& links() { return links_; }
    PhotoLibrary& photos() { return photos_; }
    PictureFetcher& pictures() { return *pictures_; }
    std::unique_ptr<NativeExtension> openExtension(std::string_view id,
                                                   std::string* error = nullptr) const;

  private:
    PlatformSettings settings_;
    std::filesystem::path dataDir_;
    std::filesystem::path appDir_;
    DeviceInfo device_;
    PrivateFolder files_;
    LinkOpener links_;
    PhotoLibrary photos_;
    std::unique_ptr<PictureFetcher> pictures_;
    std::unique_ptr<EncryptedStore> encrypted_;
    std::map<std::string, std::unique_ptr<SharedStore>, std::less<>> shared_;
};

}  // namespace reel
