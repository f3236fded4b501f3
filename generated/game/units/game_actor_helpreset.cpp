// The game-state reset helpers (the status words at the head of the game
// state block, the frame-step and fade levels, the object and actor
// records, the trigger results, any word range) and the shift-register
// random byte drawn from the frame's random value.
#include "runtime/core/compiled_unit.h"
#include "game_actor_rows.h"
#include "game_actor_helpframe.h"

using namespace ghelp;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kStateHi = 0x800C0000u, kFadeHi = 0x800D0000u;
constexpr u32 kStatusFirst = 0x800C3000u, kStatusEnd = 0x800C301Cu;
constexpr u32 kRecordsFirst = 0x800C3020u, kRecordsEnd = 0x800C8460u;
constexpr u32 kStatus300C = 0x800C300Cu, kFrameStep = 0x800C301Cu, kMessageByte = 0x800C8665u;
constexpr u32 kProbes = 0x800C8670u, kFade0 = 0x800C8674u, kFade1 = 0x800C8676u;
constexpr u32 kVolumeFade = 0x800CF86Du;
}  // namespace

// Words 0x800C3000..0x800C3018 cleared in ascending order, then the
// message byte.
void func_8005C06C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005C06C);
    PSX_BH_BLOCK(cpu, 0x8005C06C, 3);
    R(V1) = kStatusFirst;
    R(A0) = kStatusEnd;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005C078);

    PSX_BH_BLOCK(cpu, 0x8005C078, 5);
    sw(cpu, 0x8005C078, R(V1), ZR, V1);
    R(V1) += 4u;
    R(AT) = psx_sltu(R(V1), R(A0));
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(AT) != 0u)
    PSX_BRANCH_END(cpu, 0x8005C078, 0x8005C08C)

    PSX_BH_BLOCK(cpu, 0x8005C08C, 4);
    R(AT) = kFadeHi;
    sb(cpu, 0x8005C090, kMessageByte, ZR, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Frame step 2, volume fade off, both screen fades -1.
void func_8005C0A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005C0A0);
    PSX_BH_BLOCK(cpu, 0x8005C0A0, 12);
    R(AT) = kStateHi;
    R(V0) = 2u;
    sb(cpu, 0x8005C0A8, kFrameStep, V0, AT);
    R(AT) = kFadeHi;
    sb(cpu, 0x8005C0B0, kVolumeFade, ZR, AT);
    R(V0) = 0xFFFFFFFFu;
    R(AT) = kFadeHi;
    sh(cpu, 0x8005C0BC, kFade0, V0, AT);
    sh(cpu, 0x8005C0C4, kFade1, V0, AT);
    PSX_CYC_ESTIMATE(8);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Words 0x800C3020..0x800C845C cleared in ascending order.
void func_8005C0D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005C0D0);
    PSX_BH_BLOCK(cpu, 0x8005C0D0, 3);
    R(V1) = kRecordsFirst;
    R(A0) = kRecordsEnd;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005C0DC);

    PSX_BH_BLOCK(cpu, 0x8005C0DC, 5);
    sw(cpu, 0x8005C0DC, R(V1), ZR, V1);
    R(V1) += 4u;
    R(AT) = psx_sltu(R(V1), R(A0));
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(AT) != 0u)
    PSX_BRANCH_END(cpu, 0x8005C0DC, 0x8005C0F0)

    PSX_BH_BLOCK(cpu, 0x8005C0F0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Trigger results: bytes 0x800C8673 and 0x800C8672, word 0x800C300C, word
// 0x800C8670, in that order.
void func_8005C0FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005C0FC);
    PSX_BH_BLOCK(cpu, 0x8005C0FC, 10);
    R(AT) = kFadeHi;
    sb(cpu, 0x8005C100, kProbes + 3u, ZR, AT);
    sb(cpu, 0x8005C108, kProbes + 2u, ZR, AT);
    R(AT) = kStateHi;
    sw(cpu, 0x8005C110, kStatus300C, ZR, AT);
    R(AT) = kFadeHi;
    sw(cpu, 0x8005C118, kProbes, ZR, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = first word, a1 = end: a zero word at a0, then on while the next
// address is below a1 (the first word is written even when a0 >= a1).
void func_8005C124(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005C124);
    PSX_BH_BLOCK(cpu, 0x8005C124, 5);
    sw(cpu, 0x8005C124, R(A0), ZR, A0);
    R(A0) += 4u;
    R(V0) = psx_sltu(R(A0), R(A1));
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005C124, 0x8005C138)

    PSX_BH_BLOCK(cpu, 0x8005C138, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// FrameRandomValue stepped as a 16-bit shift register: r >> 1, with bit 15
// set when bits 1 and 9 of r are equal. v0 = the new low byte.
void func_8005E6C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005E6C4);
    PSX_BH_BLOCK(cpu, 0x8005E6C4, 10);
    R(V1) = kFadeHi;
    psx_bh_lhu(cpu, kFrameRandom, V0, V1);
    R(A0) = R(V0) >> 1;
    sh(cpu, 0x8005E6D0, kFrameRandom, A0, V1);
    R(A1) = ((R(V0) >> 9) ^ R(A0)) & 1u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(A1) != 0u)
    PSX_BRANCH_END(cpu, 0x8005E6F4, 0x8005E6EC)

    PSX_BH_BLOCK(cpu, 0x8005E6EC, 2);
    R(A0) |= 0x8000u;
    sh(cpu, 0x8005E6F0, kFrameRandom, A0, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005E6F4);

    PSX_BH_BLOCK(cpu, 0x8005E6F4, 3);
    psx_bh_lbu(cpu, kFrameRandom, V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
