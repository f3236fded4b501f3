// One textured draw as the HD texture front end describes it to the texture
// packs and the dumper: page, colour depth, CLUT position, the texel box the
// draw samples after the texture window, and the VRAM image to read from.
// A plain value: `vram` is borrowed for the duration of one call.
#pragma once
#include <cstdint>

struct HdTextureDrawQuery {
    uint16_t page_x;  // (page word & 15) * 64
    uint16_t page_y;  // ((page word >> 4) & 1) * 256
    uint8_t depth;    // 0 4-bit indexed, 1 8-bit indexed, 2 15-bit direct
    uint8_t u_min, u_max, v_min, v_max;
    uint16_t clut_x, clut_y;
    const uint16_t* vram;  // 1024 x 512 words, row after row
    uint64_t vram_words;   // 524,288
};

inline constexpr uint64_t kHdVramWords = 1024u * 512u;
