// The game's run unit "game_run", fragment "menu": the paged menus' fade
// box, their entry table with its standard contents and placeholder, the
// reset and close of the paged-menu state block, and the gameplay run of
// the game task.
#include "game_run_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
constexpr u32 kMenuState = 0x800B9298u;
constexpr u32 kControlEnableMask = 0x800CAB00u;  // u16
constexpr u32 kEntryTable = 0x8008E44Cu;
constexpr u32 kPlaceholder = 254u;
constexpr u32 kFadeBox = 0x8008E46Cu, kFadeR = 0x8008E478u, kFadeG = 0x8008E479u, kFadeB = 0x8008E47Au;
constexpr u32 kBufferIndex = 0x800C3010u, kOtRecords = 0x800C88A0u, kOtRecordBytes = 20u;
constexpr u32 kFnSortBox = 0x80066740u, kFnEntryFlag = 0x80033FA8u;
constexpr u32 kFnStandardTable = 0x800293B0u, kFnMenuReset = 0x80029254u;
// Gameplay run.
constexpr u32 kFnClearFill = 0x8002A8C4u, kFnSoundReset = 0x800510A4u, kFnRunSetup = 0x800295D4u;
constexpr u32 kFnFrameLoop = 0x80029B2Cu, kFnChain = 0x80036740u, kFnVSyncCount = 0x8007C0D4u;
constexpr u32 kPlayTimeTotal = 0x800C8684u, kPlayTimeMark = 0x800BAD0Cu;
constexpr u32 kReplayBit = 0x10000000u, kKeptOnChain = 0x20080000u;

struct Save {
    u32 reg, off;
};
inline void frame_open(CPUState* cpu, u32 pc, u32 size, std::initializer_list<Save> saves) {
    R(SP) = R(SP) - size;
    u32 at = pc + 4u;
    for (const Save& s : saves) {
        psx_bh_sw(cpu, at, R(SP) + s.off, s.reg, SP);
        at += 4u;
    }
}
inline void frame_close(CPUState* cpu, u32 size, std::initializer_list<Save> saves) {
    for (const Save& s : saves) psx_bh_lw(cpu, R(SP) + s.off, s.reg, SP);
    R(SP) = R(SP) + size;
}
// One common level into the box's b, g and r bytes, in that order.
inline void fade_store(CPUState* cpu, u32 pc, u32 reg) {
    R(AT) = 0x80090000u;
    psx_bh_sb(cpu, pc, kFadeB, reg, AT);
    psx_bh_sb(cpu, pc + 4u, kFadeG, reg, AT);
    psx_bh_sb(cpu, pc + 8u, kFadeR, reg, AT);
}
}  // namespace

