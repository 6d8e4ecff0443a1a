#pragma once

#include <memory>
#include <string>

namespace reel {
class NativeExtension;
}

namespace kh {

class StatePart;

// Starts the push-notification service through its native extension. Where the
// extension is missing the wrapper has no context and does nothing.
class BaiDuPushExtenContent {
    struct Token {
        explicit Token() = default;
    };

  public:
    static constexpr const char* EXTENSION_ID = "com.plumtoy.baidupush";
    static constexpr const char* START_FUNCTION = "AndroidAirStartBaiDuPush";

    // The shared wrapper once the extension has opened; until then each call tries to
    // open it again and hands back a wrapper without a context.
    static std::shared_ptr<BaiDuPushExtenContent> getInstance();
    // Drops the shared wrapper and its extension (tests call it between cases).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

    BaiDuPushExtenContent(Token, std::unique_ptr<reel::NativeExtension> context);
    ~BaiDuPushExtenContent();

    bool hasContext() const { return context_ != nullptr; }
    // Starts the service with that API key; a key of 10 characters or fewer is no key.
    void startWork(const std::string& apiKey);

  private:
    std::unique_ptr<reel::NativeExtension> context_;
};

}  // namespace kh
