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
constexpr u32 kBufferIndex2 = 0x800C3010u;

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

namespace {
constexpr u32 kWorldScreen = 0x800B8B70u, kZonePointer = 0x800CAB0Cu, kOtLayer2 = 0x800C88CCu;
constexpr u32 kScrC = 0x1F800000u, kScrIndex = 0x1F800004u, kScrLeft = 0x1F800008u, kScrPiece = 0x1F80000Cu;
constexpr u32 kPartTy = 92u, kPartPlacement = 68u, kPartTranslation = 88u;
constexpr u32 kModelPrims = 16u, kTriV0 = 18u, kTriV1 = 22u, kTriV2 = 26u, kTriBytes = 28u;
constexpr u32 kFnZone = 0x80017FF8u, kFnCompose = 0x80067C68u, kFnSetTrans = 0x8006CDA4u;
constexpr u32 kFnSetRot = 0x8006CD14u, kFnProject3 = 0x8006D104u, kFnLink = 0x80062D38u;
// Stack frame of the drawing: the projection's stack arguments +16..+31,
// P +32, D +64, the depth-cue word +96, the flag word +100, s0-s5 +104,
// ra +128.
constexpr u32 kFrameP = 32u, kFrameD = 64u, kFrameCue = 96u, kFrameFlags = 100u;
}  // namespace

