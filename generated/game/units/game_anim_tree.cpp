// The game's animation unit "game_anim", fragment "tree": the world
// matrices of the current actor's parts. The actor's local rotation is
// rebuilt from its angles (unless the actor keeps it) and scaled, then the
// part tree of the model's KeyframeData is walked depth first from the
// root: a part asking to be composed once gets outer x local and is then
// frozen; a part asking to be recomposed gets it on every pass.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_anim_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kFrame = 48u;
constexpr u32 kSaveS0 = 16u, kSaveRa = 36u, kSaveScale = 40u;
constexpr u32 kSavedRegs = 5u;               // s0-s4
constexpr u32 kScrScale = 0x1F8003D0u;       // three words of the scale vector
constexpr u32 kTypeA = 13u, kTypeB = 18u, kFrozenVariant = 1u;
constexpr u32 kKeepsRotation = 0x80u;
constexpr u32 kOnceMask = kPartComposeOnce | kPartComposed;
constexpr u32 kFrozenKeep = 0xF5u, kFrozenSet = 0x50u;
constexpr u32 kFnPartStep = 0x8003091Cu;
}  // namespace

// World matrices of the current actor's parts; a0 = model scale (0 = none).
void func_800307A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800307A0);

    PSX_BH_BLOCK(cpu, 0x800307A0, 12);
    R(SP) = R(SP) - kFrame;
    for (u32 i = 0; i < kSavedRegs; ++i) psx_bh_sw(cpu, 0x800307A4 + 4u * i, R(SP) + kSaveS0 + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x800307B8, R(SP) + kSaveRa, RA, SP);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, S0, AT);
    psx_bh_lbu(cpu, R(S0) + kActType, V0, S0);
    R(V1) = (R(V0) == kTypeA || R(V0) == kTypeB) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x800307D4, 0x800307E4)

    // Types 13 and 18 of variant 1 keep every matrix.
    PSX_BH_BLOCK(cpu, 0x800307D4, 4);
    psx_bh_lbu(cpu, R(S0) + kActVariant, V0, S0);
    R(V1) = kFrozenVariant;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x800308DC, 0x800307E4)

    // The part tree, the parts, the root's child list and count; the
    // actor's rotation from its angles unless it keeps it.
    PSX_BH_BLOCK(cpu, 0x800307E4, 15);
    psx_bh_sw(cpu, 0x800307E4, R(SP) + kSaveScale, A0, SP);  // the scale survives the calls in the frame
    psx_bh_lw(cpu, R(S0) + kActKeyframes, V0, S0);
    psx_bh_lhu(cpu, R(V0), V1, V0);
    R(S1) = R(V0) + (R(V1) & 0xFFFCu);
    psx_bh_lw(cpu, R(S0) + kActPartStates, S2, S0);
    psx_bh_lhu(cpu, R(S1) + 2u, V1, S1);
    R(S3) = R(S1) + R(V1);
    psx_bh_lbu(cpu, R(S0) + kActFlags3, V0, S0);
    R(V0) = R(V0) & kKeepsRotation;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003082C, 0x80030820)

    PSX_BH_BLOCK(cpu, 0x80030820, 3);
    R(A0) = R(S0) + kActAngles;
    R(A1) = R(S0) + kActMatrix;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRotMatrix, 0x8003082C);

    // The scale, when there is one.
    PSX_BH_BLOCK(cpu, 0x8003082C, 2);
    psx_bh_lw(cpu, R(SP) + kSaveScale, V0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80030854, 0x80030834)

    PSX_BH_BLOCK(cpu, 0x80030834, 8);
    R(AT) = 0x1F800000u;
    for (u32 i = 0; i < 3; ++i) psx_bh_sw(cpu, 0x80030838 + 4u * i, kScrScale + 4u * i, V0, AT);
    R(A0) = R(S0) + kActMatrix;
    R(A1) = kScrScale;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnScaleMatrix, 0x80030854);

    // The root part: compose once?
    PSX_BH_BLOCK(cpu, 0x80030854, 4);
    psx_bh_lbu(cpu, R(S2) + kPartFlags, V0, S2);
    R(V0) = R(V0) & kOnceMask;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != kPartComposeOnce)
    PSX_BRANCH_END(cpu, 0x8003088C, 0x80030864)

    PSX_BH_BLOCK(cpu, 0x80030864, 5);
    R(A0) = R(S0) + kActMatrix;
    R(A1) = R(S2) + kPartRotation;
    R(A2) = R(S2) + kPartWorld;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnCompose, 0x80030878);

    PSX_BH_BLOCK(cpu, 0x80030878, 5);
    psx_bh_lbu(cpu, R(S2) + kPartFlags, V0, S2);
    R(V0) = (R(V0) & kFrozenKeep) | kFrozenSet;
    psx_bh_sb(cpu, 0x80030884, R(S2) + kPartFlags, V0, S2);
    psx_bh_sb(cpu, 0x80030888, R(S2) + kPartMark, ZR, S2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003088C);

    // Recompose on every pass?
    PSX_BH_BLOCK(cpu, 0x8003088C, 4);
    psx_bh_lbu(cpu, R(S2) + kPartFlags, V0, S2);
    R(V0) = R(V0) & kPartRecompose;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800308B0, 0x8003089C)

    PSX_BH_BLOCK(cpu, 0x8003089C, 5);
    R(A0) = R(S0) + kActMatrix;
    R(A1) = R(S2) + kPartRotation;
    R(A2) = R(S2) + kPartWorld;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnCompose, 0x800308B0);

    // The root's children in list order.
    PSX_BH_BLOCK(cpu, 0x800308B0, 2);
    psx_bh_lbu(cpu, R(S1), S4, S1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800308B8);

    PSX_BH_BLOCK(cpu, 0x800308B8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S4) == 0)
    PSX_BRANCH_END(cpu, 0x800308DC, 0x800308C0)

    PSX_BH_BLOCK(cpu, 0x800308C0, 7);
    psx_bh_lbu(cpu, R(S3), A2, S3);
    R(A0) = R(S2) + kPartWorld;
    R(A1) = R(S1);
    R(A3) = R(S2);
    R(S3) = R(S3) + 1u;
    R(S4) = R(S4) - 1u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnPartStep, 0x800308B8);

    PSX_BH_BLOCK(cpu, 0x800308DC, 9);
    for (u32 i = 0; i < kSavedRegs; ++i) psx_bh_lw(cpu, R(SP) + kSaveS0 + 4u * i, S0 + i, SP);
    psx_bh_lw(cpu, R(SP) + kSaveRa, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// One part and its subtree: a0 = the parent's world matrix, a1 = the part
// tree, a2 = part index (low byte), a3 = PartState array (passed on; the
// parts are taken from the current actor).
void func_8003091C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003091C);

    PSX_BH_BLOCK(cpu, 0x8003091C, 21);
    R(SP) = R(SP) - kFrame;
    for (u32 i = 0; i < kSavedRegs; ++i) psx_bh_sw(cpu, 0x80030920 + 4u * i, R(SP) + kSaveS0 + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x80030934, R(SP) + kSaveRa, RA, SP);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(A2) = R(A2) & 0xFFu;
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, V0, AT);
    psx_bh_lw(cpu, R(V0) + kActPartStates, V0, V0);
    R(S2) = R(V0) + mul32(R(A2), kPartBytes);
    R(V1) = R(S1) + (R(A2) << 2);  // the part's tree entry
    psx_bh_lhu(cpu, R(V1) + 2u, V0, V1);
    R(S3) = R(S1) + R(V0);
    psx_bh_lbu(cpu, R(V1), S4, V1);
    psx_bh_lbu(cpu, R(S2) + kPartFlags, V0, S2);
    R(V0) = R(V0) & kOnceMask;
    PSX_CYC_ESTIMATE(11);
    PSX_BRANCH_BEGIN(R(V0) != kPartComposeOnce)
    PSX_BRANCH_END(cpu, 0x80030998, 0x80030970)

    PSX_BH_BLOCK(cpu, 0x80030970, 5);
    R(A0) = R(S0);
    R(A1) = R(S2) + kPartRotation;
    R(A2) = R(S2) + kPartWorld;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnCompose, 0x80030984);

    PSX_BH_BLOCK(cpu, 0x80030984, 5);
    psx_bh_lbu(cpu, R(S2) + kPartFlags, V0, S2);
    R(V0) = (R(V0) & kFrozenKeep) | kFrozenSet;
    psx_bh_sb(cpu, 0x80030990, R(S2) + kPartFlags, V0, S2);
    psx_bh_sb(cpu, 0x80030994, R(S2) + kPartMark, ZR, S2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80030998);

    PSX_BH_BLOCK(cpu, 0x80030998, 4);
    psx_bh_lbu(cpu, R(S2) + kPartFlags, V0, S2);
    R(V0) = R(V0) & kPartRecompose;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800309BC, 0x800309A8)

    PSX_BH_BLOCK(cpu, 0x800309A8, 5);
    R(A0) = R(S0);
    R(A1) = R(S2) + kPartRotation;
    R(A2) = R(S2) + kPartWorld;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnCompose, 0x800309BC);

    PSX_BH_BLOCK(cpu, 0x800309BC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S4) == 0)
    PSX_BRANCH_END(cpu, 0x800309E8, 0x800309C4)

    PSX_BH_BLOCK(cpu, 0x800309C4, 9);
    psx_bh_lbu(cpu, R(S3), A2, S3);
    R(A0) = R(S2) + kPartWorld;
    R(A1) = R(S1);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, A3, AT);
    psx_bh_lw(cpu, R(A3) + kActPartStates, A3, A3);
    R(S3) = R(S3) + 1u;
    R(S4) = R(S4) - 1u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnPartStep, 0x800309BC);

    PSX_BH_BLOCK(cpu, 0x800309E8, 9);
    for (u32 i = 0; i < kSavedRegs; ++i) psx_bh_lw(cpu, R(SP) + kSaveS0 + 4u * i, S0 + i, SP);
    psx_bh_lw(cpu, R(SP) + kSaveRa, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
