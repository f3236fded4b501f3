// The game's object unit "game_ent", fragment "ent50_fx": the object
// routines of the burst and fall family: the flying object with its trail,
// the three-variant burst with debris, the flag-gated start and the shrink
// step, the matrix freeze, the landing test, the burst of a flying object
// and the falling hazard. Behavioural form; where the routines' description
// gives the block starts, each block is charged its length.
#include "game_ent50_common.h"
#include "game_ent_rows.h"

using namespace gent50;

namespace {
constexpr u32 kFnBurst = 0x80020C7Cu, kFnCollide = 0x8001D114u, kFnImpact = 0x8001E7A8u, kFnFlagTest = 0x80048F54u;
constexpr u32 kFlagBits = 0x800C3008u;
constexpr u32 kPlayerState = 0x800C51A8u;  // PlayerActor +132

// The slot's placed position, sign-extended, into ScratchLongVector.
inline void copy_position(Bh& b, u32 s, u32 base) {
    for (u32 c = 0; c < 3u; ++c) {
        b.lh(V0, s + kWorld + 2u * c, base);
        b.sw(V0, kLongVec + 4u * c);
    }
}
// A vector word of ScratchLongVector plus d (32-bit).
inline void add_vec(Bh& b, u32 c, u32 d) {
    b.lw(V0, kLongVec + 4u * c, S1);
    b.sw_v(V0, kLongVec + 4u * c, b.r(V0) + d, S1);
}
// The cycles of a block of n instructions beyond its timed loads and stores.
inline void charge_rest(const Bh& b, u32 start, u32 n) {
    const u32 done = (b.pc - start) / 4u;
    PSX_CYC_ESTIMATE(n > done ? n - done : 1u);
}
}  // namespace

#define R(n) cpu->gpr[n]

// ---------------------------------------------------------------------------
// Flying object
// ---------------------------------------------------------------------------

