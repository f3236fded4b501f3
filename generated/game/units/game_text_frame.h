// Frame helpers of the game's text unit (text glyph sprites, name texts,
// message start): the shared game-unit frame (word and halfword loads
// clear the load-delay countdowns of registers 1 to 29; run-ons are no
// block exits), the addresses these routines share and the glyph step of
// the 8 by 14 font sheet.
#pragma once
#include "game_common.h"

namespace game {
namespace gtext {

// The scratchpad sprite record the 2-D text routines fill.
constexpr u32 kRec = 0x1F800380u;
constexpr u32 kRecAttr = kRec + 0u, kRecX = kRec + 4u, kRecY = kRec + 6u, kRecW = kRec + 8u, kRecH = kRec + 10u;
constexpr u32 kRecPage = kRec + 12u, kRecU = kRec + 14u, kRecV = kRec + 15u;
constexpr u32 kRecClutX = kRec + 16u, kRecClutY = kRec + 18u;
constexpr u32 kRecR = kRec + 20u, kRecG = kRec + 21u, kRecB = kRec + 22u;
constexpr u32 kRecPivotX = kRec + 24u, kRecPivotY = kRec + 26u, kRecRot = kRec + 32u;

constexpr u32 kScreenCentreX = 0x800B748Cu, kScreenCentreY = 0x800B748Eu;
constexpr u32 kLayer0 = 0x800C88A0u;  // OrderingLayer0, buffer b at +20 b
constexpr u32 kFnSpriteSort = 0x80066E90u;
constexpr u32 kFnFlagTest = 0x80048F54u;

// Glyph areas of the font sheet: texture page and the v offset of row 0.
struct GlyphArea {
    u32 page;
    u32 voff;
};
constexpr GlyphArea kPlain{30u, 28u}, kAreaA{30u, 0u - 46u}, kAreaB{31u, 0u}, kAreaC{31u, 0u - 60u};

// The record's fixed fields (attribute, size, shade, pivot, rotation)
// through s2 = the record; CLUT from the palette nibble or byte in reg.
inline void fill_fixed(Blk& b) {
    b.set(S2, kRec);
    b.set(V0, 0x40u);
    b.sw(V0, kRecAttr, S2);
    b.set(V0, 8u);
    b.sh(V0, kRecW, S2);
    b.set(V0, 14u);
    b.sh(V0, kRecH, S2);
    b.set(V0, 128u);
    b.sb(V0, kRecR, S2);
    b.sb(V0, kRecG, S2);
    b.sb(V0, kRecB, S2);
    b.sh(ZR, kRecPivotX, S2);
    b.sh(ZR, kRecPivotY, S2);
    b.sw(ZR, kRecRot, S2);
}

// CLUT x = 256 + 16 (p & 3), CLUT y = 480 + (p >> 2).
inline void fill_clut(Blk& b, u32 p) {
    b.set(V0, 256u + 16u * (p & 3u));
    b.sh(V0, kRecClutX, S2);
    b.set(V0, 480u + (p >> 2));
    b.sh(V0, kRecClutY, S2);
}

// x (u16 at the record) += d, written back as a halfword.
inline void advance_x(Blk& b, u32 d) {
    b.lhu(V0, kRecX, S2);
    b.set(V0, b.r(V0) + d);
    b.sh(V0, kRecX, S2);
}

// The glyph step before the sorter call: texture page, v and u of glyph
// g (held in register rg) in the area, then the sorter's arguments: a0 =
// the record, a1 = the current buffer's layer-0 header, a2 = the depth
// held in register rdepth. The quotient g / 18 is the high word of
// g * 0x38E38E39 shifted right by 2.
inline void glyph_step(Blk& b, u32 rg, GlyphArea area, u32 rdepth) {
    CPUState* cpu = b.cpu;
    const u32 g = b.r(rg);
    const u64 prod = static_cast<u64>(g) * 0x38E38E39ull;
    cpu->hi = static_cast<u32>(prod >> 32);
    cpu->lo = static_cast<u32>(prod);
    psx_muldiv_set(cpu, psx_mult_latency_u(g));
    psx_muldiv_stall(cpu);
    const u32 q = b.set(V1, cpu->hi >> 2);
    b.set(V0, area.page);
    b.sh(V0, kRecPage, S2);
    b.set(V0, (14u * q + area.voff) & 0xFFu);
    b.sb(V0, kRecV, S2);
    b.set(V0, (g - 18u * q) * 8u);
    b.sb(V0, kRecU, S2);
    b.set(A0, kRec);
    const u32 buf = b.lbu_g(V0, kBufferIndex);
    b.set(A1, kLayer0 + 20u * buf);
    b.set(A2, b.r(rdepth));
    PSX_CYC_ESTIMATE(10);
}

// Saves and restores of the drawing routines' 40-byte frame.
constexpr u32 kDrawFrame = 40u;
inline void open_draw_frame(Blk& b) {
    b.set(SP, b.r(SP) - kDrawFrame);
    b.save(S0, 16);
    b.save(S1, 20);
    b.save(S2, 24);
    b.save(S3, 28);
    b.save(RA, 32);
}
inline void close_draw_frame(Blk& b) {
    b.restore(RA, 32);
    b.restore(S3, 28);
    b.restore(S2, 24);
    b.restore(S1, 20);
    b.restore(S0, 16);
}

}  // namespace gtext
}  // namespace game
