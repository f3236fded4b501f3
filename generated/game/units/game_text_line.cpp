// Scratchpad text lines: the line a caller formatted into the scratchpad
// text buffer drawn as 8 by 8 glyphs through the fast sprite sorter or as
// 8 by 14 glyphs through the quadrilateral sorter, spaces skipped, into
// the current buffer's first ordering layer.
#include "game_text_frame.h"
#include "game_text_rows.h"

using namespace game;
using namespace game::gtext;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kLineText = 0x1F800040u;
constexpr u32 kFnFastSort = 0x80066D14u;

// The record for a line: attribute by the translucency flag, size, page
// 30, shade, pivot, rotation, position from the screen centre and the
// palette (plus 8 when translucent); s1 = the depth. The record's base is
// kept in register rb.
inline void line_record(Blk& b, u32 h, u32 rb) {
    CPUState* cpu = b.cpu;
    const u32 style = R(A2) & 0xFFu;
    const u32 d = style >> 4;
    b.set(S1, d == 0u ? 2u : d);
    const bool translucent = (R(A3) & 0xFFu) != 0u;
    b.set(rb, kRec);
    b.set(V0, translucent ? 0x40000040u : 0x40u);
    b.sw(V0, kRecAttr, rb);
    b.set(V0, 8u);
    b.sh(V0, kRecW, rb);
    b.set(V0, h);
    b.sh(V0, kRecH, rb);
    b.set(V0, 30u);
    b.sh(V0, kRecPage, rb);
    b.set(V0, 128u);
    b.sb(V0, kRecR, rb);
    b.sb(V0, kRecG, rb);
    b.sb(V0, kRecB, rb);
    b.sh(ZR, kRecPivotX, rb);
    b.sh(ZR, kRecPivotY, rb);
    b.sw(ZR, kRecRot, rb);
    const u32 cx = b.lhu_g(V0, kScreenCentreX);
    b.set(V0, R(A0) - cx);
    b.sh(V0, kRecX, rb);
    const u32 cy = b.lhu_g(V0, kScreenCentreY);
    b.set(V0, R(A1) - cy);
    b.sh(V0, kRecY, rb);
    const u32 p = (style & 0xFu) + (translucent ? 8u : 0u);
    b.set(V0, 256u + 16u * (p & 3u));
    b.sh(V0, kRecClutX, rb);
    b.set(V0, 480u + (p >> 2));
    b.sh(V0, kRecClutY, rb);
    b.set(S0, kLineText);
    PSX_CYC_ESTIMATE(12);
}

// The sorter's arguments: a0 = the record, a1 = the current buffer's
// layer-0 header, a2 = the depth in s1.
inline void sorter_args(Blk& b) {
    b.set(A0, kRec);
    const u32 buf = b.lbu_g(V0, kBufferIndex);
    b.set(A1, kLayer0 + 20u * buf);
    b.set(A2, b.r(S1));
}

// x += 8 through the record in register rb, then the next byte into v1.
inline void line_step(Blk& b, u32 rb) {
    b.lhu(V0, kRecX, rb);
    b.set(V0, b.r(V0) + 8u);
    b.sh(V0, kRecX, rb);
    b.set(S0, b.r(S0) + 1u);
    b.lbu(V1, b.r(S0), S0);
    PSX_CYC_ESTIMATE(2);
}

}  // namespace

// a0, a1 = screen position, a2 = style byte, a3 = translucency flag: the
// scratchpad line in the 8 by 8 grid (cell (c - 32) mod 256, 32 a row).
// s0 = the text pointer, s1 = the depth.
void func_80035094(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80035094);

    PSX_BH_BLOCK(cpu, 0x80035094, 44);
    {
        Blk b(cpu, 0x80035094u);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(RA, 24);
        line_record(b, 8u, T0);
    }
    PSX_RUN_ON(cpu, 0x80035144);

    // One character: a space is skipped.
    PSX_BH_BLOCK(cpu, 0x80035144, 3);
    {
        Blk b(cpu, 0x80035144u);
        b.lbu(V1, R(S0), S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 32u)
    PSX_BRANCH_END(cpu, 0x800351F4, 0x80035150)

    PSX_BH_BLOCK(cpu, 0x80035150, 20);
    {
        Blk b(cpu, 0x80035150u);
        const u32 cell = (R(V1) - 32u) & 0xFFu;
        b.set(T0, kRec);
        b.set(V0, (cell & 31u) * 8u);
        b.sb(V0, kRecU, T0);
        b.set(V0, (cell & 0xE0u) >> 2);
        b.sb(V0, kRecV, T0);
        sorter_args(b);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnFastSort, 0x800351F0);

    PSX_BH_BLOCK(cpu, 0x800351F0, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800351F4);

    PSX_BH_BLOCK(cpu, 0x800351F4, 8);
    {
        Blk b(cpu, 0x800351F4u);
        b.set(T0, kRec);
        line_step(b, T0);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    PSX_BRANCH_END(cpu, 0x80035144, 0x80035220)

    PSX_BH_BLOCK(cpu, 0x80035220, 5);
    {
        Blk b(cpu, 0x80035220u);
        b.restore(RA, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The same line in the 8 by 14 grid (cell c, 18 a row) through the
// quadrilateral sorter. s0 = the text pointer, s1 = the depth, s2 = the
// record.
void func_8003523C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003523C);

    PSX_BH_BLOCK(cpu, 0x8003523C, 46);
    {
        Blk b(cpu, 0x8003523Cu);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(RA, 28);
        line_record(b, 14u, S2);
    }
    PSX_RUN_ON(cpu, 0x800352F4);

    PSX_BH_BLOCK(cpu, 0x800352F4, 3);
    {
        Blk b(cpu, 0x800352F4u);
        b.lbu(V1, R(S0), S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 32u)
    PSX_BRANCH_END(cpu, 0x800353F0, 0x80035300)

    // u from c mod 18, then v from the byte read again.
    PSX_BH_BLOCK(cpu, 0x80035300, 36);
    {
        Blk b(cpu, 0x80035300u);
        for (int pass = 0; pass < 2; ++pass) {
            const u32 c = pass == 0 ? R(V1) : b.lbu(V1, R(S0), S0);
            const u64 prod = static_cast<u64>(c) * 0x38E38E39ull;
            cpu->hi = static_cast<u32>(prod >> 32);
            cpu->lo = static_cast<u32>(prod);
            psx_muldiv_set(cpu, psx_mult_latency_u(c));
            psx_muldiv_stall(cpu);
            const u32 q = cpu->hi >> 2;
            if (pass == 0) {
                b.set(V0, (c - 18u * q) * 8u);
                b.sb(V0, kRecU, S2);
            } else {
                b.set(V0, q * 14u);
                b.sb(V0, kRecV, S2);
            }
        }
        sorter_args(b);
        PSX_CYC_ESTIMATE(14);
    }
    PSX_CALL(cpu, kFnSpriteSort, 0x800353EC);

    PSX_BH_BLOCK(cpu, 0x800353EC, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800353F0);

    PSX_BH_BLOCK(cpu, 0x800353F0, 7);
    {
        Blk b(cpu, 0x800353F0u);
        line_step(b, S2);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    PSX_BRANCH_END(cpu, 0x800352F4, 0x80035408)

    PSX_BH_BLOCK(cpu, 0x80035408, 6);
    {
        Blk b(cpu, 0x80035408u);
        b.restore(RA, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
