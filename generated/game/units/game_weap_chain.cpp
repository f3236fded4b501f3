// The player-handler unit "game_weap", fragment "chain": the part selection
// of the current actor and the part-chain anchor, which rebuilds the
// actor's matrix from its angles, composes the world matrix of the end of
// chain c (parts 0, 2, 3c+3, 3c+4, 3c+5) in the scratchpad and moves the
// actor on x and z so that the chain's end keeps the world x and z stored
// in its part state. The anchor is compiled as four pieces that continue
// into one another.
#include "game_hand_frame.h"
#include "game_weap_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kFnRotMatrix = 0x8006D234u, kFnCompose = 0x80067C68u, kFnComposeInPlace = 0x80067D80u;

}  // namespace

// Part selection: the actor's +156/+160 = words +20/+24 of part a0 & 0xFF.
void func_80041F94(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80041F94);

    PSX_BH_BLOCK(cpu, 0x80041F94, 14);
    {
        Blk b(cpu, 0x80041F94);
        b.set(A0, R(A0) & 0xFFu);
        b.lw_g(V1, kCurrentActor);
        b.set(V0, ((R(A0) << 5) - R(A0)) << 2);
        b.lw(A1, R(V1) + kParts, V1);
        b.set(A1, R(A1) + R(V0));
        b.lw(V0, R(A1) + 20u, A1);
        b.sw(V0, R(V1) + kPartWord20, V1);
        b.lw(V0, R(A1) + 24u, A1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    psx_bh_sw(cpu, 0x80041FC8, R(V1) + kPartWord24, V0, V1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Anchor, first piece: frame, saves, c in s0, the loop counter 3 in s2,
// a0 = the actor's angles.
void func_80041FCC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80041FCC);

    PSX_BH_BLOCK(cpu, 0x80041FCC, 12);
    {
        Blk b(cpu, 0x80041FCC);
        b.set(SP, R(SP) - 40u);
        b.save(S0, 16u);
        b.save(S1, 20u);
        b.save(S2, 24u);
        b.save(S3, 28u);
        b.save(RA, 32u);
        b.set(S0, R(A0));
        b.lw_g(S1, kCurrentActor);
        b.set(S2, 3);
        b.set(A0, R(S1) + kAngles);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_FALL_THROUGH(cpu, func_80041FFC);

    PSX_FN_END();
}

// The part-state pointer, then the rotation from the angles (its delay slot
// sets a1 = the actor's matrix).
void func_80041FFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80041FFC);

    PSX_BH_BLOCK(cpu, 0x80041FFC, 3);
    psx_bh_lw(cpu, R(S1) + kParts, S3, S1);
    PSX_CYC_ESTIMATE(1);
    R(A1) = R(S1) + kMatrix;
    R(RA) = 0x80042008u;  // the return is the entry of func_80042008
    PSX_LEAVE(cpu, kFnRotMatrix);

    PSX_FN_END();
}

// The call's delay slot as an entry of its own.
void func_80042004(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80042004);

    PSX_BH_BLOCK(cpu, 0x80042004, 1);
    R(A1) = R(S1) + kMatrix;
    PSX_CYC_ESTIMATE(1);
    PSX_FALL_THROUGH(cpu, func_80042008);

    PSX_FN_END();
}

// The chain composed in the scratchpad matrix, then the anchoring.
void func_80042008(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80042008);

    PSX_BH_BLOCK(cpu, 0x80042008, 6);
    {
        Blk b(cpu, 0x80042008);
        b.lw_g(V0, kCurrentActor);
        b.set(A0, R(V0) + kMatrix);
        b.set(A1, R(S3) + 36u);
        b.set(A2, kSpMatrix);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnCompose, 0x80042020u);

    PSX_BH_BLOCK(cpu, 0x80042020, 4);
    R(A0) = kSpMatrix;
    R(A1) = R(S3) + 2u * kPartSize + 36u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnComposeInPlace, 0x80042030u);

    // The chain end E = parts + 620 + 372 c.
    PSX_BH_BLOCK(cpu, 0x80042030, 9);
    R(V0) = R(S0) & 0xFFu;
    R(V1) = R(V0) * 372u;
    R(S1) = R(S3) + 620u + R(V1);
    PSX_CYC_ESTIMATE(9);
    PSX_RUN_ON(cpu, 0x80042054);

    // Three passes: parts 3c+3, 3c+4, 3c+5.
    PSX_BH_BLOCK(cpu, 0x80042054, 8);
    R(A0) = kSpMatrix;
    R(V0) = R(S2) * kPartSize;
    R(A1) = R(S1) - R(V0) + 160u;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnComposeInPlace, 0x80042074u);

    PSX_BH_BLOCK(cpu, 0x80042074, 4);
    R(S2) = R(S2) - 1u;
    R(V0) = R(S2) & 0xFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80042054, 0x80042084)

    // Anchoring: ex and ez against the stored world x and z of the chain end.
    PSX_BH_BLOCK(cpu, 0x80042084, 35);
    {
        Blk b(cpu, 0x80042084);
        b.set(AT, hi_of(kSpMatrix));
        b.lw(V0, kSpMatrix + 20u, AT);
        b.lw(V1, R(S1) + 88u, S1);
        b.set(V0, R(V0) - R(V1));
        b.sw(ZR, kSpMatrix + 24u, AT);
        b.sw(V0, kSpMatrix + 20u, AT);
        b.lw(A0, kSpMatrix + 28u, AT);
        b.lw(V1, R(S1) + 96u, S1);
        b.set(A0, R(A0) - R(V1));
        b.sw(A0, kSpMatrix + 28u, AT);
        b.lw_g(A1, kCurrentActor);
        b.lw(V1, R(A1) + kX, A1);
        b.set(V1, R(V1) - R(V0));
        b.sw(V1, R(A1) + kX, A1);
        b.set(AT, hi_of(kSpMatrix));
        b.lw(A0, kSpMatrix + 28u, AT);
        b.lw(V1, R(A1) + kZ, A1);
        b.set(V1, R(V1) - R(A0));
        b.sw(V1, R(A1) + kZ, A1);
        b.restore(RA, 32u);
        b.restore(S3, 28u);
        b.restore(S2, 24u);
        b.restore(S1, 20u);
        b.restore(S0, 16u);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 40u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
