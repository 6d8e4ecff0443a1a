// A native extension built for the tests: "echo" answers its arguments, "sum" adds
// integers, "fail" reports a failure with a reason, "garbage" answers bytes that are not
// CBOR, "nothing" answers no value at all.
#include "reel/platform/ExtensionAbi.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int answer(const std::vector<std::uint8_t>& bytes, uint8_t** out, size_t* outLen, int rc) {
    *out = static_cast<uint8_t*>(std::malloc(bytes.size()));
    std::memcpy(*out, bytes.data(), bytes.size());
    *outLen = bytes.size();
    return rc;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int reel_extension_abi() {
    return REEL_EXTENSION_ABI_VERSION;
}

extern "C" __attribute__((visibility("default"))) int reel_extension_call(
    const char* function, const uint8_t* args, size_t argsLen, uint8_t** out, size_t* outLen) {
    const auto parsed = nlohmann::json::from_cbor(args, args + argsLen, true, false);
    const std::string name = function;
    if (name == "echo") {
        return answer(nlohmann::json::to_cbor(parsed), out, outLen, 0);
    }
    if (name == "sum") {
        long long total = 0;
        for (const auto& item : parsed) {
            total += item.get<long long>();
        }
        return answer(nlohmann::json::to_cbor(total), out, outLen, 0);
    }
    if (name == "nothing") {
        return 0;
    }
    if (name == "garbage") {
        return answer({0x1C, 0xFF}, out, outLen, 0);
    }
    return answer(nlohmann::json::to_cbor("no function " + name), out, outLen, 1);
}

extern "C" __attribute__((visibility("default"))) void reel_extension_free(uint8_t* buffer) {
    std::free(buffer);
}
