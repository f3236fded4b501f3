// The game's animation unit "game_anim", fragment "anchor": the second
// vector of the FrameRecord that an actor's animation counters designate
// (the key last applied while the hold counter is 2 or more), left in the
// scratchpad for the callers that keep a point of a creature fixed.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_anim_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kScrSavedKey = 0x1F80001Cu;
constexpr u32 kScrVector = 0x1F8003C8u;
constexpr u32 kRecordVector = 6u;
}  // namespace

// a0 = actor, a1 = KeyframeData, a2 = AnimationTable, a3 = direction
// (low byte; non-zero counts keys from the list's end).
void func_8002FEC0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002FEC0);

    PSX_BH_BLOCK(cpu, 0x8002FEC0, 18);
    psx_bh_lh(cpu, R(A1) + 2u, V0, A1);
    R(T0) = R(A1) + (div_s(R(V0), 4u) << 2);  // first FrameRecord
    psx_bh_lh(cpu, R(A1) + 6u, V0, A1);
    R(T1) = div_s(R(V0), 2u) & 0xFFFFu;       // halfwords a FrameRecord
    psx_bh_lbu(cpu, R(A0) + kActAnim, V0, A0);
    R(T2) = R(A2) + (R(V0) << 2);             // animation entry
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, T3, AT);
    psx_bh_lbu(cpu, R(T3) + kActKey, V0, T3);
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, 0x8002FEF4, kScrSavedKey, V0, AT);
    psx_bh_lbu(cpu, R(T3) + kActHold, V1, T3);
    R(V1) = R(V1) < 2u ? 1u : 0u;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8002FF30, 0x8002FF08)

    // Held: the key last applied, the list's last key before key 0.
    PSX_BH_BLOCK(cpu, 0x8002FF08, 4);
    R(V0) = (R(V0) - 1u) & 0xFFu;
    R(V1) = 0xFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8002FF24, 0x8002FF18)

    PSX_BH_BLOCK(cpu, 0x8002FF18, 3);
    psx_bh_lbu(cpu, R(T2), V0, T2);
    R(V0) = R(V0) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002FF24);

    PSX_BH_BLOCK(cpu, 0x8002FF24, 3);
    psx_bh_sb(cpu, 0x8002FF24, R(T3) + kActKey, V0, T3);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002FF30);

    // The key list and the direction.
    PSX_BH_BLOCK(cpu, 0x8002FF30, 6);
    psx_bh_lhu(cpu, R(T2) + 2u, V0, T2);
    R(T4) = R(A2) + (R(V0) & 0xFFFCu);
    R(V1) = R(A3) & 0xFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8002FF60, 0x8002FF48)

    PSX_BH_BLOCK(cpu, 0x8002FF48, 6);
    psx_bh_lhu(cpu, R(T2), V0, T2);
    psx_bh_lbu(cpu, R(A0) + kActKey, V1, A0);
    R(V0) = R(V0) - R(V1) - 1u;
    R(T5) = R(T4) + (R(V0) << 2);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8002FF6C);

    PSX_BH_BLOCK(cpu, 0x8002FF60, 3);
    psx_bh_lbu(cpu, R(A0) + kActKey, V1, A0);
    R(T5) = R(T4) + (R(V1) << 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002FF6C);

    // The FrameRecord's second vector to the scratchpad; the key counter
    // back as it was.
    PSX_BH_BLOCK(cpu, 0x8002FF6C, 19);
    psx_bh_lhu(cpu, R(T5), V0, T5);
    {
        const PsxHiLo p = psx_multu(R(T1), R(V0));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        R(V0) = R(T0) + (p.lo << 1);
    }
    R(AT) = 0x1F800000u;
    for (u32 c = 0; c < 3; ++c) {
        psx_bh_lhu(cpu, R(V0) + kRecordVector + 2u * c, V1, V0);
        psx_bh_sh(cpu, 0x8002FF80 + 8u * c, kScrVector + 2u * c, V1, AT);
    }
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, T3, AT);
    R(AT) = 0x1F800000u;
    psx_bh_lw(cpu, kScrSavedKey, V1, AT);
    psx_bh_sb(cpu, 0x8002FFA8, R(T3) + kActKey, V1, T3);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
