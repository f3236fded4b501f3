// The game unit "game_player", fragment "save": the save-point sequence.
// One step per call of the in-game frame loop, chosen through the game's
// step table at 0x800104C4 (entries of the shared body
// psx_alias_body_800392B0): the save prompt, the answer (declined: control
// back at once), the fade out with the play time brought up to date and the
// whole save screen inside the call, the fade in, control back. Each call
// keeps a 24-byte stack frame with ra at +16.
#include "game_task_frame.h"
#include "game_player_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kSavePointStep = 0x800C8456u;
constexpr u32 kStepTable = 0x800104C4u;
constexpr u32 kSteps = 5u;
constexpr u32 kSaveItemIndex = 0x800AEDC8u;
constexpr u32 kMessageState = 0x800C8665u;
constexpr u32 kFadeMode = 0x800CF86Fu, kFadeStep = 0x800CAB0Au, kFadeLevel = 0x800C8674u;
constexpr u32 kPlayTimeCounter = 0x800C8684u, kPlayTimeMark = 0x800BAD0Cu;
constexpr u32 kWorkBufferPointer = 0x800CAB1Cu;
constexpr u32 kGameControlBits = 0x800CAB00u;
constexpr u32 kControlBack = 0x45u;
constexpr u32 kMessageSavePrompt = 223u;
constexpr u32 kFadeSubtract = 2u, kFadeOut = 0x1000u, kFadeIn = 0xF000u;
constexpr u32 kSaveSoundBank = 2u;
constexpr u32 kFnFadeSnap = 0x800272A0u, kFnVsync = 0x8007C0D4u, kFnSaveScreen = 0x80018180u;

// GameControlBits |= 0x45.
inline void control_back(CPUState* cpu, u32 pc) {
    R(AT) = hi16(kGameControlBits);
    psx_bh_lhu(cpu, kGameControlBits, V0, AT);
    R(V0) = R(V0) | kControlBack;
    psx_bh_sh(cpu, pc, kGameControlBits, V0, AT);
}

// Fade mode 2 with the given step; the fade snap is called next.
inline void fade(CPUState* cpu, u32 pc, u32 step) {
    R(V0) = kFadeSubtract;
    R(AT) = hi16(kFadeMode);
    psx_bh_sb(cpu, pc, kFadeMode, V0, AT);
    R(V0) = step;
    R(AT) = hi16(kFadeStep);
    psx_bh_sh(cpu, pc + 12u, kFadeStep, V0, AT);
}

inline void set_step(CPUState* cpu, u32 pc, u32 step) {
    R(V0) = step;
    R(AT) = hi16(kSavePointStep);
    psx_bh_sb(cpu, pc, kSavePointStep, step ? V0 : ZR, AT);
}

}  // namespace

void func_800392B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800392B0);

    PSX_BH_BLOCK(cpu, 0x800392B0, 7);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x800392B4, R(SP) + 16u, RA, SP);
    R(AT) = hi16(kSavePointStep);
    psx_bh_lbu(cpu, kSavePointStep, V0, AT);
    R(V1) = R(V0) < kSteps ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003943C, 0x800392CC)

    PSX_BH_BLOCK(cpu, 0x800392CC, 6);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kStepTable) + R(V0);
    psx_bh_lw(cpu, kStepTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8003943C, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

void psx_alias_body_800392B0(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_800392B0, entry);

    // Step 1: the save item's index kept, the prompt started.
    PSX_BH_BLOCK(cpu, 0x800392E4, 11);
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_lw(cpu, kCurrentTriggerPointer, V0, AT);
    psx_bh_lhu(cpu, R(V0) + kTrigParam1, V0, V0);
    R(AT) = hi16(kSaveItemIndex);
    psx_bh_sw(cpu, 0x800392F8, kSaveItemIndex, V0, AT);
    R(A0) = kMessageSavePrompt;
    R(A1) = kMessageMaskAll;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnMessageStart, 0x80039310);

    PSX_BH_BLOCK(cpu, 0x80039310, 2);
    set_step(cpu, 0x80039314, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003943C);

    // Step 2: wait while a message is shown; then the choice bit.
    PSX_BH_BLOCK(cpu, 0x80039318, 5);
    R(AT) = hi16(kMessageState);
    psx_bh_lbu(cpu, kMessageState, V0, AT);
    R(V1) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8003943C, 0x8003932C)

    PSX_BH_BLOCK(cpu, 0x8003932C, 2);
    R(V1) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003934C, 0x80039334)

    // Declined: control back, idle.
    PSX_BH_BLOCK(cpu, 0x80039334, 6);
    control_back(cpu, 0x80039340);
    set_step(cpu, 0x80039348, 0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003943C);

    // Accepted: the fade out.
    PSX_BH_BLOCK(cpu, 0x8003934C, 5);
    fade(cpu, 0x8003934C, kFadeOut);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnFadeSnap, 0x80039360);

    PSX_BH_BLOCK(cpu, 0x80039360, 4);
    set_step(cpu, 0x80039364, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8003943C);

    // Step 3: wait for the fade; the play time; the save screen.
    PSX_BH_BLOCK(cpu, 0x80039370, 5);
    R(AT) = hi16(kFadeLevel);
    psx_bh_lh(cpu, kFadeLevel, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8003943C, 0x80039384)

    PSX_BH_BLOCK(cpu, 0x80039384, 3);
    R(A0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVsync, 0x80039390);

    PSX_BH_BLOCK(cpu, 0x80039390, 9);
    R(AT) = hi16(kPlayTimeMark);
    psx_bh_lw(cpu, kPlayTimeMark, V1, AT);
    R(AT) = hi16(kPlayTimeCounter);
    psx_bh_lw(cpu, kPlayTimeCounter, A1, AT);
    R(V0) = R(V0) - R(V1);
    R(A1) = R(A1) + R(V0);
    psx_bh_sw(cpu, 0x800393A8, kPlayTimeCounter, A1, AT);
    R(A0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnVsync, 0x800393B4);

    PSX_BH_BLOCK(cpu, 0x800393B4, 10);
    R(AT) = hi16(kPlayTimeMark);
    psx_bh_sw(cpu, 0x800393B8, kPlayTimeMark, V0, AT);
    R(A0) = 0;
    R(AT) = hi16(kWorkBufferPointer);
    psx_bh_lw(cpu, kWorkBufferPointer, A1, AT);
    R(AT) = hi16(kSaveItemIndex);
    psx_bh_lw(cpu, kSaveItemIndex, A2, AT);
    R(A2) = R(A2) + 1u;
    R(A3) = kSaveSoundBank;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSaveScreen, 0x800393DC);

    PSX_BH_BLOCK(cpu, 0x800393DC, 7);
    fade(cpu, 0x800393DC, kFadeIn);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFadeSnap, 0x800393F8);

    PSX_BH_BLOCK(cpu, 0x800393F8, 6);
    set_step(cpu, 0x800393FC, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8003943C);

    // Step 4: wait for the fade in; control back, idle.
    PSX_BH_BLOCK(cpu, 0x80039410, 5);
    R(AT) = hi16(kFadeLevel);
    psx_bh_lh(cpu, kFadeLevel, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8003943C, 0x80039424)

    PSX_BH_BLOCK(cpu, 0x80039424, 6);
    set_step(cpu, 0x80039428, 0);
    control_back(cpu, 0x80039434);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003943C);

    // Step 0 and the common return.
    PSX_BH_BLOCK(cpu, 0x8003943C, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}
