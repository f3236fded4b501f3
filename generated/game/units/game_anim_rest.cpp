// The game's animation unit "game_anim", fragment "rest": the rest pose of
// the current actor's parts (identity rotation, the KeyframeData's rest
// offsets, angles and extra values 0), the one-part reset that hands a
// part back to the keyframe step, and the carve of an actor's PartState
// array from the room work area.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_anim_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kMatrixWords = 8u;
constexpr u32 kResetKeep = 0xEBu;  // clears 0x04 and 0x10
}  // namespace

// Rest pose of every part of the current actor.
void func_8002FD7C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002FD7C);

    PSX_BH_BLOCK(cpu, 0x8002FD7C, 9);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, A0, AT);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x8002FD88, R(A0) + kActRefPart, V0, A0);
    psx_bh_lbu(cpu, R(A0) + kActParts, A1, A0);
    R(T0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(A1) == 0)
    PSX_BRANCH_END(cpu, 0x8002FE4C, 0x8002FDA0)

    PSX_BH_BLOCK(cpu, 0x8002FDA0, 4);
    psx_bh_lw(cpu, R(A0) + kActPartStates, A2, A0);
    psx_bh_lw(cpu, R(A0) + kActKeyframes, A3, A0);
    R(A3) = R(A3) + kKfRest;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002FDB0);

    // Part i: the identity matrix, the rest offsets, zero angles and extras.
    PSX_BH_BLOCK(cpu, 0x8002FDB0, 38);
    R(T1) = kIdentityMatrix;
    for (u32 w = 0; w < kMatrixWords; ++w) {
        psx_bh_lw(cpu, R(T1) + 4u * w, T2, T1);
        psx_bh_sw(cpu, 0x8002FDB8 + 8u * w, R(A2) + kPartMatrix + 4u * w, T2, A2);
    }
    for (u32 c = 0; c < 3; ++c) {
        psx_bh_lh(cpu, R(A3) + 2u * c, T2, A3);
        psx_bh_sw(cpu, 0x8002FDF8 + 8u * c, R(A2) + kPartTx + 4u * c, T2, A2);
    }
    for (u32 c = 0; c < 3; ++c) {
        psx_bh_sh(cpu, 0x8002FE10 + 4u * c, R(A2) + kPartAngles + 2u * c, ZR, A2);
        psx_bh_sh(cpu, 0x8002FE1C + 4u * c, R(A2) + kPartExtra + 2u * c, ZR, A2);
    }
    R(T0) = (R(T0) + 1u) & 0xFFu;
    R(A2) = R(A2) + kPartBytes;
    R(A3) = R(A3) + 6u;
    R(V0) = R(T0) < R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002FDB0, 0x8002FE4C)

    PSX_BH_BLOCK(cpu, 0x8002FE4C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// One part back to its rest offset, driven by the keyframe step again;
// a0 = part index (low byte).
void func_8002FE54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002FE54);

    PSX_BH_BLOCK(cpu, 0x8002FE54, 27);
    R(A0) = R(A0) & 0xFFu;
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, V1, AT);
    psx_bh_lw(cpu, R(V1) + kActPartStates, A1, V1);
    R(A1) = R(A1) + mul32(R(A0), kPartBytes);
    psx_bh_lw(cpu, R(V1) + kActKeyframes, A2, V1);
    R(A2) = R(A2) + kKfRest + mul32(R(A0), 6u);
    psx_bh_lbu(cpu, R(A1) + kPartFlags, V0, A1);
    R(V0) = (R(V0) & kResetKeep) | kPartRecompose;
    psx_bh_sb(cpu, 0x8002FE80, R(A1) + kPartFlags, V0, A1);
    for (u32 c = 0; c < 3; ++c) {
        psx_bh_lh(cpu, R(A2) + 2u * c, V0, A2);
        psx_bh_sw(cpu, 0x8002FE88 + 8u * c, R(A1) + kPartTx + 4u * c, V0, A1);
    }
    PSX_CYC_ESTIMATE(11);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The PartState array of actor a0 (records of a1 bytes, rounded down to a
// multiple of 4) from the room work area; result the new bump pointer.
void func_80030000(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030000);

    PSX_BH_BLOCK(cpu, 0x80030000, 18);
    psx_bh_lw(cpu, R(A0) + kActKeyframes, V0, A0);
    psx_bh_lhu(cpu, R(V0) + kKfPartCount, V0, V0);
    psx_bh_sb(cpu, 0x80030008, R(A0) + kActParts, V0, A0);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kWorkBufferPointer, V1, AT);
    psx_bh_sw(cpu, 0x80030014, R(A0) + kActPartStates, V1, A0);
    psx_bh_lbu(cpu, R(A0) + kActParts, V0, A0);
    R(A1) = (R(A1) & 0xFFFFu) >> 2;
    {
        const PsxHiLo p = psx_mult(R(A1), R(V0));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        R(V0) = R(V1) + (p.lo << 2);
    }
    psx_bh_sw(cpu, 0x80030034, kWorkBufferPointer, V0, AT);
    PSX_CYC_ESTIMATE(8);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
