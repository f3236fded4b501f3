// The player-handler unit "game_hand", fragment "aim": the aim target
// choice and advance over the entity array, and the line-of-sight test
// against the room's collision boxes. The test is entered at func_8003DA14,
// which starts scaling the player's x and runs on into func_8003DA2C.
// Positions are tested in units of 18; every box record the test reaches
// keeps only its flag bits 0x100 and 0x200, as the game's code leaves them.
#include "game_hand_frame.h"
#include "game_hand_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kNoDistance = 0x7FFFFFFFu;
constexpr u32 kSlotBase1 = 0x800C5118u;  // slot address of a 1-based slot number k: + 396 k
constexpr u32 kFnLineOfSight = 0x8003DA14u;
constexpr u32 kOneEighteenth = 0x38E38E39u;

// Choice frame: offset vector, candidate bytes, saved registers.
constexpr u32 kChoiceFrame = 88u, kChoicePos = 32u, kChoiceNeg = 40u;
// Line-of-sight frame.
constexpr u32 kLosFrame = 152u, kLosV1 = 16u, kLosV2 = 32u, kLosA0 = 48u;
constexpr u32 kLosX1 = 56u, kLosZ1 = 64u, kLosX2 = 72u, kLosZ2 = 80u;
constexpr u32 kLosDx = 88u, kLosDz = 96u, kLosConst = 104u;

// Target tests 1 to 4 over the entry in s0; false = the entry fails.
// (Each test is a block of its own in the guest code; the callers write
// them out.)

// The offset vector (entry - player) at sp+16 and the squared distance in a0.
inline void offset_vector(Blk& b) {
    CPUState* cpu = b.cpu;
    b.lw(T0, R(S0) + kX, S0);
    b.lw_g(T1, kPlayer + kX);
    b.set(T0, R(T0) - R(T1));
    b.sw(T0, R(SP) + 16u, SP);
    b.sw(ZR, R(SP) + 20u, SP);
    b.lw(T2, R(S0) + kZ, S0);
    b.lw_g(T3, kPlayer + kZ);
    b.set(T2, R(T2) - R(T3));
    b.sw(T2, R(SP) + 24u, SP);
}

}  // namespace

