// Model part effects (a random downward drift of the vertices, a texture
// scroll of the triangles a list in the game's data names) and the swarm
// spawner: n copies of the current actor carved from the room work area,
// each showing object k of the owner's model with its own packet area,
// turned a sixteenth more per copy, in state 0 with a random shy byte.
#include "runtime/core/compiled_unit.h"
#include "game_actor_rows.h"
#include "game_actor_helpframe.h"

using namespace ghelp;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kActorHi = 0x800D0000u, kScrHi = 0x1F800000u, kGameHi = 0x800C0000u;
constexpr u32 kBufferIndex = 0x800C3010u, kScrollList = 0x8009568Cu, kWorkBuffer = 0x800CAB1Cu;
constexpr u32 kPartModel = 20u, kPartPackets = 24u;
constexpr u32 kModelVertices = 0u, kModelVertexCount = 4u, kModelTriangles = 20u;
constexpr u32 kActorSize = 396u, kActParts = 152u, kActState = 132u, kActShy = 135u;
constexpr u32 kFnRandom = 0x8005FD28u, kFnLinkObject = 0x80069504u, kFnBuildPackets = 0x80069520u;
}  // namespace

// a0 = part: each vertex of its model moves 30 down (y + 30) when the low
// 4 bits of a random number are 0; one number per vertex. Frame: 32
// bytes, s0 (vertex), s1 (vertices left) from +16, ra +24.
void func_8005D8CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005D8CC);
    PSX_BH_BLOCK(cpu, 0x8005D8CC, 11);
    push(cpu, 0x8005D8D0, 32u, 16u, {S0, S1, RA});
    psx_bh_lw(cpu, R(A0) + kPartModel, V0, A0);
    psx_bh_lw(cpu, R(V0) + kModelVertexCount, S1, V0);
    psx_bh_lw(cpu, R(V0) + kModelVertices, S0, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005D928, 0x8005D8F8)

    PSX_BH_BLOCK(cpu, 0x8005D8F8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x8005D900);

    PSX_BH_BLOCK(cpu, 0x8005D900, 3);
    R(V0) &= 0xFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005D91C, 0x8005D90C)

    PSX_BH_BLOCK(cpu, 0x8005D90C, 4);
    psx_bh_lhu(cpu, R(S0) + 2u, V0, S0);
    R(V0) += 30u;
    sh(cpu, 0x8005D914, R(S0) + 2u, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005D91C);

    PSX_BH_BLOCK(cpu, 0x8005D91C, 3);
    R(S1) -= 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) != 0u)
    R(S0) += 8u;
    PSX_BRANCH_END(cpu, 0x8005D8F8, 0x8005D928)

    PSX_BH_BLOCK(cpu, 0x8005D928, 6);
    pop(cpu, 16u, {S0, S1, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = part: u0, u2 and u1 of the current buffer's packet of every
// triangle the list names (in ascending order; the cursor moves only on a
// match) go up by 2. A leaf: t0 count, t1 packet cursor (u2), t2 list
// cursor, t3 triangle index.
void func_8005D948(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005D948);
    PSX_BH_BLOCK(cpu, 0x8005D948, 12);
    psx_bh_lw(cpu, R(A0) + kPartModel, V0, A0);
    psx_bh_lw(cpu, R(V0) + kModelTriangles, T0, V0);
    R(V1) = kGameHi;
    psx_bh_lbu(cpu, kBufferIndex, V1, V1);
    psx_bh_lw(cpu, R(A0) + kPartPackets, T1, A0);
    R(T1) += R(V1) * 40u + 44u;
    R(T2) = kScrollList;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(T0) == 0u)
    R(T3) = 0u;
    PSX_BRANCH_END(cpu, 0x8005D9C0, 0x8005D978)

    PSX_BH_BLOCK(cpu, 0x8005D978, 4);
    psx_bh_lhu(cpu, R(T2), V0, T2);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(T3))
    PSX_BRANCH_END(cpu, 0x8005D9B0, 0x8005D988)

    PSX_BH_BLOCK(cpu, 0x8005D988, 10);
    for (u32 off : {0xFFFFFFE8u, 0u, 0xFFFFFFF4u}) {
        psx_bh_lbu(cpu, R(T1) + off, V0, T1);
        R(V0) += 2u;
        sb(cpu, 0x8005D990, R(T1) + off, V0, T1);
    }
    R(T2) += 2u;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8005D9B0);

    PSX_BH_BLOCK(cpu, 0x8005D9B0, 4);
    R(T3) += 1u;
    R(V0) = psx_sltu(R(T3), R(T0));
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    R(T1) += 80u;
    PSX_BRANCH_END(cpu, 0x8005D978, 0x8005D9C0)

    PSX_BH_BLOCK(cpu, 0x8005D9C0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = member count n (low byte; 0 makes 256 over unreserved space, as the
// guest does), a2 = object number k, a3 = word receiving member 0's
// address. v0 is left 0. Frame: 32 bytes, s0 (member), s1 (count down),
// s2 (a3) from +16, ra +28.
void func_8005DC2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005DC2C);
    PSX_BH_BLOCK(cpu, 0x8005DC2C, 40);
    push(cpu, 0x8005DC30, 32u, 16u, {S0, S1, S2});
    sw(cpu, 0x8005DC3C, R(SP) + 28u, RA, SP);
    R(S2) = R(A3);
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V0, V0);
    psx_bh_lw(cpu, R(V0) + kActParts, V1, V0);
    psx_bh_lw(cpu, R(V1) + kPartModel, V1, V1);
    R(V1) += (R(A2) & 0xFFu) * 28u;
    R(AT) = kScrHi;
    sw(cpu, 0x8005DC60, kScrHi, V1, AT);
    R(T0) = kActorHi;
    psx_bh_lw(cpu, kWorkBuffer, V0, T0);
    sw(cpu, 0x8005DC6C, R(A3), V0, A3);
    R(S1) = R(A0) & 0xFFu;
    R(V0) += R(S1) * kActorSize;
    sw(cpu, 0x8005DC7C, kWorkBuffer, V0, T0);
    psx_bh_lw(cpu, kCurrentActor, V0, T0);
    for (u32 k = 0; k < 8u; ++k) {
        psx_bh_lw(cpu, R(V0) + kActMatrix + 4u * k, V1, V0);
        sw(cpu, 0x8005DC88 + 8u * k, kScrMatrix + 4u * k, V1, AT);
    }
    psx_bh_lw(cpu, R(S2), S0, S2);
    PSX_CYC_ESTIMATE(10);
    PSX_RUN_ON(cpu, 0x8005DCCC);

    // One member: the owner copied, its matrix and position from entry,
    // object k, the turn, the packet area.
    PSX_BH_BLOCK(cpu, 0x8005DCCC, 40);
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V0, V0);
    for (u32 k = 0; k < kActorSize / 4u; ++k) {
        psx_bh_lw(cpu, R(V0) + 4u * k, V1, V0);
        sw(cpu, 0x8005DCD8, R(S0) + 4u * k, V1, S0);
    }
    R(AT) = kScrHi;
    for (u32 k = 0; k < 8u; ++k) {
        psx_bh_lw(cpu, kScrMatrix + 4u * k, V1, AT);
        sw(cpu, 0x8005DCF0 + 8u * k, R(S0) + kActMatrix + 4u * k, V1, S0);
    }
    psx_bh_lw(cpu, kScrHi, A0, AT);
    sw(cpu, 0x8005DD34, R(S0) + 20u, A0, S0);
    psx_bh_lhu(cpu, R(S0) + kActFacing, V0, S0);
    R(V0) += R(S1) << 8;
    sh(cpu, 0x8005DD44, R(S0) + kActFacing, V0, S0);
    R(T0) = kActorHi;
    psx_bh_lw(cpu, kWorkBuffer, V0, T0);
    sw(cpu, 0x8005DD50, R(S0) + 24u, V0, S0);
    R(A1) = R(S0) + 12u;
    R(A2) = 0u;
    PSX_CYC_ESTIMATE(40);
    PSX_CALL(cpu, kFnLinkObject, 0x8005DD6C);

    PSX_BH_BLOCK(cpu, 0x8005DD6C, 4);
    R(A0) = R(S0) + 12u;
    psx_bh_lw(cpu, R(S0) + 24u, A1, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnBuildPackets, 0x8005DD7C);

    PSX_BH_BLOCK(cpu, 0x8005DD7C, 5);
    R(AT) = kActorHi;
    sw(cpu, 0x8005DD80, kWorkBuffer, V0, AT);
    sb(cpu, 0x8005DD84, R(S0) + kActState, ZR, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRandom, 0x8005DD90);

    PSX_BH_BLOCK(cpu, 0x8005DD90, 7);
    R(V0) = psx_sltu(R(V0) & 3u, 1u);
    sb(cpu, 0x8005DD98, R(S0) + kActShy, V0, S0);
    R(S1) = (R(S1) - 1u) & 0xFFu;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(S1) != 0u)
    R(S0) += kActorSize;
    PSX_BRANCH_END(cpu, 0x8005DCCC, 0x8005DDAC)

    PSX_BH_BLOCK(cpu, 0x8005DDAC, 7);
    R(V0) = 0u;
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    pop(cpu, 16u, {S0, S1, S2});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
