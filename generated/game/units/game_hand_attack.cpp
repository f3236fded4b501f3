// The player-handler unit "game_hand", fragment "attack": the handler-step
// dispatch through the game's routine table and the attack start, the
// attack frame routine (twelve compiled pieces: the table frame tests, item
// spending, spawns, the hit pass, sounds and the release tests, all by the
// weapon row w = weapon number - 2, unchecked), the further attack steps
// and the continuous attack. The frame routine keeps w in s2, 2 in s3, and
// the sign-extended low halfword of w in s0 from the second spawn table on.
#include "game_hand_frame.h"
#include "game_hand_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kStepTable = 0x80091148u;
constexpr u32 kEndTable = 0x80091174u, kHitTable = 0x80091180u;
constexpr u32 kSpawn1 = 0x800911C8u, kSpawn2 = 0x80091240u, kSpawn3 = 0x8009129Cu;
constexpr u32 kSpawn2Row8 = 0x80091294u;
constexpr u32 kHitKindRow1 = 0x80091188u;
constexpr u32 kPlayerMatrix = kPlayer + kMatrix;  // 0x800C5144
constexpr u32 kFnAttackStep = 0x8003FA58u, kFnStep4 = 0x80040348u, kFnStep6 = 0x80040400u;
constexpr u32 kFnWeapAnim = 0x8004078Cu;

// a0 = 0, a1/a2 = the weapon set, a3 = 1024: the keyframe step's arguments.
inline void weapon_step_args(Blk& b) {
    b.set(A0, 0);
    b.lw_g(A1, kPlayer + kWeapPose);
    b.lw_g(A2, kPlayer + kWeapAnims);
    b.set(A3, 1024);
}

// +135 += v0 (byte).
inline void add_step(Blk& b) {
    CPUState* cpu = b.cpu;
    b.lbu_g(V1, kPlayer + kStep);
    b.set(V1, R(V1) + R(V0));
    b.sb_g(V1, kPlayer + kStep);
}

// SpawnVector = the row's x, y, z (row address in v1), a0/a1 = its type and
// sub-type, a2 = 0, a3 = part states + 1804, stack words 0x1F8003D0 and 0
// (the second in the call's delay slot).
inline void spawn_row(Blk& b) {
    CPUState* cpu = b.cpu;
    b.set(T2, hi_of(kSpVector));
    for (u32 i = 0; i < 3; ++i) {
        b.lh(V0, R(V1) + 4u + 2u * i, V1);
        b.sw(V0, kSpVector + 4u * i, T2);
    }
    b.lbu(A0, R(V1) + 1u, V1);
    b.lbu(A1, R(V1) + 2u, V1);
    b.set(A2, 0);
    b.lw_g(A3, kPlayer + kParts);
    b.set(A3, R(A3) + 1804u);
    b.set(V0, kSpVector);
    b.sw(V0, R(SP) + 16u, SP);
    b.sw(ZR, R(SP) + 20u, SP);
}

// The selected ItemList entry's count byte lowered by 1 (no test).
inline void spend_one(Blk& b) {
    CPUState* cpu = b.cpu;
    b.lw_g(V0, kItemList);
    b.lbu_g(V1, kItemSelection);
    b.set(V0, R(V0) + (R(V1) << 1));
    b.lbu(V1, R(V0) - 1u, V0);
    b.set(V1, R(V1) - 1u);
    b.sb(V1, R(V0) - 1u, V0);
}

// Group-1 sound entry e at the player's position: a0..a3 set.
inline void sound_args(Blk& b, u32 entry) {
    b.set(A0, 1);
    b.set(A1, entry);
    b.set(A2, 0);
    b.set(A3, kPlayerPos);
}

}  // namespace

