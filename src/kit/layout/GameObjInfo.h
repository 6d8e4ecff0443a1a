#pragma once

#include <cstdint>

namespace kh {

// A small per-object layout record that LayoutUtils keeps by name.
struct GameObjInfo {
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t scale = 0;
    std::int32_t rotation = 0;

    friend bool operator==(const GameObjInfo&, const GameObjInfo&) = default;
};

}  // namespace kh