// Trail child every run; group release when placed x or z is negative (the
// run goes on); burst on a box with both attribute bits, else an attack of
// kind 10 with the player's selection bits forced to 0x40, two sounds and the
// group release on a hit.
void func_80020004(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80020004);

    PSX_BH_BLOCK(cpu, 0x80020004, 6);
    {
        Bh b(cpu, 0x80020004u);
        R(SP) = R(SP) - 48u;
        b.pc += 4u;
        b.sw(RA, R(SP) + 44u, SP);
        b.sw(S2, R(SP) + 40u, SP);
        b.sw(S1, R(SP) + 36u, SP);
        b.pc += 4u;
        b.sw(S0, R(SP) + 32u, SP);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSpawnStep, 0x8002001C);

    PSX_BH_BLOCK(cpu, 0x8002001C, 28);
    {
        Bh b(cpu, 0x8002001Cu);
        for (u32 c = 0; c < 3u; ++c) b.sh(ZR, kShortVec + 2u * c);
        const u32 s = cur_slot(b, S0);
        copy_position(b, s, S0);
        b.lh(V1, s + kWorld, S0);
        charge_rest(b, 0x8002001Cu, 28);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) < 0)
        PSX_BRANCH_END(cpu, 0x80020098, 0x8002008C)
    }

    PSX_BH_BLOCK(cpu, 0x8002008C, 3);
    {
        Bh b(cpu, 0x8002008Cu);
        b.lh(V1, R(S0) + kWorld + 4u, S0);
        charge_rest(b, 0x8002008Cu, 3);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
        PSX_BRANCH_END(cpu, 0x800200C8, 0x80020098)
    }

    PSX_BH_BLOCK(cpu, 0x80020098, 12);
    {
        Bh b(cpu, 0x80020098u);
        const u32 s = cur_slot(b, S0);
        b.sw(ZR, R(SP) + 16u, SP);
        R(A0) = 7u;
        b.lbu(A1, s + kType, S0);
        b.lbu(A2, s + kVariant, S0);
        b.lbu(A3, s + kWait6, S0);
        charge_rest(b, 0x80020098u, 12);
    }
    PSX_CALL(cpu, kFnReleaseKey, 0x800200C8);

    PSX_BH_BLOCK(cpu, 0x800200C8, 6);
    R(A0) = kLongVec;
    R(A1) = kShortVec;
    R(A2) = 4u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnBoxTest, 0x800200E0);

    PSX_BH_BLOCK(cpu, 0x800200E0, 3);
    R(V1) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80020150, 0x800200EC)

    PSX_BH_BLOCK(cpu, 0x800200EC, 23);
    {
        Bh b(cpu, 0x800200ECu);
        const u32 s = cur_slot(b, S0);
        copy_position(b, s, S0);
        charge_rest(b, 0x800200ECu, 23);
    }
    PSX_CALL(cpu, kFnBurst, 0x80020148);

    PSX_BH_BLOCK(cpu, 0x80020148, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80020248);

    PSX_BH_BLOCK(cpu, 0x80020150, 7);
    {
        Bh b(cpu, 0x80020150u);
        R(S1) = kPlayerActor;
        b.lbu(S2, kPlayerActor, S1);
        R(A0) = 10u;
        b.pc += 8u;
        b.sb_v(V0, kPlayerActor, (R(S2) & 0x1Fu) | 0x40u, S1);
        charge_rest(b, 0x80020150u, 7);
    }
    PSX_CALL(cpu, kFnHitEntities, 0x8002016C);

    PSX_BH_BLOCK(cpu, 0x8002016C, 2);
    {
        Bh b(cpu, 0x8002016Cu);
        PSX_CYC_ESTIMATE(1);
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.sb(S2, kPlayerActor, S1);
        PSX_BRANCH_END(cpu, 0x80020244, 0x80020174)
    }

    PSX_BH_BLOCK(cpu, 0x80020174, 27);
    {
        Bh b(cpu, 0x80020174u);
        const u32 s = cur_slot(b, S0);
        copy_position(b, s, S0);
        R(A0) = 1u;
        R(A1) = 15u;
        R(A2) = 4u;
        R(A3) = kLongVec;
        charge_rest(b, 0x80020174u, 27);
    }
    PSX_CALL(cpu, kFnSound, 0x800201E0);

    PSX_BH_BLOCK(cpu, 0x800201E0, 6);
    R(A0) = 1u;
    R(A1) = 15u;
    R(A2) = 0;
    R(A3) = kLongVec;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSound, 0x800201F8);

    PSX_BH_BLOCK(cpu, 0x800201F8, 17);
    {
        Bh b(cpu, 0x800201F8u);
        const u32 s = cur_slot(b, S0);
        b.sw(ZR, R(SP) + 16u, SP);
        R(A0) = 7u;
        b.lbu(A1, s + kType, S0);
        b.lbu(A2, s + kVariant, S0);
        b.lbu(A3, s + kWait6, S0);
        charge_rest(b, 0x800201F8u, 17);
    }
    PSX_CALL(cpu, kFnReleaseKey, 0x8002023C);

    PSX_BH_BLOCK(cpu, 0x8002023C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80020248);

    PSX_BH_BLOCK(cpu, 0x80020244, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80020248);

    PSX_BH_BLOCK(cpu, 0x80020248, 7);
    {
        Bh b(cpu, 0x80020248u);
        b.lw(RA, R(SP) + 44u, SP);
        b.lw(S2, R(SP) + 40u, SP);
        b.lw(S1, R(SP) + 36u, SP);
        b.lw(S0, R(SP) + 32u, SP);
        PSX_CYC_ESTIMATE(2);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 48u;
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Burst with debris, three variants
// ---------------------------------------------------------------------------

namespace {
// A spawn's arguments: type, variant, the facing (re-read) plus d, no
// reference matrix, the vector and the scale byte on the stack.
inline void spawn_args(Bh& b, u32 type, u32 variant, u32 scale, u32 d = 0) {
    const u32 s = cur_slot(b, T0);
    b.lh(A2, s + kHeading, T0);
    b.r(A2) += d;
    b.sw(S1, b.r(SP) + 16u, SP);
    b.sw_v(V0, b.r(SP) + 20u, scale, SP);
    psx_cu_set(b.cpu, A0, type);
    psx_cu_set(b.cpu, A1, variant);
    psx_cu_set(b.cpu, A3, 0);
}
inline void sound_args(CPUState* cpu, u32 sound, u32 a2) {
    R(A0) = 1u;
    R(A1) = sound;
    R(A2) = a2;
    R(A3) = kLongVec;
}
}  // namespace

// The burst of the current object by its variant +5 (7, 8 or 9; others
// only release): two sounds, and with a0's low byte set the variant's
// debris; the last debris object of variants 7 and 8 gets fixed fields.
// Every path releases the current slot. s0 = a0, s1 = ScratchLongVector,
// s2 = CurrentObjectIndex's address, s3 = ObjectTable.
void func_800203A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800203A4);

    PSX_BH_BLOCK(cpu, 0x800203A4, 38);
    {
        Bh b(cpu, 0x800203A4u);
        R(SP) = R(SP) - 48u;
        b.sw(S2, R(SP) + 32u, SP);
        b.sw(RA, R(SP) + 40u, SP);
        b.sw(S3, R(SP) + 36u, SP);
        b.sw(S1, R(SP) + 28u, SP);
        b.sw(S0, R(SP) + 24u, SP);
        R(S2) = kCurrentIndex;
        R(S1) = kLongVec;
        R(S0) = R(A0);
        R(S3) = kObjectTable;
        const u32 s = cur_slot(b, T0);
        copy_position(b, s, T0);
        b.lbu(V0, s + kArg5, T0);
        R(V0) = R(V0) - 7u;
        R(V1) = 1u;
        charge_rest(b, 0x800203A4u, 38);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x800206C0, 0x8002043C)
    }

    PSX_BH_BLOCK(cpu, 0x8002043C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 2)
    PSX_BRANCH_END(cpu, 0x80020458, 0x80020448)

    PSX_BH_BLOCK(cpu, 0x80020448, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002046C, 0x80020450)

    PSX_BH_BLOCK(cpu, 0x80020450, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80020978);

    PSX_BH_BLOCK(cpu, 0x80020458, 3);
    R(V1) = 2u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80020978, 0x80020464)

    PSX_BH_BLOCK(cpu, 0x80020464, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80020824);

    // Variant 7.
    PSX_BH_BLOCK(cpu, 0x8002046C, 5);
    sound_args(cpu, 12u, 4u);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSound, 0x80020480);

    PSX_BH_BLOCK(cpu, 0x80020480, 6);
    sound_args(cpu, 12u, 0);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSound, 0x80020498);

    PSX_BH_BLOCK(cpu, 0x80020498, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(S0) & 0xFFu) == 0)
    PSX_BRANCH_END(cpu, 0x80020978, 0x800204A4)

    PSX_BH_BLOCK(cpu, 0x800204A4, 18);
    {
        Bh b(cpu, 0x800204A4u);
        add_vec(b, 1, 0u - 150u);
        spawn_args(b, 14u, 3u, 25u);
        charge_rest(b, 0x800204A4u, 18);
    }
    PSX_CALL(cpu, kFnAllocate, 0x800204EC);

    PSX_BH_BLOCK(cpu, 0x800204EC, 27);
    {
        Bh b(cpu, 0x800204ECu);
        add_vec(b, 1, 150u);
        add_vec(b, 0, 0u - 180u);
        add_vec(b, 2, 180u);
        spawn_args(b, 14u, 3u, 30u);
        charge_rest(b, 0x800204ECu, 27);
    }
    PSX_CALL(cpu, kFnAllocate, 0x80020558);

    PSX_BH_BLOCK(cpu, 0x80020558, 27);
    {
        Bh b(cpu, 0x80020558u);
        add_vec(b, 1, 150u);
        add_vec(b, 0, 340u);
        add_vec(b, 2, 0u - 360u);
        spawn_args(b, 14u, 3u, 28u);
        charge_rest(b, 0x80020558u, 27);
    }
    PSX_CALL(cpu, kFnAllocate, 0x800205C4);

    PSX_BH_BLOCK(cpu, 0x800205C4, 31);
    {
        Bh b(cpu, 0x800205C4u);
        const u32 s = cur_slot(b, T0);
        b.lh(V0, s + kWorld, T0);
        b.sw(V0, kLongVec, S1);
        b.lh(V0, s + kWorld + 2u, T0);
        b.sw(V0, kLongVec + 4u, S1);
        b.lh(V1, s + kWorld + 4u, T0);
        b.sw_v(V0, kLongVec + 4u, R(V0) - 200u, S1);
        b.sw(V1, kLongVec + 8u, S1);
        spawn_args(b, 9u, 13u, 20u);
        charge_rest(b, 0x800205C4u, 31);
    }
    PSX_CALL(cpu, kFnAllocate, 0x80020640);

    PSX_BH_BLOCK(cpu, 0x80020640, 5);
    R(V1) = sext8(R(V0));
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) == 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x80020978, 0x80020654)

    PSX_BH_BLOCK(cpu, 0x80020654, 27);
    {
        Bh b(cpu, 0x80020654u);
        const u32 n = kObjectTable + kSlotSize * R(V1);
        b.sb_v(V0, n + kBeh, 1u, S3);
        b.sh_v(V0, n + kFlags, 0x4003u, S3);
        b.sb(ZR, n + kBeh2, S3);
        b.sh_v(V0, n + kAccel + 2u, 0xFFFFu, S3);
        b.sh(ZR, n + kVelY, S3);
        b.sh(ZR, n + kVel, S3);
        b.sh(ZR, n + kAccel, S3);
        charge_rest(b, 0x80020654u, 27);
        PSX_GOTO(cpu, 0x80020978);
    }

    // Variant 8.
    PSX_BH_BLOCK(cpu, 0x800206C0, 6);
    sound_args(cpu, 13u, 4u);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSound, 0x800206D8);

    PSX_BH_BLOCK(cpu, 0x800206D8, 6);
    sound_args(cpu, 13u, 0);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSound, 0x800206F0);

    PSX_BH_BLOCK(cpu, 0x800206F0, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(S0) & 0xFFu) == 0)
    PSX_BRANCH_END(cpu, 0x80020978, 0x800206FC)

    PSX_BH_BLOCK(cpu, 0x800206FC, 13);
    {
        Bh b(cpu, 0x800206FCu);
        R(S0) = 16u;
        spawn_args(b, 9u, 0u, 16u);
        charge_rest(b, 0x800206FCu, 13);
    }
    PSX_CALL(cpu, kFnAllocate, 0x80020730);

    PSX_BH_BLOCK(cpu, 0x80020730, 14);
    {
        Bh b(cpu, 0x80020730u);
        spawn_args(b, 9u, 0u, R(S0), 0x555u);
        charge_rest(b, 0x80020730u, 14);
    }
    PSX_CALL(cpu, kFnAllocate, 0x80020768);

    PSX_BH_BLOCK(cpu, 0x80020768, 14);
    {
        Bh b(cpu, 0x80020768u);
        spawn_args(b, 9u, 0u, R(S0), 0xAAAu);
        charge_rest(b, 0x80020768u, 14);
    }
    PSX_CALL(cpu, kFnAllocate, 0x800207A0);

    PSX_BH_BLOCK(cpu, 0x800207A0, 14);
    {
        Bh b(cpu, 0x800207A0u);
        spawn_args(b, 9u, 0u, 20u);
        charge_rest(b, 0x800207A0u, 14);
    }
    PSX_CALL(cpu, kFnAllocate, 0x800207D8);

    PSX_BH_BLOCK(cpu, 0x800207D8, 5);
    R(V1) = sext8(R(V0));
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) == 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x80020978, 0x800207EC)

    PSX_BH_BLOCK(cpu, 0x800207EC, 14);
    {
        Bh b(cpu, 0x800207ECu);
        const u32 n = kObjectTable + kSlotSize * R(V1);
        b.sh(ZR, n + kAccel, S3);
        b.sh(ZR, n + kVel, S3);
        b.sh_v(V0, n + kVelY, 0xFFCEu, S3);
        charge_rest(b, 0x800207ECu, 14);
        PSX_GOTO(cpu, 0x80020978);
    }

    // Variant 9.
    PSX_BH_BLOCK(cpu, 0x80020824, 5);
    sound_args(cpu, 14u, 4u);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSound, 0x80020838);

    PSX_BH_BLOCK(cpu, 0x80020838, 6);
    sound_args(cpu, 14u, 0);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSound, 0x80020850);

    PSX_BH_BLOCK(cpu, 0x80020850, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(S0) & 0xFFu) == 0)
    PSX_BRANCH_END(cpu, 0x80020978, 0x8002085C)

    PSX_BH_BLOCK(cpu, 0x8002085C, 13);
    {
        Bh b(cpu, 0x8002085Cu);
        spawn_args(b, 14u, 5u, 27u);
        charge_rest(b, 0x8002085Cu, 13);
    }
    PSX_CALL(cpu, kFnAllocate, 0x80020890);

    PSX_BH_BLOCK(cpu, 0x80020890, 17);
    {
        Bh b(cpu, 0x80020890u);
        add_vec(b, 0, 0u - 180u);
        spawn_args(b, 14u, 4u, 23u);
        charge_rest(b, 0x80020890u, 17);
    }
    PSX_CALL(cpu, kFnAllocate, 0x800208D4);

    PSX_BH_BLOCK(cpu, 0x800208D4, 22);
    {
        Bh b(cpu, 0x800208D4u);
        add_vec(b, 0, 320u);
        add_vec(b, 2, 140u);
        spawn_args(b, 14u, 4u, 22u);
        charge_rest(b, 0x800208D4u, 22);
    }
    PSX_CALL(cpu, kFnAllocate, 0x8002092C);

    PSX_BH_BLOCK(cpu, 0x8002092C, 19);
    {
        Bh b(cpu, 0x8002092Cu);
        add_vec(b, 2, 0u - 280u);
        spawn_args(b, 14u, 4u, 21u);
        charge_rest(b, 0x8002092Cu, 19);
    }
    PSX_CALL(cpu, kFnAllocate, 0x80020978);

    PSX_BH_BLOCK(cpu, 0x80020978, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFreeSlot, 0x80020980);

    PSX_BH_BLOCK(cpu, 0x80020980, 8);
    {
        Bh b(cpu, 0x80020980u);
        b.lw(RA, R(SP) + 40u, SP);
        b.lw(S3, R(SP) + 36u, SP);
        b.lw(S2, R(SP) + 32u, SP);
        b.lw(S1, R(SP) + 28u, SP);
        b.lw(S0, R(SP) + 24u, SP);
        PSX_CYC_ESTIMATE(3);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 48u;
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Flag-gated start and shrink step
// ---------------------------------------------------------------------------

// Waits for bit 0 of the flag array at 0x800C3008; then routine 1 and the
// frame entry named by +4.
void func_800209A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800209A0);

    PSX_BH_BLOCK(cpu, 0x800209A0, 6);
    {
        Bh b(cpu, 0x800209A0u);
        R(SP) = R(SP) - 24u;
        b.sw(RA, R(SP) + 16u, SP);
        R(A0) = kFlagBits;
        R(A1) = 0;
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x800209B8);

    PSX_BH_BLOCK(cpu, 0x800209B8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800209F0, 0x800209C0)

    PSX_BH_BLOCK(cpu, 0x800209C0, 12);
    {
        Bh b(cpu, 0x800209C0u);
        const u32 s = cur_slot(b, V1);
        b.sb_v(V0, s + kBeh, 1u, V1);
        charge_rest(b, 0x800209C0u, 12);
    }
    PSX_CALL(cpu, kFnSelectEntry, 0x800209F0);

    PSX_BH_BLOCK(cpu, 0x800209F0, 4);
    {
        Bh b(cpu, 0x800209F0u);
        b.lw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(2);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Shrink step: frames left +30 = 0; scale +3 lowered by 2 while not 0;
// v0 = scale - 2.
void func_80020A00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80020A00);

    PSX_BH_BLOCK(cpu, 0x80020A00, 22);
    {
        Bh b(cpu, 0x80020A00u);
        u32 s = cur_slot(b, V1);
        b.sb(ZR, s + kHold, V1);
        s = cur_slot(b, V1);
        b.lbu(A0, s + kSize, V1);
        R(V0) = R(A0) - 2u;
        charge_rest(b, 0x80020A00u, 22);
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x80020A60, 0x80020A58)
    }

    PSX_BH_BLOCK(cpu, 0x80020A58, 2);
    {
        Bh b(cpu, 0x80020A58u);
        b.sb(V0, R(V1) + kSize, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80020A60);

    PSX_BH_BLOCK(cpu, 0x80020A60, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Fall, landing and impact
// ---------------------------------------------------------------------------

// Freezes the placement matrix at the reference matrix, routine 5, follow
// flag 2, then the collision test (its v0 returned).
void func_80020A68(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80020A68);

    PSX_BH_BLOCK(cpu, 0x80020A68, 65);
    {
        Bh b(cpu, 0x80020A68u);
        R(SP) = R(SP) - 24u;
        b.sw(RA, R(SP) + 16u, SP);
        u32 s = cur_slot(b, V1);
        const u32 m = b.lw(T0, s + kSrcMatrix, V1);
        const u32 regs[4] = {T1, T2, T3, T4};
        for (u32 g = 0; g < 2u; ++g) {
            for (u32 k = 0; k < 4u; ++k) b.lw(regs[k], m + 16u * g + 4u * k, T0);
            for (u32 k = 0; k < 4u; ++k) b.sw(regs[k], s + kMatrix + 16u * g + 4u * k, V1);
        }
        s = cur_slot(b, V1);
        b.sb_v(V0, s + kMatMode, 2u, V1);
        b.sb_v(V0, s + kBeh, 5u, V1);
        charge_rest(b, 0x80020A68u, 65);
    }
    PSX_CALL(cpu, kFnCollide, 0x80020B6C);

    PSX_BH_BLOCK(cpu, 0x80020B6C, 4);
    {
        Bh b(cpu, 0x80020B6Cu);
        b.lw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(2);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Landing test: when placed y + velocity y reaches 0, routines 1 and 0,
// motion cleared and offset y so that the object stands at level 0.
void func_80020B7C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80020B7C);

    PSX_BH_BLOCK(cpu, 0x80020B7C, 17);
    {
        Bh b(cpu, 0x80020B7Cu);
        const u32 s = cur_slot(b, V1);
        b.lh(A0, s + kWorld + 2u, V1);
        b.lh(A1, s + kVelY, V1);
        R(V0) = R(A0) + R(A1);
        charge_rest(b, 0x80020B7Cu, 17);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
        PSX_BRANCH_END(cpu, 0x80020C74, 0x80020BC0)
    }

    PSX_BH_BLOCK(cpu, 0x80020BC0, 46);
    {
        Bh b(cpu, 0x80020BC0u);
        const u32 s = cur_slot(b, V1);
        b.lh(A2, s + kBase + 2u, V1);
        b.lw(A3, s + kTrans + 4u, V1);
        b.sb_v(V0, s + kBeh, 1u, V1);
        b.sb(ZR, s + kBeh2, V1);
        for (u32 off : {12u, 10u, 8u, 20u, 18u, 16u}) b.sh(ZR, s + off, V1);
        b.sh_v(V0, s + kLocal + 2u, 0u - (R(A2) + R(A3)), V1);
        charge_rest(b, 0x80020BC0u, 46);
    }
    PSX_RUN_ON(cpu, 0x80020C74);

    PSX_BH_BLOCK(cpu, 0x80020C74, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Burst of a flying object: two sounds, three spawns (the third 200 higher,
// given fixed fields), then the release of its group.
void func_80020C7C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80020C7C);

    PSX_BH_BLOCK(cpu, 0x80020C7C, 35);
    {
        Bh b(cpu, 0x80020C7Cu);
        R(SP) = R(SP) - 40u;
        b.sw(S0, R(SP) + 24u, SP);
        b.sw(S1, R(SP) + 28u, SP);
        b.sw(S2, R(SP) + 32u, SP);
        b.sw(RA, R(SP) + 36u, SP);
        R(S1) = kLongVec;
        const u32 s = cur_slot(b, S0);
        copy_position(b, s, S0);
        sound_args(cpu, 15u, 4u);
        charge_rest(b, 0x80020C7Cu, 35);
    }
    PSX_CALL(cpu, kFnSound, 0x80020D08);

    PSX_BH_BLOCK(cpu, 0x80020D08, 6);
    sound_args(cpu, 15u, 0);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSound, 0x80020D20);

    PSX_BH_BLOCK(cpu, 0x80020D20, 14);
    {
        Bh b(cpu, 0x80020D20u);
        spawn_args(b, 14u, 3u, 28u);
        charge_rest(b, 0x80020D20u, 14);
    }
    PSX_CALL(cpu, kFnAllocate, 0x80020D58);

    PSX_BH_BLOCK(cpu, 0x80020D58, 14);
    {
        Bh b(cpu, 0x80020D58u);
        spawn_args(b, 14u, 3u, 25u);
        charge_rest(b, 0x80020D58u, 14);
    }
    PSX_CALL(cpu, kFnAllocate, 0x80020D90);

    PSX_BH_BLOCK(cpu, 0x80020D90, 19);
    {
        Bh b(cpu, 0x80020D90u);
        add_vec(b, 1, 0u - 200u);
        spawn_args(b, 9u, 13u, 19u);
        charge_rest(b, 0x80020D90u, 19);
    }
    PSX_CALL(cpu, kFnAllocate, 0x80020DDC);

    PSX_BH_BLOCK(cpu, 0x80020DDC, 5);
    R(V1) = sext8(R(V0));
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) == 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x80020E4C, 0x80020DF0)

    PSX_BH_BLOCK(cpu, 0x80020DF0, 23);
    {
        Bh b(cpu, 0x80020DF0u);
        const u32 n = kObjectTable + kSlotSize * R(V1);
        b.sb_v(V0, n + kBeh, 1u, V1);
        b.sb(ZR, n + kBeh2, V1);
        b.sh_v(V0, n + kFlags, 0x4003u, V1);
        b.sh(ZR, n + kVelY, V1);
        b.sh(ZR, n + kVel, V1);
        b.sh(ZR, n + kAccel, V1);
        charge_rest(b, 0x80020DF0u, 23);
    }
    PSX_RUN_ON(cpu, 0x80020E4C);

    PSX_BH_BLOCK(cpu, 0x80020E4C, 15);
    {
        Bh b(cpu, 0x80020E4Cu);
        const u32 s = cur_slot(b, S0);
        b.sw(ZR, R(SP) + 16u, SP);
        R(A0) = 7u;
        b.lbu(A1, s + kType, S0);
        b.lbu(A2, s + kVariant, S0);
        b.lbu(A3, s + kWait6, S0);
        charge_rest(b, 0x80020E4Cu, 15);
    }
    PSX_CALL(cpu, kFnReleaseKey, 0x80020E88);

    PSX_BH_BLOCK(cpu, 0x80020E88, 7);
    {
        Bh b(cpu, 0x80020E88u);
        b.lw(RA, R(SP) + 36u, SP);
        b.lw(S2, R(SP) + 32u, SP);
        b.lw(S1, R(SP) + 28u, SP);
        b.lw(S0, R(SP) + 24u, SP);
        PSX_CYC_ESTIMATE(2);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 40u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Falling hazard: countdown +4 reselecting frame entry 7 every fourth call;
// within 2400 above level 0 the impact at level 0 (flags 0x4007) and, with
// the player in state 1, the hit test of radius 900 with its impact.
void func_80020EA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80020EA4);

    PSX_BH_BLOCK(cpu, 0x80020EA4, 19);
    {
        Bh b(cpu, 0x80020EA4u);
        R(SP) = R(SP) - 24u;
        b.sw(S0, R(SP) + 16u, SP);
        b.sw(RA, R(SP) + 20u, SP);
        const u32 s = cur_slot(b, S0);
        b.lbu(V0, s + kArg4, S0);
        b.sb_v(V0, s + kArg4, (R(V0) - 1u) & 0xFFu, S0);
        b.lbu(V0, s + kArg4, S0);
        charge_rest(b, 0x80020EA4u, 19);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80020F60, 0x80020EF0)
    }

    PSX_BH_BLOCK(cpu, 0x80020EF0, 28);
    {
        Bh b(cpu, 0x80020EF0u);
        const u32 s = R(S0);
        b.sb_v(V0, s + kArg4, 4u, S0);
        const u32 p = b.lw(V1, s + kSeqFirst, S0);
        b.sw_v(V0, s + kSeqCur, p + 28u, S0);
        b.lbu(V0, p + 28u, V1);
        b.sb(V0, s + kStep, S0);
        const u32 f = b.lw(V1, s + kSeqCur, S0);
        b.lbu(V0, f + 1u, V1);
        b.sb(V0, s + kHold, S0);
        b.lw(V1, s + kFrameFirst, S0);
        b.lbu(V0, s + kStep, S0);
        b.sw_v(V0, s + kFrameCur, R(V1) + 4u * R(V0), S0);
        charge_rest(b, 0x80020EF0u, 28);
    }
    PSX_RUN_ON(cpu, 0x80020F60);

    PSX_BH_BLOCK(cpu, 0x80020F60, 16);
    {
        Bh b(cpu, 0x80020F60u);
        const u32 s = cur_slot(b, S0);
        b.lh(A0, s + kWorld + 2u, S0);
        b.lh(A1, s + kVelY, S0);
        R(V0) = R(A0) + R(A1);
        charge_rest(b, 0x80020F60u, 16);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < -2400)
        PSX_BRANCH_END(cpu, 0x800210B8, 0x80021014)
    }

    PSX_BH_BLOCK(cpu, 0x80021014, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x8002105C, 0x80021024)

    PSX_BH_BLOCK(cpu, 0x80021024, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnImpact, 0x8002102C);

    PSX_BH_BLOCK(cpu, 0x8002102C, 12);
    {
        Bh b(cpu, 0x8002102Cu);
        const u32 s = cur_slot(b, S0);
        b.lhu(V0, s + kFlags, S0);
        b.sh_v(V0, s + kFlags, R(V0) | 0x4007u, S0);
        charge_rest(b, 0x8002102Cu, 12);
    }
    PSX_RUN_ON(cpu, 0x8002105C);

    PSX_BH_BLOCK(cpu, 0x8002105C, 5);
    {
        Bh b(cpu, 0x8002105Cu);
        b.lbu(V1, kPlayerState);
        R(V0) = 1u;
        charge_rest(b, 0x8002105Cu, 5);
        PSX_BRANCH_BEGIN(R(V1) != R(V0))
        PSX_BRANCH_END(cpu, 0x800210B8, 0x80021070)
    }

    PSX_BH_BLOCK(cpu, 0x80021070, 14);
    {
        Bh b(cpu, 0x80021070u);
        const u32 s = cur_slot(b, S0);
        R(A0) = 900u;
        b.lh(A1, s + kWorld, S0);
        b.lh(A2, s + kWorld + 4u, S0);
        charge_rest(b, 0x80021070u, 14);
    }
    PSX_CALL(cpu, kFnHitPoint, 0x800210A8);

    PSX_BH_BLOCK(cpu, 0x800210A8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800210B8, 0x800210B0)

    PSX_BH_BLOCK(cpu, 0x800210B0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnImpact, 0x800210B8);

    PSX_BH_BLOCK(cpu, 0x800210B8, 5);
    {
        Bh b(cpu, 0x800210B8u);
        b.lw(RA, R(SP) + 20u, SP);
        b.lw(S0, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(3);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}