// Handler-step dispatch: calls the routine of the game's table for +135.
void func_8003F970(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003F970);

    PSX_BH_BLOCK(cpu, 0x8003F970, 11);
    {
        Blk b(cpu, 0x8003F970);
        b.lbu_g(V0, kPlayer + kStep);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.set(V0, R(V0) << 2);
        b.set(AT, hi_of(kStepTable) + R(V0));
        b.lw(V0, kStepTable + R(V0), AT);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL_REG(cpu, V0, 0x8003F99C);

    PSX_BH_BLOCK(cpu, 0x8003F99C, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Attack start: handler step 1, animation 6 + t, the effect in front of
// the camera, step sound 1 when enabled, then the first attack step.
void func_8003F9AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003F9AC);

    PSX_BH_BLOCK(cpu, 0x8003F9AC, 24);
    {
        Blk b(cpu, 0x8003F9AC);
        b.set(SP, R(SP) - 24u);
        b.lbu_g(V1, kPlayer + kStance);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.save(RA, 16u);
        b.sb_g(ZR, kPlayer + kFrame);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.set(V0, 6u + stance_t(R(V1)));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnCameraSpawn, 0x8003FA0C);

    PSX_BH_BLOCK(cpu, 0x8003FA0C, 6);
    R(AT) = hi_of(kFlagWord1);
    psx_bh_lw(cpu, kFlagWord1, V0, AT);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    R(A1) = 0;
    PSX_BRANCH_END(cpu, 0x8003FA30, 0x8003FA24)

    PSX_BH_BLOCK(cpu, 0x8003FA24, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnStepSound, 0x8003FA30);

    PSX_BH_BLOCK(cpu, 0x8003FA30, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAttackStep, 0x8003FA38);

    PSX_BH_BLOCK(cpu, 0x8003FA38, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Attack frame routine, first piece: animation step, frame 2, spawn table
// 1, hit table, spawn table 2 and spawn table 3 up to the row's z.
void func_8003FA58(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003FA58);

    PSX_BH_BLOCK(cpu, 0x8003FA58, 18);
    {
        Blk b(cpu, 0x8003FA58);
        b.set(SP, R(SP) - 48u);
        b.save(RA, 40u);
        b.save(S3, 36u);
        b.save(S2, 32u);
        b.save(S1, 28u);
        b.save(S0, 24u);
        b.lbu_g(V0, kPlayer + kWeapon);
        b.set(S2, R(V0) - 2u);
        b.set(S0, R(S2));
        b.set(S3, 2);
        weapon_step_args(b);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003FAA0);

    PSX_BH_BLOCK(cpu, 0x8003FAA0, 7);
    {
        Blk b(cpu, 0x8003FAA0);
        add_step(b);
        b.lbu_g(V0, kPlayer + kFrame);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(S3))
    PSX_BRANCH_END(cpu, 0x8003FAC4, 0x8003FABC)

    PSX_BH_BLOCK(cpu, 0x8003FABC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnHeightBand, 0x8003FAC4);

    // Spawn table 1.
    PSX_BH_BLOCK(cpu, 0x8003FAC4, 9);
    R(AT) = hi_of(kPlayer + kFrame);
    psx_bh_lbu(cpu, kPlayer + kFrame, V0, AT);
    R(V1) = kSpawn1 + R(S0) * 10u;
    psx_bh_lbu(cpu, R(V1), V1, V1);
    PSX_CYC_ESTIMATE(7);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003FC78, 0x8003FAE8)

    PSX_BH_BLOCK(cpu, 0x8003FAE8, 11);
    {
        Blk b(cpu, 0x8003FAE8);
        spend_one(b);
        b.set(V0, 8);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(S2) != R(V0))
    PSX_BRANCH_END(cpu, 0x8003FB88, 0x8003FB14)

    PSX_BH_BLOCK(cpu, 0x8003FB14, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnItemCount, 0x8003FB1C);

    PSX_BH_BLOCK(cpu, 0x8003FB1C, 25);
    {
        Blk b(cpu, 0x8003FB1C);
        b.set(V0, (R(V0) & 3u) + 8u);
        b.set(AT, hi_of(kSpC));
        b.sw(V0, kSpC, AT);
        b.set(V1, kSpawn1 + R(V0) * 10u);
        spawn_row(b);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8003FB80);

    PSX_BH_BLOCK(cpu, 0x8003FB80, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003FC78);

    PSX_BH_BLOCK(cpu, 0x8003FB88, 23);
    {
        Blk b(cpu, 0x8003FB88);
        b.set(V1, kSpawn1 + R(S2) * 10u);
        spawn_row(b);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8003FBE4);

    PSX_BH_BLOCK(cpu, 0x8003FBE4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S2) != R(S3))
    R(A1) = 3;
    PSX_BRANCH_END(cpu, 0x8003FC30, 0x8003FBEC)

    // w = 2: type 17 sub-type 3 at (150, 380, 0); w = 3: sub-type 11.
    PSX_BH_BLOCK(cpu, 0x8003FBEC, 15);
    {
        Blk b(cpu, 0x8003FBEC);
        b.set(T2, hi_of(kSpVector));
        b.set(V0, 150);
        b.sw(V0, kSpVector, T2);
        b.set(V0, 380);
        b.sw(V0, kSpVector + 4u, T2);
        b.sw(ZR, kSpVector + 8u, T2);
        b.set(A0, 17);
        b.set(A2, 0);
        b.lw_g(A3, kPlayer + kParts);
        b.set(A3, R(A3) + 1804u);
        b.set(V0, kSpVector);
        b.sw(V0, R(SP) + 16u, SP);
        b.sw(ZR, R(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8003FC28);

    PSX_BH_BLOCK(cpu, 0x8003FC28, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003FC78);

    PSX_BH_BLOCK(cpu, 0x8003FC30, 3);
    R(V0) = 3;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S2) != R(V0))
    PSX_BRANCH_END(cpu, 0x8003FC78, 0x8003FC3C)

    PSX_BH_BLOCK(cpu, 0x8003FC3C, 15);
    {
        Blk b(cpu, 0x8003FC3C);
        b.set(T2, hi_of(kSpVector));
        b.set(V0, 150);
        b.sw(V0, kSpVector, T2);
        b.set(V0, 380);
        b.sw(V0, kSpVector + 4u, T2);
        b.sw(ZR, kSpVector + 8u, T2);
        b.set(A0, 17);
        b.set(A1, 11);
        b.set(A2, 0);
        b.lw_g(A3, kPlayer + kParts);
        b.set(A3, R(A3) + 1804u);
        b.set(V0, kSpVector);
        b.sw(V0, R(SP) + 16u, SP);
        b.sw(ZR, R(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8003FC78);

    // Hit table: the hit pass for rows below 6 (signed), then two sounds.
    PSX_BH_BLOCK(cpu, 0x8003FC78, 8);
    R(S1) = R(S2);
    R(S0) = R(S2) << 3;
    R(AT) = hi_of(kPlayer + kFrame);
    psx_bh_lbu(cpu, kPlayer + kFrame, V0, AT);
    R(AT) = hi_of(kHitTable) + R(S0);
    psx_bh_lbu(cpu, kHitTable + 4u + R(S0), V1, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003FCEC, 0x8003FC98)

    PSX_BH_BLOCK(cpu, 0x8003FC98, 3);
    R(V0) = psx_slt(R(S1), 6u);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003FCB4, 0x8003FCA4)

    PSX_BH_BLOCK(cpu, 0x8003FCA4, 4);
    R(AT) = hi_of(kHitTable) + R(S0);
    psx_bh_lw(cpu, kHitTable + R(S0), A0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnHitPass, 0x8003FCB4);

    PSX_BH_BLOCK(cpu, 0x8003FCB4, 7);
    {
        Blk b(cpu, 0x8003FCB4);
        sound_args(b, 0);
        b.set(AT, hi_of(kHitTable) + R(S0));
        b.lbu(A1, kHitTable + 5u + R(S0), AT);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnSound, 0x8003FCD0);

    PSX_BH_BLOCK(cpu, 0x8003FCD0, 7);
    {
        Blk b(cpu, 0x8003FCD0);
        sound_args(b, 0);
        b.set(AT, hi_of(kHitTable) + R(S0));
        b.lbu(A1, kHitTable + 6u + R(S0), AT);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnSound, 0x8003FCEC);

    // Spawn table 2 (s0 = the sign-extended low halfword of w from here on).
    PSX_BH_BLOCK(cpu, 0x8003FCEC, 9);
    R(S1) = R(S2);
    R(S0) = psx_sra(R(S2) << 16, 16);
    R(AT) = hi_of(kPlayer + kFrame);
    psx_bh_lbu(cpu, kPlayer + kFrame, V0, AT);
    R(V1) = kSpawn2 + R(S0) * 10u;
    psx_bh_lbu(cpu, R(V1), V1, V1);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003FE04, 0x8003FD10)

    PSX_BH_BLOCK(cpu, 0x8003FD10, 20);
    {
        Blk b(cpu, 0x8003FD10);
        b.lbu_g(T0, kPlayer + kType);
        b.set(T0, R(T0) & 1u);
        b.set(V1, kSpawn2 + R(S0) * 10u);
        b.set(T2, hi_of(kSpVector));
        b.lh(V0, R(V1) + 4u, V1);
        b.sw(V0, kSpVector, T2);
        b.mul(T1, R(T0), 1u - R(S2));
        b.mul(T1, R(T1), 300u);
        b.lh(V0, R(V1) + 6u, V1);
        b.set(V0, R(V0) + R(T1));
        b.sw(V0, kSpVector + 4u, T2);
        b.lh(V0, R(V1) + 8u, V1);
        b.sw(V0, kSpVector + 8u, T2);
        b.set(V0, 8);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(S2) != R(V0))
    PSX_BRANCH_END(cpu, 0x8003FD98, 0x8003FD60)

    PSX_BH_BLOCK(cpu, 0x8003FD60, 14);
    {
        Blk b(cpu, 0x8003FD60);
        b.set(T3, hi_of(kSpawn2Row8));
        b.lh(V0, kSpawn2Row8, T3);
        b.sw(V0, kSpVector, T2);
        b.mul(T1, R(T0), 500u);
        b.lh(V0, kSpawn2Row8 + 2u, T3);
        b.set(V0, R(V0) + R(T1));
        b.sw(V0, kSpVector + 4u, T2);
        b.lh(V0, kSpawn2Row8 + 4u, T3);
        b.sw(V0, kSpVector + 8u, T2);
        b.set(A2, 0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x8003FD9C);

    PSX_BH_BLOCK(cpu, 0x8003FD98, 1);
    R(A2) = 0x555u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003FD9C);

    PSX_BH_BLOCK(cpu, 0x8003FD9C, 10);
    {
        Blk b(cpu, 0x8003FD9C);
        b.lbu(A0, R(V1) + 1u, V1);
        b.lbu(A1, R(V1) + 2u, V1);
        b.set(A3, kPlayerMatrix);
        b.set(V0, kSpVector);
        b.sw(V0, R(SP) + 16u, SP);
        b.sw(ZR, R(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8003FDC4);

    PSX_BH_BLOCK(cpu, 0x8003FDC4, 9);
    R(AT) = hi_of(kSp0);
    psx_bh_sw(cpu, 0x8003FDC8, kSp0, V0, AT);
    R(V1) = R(V0) * kObjectSize;
    R(V0) = 8;
    PSX_CYC_ESTIMATE(7);
    PSX_BRANCH_BEGIN(R(S1) != R(V0))
    PSX_BRANCH_END(cpu, 0x8003FDF8, 0x8003FDE8)

    PSX_BH_BLOCK(cpu, 0x8003FDE8, 4);
    R(AT) = hi_of(kObjectTable + 4u) + R(V1);
    psx_bh_sb(cpu, 0x8003FDF0, kObjectTable + 4u + R(V1), S2, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8003FE04);

    PSX_BH_BLOCK(cpu, 0x8003FDF8, 3);
    R(AT) = hi_of(kObjectTable + 7u) + R(V1);
    psx_bh_sb(cpu, 0x8003FE00, kObjectTable + 7u + R(V1), S2, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003FE04);

    // Spawn table 3: its frame test branches to the tail at 0x8003FF00.
    // A straight stretch of three blocks: f, the row's address, its frame.
    PSX_BH_BLOCK(cpu, 0x8003FE04, 21);
    R(AT) = hi_of(kPlayer + kFrame);
    psx_bh_lbu(cpu, kPlayer + kFrame, V0, AT);
    PSX_CYC_ESTIMATE(20);
    PSX_RUN_ON(cpu, 0x8003FE58);

    PSX_BH_BLOCK(cpu, 0x8003FE58, 22);
    R(V1) = kSpawn3 + R(S0) * 10u;
    PSX_CYC_ESTIMATE(22);
    PSX_RUN_ON(cpu, 0x8003FEB0);

    PSX_BH_BLOCK(cpu, 0x8003FEB0, 22);
    psx_bh_lbu(cpu, R(V1), V1, V1);
    PSX_CYC_ESTIMATE(21);
    if (R(V0) != R(V1)) PSX_LEAVE(cpu, 0x80040058u);  // into the tail's own function
    PSX_GOTO(cpu, 0x8003FF08);

    PSX_BH_BLOCK(cpu, 0x8003FF08, 3);
    R(V0) = 8;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S2) != R(V0))
    PSX_BRANCH_END(cpu, 0x8003FFC4, 0x8003FF14)

    PSX_BH_BLOCK(cpu, 0x8003FF14, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnItemCount, 0x8003FF1C);

    PSX_BH_BLOCK(cpu, 0x8003FF1C, 25);
    {
        Blk b(cpu, 0x8003FF1C);
        b.set(V0, (R(V0) & 3u) + 8u);
        b.set(AT, hi_of(kSpC));
        b.sw(V0, kSpC, AT);
        b.set(V1, kSpawn3 + R(V0) * 10u);
        spawn_row(b);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8003FF80);

    // The branch at 0x8003FFBC into the slot byte store of func_80040048.
    PSX_BH_BLOCK(cpu, 0x8003FF80, 17);
    R(AT) = hi_of(kSp10);
    psx_bh_sw(cpu, 0x8003FFA8, kSp10, V0, AT);
    R(V1) = R(V0) * kObjectSize;
    PSX_CYC_ESTIMATE(16);
    PSX_LEAVE(cpu, 0x80040048u);

    // Other rows: x and y of the row, the part-state pointer, the row's z.
    PSX_BH_BLOCK(cpu, 0x8003FFC4, 16);
    {
        Blk b(cpu, 0x8003FFC4);
        b.set(V1, kSpawn3 + R(S0) * 10u);
        b.set(T2, hi_of(kSpVector));
        b.lh(V0, R(V1) + 4u, V1);
        b.sw(V0, kSpVector, T2);
        b.lh(V0, R(V1) + 6u, V1);
        b.sw(V0, kSpVector + 4u, T2);
        b.lw_g(T0, kPlayer + kParts);
        b.lh(V0, R(V1) + 8u, V1);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_FALL_THROUGH(cpu, func_80040004);

    PSX_FN_END();
}