// Target choice: the nearest qualifying entity with a clear line, entries
// with y of 0 or less preferred; v0 = 1 when a target was stored.
void func_8003D5B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003D5B4);

    PSX_BH_BLOCK(cpu, 0x8003D5B4, 22);
    {
        Blk b(cpu, 0x8003D5B4);
        b.set(SP, R(SP) - kChoiceFrame);
        for (u32 i = 0; i < 8; ++i) b.save(S0 + i, 48u + 4u * i);
        b.save(FP, 80u);
        b.save(RA, 84u);
        b.sb(ZR, R(SP) + kChoicePos, SP);
        b.sb(ZR, R(SP) + kChoiceNeg, SP);
        b.lbu_g(S2, kEntityCount);
        b.set(S1, 0);
        b.set(S3, kNoDistance);
        b.set(S4, kNoDistance);
        b.set(S5, kNoDistance);
        b.set(S6, 0);
        b.set(S0, kEntities);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_BRANCH_BEGIN((R(S2) & 0xFFu) == 0)
    PSX_BRANCH_END(cpu, 0x8003D734, 0x8003D60C)

    // Loop head: an inactive slot is passed over without using the count.
    PSX_BH_BLOCK(cpu, 0x8003D60C, 3);
    psx_bh_lbu(cpu, R(S0) + kFlags, V0, S0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D724, 0x8003D618)

    PSX_BH_BLOCK(cpu, 0x8003D618, 3);
    psx_bh_lbu(cpu, R(S0) + kFlags3, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D720, 0x8003D624)

    PSX_BH_BLOCK(cpu, 0x8003D624, 3);
    psx_bh_lh(cpu, R(S0) + kHitValue, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x8003D720, 0x8003D630)

    PSX_BH_BLOCK(cpu, 0x8003D630, 4);
    psx_bh_lbu(cpu, R(S0) + kWeapon, V0, S0);
    R(V0) = R(V0) & 0xC0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003D720, 0x8003D640)

    PSX_BH_BLOCK(cpu, 0x8003D640, 4);
    psx_bh_lbu(cpu, R(S0) + kType, V0, S0);
    R(V0) = R(V0) < 19u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D720, 0x8003D650)

    // Distance: the square root of the sum of the squared offsets.
    PSX_BH_BLOCK(cpu, 0x8003D650, 18);
    {
        Blk b(cpu, 0x8003D650);
        offset_vector(b);
        b.mul(T0, R(T0), R(T0));
        b.mul(T2, R(T2), R(T2));
        b.set(A0, R(T0) + R(T2));
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x8003D698);

    // Side test with the whole turn as its window.
    PSX_BH_BLOCK(cpu, 0x8003D698, 6);
    R(AT) = hi_of(kSp8);
    psx_bh_sw(cpu, 0x8003D69C, kSp8, V0, AT);
    R(A0) = R(S0) + kX;
    R(A1) = 2048u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSide, 0x8003D6B0);

    PSX_BH_BLOCK(cpu, 0x8003D6B0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003D720, 0x8003D6B8)

    PSX_BH_BLOCK(cpu, 0x8003D6B8, 3);
    R(A0) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLineOfSight, 0x8003D6C4);

    PSX_BH_BLOCK(cpu, 0x8003D6C4, 3);
    R(V0) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003D720, 0x8003D6D0)

    // Nearest overall (strictly less: the lower slot wins a tie).
    PSX_BH_BLOCK(cpu, 0x8003D6D0, 6);
    R(AT) = hi_of(kSp8);
    psx_bh_lw(cpu, kSp8, V1, AT);
    R(V0) = R(V1) < R(S3) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D6F0, 0x8003D6E8)

    PSX_BH_BLOCK(cpu, 0x8003D6E8, 2);
    R(S3) = R(V1);
    R(S6) = (R(S1) + 1u) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003D6F0);

    PSX_BH_BLOCK(cpu, 0x8003D6F0, 3);
    psx_bh_lw(cpu, R(S0) + kY, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0)
    PSX_BRANCH_END(cpu, 0x8003D70C, 0x8003D6FC)

    PSX_BH_BLOCK(cpu, 0x8003D6FC, 3);
    R(V0) = R(V1) < R(S4) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D720, 0x8003D708)

    PSX_BH_BLOCK(cpu, 0x8003D708, 1);
    R(S4) = R(V1);
    R(V0) = R(S1) + 1u;
    psx_bh_sb(cpu, 0x8003D708, R(SP) + kChoicePos, V0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003D720);

    PSX_BH_BLOCK(cpu, 0x8003D70C, 3);
    R(V0) = R(V1) < R(S5) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D720, 0x8003D718)

    PSX_BH_BLOCK(cpu, 0x8003D718, 2);
    R(S5) = R(V1);
    R(V0) = R(S1) + 1u;
    psx_bh_sb(cpu, 0x8003D71C, R(SP) + kChoiceNeg, V0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003D720);

    // An examined entry uses up one of the count.
    PSX_BH_BLOCK(cpu, 0x8003D720, 1);
    R(S2) = R(S2) - 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003D724);

    // Next slot; no slot limit, only the count ends the scan.
    PSX_BH_BLOCK(cpu, 0x8003D724, 4);
    R(S1) = R(S1) + 1u;
    R(S0) = R(S0) + kEntitySize;
    R(V0) = R(S2) & 0xFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003D60C, 0x8003D734)

    PSX_BH_BLOCK(cpu, 0x8003D734, 3);
    R(V0) = R(S6) & 0xFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003D754, 0x8003D740)

    // Nothing qualified: slot 0's address, v0 = 0.
    PSX_BH_BLOCK(cpu, 0x8003D740, 5);
    R(V0) = kEntities;
    R(AT) = hi_of(kPlayer + kTarget);
    psx_bh_sw(cpu, 0x8003D748, kPlayer + kTarget, V0, AT);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8003D7CC);

    PSX_BH_BLOCK(cpu, 0x8003D754, 4);
    R(AT) = hi_of(kPlayer + kWeapon);
    psx_bh_lbu(cpu, kPlayer + kWeapon, V1, AT);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x8003D780, 0x8003D764)

    // Weapon 1: the nearest overall.
    PSX_BH_BLOCK(cpu, 0x8003D764, 7);
    R(V0) = R(S6) & 0xFFu;
    R(V0) = kSlotBase1 + R(V0) * kEntitySize;
    R(AT) = hi_of(kPlayer + kTarget);
    psx_bh_sw(cpu, 0x8003D778, kPlayer + kTarget, V0, AT);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0x8003D7CC);

    PSX_BH_BLOCK(cpu, 0x8003D780, 3);
    psx_bh_lbu(cpu, R(SP) + kChoicePos, V0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D7A0, 0x8003D78C)

    PSX_BH_BLOCK(cpu, 0x8003D78C, 5);
    R(V0) = kSlotBase1 + R(V0) * kEntitySize;
    R(AT) = hi_of(kPlayer + kTarget);
    psx_bh_sw(cpu, 0x8003D79C, kPlayer + kTarget, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8003D7A0);

    PSX_BH_BLOCK(cpu, 0x8003D7A0, 3);
    psx_bh_lbu(cpu, R(SP) + kChoiceNeg, V0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D7C8, 0x8003D7AC)

    PSX_BH_BLOCK(cpu, 0x8003D7AC, 7);
    R(V0) = kSlotBase1 + R(V0) * kEntitySize;
    R(AT) = hi_of(kPlayer + kTarget);
    psx_bh_sw(cpu, 0x8003D7C0, kPlayer + kTarget, V0, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x8003D7C8);

    PSX_BH_BLOCK(cpu, 0x8003D7C8, 1);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003D7CC);

    PSX_BH_BLOCK(cpu, 0x8003D7CC, 12);
    {
        Blk b(cpu, 0x8003D7CC);
        b.restore(RA, 84u);
        b.restore(FP, 80u);
        for (u32 i = 8; i-- > 0;) b.restore(S0 + i, 48u + 4u * i);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kChoiceFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Target advance: the next qualifying entity after the current target, in
// slot order and continuing from slot 0; v0 = 1 when +184 moved.
void func_8003D860(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003D860);

    PSX_BH_BLOCK(cpu, 0x8003D860, 12);
    {
        Blk b(cpu, 0x8003D860);
        b.set(SP, R(SP) - 56u);
        for (u32 i = 0; i < 4; ++i) b.save(S0 + i, 32u + 4u * i);
        b.save(RA, 48u);
        b.lw_g(S3, kPlayer + kTarget);
        b.lbu_g(S2, kEntityCount);
        b.set(S1, 0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(S3) == kEntities)
    PSX_BRANCH_END(cpu, 0x8003D8AC, 0x8003D890)

    // The slot of the current target; no end but a match.
    PSX_BH_BLOCK(cpu, 0x8003D890, 1);
    R(S1) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003D894);

    PSX_BH_BLOCK(cpu, 0x8003D894, 6);
    R(V0) = kEntities + (R(S1) & 0xFFu) * kEntitySize;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) == R(S3))
    PSX_BRANCH_END(cpu, 0x8003D8AC, 0x8003D8A4)

    PSX_BH_BLOCK(cpu, 0x8003D8A4, 2);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003D894);

    // Start after the current target, at slot 0 after slot 29.
    PSX_BH_BLOCK(cpu, 0x8003D8AC, 6);
    R(S1) = R(S1) + 1u;
    R(S0) = R(S3) + kEntitySize;
    R(V0) = R(S1) & 0xFFu;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 30u)
    PSX_BRANCH_END(cpu, 0x8003D8CC, 0x8003D8C4)

    PSX_BH_BLOCK(cpu, 0x8003D8C4, 2);
    R(S1) = 0;
    R(S0) = kEntities;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003D8CC);

    PSX_BH_BLOCK(cpu, 0x8003D8CC, 2);
    R(V0) = R(S2) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D9F4, 0x8003D8D4)

    // Loop head.
    PSX_BH_BLOCK(cpu, 0x8003D8D4, 3);
    psx_bh_lbu(cpu, R(S0) + kFlags, V0, S0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003D900, 0x8003D8E0)

    // Inactive: next slot, wrapping after slot 29; the count stays.
    PSX_BH_BLOCK(cpu, 0x8003D8E0, 6);
    R(S1) = R(S1) + 1u;
    R(S0) = R(S0) + kEntitySize;
    R(V0) = R(S1) & 0xFFu;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 30u)
    PSX_BRANCH_END(cpu, 0x8003D9E8, 0x8003D8F8)

    PSX_BH_BLOCK(cpu, 0x8003D8F8, 2);
    R(S1) = 0;
    R(S0) = kEntities;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003D9E8);

    PSX_BH_BLOCK(cpu, 0x8003D900, 3);
    psx_bh_lbu(cpu, R(S0) + kFlags3, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D9DC, 0x8003D90C)

    PSX_BH_BLOCK(cpu, 0x8003D90C, 3);
    psx_bh_lh(cpu, R(S0) + kHitValue, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x8003D9DC, 0x8003D918)

    PSX_BH_BLOCK(cpu, 0x8003D918, 4);
    psx_bh_lbu(cpu, R(S0) + kWeapon, V0, S0);
    R(V0) = R(V0) & 0xC0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003D9DC, 0x8003D928)

    PSX_BH_BLOCK(cpu, 0x8003D928, 4);
    psx_bh_lbu(cpu, R(S0) + kType, V0, S0);
    R(V0) = R(V0) < 19u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D9DC, 0x8003D938)

    PSX_BH_BLOCK(cpu, 0x8003D938, 14);
    {
        Blk b(cpu, 0x8003D938);
        offset_vector(b);
        b.set(A0, R(SP) + 16u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnLineOfSight, 0x8003D970);

    PSX_BH_BLOCK(cpu, 0x8003D970, 3);
    R(V0) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003D9DC, 0x8003D97C)

    // A clear line: the new target.
    PSX_BH_BLOCK(cpu, 0x8003D97C, 4);
    R(AT) = hi_of(kPlayer + kTarget);
    psx_bh_sw(cpu, 0x8003D980, kPlayer + kTarget, S0, AT);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8003D9F8);

    // Failed or blocked: next slot (no wrap on this path), one of the count.
    PSX_BH_BLOCK(cpu, 0x8003D9DC, 3);
    R(S1) = R(S1) + 1u;
    R(S0) = R(S0) + kEntitySize;
    R(S2) = R(S2) - 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8003D9E8);

    PSX_BH_BLOCK(cpu, 0x8003D9E8, 3);
    R(V0) = R(S2) & 0xFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003D8D4, 0x8003D9F4)

    PSX_BH_BLOCK(cpu, 0x8003D9F4, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003D9F8);

    PSX_BH_BLOCK(cpu, 0x8003D9F8, 7);
    {
        Blk b(cpu, 0x8003D9F8);
        b.restore(RA, 48u);
        for (u32 i = 4; i-- > 0;) b.restore(S0 + i, 32u + 4u * i);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 56u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Line-of-sight test, entry: the player's x and the constant of the
// division by 18 into registers; runs on into the body.
void func_8003DA14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003DA14);

    PSX_BH_BLOCK(cpu, 0x8003DA14, 6);
    {
        Blk b(cpu, 0x8003DA14);
        b.set(V1, kOneEighteenth);
        b.lw_g(A1, kPlayer + kX);
        b.mulhi(T1, R(A1), R(V1));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_FALL_THROUGH(cpu, func_8003DA2C);

    PSX_FN_END();
}

