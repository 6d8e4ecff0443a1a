#pragma once

#include <cstddef>
#include <cstdint>

// The entry every fuzz target defines: libFuzzer calls it with each input, the replay
// main with each saved file. It returns 0; a fault is a crash or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
