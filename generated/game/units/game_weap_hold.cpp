// The player-handler unit "game_weap", fragment "hold": the timed hold, the
// second family's aim handler, stance handler (stance bits in the flag byte
// +0), attack handler with its hit window (the game's 12-byte table copied
// into the frame on every call), turning lowering handler and target turn
// handler. The stance offset here is s = 4 [+0 & 0x20] + 2 [+0 & 0x80].
#include "game_hand_frame.h"
#include "game_weap_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kFnChoice = 0x8003D5B4u, kFnAdvance = 0x8003D860u, kFnAnchor = 0x80041FCCu;
constexpr u32 kHitWindows = 0x80010610u;

inline u32 stance_s(u32 flags) { return 4u * ((flags & 0x20u) ? 1u : 0u) + 2u * ((flags & 0x80u) ? 1u : 0u); }

inline void weapon_args(Blk& b, u32 a0, u32 blend) {
    b.set(A0, a0);
    b.lw_g(A1, kPlayer + kWeapPose);
    b.lw_g(A2, kPlayer + kWeapAnims);
    b.set(A3, blend);
}

// The aim turn limit into 0x1F80001C (the wide one), a0/a1 of the side test.
inline void limit_wide(Blk& b) {
    CPUState* cpu = b.cpu;
    b.lbu_g(V0, kPlayer + kType);
    b.set(V0, 240u + ((R(V0) & 1u) << 5));
    b.set(AT, hi_of(kSp1C));
    b.sw(V0, kSp1C, AT);
    b.lw_g(A0, kPlayer + kTarget);
    b.set(A0, R(A0) + kX);
    b.set(A1, 512);
}
inline void limit_near(Blk& b) {
    CPUState* cpu = b.cpu;
    b.lbu_g(V0, kPlayer + kType);
    b.set(V0, 192u + ((R(V0) & 1u) << 5));
    b.set(AT, hi_of(kSp1C));
    b.sw(V0, kSp1C, AT);
}
inline void turn_args(Blk& b) {
    CPUState* cpu = b.cpu;
    b.lw_g(A0, kPlayer + kTarget);
    b.set(A0, R(A0) + kX);
    b.lw_g(A1, kSp1C);
}

}  // namespace