namespace {

// Scaled corners of the current box (halfwords at sp+56..sp+80).
inline u32 corner(CPUState* cpu, u32 off, u32 rt) { return psx_bh_lh(cpu, R(SP) + off, rt, SP); }

// The diagonal's edge vector e = P1 - P0 into the scratchpad vector, and
// vector 1 = T - P0, vector 2 = Pl - P0 on the stack. s1/s2 = Pl, s3/s4 = T.
inline void diagonal_start(Blk& b, u32 p0x, u32 p0z, u32 p1x, u32 p1z) {
    CPUState* cpu = b.cpu;
    corner(cpu, p0x, T0);
    corner(cpu, p0z, T1);
    corner(cpu, p1x, T2);
    corner(cpu, p1z, T3);
    b.set(T2, R(T2) - R(T0));
    b.set(T3, R(T3) - R(T1));
    b.set(AT, hi_of(kSpVector));
    b.sw(T2, kSpVector, AT);
    b.sw(ZR, kSpVector + 4u, AT);
    b.sw(T3, kSpVector + 8u, AT);
    b.set(T4, R(S3) - R(T0));
    b.sw(T4, R(SP) + kLosV1, SP);
    b.sw(ZR, R(SP) + kLosV1 + 4u, SP);
    b.set(T4, R(S4) - R(T1));
    b.sw(T4, R(SP) + kLosV1 + 8u, SP);
    b.set(T4, R(S1) - R(T0));
    b.sw(T4, R(SP) + kLosV2, SP);
    b.sw(ZR, R(SP) + kLosV2 + 4u, SP);
    b.set(T4, R(S2) - R(T1));
    b.sw(T4, R(SP) + kLosV2 + 8u, SP);
    b.set(A0, kSpVector);
    b.set(A1, R(SP) + kLosV1);
    b.set(A2, R(A1));
}

// Vector 1 = P1 - Pl, vector 2 = P0 - Pl.
inline void diagonal_ends(Blk& b, u32 p0x, u32 p0z, u32 p1x, u32 p1z) {
    CPUState* cpu = b.cpu;
    corner(cpu, p1x, T0);
    corner(cpu, p1z, T1);
    b.set(T0, R(T0) - R(S1));
    b.sw(T0, R(SP) + kLosV1, SP);
    b.sw(ZR, R(SP) + kLosV1 + 4u, SP);
    b.set(T1, R(T1) - R(S2));
    b.sw(T1, R(SP) + kLosV1 + 8u, SP);
    corner(cpu, p0x, T0);
    corner(cpu, p0z, T1);
    b.set(T0, R(T0) - R(S1));
    b.sw(T0, R(SP) + kLosV2, SP);
    b.sw(ZR, R(SP) + kLosV2 + 4u, SP);
    b.set(T1, R(T1) - R(S2));
    b.sw(T1, R(SP) + kLosV2 + 8u, SP);
}

}  // namespace

