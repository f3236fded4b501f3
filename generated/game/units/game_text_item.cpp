// Item take, use and removal: the current trigger's item taken into the
// item list (item 77 only sets a flag), one unit of the current item used
// (single items removed, counted items counted down, ids 51 to 60 kept at
// count 0 with a game flag), and an item's entry removed outright. The
// entry search has no bound: the callers guarantee the entry.
#include "game_text_frame.h"
#include "game_text_rows.h"

using namespace game;
using namespace game::gtext;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kListPtr = 0x800BAC20u, kSelection = 0x800C8689u;
constexpr u32 kCurrentItem = 0x800C8666u, kLastUsed = 0x800C8672u;
constexpr u32 kTrigger = 0x800B89E4u, kItemFlags = 0x800C8700u;
constexpr u32 kFnFlagSet = 0x80048F00u, kFnPickUp = 0x8002CD78u, kFnCompact = 0x8002CA54u;

inline void open_frame(Blk& b) {
    b.set(SP, b.r(SP) - 24u);
    b.save(RA, 16);
}

}  // namespace

// Takes the current trigger's item.
void func_800344CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800344CC);

    PSX_BH_BLOCK(cpu, 0x800344CC, 10);
    {
        Blk b(cpu, 0x800344CCu);
        open_frame(b);
        b.lw_g(V0, kTrigger);
        b.lw(V0, R(V0) + 8u, V0);
        const u32 id = b.lbu(V1, R(V0) + 8u, V0);
        PSX_CYC_ESTIMATE(3);
        if (id != 77u) PSX_GOTO(cpu, 0x80034500);
        b.set(A0, kItemFlags);
        b.set(A1, 127u);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80034510);

    PSX_BH_BLOCK(cpu, 0x80034500, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPickUp, 0x80034510);

    PSX_BH_BLOCK(cpu, 0x80034510, 4);
    {
        Blk b(cpu, 0x80034510u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Uses one unit of the current item. a0 = the id, a1 = the list, v1 = the
// search index (8 bits).
void func_80034520(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80034520);

    PSX_BH_BLOCK(cpu, 0x80034520, 10);
    {
        Blk b(cpu, 0x80034520u);
        open_frame(b);
        const u32 id = b.lbu_g(A0, kCurrentItem);
        b.sb_g(A0, kLastUsed);
        PSX_CYC_ESTIMATE(2);
        if (id == 13u) PSX_GOTO(cpu, 0x80034660);
        b.lw_g(A1, kListPtr);
        b.set(V1, 0u);
    }
    PSX_RUN_ON(cpu, 0x80034550);

    // The search: the first entry with the id.
    PSX_BH_BLOCK(cpu, 0x80034550, 6);
    {
        Blk b(cpu, 0x80034550u);
        b.set(V0, R(A1) + 2u * (R(V1) & 0xFFu));
        const u32 e = b.lbu(V0, R(V0), V0);
        const bool found = e == R(A0);
        if (!found) b.set(V1, (R(V1) + 1u) & 0xFFu);
        PSX_CYC_ESTIMATE(4);
        if (!found) PSX_GOTO(cpu, 0x80034550);
    }
    PSX_RUN_ON(cpu, 0x80034568);

    PSX_BH_BLOCK(cpu, 0x80034568, 12);
    {
        Blk b(cpu, 0x80034568u);
        PSX_CYC_ESTIMATE(1);
        if (R(A0) >= 11u) PSX_GOTO(cpu, 0x800345B0);
        // A single item: the entry goes, and the selection if it was on it.
        b.lw_g(V0, kListPtr);
        b.set(V0, R(V0) + 2u * R(V1));
        b.sb(ZR, R(V0), V0);
        const u32 sel = b.lbu_g(V0, kSelection);
        if (sel == R(V1) + 1u) b.sb_g(ZR, kSelection);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnCompact, 0x80034660);

    // A counted item: one unit less; at 0 ids 51 to 60 stay and raise
    // flag 0x2000, others are removed.
    PSX_BH_BLOCK(cpu, 0x800345B0, 30);
    {
        Blk b(cpu, 0x800345B0u);
        b.lw_g(V0, kListPtr);
        b.set(T0, R(V0) + 2u * R(V1));
        const u32 n = b.lbu(V0, R(T0) + 1u, T0);
        PSX_CYC_ESTIMATE(3);
        if (n == 0u) PSX_GOTO(cpu, 0x80034660);
        b.set(V0, n - 1u);
        b.sb(V0, R(T0) + 1u, T0);
        b.lw_g(V0, kListPtr);
        b.set(T0, R(V0) + 2u * R(V1));
        const u32 left = b.lbu(V0, R(T0) + 1u, T0);
        PSX_CYC_ESTIMATE(3);
        if (left != 0u) PSX_GOTO(cpu, 0x80034660);
        if (R(A0) - 51u < 10u) {
            const u32 w = b.lw_g(V0, kFlagWord0);
            b.set(V0, w | 0x2000u);
            b.sw_g(V0, kFlagWord0);
            PSX_CYC_ESTIMATE(2);
            PSX_GOTO(cpu, 0x80034660);
        }
        b.sb(ZR, R(T0), T0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnCompact, 0x80034660);

    PSX_BH_BLOCK(cpu, 0x80034660, 4);
    {
        Blk b(cpu, 0x80034660u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Removes the current item's entry outright.
void func_80034670(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80034670);

    PSX_BH_BLOCK(cpu, 0x80034670, 6);
    {
        Blk b(cpu, 0x80034670u);
        open_frame(b);
        b.lw_g(A1, kListPtr);
        b.lbu_g(A0, kCurrentItem);
        b.set(V1, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80034688);

    PSX_BH_BLOCK(cpu, 0x80034688, 6);
    {
        Blk b(cpu, 0x80034688u);
        b.set(V0, R(A1) + 2u * (R(V1) & 0xFFu));
        const u32 e = b.lbu(V0, R(V0), V0);
        const bool found = e == R(A0);
        if (!found) b.set(V1, (R(V1) + 1u) & 0xFFu);
        PSX_CYC_ESTIMATE(4);
        if (!found) PSX_GOTO(cpu, 0x80034688);
    }
    PSX_RUN_ON(cpu, 0x800346A0);

    PSX_BH_BLOCK(cpu, 0x800346A0, 6);
    {
        Blk b(cpu, 0x800346A0u);
        b.lw_g(V0, kListPtr);
        b.set(V0, R(V0) + 2u * R(V1));
        b.sb(ZR, R(V0), V0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnCompact, 0x800346D0);

    PSX_BH_BLOCK(cpu, 0x800346D0, 4);
    {
        Blk b(cpu, 0x800346D0u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Does nothing.
void func_800346E8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800346E8);

    PSX_BH_BLOCK(cpu, 0x800346E8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
