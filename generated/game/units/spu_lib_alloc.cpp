// The game's SPU library unit, fragment "alloc": the sound-RAM allocator
// over the caller's SoundRamBlockTable (set-up, allocation, free and the
// maintenance run that merges, drops, sorts, shortens and folds entries).
//
// Written in the behavioural form; every loop pass and every branch inside
// one ends at a block exit, as the guest's loops do.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "spu_lib_rows.h"
#include "spu_lib_common.h"

using namespace spu;

namespace {
constexpr u32 kMaintain = 0x800894F0u;

// Entry flags.
constexpr u32 kFree = 0x80000000u;
constexpr u32 kTail = 0x40000000u;
constexpr u32 kAddrBits = 0x0FFFFFFFu;
constexpr u32 kDeleted = 0x2FFFFFFFu;
// The pool: from sound-RAM byte 0x1010 to 0x10000 address units.
constexpr u32 kPoolStart = 0x1010u;
constexpr u32 kPoolUnits = 0x10000u;
constexpr u32 kFailed = 0xFFFFFFFFu;
}  // namespace

#define R(n) cpu->gpr[n]

#define SPU_RETURN(cpu, frame)                     \
    step(cpu, PSX_RM(RA));                         \
    PSX_JUMP_REG_BEGIN(R(RA))                      \
        set(cpu, SP, R(SP) + (frame), PSX_RM(SP)); \
    PSX_JUMP_REG_END(cpu)

// Entry i of the table at t: its first word and its size.
static inline u32 entry_at(u32 t, u32 i) { return t + (i << 3); }

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

// a0 = entry count, a1 = table: entry 0 becomes the tail covering the pool.
// v0 = a0 when a0 > 0, else 0 (nothing written).
void func_800891D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800891D4);

    PSX_BH_BLOCK(cpu, 0x800891D4, 3);
    set(cpu, V0, R(A0), PSX_RM(A0));
    step(cpu, PSX_RM(A0));  // blez a0, out
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) <= 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089220, 0x800891E0)

    PSX_BH_BLOCK(cpu, 0x800891E0, 16);
    set(cpu, V1, kTail | kPoolStart);
    psx_bh_sw(cpu, 0x800891E8, R(A1), V1, A1);
    sw_abs(cpu, 0x800891F0, kTable, A1);
    sw_abs(cpu, 0x800891F8, kTableTail, ZR);
    sw_abs(cpu, 0x80089200, kTableCount, A0);
    lw_abs(cpu, kAddrShift, V1);
    set(cpu, A2, kPoolUnits);
    set(cpu, V1, psx_sll(R(A2), R(V1)), PSX_RM(A2) | PSX_RM(V1));
    set(cpu, V1, R(V1) - kPoolStart, PSX_RM(V1));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x8008921C, R(A1) + 4u, V1, A1);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80089220, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Allocation
// ---------------------------------------------------------------------------

