// The unit "game_coll", fragment "box": the room's collision block and its
// tests (set-up at room entry, the outcode of a point against a rectangle,
// the two box tests and the quadrant code), the current actor against the
// room boxes, a room object's two turned probe points against them, and the
// two point tests. Box routines are reached through CollisionHandlerTable
// as stored: a box whose type has no routine there (slots 0 and 2 hold 0,
// types above 5 read past the table) is called through whatever word the
// slot holds, as the game does.
#include "game_coll_frame.h"
#include "game_coll_rows.h"

using namespace gcoll;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kBlockWord = 76u;  // RoomDataPointer +76: the collision block

// The sign bit of v moved to bit `bit`.
inline u32 sign_to(u32 v, u32 bit) { return (v >> 31) << bit; }

// The four box edges of a1 loaded and grown by the margin in a2, the
// fifth argument (z min - m) stored at sp+16: the set-up of the outcode
// call shared by both box tests.
inline void box_edges(Blk& b) {
    CPUState* cpu = b.cpu;
    b.lhu(V0, R(A1) + 0u, A1);
    b.lhu(V1, R(A1) + 2u, A1);
    b.lhu(T0, R(A1) + 4u, A1);
    b.lhu(T1, R(A1) + 6u, A1);
    b.set(T1, R(T1) - R(A2));
    b.sw(T1, R(SP) + 16u, SP);
    b.set(A3, R(T0) - R(A2));
    b.set(V0, R(V0) + R(A2));
    b.set(V1, R(V1) + R(A2));
    b.set(A1, R(V0));
    b.set(A2, R(V1));
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up at room entry: box counts become run bounds, the handler table is
// filled. The loop counter lives in the scratchpad word 0x1F800000.
// ---------------------------------------------------------------------------
void func_8004F850(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F850);

    PSX_BH_BLOCK(cpu, 0x8004F850, 13);
    {
        Blk b(cpu, 0x8004F850);
        b.lw_g(V0, kRoomData);
        b.lw(A0, R(V0) + kBlockWord, V0);
        b.lw(V1, R(A0) + 4u, A0);
        b.set(V0, R(A0) + 24u);
        b.sw(V0, R(A0) + 4u, A0);
        b.set(A1, R(V1));
        b.set(A2, R(A0) + 8u);
        b.set(T0, R(A0) + 24u);
        b.sw_g(ZR, kSp0);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_RUN_ON(cpu, 0x8004F884);

    PSX_BH_BLOCK(cpu, 0x8004F884, 12);
    {
        Blk b(cpu, 0x8004F884);
        b.lw(V1, R(A2), A2);
        b.set(V0, (R(A1) << 1) + R(A1));
        b.set(V0, (R(V0) << 2) + R(T0));
        b.sw(V0, R(A2), A2);
        b.set(A2, R(A2) + 4u);
        b.set(A1, R(A1) + R(V1));
        b.lw_g(V0, kSp0);
        b.set(V0, R(V0) + 1u);
        b.sw_g(V0, kSp0);
        b.set(V0, static_cast<i32>(R(V0)) < 4 ? 1u : 0u);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004F884, 0x8004F8B4)

    PSX_BH_BLOCK(cpu, 0x8004F8B4, 18);
    {
        Blk b(cpu, 0x8004F8B4);
        b.set(V0, kFnCircle);
        b.sw_g(V0, kHandlerTable + 12u);
        b.set(V0, kFnPush);
        b.sw_g(V0, kHandlerTable + 4u);
        b.set(V0, kFnMarker);
        b.sw_g(V0, kHandlerTable + 16u);
        b.set(V0, kFnPush);
        b.sw_g(V0, kHandlerTable + 20u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Box test: the box type when the probe lies inside the box grown by the
// margin, else -1.
// ---------------------------------------------------------------------------
void func_8004F8FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F8FC);

    PSX_BH_BLOCK(cpu, 0x8004F8FC, 15);
    {
        Blk b(cpu, 0x8004F8FC);
        b.set(SP, R(SP) - 32u);
        b.set(A2, R(A2) & 0xFFFFu);
        b.save(S0, 24u);
        b.save(RA, 28u);
        b.set(S0, R(A1));
        box_edges(b);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnOutcode, 0x8004F938);

    PSX_BH_BLOCK(cpu, 0x8004F938, 2);
    {
        const u32 code = R(V0);
        R(V0) = 0xFFFFFFFFu;
        PSX_CYC_ESTIMATE(2);
        PSX_BRANCH_BEGIN(code != 0)
        PSX_BRANCH_END(cpu, 0x8004F944, 0x8004F940)
    }

    PSX_BH_BLOCK(cpu, 0x8004F940, 1);
    {
        Blk b(cpu, 0x8004F940);
        b.lbu(V0, R(S0) + 8u, S0);
    }
    PSX_RUN_ON(cpu, 0x8004F944);

    PSX_BH_BLOCK(cpu, 0x8004F944, 5);
    {
        Blk b(cpu, 0x8004F944);
        b.restore(RA, 28u);
        b.restore(S0, 24u);
        b.set(SP, R(SP) + 32u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Box flags test: the box's flags byte in bits 8..15 (sign-extended from 16
// bits) when the probe lies inside the grown box, else -1.
// ---------------------------------------------------------------------------
void func_8004F958(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F958);

    PSX_BH_BLOCK(cpu, 0x8004F958, 15);
    {
        Blk b(cpu, 0x8004F958);
        b.set(SP, R(SP) - 32u);
        b.set(A2, R(A2) & 0xFFFFu);
        b.save(S0, 24u);
        b.save(RA, 28u);
        b.set(S0, R(A1));
        box_edges(b);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnOutcode, 0x8004F994);

    PSX_BH_BLOCK(cpu, 0x8004F994, 2);
    {
        const u32 code = R(V0);
        R(V0) = 0xFFFFFFFFu;
        PSX_CYC_ESTIMATE(2);
        PSX_BRANCH_BEGIN(code != 0)
        PSX_BRANCH_END(cpu, 0x8004F9AC, 0x8004F99C)
    }

    PSX_BH_BLOCK(cpu, 0x8004F99C, 4);
    {
        Blk b(cpu, 0x8004F99C);
        b.lhu(V0, R(S0) + 10u, S0);
        b.set(V0, psx_sext16(R(V0) & 0xFF00u));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004F9AC);

    PSX_BH_BLOCK(cpu, 0x8004F9AC, 6);
    {
        Blk b(cpu, 0x8004F9AC);
        b.restore(RA, 28u);
        b.restore(S0, 24u);
        b.set(SP, R(SP) + 32u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Quadrant code of position a0 + offset a1 against the splits a2 (x) and a3
// (z): bit 1 = z below the z split, bit 0 = x below the x split.
// ---------------------------------------------------------------------------
void func_8004F9C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F9C4);

    PSX_BH_BLOCK(cpu, 0x8004F9C4, 15);
    {
        Blk b(cpu, 0x8004F9C4);
        b.lw(V0, R(A0) + 8u, A0);
        b.lh(V1, R(A1) + 4u, A1);
        b.lw(T0, R(A0) + 0u, A0);
        b.lh(T1, R(A1) + 0u, A1);
        b.set(V0, R(V0) + R(V1));
        b.set(V0, R(V0) - R(A3));
        b.set(V0, sign_to(R(V0), 1));
        b.set(T0, R(T0) + R(T1));
        b.set(T0, R(T0) - R(A2));
        b.set(T0, R(T0) >> 31);
        b.set(V0, R(V0) | R(T0));
        PSX_CYC_ESTIMATE(7);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Outcode of the probe (scratchpad base + the s16 offset at a0) against the
// rectangle a1 = x max, a2 = z max, a3 = x min, sp+16 = z min: bit 31 z above
// z max, 30 z below z min, 29 x above x max, 28 x below x min.
// ---------------------------------------------------------------------------
void func_8004FA00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004FA00);

    PSX_BH_BLOCK(cpu, 0x8004FA00, 25);
    {
        Blk b(cpu, 0x8004FA00);
        b.lh(V0, R(A0) + 0u, A0);
        b.set(AT, hi_of(kProbeBase));
        b.lw(V1, kProbeBase, AT);
        b.lh(T0, R(A0) + 4u, A0);
        b.lw(T1, kProbeBase + 8u, AT);
        b.lw(T2, R(SP) + 16u, SP);
        b.set(V1, R(V1) + R(V0));  // x
        b.set(T1, R(T1) + R(T0));  // z
        b.set(V0, sign_to(R(A2) - R(T1), 31));
        b.set(T0, sign_to(R(T1) - R(T2), 30));
        b.set(V0, R(V0) | R(T0));
        b.set(T0, sign_to(R(A1) - R(V1), 29));
        b.set(V0, R(V0) | R(T0));
        b.set(T0, sign_to(R(V1) - R(A3), 28));
        b.set(V0, R(V0) | R(T0));
        PSX_CYC_ESTIMATE(15);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// The current actor against the room boxes. s0 = position, s1 = margin,
// s2 = actor, s3 = box, s4 = address of the run's end word, s5 = blocking
// mask (halfword +10 bits 8..9), s6 = level value, s7 = the result given
// when no level value was met. The quadrant offset sits at sp+16.
// ---------------------------------------------------------------------------
namespace {

// L of a box without flag bit 0 for an actor in restricted mode: 1000 k +
// 100 h, 16 bits, sign-extended. The level value is -L | 1 when the level
// sign is set, else 1.
inline u32 box_level_l(u32 b9, u32 b10) { return psx_sext16(((b9 & 0x7Fu) * 1000u + b10 * 100u) & 0xFFFFu); }

// Saves s0..s7 and ra at sp+base.. (ra last).
inline void save_all(Blk& b, u32 base) {
    for (u32 r = S0; r <= S7; ++r) b.save(r, base + 4u * (r - S0));
    b.save(RA, base + 32u);
}
inline void restore_all(Blk& b, u32 base) {
    b.restore(RA, base + 32u);
    for (u32 r = S0; r <= S7; ++r) b.restore(r, base + 4u * (r - S0));
}

// Copies four words from src (in register base) to the probe base.
inline void copy_probe(Blk& b, u32 src, u32 base) {
    for (u32 k = 0; k < 4u; ++k) {
        b.lw(V0, src + 4u * k, base);
        b.sw_g(V0, kProbeBase + 4u * k);
    }
}

}  // namespace

void func_8004FA64(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004FA64);

    PSX_BH_BLOCK(cpu, 0x8004FA64, 34);
    {
        Blk b(cpu, 0x8004FA64);
        b.set(SP, R(SP) - 64u);
        save_all(b, 24u);
        b.set(S0, R(A0));
        b.set(S1, R(A1) & 0xFFFFu);
        b.lw_g(V0, kQuadOffset);
        b.lw_g(V1, kQuadOffset + 4u);
        b.sw(V0, R(SP) + 16u, SP);
        b.sw(V1, R(SP) + 20u, SP);
        b.lw_g(S2, kCurrentActor);
        b.lbu(V0, R(S2) + kMode, S2);
        b.set(V0, R(V0) & 0xF7u);
        b.sb(V0, R(S2) + kMode, S2);
        b.set(S5, 0);
        b.set(S6, 0);
        b.lbu(V0, R(S2) + kFlags, S2);
        b.set(V0, R(V0) & 4u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004FAF4, 0x8004FAEC)

    PSX_BH_BLOCK(cpu, 0x8004FAEC, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004FF4C);

    PSX_BH_BLOCK(cpu, 0x8004FAF4, 8);
    {
        Blk b(cpu, 0x8004FAF4);
        b.lw_g(V0, kRoomData);
        b.lw(V1, R(V0) + kBlockWord, V0);
        b.set(A0, R(S0));
        b.set(A1, R(SP) + 16u);
        b.lh(A2, R(V1) + 0u, V1);
        b.lh(A3, R(V1) + 2u, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnQuadrant, 0x8004FB14);

    PSX_BH_BLOCK(cpu, 0x8004FB14, 36);
    {
        Blk b(cpu, 0x8004FB14);
        b.set(T2, R(V0));
        b.sh_g(ZR, kProbeOffset);
        b.sh_g(ZR, kProbeOffset + 2u);
        b.sh_g(ZR, kProbeOffset + 4u);
        copy_probe(b, R(S0), S0);
        b.sw_g(ZR, kSpDetail);
        b.lw_g(V1, kRoomData);
        b.lw(V1, R(V1) + kBlockWord, V1);
        b.set(S4, R(V1) + 8u + (R(T2) << 2));
        b.lw(S3, R(S4) - 4u, S4);
        b.lw(V0, R(S4), S4);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004FCF8, 0x8004FBA4)

    // First pass: every box containing the position runs its routine.
    PSX_BH_BLOCK(cpu, 0x8004FBA4, 4);
    {
        Blk b(cpu, 0x8004FBA4);
        b.lbu(V0, R(S2) + kMode, S2);
        b.set(V0, R(V0) & 4u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004FC64, 0x8004FBB4)

    PSX_BH_BLOCK(cpu, 0x8004FBB4, 4);
    {
        Blk b(cpu, 0x8004FBB4);
        b.lhu(V0, R(S3) + 10u, S3);
        b.set(V0, R(V0) & 0x100u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004FC64, 0x8004FBC4)

    PSX_BH_BLOCK(cpu, 0x8004FBC4, 34);
    {
        Blk b(cpu, 0x8004FBC4);
        b.lbu(V0, R(S3) + 9u, S3);
        b.lbu(V1, R(S3) + 10u, S3);
        b.set(T0, box_level_l(R(V0), R(V1)));
        b.set(V0, R(V0) & 0x80u);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004FC5C, 0x8004FC4C)

    PSX_BH_BLOCK(cpu, 0x8004FC4C, 4);
    R(S6) = (0u - R(T0)) | 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8004FCE4);

    PSX_BH_BLOCK(cpu, 0x8004FC5C, 2);
    R(S6) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004FCE4);

    PSX_BH_BLOCK(cpu, 0x8004FC64, 4);
    {
        Blk b(cpu, 0x8004FC64);
        b.lbu(V0, R(S3) + 8u, S3);
        b.set(V1, 5);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8004FC84, 0x8004FC74)

    PSX_BH_BLOCK(cpu, 0x8004FC74, 4);
    {
        Blk b(cpu, 0x8004FC74);
        b.lbu(V0, R(S2) + kMode, S2);
        b.set(V0, R(V0) & 0x10u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004FCE4, 0x8004FC84)

    PSX_BH_BLOCK(cpu, 0x8004FC84, 6);
    R(A0) = kProbeOffset;
    R(A1) = R(S3);
    R(A2) = R(S1);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnBoxType, 0x8004FC9C);

    PSX_BH_BLOCK(cpu, 0x8004FC9C, 5);
    R(V1) = psx_sext16(R(V0) & 0xFFFFu);
    R(AT) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) == R(AT))
    PSX_BRANCH_END(cpu, 0x8004FCE4, 0x8004FCB0)

    PSX_BH_BLOCK(cpu, 0x8004FCB0, 9);
    {
        Blk b(cpu, 0x8004FCB0);
        b.set(V0, R(V0) << 2);
        b.set(AT, hi_of(kHandlerTable) + R(V0));
        b.lw(V0, R(AT) + (kHandlerTable - hi_of(kHandlerTable)), AT);
        b.set(A0, R(S3));
        b.set(A1, R(S2) + kX);
        b.set(A2, R(S2) + kSavedX);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL_REG(cpu, V0, 0x8004FCD4);

    PSX_BH_BLOCK(cpu, 0x8004FCD4, 4);
    {
        Blk b(cpu, 0x8004FCD4);
        b.lhu(V0, R(S3) + 10u, S3);
        b.set(V0, R(V0) & 0x300u);
        b.set(S5, R(S5) | R(V0));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004FCE4);

    PSX_BH_BLOCK(cpu, 0x8004FCE4, 5);
    {
        Blk b(cpu, 0x8004FCE4);
        b.set(S3, R(S3) + 12u);
        b.lw(V0, R(S4), S4);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004FBA4, 0x8004FCF8)

    PSX_BH_BLOCK(cpu, 0x8004FCF8, 3);
    R(V0) = R(S5) & 0xFFFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004FDC8, 0x8004FD04)

    PSX_BH_BLOCK(cpu, 0x8004FD04, 1);
    R(S7) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8004FD08);

    // Accept: the distance moved, then the position becomes the saved one.
    PSX_BH_BLOCK(cpu, 0x8004FD08, 24);
    {
        Blk b(cpu, 0x8004FD08);
        b.lw(V0, R(S2) + kX, S2);
        b.lh(V1, R(S2) + kSavedX, S2);
        b.lw(T0, R(S2) + kZ, S2);
        b.lh(T1, R(S2) + kSavedZ, S2);
        b.set(V0, R(V0) - R(V1));
        b.set(T0, R(T0) - R(T1));
        b.mul(V0, R(V0), R(V0));
        b.mul(T0, R(T0), R(T0));
        b.set(A0, R(V0) + R(T0));
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x8004FD68);

    PSX_BH_BLOCK(cpu, 0x8004FD68, 12);
    {
        Blk b(cpu, 0x8004FD68);
        b.sw_g(V0, kSpDistance);
        b.lw(V0, R(S2) + kX, S2);
        b.sh(V0, R(S2) + kSavedX, S2);
        b.lw(V0, R(S2) + kY, S2);
        b.sh(V0, R(S2) + kSavedY, S2);
        b.lw(V0, R(S2) + kZ, S2);
        b.sh(V0, R(S2) + kSavedZ, S2);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004FD98);

    // The result: 3 with the level value in 0x1F80001C, else s7.
    PSX_BH_BLOCK(cpu, 0x8004FD98, 3);
    R(V0) = R(S6) & 0xFFFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004FDC0, 0x8004FDA4)

    PSX_BH_BLOCK(cpu, 0x8004FDA4, 7);
    {
        Blk b(cpu, 0x8004FDA4);
        b.set(V0, psx_sext16(R(S6) & 0xFFFFu));
        b.sw_g(V0, kSpDetail);
        b.set(V0, 3);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_GOTO(cpu, 0x8004FF4C);

    PSX_BH_BLOCK(cpu, 0x8004FDC0, 2);
    R(V0) = R(S7);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004FF4C);

    // Second pass: the moved position against the same run, no routines.
    PSX_BH_BLOCK(cpu, 0x8004FDC8, 32);
    {
        Blk b(cpu, 0x8004FDC8);
        copy_probe(b, R(S2) + kX, S2);
        b.sw_g(ZR, kSpDetail);
        b.set(S5, 0);
        b.lw(S3, R(S4) - 4u, S4);
        b.lw(V0, R(S4), S4);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004FEF8, 0x8004FE48)

    PSX_BH_BLOCK(cpu, 0x8004FE48, 4);
    {
        Blk b(cpu, 0x8004FE48);
        b.lbu(V0, R(S3) + 8u, S3);
        b.set(V1, 4);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8004FEE4, 0x8004FE58)

    PSX_BH_BLOCK(cpu, 0x8004FE58, 3);
    R(V1) = 5;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8004FE74, 0x8004FE64)

    PSX_BH_BLOCK(cpu, 0x8004FE64, 4);
    {
        Blk b(cpu, 0x8004FE64);
        b.lbu(V0, R(S2) + kMode, S2);
        b.set(V0, R(V0) & 0x10u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004FEE4, 0x8004FE74)

    PSX_BH_BLOCK(cpu, 0x8004FE74, 4);
    {
        Blk b(cpu, 0x8004FE74);
        b.lbu(V0, R(S2) + kMode, S2);
        b.set(V0, R(V0) & 4u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004FE94, 0x8004FE84)

    PSX_BH_BLOCK(cpu, 0x8004FE84, 4);
    {
        Blk b(cpu, 0x8004FE84);
        b.lhu(V0, R(S3) + 10u, S3);
        b.set(V0, R(V0) & 0x100u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004FEE4, 0x8004FE94)

    PSX_BH_BLOCK(cpu, 0x8004FE94, 6);
    R(A0) = kProbeOffset;
    R(A1) = R(S3);
    R(A2) = R(S1);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnBoxType, 0x8004FEAC);

    PSX_BH_BLOCK(cpu, 0x8004FEAC, 3);
    R(V1) = R(V0) & 0x8000u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8004FEE4, 0x8004FEB8)

    PSX_BH_BLOCK(cpu, 0x8004FEB8, 6);
    {
        Blk b(cpu, 0x8004FEB8);
        b.lhu(V1, R(S3) + 10u, S3);
        b.set(V1, R(V1) & 0x300u);
        b.set(S5, R(S5) | R(V1));
        b.set(T0, 3);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(T0))
    PSX_BRANCH_END(cpu, 0x8004FEE4, 0x8004FED0)

    PSX_BH_BLOCK(cpu, 0x8004FED0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8004FEE4, 0x8004FED8)

    PSX_BH_BLOCK(cpu, 0x8004FED8, 3);
    {
        Blk b(cpu, 0x8004FED8);
        b.set(V0, 1);
        b.sw_g(V0, kSpDetail);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004FEE4);

    PSX_BH_BLOCK(cpu, 0x8004FEE4, 5);
    {
        Blk b(cpu, 0x8004FEE4);
        b.set(S3, R(S3) + 12u);
        b.lw(V0, R(S4), S4);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004FE48, 0x8004FEF8)

    PSX_BH_BLOCK(cpu, 0x8004FEF8, 4);
    {
        Blk b(cpu, 0x8004FEF8);
        b.lw_g(V0, kSpDetail);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004FD04, 0x8004FF08)

    PSX_BH_BLOCK(cpu, 0x8004FF08, 3);
    R(V0) = R(S5) & 0xFFFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004FF1C, 0x8004FF14)

    PSX_BH_BLOCK(cpu, 0x8004FF14, 2);
    R(S7) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004FD08);

    // Set back: x and z from the saved position, the saved y from y.
    PSX_BH_BLOCK(cpu, 0x8004FF1C, 12);
    {
        Blk b(cpu, 0x8004FF1C);
        b.sw_g(ZR, kSpDistance);
        b.lh(V0, R(S2) + kSavedX, S2);
        b.sw(V0, R(S2) + kX, S2);
        b.lw(V0, R(S2) + kY, S2);
        b.sh(V0, R(S2) + kSavedY, S2);
        b.lh(V0, R(S2) + kSavedZ, S2);
        b.sw(V0, R(S2) + kZ, S2);
        b.set(S7, 2);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x8004FD98);

    PSX_BH_BLOCK(cpu, 0x8004FF4C, 54);
    {
        Blk b(cpu, 0x8004FF4C);
        restore_all(b, 24u);
        b.set(SP, R(SP) + 64u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// A room object's two turned probe points against the room boxes. Frame
// (112 bytes): P0 sp+16, P1 sp+32 (s32 x, y, z, w), Q0 sp+48, Q1 sp+56 (s16
// x, y, z), B0 sp+64, B1 sp+66, the end words of the two runs sp+68, sp+72,
// s0..s7 sp+76.., ra sp+108. s0/s1 = the offsets, s2 = the object, s3 = box,
// s4 = address of the run's end word, s5 = probe index (1, then 0; later
// the accepted result), s6 = Pi, s7 = Qi.
// ---------------------------------------------------------------------------
namespace {

constexpr u32 kFrameP = 16u, kFrameQ = 48u, kFrameB = 64u, kFrameRun = 68u, kFrameSave = 76u;

// The identity matrix copied to the work matrix.
inline void copy_identity(Blk& b) {
    for (u32 k = 0; k < 8u; ++k) {
        b.lw_g(T0, kIdentity + 4u * k);
        b.sw_g(T0, kWorkMatrix + 4u * k);
    }
}

// Types 4 and 5 are never tested here.
inline bool skipped_type(u32 t) { return t - 4u < 2u; }

}  // namespace

void func_80050024(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80050024);

    PSX_BH_BLOCK(cpu, 0x80050024, 20);
    {
        Blk b(cpu, 0x80050024);
        b.set(SP, R(SP) - 112u);
        save_all(b, kFrameSave);
        b.set(S0, R(A0));
        b.set(S1, R(A1));
        b.sh(ZR, R(SP) + kFrameB, SP);
        b.sh(ZR, R(SP) + kFrameB + 2u, SP);
        b.lw_g(S2, kCurrentActor);
        b.lbu(V0, R(S2) + kFlags, S2);
        b.set(V0, R(V0) & 4u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005007C, 0x80050074)

    PSX_BH_BLOCK(cpu, 0x80050074, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80050558);

    PSX_BH_BLOCK(cpu, 0x8005007C, 27);
    {
        Blk b(cpu, 0x8005007C);
        copy_identity(b);
        b.lh(A0, R(S2) + kFacing, S2);
        b.set(A1, kWorkMatrix);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnRotY, 0x800500E8);

    PSX_BH_BLOCK(cpu, 0x800500E8, 6);
    R(A0) = kWorkMatrix;
    R(A1) = R(S0);
    R(A2) = R(SP) + kFrameP;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnApply, 0x80050100);

    PSX_BH_BLOCK(cpu, 0x80050100, 5);
    R(A0) = kWorkMatrix;
    R(A1) = R(S1);
    R(A2) = R(SP) + kFrameP + 16u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnApply, 0x80050114);

    PSX_BH_BLOCK(cpu, 0x80050114, 21);
    {
        Blk b(cpu, 0x80050114);
        copy_identity(b);
        b.lh(A0, R(S2) + kSavedFacing, S2);
        b.set(A1, kWorkMatrix);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnRotY, 0x80050168);

    PSX_BH_BLOCK(cpu, 0x80050168, 5);
    R(A0) = kWorkMatrix;
    R(A1) = R(S0);
    R(A2) = R(SP) + kFrameQ;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnApplyShort, 0x8005017C);

    PSX_BH_BLOCK(cpu, 0x8005017C, 5);
    R(A0) = kWorkMatrix;
    R(A1) = R(S1);
    R(A2) = R(SP) + kFrameQ + 8u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnApplyShort, 0x80050190);

    // Q0 and Q1 move by the saved x and z (16 bits); probe 1 first.
    PSX_BH_BLOCK(cpu, 0x80050190, 20);
    {
        Blk b(cpu, 0x80050190);
        for (u32 q = 0; q < 2u; ++q) {
            const u32 at = R(SP) + kFrameQ + 8u * q;
            b.lhu(V0, R(S2) + kSavedX, S2);
            b.lhu(V1, at + 0u, SP);
            b.set(V0, R(V0) + R(V1));
            b.sh(V0, at + 0u, SP);
            b.lhu(V0, R(S2) + kSavedZ, S2);
            b.lhu(V1, at + 4u, SP);
            b.set(V0, R(V0) + R(V1));
            b.sh(V0, at + 4u, SP);
        }
        b.set(S5, 1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x800501E0);

    // Probe i: its point from the object's position as it stands now.
    PSX_BH_BLOCK(cpu, 0x800501E0, 37);
    {
        Blk b(cpu, 0x800501E0);
        b.set(S6, R(SP) + kFrameP + (R(S5) << 4));
        b.set(S7, R(SP) + kFrameQ + (R(S5) << 3));
        b.lw(V0, R(S2) + kX, S2);
        b.lw(V1, R(S6) + 0u, S6);
        b.set(V0, R(V0) + R(V1));
        b.sw(V0, R(S6) + 0u, S6);
        b.lw(V0, R(S2) + kZ, S2);
        b.lw(V1, R(S6) + 8u, S6);
        b.set(V0, R(V0) + R(V1));
        b.sw(V0, R(S6) + 8u, S6);
        b.sh_g(ZR, kProbeOffset);
        b.sh_g(ZR, kProbeOffset + 2u);
        b.sh_g(ZR, kProbeOffset + 4u);
        b.lw_g(V0, kRoomData);
        b.lw(V1, R(V0) + kBlockWord, V0);
        b.set(A0, R(S6));
        b.set(A1, kProbeOffset);
        b.lh(A2, R(V1) + 0u, V1);
        b.lh(A3, R(V1) + 2u, V1);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnQuadrant, 0x80050274);

    PSX_BH_BLOCK(cpu, 0x80050274, 20);
    {
        Blk b(cpu, 0x80050274);
        b.sw_g(V0, kSp0);
        b.lw_g(V1, kRoomData);
        b.lw(V1, R(V1) + kBlockWord, V1);
        b.set(S4, R(V1) + 8u + (R(V0) << 2));
        b.sw(S4, R(SP) + kFrameRun + (R(S5) << 2), SP);
        copy_probe(b, R(S6), S6);
        b.lw(S3, R(S4) - 4u, S4);
        b.lw(V0, R(S4), S4);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800503B8, 0x800502C4)

    PSX_BH_BLOCK(cpu, 0x800502C4, 5);
    {
        Blk b(cpu, 0x800502C4);
        b.lbu(V0, R(S3) + 8u, S3);
        b.set(V1, skipped_type(R(V0)) ? 1u : 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x800503A4, 0x800502D8)

    PSX_BH_BLOCK(cpu, 0x800502D8, 23);
    {
        Blk b(cpu, 0x800502D8);
        b.lw(V0, R(S2) + kParams, S2);
        b.lhu(A2, R(V0) + 10u, V0);
        b.set(A0, kProbeOffset);
        b.set(A1, R(S3));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnBoxType, 0x80050334);

    PSX_BH_BLOCK(cpu, 0x80050334, 7);
    {
        Blk b(cpu, 0x80050334);
        b.set(V0, psx_sext16(R(V0) & 0xFFFFu));
        b.sw_g(V0, kSp0);
        b.set(V1, 0xFFFFFFFFu);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x800503A4, 0x80050350)

    PSX_BH_BLOCK(cpu, 0x80050350, 11);
    {
        Blk b(cpu, 0x80050350);
        b.set(V0, R(V0) << 2);
        b.set(AT, hi_of(kHandlerTable) + R(V0));
        b.lw(V0, R(AT) + (kHandlerTable - hi_of(kHandlerTable)), AT);
        b.set(A0, R(S3));
        b.set(A1, R(S6));
        b.set(A2, R(S7));
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL_REG(cpu, V0, 0x8005037C);

    PSX_BH_BLOCK(cpu, 0x8005037C, 10);
    {
        Blk b(cpu, 0x8005037C);
        b.lhu(V0, R(S3) + 10u, S3);
        b.set(V0, (R(V0) & 0x300u) >> 8);
        b.set(T0, R(SP) + kFrameB + (R(S5) << 1));
        b.lhu(V1, R(T0), T0);
        b.set(V1, R(V1) | R(V0));
        b.sh(V1, R(T0), T0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x800503A4);

    PSX_BH_BLOCK(cpu, 0x800503A4, 5);
    {
        Blk b(cpu, 0x800503A4);
        b.set(S3, R(S3) + 12u);
        b.lw(V0, R(S4), S4);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800502C4, 0x800503B8)

    PSX_BH_BLOCK(cpu, 0x800503B8, 3);
    R(S5) = R(S5) - 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S5)) >= 0)
    PSX_BRANCH_END(cpu, 0x800501E0, 0x800503C4)

    // Decision: B0 = 0 accepts with B1.
    PSX_BH_BLOCK(cpu, 0x800503C4, 3);
    {
        Blk b(cpu, 0x800503C4);
        b.lhu(V0, R(SP) + kFrameB, SP);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800503D8, 0x800503D0)

    PSX_BH_BLOCK(cpu, 0x800503D0, 2);
    {
        Blk b(cpu, 0x800503D0);
        b.lhu(S5, R(SP) + kFrameB + 2u, SP);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80050500);

    // Probe 1 again, at the point the first pass left, without routines.
    PSX_BH_BLOCK(cpu, 0x800503D8, 16);
    {
        Blk b(cpu, 0x800503D8);
        copy_probe(b, R(SP) + kFrameP + 16u, SP);
        b.lw(S4, R(SP) + kFrameRun + 4u, SP);
        b.lw(S3, R(S4) - 4u, S4);
        b.lw(V0, R(S4), S4);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800504F0, 0x80050418)

    PSX_BH_BLOCK(cpu, 0x80050418, 5);
    {
        Blk b(cpu, 0x80050418);
        b.lbu(V0, R(S3) + 8u, S3);
        b.set(V1, skipped_type(R(V0)) ? 1u : 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x800504DC, 0x8005042C)

    PSX_BH_BLOCK(cpu, 0x8005042C, 34);
    {
        Blk b(cpu, 0x8005042C);
        b.lw(V0, R(S2) + kParams, S2);
        b.lhu(A2, R(V0) + 10u, V0);
        b.set(A0, kProbeOffset);
        b.set(A1, R(S3));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnBoxType, 0x800504B4);

    PSX_BH_BLOCK(cpu, 0x800504B4, 3);
    R(V0) = R(V0) & 0x8000u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800504DC, 0x800504C0)

    PSX_BH_BLOCK(cpu, 0x800504C0, 7);
    {
        Blk b(cpu, 0x800504C0);
        b.lhu(V0, R(S3) + 10u, S3);
        b.set(V0, (R(V0) & 0x300u) >> 8);
        b.lhu(V1, R(SP) + kFrameB + 2u, SP);
        b.set(V1, R(V1) | R(V0));
        b.sh(V1, R(SP) + kFrameB + 2u, SP);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x800504DC);

    PSX_BH_BLOCK(cpu, 0x800504DC, 5);
    {
        Blk b(cpu, 0x800504DC);
        b.set(S3, R(S3) + 12u);
        b.lw(V0, R(S4), S4);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80050418, 0x800504F0)

    PSX_BH_BLOCK(cpu, 0x800504F0, 3);
    {
        Blk b(cpu, 0x800504F0);
        b.lhu(V0, R(SP) + kFrameB + 2u, SP);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80050530, 0x800504FC)

    PSX_BH_BLOCK(cpu, 0x800504FC, 1);
    R(S5) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80050500);

    // Accept: x, y, z and the facing become the saved ones.
    PSX_BH_BLOCK(cpu, 0x80050500, 12);
    {
        Blk b(cpu, 0x80050500);
        b.lw(V0, R(S2) + kX, S2);
        b.sh(V0, R(S2) + kSavedX, S2);
        b.lw(V0, R(S2) + kY, S2);
        b.sh(V0, R(S2) + kSavedY, S2);
        b.lw(V0, R(S2) + kZ, S2);
        b.sh(V0, R(S2) + kSavedZ, S2);
        b.lh(V0, R(S2) + kFacing, S2);
        b.sh(V0, R(S2) + kSavedFacing, S2);
        b.set(V0, R(S5));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x80050558);

    // Revert: x, z and the facing from the saved ones; the saved y from y.
    PSX_BH_BLOCK(cpu, 0x80050530, 10);
    {
        Blk b(cpu, 0x80050530);
        b.lh(V0, R(S2) + kSavedX, S2);
        b.sw(V0, R(S2) + kX, S2);
        b.lh(V0, R(S2) + kSavedZ, S2);
        b.sw(V0, R(S2) + kZ, S2);
        b.lh(V0, R(S2) + kSavedFacing, S2);
        b.sh(V0, R(S2) + kFacing, S2);
        b.lw(V0, R(S2) + kY, S2);
        b.sh(V0, R(S2) + kSavedY, S2);
        b.set(V0, 0x80);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80050558);

    PSX_BH_BLOCK(cpu, 0x80050558, 16);
    {
        Blk b(cpu, 0x80050558);
        restore_all(b, kFrameSave);
        b.set(SP, R(SP) + 112u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Point tests: the blocking bits of the boxes of the point's quadrant that
// contain position a0 + offset a1, grown by a margin (0 for func_80050598,
// a2 for func_800506C0); 1 as soon as one box has both bits. s0 = position,
// s1 = offset, s2 = margin, s3 = box, s4 = flags, s5 = the run's end word.
// ---------------------------------------------------------------------------
void func_80050598(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80050598);

    PSX_BH_BLOCK(cpu, 0x80050598, 20);
    {
        Blk b(cpu, PSX_ENTRY_func_80050598);
        b.set(SP, R(SP) - 48u);
        for (u32 r = S0; r <= S5; ++r) b.save(r, 16u + 4u * (r - S0));
        b.save(RA, 40u);
        b.set(S0, R(A0));
        b.set(S1, R(A1));
        b.set(S2, 0u);
        b.lw_g(V0, kRoomData);
        b.lw(V1, R(V0) + kBlockWord, V0);
        b.lh(A2, R(V1) + 0u, V1);
        b.lh(A3, R(V1) + 2u, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnQuadrant, 0x800505E8);

    PSX_BH_BLOCK(cpu, 0x800505E8, 24);
    {
        Blk b(cpu, 0x800505E8);
        b.set(T2, R(V0));
        b.set(S4, 0);
        b.lw_g(V1, kRoomData);
        b.lw(V1, R(V1) + kBlockWord, V1);
        copy_probe(b, R(S0), S0);
        b.set(S5, R(V1) + 8u + (psx_sext16(R(T2) & 0xFFFFu) << 2));
        b.lw(S3, R(S5) - 4u, S5);
        b.lw(V0, R(S5), S5);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005069C, 0x80050648)

    PSX_BH_BLOCK(cpu, 0x80050648, 5);
    R(A0) = R(S1);
    R(A1) = R(S3);
    R(A2) = R(S2) & 0xFFFFu;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnBoxFlags, 0x8005065C);

    PSX_BH_BLOCK(cpu, 0x8005065C, 4);
    R(V1) = R(V0) & 0xFFFFu;
    R(T0) = 0xFFFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) == R(T0))
    PSX_BRANCH_END(cpu, 0x80050688, 0x8005066C)

    PSX_BH_BLOCK(cpu, 0x8005066C, 5);
    R(V0) = R(V0) & 0x300u;
    R(S4) = R(S4) | R(V0);
    R(V1) = 0x300u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80050688, 0x80050680)

    PSX_BH_BLOCK(cpu, 0x80050680, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800506A0);

    PSX_BH_BLOCK(cpu, 0x80050688, 5);
    {
        Blk b(cpu, 0x80050688);
        b.set(S3, R(S3) + 12u);
        b.lw(V0, R(S5), S5);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80050648, 0x8005069C)

    PSX_BH_BLOCK(cpu, 0x8005069C, 1);
    R(V0) = R(S4) & 0xFFFFu;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800506A0);

    PSX_BH_BLOCK(cpu, 0x800506A0, 8);
    {
        Blk b(cpu, 0x800506A0);
        b.restore(RA, 40u);
        for (u32 r = S0; r <= S5; ++r) b.restore(r, 16u + 4u * (r - S0));
        b.set(SP, R(SP) + 48u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

void func_800506C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800506C0);

    PSX_BH_BLOCK(cpu, 0x800506C0, 20);
    {
        Blk b(cpu, PSX_ENTRY_func_800506C0);
        b.set(SP, R(SP) - 48u);
        for (u32 r = S0; r <= S5; ++r) b.save(r, 16u + 4u * (r - S0));
        b.save(RA, 40u);
        b.set(S0, R(A0));
        b.set(S1, R(A1));
        b.set(S2, R(A2));
        b.lw_g(V0, kRoomData);
        b.lw(V1, R(V0) + kBlockWord, V0);
        b.lh(A2, R(V1) + 0u, V1);
        b.lh(A3, R(V1) + 2u, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnQuadrant, 0x80050710);

    PSX_BH_BLOCK(cpu, 0x80050710, 24);
    {
        Blk b(cpu, 0x80050710);
        b.set(T2, R(V0));
        b.set(S4, 0);
        b.lw_g(V1, kRoomData);
        b.lw(V1, R(V1) + kBlockWord, V1);
        copy_probe(b, R(S0), S0);
        b.set(S5, R(V1) + 8u + (psx_sext16(R(T2) & 0xFFFFu) << 2));
        b.lw(S3, R(S5) - 4u, S5);
        b.lw(V0, R(S5), S5);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800507C4, 0x80050770)

    PSX_BH_BLOCK(cpu, 0x80050770, 5);
    R(A0) = R(S1);
    R(A1) = R(S3);
    R(A2) = R(S2) & 0xFFFFu;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnBoxFlags, 0x80050784);

    PSX_BH_BLOCK(cpu, 0x80050784, 4);
    R(V1) = R(V0) & 0xFFFFu;
    R(T0) = 0xFFFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) == R(T0))
    PSX_BRANCH_END(cpu, 0x800507B0, 0x80050794)

    PSX_BH_BLOCK(cpu, 0x80050794, 5);
    R(V0) = R(V0) & 0x300u;
    R(S4) = R(S4) | R(V0);
    R(V1) = 0x300u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x800507B0, 0x800507A8)

    PSX_BH_BLOCK(cpu, 0x800507A8, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800507C8);

    PSX_BH_BLOCK(cpu, 0x800507B0, 5);
    {
        Blk b(cpu, 0x800507B0);
        b.set(S3, R(S3) + 12u);
        b.lw(V0, R(S5), S5);
        b.set(V0, R(S3) < R(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80050770, 0x800507C4)

    PSX_BH_BLOCK(cpu, 0x800507C4, 1);
    R(V0) = R(S4) & 0xFFFFu;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800507C8);

    PSX_BH_BLOCK(cpu, 0x800507C8, 10);
    {
        Blk b(cpu, 0x800507C8);
        b.restore(RA, 40u);
        for (u32 r = S0; r <= S5; ++r) b.restore(r, 16u + 4u * (r - S0));
        b.set(SP, R(SP) + 48u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
