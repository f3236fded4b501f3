// The player-handler unit "game_hand", fragment "quad": the effect quad
// carried by every actor (a textured, semi-transparent quadrilateral lying
// flat in its owner's horizontal plane, held twice, once per display
// buffer): its set-up, colour and semi-transparency, growth, extents, the
// reservation of records from the room work area and its drawing in 3-D.
// The set-up's 8-byte copies are unaligned word pairs; the fourth halfword
// of every corner is the set-up's unwritten stack halfword at sp+22.
#include <initializer_list>

#include "game_hand_frame.h"
#include "game_hand_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kFnInitPoly = 0x80062EA0u, kFnSemiTrans = 0x80062DECu;
constexpr u32 kFnTexPage = 0x80062B08u, kFnClut = 0x80062BD8u, kFnByteCopy = 0x800580BCu;
constexpr u32 kFnRotY = 0x8006D754u, kFnCompose = 0x80067C68u;
constexpr u32 kFnSetRot = 0x8006CD14u, kFnSetTrans = 0x8006CDA4u, kFnProject4 = 0x8006D164u;
constexpr u32 kFnLink = 0x80062D38u;
constexpr u32 kIdentity = 0x800B8B18u, kWorldToScreen = 0x800B8B70u;
constexpr u32 kLayer2 = 0x800C88C8u, kLayer3 = 0x800C88F0u, kHeaderSize = 20u;
constexpr u32 kWorkPointer = 0x800CAB1Cu;

// Record offsets.
constexpr u32 kPrim0 = 8u, kPrim1 = 48u, kCorner0 = 88u;

// Copies the 8 bytes at src (register rs, offset so) to dst (register
// rd, offset d) as two unaligned word pairs through t0 and t1.
inline void copy8(Blk& b, u32 rs, u32 so, u32 rd, u32 d) {
    CPUState* cpu = b.cpu;
    b.lw_u(T0, R(rs) + so, rs);
    b.lw_u(T1, R(rs) + so + 4u, rs);
    b.sw_u(T0, R(rd) + d, rd);
    b.sw_u(T1, R(rd) + d + 4u, rd);
}

// lh, negate, sh of the temporary vector's halfword at sp+off.
inline void negate_half(Blk& b, u32 off) {
    CPUState* cpu = b.cpu;
    b.lh(V0, R(SP) + off, SP);
    b.set(V0, 0u - R(V0));
    b.sh(V0, R(SP) + off, SP);
}

}  // namespace