// The upper half of the SpawnVector address.
void func_80040004(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040004);
    PSX_BH_BLOCK(cpu, 0x80040004, 1);
    R(AT) = hi_of(kSpVector);
    PSX_CYC_ESTIMATE(1);
    PSX_FALL_THROUGH(cpu, func_80040008);
    PSX_FN_END();
}

// The row's z into the vector, its type into a0.
void func_80040008(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040008);
    PSX_BH_BLOCK(cpu, 0x80040008, 4);
    psx_bh_sw(cpu, 0x80040008, kSpVector + 8u, V0, AT);
    psx_bh_lbu(cpu, R(V1) + 1u, A0, V1);
    R(A2) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_FALL_THROUGH(cpu, func_80040018);
    PSX_FN_END();
}

// The address of the row's sub-type byte and of the vector.
void func_80040018(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040018);
    PSX_BH_BLOCK(cpu, 0x80040018, 2);
    R(T1) = R(V1) + 2u;
    R(T2) = R(AT) + (kSpVector & 0xFFFFu);
    PSX_CYC_ESTIMATE(2);
    PSX_FALL_THROUGH(cpu, func_80040020);
    PSX_FN_END();
}

void func_80040020(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040020);
    PSX_BH_BLOCK(cpu, 0x80040020, 1);
    psx_bh_lbu(cpu, R(T1), A1, T1);
    PSX_FALL_THROUGH(cpu, func_80040024);
    PSX_FN_END();
}

