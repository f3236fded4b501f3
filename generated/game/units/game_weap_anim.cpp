// The player-handler unit "game_weap", fragment "anim": the step-9 routine,
// the step-5 setter, the weapon animation handler (direction from the
// scratchpad word the dispatcher sets), the turning lowering handler, the
// refill animation handler with its call through the game's frame routine
// table (indexed by the weapon number, unchecked) and four frame routines
// that act on a frame together with hold count 1.
#include "game_hand_frame.h"
#include "game_weap_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kFrameRoutines = 0x8009131Cu;
constexpr u32 kWeapLower = 0x80040900u;

inline void weapon_args(Blk& b, u32 a0, u32 blend) {
    b.set(A0, a0);
    b.lw_g(A1, kPlayer + kWeapPose);
    b.lw_g(A2, kPlayer + kWeapAnims);
    b.set(A3, blend);
}

inline void add_step(Blk& b) {
    CPUState* cpu = b.cpu;
    b.lbu_g(V1, kPlayer + kStep);
    b.set(V1, R(V1) + R(V0));
    b.sb_g(V1, kPlayer + kStep);
}

// The frame test of the frame routines: word +188 & 0xFFFF0000 against
// 0x01000000 + (f << 16), i.e. frame f with hold count 1.
inline bool frame_hold1(Blk& b, u32 f) {
    CPUState* cpu = b.cpu;
    b.lw_g(V0, kPlayer + kAnimWord);
    b.set(V0, R(V0) & 0xFFFF0000u);
    b.set(V1, 0x01000000u + (f << 16));
    return R(V0) == R(V1);
}

inline void refill_sound_args(Blk& b, u32 entry, u32 a2) {
    b.set(A0, 1);
    b.set(A1, entry);
    b.set(A2, a2);
    b.set(A3, kPlayerPos);
}

}  // namespace