// Timed hold: sound 9 and +196 = 15 at the start, then 16 frames; state 19.
void func_800410A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800410A8);

    PSX_BH_BLOCK(cpu, 0x800410A8, 6);
    {
        Blk b(cpu, 0x800410A8);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lbu_g(V0, kPlayer + kStep);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004110C, 0x800410C0)

    PSX_BH_BLOCK(cpu, 0x800410C0, 12);
    {
        Blk b(cpu, 0x800410C0);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 15);
        b.sh_g(V0, kPlayer + kTimer);
        b.set(A0, 1);
        b.set(A1, 9);
        b.set(A2, 0);
        b.set(A3, kPlayerPos);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x800410F0);

    PSX_BH_BLOCK(cpu, 0x800410F0, 5);
    R(AT) = hi_of(kFlagWord1);
    psx_bh_lw(cpu, kFlagWord1, V0, AT);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    R(A0) = 0;
    PSX_BRANCH_END(cpu, 0x8004110C, 0x80041104)

    PSX_BH_BLOCK(cpu, 0x80041104, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x8004110C);

    PSX_BH_BLOCK(cpu, 0x8004110C, 6);
    R(AT) = hi_of(kPlayer + kTimer);
    psx_bh_lhu(cpu, kPlayer + kTimer, V0, AT);
    R(V1) = R(V0) - 1u;
    psx_bh_sh(cpu, 0x80041118, kPlayer + kTimer, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004112C, 0x80041124)

    PSX_BH_BLOCK(cpu, 0x80041124, 2);
    R(V0) = 19;
    psx_bh_sh(cpu, 0x80041124, kPlayer + kState, V0, AT);
    PSX_RUN_ON(cpu, 0x8004112C);

    PSX_BH_BLOCK(cpu, 0x8004112C, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Aim handler of the second family: animation 5 forward once, the target
// choice at the first call, the turn while the lock bits are 3, chain 0
// anchored, the turn buttons by 32.
void func_80041144(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80041144);

    PSX_BH_BLOCK(cpu, 0x80041144, 7);
    {
        Blk b(cpu, 0x80041144);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16u);
        b.save(RA, 20u);
        b.lbu_g(V0, kPlayer + kStep);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800411C8, 0x80041160)

    PSX_BH_BLOCK(cpu, 0x80041160, 22);
    {
        Blk b(cpu, 0x80041160);
        b.lbu_g(S0, kAimByte);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 5);
        b.sb_g(V0, kPlayer + kAnim);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHitByte);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.sh_g(ZR, kPlayer + kTimer);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(S0) == 0)
    R(A0) = 0;
    PSX_BRANCH_END(cpu, 0x80041284, 0x800411B8)

    PSX_BH_BLOCK(cpu, 0x800411B8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnChoice, 0x800411C0);

    PSX_BH_BLOCK(cpu, 0x800411C0, 2);
    R(AT) = hi_of(kPlayer + kAimLock);
    psx_bh_sh(cpu, 0x800411C8, kPlayer + kAimLock, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800411C8);

    PSX_BH_BLOCK(cpu, 0x800411C8, 4);
    R(AT) = hi_of(kAimByte);
    psx_bh_lbu(cpu, kAimByte, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80041284, 0x800411D8)

    PSX_BH_BLOCK(cpu, 0x800411D8, 10);
    {
        Blk b(cpu, 0x800411D8);
        b.lhu_g(V0, kPlayer + kAimLock);
        b.set(V0, R(V0) | 2u);
        b.sh_g(V0, kPlayer + kAimLock);
        b.lhu_g(V1, kRawHeld);
        b.set(V1, R(V1) & 4u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80041208, 0x80041200)

    PSX_BH_BLOCK(cpu, 0x80041200, 2);
    R(AT) = hi_of(kPlayer + kAimLock);
    psx_bh_sh(cpu, 0x80041204, kPlayer + kAimLock, ZR, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80041208);

    PSX_BH_BLOCK(cpu, 0x80041208, 5);
    R(AT) = hi_of(kPlayer + kAimLock);
    psx_bh_lhu(cpu, kPlayer + kAimLock, V0, AT);
    R(V1) = 3;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80041284, 0x8004121C)

    PSX_BH_BLOCK(cpu, 0x8004121C, 12);
    {
        Blk b(cpu, 0x8004121C);
        limit_wide(b);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnSide, 0x8004124C);

    PSX_BH_BLOCK(cpu, 0x8004124C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041268, 0x80041254)

    PSX_BH_BLOCK(cpu, 0x80041254, 5);
    {
        Blk b(cpu, 0x80041254);
        limit_near(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80041268);

    PSX_BH_BLOCK(cpu, 0x80041268, 7);
    {
        Blk b(cpu, 0x80041268);
        turn_args(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnTurnTo, 0x80041284);

    PSX_BH_BLOCK(cpu, 0x80041284, 8);
    {
        Blk b(cpu, 0x80041284);
        weapon_args(b, 0, 1024);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x800412A4);

    PSX_BH_BLOCK(cpu, 0x800412A4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800412BC, 0x800412AC)

    PSX_BH_BLOCK(cpu, 0x800412AC, 4);
    R(V0) = 19;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x800412B0, kPlayer + kState, V0, AT);
    psx_bh_sb(cpu, 0x800412B4, kPlayer + kBlend, ZR, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800412BC);

    PSX_BH_BLOCK(cpu, 0x800412BC, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAnchor, 0x800412C4);

    PSX_BH_BLOCK(cpu, 0x800412C4, 8);
    {
        Blk b(cpu, 0x800412C4);
        b.lhu_g(T0, kHeld);
        b.lhu_g(V0, kPlayer + kFacing);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN((R(T0) & 2u) == 0)
    PSX_BRANCH_END(cpu, 0x800412F4, 0x800412E4)

    PSX_BH_BLOCK(cpu, 0x800412E4, 4);
    R(V0) = R(V0) + 32u;
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_sh(cpu, 0x800412E8, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80041308);

    PSX_BH_BLOCK(cpu, 0x800412F4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(T0) & 8u) == 0)
    PSX_BRANCH_END(cpu, 0x80041308, 0x800412FC)

    PSX_BH_BLOCK(cpu, 0x800412FC, 3);
    R(V0) = R(V0) - 32u;
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_sh(cpu, 0x80041300, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80041308);

    PSX_BH_BLOCK(cpu, 0x80041308, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Stance handler: the stance bits of +0 from the buttons, two stance
// animations alternating at blend step 256, chain 1 anchored, the timer,
// the use button (state 20 when the timer is 0), the ready button (21 when
// released) and the turn buttons.
void func_80041324(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80041324);

    // The stance bits of +0: 0x40; 0x80 for 0x10 (out of line); then 0x20
    // for 0x20 over the byte read again (out of line).
    PSX_BH_BLOCK(cpu, 0x80041324, 13);
    {
        Blk b(cpu, 0x80041324);
        b.set(SP, R(SP) - 32u);
        b.save(RA, 24u);
        b.lbu_g(A0, kPlayer + kFlags);
        b.lhu_g(T0, kHeld);
        b.set(AT, hi_of(kSp1C));
        b.sw(A0, kSp1C, AT);
        b.set(V1, (R(A0) & 0x1Fu) | 0x40u);
        b.sb_g(V1, kPlayer + kFlags);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(T0) & 0x10u) != 0)
    PSX_BRANCH_END(cpu, 0x80041564, 0x80041358)

    PSX_BH_BLOCK(cpu, 0x80041358, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(T0) & 0x20u) != 0)
    PSX_BRANCH_END(cpu, 0x80041574, 0x80041360)

    PSX_BH_BLOCK(cpu, 0x80041360, 15);
    {
        Blk b(cpu, 0x80041360);
        b.lbu_g(V0, kPlayer + kStance);
        b.set(V0, R(V0) & 0xFDu);
        b.sb_g(V0, kPlayer + kStance);
        b.lbu_g(V0, kPlayer + kStep);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041424, 0x8004139C)

    PSX_BH_BLOCK(cpu, 0x8004139C, 4);
    R(AT) = hi_of(kPlayer + kBlend);
    psx_bh_lbu(cpu, kPlayer + kBlend, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041404, 0x800413AC)

    // The first stance animation 10 + s, with the step sound when enabled.
    PSX_BH_BLOCK(cpu, 0x800413AC, 20);
    {
        Blk b(cpu, 0x800413AC);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 15);
        b.sb_g(V0, kPlayer + kBlend);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.lbu_g(V1, kPlayer + kFlags);
        b.set(V0, 10u + stance_s(R(V1)));
        b.sb_g(V0, kPlayer + kAnim);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) & 1u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    R(A0) = 0;
    PSX_BRANCH_END(cpu, 0x80041404, 0x800413FC)

    PSX_BH_BLOCK(cpu, 0x800413FC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x80041404);

    PSX_BH_BLOCK(cpu, 0x80041404, 8);
    {
        Blk b(cpu, 0x80041404);
        weapon_args(b, 0, 256);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80041424);

    // The second stance animation 9 + s when the blend count is spent.
    PSX_BH_BLOCK(cpu, 0x80041424, 4);
    R(AT) = hi_of(kPlayer + kBlend);
    psx_bh_lbu(cpu, kPlayer + kBlend, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041474, 0x80041434)

    PSX_BH_BLOCK(cpu, 0x80041434, 16);
    {
        Blk b(cpu, 0x80041434);
        b.sb_g(ZR, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 15);
        b.sb_g(V0, kPlayer + kBlend);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.lbu_g(V1, kPlayer + kFlags);
        b.set(V0, 9u + stance_s(R(V1)));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80041474);

    PSX_BH_BLOCK(cpu, 0x80041474, 8);
    {
        Blk b(cpu, 0x80041474);
        weapon_args(b, 0, 256);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80041494);

    PSX_BH_BLOCK(cpu, 0x80041494, 2);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAnchor, 0x8004149C);

    PSX_BH_BLOCK(cpu, 0x8004149C, 4);
    R(AT) = hi_of(kPlayer + kTimer);
    psx_bh_lh(cpu, kPlayer + kTimer, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800414B8, 0x800414AC)

    PSX_BH_BLOCK(cpu, 0x800414AC, 3);
    R(V0) = R(V0) - 1u;
    psx_bh_sh(cpu, 0x80041480, kPlayer + kTimer, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800414B8);

    PSX_BH_BLOCK(cpu, 0x800414B8, 9);
    {
        Blk b(cpu, 0x800414B8);
        b.lhu_g(T0, kHeld);
        b.lh_g(V1, kPlayer + kTimer);
        b.set(V0, ((R(T0) & 0x40u) != 0 && R(V1) == 0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800414F4, 0x800414DC)

    PSX_BH_BLOCK(cpu, 0x800414DC, 6);
    R(V0) = 20;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x800414B0, kPlayer + kState, V0, AT);
    R(V0) = 10;
    psx_bh_sh(cpu, 0x800414B8, kPlayer + kTimer, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80041554);

    PSX_BH_BLOCK(cpu, 0x800414F4, 3);
    R(V0) = R(T0) & 0x100u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041510, 0x80041500)

    PSX_BH_BLOCK(cpu, 0x80041500, 4);
    R(V0) = 21;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x800414D0, kPlayer + kState, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80041554);

    PSX_BH_BLOCK(cpu, 0x80041510, 8);
    {
        Blk b(cpu, 0x80041510);
        b.lbu_g(T1, kPlayer + kType);
        b.set(T1, 72u - ((R(T1) & 1u) << 4));
        b.lhu_g(V0, kPlayer + kFacing);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(T0) & 2u) == 0)
    PSX_BRANCH_END(cpu, 0x80041540, 0x80041530)

    PSX_BH_BLOCK(cpu, 0x80041530, 4);
    R(V0) = R(V0) + R(T1);
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_sh(cpu, 0x80041500, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80041554);

    PSX_BH_BLOCK(cpu, 0x80041540, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(T0) & 8u) == 0)
    PSX_BRANCH_END(cpu, 0x80041554, 0x80041548)

    PSX_BH_BLOCK(cpu, 0x80041548, 3);
    R(V0) = R(V0) - R(T1);
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_sh(cpu, 0x80041518, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80041554);

    PSX_BH_BLOCK(cpu, 0x80041554, 4);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80041564, 4);
    R(V1) = (R(A0) & 0x1Fu) | 0x80u;
    R(AT) = hi_of(kPlayer + kFlags);
    psx_bh_sb(cpu, 0x80041568, kPlayer + kFlags, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80041358);

    PSX_BH_BLOCK(cpu, 0x80041574, 5);
    R(AT) = hi_of(kPlayer + kFlags);
    psx_bh_lbu(cpu, kPlayer + kFlags, V1, AT);
    R(V1) = (R(V1) & 0x1Fu) | 0x20u;
    psx_bh_sb(cpu, 0x8004157C, kPlayer + kFlags, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80041360);

    PSX_FN_END();
}

