// Ogg Vorbis sounds of the art (music and effects).
#include "FuzzTarget.h"
#include "reel/sound/PcmDecoders.h"
#include "reel/sound/SoundError.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const reel::PcmData pcm = reel::decodeOgg({data, size});
        // Testing the channel count first keeps the remainder from dividing by zero; 7 samples in
        // 2 channels would leave a remainder of 1 and abort.
        if (pcm.channels < 1 || pcm.samples.size() % static_cast<std::size_t>(pcm.channels) != 0)
            std::abort();
    } catch (const reel::SoundError&) {
    }
    return 0;
}