// a0 = request in bytes. s1 = the rounded request, s0 = the index examined,
// s2 = the chosen index, s3 = the reserve kept for the reverb work area.
// v0 = the chosen entry's first word after the maintenance run, or -1.
void func_80089228(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80089228);

    PSX_BH_BLOCK(cpu, 0x80089228, 12);
    set(cpu, SP, R(SP) - 40u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8008922C, R(SP) + 20u, S1, SP);
    set(cpu, S1, R(A0), PSX_RM(A0));
    psx_bh_sw(cpu, 0x80089234, R(SP) + 16u, S0, SP);
    set(cpu, S0, 0);
    psx_bh_sw(cpu, 0x8008923C, R(SP) + 24u, S2, SP);
    set(cpu, S2, kFailed);
    psx_bh_sw(cpu, 0x80089244, R(SP) + 32u, RA, SP);
    psx_bh_sw(cpu, 0x80089248, R(SP) + 28u, S3, SP);
    lw_abs(cpu, kReverbReserved, V0);
    step(cpu, PSX_RM(V0));  // beq v0, zero, rounding
    PSX_BRANCH_BEGIN(R(V0) == 0)
        set(cpu, S3, 0);
    PSX_BRANCH_END(cpu, 0x80089270, 0x80089258)

    PSX_BH_BLOCK(cpu, 0x80089258, 6);
    lw_abs(cpu, kReverbAreaStart, V0);
    lw_abs(cpu, kAddrShift, V1);
    set(cpu, A0, kPoolUnits);
    set(cpu, V0, R(A0) - R(V0), PSX_RM(A0) | PSX_RM(V0));
    set(cpu, S3, psx_sll(R(V0), R(V1)), PSX_RM(V0) | PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x80089270);

    // Rounding: with bits above the mask, add the mask; then clear the low bits.
    PSX_BH_BLOCK(cpu, 0x80089270, 7);
    lw_abs(cpu, kAddrMask, V1);
    steps(cpu, 1);
    set(cpu, V0, ~R(V1), PSX_RM(V1));
    set(cpu, V0, R(S1) & R(V0), PSX_RM(S1) | PSX_RM(V0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, shift
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089290, 0x8008928C)

    PSX_BH_BLOCK(cpu, 0x8008928C, 1);
    set(cpu, S1, R(S1) + R(V1), PSX_RM(S1) | PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x80089290);

    PSX_BH_BLOCK(cpu, 0x80089290, 10);
    lw_abs(cpu, kAddrShift, V1);
    steps(cpu, 1);
    set(cpu, S1, psx_sra(R(S1), R(V1)), PSX_RM(S1) | PSX_RM(V1));
    set(cpu, S1, psx_sll(R(S1), R(V1)), PSX_RM(S1) | PSX_RM(V1));
    lw_abs(cpu, kTable, V0);
    psx_bh_lw(cpu, R(V0), V0, V0);
    steps(cpu, 1);
    set(cpu, V0, R(V0) & kTail, PSX_RM(V0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, search
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800892C8, 0x800892C0)

    // Entry 0 is the tail: chosen without a search.
    PSX_BH_BLOCK(cpu, 0x800892C0, 2);
    step(cpu, 0);  // j tail
    set(cpu, S2, 0);
    PSX_GOTO(cpu, 0x80089360);

    PSX_BH_BLOCK(cpu, 0x800892C8, 4);
    steps(cpu, 2);
    step(cpu, 0);  // jal
    steps(cpu, 1);
    PSX_CALL(cpu, kMaintain, 0x800892D8);

    // First fit in table order: the tail at once, or a large enough free block.
    PSX_BH_BLOCK(cpu, 0x800892D8, 6);
    lw_abs(cpu, kTableCount, A1);
    steps(cpu, 1);
    step(cpu, PSX_RM(A1));  // blez a1, none
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A1)) <= 0)
        lw_abs(cpu, kTable, A0);
    PSX_BRANCH_END(cpu, 0x80089348, 0x800892F0)

    PSX_BH_BLOCK(cpu, 0x800892F0, 8);
    {
        const u32 e = entry_at(R(A0), R(S0));
        set(cpu, V1, e, PSX_RM(A0) | PSX_RM(S0));
        const u32 w = psx_bh_lw(cpu, e, V0, V1);
        steps(cpu, 1);
        set(cpu, A2, w & kTail, PSX_RM(V0));
        step(cpu, PSX_RM(A2));  // bne a2, zero, found
        steps(cpu, 1);
        if (w & kTail) PSX_GOTO(cpu, 0x80089338);
        SPU_EXIT_TO(cpu, 0x8008930C, 4);
        set(cpu, A2, w & kFree, PSX_RM(V0));
        step(cpu, PSX_RM(A2));  // beq a2, zero, next
        steps(cpu, 1);
        SPU_EXIT_TO(cpu, (w & kFree) ? 0x8008931C : 0x8008932C, 4);
        if (w & kFree) {
            const u32 size = psx_bh_lw(cpu, e + 4u, A3, V1);
            steps(cpu, 1);
            set(cpu, A2, psx_sltu(size, R(S1)), PSX_RM(A3) | PSX_RM(S1));
            step(cpu, PSX_RM(A2));  // beq a2, zero, found
            steps(cpu, 1);
            if (size >= R(S1)) PSX_GOTO(cpu, 0x80089338);
            SPU_EXIT_TO(cpu, 0x8008932C, 4);
        }
        set(cpu, S0, R(S0) + 1u, PSX_RM(S0));
        set(cpu, V0, psx_slt(R(S0), R(A1)), PSX_RM(S0) | PSX_RM(A1));
        step(cpu, PSX_RM(V0));  // bne v0, zero, loop
        PSX_BRANCH_BEGIN(R(V0) != 0)
            steps(cpu, 1);
        PSX_BRANCH_END(cpu, 0x800892F0, 0x80089348)
    }
    PSX_BH_BLOCK(cpu, 0x80089338, 4);
    set(cpu, S2, R(S0), PSX_RM(S0));
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80089348);

    PSX_BH_BLOCK(cpu, 0x80089348, 6);
    set(cpu, V0, kFailed);
    step(cpu, PSX_RM(S2) | PSX_RM(V0));  // beq s2, v0, fail
    PSX_BRANCH_BEGIN(R(S2) == kFailed)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800894CC, 0x80089354)

    PSX_BH_BLOCK(cpu, 0x80089354, 3);
    {
        lw_abs(cpu, kTable, A0);
        const u32 w = psx_bh_lw(cpu, entry_at(R(A0), R(S2)), V0, A0);
        set(cpu, V0, w & kTail, PSX_RM(V0));
        step(cpu, PSX_RM(V0));  // beq v0, zero, free block
        steps(cpu, 1);
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80089410);
        PSX_GOTO(cpu, 0x80089360);
    }

    // The chosen entry is the tail.
    PSX_BH_BLOCK(cpu, 0x80089360, 12);
    lw_abs(cpu, kTableCount, V0);
    steps(cpu, 1);
    set(cpu, V0, psx_slt(R(S2), R(V0)), PSX_RM(S2) | PSX_RM(V0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, fail
    steps(cpu, 1);
    if (R(V0) == 0) PSX_GOTO(cpu, 0x800894CC);
    SPU_EXIT_TO(cpu, 0x80089378, 8);
    {
        lw_abs(cpu, kTable, A0);
        const u32 e = entry_at(R(A0), R(S2));
        set(cpu, A1, e, PSX_RM(A0) | PSX_RM(S2));
        const u32 size = psx_bh_lw(cpu, e + 4u, V1, A1);
        steps(cpu, 1);
        set(cpu, V0, size - R(S3), PSX_RM(V1) | PSX_RM(S3));
        set(cpu, V0, psx_sltu(R(V0), R(S1)), PSX_RM(V0) | PSX_RM(S1));
        step(cpu, PSX_RM(V0));  // bne v0, zero, fail
        PSX_BRANCH_BEGIN(R(V0) != 0)
            steps(cpu, 1);
        PSX_BRANCH_END(cpu, 0x800894CC, 0x80089398)
    }

    // Split the tail: the rest becomes the new tail after the block.
    PSX_BH_BLOCK(cpu, 0x80089398, 26);
    {
        const u32 e = R(A1);
        const u32 w = psx_bh_lw(cpu, e, A2, A1);
        steps(cpu, 1);
        set(cpu, A2, w & kAddrBits, PSX_RM(A2));
        set(cpu, V0, R(A2) + R(S1), PSX_RM(A2) | PSX_RM(S1));
        set(cpu, V0, R(V0) | kTail, PSX_RM(V0));
        psx_bh_sw(cpu, 0x800893B4, e + 8u, V0, A1);
        set(cpu, V0, R(V1) - R(S1), PSX_RM(V1) | PSX_RM(S1));
        psx_bh_sw(cpu, 0x800893BC, e + 12u, V0, A1);
        set(cpu, V0, R(S2) + 1u, PSX_RM(S2));
        sw_abs(cpu, 0x800893C8, kTableTail, V0);
        psx_bh_sw(cpu, 0x800893CC, e + 4u, S1, A1);
        steps(cpu, 12);
        step(cpu, 0);  // jal
        psx_bh_sw(cpu, 0x80089404, e, A2, A1);
    }
    PSX_CALL(cpu, kMaintain, 0x80089408);

    PSX_BH_BLOCK(cpu, 0x80089408, 2);
    step(cpu, 0);  // j result
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x800894BC);

    // The chosen entry is a free block: split it while the table has room.
    PSX_BH_BLOCK(cpu, 0x80089410, 12);
    {
        lw_abs(cpu, kTable, A0);
        const u32 e = entry_at(R(A0), R(S2));
        set(cpu, A1, e, PSX_RM(A0) | PSX_RM(S2));
        const u32 size = psx_bh_lw(cpu, e + 4u, V1, A1);
        steps(cpu, 1);
        set(cpu, V0, psx_sltu(R(S1), size), PSX_RM(S1) | PSX_RM(V1));
        step(cpu, PSX_RM(V0));  // beq v0, zero, no split
        steps(cpu, 1);
        if (R(V0) == 0) PSX_GOTO(cpu, 0x800894A0);
        SPU_EXIT_TO(cpu, 0x80089438, 8);
        lw_abs(cpu, kTableTail, T0);
        lw_abs(cpu, kTableCount, V0);
        steps(cpu, 1);
        set(cpu, V0, psx_slt(R(T0), R(V0)), PSX_RM(T0) | PSX_RM(V0));
        step(cpu, PSX_RM(V0));  // beq v0, zero, no split
        PSX_BRANCH_BEGIN(R(V0) == 0)
            steps(cpu, 1);
        PSX_BRANCH_END(cpu, 0x800894A0, 0x80089450)
    }

    PSX_BH_BLOCK(cpu, 0x80089450, 20);
    {
        const u32 t = entry_at(R(A0), R(T0));
        set(cpu, T1, t, PSX_RM(A0) | PSX_RM(T0));
        psx_bh_lw(cpu, t, T2, T1);
        psx_bh_lw(cpu, t + 4u, T3, T1);
        psx_bh_lw(cpu, R(A1), V0, A1);
        steps(cpu, 1);
        set(cpu, V0, R(V0) + R(S1), PSX_RM(V0) | PSX_RM(S1));
        set(cpu, V0, R(V0) | kFree, PSX_RM(V0));
        psx_bh_sw(cpu, 0x8008946C, t, V0, T1);
        set(cpu, V0, R(V1) - R(S1), PSX_RM(V1) | PSX_RM(S1));
        psx_bh_sw(cpu, 0x80089474, t + 4u, V0, T1);
        set(cpu, V0, R(T0) + 1u, PSX_RM(T0));
        sw_abs(cpu, 0x80089480, kTableTail, V0);
        psx_bh_sw(cpu, 0x80089484, t + 8u, T2, T1);
        psx_bh_sw(cpu, 0x80089488, t + 12u, T3, T1);
        steps(cpu, 5);
    }
    PSX_RUN_ON(cpu, 0x800894A0);

    // Every chosen free block: its size = the request, its flag cleared.
    PSX_BH_BLOCK(cpu, 0x800894A0, 7);
    {
        lw_abs(cpu, kTable, A0);
        const u32 e = entry_at(R(A0), R(S2));
        set(cpu, A1, e, PSX_RM(A0) | PSX_RM(S2));
        psx_bh_sw(cpu, 0x800894AC, e + 4u, S1, A1);
        const u32 w = psx_bh_lw(cpu, e, V0, A1);
        set(cpu, V0, w & kAddrBits, PSX_RM(V0));
        step(cpu, 0);  // jal
        psx_bh_sw(cpu, 0x800894B8, e, V0, A1);
    }
    PSX_CALL(cpu, kMaintain, 0x800894BC);

    PSX_BH_BLOCK(cpu, 0x800894BC, 4);
    lw_abs(cpu, kTable, A0);
    psx_bh_lw(cpu, entry_at(R(A0), R(S2)), V0, A0);
    step(cpu, 0);  // j out
    PSX_GOTO(cpu, 0x800894D4);

    PSX_BH_BLOCK(cpu, 0x800894CC, 2);
    set(cpu, V0, kFailed);
    step(cpu, 0);  // (runs on)
    PSX_RUN_ON(cpu, 0x800894D4);

    PSX_BH_BLOCK(cpu, 0x800894D4, 7);
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S3, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    SPU_RETURN(cpu, 40u);

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Maintenance
// ---------------------------------------------------------------------------

// Merges free neighbours, drops empty entries, sorts by address, cuts the
// table at its first deleted entry and folds trailing free blocks into the
// tail. a0 = the table, a1 = T (the tail index read at each phase's start),
// t0/t1 = indices, t2.. = entry words.
void func_800894F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800894F0);

    // Phase 1: merge free neighbours.
    PSX_BH_BLOCK(cpu, 0x800894F0, 6);
    lw_abs(cpu, kTableTail, A1);
    lw_abs(cpu, kTable, A0);
    set(cpu, T0, 0);
    step(cpu, PSX_RM(A1));  // bltz a1, phase 2
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A1)) < 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800895A0, 0x80089508)

    PSX_BH_BLOCK(cpu, 0x80089508, 8);
    {
        const u32 ei = entry_at(R(A0), R(T0));
        set(cpu, T2, ei, PSX_RM(A0) | PSX_RM(T0));
        const u32 wi = psx_bh_lw(cpu, ei, T3, T2);
        steps(cpu, 1);
        set(cpu, V0, wi & kFree, PSX_RM(T3));
        step(cpu, PSX_RM(V0));  // beq v0, zero, next i
        steps(cpu, 1);
        if (!(wi & kFree)) PSX_GOTO(cpu, 0x80089588);
        SPU_EXIT_TO(cpu, 0x80089520, 4);
        set(cpu, T1, R(T0) + 1u, PSX_RM(T0));
        // The first entry above i that is not a deleted entry (no bound).
        for (;;) {
            const u32 ej = entry_at(R(A0), R(T1));
            set(cpu, T4, ej, PSX_RM(A0) | PSX_RM(T1));
            const u32 wj = psx_bh_lw(cpu, ej, T5, T4);
            set(cpu, V0, kDeleted);
            step(cpu, PSX_RM(T5) | PSX_RM(V0));  // bne t5, v0, found
            steps(cpu, 1);
            SPU_EXIT_TO(cpu, wj != kDeleted ? 0x80089544 : 0x80089528, 6);
            if (wj != kDeleted) break;
            set(cpu, T1, R(T1) + 1u, PSX_RM(T1));
        }
        const u32 wj = R(T5);
        set(cpu, V0, wj & kFree, PSX_RM(T5));
        step(cpu, PSX_RM(V0));  // beq v0, zero, next i
        steps(cpu, 1);
        if (!(wj & kFree)) PSX_GOTO(cpu, 0x80089588);
        SPU_EXIT_TO(cpu, 0x80089550, 6);
        const u32 size_i = psx_bh_lw(cpu, ei + 4u, T6, T2);
        set(cpu, V0, wi & kAddrBits, PSX_RM(T3));
        set(cpu, V0, R(V0) + size_i, PSX_RM(V0) | PSX_RM(T6));
        set(cpu, V1, wj & kAddrBits, PSX_RM(T5));
        step(cpu, PSX_RM(V0) | PSX_RM(V1));  // bne v0, v1, next i
        steps(cpu, 1);
        if (R(V0) != R(V1)) PSX_GOTO(cpu, 0x80089588);
        SPU_EXIT_TO(cpu, 0x80089568, 8);
        set(cpu, V0, kDeleted);
        psx_bh_sw(cpu, 0x8008956C, R(T4), V0, T4);
        const u32 size_j = psx_bh_lw(cpu, R(T4) + 4u, V1, T4);
        steps(cpu, 1);
        set(cpu, V0, size_i + size_j, PSX_RM(T6) | PSX_RM(V1));
        psx_bh_sw(cpu, 0x8008957C, ei + 4u, V0, T2);
        step(cpu, 0);  // j same i
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80089508);
    }
    PSX_BH_BLOCK(cpu, 0x80089588, 6);
    set(cpu, T0, R(T0) + 1u, PSX_RM(T0));
    set(cpu, V0, psx_slt(R(A1), R(T0)), PSX_RM(A1) | PSX_RM(T0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, loop
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089508, 0x800895A0)

    // Phase 2: drop empty entries.
    PSX_BH_BLOCK(cpu, 0x800895A0, 6);
    lw_abs(cpu, kTableTail, A1);
    set(cpu, T0, 0);
    step(cpu, PSX_RM(A1));  // bltz a1, phase 3
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A1)) < 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800895F0, 0x800895B8)

    PSX_BH_BLOCK(cpu, 0x800895B8, 14);
    {
        const u32 e = entry_at(R(A0), R(T0));
        set(cpu, T2, e, PSX_RM(A0) | PSX_RM(T0));
        const u32 size = psx_bh_lw(cpu, e + 4u, V0, T2);
        steps(cpu, 1);
        step(cpu, PSX_RM(V0));  // bne v0, zero, next
        steps(cpu, 1);
        SPU_EXIT_TO(cpu, size ? 0x800895DC : 0x800895D4, 2);
        if (size == 0) {
            set(cpu, V0, kDeleted);
            psx_bh_sw(cpu, 0x800895D8, e, V0, T2);
        }
        set(cpu, T0, R(T0) + 1u, PSX_RM(T0));
        set(cpu, V0, psx_slt(R(A1), R(T0)), PSX_RM(A1) | PSX_RM(T0));
        step(cpu, PSX_RM(V0));  // beq v0, zero, loop
        PSX_BRANCH_BEGIN(R(V0) == 0)
            steps(cpu, 1);
        PSX_BRANCH_END(cpu, 0x800895B8, 0x800895F0)
    }

    // Phase 3: exchange sort by address up to the tail.
    PSX_BH_BLOCK(cpu, 0x800895F0, 6);
    lw_abs(cpu, kTableTail, A1);
    set(cpu, T0, 0);
    step(cpu, PSX_RM(A1));  // bltz a1, phase 4
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A1)) < 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800896A8, 0x80089608)

    PSX_BH_BLOCK(cpu, 0x80089608, 8);
    {
        const u32 ei = entry_at(R(A0), R(T0));
        set(cpu, T2, ei, PSX_RM(A0) | PSX_RM(T0));
        const u32 wi = psx_bh_lw(cpu, ei, T3, T2);
        steps(cpu, 1);
        set(cpu, V0, wi & kTail, PSX_RM(T3));
        step(cpu, PSX_RM(V0));  // bne v0, zero, phase 4
        steps(cpu, 1);
        if (wi & kTail) PSX_GOTO(cpu, 0x800896A8);
        SPU_EXIT_TO(cpu, 0x80089624, 4);
        set(cpu, T1, R(T0) + 1u, PSX_RM(T0));
    }
    PSX_RUN_ON(cpu, 0x80089628);

    PSX_BH_BLOCK(cpu, 0x80089628, 4);
    set(cpu, V0, psx_slt(R(A1), R(T1)), PSX_RM(A1) | PSX_RM(T1));
    step(cpu, PSX_RM(V0));  // bne v0, zero, next i
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089690, 0x80089634)

    PSX_BH_BLOCK(cpu, 0x80089634, 8);
    {
        const u32 ei = entry_at(R(A0), R(T0));
        const u32 ej = entry_at(R(A0), R(T1));
        set(cpu, T4, ej, PSX_RM(A0) | PSX_RM(T1));
        const u32 wj = psx_bh_lw(cpu, ej, T5, T4);
        steps(cpu, 1);
        set(cpu, V0, wj & kTail, PSX_RM(T5));
        step(cpu, PSX_RM(V0));  // bne v0, zero, next i
        steps(cpu, 1);
        if (wj & kTail) PSX_GOTO(cpu, 0x80089690);
        SPU_EXIT_TO(cpu, 0x80089650, 8);
        const u32 wi = psx_bh_lw(cpu, ei, T3, T2);
        set(cpu, V0, wj & kAddrBits, PSX_RM(T5));
        set(cpu, V1, wi & kAddrBits, PSX_RM(T3));
        set(cpu, V0, psx_sltu(R(V0), R(V1)), PSX_RM(V0) | PSX_RM(V1));
        step(cpu, PSX_RM(V0));  // beq v0, zero, next j
        steps(cpu, 1);
        SPU_EXIT_TO(cpu, R(V0) ? 0x80089668 : 0x80089684, 7);
        if (R(V0)) {
            psx_bh_lw(cpu, ei + 4u, T6, T2);
            psx_bh_lw(cpu, ej + 4u, V1, T4);
            psx_bh_sw(cpu, 0x80089670, ei, T5, T2);
            psx_bh_sw(cpu, 0x80089674, ei + 4u, V1, T2);
            psx_bh_sw(cpu, 0x80089678, ej, T3, T4);
            psx_bh_sw(cpu, 0x8008967C, ej + 4u, T6, T4);
            steps(cpu, 1);
        }
        set(cpu, T1, R(T1) + 1u, PSX_RM(T1));
        step(cpu, 0);  // j inner
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80089628);
    }

    PSX_BH_BLOCK(cpu, 0x80089690, 6);
    set(cpu, T0, R(T0) + 1u, PSX_RM(T0));
    set(cpu, V0, psx_slt(R(A1), R(T0)), PSX_RM(A1) | PSX_RM(T0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, outer
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089608, 0x800896A8)

    // Phase 4: cut the table at its first deleted entry.
    PSX_BH_BLOCK(cpu, 0x800896A8, 6);
    lw_abs(cpu, kTableTail, A1);
    set(cpu, T0, 0);
    step(cpu, PSX_RM(A1));  // bltz a1, phase 5
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A1)) < 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089740, 0x800896C0)

    PSX_BH_BLOCK(cpu, 0x800896C0, 10);
    {
        const u32 ei = entry_at(R(A0), R(T0));
        set(cpu, T2, ei, PSX_RM(A0) | PSX_RM(T0));
        const u32 wi = psx_bh_lw(cpu, ei, T3, T2);
        steps(cpu, 1);
        set(cpu, V0, wi & kTail, PSX_RM(T3));
        step(cpu, PSX_RM(V0));  // bne v0, zero, phase 5
        steps(cpu, 1);
        if (wi & kTail) PSX_GOTO(cpu, 0x80089740);
        SPU_EXIT_TO(cpu, 0x800896DC, 4);
        set(cpu, V0, kDeleted);
        step(cpu, PSX_RM(T3) | PSX_RM(V0));  // bne t3, v0, next
        steps(cpu, 1);
        SPU_EXIT_TO(cpu, wi == kDeleted ? 0x800896EC : 0x80089720, 10);
        if (wi == kDeleted) {
            const u32 t = lw_abs(cpu, kTableTail, A1);
            const u32 et = entry_at(R(A0), t);
            set(cpu, T4, et, PSX_RM(A0) | PSX_RM(A1));
            psx_bh_lw(cpu, et, V0, T4);
            steps(cpu, 1);
            psx_bh_sw(cpu, 0x80089704, ei, V0, T2);
            psx_bh_lw(cpu, et + 4u, V0, T4);
            steps(cpu, 1);
            psx_bh_sw(cpu, 0x80089710, ei + 4u, V0, T2);
            step(cpu, 0);  // j phase 5
            sw_abs(cpu, 0x8008971C, kTableTail, T0);
            PSX_GOTO(cpu, 0x80089740);
        }
        set(cpu, T0, R(T0) + 1u, PSX_RM(T0));
        lw_abs(cpu, kTableTail, A1);
        steps(cpu, 1);
        set(cpu, V0, psx_slt(R(A1), R(T0)), PSX_RM(A1) | PSX_RM(T0));
        step(cpu, PSX_RM(V0));  // beq v0, zero, loop
        PSX_BRANCH_BEGIN(R(V0) == 0)
            steps(cpu, 1);
        PSX_BRANCH_END(cpu, 0x800896C0, 0x80089740)
    }

    // Phase 5: trailing free blocks fold into the tail.
    PSX_BH_BLOCK(cpu, 0x80089740, 8);
    lw_abs(cpu, kTableTail, A1);
    steps(cpu, 1);
    set(cpu, T0, R(A1) - 1u, PSX_RM(A1));
    set(cpu, V0, R(T0) << 3, PSX_RM(T0));
    step(cpu, PSX_RM(T0));  // bltz t0, out
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T0)) < 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800897E8, 0x80089760)

    PSX_BH_BLOCK(cpu, 0x80089760, 8);
    {
        const u32 ek = R(A0) + R(V0);
        set(cpu, V0, ek, PSX_RM(A0) | PSX_RM(V0));
        const u32 wk = psx_bh_lw(cpu, ek, T3, V0);
        steps(cpu, 1);
        set(cpu, V1, wk & kFree, PSX_RM(T3));
        step(cpu, PSX_RM(V1));  // beq v1, zero, out
        PSX_BRANCH_BEGIN(R(V1) == 0)
            steps(cpu, 1);
        PSX_BRANCH_END(cpu, 0x800897E8, 0x80089780)
    }

    PSX_BH_BLOCK(cpu, 0x80089780, 24);
    {
        const u32 ek = R(V0);
        const u32 old = lw_abs(cpu, kTableTail, A2);
        set(cpu, V1, R(T3) & kAddrBits, PSX_RM(T3));
        set(cpu, V1, R(V1) | kTail, PSX_RM(V1));
        psx_bh_sw(cpu, 0x80089794, ek, V1, V0);
        sw_abs(cpu, 0x8008979C, kTableTail, T0);
        const u32 eo = entry_at(R(A0), old);
        set(cpu, T4, eo, PSX_RM(A0) | PSX_RM(A2));
        const u32 so = psx_bh_lw(cpu, eo + 4u, T5, T4);
        const u32 sk = psx_bh_lw(cpu, ek + 4u, T6, V0);
        steps(cpu, 1);
        set(cpu, V1, sk + so, PSX_RM(T6) | PSX_RM(T5));
        psx_bh_sw(cpu, 0x800897BC, ek + 4u, V1, V0);
        set(cpu, T0, R(T0) - 1u, PSX_RM(T0));
        set(cpu, V0, R(T0) << 3, PSX_RM(T0));
        steps(cpu, 6);
        step(cpu, PSX_RM(T0));  // bgez t0, loop
        PSX_BRANCH_BEGIN(static_cast<i32>(R(T0)) >= 0)
            steps(cpu, 1);
            if (static_cast<i32>(R(T0)) < 0) set(cpu, V0, sk + so);
        PSX_BRANCH_END(cpu, 0x80089760, 0x800897E8)
    }

    PSX_BH_BLOCK(cpu, 0x800897E8, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Free
// ---------------------------------------------------------------------------

// a0 = the block's address: the allocated entry holding exactly that word
// becomes free (within block_table_count entries, before the tail); the
// maintenance routine runs in every case.
void func_800897F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800897F0);

    PSX_BH_BLOCK(cpu, 0x800897F0, 8);
    set(cpu, SP, R(SP) - 32u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x800897F4, R(SP) + 24u, RA, SP);
    lw_abs(cpu, kTableCount, A1);
    set(cpu, T0, 0);
    step(cpu, PSX_RM(A1));  // blez a1, maintain
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A1)) <= 0)
        lw_abs(cpu, kTable, A2);
    PSX_BRANCH_END(cpu, 0x8008984C, 0x80089814)

    PSX_BH_BLOCK(cpu, 0x80089814, 14);
    {
        const u32 e = entry_at(R(A2), R(T0));
        set(cpu, T1, e, PSX_RM(A2) | PSX_RM(T0));
        const u32 w = psx_bh_lw(cpu, e, V0, T1);
        steps(cpu, 1);
        set(cpu, V1, w & kTail, PSX_RM(V0));
        step(cpu, PSX_RM(V1));  // bne v1, zero, maintain
        steps(cpu, 1);
        if (w & kTail) PSX_GOTO(cpu, 0x8008984C);
        SPU_EXIT_TO(cpu, 0x8008982C, 3);
        step(cpu, PSX_RM(V0) | PSX_RM(A0));  // bne v0, a0, next
        steps(cpu, 1);
        SPU_EXIT_TO(cpu, w == R(A0) ? 0x80089834 : 0x80089838, 2);
        if (w == R(A0)) {
            set(cpu, V0, R(A0) | kFree, PSX_RM(A0));
            step(cpu, 0);  // j maintain
            psx_bh_sw(cpu, 0x80089834, e, V0, T1);
            PSX_GOTO(cpu, 0x8008984C);
        }
        set(cpu, T0, R(T0) + 1u, PSX_RM(T0));
        set(cpu, V1, psx_slt(R(T0), R(A1)), PSX_RM(T0) | PSX_RM(A1));
        step(cpu, PSX_RM(V1));  // bne v1, zero, loop
        PSX_BRANCH_BEGIN(R(V1) != 0)
            steps(cpu, 1);
        PSX_BRANCH_END(cpu, 0x80089814, 0x8008984C)
    }

    PSX_BH_BLOCK(cpu, 0x8008984C, 4);
    steps(cpu, 2);
    step(cpu, 0);  // jal
    steps(cpu, 1);
    PSX_CALL(cpu, kMaintain, 0x8008985C);

    PSX_BH_BLOCK(cpu, 0x8008985C, 4);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    steps(cpu, 1);
    SPU_RETURN(cpu, 32u);

    PSX_FN_END();
}
