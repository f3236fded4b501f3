// One textured draw as the HD texture front end describes it to the texture
// packs: texture page, colour depth, CLUT position, the box of texels the
// draw samples (after the texture window) and the VRAM image to read them
// from. A plain value: `vram` is borrowed for the duration of one call.
#pragma once
#include "runtime/core/types.h"

struct HdTextureDrawQuery {
    u16 page_x = 0;  // first VRAM column of the texture page (multiple of 64)
    u16 page_y = 0;  // first VRAM row of the texture page (0 or 256)
    u8 depth = 0;    // 0 4-bit indexed, 1 8-bit indexed, 2 15-bit direct
    u8 u_min = 0;    // texel box inside the page, inclusive
    u8 u_max = 0;
    u8 v_min = 0;
    u8 v_max = 0;
    u16 clut_x = 0;  // VRAM column of the CLUT
    u16 clut_y = 0;  // VRAM row of the CLUT
    const u16* vram = nullptr;  // 1024 x 512 halfwords, row after row
    u64 vram_words = 0;         // words behind `vram` (524,288)
};

// Words of the VRAM image a query reads: 1024 x 512.
inline constexpr u64 kHdVramWords = 1024u * 512u;
