// A stand-in for the push service's native extension: it remembers every call, and
// answers "recordedCalls" with them (a list of [function, args]) and "forget" by
// forgetting them.
#include "reel/core/Value.h"
#include "reel/platform/ExtensionAbi.h"
#include "reel/platform/ValueCodec.h"

#include <cstdlib>
#include <cstring>
#include <string>

#define KH_EXPORT extern "C" __attribute__((visibility("default")))

KH_EXPORT int reel_extension_call(const char* function, const uint8_t* args, size_t argsLen,
                                  uint8_t** out, size_t* outLen);
KH_EXPORT void reel_extension_free(uint8_t* buffer);
KH_EXPORT int reel_extension_abi(void);

namespace {

reel::Value& recorded() {
    static reel::Value calls = reel::Value::list();
    return calls;
}

int answer(const reel::Value& value, uint8_t** out, size_t* outLen) {
    std::optional<reel::Bytes> bytes = reel::encodeValue(value);
    if (!bytes) return 1;
    *out = static_cast<uint8_t*>(std::malloc(bytes->size()));
    if (!*out) return 1;
    std::memcpy(*out, bytes->data(), bytes->size());
    *outLen = bytes->size();
    return 0;
}

}  // namespace

int reel_extension_call(const char* function, const uint8_t* args, size_t argsLen, uint8_t** out,
                        size_t* outLen) {
    const std::string name = function ? function : "";
    if (name == "recordedCalls") return answer(recorded(), out, outLen);
    if (name == "forget") {
        recorded() = reel::Value::list();
        return answer(nullptr, out, outLen);
    }
    std::optional<reel::Value> decoded = reel::decodeValue({args, argsLen});
    recorded().push(reel::Value::list({name, decoded ? *decoded : reel::Value()}));
    return answer(true, out, outLen);
}

void reel_extension_free(uint8_t* buffer) {
    std::free(buffer);
}

int reel_extension_abi(void) {
    return REEL_EXTENSION_ABI_VERSION;
}