// Step 9: the weapon animation in reverse ((+374) | 1), its end flag added;
// step 5 while a stance button is held.
void func_8004078C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004078C);

    PSX_BH_BLOCK(cpu, 0x8004078C, 10);
    {
        Blk b(cpu, 0x8004078C);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lbu_g(T0, kPlayer + kStance);
        weapon_args(b, R(T0) | 1u, 1024);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x800407B4);

    PSX_BH_BLOCK(cpu, 0x800407B4, 8);
    {
        Blk b(cpu, 0x800407B4);
        add_step(b);
        b.lhu_g(V0, kHeld);
        b.set(V0, R(V0) & 5u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800407E0, 0x800407D4)

    PSX_BH_BLOCK(cpu, 0x800407D4, 3);
    R(V0) = 5;
    R(AT) = hi_of(kPlayer + kStep);
    psx_bh_sb(cpu, 0x800407D4, kPlayer + kStep, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800407E0);

    PSX_BH_BLOCK(cpu, 0x800407E0, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Step 5 and nothing else (v0 = 5).
void func_800407F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800407F8);

    PSX_BH_BLOCK(cpu, 0x800407F8, 5);
    R(V0) = 5;
    R(AT) = hi_of(kPlayer + kStep);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    psx_bh_sb(cpu, 0x80040808, kPlayer + kStep, V0, AT);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Weapon animation handler: the current animation once, in the direction
// of the scratchpad word, then weapon state 19; a stance button ends it.
void func_8004080C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004080C);

    PSX_BH_BLOCK(cpu, 0x8004080C, 7);
    {
        Blk b(cpu, 0x8004080C);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lbu_g(V0, kPlayer + kStep);
        b.set(V1, 1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80040884, 0x80040828)

    PSX_BH_BLOCK(cpu, 0x80040828, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004083C, 0x80040830)

    PSX_BH_BLOCK(cpu, 0x80040830, 3);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x800408C8, 0x800408D4)

    PSX_BH_BLOCK(cpu, 0x8004083C, 16);
    {
        Blk b(cpu, 0x8004083C);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHitByte);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) & 1u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    R(A0) = 0;
    PSX_BRANCH_END(cpu, 0x80040884, 0x8004087C)

    PSX_BH_BLOCK(cpu, 0x8004087C, 2);
    R(A1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x80040884);

    PSX_BH_BLOCK(cpu, 0x80040884, 9);
    {
        Blk b(cpu, 0x80040884);
        b.lw_g(T0, kSp1C);
        weapon_args(b, R(T0), 1024);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x800408A8);

    PSX_BH_BLOCK(cpu, 0x800408A8, 8);
    {
        Blk b(cpu, 0x800408A8);
        add_step(b);
        b.lhu_g(V0, kHeld);
        b.set(V0, R(V0) & 5u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800408D4, 0x800408C8)

    PSX_BH_BLOCK(cpu, 0x800408C8, 3);
    R(V0) = 19;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x800408E8, kPlayer + kState, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800408D4);

    PSX_BH_BLOCK(cpu, 0x800408D4, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Turning lowering handler: +-80 by the turn buttons (both apply), animation
// 5 in reverse; at its end +133..+135 and the speed are cleared.
void func_80040900(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040900);

    PSX_BH_BLOCK(cpu, 0x80040900, 6);
    {
        Blk b(cpu, 0x80040900);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lhu_g(T0, kHeld);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN((R(T0) & 2u) == 0)
    PSX_BRANCH_END(cpu, 0x8004092C, 0x80040918)

    PSX_BH_BLOCK(cpu, 0x80040918, 5);
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_lhu(cpu, kPlayer + kFacing, V0, AT);
    R(V0) = R(V0) + 80u;
    psx_bh_sh(cpu, 0x80040924, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8004092C);

    PSX_BH_BLOCK(cpu, 0x8004092C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(T0) & 8u) == 0)
    PSX_BRANCH_END(cpu, 0x80040948, 0x80040934)

    PSX_BH_BLOCK(cpu, 0x80040934, 5);
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_lhu(cpu, kPlayer + kFacing, V0, AT);
    R(V0) = R(V0) - 80u;
    psx_bh_sh(cpu, 0x80040940, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80040948);

    PSX_BH_BLOCK(cpu, 0x80040948, 3);
    R(AT) = hi_of(kPlayer + kStep);
    psx_bh_lbu(cpu, kPlayer + kStep, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80040994, 0x80040954)

    PSX_BH_BLOCK(cpu, 0x80040954, 14);
    {
        Blk b(cpu, 0x80040954);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 5);
        b.sb_g(V0, kPlayer + kAnim);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) & 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    R(A0) = 0;
    PSX_BRANCH_END(cpu, 0x80040994, 0x8004098C)

    PSX_BH_BLOCK(cpu, 0x8004098C, 2);
    R(A1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x80040994);

    PSX_BH_BLOCK(cpu, 0x80040994, 8);
    {
        Blk b(cpu, 0x80040994);
        weapon_args(b, 1, 1024);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x800409B4);

    PSX_BH_BLOCK(cpu, 0x800409B4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800409D4, 0x800409BC)

    PSX_BH_BLOCK(cpu, 0x800409BC, 6);
    R(AT) = hi_of(kPlayer + kSub);
    psx_bh_sb(cpu, 0x800409D0, kPlayer + kSub, ZR, AT);
    psx_bh_sh(cpu, 0x800409D4, kPlayer + kState, ZR, AT);
    psx_bh_sh(cpu, 0x800409D8, kPlayer + kSpeed, ZR, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x800409D4);

    PSX_BH_BLOCK(cpu, 0x800409D4, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Refill animation handler: animation 14 with the weapon's frame routine
// each frame; weapon numbers 7 and up blend back through weapon state 24.
void func_80040A00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040A00);

    PSX_BH_BLOCK(cpu, 0x80040A00, 7);
    {
        Blk b(cpu, 0x80040A00);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lbu_g(V0, kPlayer + kStep);
        b.set(V1, 1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80040AA8, 0x80040A1C)

    PSX_BH_BLOCK(cpu, 0x80040A1C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80040A38, 0x80040A24)

    PSX_BH_BLOCK(cpu, 0x80040A24, 3);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80040B80, 0x80040A30)

    PSX_BH_BLOCK(cpu, 0x80040A30, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80040BD8);

    PSX_BH_BLOCK(cpu, 0x80040A38, 26);
    {
        Blk b(cpu, 0x80040A38);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 14);
        b.sb_g(V0, kPlayer + kAnim);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.lbu_g(V0, kPlayer + kFlags220);
        b.set(V0, R(V0) | 0x80u);
        b.sb_g(V0, kPlayer + kFlags220);
        b.lhu_g(V0, kControl);
        b.set(V0, R(V0) & 0xFFBFu);
        b.sh_g(V0, kControl);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) & 1u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    R(A0) = 0;
    PSX_BRANCH_END(cpu, 0x80040AA8, 0x80040AA0)

    PSX_BH_BLOCK(cpu, 0x80040AA0, 2);
    R(A1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x80040AA8);

    // The frame routine of the weapon number; it returns to 0x80040AF0.
    PSX_BH_BLOCK(cpu, 0x80040AA8, 18);
    {
        Blk b(cpu, 0x80040AA8);
        b.lbu_g(V0, kPlayer + kWeapon);
        b.set(V0, R(V0) << 2);
        b.set(AT, hi_of(kFrameRoutines) + R(V0));
        b.lw(V0, kFrameRoutines + R(V0), AT);
        PSX_CYC_ESTIMATE(14);
    }
    PSX_CALL_REG(cpu, V0, 0x80040AF0u);

    PSX_BH_BLOCK(cpu, 0x80040AF0, 8);
    {
        Blk b(cpu, 0x80040AF0);
        weapon_args(b, 0, 1024);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80040B10);

    PSX_BH_BLOCK(cpu, 0x80040B10, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80040BD8, 0x80040B18)

    // The end: weapon state 19, +220 bit 0x80 off, control bit 0x40 on.
    PSX_BH_BLOCK(cpu, 0x80040B18, 12);
    {
        Blk b(cpu, 0x80040B18);
        b.set(V0, 19);
        b.sh_g(V0, kPlayer + kState);
        b.lbu_g(V0, kPlayer + kFlags220);
        b.set(V0, R(V0) & 0x7Fu);
        b.sb_g(V0, kPlayer + kFlags220);
        b.lhu_g(T0, kControl);
        b.set(V0, R(T0) | 0x40u);
        b.sh_g(V0, kControl);
        b.lbu_g(V1, kPlayer + kWeapon);
        b.set(V1, R(V1) < 7u ? 1u : 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80040BD8, 0x80040B48)

    // Weapon 7 and up: weapon state 24 at step 2, animation 7 blended back.
    PSX_BH_BLOCK(cpu, 0x80040B48, 14);
    {
        Blk b(cpu, 0x80040B48);
        b.set(V0, 0x0218u);
        b.sh_g(V0, kPlayer + kState);
        b.set(V0, 7);
        b.sb_g(V0, kPlayer + kBlend);
        b.sb_g(V0, kPlayer + kAnim);
        b.lbu_g(V0, kPlayer + kFlags220);
        b.set(V0, (R(V0) & 0x7Fu) | 0x80u);
        b.sb_g(V0, kPlayer + kFlags220);
        b.set(V0, R(T0) & 0xFFBFu);
        b.sh_g(V0, kControl);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80040BD8);

    // Step 2: the blend back, ended by the blend count.
    PSX_BH_BLOCK(cpu, 0x80040B80, 8);
    {
        Blk b(cpu, 0x80040B80);
        weapon_args(b, 0, 512);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80040BA0);

    PSX_BH_BLOCK(cpu, 0x80040BA0, 4);
    R(AT) = hi_of(kPlayer + kBlend);
    psx_bh_lbu(cpu, kPlayer + kBlend, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80040BD8, 0x80040BB0)

    PSX_BH_BLOCK(cpu, 0x80040BB0, 10);
    {
        Blk b(cpu, 0x80040BB0);
        b.set(V0, 19);
        b.sh_g(V0, kPlayer + kState);
        b.lbu_g(V0, kPlayer + kFlags220);
        b.set(V0, R(V0) & 0x7Fu);
        b.sb_g(V0, kPlayer + kFlags220);
        b.lhu_g(V0, kControl);
        b.set(V0, R(V0) | 0x40u);
        b.sh_g(V0, kControl);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80040BD8);

    PSX_BH_BLOCK(cpu, 0x80040BD8, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Frame routines: frame A (hold 1) with the marker test, frame B (hold 1)
// with the refill and its sound.

// Frame 10: the extra part on the first refill; frame 17: refill, sound 5.
void func_80040C08(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040C08);

    PSX_BH_BLOCK(cpu, 0x80040C08, 10);
    {
        Blk b(cpu, 0x80040C08);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        frame_hold1(b, 10);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80040C48, 0x80040C30)

    PSX_BH_BLOCK(cpu, 0x80040C30, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMarkItem, 0x80040C38);

    PSX_BH_BLOCK(cpu, 0x80040C38, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 1u)
    PSX_BRANCH_END(cpu, 0x80040C48, 0x80040C40)

    PSX_BH_BLOCK(cpu, 0x80040C40, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnExtraPart, 0x80040C48);

    PSX_BH_BLOCK(cpu, 0x80040C48, 6);
    {
        Blk b(cpu, 0x80040C48);
        frame_hold1(b, 17);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80040C80, 0x80040C60)

    PSX_BH_BLOCK(cpu, 0x80040C60, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRefill, 0x80040C68);

    PSX_BH_BLOCK(cpu, 0x80040C68, 6);
    {
        Blk b(cpu, 0x80040C68);
        refill_sound_args(b, 5, 0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x80040C80);

    PSX_BH_BLOCK(cpu, 0x80040C80, 4);
    psx_bh_lw(cpu, R(SP) + (16u), RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + (24u);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Frames 15, 25 and 35: sound 9; frame 15 then the refill.
void func_80040C90(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040C90);

    PSX_BH_BLOCK(cpu, 0x80040C90, 12);
    {
        Blk b(cpu, 0x80040C90);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lbu_g(V0, kPlayer + kFrame);
        b.lbu_g(V1, kPlayer + kHold);
        const u32 f = R(V0);
        b.set(V0, ((f == 15u || f == 25u || f == 35u) && R(V1) == 1u) ? 1u : 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80040D00, 0x80040CC0)

    PSX_BH_BLOCK(cpu, 0x80040CC0, 6);
    {
        Blk b(cpu, 0x80040CC0);
        refill_sound_args(b, 9, 5);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x80040CD8);

    PSX_BH_BLOCK(cpu, 0x80040CD8, 6);
    R(AT) = hi_of(kPlayer + kFrame);
    psx_bh_lbu(cpu, kPlayer + kFrame, V0, AT);
    R(V1) = 15;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80040D00, 0x80040CF0)

    PSX_BH_BLOCK(cpu, 0x80040CF0, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRefill, 0x80040D00);

    PSX_BH_BLOCK(cpu, 0x80040D00, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Frame 12: an object at part 14's last world position on the first
// refill; frame 28: refill, sound 9.
void func_80040D10(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040D10);

    PSX_BH_BLOCK(cpu, 0x80040D10, 10);
    {
        Blk b(cpu, 0x80040D10);
        b.set(SP, R(SP) - 56u);
        b.save(RA, 48u);
        frame_hold1(b, 12);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80040D8C, 0x80040D38)

    PSX_BH_BLOCK(cpu, 0x80040D38, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMarkItem, 0x80040D40);

    PSX_BH_BLOCK(cpu, 0x80040D40, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 1u)
    PSX_BRANCH_END(cpu, 0x80040D8C, 0x80040D48)

    PSX_BH_BLOCK(cpu, 0x80040D48, 17);
    {
        Blk b(cpu, 0x80040D48);
        b.lw_g(T0, kPlayer + kParts);
        b.set(T2, hi_of(kSpVector));
        for (u32 i = 0; i < 3; ++i) {
            b.lw(V0, R(T0) + 1824u + 4u * i, T0);
            b.sw(V0, kSpVector + 4u * i, T2);
        }
        b.set(V0, kSpVector);
        b.sw(V0, R(SP) + 16u, SP);
        b.set(V0, 5);
        b.sw(V0, R(SP) + 20u, SP);
        b.set(A0, 5);
        b.set(A1, 4);
        b.set(A2, 0);
        b.set(A3, 0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80040D8C);

    PSX_BH_BLOCK(cpu, 0x80040D8C, 6);
    {
        Blk b(cpu, 0x80040D8C);
        frame_hold1(b, 28);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80040DC4, 0x80040DA4)

    PSX_BH_BLOCK(cpu, 0x80040DA4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRefill, 0x80040DAC);

    PSX_BH_BLOCK(cpu, 0x80040DAC, 6);
    {
        Blk b(cpu, 0x80040DAC);
        refill_sound_args(b, 9, 10);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x80040DC4);

    PSX_BH_BLOCK(cpu, 0x80040DC4, 4);
    psx_bh_lw(cpu, R(SP) + (48u), RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + (56u);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Frame 18: refill, sound 5.
void func_80040DDC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040DDC);

    PSX_BH_BLOCK(cpu, 0x80040DDC, 2);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x80040DE0, R(SP) + 16u, RA, SP);
    PSX_RUN_ON(cpu, 0x80040DE4);

    PSX_BH_BLOCK(cpu, 0x80040DE4, 6);
    {
        Blk b(cpu, 0x80040DE4);
        frame_hold1(b, 18);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80040E1C, 0x80040DFC)

    PSX_BH_BLOCK(cpu, 0x80040DFC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRefill, 0x80040E04);

    PSX_BH_BLOCK(cpu, 0x80040E04, 6);
    {
        Blk b(cpu, 0x80040E04);
        refill_sound_args(b, 5, 0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x80040E1C);

    PSX_BH_BLOCK(cpu, 0x80040E1C, 4);
    psx_bh_lw(cpu, R(SP) + (16u), RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + (24u);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