// Line-of-sight body: v0 = 1 when the line from the player to the point
// crosses a diagonal of a blocking box, else 0.
void func_8003DA2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003DA2C);

    // Frame, Pl, Doff, T, the box lists' first record and end.
    PSX_BH_BLOCK(cpu, 0x8003DA2C, 42);
    {
        Blk b(cpu, 0x8003DA2C);
        b.set(SP, R(SP) - kLosFrame);
        for (u32 i = 0; i < 8; ++i) b.save(S0 + i, 112u + 4u * i);
        b.save(FP, 144u);
        b.save(RA, 148u);
        b.sw(A0, R(SP) + kLosA0, SP);
        b.set(S1, psx_sra(R(T1), 2) - psx_sra(R(A1), 31));
        b.lw_g(A1, kPlayer + kZ);
        b.div18(S2, R(A1));
        b.lw(T0, R(A0), A0);
        b.div18(T0, R(T0));
        b.sw(T0, R(SP) + kLosDx, SP);
        b.lw(T2, R(A0) + 8u, A0);
        b.div18(T2, R(T2));
        b.sw(T2, R(SP) + kLosDz, SP);
        b.set(S3, R(S1) + R(T0));
        b.set(S4, R(S2) + R(T2));
        b.lw_g(V0, kRoomData);
        b.lw(V0, R(V0) + 76u, V0);
        b.lw(S0, R(V0) + 4u, V0);
        b.lw(V1, R(V0) + 20u, V0);
        b.set(AT, hi_of(kSp2C));
        b.sw(V1, kSp2C, AT);
        b.set(V0, R(S0) < R(V1) ? 1u : 0u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003DD50, 0x8003DAD4)

    PSX_BH_BLOCK(cpu, 0x8003DAD4, 3);
    R(V0) = kOneEighteenth;
    psx_bh_sw(cpu, 0x8003DADC, R(SP) + kLosConst, V0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003DAE0);

    // Loop head: the corners in units of 18, the flags kept to 0x300.
    PSX_BH_BLOCK(cpu, 0x8003DAE0, 30);
    {
        Blk b(cpu, 0x8003DAE0);
        const u32 offs[4] = {kLosX1, kLosZ1, kLosX2, kLosZ2};
        for (u32 i = 0; i < 4; ++i) {
            b.lhu(T0, R(S0) + 2u * i, S0);
            b.lw(T1, R(SP) + kLosConst, SP);
            b.mulhiu(T0, R(T0), R(T1));
            b.set(T0, R(T0) >> 2);
            b.sh(T0, R(SP) + offs[i], SP);
        }
        b.lhu(V0, R(S0) + 10u, S0);
        b.set(V0, R(V0) & 0x300u);
        b.sh(V0, R(S0) + 10u, S0);
        b.set(V1, 0x300u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003DD34, 0x8003DB58)

    PSX_BH_BLOCK(cpu, 0x8003DB58, 4);
    psx_bh_lhu(cpu, R(S0) + 8u, V0, S0);
    R(V0) = (R(V0) - 4u) < 2u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003DD34, 0x8003DB68)

    // Diagonal A, from (x1, z2) to (x2, z1): the side of the target.
    PSX_BH_BLOCK(cpu, 0x8003DB68, 20);
    {
        Blk b(cpu, 0x8003DB68);
        diagonal_start(b, kLosX1, kLosZ2, kLosX2, kLosZ1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnCross, 0x8003DBB8);

    // ... and of the player.
    PSX_BH_BLOCK(cpu, 0x8003DBB8, 5);
    psx_bh_lw(cpu, R(SP) + kLosV1 + 4u, S5, SP);
    R(A0) = kSpVector;
    R(A1) = R(SP) + kLosV2;
    R(A2) = R(A1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCross, 0x8003DBCC);

    PSX_BH_BLOCK(cpu, 0x8003DBCC, 5);
    psx_bh_lw(cpu, R(SP) + kLosV2 + 4u, S6, SP);
    R(V0) = (R(S5) ^ R(S6)) & 0x80000000u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003DC60, 0x8003DBE0)

    // The diagonal's ends against the line, the second end's vector
    // normalised first.
    PSX_BH_BLOCK(cpu, 0x8003DBE0, 13);
    {
        Blk b(cpu, 0x8003DBE0);
        diagonal_ends(b, kLosX1, kLosZ2, kLosX2, kLosZ1);
        b.set(A0, R(SP) + kLosV2);
        b.set(A1, R(A0));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnNormalise, 0x8003DC14);

    PSX_BH_BLOCK(cpu, 0x8003DC14, 4);
    psx_bh_lw(cpu, R(SP) + kLosA0, A0, SP);
    R(A1) = R(SP) + kLosV1;
    R(A2) = R(A1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCross, 0x8003DC24);

    PSX_BH_BLOCK(cpu, 0x8003DC24, 5);
    psx_bh_lw(cpu, R(SP) + kLosV1 + 4u, S5, SP);
    psx_bh_lw(cpu, R(SP) + kLosA0, A0, SP);
    R(A1) = R(SP) + kLosV2;
    R(A2) = R(A1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCross, 0x8003DC38);

    PSX_BH_BLOCK(cpu, 0x8003DC38, 10);
    psx_bh_lw(cpu, R(SP) + kLosV2 + 4u, S6, SP);
    R(V0) = (R(S5) ^ R(S6)) & 0x80000000u;
    PSX_CYC_ESTIMATE(9);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003DD48, 0x8003DC60)

    // Diagonal B, from (x2, z2) to (x1, z1).
    PSX_BH_BLOCK(cpu, 0x8003DC60, 20);
    {
        Blk b(cpu, 0x8003DC60);
        diagonal_start(b, kLosX2, kLosZ2, kLosX1, kLosZ1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnCross, 0x8003DCB0);

    PSX_BH_BLOCK(cpu, 0x8003DCB0, 5);
    psx_bh_lw(cpu, R(SP) + kLosV1 + 4u, S5, SP);
    R(A0) = kSpVector;
    R(A1) = R(SP) + kLosV2;
    R(A2) = R(A1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCross, 0x8003DCC4);

    PSX_BH_BLOCK(cpu, 0x8003DCC4, 5);
    psx_bh_lw(cpu, R(SP) + kLosV2 + 4u, S6, SP);
    R(V0) = (R(S5) ^ R(S6)) & 0x80000000u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003DD34, 0x8003DCD8)

    PSX_BH_BLOCK(cpu, 0x8003DCD8, 12);
    {
        Blk b(cpu, 0x8003DCD8);
        diagonal_ends(b, kLosX2, kLosZ2, kLosX1, kLosZ1);
        b.lw(A0, R(SP) + kLosA0, SP);
        b.set(A1, R(SP) + kLosV1);
        b.set(A2, R(A1));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnCross, 0x8003DD08);

    PSX_BH_BLOCK(cpu, 0x8003DD08, 5);
    psx_bh_lw(cpu, R(SP) + kLosV1 + 4u, S5, SP);
    psx_bh_lw(cpu, R(SP) + kLosA0, A0, SP);
    R(A1) = R(SP) + kLosV2;
    R(A2) = R(A1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCross, 0x8003DD1C);

    PSX_BH_BLOCK(cpu, 0x8003DD1C, 6);
    psx_bh_lw(cpu, R(SP) + kLosV2 + 4u, S6, SP);
    R(V0) = (R(S5) ^ R(S6)) & 0x80000000u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003DD48, 0x8003DD34)

    // Next record; the end is read again from the scratchpad.
    PSX_BH_BLOCK(cpu, 0x8003DD34, 7);
    R(S0) = R(S0) + 12u;
    R(AT) = hi_of(kSp2C);
    psx_bh_lw(cpu, kSp2C, V1, AT);
    R(V0) = R(S0) < R(V1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003DAE0, 0x8003DD50)

    PSX_BH_BLOCK(cpu, 0x8003DD48, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003DD54);

    PSX_BH_BLOCK(cpu, 0x8003DD50, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003DD54);

    PSX_BH_BLOCK(cpu, 0x8003DD54, 12);
    {
        Blk b(cpu, 0x8003DD54);
        b.restore(RA, 148u);
        b.restore(FP, 144u);
        for (u32 i = 8; i-- > 0;) b.restore(S0 + i, 112u + 4u * i);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kLosFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
