// The colours of an actor's model parts: the shatter start (the part out
// of mesh drawing, into the shatter drawing, every packet of both display
// buffers recoloured in one blood colour, the shatter's limit, fall step
// and piece size stored) and the fixed vertex colours of unlit parts;
// while the game's mirrored copies are in use (GameFlagWords bit 0) the
// part's twin in the secondary part array gets the same change.
#include "runtime/core/compiled_unit.h"
#include "game_actor_rows.h"
#include "game_actor_helpframe.h"

using namespace ghelp;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kActorHi = 0x800D0000u, kScrHi = 0x1F800000u, kGameHi = 0x800C0000u;
constexpr u32 kFlagWord0 = 0x800C3000u, kScrCount = 0x1F800000u, kScrTwin = 0x1F800018u;
constexpr u32 kActType = 1u, kActParts = 152u, kActParts2 = 172u;
constexpr u32 kPartCounter = 2u, kPartLimit = 3u, kPartModel = 20u, kPartPackets = 24u;
constexpr u32 kPartFall = 112u, kPartPiece = 114u, kModelTriangles = 20u;
constexpr u32 kPacketBytes = 40u, kPacketsStart = 8u;
constexpr u32 kFnShatterPart = 0x8005D304u, kFnTriangleCode = 0x80062E78u;

// reg = twin of the part in a0 (the current actor's secondary array at the
// same offset), stored at the scratch word.
inline void twin(CPUState* cpu, u32 pc, u32 part, u32 reg) {
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    psx_bh_lw(cpu, R(V1) + kActParts, T7, V1);
    psx_bh_lw(cpu, R(V1) + kActParts2, V0, V1);
    R(reg) = R(V0) + (R(part) - R(T7));
    R(AT) = kScrHi;
    sw(cpu, pc, kScrTwin, reg, AT);
}
}  // namespace