// Attack handler with hit window: animation 6 + s/2, the hit test over the
// table's window (modulo 256) until this attack has hit, the sound at
// frame 7 (hold bit 0), state 19 at the animation's end, chain 0 anchored.
void func_800415DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800415DC);

    PSX_BH_BLOCK(cpu, 0x800415DC, 16);
    {
        Blk b(cpu, 0x800415DC);
        b.set(SP, R(SP) - 48u);
        b.save(RA, 40u);
        b.set(T2, kHitWindows);
        for (u32 i = 0; i < 3; ++i) {
            b.lw_u(T0, R(T2) + 4u * i, T2);
            b.sw_u(T0, R(SP) + 24u + 4u * i, SP);
        }
        b.lbu_g(V0, kPlayer + kStep);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004166C, 0x8004161C)

    PSX_BH_BLOCK(cpu, 0x8004161C, 20);
    {
        Blk b(cpu, 0x8004161C);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.lbu_g(V1, kPlayer + kFlags);
        b.set(V0, 6u + 2u * ((R(V1) & 0x20u) ? 1u : 0u) + ((R(V1) & 0x80u) ? 1u : 0u));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x8004166C);

    PSX_BH_BLOCK(cpu, 0x8004166C, 9);
    {
        Blk b(cpu, 0x8004166C);
        b.lbu_g(V0, kPlayer + kFrame);
        b.lw_g(T0, kCurrentActor);
        b.lbu(V1, R(T0) + kHold, T0);
        b.set(V0, (R(V0) == 7u && (R(V1) & 1u)) ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800416A8, 0x80041690)

    PSX_BH_BLOCK(cpu, 0x80041690, 6);
    R(A0) = 1;
    R(A1) = 0;
    R(A2) = 0;
    R(A3) = kPlayerPos;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSound, 0x800416A8);

    // The window entry i = 3 (+1 & 1) + (+189 - 6) of the copied table.
    PSX_BH_BLOCK(cpu, 0x800416A8, 24);
    {
        Blk b(cpu, 0x800416A8);
        b.sb_g(ZR, kPlayer + kHitByte);
        b.lbu_g(V0, kPlayer + kType);
        b.lbu_g(V1, kPlayer + kAnim);
        b.set(T0, 3u * (R(V0) & 1u) + R(V1) - 6u);
        b.set(T1, R(SP) + 24u + 2u * R(T0));
        b.lbu(A0, R(T1), T1);
        b.lbu(A1, R(T1) + 1u, T1);
        b.lbu_g(V0, kPlayer + kFrame);
        b.set(V0, ((R(V0) - R(A0)) & 0xFFu) < R(A1) ? 1u : 0u);
        b.lbu_g(V1, kPlayer + kStance);
        b.set(V1, R(V1) & 2u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0 || R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80041764, 0x80041708)

    PSX_BH_BLOCK(cpu, 0x80041708, 2);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnHitPass, 0x80041710);

    PSX_BH_BLOCK(cpu, 0x80041710, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80041764, 0x80041718)

    // Animation 6 remembers the hit only with entity 0 of type 8 or 13 or
    // entity 1 of type 19.
    PSX_BH_BLOCK(cpu, 0x80041718, 14);
    {
        Blk b(cpu, 0x80041718);
        b.lbu_g(V0, kPlayer + kAnim);
        b.lbu_g(V1, kEntities + kType);
        b.lbu_g(T0, kEntities + kEntitySize + kType);
        const bool six = R(V0) == 6u;
        const bool ok = !six || R(V1) == 8u || R(V1) == 13u || R(T0) == 19u;
        b.set(V0, ok ? 1u : 0u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80041764, 0x80041750)

    PSX_BH_BLOCK(cpu, 0x80041750, 5);
    R(AT) = hi_of(kPlayer + kStance);
    psx_bh_lbu(cpu, kPlayer + kStance, V0, AT);
    R(V0) = R(V0) | 2u;
    psx_bh_sb(cpu, 0x80041760, kPlayer + kStance, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80041764);

    PSX_BH_BLOCK(cpu, 0x80041764, 8);
    {
        Blk b(cpu, 0x80041764);
        weapon_args(b, 0, 1024);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80041784);

    PSX_BH_BLOCK(cpu, 0x80041784, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80041798, 0x8004178C)

    PSX_BH_BLOCK(cpu, 0x8004178C, 3);
    R(V0) = 19;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x8004179C, kPlayer + kState, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80041798);

    PSX_BH_BLOCK(cpu, 0x80041798, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAnchor, 0x800417A0);

    PSX_BH_BLOCK(cpu, 0x800417A0, 4);
    psx_bh_lw(cpu, R(SP) + 40u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 48u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Turning lowering handler of the second family: +-80 (both buttons
// apply), animation 5 in reverse, +133..+135 cleared at its end, chain 0.
void func_800419AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800419AC);

    PSX_BH_BLOCK(cpu, 0x800419AC, 8);
    {
        Blk b(cpu, 0x800419AC);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lhu_g(T0, kHeld);
        b.lhu_g(V0, kPlayer + kFacing);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN((R(T0) & 2u) == 0)
    PSX_BRANCH_END(cpu, 0x800419D8, 0x800419CC)

    PSX_BH_BLOCK(cpu, 0x800419CC, 3);
    R(V0) = R(V0) + 80u;
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_sh(cpu, 0x800419D0, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800419D8);

    PSX_BH_BLOCK(cpu, 0x800419D8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(T0) & 8u) == 0)
    PSX_BRANCH_END(cpu, 0x800419F4, 0x800419E0)

    PSX_BH_BLOCK(cpu, 0x800419E0, 5);
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_lhu(cpu, kPlayer + kFacing, V0, AT);
    R(V0) = R(V0) - 80u;
    psx_bh_sh(cpu, 0x800419EC, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800419F4);

    PSX_BH_BLOCK(cpu, 0x800419F4, 3);
    R(AT) = hi_of(kPlayer + kStep);
    psx_bh_lbu(cpu, kPlayer + kStep, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041A30, 0x80041A00)

    PSX_BH_BLOCK(cpu, 0x80041A00, 12);
    {
        Blk b(cpu, 0x80041A00);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 5);
        b.sb_g(V0, kPlayer + kAnim);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
    }
    PSX_RUN_ON(cpu, 0x80041A30);

    PSX_BH_BLOCK(cpu, 0x80041A30, 8);
    {
        Blk b(cpu, 0x80041A30);
        weapon_args(b, 1, 1024);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80041A50);

    PSX_BH_BLOCK(cpu, 0x80041A50, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80041A64, 0x80041A58)

    PSX_BH_BLOCK(cpu, 0x80041A58, 3);
    R(AT) = hi_of(kPlayer + kSub);
    psx_bh_sb(cpu, 0x80041A5C, kPlayer + kSub, ZR, AT);
    psx_bh_sh(cpu, 0x80041A60, kPlayer + kState, ZR, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80041A64);

    PSX_BH_BLOCK(cpu, 0x80041A64, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAnchor, 0x80041A6C);

    PSX_BH_BLOCK(cpu, 0x80041A6C, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Target turn handler of the second family: the stance animations 9 + s and
// 10 + s alternating at blend step 256 (twice a frame at step 1), the next
// target by the raw button, the turn, state 19 within 32.
void func_80041A9C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80041A9C);

    PSX_BH_BLOCK(cpu, 0x80041A9C, 7);
    {
        Blk b(cpu, 0x80041A9C);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16u);
        b.save(RA, 20u);
        b.lbu_g(V0, kPlayer + kStep);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80041AD0, 0x80041AB8)

    PSX_BH_BLOCK(cpu, 0x80041AB8, 4);
    R(AT) = hi_of(kRawPressed);
    psx_bh_lhu(cpu, kRawPressed, V0, AT);
    R(V0) = R(V0) & 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80041AD0, 0x80041AC8)

    PSX_BH_BLOCK(cpu, 0x80041AC8, 2);
    R(A0) = 0x800C0000u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAdvance, 0x80041AD0);

    PSX_BH_BLOCK(cpu, 0x80041AD0, 5);
    R(AT) = hi_of(kPlayer + kStep);
    psx_bh_lbu(cpu, kPlayer + kStep, V0, AT);
    R(V1) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80041B2C, 0x80041AE4)

    PSX_BH_BLOCK(cpu, 0x80041AE4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041BCC, 0x80041AEC)

    PSX_BH_BLOCK(cpu, 0x80041AEC, 16);
    {
        Blk b(cpu, 0x80041AEC);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 15);
        b.sb_g(V0, kPlayer + kBlend);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.lbu_g(V1, kPlayer + kFlags);
        b.set(V0, 9u + stance_s(R(V1)));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80041B2C);

    PSX_BH_BLOCK(cpu, 0x80041B2C, 4);
    R(AT) = hi_of(kPlayer + kBlend);
    psx_bh_lbu(cpu, kPlayer + kBlend, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041B8C, 0x80041B3C)

    PSX_BH_BLOCK(cpu, 0x80041B3C, 18);
    {
        Blk b(cpu, 0x80041B3C);
        b.set(V0, 2);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 15);
        b.sb_g(V0, kPlayer + kBlend);
        b.lbu_g(V1, kPlayer + kFlags);
        b.set(V0, 10u + stance_s(R(V1)));
        b.sb_g(V0, kPlayer + kAnim);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) & 1u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    R(A0) = 0;
    PSX_BRANCH_END(cpu, 0x80041B8C, 0x80041B84)

    PSX_BH_BLOCK(cpu, 0x80041B84, 2);
    R(A1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x80041B8C);

    PSX_BH_BLOCK(cpu, 0x80041B8C, 8);
    {
        Blk b(cpu, 0x80041B8C);
        weapon_args(b, 0, 256);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80041BAC);

    PSX_BH_BLOCK(cpu, 0x80041BAC, 8);
    {
        Blk b(cpu, 0x80041BAC);
        weapon_args(b, 0, 256);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80041C40);

    PSX_BH_BLOCK(cpu, 0x80041BCC, 3);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80041C40, 0x80041BD8)

    PSX_BH_BLOCK(cpu, 0x80041BD8, 4);
    R(AT) = hi_of(kPlayer + kBlend);
    psx_bh_lbu(cpu, kPlayer + kBlend, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041C20, 0x80041BE8)

    PSX_BH_BLOCK(cpu, 0x80041BE8, 14);
    {
        Blk b(cpu, 0x80041BE8);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 15);
        b.sb_g(V0, kPlayer + kBlend);
        b.lbu_g(V1, kPlayer + kFlags);
        b.set(V0, 9u + stance_s(R(V1)));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80041C20);

    PSX_BH_BLOCK(cpu, 0x80041C20, 8);
    {
        Blk b(cpu, 0x80041C20);
        weapon_args(b, 0, 256);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80041C40);

    // The turn toward the target, then the exit test within 32.
    PSX_BH_BLOCK(cpu, 0x80041C40, 12);
    {
        Blk b(cpu, 0x80041C40);
        limit_wide(b);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnSide, 0x80041C70);

    PSX_BH_BLOCK(cpu, 0x80041C70, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041C8C, 0x80041C78)

    PSX_BH_BLOCK(cpu, 0x80041C78, 5);
    {
        Blk b(cpu, 0x80041C78);
        limit_near(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80041C8C);

    PSX_BH_BLOCK(cpu, 0x80041C8C, 7);
    {
        Blk b(cpu, 0x80041C8C);
        turn_args(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnTurnTo, 0x80041CA8);

    PSX_BH_BLOCK(cpu, 0x80041CA8, 6);
    {
        Blk b(cpu, 0x80041CA8);
        b.lw_g(A0, kPlayer + kTarget);
        b.set(A0, R(A0) + kX);
        b.set(A1, 32);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnSide, 0x80041CC0);

    PSX_BH_BLOCK(cpu, 0x80041CC0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041CD4, 0x80041CC8)

    PSX_BH_BLOCK(cpu, 0x80041CC8, 3);
    R(V0) = 19;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x80041D18, kPlayer + kState, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80041CD4);

    PSX_BH_BLOCK(cpu, 0x80041CD4, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
