// PNG pictures: the art's picture files and pictures fetched or picked by the platform.
#include "FuzzTarget.h"
#include "art/PngDecoder.h"
#include "platform/ImageCodec.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const reel::Bytes bytes(data, data + size);
    try {
        const reel::Image image = reel::decodePng(bytes);
        if (image.pixels.size() != reel::Image::pixelCount(image.width, image.height)) std::abort();
    } catch (const std::runtime_error&) {
    }
    std::string error;
    if (auto image = reel::decodePicture(bytes, &error)) {
        if (image->pixels.size() != reel::Image::pixelCount(image->width, image->height))
            std::abort();
    }
    return 0;
}