// a0 = part, a1 = limit, a2 = fall step, a3 = piece size. Nothing while
// the counter's bit 7 is set. Frame: 48 bytes, s0 (part), s1-s3 (the
// parameters), s4-s6 (red, green, blue) from +16, ra +44.
void func_8005D1DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005D1DC);
    PSX_BH_BLOCK(cpu, 0x8005D1DC, 16);
    push(cpu, 0x8005D1E0, 48u, 16u, {S0, S1, S2, S3, S4, S5, S6, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = R(A3);
    psx_bh_lbu(cpu, R(A0) + kPartCounter, V0, A0);
    R(V0) &= 0x80u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005D2C8, 0x8005D21C)

    // Dark green for types 3 and 4, else dark red.
    PSX_BH_BLOCK(cpu, 0x8005D21C, 9);
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V0, V0);
    psx_bh_lbu(cpu, R(V0) + kActType, V0, V0);
    R(V0) = psx_sltu(R(V0) - 3u, 2u);
    R(S4) = 96u;
    R(S5) = 40u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    R(S6) = 40u;
    PSX_BRANCH_END(cpu, 0x8005D24C, 0x8005D240)

    PSX_BH_BLOCK(cpu, 0x8005D240, 3);
    R(S4) = 24u;
    R(S5) = 48u;
    R(S6) = 24u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005D24C);

    PSX_BH_BLOCK(cpu, 0x8005D24C, 5);
    R(A0) = R(S0);
    R(A1) = R(S4);
    R(A2) = R(S5);
    R(A3) = R(S6);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnShatterPart, 0x8005D260);

    PSX_BH_BLOCK(cpu, 0x8005D260, 9);
    sb(cpu, 0x8005D260, R(S0) + kPartLimit, S1, S0);
    sh(cpu, 0x8005D264, R(S0) + kPartFall, S2, S0);
    sh(cpu, 0x8005D268, R(S0) + kPartPiece, S3, S0);
    R(V0) = kGameHi;
    psx_bh_lw(cpu, kFlagWord0, V0, V0);
    R(V0) &= 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005D2C8, 0x8005D284)

    PSX_BH_BLOCK(cpu, 0x8005D284, 13);
    twin(cpu, 0x8005D298, S0, S0);
    R(A0) = R(S0);
    R(A1) = R(S4);
    R(A2) = R(S5);
    R(A3) = R(S6);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnShatterPart, 0x8005D2B8);

    PSX_BH_BLOCK(cpu, 0x8005D2B8, 4);
    sb(cpu, 0x8005D2B8, R(S0) + kPartLimit, S1, S0);
    sh(cpu, 0x8005D2BC, R(S0) + kPartFall, S2, S0);
    sh(cpu, 0x8005D2C0, R(S0) + kPartPiece, S3, S0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005D2C8);

    PSX_BH_BLOCK(cpu, 0x8005D2C8, 10);
    pop(cpu, 16u, {S0, S1, S2, S3, S4, S5, S6, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 48u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = part, a1-a3 = red, green, blue: a whole part (flags bit 0) becomes
// shattering (bit 0 clear, bits 3 and 5 set) and each of its 2N packets is
// made a shaded textured triangle in that colour. Frame: 48 bytes, s0
// (part), s1-s3 (colour), s4 (packet), s5 (packets left) from +16, ra +40.
void func_8005D304(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005D304);
    PSX_BH_BLOCK(cpu, 0x8005D304, 18);
    push(cpu, 0x8005D308, 48u, 16u, {S0, S1, S2, S3, S4, S5, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = R(A3);
    psx_bh_lbu(cpu, R(A0), V0, A0);
    R(V1) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005D3B0, 0x8005D34C)

    PSX_BH_BLOCK(cpu, 0x8005D34C, 11);
    R(V0) = (R(V0) & 0xFEu) | 0x28u;
    sb(cpu, 0x8005D354, R(S0), V0, S0);
    psx_bh_lw(cpu, R(S0) + kPartModel, V0, S0);
    psx_bh_lw(cpu, R(V0) + kModelTriangles, V0, V0);
    R(S5) = R(V0) << 1;
    R(AT) = kScrHi;
    sw(cpu, 0x8005D368, kScrCount, S5, AT);
    psx_bh_lw(cpu, R(S0) + kPartPackets, S4, S0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S5)) <= 0)
    R(S4) += kPacketsStart;
    PSX_BRANCH_END(cpu, 0x8005D3B0, 0x8005D378)

    PSX_BH_BLOCK(cpu, 0x8005D378, 2);
    R(A0) = R(S4);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTriangleCode, 0x8005D380);

    PSX_BH_BLOCK(cpu, 0x8005D380, 12);
    for (u32 v = 0; v < 3u; ++v) {
        sb(cpu, 0x8005D380 + 12u * v, R(S4) + 4u + 12u * v, S1, S4);
        sb(cpu, 0x8005D384 + 12u * v, R(S4) + 5u + 12u * v, S2, S4);
        sb(cpu, 0x8005D388 + 12u * v, R(S4) + 6u + 12u * v, S3, S4);
    }
    R(S5) -= 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S5)) > 0)
    R(S4) += kPacketBytes;
    PSX_BRANCH_END(cpu, 0x8005D378, 0x8005D3B0)

    PSX_BH_BLOCK(cpu, 0x8005D3B0, 9);
    pop(cpu, 16u, {S0, S1, S2, S3, S4, S5, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 48u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = part, a1-a3 = the colour words of vertices 0-2 (low 24 bits): the
// part sorted unlit (flags bit 7) and every packet's three colour words
// replaced, each keeping its top byte; then the twin. A leaf: t6 marks the
// twin's pass.
void func_8005D3EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005D3EC);
    PSX_BH_BLOCK(cpu, 0x8005D3EC, 1);
    R(T6) = 0u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005D3F0);

    PSX_BH_BLOCK(cpu, 0x8005D3F0, 20);
    psx_bh_lbu(cpu, R(A0), V0, A0);
    R(V0) |= 0x80u;
    sb(cpu, 0x8005D3F8, R(A0), V0, A0);
    psx_bh_lw(cpu, R(A0) + kPartModel, V0, A0);
    psx_bh_lw(cpu, R(V0) + kModelTriangles, V0, V0);
    R(T3) = R(V0) << 1;
    R(AT) = kScrHi;
    sw(cpu, 0x8005D40C, kScrCount, T3, AT);
    R(T0) = R(A1) & 0x00FFFFFFu;
    R(T1) = R(A2) & 0x00FFFFFFu;
    R(T2) = R(A3) & 0x00FFFFFFu;
    psx_bh_lw(cpu, R(A0) + kPartPackets, T4, A0);
    R(T5) = 0u;
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T3)) <= 0)
    R(T4) += kPacketsStart;
    PSX_BRANCH_END(cpu, 0x8005D478, 0x8005D440)

    PSX_BH_BLOCK(cpu, 0x8005D440, 14);
    for (u32 v = 0; v < 3u; ++v) {
        psx_bh_lw(cpu, R(T4) + 4u + 12u * v, V0, T4);
        R(V0) = (R(V0) & 0xFF000000u) | R(T0 + v);
        sw(cpu, 0x8005D448 + 12u * v, R(T4) + 4u + 12u * v, V0, T4);
    }
    R(T5) += 1u;
    R(V0) = psx_slt(R(T5), R(T3));
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    R(T4) += kPacketBytes;
    PSX_BRANCH_END(cpu, 0x8005D440, 0x8005D478)

    PSX_BH_BLOCK(cpu, 0x8005D478, 4);
    R(V0) = kGameHi;
    psx_bh_lw(cpu, kFlagWord0, V0, V0);
    R(V0) &= 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u || R(T6) != 0u)
    PSX_BRANCH_END(cpu, 0x8005D498, 0x8005D488)

    PSX_BH_BLOCK(cpu, 0x8005D488, 4);
    twin(cpu, 0x8005D488, A0, A0);
    R(T6) = 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8005D3F0);

    PSX_BH_BLOCK(cpu, 0x8005D498, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
