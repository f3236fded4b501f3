// The game unit "game_task", fragment "push": one actor pushed out of
// another where their body cylinders overlap. Only the mover M (a1) moves,
// radially away from the obstacle O (a0), or back across O's centre when
// its stored halfword position shows it crossed that centre since.
#include "game_task_frame.h"
#include "game_task_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kFnSqrt = 0x8006BD74u;
constexpr u32 kActorY = 56u, kActorCopyX = 108u, kActorCopyY = 110u, kActorCopyZ = 112u;
constexpr u32 kActorMainState = 132u, kMoverStill = 4u, kNoPushFlag = 0x02u;
constexpr u32 kCylTag = 0u, kCylHalfHeight = 8u, kCylRadius = 10u;
// The frame: dx, dz, d + 1 and the overlap at +16..+28, s0-s6 at +32..+56, ra at +64.
constexpr u32 kFrame = 72u, kDx = 16u, kDz = 20u, kD1 = 24u, kOv = 28u, kSaved = 32u, kRa = 64u;

// MULT a, b; MFLO: the low word of the signed product (wrapping).
inline u32 mul_lo(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo p = psx_mult(a, b);
    cpu->hi = p.hi;
    cpu->lo = p.lo;
    psx_muldiv_set(cpu, psx_mult_latency_s(a));
    psx_muldiv_stall(cpu);
    return p.lo;
}

// DIV a, b; MFLO: the quotient truncated toward zero (no host trap).
inline u32 div_lo(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo p = psx_div(a, b);
    cpu->hi = p.hi;
    cpu->lo = p.lo;
    psx_muldiv_set(cpu, 37u);
    psx_muldiv_stall(cpu);
    return p.lo;
}

inline bool lt(u32 a, u32 b) { return static_cast<i32>(a) < static_cast<i32>(b); }

// (M.c + mj.c) - (O.c + oi.c) for the actor coordinate at pos and the
// offset halfword at off, into rd.
inline u32 delta(CPUState* cpu, u32 rd, u32 pos, u32 off) {
    psx_bh_lw(cpu, R(S1) + pos, T0, S1);
    psx_bh_lh(cpu, R(S5) + off, T1, S5);
    psx_bh_lw(cpu, R(S0) + pos, T2, S0);
    psx_bh_lh(cpu, R(S3) + off, T3, S3);
    R(rd) = (R(T0) + R(T1)) - (R(T2) + R(T3));
    return R(rd);
}

// The crossing of O's centre along one axis between M's stored halfword
// copy and its position: then the push p becomes 2ri - q (q > 0) or
// -2ri - q, with q = -(d * ov) / (d + 1).
inline void crossing(CPUState* cpu, u32 copy, u32 pos, u32 d_slot, u32 p_reg) {
    psx_bh_lh(cpu, R(S1) + copy, T0, S1);
    psx_bh_lw(cpu, R(S1) + pos, T1, S1);
    psx_bh_lw(cpu, R(S0) + pos, T2, S0);
    const bool crossed = (lt(R(T0), R(T2)) && lt(R(T2), R(T1))) || (lt(R(T2), R(T0)) && lt(R(T1), R(T2)));
    if (!crossed) return;
    psx_bh_lw(cpu, R(SP) + d_slot, T3, SP);
    psx_bh_lw(cpu, R(SP) + kOv, T4, SP);
    psx_bh_lw(cpu, R(SP) + kD1, T5, SP);
    R(T3) = div_lo(cpu, mul_lo(cpu, R(T3), R(T4)), R(T5));
    R(T3) = 0u - R(T3);
    psx_bh_lhu(cpu, R(S2) + kCylRadius, T6, S2);
    R(T6) = R(T6) << 1;
    R(p_reg) = lt(0, R(T3)) ? R(T6) - R(T3) : (0u - R(T6)) - R(T3);
}

}  // namespace

