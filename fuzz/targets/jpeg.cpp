// JPEG pictures fetched from the network or picked from the photo library.
#include "FuzzTarget.h"
#include "reel/platform/ImageCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const reel::Bytes bytes(data, data + size);
    std::string error;
    if (auto image = reel::decodePicture(bytes, &error)) {
        if (image->pixels.size() != reel::Image::pixelCount(image->width, image->height))
            std::abort();
    }
    return 0;
}