// The parent matrix: part states + 1804.
void func_80040024(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040024);
    PSX_BH_BLOCK(cpu, 0x80040024, 1);
    R(A3) = R(T0) + 1804u;
    PSX_CYC_ESTIMATE(1);
    PSX_FALL_THROUGH(cpu, func_80040028);
    PSX_FN_END();
}

// The first stack argument.
void func_80040028(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040028);
    PSX_BH_BLOCK(cpu, 0x80040028, 1);
    psx_bh_sw(cpu, 0x80040028, R(SP) + 16u, T2, SP);
    PSX_FALL_THROUGH(cpu, func_8004002C);
    PSX_FN_END();
}

// The allocator call; its delay slot stores the second stack argument.
void func_8004002C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004002C);
    PSX_BH_BLOCK(cpu, 0x8004002C, 2);
    PSX_CYC_ESTIMATE(1);
    psx_bh_sw(cpu, 0x80040030, R(SP) + 20u, ZR, SP);
    R(RA) = 0x80040034u;  // the return is the entry of func_80040034
    PSX_LEAVE(cpu, kFnSpawn);
    PSX_FN_END();
}

// The delay-slot store alone, on into the return point.
void func_80040030(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040030);
    PSX_BH_BLOCK(cpu, 0x80040030, 1);
    psx_bh_sw(cpu, 0x80040030, R(SP) + 20u, ZR, SP);
    PSX_FALL_THROUGH(cpu, func_80040034);
    PSX_FN_END();
}

