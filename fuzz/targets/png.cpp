// PNG pictures: the art's picture files and pictures fetched or picked by the platform.
#include "FuzzTarget.h"
#include "reel/platform/ImageCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const reel::Bytes bytes(data, data + size);
    std::string error;
    if (auto image = reel::decodePng(bytes, &error)) {
        if (image->pixels.size() != reel::Image::pixelCount(image->width, image->height))
            std::abort();
    }
    if (auto image = reel::decodePicture(bytes, &error)) {
        if (image->pixels.size() != reel::Image::pixelCount(image->width, image->height))
            std::abort();
    }
    return 0;
}
