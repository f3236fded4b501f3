// The screen module's driver (reset, the per-frame pass with its active
// latch, the update step) and its set-up, sub-state, answer and pad-step
// state routines.
#include "game_room_frame.h"
#include "game_room_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kContext = 0x800B6378u;
constexpr u32 kContextPtr = 0x800BAB64u;
constexpr u32 kLatch = 0x800AEDF8u;
constexpr u32 kUpdateTable = 0x80091E64u;
constexpr u32 kSubTable = 0x80091E70u;
constexpr u32 kFnNumbers = 0x800498D0u, kFnOverlays = 0x80049A84u;
constexpr u32 kFnDraw = 0x80049AF4u, kFnWindow = 0x8004F170u;
constexpr u32 kFnZoneSeek = 0x80017F8Cu, kFnMessage = 0x80035428u;
constexpr u32 kViewIndex = 0x800C8662u, kSavedView = 0x800B69E0u;
constexpr u32 kControl = 0x800CAB00u;
constexpr u32 kSwitches = 0x800AEE00u, kAnswerMark = 0x800AEDFCu;
constexpr u32 kSetupTabA = 0x80091E20u, kSetupTabB = 0x80091E2Cu;
constexpr u32 kSetupTabC = 0x80091E38u, kSetupTabD = 0x80091E44u;
constexpr u32 kPlayerType = 0x800C5125u, kMessage = 0x800C8665u;
constexpr u32 kPressed = 0x800CF850u, kPressedMapped = 0x800C8682u;

// a0/a1 = a flag of an array, for the test call.
inline void flag_args(Blk& b, u32 array, u32 n) {
    b.set(A0, array);
    b.set(A1, n);
}

}  // namespace