// Return point: the slot's offset and the scratch word 0x1F80000C = slot.
void func_80040034(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040034);
    PSX_BH_BLOCK(cpu, 0x80040034, 5);
    R(V1) = R(V0) << 5;
    R(V1) = R(V1) + R(V0);
    R(V1) = R(V1) << 2;
    R(AT) = hi_of(kSpC);
    psx_bh_sw(cpu, 0x80040044, kSpC, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_FALL_THROUGH(cpu, func_80040048);
    PSX_FN_END();
}

// The slot's byte +4 = w.
void func_80040048(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040048);
    PSX_BH_BLOCK(cpu, 0x80040048, 4);
    R(AT) = hi_of(kObjectTable + 4u);
    R(AT) = R(AT) + R(V1);
    psx_bh_sb(cpu, 0x80040050, R(AT) + ((kObjectTable + 4u) - hi_of(kObjectTable + 4u)), S2, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_FALL_THROUGH(cpu, func_80040058);
    PSX_FN_END();
}

// Tail: the row-1 hits at frames 7 and 9, the release tests and the end
// sound, then the epilogue.
void func_80040058(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040058);

    PSX_BH_BLOCK(cpu, 0x80040058, 4);
    R(V0) = 1;
    R(AT) = hi_of(kPlayer + kFrame);
    psx_bh_lbu(cpu, kPlayer + kFrame, V1, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80040090, 0x80040068)

    PSX_BH_BLOCK(cpu, 0x80040068, 3);
    R(V0) = 7;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x80040080, 0x80040074)

    PSX_BH_BLOCK(cpu, 0x80040074, 3);
    R(V0) = 9;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80040090, 0x80040080)

    PSX_BH_BLOCK(cpu, 0x80040080, 4);
    R(AT) = hi_of(kHitKindRow1);
    psx_bh_lw(cpu, kHitKindRow1, A0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnHitPass, 0x80040090);

    // Past the end frame with the ready button released.
    PSX_BH_BLOCK(cpu, 0x80040090, 9);
    R(AT) = hi_of(kEndTable) + R(S0);
    psx_bh_lbu(cpu, kEndTable + R(S0), V1, AT);
    R(AT) = hi_of(kPlayer + kFrame);
    psx_bh_lbu(cpu, kPlayer + kFrame, V0, AT);
    R(V0) = R(V1) < R(V0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800400D4, 0x800400B4)

    PSX_BH_BLOCK(cpu, 0x800400B4, 5);
    R(AT) = hi_of(kHeld);
    psx_bh_lhu(cpu, kHeld, V0, AT);
    R(V0) = R(V0) & 0x100u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800400D4, 0x800400C8)

    PSX_BH_BLOCK(cpu, 0x800400C8, 3);
    R(V0) = 19;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x80040000 + 0xD0, kPlayer + kState, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800400D4);

    // Frame L - 2 of row 1: the end sound.
    PSX_BH_BLOCK(cpu, 0x800400D4, 9);
    R(AT) = hi_of(kEndTable) + R(S0);
    psx_bh_lbu(cpu, kEndTable + R(S0), V1, AT);
    R(AT) = hi_of(kPlayer + kFrame);
    psx_bh_lbu(cpu, kPlayer + kFrame, V0, AT);
    R(V1) = R(V1) - 2u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8004011C, 0x800400F8)

    PSX_BH_BLOCK(cpu, 0x800400F8, 3);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) != R(V0))
    PSX_BRANCH_END(cpu, 0x8004011C, 0x80040104)

    PSX_BH_BLOCK(cpu, 0x80040104, 6);
    {
        Blk b(cpu, 0x80040104);
        sound_args(b, 11);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x8004011C);

    // Row 1 past the end frame: a stance whose button is up ends the attack.
    PSX_BH_BLOCK(cpu, 0x8004011C, 9);
    R(AT) = hi_of(kEndTable) + R(S0);
    psx_bh_lbu(cpu, kEndTable + R(S0), V1, AT);
    R(AT) = hi_of(kPlayer + kFrame);
    psx_bh_lbu(cpu, kPlayer + kFrame, V0, AT);
    R(V0) = R(V1) < R(V0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800401FC, 0x80040140)

    PSX_BH_BLOCK(cpu, 0x80040140, 3);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) != R(V0))
    PSX_BRANCH_END(cpu, 0x800401FC, 0x8004014C)

    // The guest's first test: (s & 0xA0) against (h & 0x05), no outcome.
    // A straight stretch of four blocks: s, h, then the test.
    PSX_BH_BLOCK(cpu, 0x8004014C, 6);
    R(AT) = hi_of(kPlayer + kStance);
    psx_bh_lbu(cpu, kPlayer + kStance, A0, AT);
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x80040164);

    PSX_BH_BLOCK(cpu, 0x80040164, 6);
    R(AT) = hi_of(kHeld);
    psx_bh_lhu(cpu, kHeld, A1, AT);
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x8004017C);

    PSX_BH_BLOCK(cpu, 0x8004017C, 6);
    R(V0) = R(A0) & 0xA0u;
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x80040194);

    PSX_BH_BLOCK(cpu, 0x80040194, 7);
    R(V1) = R(A1) & 5u;
    PSX_CYC_ESTIMATE(7);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x800401B0, 0x800401B0)

    PSX_BH_BLOCK(cpu, 0x800401B0, 3);
    R(V0) = R(A0) & 0x80u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800401C8, 0x800401BC)

    PSX_BH_BLOCK(cpu, 0x800401BC, 3);
    R(V0) = R(A1) & 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800401E0, 0x800401C8)

    PSX_BH_BLOCK(cpu, 0x800401C8, 3);
    R(V0) = R(A0) & 0x20u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800401FC, 0x800401D4)

    PSX_BH_BLOCK(cpu, 0x800401D4, 3);
    R(V0) = R(A1) & 4u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800401FC, 0x800401E0)

    PSX_BH_BLOCK(cpu, 0x800401E0, 7);
    R(V0) = 19;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x800401E8, kPlayer + kState, V0, AT);
    R(V0) = (R(A0) & 0x1Fu) | 0x40u;
    psx_bh_sb(cpu, 0x800401F4, kPlayer + kStance, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x800401FC);

    PSX_BH_BLOCK(cpu, 0x800401FC, 7);
    {
        Blk b(cpu, 0x800401FC);
        b.restore(RA, 40u);
        b.restore(S3, 36u);
        b.restore(S2, 32u);
        b.restore(S1, 28u);
        b.restore(S0, 24u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 48u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Ends the weapon state (19, step 0); the empty sound when the selected
// count byte is 0, unless flag bit 122 is set and the item is id 5.
void func_80040218(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040218);

    PSX_BH_BLOCK(cpu, 0x80040218, 16);
    {
        Blk b(cpu, 0x80040218);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16u);
        b.save(RA, 20u);
        b.set(V0, 19);
        b.sh_g(V0, kPlayer + kState);
        b.set(S0, kItemSelection);
        b.lw_g(V1, kItemList);
        b.lbu(V0, R(S0), S0);
        b.set(V1, R(V1) + (R(V0) << 1));
        b.lbu(V0, R(V1) - 1u, V1);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800402A8, 0x80040258)

    PSX_BH_BLOCK(cpu, 0x80040258, 4);
    R(A0) = kFlagBits;
    R(A1) = 122;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagBit, 0x80040268);

    PSX_BH_BLOCK(cpu, 0x80040268, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80040290, 0x80040270)

    PSX_BH_BLOCK(cpu, 0x80040270, 8);
    {
        Blk b(cpu, 0x80040270);
        b.lw_g(V1, kItemList);
        b.lbu(V0, R(S0), S0);
        b.set(V1, R(V1) + (R(V0) << 1));
        b.lbu(V0, R(V1) - 2u, V1);
        b.set(V1, 5);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x800402A8, 0x80040290)

    PSX_BH_BLOCK(cpu, 0x80040290, 6);
    {
        Blk b(cpu, 0x80040290);
        sound_args(b, 9);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x800402A8);

    PSX_BH_BLOCK(cpu, 0x800402A8, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Start of handler step 4: animation 6 + t, then its first frame.
void func_800402BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800402BC);

    PSX_BH_BLOCK(cpu, 0x800402BC, 27);
    {
        Blk b(cpu, 0x800402BC);
        b.set(SP, R(SP) - 24u);
        b.lbu_g(V1, kPlayer + kStance);
        b.save(RA, 16u);
        b.set(V0, 4);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.set(V0, 6u + stance_t(R(V1)));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnStep4, 0x80040328);

    PSX_BH_BLOCK(cpu, 0x80040328, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Handler step 4: one step of the weapon animation, its end flag added.
void func_80040348(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040348);

    PSX_BH_BLOCK(cpu, 0x80040348, 10);
    {
        Blk b(cpu, 0x80040348);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        weapon_step_args(b);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80040370);

    PSX_BH_BLOCK(cpu, 0x80040370, 9);
    {
        Blk b(cpu, 0x80040370);
        add_step(b);
        b.restore(RA, 16u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Start of handler step 6: animation 14 + (s >> 7) + ((s >> 4) & 2), then
// its first frame.
void func_80040394(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040394);

    PSX_BH_BLOCK(cpu, 0x80040394, 23);
    {
        Blk b(cpu, 0x80040394);
        b.set(SP, R(SP) - 24u);
        b.lbu_g(V1, kPlayer + kStance);
        b.save(RA, 16u);
        b.set(V0, 6);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.set(V0, 14u + (R(V1) >> 7) + ((R(V1) >> 4) & 2u));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnStep6, 0x800403F0);

    PSX_BH_BLOCK(cpu, 0x800403F0, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Handler step 6: the stance from the buttons, one item unit per frame, a
// spawn every fourth frame, two sounds every fifteenth, stance changes to
// step 8, the end on an empty count or a released button, turning.
void func_80040400(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040400);

    // The stance from the buttons: 0x40; 0x80 for 0x10 (out of line); then
    // 0x20 for 0x20 over the byte read again (out of line).
    PSX_BH_BLOCK(cpu, 0x80040400, 13);
    {
        Blk b(cpu, 0x80040400);
        b.set(SP, R(SP) - 32u);
        b.save(RA, 24u);
        b.lhu_g(T0, kHeld);
        b.lbu_g(V0, kPlayer + kStance);
        b.set(AT, hi_of(kSp1C));
        b.sw(V0, kSp1C, AT);
        b.set(V1, (R(V0) & 0x1Fu) | 0x40u);
        b.sb_g(V1, kPlayer + kStance);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(T0) & 0x10u) != 0)
    PSX_BRANCH_END(cpu, 0x800406B0, 0x80040434)

    PSX_BH_BLOCK(cpu, 0x80040434, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(T0) & 0x20u) != 0)
    PSX_BRANCH_END(cpu, 0x800406C0, 0x8004043C)

    PSX_BH_BLOCK(cpu, 0x8004043C, 15);
    psx_bh_sw(cpu, 0x8004043C, R(SP) + 28u, T0, SP);  // h, kept in the frame across the calls
    PSX_CYC_ESTIMATE(14);
    PSX_CALL(cpu, kFnItemCount, 0x80040478);

    PSX_BH_BLOCK(cpu, 0x80040478, 2);
    R(V0) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800404A8, 0x80040480)

    PSX_BH_BLOCK(cpu, 0x80040480, 6);
    {
        Blk b(cpu, 0x80040480);
        sound_args(b, 3);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x80040498);

    PSX_BH_BLOCK(cpu, 0x80040498, 4);
    R(V0) = 19;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x800404C0, kPlayer + kState, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800406A0);

    // f mod 15 as the guest forms it: f - 15 ((f 0x88888889) >> 35).
    PSX_BH_BLOCK(cpu, 0x800404A8, 11);
    {
        Blk b(cpu, 0x800404A8);
        b.lbu_g(V1, kPlayer + kFrame);
        b.mulhiu(V0, R(V1), 0x88888889u);
        b.set(V0, R(V0) >> 3);
        b.set(V0, R(V1) - ((R(V0) << 4) - R(V0)));
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80040504, 0x800404D4)

    PSX_BH_BLOCK(cpu, 0x800404D4, 6);
    {
        Blk b(cpu, 0x800404D4);
        sound_args(b, 3);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x800404EC);

    PSX_BH_BLOCK(cpu, 0x800404EC, 6);
    {
        Blk b(cpu, 0x800404EC);
        sound_args(b, 4);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x80040504);

    PSX_BH_BLOCK(cpu, 0x80040504, 5);
    R(AT) = hi_of(kPlayer + kFrame);
    psx_bh_lbu(cpu, kPlayer + kFrame, V0, AT);
    R(V0) = R(V0) & 3u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80040560, 0x80040518)

    PSX_BH_BLOCK(cpu, 0x80040518, 18);
    {
        Blk b(cpu, 0x80040518);
        b.set(T2, hi_of(kSpVector));
        b.set(V0, 540);
        b.sw(V0, kSpVector, T2);
        b.set(V0, 1260);
        b.sw(V0, kSpVector + 4u, T2);
        b.sw(ZR, kSpVector + 8u, T2);
        b.set(A0, 12);
        b.set(A1, 0);
        b.set(A2, 0);
        b.lw_g(A3, kPlayer + kParts);
        b.set(A3, R(A3) + 1804u);
        b.set(V0, kSpVector);
        b.sw(V0, R(SP) + 16u, SP);
        b.sw(ZR, R(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80040560);

    // One unit spent; the stance change tests on the byte before (o) and
    // after (n) this frame's buttons.
    PSX_BH_BLOCK(cpu, 0x80040560, 16);
    {
        Blk b(cpu, 0x80040560);
        spend_one(b);
        b.lw_g(A0, kSp1C);
        b.lbu_g(A1, kPlayer + kStance);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(A0) & 0x40u) == 0)
    PSX_BRANCH_END(cpu, 0x800405AC, 0x800405A0)

    PSX_BH_BLOCK(cpu, 0x800405A0, 3);
    R(V0) = R(A1) & 0xA0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800405D4, 0x800405AC)

    PSX_BH_BLOCK(cpu, 0x800405AC, 3);
    R(V0) = R(A0) & 0xA0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800405C4, 0x800405B8)

    PSX_BH_BLOCK(cpu, 0x800405B8, 3);
    R(V0) = R(A1) & 0x40u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80040604, 0x800405C4)

    PSX_BH_BLOCK(cpu, 0x800405C4, 4);
    R(V0) = R(A0) & 0xA0u;
    R(V1) = R(A1) & 0xA0u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80040638, 0x800405D4)

    PSX_BH_BLOCK(cpu, 0x800405D4, 12);
    {
        Blk b(cpu, 0x800405D4);
        b.set(V0, 8);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 5u + stance_t(R(A1)));
        b.sb_g(V0, kPlayer + kAnim);
        b.set(V0, R(A1) & 0xFEu);
        b.sb_g(V0, kPlayer + kStance);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_GOTO(cpu, 0x800406A0);

    PSX_BH_BLOCK(cpu, 0x80040604, 13);
    {
        Blk b(cpu, 0x80040604);
        b.set(V0, 8);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 5u + 3u * ((R(A0) & 0x80u) >> 7) + 6u * ((R(A0) & 0x20u) >> 5));
        b.sb_g(V0, kPlayer + kAnim);
        b.set(V0, R(A1) | 1u);
        b.sb_g(V0, kPlayer + kStance);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_GOTO(cpu, 0x800406A0);

    PSX_BH_BLOCK(cpu, 0x80040638, 8);
    {
        Blk b(cpu, 0x80040638);
        weapon_step_args(b);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80040658);

    PSX_BH_BLOCK(cpu, 0x80040658, 3);
    psx_bh_lw(cpu, R(SP) + 28u, T0, SP);
    R(V0) = R(T0) & 0x40u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80040498, 0x80040664)

    PSX_BH_BLOCK(cpu, 0x80040664, 3);
    R(V0) = R(T0) & 2u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80040684, 0x80040670)

    PSX_BH_BLOCK(cpu, 0x80040670, 5);
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_lhu(cpu, kPlayer + kFacing, V0, AT);
    R(V0) = R(V0) + 32u;
    psx_bh_sh(cpu, 0x800406E0, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800406A0);

    PSX_BH_BLOCK(cpu, 0x80040684, 3);
    R(V0) = R(T0) & 8u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800406A0, 0x80040690)

    PSX_BH_BLOCK(cpu, 0x80040690, 4);
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_lhu(cpu, kPlayer + kFacing, V0, AT);
    R(V0) = R(V0) - 32u;
    psx_bh_sh(cpu, 0x80040700, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800406A0);

    PSX_BH_BLOCK(cpu, 0x800406A0, 4);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x800406B0, 4);
    R(V1) = (R(V0) & 0x1Fu) | 0x80u;
    R(AT) = hi_of(kPlayer + kStance);
    psx_bh_sb(cpu, 0x800406B4, kPlayer + kStance, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80040434);

    PSX_BH_BLOCK(cpu, 0x800406C0, 5);
    R(AT) = hi_of(kPlayer + kStance);
    psx_bh_lbu(cpu, kPlayer + kStance, V1, AT);
    R(V1) = (R(V1) & 0x1Fu) | 0x20u;
    psx_bh_sb(cpu, 0x800406C8, kPlayer + kStance, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8004043C);

    PSX_FN_END();
}

// An empty step routine.
void func_80040724(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040724);
    PSX_BH_BLOCK(cpu, 0x80040724, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Start of handler step 9: counters, sound 6, then the weapon animation
// routine.
void func_8004072C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004072C);

    PSX_BH_BLOCK(cpu, 0x8004072C, 16);
    {
        Blk b(cpu, 0x8004072C);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.set(V0, 9);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        sound_args(b, 6);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSound, 0x8004076C);

    PSX_BH_BLOCK(cpu, 0x8004076C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnWeapAnim, 0x80040774);

    PSX_BH_BLOCK(cpu, 0x80040774, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
