// The root-motion placement (anchor plus the current keyframe's root
// offset turned to the facing) and three small queries: the side of the
// current actor a point lies on, whether two actors face alike, and the
// pressed direction and face buttons.
#include "runtime/core/compiled_unit.h"
#include "game_actor_rows.h"
#include "game_actor_helpframe.h"

using namespace ghelp;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kActorHi = 0x800D0000u, kScrHi = 0x1F800000u;
constexpr u32 kSideVector = 0x80010934u, kPadPressed = 0x800CF850u;
constexpr u32 kActAnchorX = 198u, kActAnchorZ = 200u;
constexpr u32 kFnRootOffset = 0x8002FEC0u, kFnRotY = 0x8006D754u, kFnApplyLong = 0x8006C644u;
constexpr u32 kFnApplyShort = 0x8006CB54u, kFnCross = 0x8006CFE0u;

inline void copy_base(CPUState* cpu, u32 pc) {
    R(T0) = 0x800B0000u;
    R(AT) = kScrHi;
    for (u32 k = 0; k < 8u; ++k) {
        psx_bh_lw(cpu, kBaseMatrix + 4u * k, V1, T0);
        sw(cpu, pc + 8u * k, kScrMatrix + 4u * k, V1, AT);
    }
}

}  // namespace

// a0 = the current actor, a1 = its animation data, a2 = its keyframe
// table: x, z = the unsigned anchor + the turned root offset; v0 is left
// holding the new z. Frame: 24 bytes, s0 (actor) +16, ra +20.
void func_8005CFB4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005CFB4);
    PSX_BH_BLOCK(cpu, 0x8005CFB4, 5);
    push(cpu, 0x8005CFB8, 24u, 16u, {S0, RA});
    R(S0) = R(A0);
    R(A3) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRootOffset, 0x8005CFC8);

    PSX_BH_BLOCK(cpu, 0x8005CFC8, 22);
    copy_base(cpu, 0x8005CFCC);
    psx_bh_lh(cpu, R(S0) + kActFacing, A0, S0);
    R(A1) = kScrMatrix;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRotY, 0x8005D020);

    PSX_BH_BLOCK(cpu, 0x8005D020, 4);
    R(A0) = kScrMatrix;
    R(A1) = kScrShort;
    R(A2) = kScrShort;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnApplyShort, 0x8005D030);

    PSX_BH_BLOCK(cpu, 0x8005D030, 16);
    R(AT) = kScrHi;
    psx_bh_lhu(cpu, R(S0) + kActAnchorX, V0, S0);
    psx_bh_lh(cpu, kScrShort, V1, AT);
    R(V0) += R(V1);
    sw(cpu, 0x8005D044, R(S0) + kActX, V0, S0);
    psx_bh_lhu(cpu, R(S0) + kActAnchorZ, V0, S0);
    psx_bh_lh(cpu, kScrShort + 4u, V1, AT);
    R(V0) += R(V1);
    sw(cpu, 0x8005D054, R(S0) + kActZ, V0, S0);
    pop(cpu, 16u, {S0, RA});
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// v0 = the pressed-button halfword AND 0xF0F0.
void func_8005D08C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005D08C);
    PSX_BH_BLOCK(cpu, 0x8005D08C, 4);
    R(V0) = kActorHi;
    psx_bh_lhu(cpu, kPadPressed, V0, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) &= 0xF0F0u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = point: v0 = 1 when the y of D x R is negative, D the point's
// horizontal offset from the current actor and R the side vector turned
// to the facing plus a quarter turn. Frame: 56 bytes, D +16, V +28,
// s0 +44, ra +48.
void func_8005D09C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005D09C);
    PSX_BH_BLOCK(cpu, 0x8005D09C, 44);
    push(cpu, 0x8005D0A0, 56u, 44u, {S0, RA});
    R(T0) = 0x80010000u;
    for (u32 k = 0; k < 4u; ++k) {
        psx_bh_lw(cpu, kSideVector + 4u * k, V1, T0);
        sw(cpu, 0x8005D0AC + 8u * k, R(SP) + 28u + 4u * k, V1, SP);
    }
    R(S0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, S0, S0);
    psx_bh_lw(cpu, R(A0), V0, A0);
    psx_bh_lw(cpu, R(S0) + kActX, V1, S0);
    R(V0) -= R(V1);
    sw(cpu, 0x8005D0D8, R(SP) + 16u, V0, SP);
    sw(cpu, 0x8005D0DC, R(SP) + 20u, ZR, SP);
    psx_bh_lw(cpu, R(A0) + 8u, V0, A0);
    psx_bh_lw(cpu, R(S0) + kActZ, V1, S0);
    R(V0) -= R(V1);
    sw(cpu, 0x8005D0EC, R(SP) + 24u, V0, SP);
    copy_base(cpu, 0x8005D0F0);
    psx_bh_lh(cpu, R(S0) + kActFacing, A0, S0);
    R(A0) += 1024u;
    R(A1) = kScrMatrix;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnRotY, 0x8005D14C);

    PSX_BH_BLOCK(cpu, 0x8005D14C, 4);
    R(A0) = kScrMatrix;
    R(A1) = R(SP) + 28u;
    R(A2) = R(SP) + 28u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnApplyLong, 0x8005D15C);

    PSX_BH_BLOCK(cpu, 0x8005D15C, 4);
    R(A0) = R(SP) + 16u;
    R(A1) = R(SP) + 28u;
    R(A2) = R(SP) + 28u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCross, 0x8005D16C);

    PSX_BH_BLOCK(cpu, 0x8005D16C, 6);
    psx_bh_lw(cpu, R(SP) + 32u, V0, SP);
    R(V0) >>= 31;
    pop(cpu, 44u, {S0, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 56u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = an actor: v0 = 1 when its facing lies in -1024..1023 of the current
// actor's (modulo 4096).
void func_8005D1B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005D1B4);
    PSX_BH_BLOCK(cpu, 0x8005D1B4, 10);
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V0, V0);
    psx_bh_lh(cpu, R(A0) + kActFacing, V1, A0);
    psx_bh_lh(cpu, R(V0) + kActFacing, V0, V0);
    R(V1) = (R(V1) - R(V0) + 1024u) & 0xFFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = psx_sltu(R(V1), 2048u);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
