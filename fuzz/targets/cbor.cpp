// The value codec: stored values of the plain and encrypted stores, and the answers of
// native extensions. What decodes encodes again, and that encoding is stable: it decodes
// and encodes to the same bytes (compared as bytes, since a NaN is never equal to
// itself).
#include "FuzzTarget.h"
#include "reel/platform/ValueCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto value = reel::decodeValue({data, size}, &error);
    if (!value) {
        if (error.empty()) std::abort();  // every refusal says why
        return 0;
    }
    auto again = reel::encodeValue(*value, &error);
    if (!again) std::abort();
    auto back = reel::decodeValue(*again, &error);
    if (!back) std::abort();
    auto third = reel::encodeValue(*back, &error);
    if (!third || *third != *again) std::abort();
    return 0;
}