// a0 = a shattering part: it falls by c x s (y held at 10000 at most),
// and when the zone test passes its triangles are drawn from the last to
// the first in pieces of m, each piece pushed along vertex 0 of its first
// drawn triangle; then the counter advances and, once it has passed the
// limit, the effect ends (counter 128, flags bits 0 and 5 cleared).
// s0 part, s1 packet, s2 triangle, s3 vertex array, s4 buffer index.
void func_8005D558(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005D558);
    PSX_BH_BLOCK(cpu, 0x8005D558, 48);
    push(cpu, 0x8005D55C, 136u, 104u, {S0, S1, S2, S3, S4, S5, RA});
    R(S0) = R(A0);
    psx_bh_lw(cpu, R(S0) + kPartModel, V0, S0);
    psx_bh_lw(cpu, R(S0) + kPartPackets, T5, S0);
    psx_bh_lw(cpu, R(V0) + kModelPrims, S2, V0);
    psx_bh_lw(cpu, R(V0) + 0u, S3, V0);
    R(T0) = 0x800B0000u;
    for (u32 k = 0; k < 8u; ++k) {
        psx_bh_lw(cpu, kBaseMatrix + 4u * k, V1, T0);
        sw(cpu, 0x8005D590 + 8u * k, R(SP) + kFrameD + 4u * k, V1, SP);
    }
    R(AT) = kScrHi;
    psx_bh_lw(cpu, R(V0) + kModelTriangles, V1, V0);
    sw(cpu, 0x8005D5D4, kScrIndex, V1, AT);
    psx_bh_lbu(cpu, R(S0) + kPartCounter, T1, S0);
    sw(cpu, 0x8005D5DC, kScrC, T1, AT);
    psx_bh_lbu(cpu, R(S0) + kPartLimit, V1, S0);
    R(V1) -= R(T1);
    sw(cpu, 0x8005D5E8, kScrLeft, V1, AT);
    psx_bh_lh(cpu, R(S0) + kPartPiece, V1, S0);
    sw(cpu, 0x8005D5F0, kScrPiece, V1, AT);
    R(V1) = kGameHi;
    psx_bh_lbu(cpu, kBufferIndex2, S4, V1);
    R(S1) = R(T5) + kPacketsStart + R(S4) * kPacketBytes;
    psx_bh_lh(cpu, R(S0) + kPartFall, V1, S0);
    {
        const PsxHiLo p = psx_mult(R(T1), R(V1));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
    }
    psx_bh_lw(cpu, R(S0) + kPartTy, V0, S0);
    R(V0) += cpu->lo;
    R(T0) = psx_slt(R(V0), 10001u);
    PSX_CYC_ESTIMATE(16);
    PSX_BRANCH_BEGIN(R(T0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005D61C, 0x8005D618)

    PSX_BH_BLOCK(cpu, 0x8005D618, 1);
    R(V0) = 10000u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005D61C);

    PSX_BH_BLOCK(cpu, 0x8005D61C, 5);
    sw(cpu, 0x8005D61C, R(S0) + kPartTy, V0, S0);
    R(A0) = R(S0) + kPartTranslation;
    R(A1) = kActorHi;
    psx_bh_lw(cpu, kZonePointer, A1, A1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnZone, 0x8005D630);

    PSX_BH_BLOCK(cpu, 0x8005D630, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005D7A4, 0x8005D638)

    PSX_BH_BLOCK(cpu, 0x8005D638, 4);
    R(A0) = kWorldScreen;
    R(A1) = R(S0) + kPartPlacement;
    R(A2) = R(SP) + kFrameP;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCompose, 0x8005D648);

    PSX_BH_BLOCK(cpu, 0x8005D648, 12);
    R(AT) = kScrHi;
    psx_bh_lw(cpu, kScrIndex, V0, AT);
    R(V0) -= 1u;
    sw(cpu, 0x8005D654, kScrIndex, V0, AT);
    R(S1) += R(V0) * 80u;
    R(S2) += R(V0) * kTriBytes;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(V0) == 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x8005D7A4, 0x8005D678)

    // Triangle i: a new piece when m divides i (m = 0 leaves r = i).
    PSX_BH_BLOCK(cpu, 0x8005D678, 12);
    R(AT) = kScrHi;
    psx_bh_lw(cpu, kScrIndex, V0, AT);
    psx_bh_lw(cpu, kScrPiece, V1, AT);
    {
        const PsxHiLo q = psx_div(R(V0), R(V1));
        cpu->hi = q.hi;
        cpu->lo = q.lo;
    }
    R(T1) = cpu->hi;
    psx_bh_lhu(cpu, R(S2) + kTriV0, V0, S2);
    R(T0) = R(S3) + (R(V0) << 3);
    PSX_CYC_ESTIMATE(40);
    PSX_BRANCH_BEGIN(R(T1) != 0u)
    PSX_BRANCH_END(cpu, 0x8005D708, 0x8005D6A8)

    // The piece's push: (v >> 1) c + (v >> 4) (L - c) per coordinate.
    PSX_BH_BLOCK(cpu, 0x8005D6A8, 18);
    for (u32 k = 0; k < 3u; ++k) {
        psx_bh_lh(cpu, R(T0) + 2u * k, V0, T0);
        psx_bh_lw(cpu, kScrC, T2, AT);
        psx_bh_lw(cpu, kScrLeft, T3, AT);
        R(V1) = psx_mult(psx_sra(R(V0), 1), R(T2)).lo + psx_mult(psx_sra(R(V0), 4), R(T3)).lo;
        sw(cpu, 0x8005D6B8 + 12u * k, R(SP) + kFrameD + 20u + 4u * k, V1, SP);
    }
    R(A0) = R(SP) + kFrameP;
    R(A1) = R(SP) + kFrameD;
    R(A2) = kScrMatrix;
    PSX_CYC_ESTIMATE(20);
    PSX_CALL(cpu, kFnCompose, 0x8005D6F0);

    PSX_BH_BLOCK(cpu, 0x8005D6F0, 2);
    R(A0) = kScrMatrix;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSetTrans, 0x8005D6F8);

    PSX_BH_BLOCK(cpu, 0x8005D6F8, 4);
    R(A0) = kScrMatrix;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSetRot, 0x8005D708);

    // Projection into the current buffer's packet.
    PSX_BH_BLOCK(cpu, 0x8005D708, 18);
    psx_bh_lhu(cpu, R(S2) + kTriV0, V0, S2);
    R(A0) = R(S3) + (R(V0) << 3);
    psx_bh_lhu(cpu, R(S2) + kTriV1, V0, S2);
    R(A1) = R(S3) + (R(V0) << 3);
    psx_bh_lhu(cpu, R(S2) + kTriV2, V0, S2);
    R(A2) = R(S3) + (R(V0) << 3);
    R(A3) = R(S1) + 8u;
    R(V0) = R(S1) + 20u;
    sw(cpu, 0x8005D72C, R(SP) + 16u, V0, SP);
    R(V0) = R(S1) + 32u;
    sw(cpu, 0x8005D734, R(SP) + 20u, V0, SP);
    R(V0) = R(SP) + kFrameCue;
    sw(cpu, 0x8005D73C, R(SP) + 24u, V0, SP);
    R(V0) = R(SP) + kFrameFlags;
    sw(cpu, 0x8005D744, R(SP) + 28u, V0, SP);
    PSX_CYC_ESTIMATE(10);
    PSX_CALL(cpu, kFnProject3, 0x8005D750);

    PSX_BH_BLOCK(cpu, 0x8005D750, 3);
    R(V1) = psx_sltu(R(V0), 4080u);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    PSX_BRANCH_END(cpu, 0x8005D760, 0x8005D75C)

    PSX_BH_BLOCK(cpu, 0x8005D75C, 1);
    R(V0) = 4080u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005D760);

    PSX_BH_BLOCK(cpu, 0x8005D760, 9);
    R(V1) = kGameHi;
    psx_bh_lw(cpu, kOtLayer2 + 20u * R(S4), T0, V1);
    R(A0) = R(T0) + ((R(V0) >> 4) << 2);
    R(A1) = R(S1);
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnLink, 0x8005D784);

    PSX_BH_BLOCK(cpu, 0x8005D784, 8);
    R(S1) -= 80u;
    R(S2) -= kTriBytes;
    R(AT) = kScrHi;
    psx_bh_lw(cpu, kScrIndex, V0, AT);
    R(V0) -= 1u;
    sw(cpu, 0x8005D798, kScrIndex, V0, AT);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x8005D678, 0x8005D7A4)

    // The counter; past the limit the effect ends.
    PSX_BH_BLOCK(cpu, 0x8005D7A4, 8);
    R(AT) = kScrHi;
    psx_bh_lw(cpu, kScrC, V0, AT);
    psx_bh_lbu(cpu, R(S0) + kPartLimit, V1, S0);
    R(A0) = R(V0) + 1u;
    sb(cpu, 0x8005D7B4, R(S0) + kPartCounter, A0, S0);
    R(V1) = psx_sltu(R(V1), R(V0));
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005D7D8, 0x8005D7C4)

    PSX_BH_BLOCK(cpu, 0x8005D7C4, 5);
    R(V0) = 0x80u;
    sb(cpu, 0x8005D7C8, R(S0) + kPartCounter, V0, S0);
    psx_bh_lbu(cpu, R(S0), V0, S0);
    R(V0) &= 0xDEu;
    sb(cpu, 0x8005D7D4, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005D7D8);

    PSX_BH_BLOCK(cpu, 0x8005D7D8, 10);
    pop(cpu, 104u, {S0, S1, S2, S3, S4, S5, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 136u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