// ---------------------------------------------------------------------------
// The paged menus' fade box: a0 = mode (1 down, 0 up by 32; 2 full, 3
// off). The box is sorted in every call; v0 = -1 when a fade ends here.
void func_80028D38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80028D38);

    PSX_BH_BLOCK(cpu, 0x80028D38, 8);
    frame_open(cpu, 0x80028D38, 24, {{S0, 16}, {RA, 20}});
    R(S0) = 0;
    R(AT) = 0x80090000u;
    psx_bh_lbu(cpu, kFadeR, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) != 1u)
    PSX_BRANCH_END(cpu, 0x80028D8C, 0x80028D58)

    PSX_BH_BLOCK(cpu, 0x80028D58, 7);
    R(V0) = R(V1) - 32u;
    fade_store(cpu, 0x80028D60, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(psx_slt(0, R(V0)))
    PSX_BRANCH_END(cpu, 0x80028E08, 0x80028D74)

    PSX_BH_BLOCK(cpu, 0x80028D74, 6);
    fade_store(cpu, 0x80028D74, ZR);
    R(S0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80028E08);

    PSX_BH_BLOCK(cpu, 0x80028D8C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A0) != 0u)
    PSX_BRANCH_END(cpu, 0x80028DC4, 0x80028D94)

    PSX_BH_BLOCK(cpu, 0x80028D94, 7);
    R(V0) = R(V1) + 32u;
    fade_store(cpu, 0x80028D98, V0);
    R(V1) = 255u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(psx_slt(R(V0), 255u))
    PSX_BRANCH_END(cpu, 0x80028E08, 0x80028DB0)

    PSX_BH_BLOCK(cpu, 0x80028DB0, 5);
    fade_store(cpu, 0x80028DB0, V1);
    R(S0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80028E08);

    PSX_BH_BLOCK(cpu, 0x80028DC4, 3);
    R(V0) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) != R(V0))
    PSX_BRANCH_END(cpu, 0x80028DE4, 0x80028DD0)

    PSX_BH_BLOCK(cpu, 0x80028DD0, 5);
    R(V1) = 255u;
    fade_store(cpu, 0x80028DD0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80028E08);

    PSX_BH_BLOCK(cpu, 0x80028DE4, 3);
    R(V0) = 3;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) != R(V0))
    PSX_BRANCH_END(cpu, 0x80028E08, 0x80028DF0)

    PSX_BH_BLOCK(cpu, 0x80028DF0, 6);
    fade_store(cpu, 0x80028DF0, ZR);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80028E08);

    // The box into the current buffer's first layer at depth 3.
    PSX_BH_BLOCK(cpu, 0x80028E08, 9);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kBufferIndex, V0, AT);
    R(A1) = kOtRecords + kOtRecordBytes * R(V0);
    R(A0) = kFadeBox;
    R(A2) = 3;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnSortBox, 0x80028E2C);

    PSX_BH_BLOCK(cpu, 0x80028E2C, 6);
    R(V0) = R(S0);
    frame_close(cpu, 24, {{S0, 16}, {RA, 20}});
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Close of the paged menus: the standard table, the reset, busy = 1.
void func_80028E94(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80028E94);

    PSX_BH_BLOCK(cpu, 0x80028E94, 4);
    frame_open(cpu, 0x80028E94, 24, {{RA, 16}});
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStandardTable, 0x80028EA4);

    PSX_BH_BLOCK(cpu, 0x80028EA4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMenuReset, 0x80028EAC);

    PSX_BH_BLOCK(cpu, 0x80028EAC, 7);
    R(V0) = 1;
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x80028EB4, kMenuState + 9u, V0, AT);
    frame_close(cpu, 24, {{RA, 16}});
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Resolve the placeholder of entry row +7: id 0 when flag bit 130 is set,
// else id 1 when bit 131 is; a later placeholder gets the same tests.
void func_800292E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800292E4);

    PSX_BH_BLOCK(cpu, 0x800292E4, 10);
    frame_open(cpu, 0x800292E4, 32, {{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
    R(S1) = R(A0);
    R(S2) = kEntryTable;
    R(S0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8002930C);

    PSX_BH_BLOCK(cpu, 0x8002930C, 7);
    psx_bh_lb(cpu, R(S1) + 7u, V0, S1);
    R(V1) = R(S2) + psx_sll(R(V0), 4) + R(S0);
    psx_bh_lbu(cpu, R(V1), V0, V1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != kPlaceholder)
    PSX_BRANCH_END(cpu, 0x8002937C, 0x80029328)

    PSX_BH_BLOCK(cpu, 0x80029328, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnEntryFlag, 0x80029330);

    PSX_BH_BLOCK(cpu, 0x80029330, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80029354, 0x8002933C)

    PSX_BH_BLOCK(cpu, 0x8002933C, 6);
    psx_bh_lb(cpu, R(S1) + 7u, V0, S1);
    R(V1) = R(S2) + psx_sll(R(V0), 4) + R(S0);
    psx_bh_sb(cpu, 0x8002934C, R(V1), ZR, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80029390);

    PSX_BH_BLOCK(cpu, 0x80029354, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEntryFlag, 0x8002935C);

    PSX_BH_BLOCK(cpu, 0x8002935C, 8);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) {
        psx_bh_lb(cpu, R(S1) + 7u, V1, S1);
        R(V1) = R(S2) + psx_sll(R(V1), 4) + R(S0);
        R(V0) = 1;
        psx_bh_sb(cpu, 0x80029370, R(V1), V0, V1);
        PSX_CYC_ESTIMATE(4);
        PSX_GOTO(cpu, 0x80029390);
    }
    PSX_GOTO(cpu, 0x8002937C);

    PSX_BH_BLOCK(cpu, 0x8002937C, 5);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(psx_slt(R(S0), 16u))
    PSX_BRANCH_END(cpu, 0x8002930C, 0x80029390)

    PSX_BH_BLOCK(cpu, 0x80029390, 8);
    frame_close(cpu, 32, {{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Reset of the paged-menu state block after the standard table.
void func_80029254(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80029254);

    PSX_BH_BLOCK(cpu, 0x80029254, 4);
    frame_open(cpu, 0x80029254, 24, {{RA, 16}});
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStandardTable, 0x80029264);

    PSX_BH_BLOCK(cpu, 0x80029264, 32);
    R(AT) = 0x800C0000u;
    {
        u32 pc = 0x80029268;
        psx_bh_sw(cpu, pc, kMenuState, ZR, AT);
        for (u32 off : {4u, 5u, 6u, 7u, 8u, 9u}) psx_bh_sb(cpu, pc += 4u, kMenuState + off, ZR, AT);
        for (u32 off : {10u, 12u, 14u}) psx_bh_sh(cpu, pc += 4u, kMenuState + off, ZR, AT);
        for (u32 off : {16u, 17u, 18u, 19u}) psx_bh_sb(cpu, pc += 4u, kMenuState + off, ZR, AT);
    }
    frame_close(cpu, 24, {{RA, 16}});
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The standard entry table: row 0 without ids 4 and 11, row 1 with every
// id, the placeholder 254 at index 2 of both. One straight block.
void func_800293B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800293B0);

    PSX_BH_BLOCK(cpu, 0x800293B0, 82);
    {
        static constexpr u8 kRows[32] = {15, 2, 254, 3, 5, 6, 7, 8, 9, 10, 12, 13, 14, 255, 255, 255,
                                         15, 2, 254, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255};
        R(T7) = 15; R(T6) = 2; R(T4) = 254; R(T5) = 5; R(T3) = 6; R(T2) = 7; R(T1) = 8;
        R(A3) = 9; R(A1) = 10; R(T0) = 12; R(A2) = 13; R(A0) = 14; R(V1) = 255;
        R(AT) = 0x80090000u;
        PSX_CYC_ESTIMATE(16);
        auto reg_of = [&](u32 v) -> u32 {
            switch (v) {
            case 15: return T7; case 2: return T6; case 254: return T4; case 5: return T5;
            case 6: return T3; case 7: return T2; case 8: return T1; case 9: return A3;
            case 10: return A1; case 12: return T0; case 13: return A2; case 14: return A0;
            case 255: return V1; default: return V0;
            }
        };
        for (u32 i = 0; i < 32; ++i) {
            const u32 r = reg_of(kRows[i]);
            if (r == V0 && R(V0) != kRows[i]) {
                R(V0) = kRows[i];  // v0 takes 3, then 4, then 11
                PSX_CYC_ESTIMATE(1);
            }
            psx_bh_sb(cpu, 0x80029400 + 4u * i, kEntryTable + i, r, AT);
        }
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// The gameplay run (entry of the game task): set-up, the frame loop, the
// play time, and the chain to program file 130 or 131.
void func_800294F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800294F8);

    PSX_BH_BLOCK(cpu, 0x800294F8, 5);
    frame_open(cpu, 0x800294F8, 32, {{S0, 16}, {S1, 20}, {RA, 24}});
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnClearFill, 0x8002950C);

    // Input replay off; the store sits in the call's delay slot.
    PSX_BH_BLOCK(cpu, 0x8002950C, 8);
    R(S0) = kGameFlagWords + 4u;
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kControlEnableMask, V0, AT);
    R(V0) = R(V0) & 0xFDFFu;
    psx_bh_sh(cpu, 0x80029528, kControlEnableMask, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSoundReset, 0x8002952C);

    PSX_BH_BLOCK(cpu, 0x8002952C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRunSetup, 0x80029534);

    PSX_BH_BLOCK(cpu, 0x80029534, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFrameLoop, 0x8002953C);

    PSX_BH_BLOCK(cpu, 0x8002953C, 12);
    R(S1) = R(V0);
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x80029540, kGameFlagWords, ZR, AT);
    psx_bh_lw(cpu, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(4);
    if (R(V0) & kReplayBit) {
        R(V0) = R(V0) & kKeptOnChain;
        psx_bh_sw(cpu, 0x8002955C, R(S0), V0, S0);
        R(A0) = 131;
        PSX_CYC_ESTIMATE(3);
        PSX_CALL(cpu, kFnChain, 0x8002956C);
    }
    PSX_GOTO(cpu, 0x8002956C);

    // The result test (also where a return from the replay chain would go).
    PSX_BH_BLOCK(cpu, 0x8002956C, 4);
    R(A0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S1) != 0)
    PSX_BRANCH_END(cpu, 0x800295A8, 0x80029574)

    PSX_BH_BLOCK(cpu, 0x80029574, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVSyncCount, 0x8002957C);

    PSX_BH_BLOCK(cpu, 0x8002957C, 10);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kPlayTimeTotal, V1, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kPlayTimeMark, A0, AT);
    R(V0) = R(V0) - R(A0);
    R(V1) = R(V1) + R(V0);
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x80029598, kPlayTimeTotal, V1, AT);
    R(A0) = 130;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnChain, 0x800295A4);

    PSX_BH_BLOCK(cpu, 0x800295A4, 1);
    R(A0) = 131;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800295A8);

    PSX_BH_BLOCK(cpu, 0x800295A8, 5);
    R(A0) = 131;
    psx_bh_lw(cpu, R(S0), V0, S0);
    R(V0) = R(V0) & kKeptOnChain;
    psx_bh_sw(cpu, 0x800295B4, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnChain, 0x800295BC);

    PSX_BH_BLOCK(cpu, 0x800295BC, 6);
    frame_close(cpu, 32, {{S0, 16}, {S1, 20}, {RA, 24}});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