// Push of the mover a1 out of the obstacle a0; v0 = 1 when it was pushed.
// s0 = O, s1 = M, s2/s3 = O's cylinder and offset, s4/s5 = M's, s6 = result;
// t8/t9 = the push along x and z.
void func_800378B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800378B8);

    PSX_BH_BLOCK(cpu, 0x800378B8, 14);
    R(SP) = R(SP) - kFrame;
    psx_bh_sw(cpu, 0x800378BC, R(SP) + kRa, RA, SP);
    for (u32 i = 0; i < 7; ++i) psx_bh_sw(cpu, 0x800378C0u + 4u * i, R(SP) + kSaved + 4u * i, S0 + i, SP);
    R(S0) = R(A0);
    R(S1) = R(A1);
    psx_bh_lbu(cpu, R(A1) + kActorMainState, V0, A1);
    R(V1) = kMoverStill;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80037C30, 0x800378F0)

    PSX_BH_BLOCK(cpu, 0x800378F0, 7);
    psx_bh_lbu(cpu, R(S0), V0, S0);
    psx_bh_lbu(cpu, R(S1), V1, S1);
    R(V0) = (R(V0) | R(V1)) & kNoPushFlag;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80037C30, 0x8003790C)

    PSX_BH_BLOCK(cpu, 0x8003790C, 3);
    R(S6) = 0;
    psx_bh_lw(cpu, R(S0) + 4u, S2, S0);
    psx_bh_lw(cpu, R(S0) + 8u, S3, S0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80037918);

    PSX_BH_BLOCK(cpu, 0x80037918, 2);
    psx_bh_lw(cpu, R(S1) + 4u, S4, S1);
    psx_bh_lw(cpu, R(S1) + 8u, S5, S1);
    PSX_RUN_ON(cpu, 0x80037920);

    // A pair: the distance in the x/z plane through the square root.
    PSX_BH_BLOCK(cpu, 0x80037920, 24);
    delta(cpu, A2, kActorX, 0u);
    psx_bh_sw(cpu, 0x80037938, R(SP) + kDx, A2, SP);
    delta(cpu, A3, kActorZ, 4u);
    psx_bh_sw(cpu, 0x80037954, R(SP) + kDz, A3, SP);
    R(V0) = mul_lo(cpu, R(A2), R(A2));
    R(V1) = mul_lo(cpu, R(A3), R(A3));
    R(A0) = R(V0) + R(V1);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnSqrt, 0x80037980);

    // The overlap of the radii.
    PSX_BH_BLOCK(cpu, 0x80037980, 12);
    R(V0) = R(V0) + 1u;
    psx_bh_sw(cpu, 0x80037984, R(SP) + kD1, V0, SP);
    psx_bh_lhu(cpu, R(S2) + kCylRadius, T0, S2);
    psx_bh_lhu(cpu, R(S4) + kCylRadius, T1, S4);
    R(T0) = (R(T0) + R(T1)) - R(V0);
    psx_bh_sw(cpu, 0x800379A0, R(SP) + kOv, T0, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T0)) <= 0)
    PSX_BRANCH_END(cpu, 0x80037BE0, 0x800379B0)

    // The vertical overlap, strict on both sides.
    PSX_BH_BLOCK(cpu, 0x800379B0, 20);
    delta(cpu, A2, kActorY, 2u);
    psx_bh_lhu(cpu, R(S2) + kCylHalfHeight, T0, S2);
    psx_bh_lhu(cpu, R(S4) + kCylHalfHeight, T1, S4);
    R(A3) = R(T0) + R(T1);
    R(V0) = (lt(0u - R(A3), R(A2)) && lt(R(A2), R(A3))) ? 1u : 0u;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80037BE0, 0x80037A00)

    // The radial push; M's stored y copy decides whether it overlapped
    // already (radial push kept) or came in vertically.
    PSX_BH_BLOCK(cpu, 0x80037A00, 24);
    psx_bh_lw(cpu, R(SP) + kDx, T0, SP);
    psx_bh_lw(cpu, R(SP) + kOv, T1, SP);
    psx_bh_lw(cpu, R(SP) + kD1, T2, SP);
    R(T8) = div_lo(cpu, mul_lo(cpu, R(T0), R(T1)), R(T2));
    psx_bh_lw(cpu, R(SP) + kDz, T0, SP);
    R(T9) = div_lo(cpu, mul_lo(cpu, R(T0), R(T1)), R(T2));
    psx_bh_lh(cpu, R(S1) + kActorCopyY, T0, S1);
    psx_bh_lh(cpu, R(S5) + 2u, T1, S5);
    psx_bh_lw(cpu, R(S0) + kActorY, T2, S0);
    psx_bh_lh(cpu, R(S3) + 2u, T3, S3);
    R(A2) = (R(T0) + R(T1)) - (R(T2) + R(T3));
    R(V0) = (lt(0u - R(A3), R(A2)) && lt(R(A2), R(A3))) ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80037BC0, 0x80037A60)

    PSX_BH_BLOCK(cpu, 0x80037A60, 16);
    crossing(cpu, kActorCopyX, kActorX, kDx, T8);
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x80037AA0);

    PSX_BH_BLOCK(cpu, 0x80037AA0, 16);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80037AE0);

    PSX_BH_BLOCK(cpu, 0x80037AE0, 16);
    crossing(cpu, kActorCopyZ, kActorZ, kDz, T9);
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x80037B20);

    PSX_BH_BLOCK(cpu, 0x80037B20, 40);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80037BC0);

    // The push applied to M's x and z.
    PSX_BH_BLOCK(cpu, 0x80037BC0, 8);
    psx_bh_lw(cpu, R(S1) + kActorX, T0, S1);
    R(T0) = R(T0) + R(T8);
    psx_bh_sw(cpu, 0x80037BC8, R(S1) + kActorX, T0, S1);
    psx_bh_lw(cpu, R(S1) + kActorZ, T0, S1);
    R(T0) = R(T0) + R(T9);
    psx_bh_sw(cpu, 0x80037BD4, R(S1) + kActorZ, T0, S1);
    R(S6) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80037BE0);

    // Next cylinder of M, then of O, each list up to its negative tag.
    PSX_BH_BLOCK(cpu, 0x80037BE0, 8);
    psx_bh_lh(cpu, R(S4) + kCylTag, V1, S4);
    R(S4) = R(S4) + 12u;
    R(S5) = R(S5) + 6u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
    PSX_BRANCH_END(cpu, 0x80037920, 0x80037C00)

    PSX_BH_BLOCK(cpu, 0x80037C00, 8);
    psx_bh_lh(cpu, R(S2) + kCylTag, V1, S2);
    R(S2) = R(S2) + 12u;
    R(S3) = R(S3) + 6u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
    PSX_BRANCH_END(cpu, 0x80037918, 0x80037C20)

    PSX_BH_BLOCK(cpu, 0x80037C20, 4);
    R(V0) = R(S6);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80037C38);

    PSX_BH_BLOCK(cpu, 0x80037C30, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80037C38);

    PSX_BH_BLOCK(cpu, 0x80037C38, 13);
    psx_bh_lw(cpu, R(SP) + kRa, RA, SP);
    for (u32 i = 0; i < 7; ++i) psx_bh_lw(cpu, R(SP) + kSaved + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