// Set-up: a0 the offset vector, a1 the record, a2 half-width, a3 half-depth,
// colour in the scratchpad word 0x1F80001C.
void func_8003DDFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003DDFC);

    PSX_BH_BLOCK(cpu, 0x8003DDFC, 20);
    {
        Blk b(cpu, 0x8003DDFC);
        b.set(SP, R(SP) - 48u);
        for (u32 i = 0; i < 5; ++i) b.save(S0 + i, 24u + 4u * i);
        b.save(RA, 44u);
        b.set(S0, R(A0));
        b.set(S1, R(A1));
        b.set(S2, R(A2));
        b.set(S3, R(A3));
        b.set(S4, R(S1) + kPrim0);
        b.lw_g(V0, kSp1C);
        b.sw(V0, R(S1) + 12u, S1);
        b.set(A0, R(S4));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnInitPoly, 0x8003DE4C);

    PSX_BH_BLOCK(cpu, 0x8003DE4C, 4);
    R(A0) = R(S4);
    R(A1) = 1;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSemiTrans, 0x8003DE5C);

    PSX_BH_BLOCK(cpu, 0x8003DE5C, 6);
    R(A0) = 1;
    R(A1) = 2;
    R(A2) = 384;
    R(A3) = 256;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnTexPage, 0x8003DE74);

    PSX_BH_BLOCK(cpu, 0x8003DE74, 5);
    psx_bh_sh(cpu, 0x8003DE74, R(S1) + 30u, V0, S1);
    R(A0) = 0;
    R(A1) = 487;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnClut, 0x8003DE88);

    // Texture window, corners through the temporary vector, offset vector,
    // then the copy of primitive 0 to primitive 1.
    PSX_BH_BLOCK(cpu, 0x8003DE88, 56);
    {
        Blk b(cpu, 0x8003DE88);
        b.sh(V0, R(S1) + 22u, S1);
        const u32 uv[8][2] = {{20, 81}, {21, 200}, {28, 107}, {29, 200}, {36, 81}, {37, 229}, {44, 107}, {45, 229}};
        for (const auto& p : uv) {
            b.set(V0, p[1]);
            b.sb(V0, R(S1) + p[0], S1);
        }
        b.set(V0, 0u - psx_sext16(R(S2) & 0xFFFFu));
        b.sh(V0, R(SP) + 16u, SP);
        b.sh(ZR, R(SP) + 18u, SP);
        b.sh(S3, R(SP) + 20u, SP);
        copy8(b, SP, 16u, S1, kCorner0);
        negate_half(b, 16u);
        copy8(b, SP, 16u, S1, kCorner0 + 8u);
        negate_half(b, 16u);
        negate_half(b, 20u);
        copy8(b, SP, 16u, S1, kCorner0 + 16u);
        negate_half(b, 16u);
        copy8(b, SP, 16u, S1, kCorner0 + 24u);
        copy8(b, S0, 0u, S1, 0u);
        b.set(A0, R(S1) + kPrim1);
        b.set(A1, R(S4));
        b.set(A2, 40u);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnByteCopy, 0x8003DF68);

    PSX_BH_BLOCK(cpu, 0x8003DF68, 12);
    {
        Blk b(cpu, 0x8003DF68);
        b.restore(RA, 44u);
        for (u32 i = 5; i-- > 0;) b.restore(S0 + i, 24u + 4u * i);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 48u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Colour and semi-transparency of both primitives: a0 the record, a1 the
// flag, a3 the colour (a2 is not read).
void func_8003DFC0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003DFC0);

    PSX_BH_BLOCK(cpu, 0x8003DFC0, 14);
    {
        Blk b(cpu, 0x8003DFC0);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 16u);
        b.save(S1, 20u);
        b.save(S2, 24u);
        b.save(RA, 28u);
        b.set(S0, R(A0));
        b.set(S1, R(A1));
        b.set(S2, R(A3));
        b.set(A0, 1);
        b.set(A1, 2);
        b.set(A2, 384);
        b.set(A3, 256);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_CALL(cpu, kFnTexPage, 0x8003DFF8);

    PSX_BH_BLOCK(cpu, 0x8003DFF8, 5);
    psx_bh_sh(cpu, 0x8003DFF8, R(S0) + 30u, V0, S0);
    psx_bh_sh(cpu, 0x8003DFFC, R(S0) + 70u, V0, S0);
    R(A0) = R(S0) + kPrim0;
    R(A1) = R(S1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSemiTrans, 0x8003E00C);

    PSX_BH_BLOCK(cpu, 0x8003E00C, 4);
    R(A0) = R(S0) + kPrim1;
    R(A1) = R(S1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSemiTrans, 0x8003E01C);

    PSX_BH_BLOCK(cpu, 0x8003E01C, 17);
    {
        Blk b(cpu, 0x8003E01C);
        b.set(V1, R(S2) & 0x00FFFFFFu);
        for (u32 off : {12u, 52u}) {
            b.lw(V0, R(S0) + off, S0);
            b.set(V0, (R(V0) & 0xFF000000u) | R(V1));
            b.sw(V0, R(S0) + off, S0);
        }
        b.restore(RA, 28u);
        b.restore(S2, 24u);
        b.restore(S1, 20u);
        b.restore(S0, 16u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Growth: every corner's x by -a1/+a1, z by +a2/-a2 (16-bit wrap).
void func_8003E060(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003E060);

    PSX_BH_BLOCK(cpu, 0x8003E060, 25);
    {
        Blk b(cpu, 0x8003E060);
        const int sx[4] = {-1, 1, -1, 1}, sz[4] = {1, 1, -1, -1};
        for (u32 k = 0; k < 4; ++k) {
            const u32 c = kCorner0 + 8u * k;
            b.lhu(V0, R(A0) + c, A0);
            b.set(V0, sx[k] < 0 ? R(V0) - R(A1) : R(V0) + R(A1));
            b.sh(V0, R(A0) + c, A0);
            b.lhu(V1, R(A0) + c + 4u, A0);
            b.set(V1, sz[k] < 0 ? R(V1) - R(A2) : R(V1) + R(A2));
            b.sh(V1, R(A0) + c + 4u, A0);
        }
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Symmetric extents: x = -a1 / a1, z = a2 / -a2.
void func_8003E0C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003E0C4);

    PSX_BH_BLOCK(cpu, 0x8003E0C4, 11);
    {
        Blk b(cpu, 0x8003E0C4);
        b.set(V0, 0u - R(A1));
        b.set(V1, 0u - R(A2));
        b.sh(V0, R(A0) + kCorner0, A0);
        b.sh(A1, R(A0) + kCorner0 + 8u, A0);
        b.sh(V0, R(A0) + kCorner0 + 16u, A0);
        b.sh(A1, R(A0) + kCorner0 + 24u, A0);
        b.sh(A2, R(A0) + kCorner0 + 4u, A0);
        b.sh(A2, R(A0) + kCorner0 + 12u, A0);
        b.sh(V1, R(A0) + kCorner0 + 20u, A0);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    psx_bh_sh(cpu, 0x8003E0EC, R(A0) + kCorner0 + 28u, V1, A0);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Asymmetric extents: x from -a2 to a1, z from -(fifth) to a3.
void func_8003E0F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003E0F0);

    PSX_BH_BLOCK(cpu, 0x8003E0F0, 12);
    {
        Blk b(cpu, 0x8003E0F0);
        b.lw(V1, R(SP) + 16u, SP);
        b.set(V0, 0u - R(A2));
        b.set(V1, 0u - R(V1));
        b.sh(V0, R(A0) + kCorner0, A0);
        b.sh(A1, R(A0) + kCorner0 + 8u, A0);
        b.sh(V0, R(A0) + kCorner0 + 16u, A0);
        b.sh(A1, R(A0) + kCorner0 + 24u, A0);
        b.sh(A3, R(A0) + kCorner0 + 4u, A0);
        b.sh(A3, R(A0) + kCorner0 + 12u, A0);
        b.sh(V1, R(A0) + kCorner0 + 20u, A0);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    psx_bh_sh(cpu, 0x8003E11C, R(A0) + kCorner0 + 28u, V1, A0);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Drawing in 3-D: a0 the base position, a1 the record, a2 the height, a3
// the angle about the vertical axis.
void func_8003E120(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003E120);

    PSX_BH_BLOCK(cpu, 0x8003E120, 40);
    {
        Blk b(cpu, 0x8003E120);
        b.set(SP, R(SP) - 136u);
        b.save(S0, 120u);
        b.save(S1, 124u);
        b.save(S2, 128u);
        b.save(RA, 132u);
        b.set(S0, R(A0));
        b.set(S1, R(A1));
        b.set(S2, R(A3));
        b.set(T2, hi_of(kIdentity));
        for (u32 i = 0; i < 8; ++i) {
            b.lw(T0, kIdentity + 4u * i, T2);
            b.sw(T0, R(SP) + 40u + 4u * i, SP);
        }
        b.lh(V0, R(S1) + 0u, S1);
        b.lw(V1, R(S0) + 0u, S0);
        b.set(V0, R(V0) + R(V1));
        b.sw(V0, R(SP) + 60u, SP);
        b.set(A2, psx_sext16(R(A2) & 0xFFFFu));
        b.sw(A2, R(SP) + 64u, SP);
        b.lh(V0, R(S1) + 4u, S1);
        b.lw(V1, R(S0) + 8u, S0);
        b.set(V0, R(V0) + R(V1));
        b.sw(V0, R(SP) + 68u, SP);
        b.set(A0, psx_sext16(R(S2) & 0xFFFFu));
        b.set(A1, R(SP) + 40u);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_CALL(cpu, kFnRotY, 0x8003E1C0);

    PSX_BH_BLOCK(cpu, 0x8003E1C0, 5);
    R(A0) = kWorldToScreen;
    R(A1) = R(SP) + 40u;
    R(A2) = R(SP) + 72u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnCompose, 0x8003E1D4);

    PSX_BH_BLOCK(cpu, 0x8003E1D4, 3);
    R(A0) = R(SP) + 72u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSetRot, 0x8003E1E0);

    PSX_BH_BLOCK(cpu, 0x8003E1E0, 3);
    R(A0) = R(SP) + 72u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSetTrans, 0x8003E1EC);

    // The primitive of the current buffer; the four corners projected into it.
    PSX_BH_BLOCK(cpu, 0x8003E1EC, 26);
    {
        Blk b(cpu, 0x8003E1EC);
        b.lbu_g(V0, kBufferIndex);
        b.set(S0, R(S1) + kPrim0 + 40u * R(V0));
        for (u32 k = 0; k < 4; ++k) {
            b.set(V0, R(S0) + 8u + 8u * k);
            b.sw(V0, R(SP) + 16u + 4u * k, SP);
        }
        b.set(V0, R(SP) + 112u);
        b.sw(V0, R(SP) + 32u, SP);
        b.set(V0, R(SP) + 116u);
        b.sw(V0, R(SP) + 36u, SP);
        b.set(A0, R(S1) + kCorner0);
        b.set(A1, R(S1) + kCorner0 + 8u);
        b.set(A2, R(S1) + kCorner0 + 16u);
        b.set(A3, R(S1) + kCorner0 + 24u);
        PSX_CYC_ESTIMATE(11);
    }
    PSX_CALL(cpu, kFnProject4, 0x8003E254);

    PSX_BH_BLOCK(cpu, 0x8003E254, 5);
    R(V1) = R(V0);
    R(AT) = hi_of(kFlagWord1);
    psx_bh_lw(cpu, kFlagWord1, V0, AT);
    R(V0) = R(V0) & 8u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003E2B4, 0x8003E268)

    // Depth sorting into the second layer, entries 0 to 255.
    PSX_BH_BLOCK(cpu, 0x8003E268, 3);
    R(V0) = R(V1) < 4080u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003E278, 0x8003E274)

    PSX_BH_BLOCK(cpu, 0x8003E274, 1);
    R(V1) = 4080u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003E278);

    PSX_BH_BLOCK(cpu, 0x8003E278, 15);
    {
        Blk b(cpu, 0x8003E278);
        b.lbu_g(V0, kBufferIndex);
        b.set(V0, kLayer2 + kHeaderSize * R(V0));
        b.set(AT, hi_of(kLayer2));
        b.lw(V0, R(V0) + 4u, V0);
        b.set(A0, R(V0) + ((R(V1) >> 4) << 2));
        PSX_CYC_ESTIMATE(10);
    }
    PSX_GOTO(cpu, 0x8003E2D8);

    // Entry 1 of the third layer.
    PSX_BH_BLOCK(cpu, 0x8003E2B4, 9);
    {
        Blk b(cpu, 0x8003E2B4);
        b.lbu_g(V0, kBufferIndex);
        b.set(V0, kLayer3 + kHeaderSize * R(V0));
        b.lw(V0, R(V0) + 4u, V0);
        b.set(A0, R(V0) + 4u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x8003E2D8);

    PSX_BH_BLOCK(cpu, 0x8003E2D8, 3);
    R(A1) = R(S0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLink, 0x8003E2E4);

    PSX_BH_BLOCK(cpu, 0x8003E2E4, 8);
    {
        Blk b(cpu, 0x8003E2E4);
        b.restore(RA, 132u);
        b.restore(S2, 128u);
        b.restore(S1, 124u);
        b.restore(S0, 120u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 136u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Reservation: the work pointer advances by 120 bytes per record (low 8
// bits of a0), without a check against the end of the area.
void func_8003E304(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003E304);

    PSX_BH_BLOCK(cpu, 0x8003E304, 10);
    {
        Blk b(cpu, 0x8003E304);
        b.set(A0, R(A0) & 0xFFu);
        b.set(V0, ((R(A0) << 4) - R(A0)) << 3);
        b.lw_g(V1, kWorkPointer);
        b.set(V1, R(V1) + R(V0));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    psx_bh_sw(cpu, 0x8003E324, kWorkPointer, V1, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