// Reset: state word and latch to 0.
void func_800490A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800490A0);

    PSX_BH_BLOCK(cpu, 0x800490A0, 6);
    {
        Blk b(cpu, 0x800490A0u);
        b.sw_g(ZR, kContext);
        b.sw_g(ZR, kLatch);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// One driver pass: the context pointer, the restart on switch-on, the
// routine of the first of flags 29 to 31 that is set, the latch.
void func_800490B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800490B8);

    PSX_BH_BLOCK(cpu, 0x800490B8, 10);
    {
        Blk b(cpu, 0x800490B8u);
        b.set(SP, b.r(SP) - kHFrame);
        b.save(RA, 16);
        b.set(V0, kContext);
        b.sw_g(V0, kContextPtr);
        flag_args(b, kFlagsScreen, 32u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x800490D8);

    PSX_BH_BLOCK(cpu, 0x800490D8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80049170, 0x800490E0)

    PSX_BH_BLOCK(cpu, 0x800490E0, 3);
    {
        Blk b(cpu, 0x800490E0u);
        b.lw_g(V0, kLatch);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x800490F8, 0x800490EC)

    PSX_BH_BLOCK(cpu, 0x800490EC, 3);
    {
        Blk b(cpu, 0x800490ECu);
        b.lw_g(V0, kContextPtr);
        b.sw(ZR, b.r(V0), V0);
    }
    PSX_RUN_ON(cpu, 0x800490F8);

    PSX_BH_BLOCK(cpu, 0x800490F8, 4);
    {
        Blk b(cpu, 0x800490F8u);
        flag_args(b, kFlagsMain, 29u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x80049108);

    PSX_BH_BLOCK(cpu, 0x80049108, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80049118, 0x80049110)

    PSX_BH_BLOCK(cpu, 0x80049110, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004919C, 0x80049168);

    PSX_BH_BLOCK(cpu, 0x80049118, 4);
    {
        Blk b(cpu, 0x80049118u);
        flag_args(b, kFlagsMain, 30u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x80049128);

    PSX_BH_BLOCK(cpu, 0x80049128, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80049138, 0x80049130)

    PSX_BH_BLOCK(cpu, 0x80049130, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDraw, 0x80049168);

    PSX_BH_BLOCK(cpu, 0x80049138, 4);
    {
        Blk b(cpu, 0x80049138u);
        flag_args(b, kFlagsMain, 31u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x80049148);

    PSX_BH_BLOCK(cpu, 0x80049148, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80049170, 0x80049150)

    PSX_BH_BLOCK(cpu, 0x80049150, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnWindow, 0x80049168);

    // After the chosen routine.
    PSX_BH_BLOCK(cpu, 0x80049168, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80049170);

    // Latch = the test of flag 32 as this pass leaves it.
    PSX_BH_BLOCK(cpu, 0x80049170, 4);
    {
        Blk b(cpu, 0x80049170u);
        flag_args(b, kFlagsScreen, 32u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x80049180);

    PSX_BH_BLOCK(cpu, 0x80049180, 5);
    {
        Blk b(cpu, 0x80049180u);
        b.sw_g(V0, kLatch);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, kHFrame);

    PSX_FN_END();
}

// The update step: the state's update routine, then the number fields
// and the overlay switches.
void func_8004919C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004919C);

    PSX_BH_BLOCK(cpu, 0x8004919C, 9);
    {
        Blk b(cpu, 0x8004919Cu);
        b.set(SP, b.r(SP) - kHFrame);
        b.save(RA, 16);
        b.lw_g(V0, kContextPtr);
        b.lbu(V0, b.r(V0), V0);
        b.set(V0, kUpdateTable + (b.r(V0) << 2));
        b.lw(V0, b.r(V0), V0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL_REG(cpu, V0, 0x800491C0);

    PSX_BH_BLOCK(cpu, 0x800491C0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnNumbers, 0x800491C8);

    PSX_BH_BLOCK(cpu, 0x800491C8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnOverlays, 0x800491D0);

    PSX_BH_BLOCK(cpu, 0x800491D0, 3);
    {
        Blk b(cpu, 0x800491D0u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, kHFrame);

    PSX_FN_END();
}

// Set-up: next state, view 5 with the zone list re-sought, control bits
// masked, values zeroed, the overlay switches from the table that flags
// 30 and 31 and the player's type choose, then message 14.
void func_800491F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800491F0);

    PSX_BH_BLOCK(cpu, 0x800491F0, 16);
    {
        Blk b(cpu, 0x800491F0u);
        b.set(SP, b.r(SP) - kHFrame);
        b.save(RA, 16);
        b.save(S0, 20);
        b.lw_g(V1, kContextPtr);
        b.lbu(V0, b.r(V1), V1);
        b.set(V0, b.r(V0) + 1u);
        b.sb(V0, b.r(V1), V1);
        b.sb(ZR, b.r(V1) + 1u, V1);
        b.lbu_g(V0, kViewIndex);
        b.sh_g(V0, kSavedView);
        b.set(V0, 5u);
        b.sb_g(V0, kViewIndex);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnZoneSeek, 0x80049230);

    PSX_BH_BLOCK(cpu, 0x80049230, 12);
    {
        Blk b(cpu, 0x80049230u);
        b.lhu_g(V0, kControl);
        b.set(V0, b.r(V0) & 0xFEB0u);
        b.sh_g(V0, kControl);
        b.lw_g(V1, kContextPtr);
        b.sw(ZR, b.r(V1) + 4u, V1);
        b.sw(ZR, b.r(V1) + 8u, V1);
        flag_args(b, kFlagsScreen, 30u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x80049260);

    PSX_BH_BLOCK(cpu, 0x80049260, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80049290, 0x80049268)

    PSX_BH_BLOCK(cpu, 0x80049268, 5);
    {
        Blk b(cpu, 0x80049268u);
        b.set(S0, kSetupTabA);
        b.lbu_g(V0, kPlayerType);
        b.set(V1, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x800492D0, 0x80049280)

    PSX_BH_BLOCK(cpu, 0x80049280, 2);
    {
        Blk b(cpu, 0x80049280u);
        b.set(S0, kSetupTabC);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x800492D0);

    PSX_BH_BLOCK(cpu, 0x80049290, 4);
    {
        Blk b(cpu, 0x80049290u);
        flag_args(b, kFlagsScreen, 31u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x800492A0);

    PSX_BH_BLOCK(cpu, 0x800492A0, 3);
    {
        Blk b(cpu, 0x800492A0u);
        b.set(S0, kSetupTabA);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x800492D0, 0x800492AC)

    PSX_BH_BLOCK(cpu, 0x800492AC, 5);
    {
        Blk b(cpu, 0x800492ACu);
        b.set(S0, kSetupTabB);
        b.lbu_g(V0, kPlayerType);
        b.set(V1, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x800492D0, 0x800492C0)

    PSX_BH_BLOCK(cpu, 0x800492C0, 1);
    {
        Blk b(cpu, 0x800492C0u);
        b.set(S0, kSetupTabD);
    }
    PSX_RUN_ON(cpu, 0x800492D0);

    // Copy the 9 switches, answer mark 0, message 14.
    PSX_BH_BLOCK(cpu, 0x800492D0, 12);
    {
        Blk b(cpu, 0x800492D0u);
        b.set(V1, kSwitches);
        for (u32 k = 0; k < 9u; ++k) {
            b.lbu(V0, b.r(S0) + k, S0);
            b.sb(V0, kSwitches + k, V1);
            PSX_CYC_ESTIMATE(2);
        }
        b.sb_g(ZR, kAnswerMark);
        b.set(A0, 14u);
        b.set(A1, 255u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnMessage, 0x80049320);

    PSX_BH_BLOCK(cpu, 0x80049320, 4);
    {
        Blk b(cpu, 0x80049320u);
        close_hframe(b);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, kHFrame);

    PSX_FN_END();
}

// The routine of the sub-state from the sub-state table; its v0 is ours.
void func_80049338(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049338);

    PSX_BH_BLOCK(cpu, 0x80049338, 9);
    {
        Blk b(cpu, 0x80049338u);
        b.set(SP, b.r(SP) - kHFrame);
        b.save(RA, 16);
        b.lw_g(V0, kContextPtr);
        b.lbu(V0, b.r(V0) + 1u, V0);
        b.set(V0, kSubTable + (b.r(V0) << 2));
        b.lw(V0, b.r(V0), V0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL_REG(cpu, V0, 0x80049364);

    PSX_BH_BLOCK(cpu, 0x80049364, 3);
    {
        Blk b(cpu, 0x80049364u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, kHFrame);

    PSX_FN_END();
}

// The question's answer: nothing while the message is shown; first
// answer: sub-state 1 and answer mark 1; second: state 2, sub-state 0.
void func_8004937C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004937C);

    PSX_BH_BLOCK(cpu, 0x8004937C, 4);
    {
        Blk b(cpu, 0x8004937Cu);
        b.lbu_g(V1, kMessage);
        b.set(V0, b.r(V1) & 0x80u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x800493D4, 0x8004938C)

    PSX_BH_BLOCK(cpu, 0x8004938C, 3);
    {
        Blk b(cpu, 0x8004938Cu);
        b.lw_g(V0, kContextPtr);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    PSX_BRANCH_END(cpu, 0x800493B4, 0x80049398)

    PSX_BH_BLOCK(cpu, 0x80049398, 5);
    {
        Blk b(cpu, 0x80049398u);
        b.set(V1, 1u);
        b.sb(V1, b.r(V0) + 1u, V0);
        b.sb_g(V1, kAnswerMark);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x800493D4);

    PSX_BH_BLOCK(cpu, 0x800493B4, 4);
    {
        Blk b(cpu, 0x800493B4u);
        b.set(V1, 2u);
        b.sb(V1, b.r(V0), V0);
        b.sb(ZR, b.r(V0) + 1u, V0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800493D4);

    PSX_BH_BLOCK(cpu, 0x800493D4, 2);
    PSX_CYC_ESTIMATE(1);
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Pad step of the two values (0..2) and the hand-overs by the mapped
// buttons. Each step reads what the one before it left; a0 = the
// context, a1 = the pressed word, v1 = the step's value.
void func_800493DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800493DC);

    PSX_BH_BLOCK(cpu, 0x800493DC, 4);
    {
        Blk b(cpu, 0x800493DCu);
        b.lw_g(A0, kContextPtr);
        b.lhu_g(A1, kPressed);
    }
    PSX_RUN_ON(cpu, 0x800493EC);
    PSX_BH_BLOCK(cpu, 0x800493EC, 4);
    {
        Blk b(cpu, 0x800493ECu);
        b.lw(V1, b.r(A0) + 8u, A0);
        b.set(V0, b.r(A1) & 0x1000u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u || !(static_cast<i32>(R(V1)) > 0))
    PSX_BRANCH_END(cpu, 0x80049404, 0x800493FC)

    PSX_BH_BLOCK(cpu, 0x800493FC, 2);
    {
        Blk b(cpu, 0x800493FCu);
        b.set(V1, R(V1) + 0xFFFFFFFFu);
        b.sw(V1, b.r(A0) + 8u, A0);
    }
    PSX_RUN_ON(cpu, 0x80049404);

    PSX_BH_BLOCK(cpu, 0x80049404, 4);
    {
        Blk b(cpu, 0x80049404u);
        b.lw(V1, b.r(A0) + 8u, A0);
        b.set(V0, b.r(A1) & 0x4000u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u || !(static_cast<i32>(R(V1)) < 2))
    PSX_BRANCH_END(cpu, 0x8004941C, 0x80049414)

    PSX_BH_BLOCK(cpu, 0x80049414, 2);
    {
        Blk b(cpu, 0x80049414u);
        b.set(V1, R(V1) + 1u);
        b.sw(V1, b.r(A0) + 8u, A0);
    }
    PSX_RUN_ON(cpu, 0x8004941C);

    PSX_BH_BLOCK(cpu, 0x8004941C, 4);
    {
        Blk b(cpu, 0x8004941Cu);
        b.lw(V1, b.r(A0) + 4u, A0);
        b.set(V0, b.r(A1) & 0x8000u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u || !(static_cast<i32>(R(V1)) > 0))
    PSX_BRANCH_END(cpu, 0x80049434, 0x8004942C)

    PSX_BH_BLOCK(cpu, 0x8004942C, 2);
    {
        Blk b(cpu, 0x8004942Cu);
        b.set(V1, R(V1) + 0xFFFFFFFFu);
        b.sw(V1, b.r(A0) + 4u, A0);
    }
    PSX_RUN_ON(cpu, 0x80049434);

    PSX_BH_BLOCK(cpu, 0x80049434, 4);
    {
        Blk b(cpu, 0x80049434u);
        b.lw(V1, b.r(A0) + 4u, A0);
        b.set(V0, b.r(A1) & 0x2000u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u || !(static_cast<i32>(R(V1)) < 2))
    PSX_BRANCH_END(cpu, 0x8004944C, 0x80049444)

    PSX_BH_BLOCK(cpu, 0x80049444, 2);
    {
        Blk b(cpu, 0x80049444u);
        b.set(V1, R(V1) + 1u);
        b.sw(V1, b.r(A0) + 4u, A0);
    }
    PSX_RUN_ON(cpu, 0x8004944C);


    PSX_BH_BLOCK(cpu, 0x8004944C, 4);
    {
        Blk b(cpu, 0x8004944Cu);
        b.lhu_g(A1, kPressedMapped);
        b.set(V0, b.r(A1) & 0x4000u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004946C, 0x8004945C)

    PSX_BH_BLOCK(cpu, 0x8004945C, 4);
    {
        Blk b(cpu, 0x8004945Cu);
        b.lbu(V0, b.r(A0) + 1u, A0);
        b.set(V0, b.r(V0) + 1u);
        b.sb(V0, b.r(A0) + 1u, A0);
    }
    PSX_RUN_ON(cpu, 0x8004946C);

    PSX_BH_BLOCK(cpu, 0x8004946C, 2);
    {
        Blk b(cpu, 0x8004946Cu);
        b.set(V0, b.r(A1) & 0x8000u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80049488, 0x80049474)

    PSX_BH_BLOCK(cpu, 0x80049474, 5);
    {
        Blk b(cpu, 0x80049474u);
        b.lbu(V0, b.r(A0), A0);
        b.set(V0, b.r(V0) + 1u);
        b.sb(V0, b.r(A0), A0);
        b.sb(ZR, b.r(A0) + 1u, A0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80049488);

    PSX_BH_BLOCK(cpu, 0x80049488, 2);
    PSX_CYC_ESTIMATE(1);
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}
