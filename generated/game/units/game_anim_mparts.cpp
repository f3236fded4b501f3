// The game's animation unit "game_anim", fragment "mparts": the mirror
// parts of the current actor. A copy of its part states whose objects are
// a private copy of the model's object records and primitive lists with
// the triangles' winding reversed (vertex and normal lists stay shared),
// each with its own packet templates; the two single-part buffers and the
// rebuild of one mirror part into them; the winding reversal itself.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_anim_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kActMirrorParts = 172u, kActMirrorData = 176u, kActMirrorPackets = 180u;
constexpr u32 kMirrorDataBytes = 0x7A00u, kMirrorPacketBytes = 0x1A00u;
constexpr u32 kScrCopy = 0x1F800020u;
constexpr u32 kPrimBytes = 28u;
constexpr u32 kObjPrims = 16u, kObjPrimCount = 20u;
constexpr u32 kPartHandle = 12u, kPartHandleCoord = 16u, kPartObject = 20u, kPartPackets = 24u, kPartCoord = 32u;
constexpr u32 kFnByteCopy = 0x800580BCu, kFnReverse = 0x8003033Cu;
constexpr u32 kFrame = 40u;
}  // namespace

// Winding reversal of the triangles of the object linked to handle a0:
// vertices 1 and 2 exchange texture coordinates and normal/vertex indices,
// last record first. The record counter is 16 bits wide.
void func_8003033C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003033C);

    PSX_BH_BLOCK(cpu, 0x8003033C, 6);
    psx_bh_lw(cpu, R(A0) + 8u, V0, A0);
    psx_bh_lw(cpu, R(V0) + kObjPrims, T1, V0);
    psx_bh_lhu(cpu, R(V0) + kObjPrimCount, T0, V0);
    R(T1) = R(T1) + mul32((R(T0) - 1u) & 0xFFFFu, kPrimBytes);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80030354);

    PSX_BH_BLOCK(cpu, 0x80030354, 14);
    psx_bh_lhu(cpu, R(T1) + 8u, V0, T1);
    psx_bh_lhu(cpu, R(T1) + 12u, V1, T1);
    psx_bh_sh(cpu, 0x8003035C, R(T1) + 8u, V1, T1);
    psx_bh_sh(cpu, 0x80030360, R(T1) + 12u, V0, T1);
    psx_bh_lw(cpu, R(T1) + 20u, V0, T1);
    psx_bh_lw(cpu, R(T1) + 24u, V1, T1);
    psx_bh_sw(cpu, 0x8003036C, R(T1) + 20u, V1, T1);
    psx_bh_sw(cpu, 0x80030370, R(T1) + 24u, V0, T1);
    R(T1) = R(T1) - kPrimBytes;
    R(T0) = (R(T0) - 1u) & 0xFFFFu;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(T0) != 0)
    PSX_BRANCH_END(cpu, 0x80030354, 0x800303B4)

    PSX_BH_BLOCK(cpu, 0x800303B4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The MirrorPartArray and MirrorModelCopy of the current actor, with the
// packet templates of every mirror part, carved from the work area.
void func_800303C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800303C0);

    PSX_BH_BLOCK(cpu, 0x800303C0, 19);
    R(SP) = R(SP) - kFrame;
    for (u32 i = 0; i < 4; ++i) psx_bh_sw(cpu, 0x800303C4 + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x800303D4, R(SP) + 32u, RA, SP);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, S0, AT);
    psx_bh_lbu(cpu, R(S0) + kActParts, T0, S0);
    psx_bh_lw(cpu, kWorkBufferPointer, S1, AT);
    psx_bh_sw(cpu, 0x800303E4, R(S0) + kActMirrorParts, S1, S0);
    R(V0) = R(S1) + mul32(R(T0), kPartBytes);
    psx_bh_sw(cpu, 0x800303EC, kWorkBufferPointer, V0, AT);
    psx_bh_lw(cpu, R(S0) + kActPartStates, V1, S0);
    psx_bh_lw(cpu, R(V1) + kPartObject, S3, V1);  // S: object record 0
    psx_bh_lw(cpu, R(S3), V0, S3);
    R(S2) = R(V0) - R(S3);                          // size
    psx_bh_lw(cpu, kWorkBufferPointer, A0, AT);
    R(A1) = R(S3);
    R(A2) = R(S2);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnByteCopy, 0x8003040C);

    PSX_BH_BLOCK(cpu, 0x8003040C, 7);
    R(A0) = R(S1);
    psx_bh_lw(cpu, R(S0) + kActPartStates, A1, S0);
    psx_bh_lbu(cpu, R(S0) + kActParts, V0, S0);
    R(A2) = mul32(R(V0), kPartBytes);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnByteCopy, 0x80030428);

    // The copy's place: mirror part 0's object, the scratchpad, the delta.
    PSX_BH_BLOCK(cpu, 0x80030428, 14);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kWorkBufferPointer, T0, AT);
    psx_bh_sw(cpu, 0x80030430, R(S1) + kPartObject, T0, S1);
    R(V0) = R(T0) + (R(S2) & ~3u);
    psx_bh_sw(cpu, 0x80030438, kWorkBufferPointer, V0, AT);
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, 0x80030440, kScrCopy, T0, AT);
    R(S3) = R(T0) - R(S3);  // delta
    R(S2) = 0;
    psx_bh_lbu(cpu, R(S0) + kActParts, V0, S0);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800304E0, 0x80030460)

    // Mirror part i: linked to object i of the copy.
    PSX_BH_BLOCK(cpu, 0x80030460, 7);
    R(AT) = 0x1F800000u;
    psx_bh_lw(cpu, kScrCopy, A0, AT);
    R(T0) = R(S1) + mul32(R(S2), kPartBytes);
    R(A1) = R(T0) + kPartHandle;
    R(A2) = R(S2);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnLinkHandle, 0x8003047C);

    PSX_BH_BLOCK(cpu, 0x8003047C, 11);
    R(T0) = R(S1) + mul32(R(S2), kPartBytes);
    R(V0) = R(T0) + kPartCoord;
    psx_bh_sw(cpu, 0x80030488, R(T0) + kPartHandleCoord, V0, T0);
    psx_bh_lw(cpu, R(T0) + kPartObject, T1, T0);
    psx_bh_lw(cpu, R(T1) + kObjPrims, V1, T1);
    R(V1) = R(V1) + R(S3);
    psx_bh_sw(cpu, 0x80030498, R(T1) + kObjPrims, V1, T1);
    R(A0) = R(T0) + kPartHandle;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnReverse, 0x800304A8);

    PSX_BH_BLOCK(cpu, 0x800304A8, 5);
    R(T0) = R(S1) + mul32(R(S2), kPartBytes);
    R(A0) = R(T0) + kPartHandle;
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kWorkBufferPointer, A1, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnPackets, 0x800304BC);

    PSX_BH_BLOCK(cpu, 0x800304BC, 9);
    R(AT) = 0x800D0000u;
    psx_bh_sw(cpu, 0x800304C0, kWorkBufferPointer, V0, AT);
    R(S2) = R(S2) + 1u;
    psx_bh_lbu(cpu, R(S0) + kActParts, V0, S0);
    R(V1) = (R(S2) & 0xFFu) < R(V0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80030460, 0x800304E0)

    PSX_BH_BLOCK(cpu, 0x800304E0, 8);
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    for (u32 i = 0; i < 4; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The MirrorPartDataBuffer and MirrorPartPacketBuffer of the current actor.
void func_80030520(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030520);

    PSX_BH_BLOCK(cpu, 0x80030520, 13);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, T0, AT);
    psx_bh_lw(cpu, kWorkBufferPointer, V0, AT);
    psx_bh_sw(cpu, 0x8003052C, R(T0) + kActMirrorData, V0, T0);
    R(V0) = R(V0) + kMirrorDataBytes;
    psx_bh_sw(cpu, 0x80030534, R(T0) + kActMirrorPackets, V0, T0);
    R(V0) = R(V0) + kMirrorPacketBytes;
    psx_bh_sw(cpu, 0x8003053C, kWorkBufferPointer, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Rebuild of mirror part a0 (low byte) into the two single-part buffers;
// result the end of its packet templates.
void func_80030554(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030554);

    PSX_BH_BLOCK(cpu, 0x80030554, 20);
    R(SP) = R(SP) - kFrame;
    for (u32 i = 0; i < 4; ++i) psx_bh_sw(cpu, 0x80030558 + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x80030568, R(SP) + 32u, RA, SP);
    R(A0) = R(A0) & 0xFFu;
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, T0, AT);
    psx_bh_lw(cpu, R(T0) + kActPartStates, T1, T0);
    R(T1) = R(T1) + mul32(R(A0), kPartBytes);
    psx_bh_lw(cpu, R(T0) + kActMirrorParts, S0, T0);
    R(S0) = R(S0) + mul32(R(A0), kPartBytes);
    psx_bh_lw(cpu, R(T0) + kActMirrorData, S1, T0);
    psx_bh_lw(cpu, R(T0) + kActMirrorPackets, S2, T0);
    psx_bh_lw(cpu, R(T1) + kPartObject, S3, T1);
    psx_bh_lw(cpu, R(S3), V0, S3);
    R(A2) = R(V0) - R(S3);
    R(A0) = R(S1);
    R(A1) = R(S3);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnByteCopy, 0x800305A4);

    PSX_BH_BLOCK(cpu, 0x800305A4, 7);
    psx_bh_sw(cpu, 0x800305A4, R(S0) + kPartObject, S1, S0);
    psx_bh_sw(cpu, 0x800305A8, R(S0) + kPartPackets, S2, S0);
    R(A0) = R(S1);
    R(A1) = R(S0) + kPartHandle;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnLinkHandle, 0x800305C0);

    PSX_BH_BLOCK(cpu, 0x800305C0, 8);
    psx_bh_lw(cpu, R(S1) + kObjPrims, V0, S1);
    R(V0) = R(V0) + (R(S1) - R(S3));
    psx_bh_sw(cpu, 0x800305CC, R(S1) + kObjPrims, V0, S1);
    R(A0) = R(S0) + kPartHandle;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnReverse, 0x800305E0);

    PSX_BH_BLOCK(cpu, 0x800305E0, 4);
    R(A0) = R(S0) + kPartHandle;
    R(A1) = R(S2);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnPackets, 0x800305F0);

    PSX_BH_BLOCK(cpu, 0x800305F0, 8);
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    for (u32 i = 0; i < 4; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
