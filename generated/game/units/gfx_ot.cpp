// The game's graphics library unit "gfx", fragment "ot": ordering tables
// prepared in reverse order (by DMA channel 6 through the low-level table)
// or in forward order (by the CPU), a primitive list drawn by one queued
// linked-list DMA request, and one packet drawn at once through GP0.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "gfx_rows.h"
#include "gfx_common.h"

using namespace gfx;

namespace {
constexpr u32 kTextForward = 0x80010FBCu, kTextClear = 0x80010FD4u, kTextDraw = 0x80010FECu;
constexpr u32 kTerminatorLink = kTerminator & 0x00FFFFFFu;
}  // namespace

#define R(n) cpu->gpr[n]

// The common start: debug level read, frame opened, s0 = a0, s1 = a1,
// v0 = level < 2.
static inline void open_traced(Blk& B, u32 frame, bool keep_s1) {
    CPUState* cpu = B.cpu;
    B.lbu(V0, kDebugLevel);
    B.set(SP, R(SP) - frame, PSX_RM(SP));
    B.save(S0, 16);
    B.set(S0, R(A0), PSX_RM(A0));
    if (keep_s1) {
        B.save(S1, 20);
        B.set(S1, R(A1), PSX_RM(A1));
        B.save(RA, 24);
    } else {
        B.save(RA, 20);
    }
    B.set(V0, R(V0) < 2u ? 1u : 0u, PSX_RM(V0));
    B.pad();
}

// The print routine with a format, s0 and s1.
static inline void trace(Blk& B, u32 format) {
    CPUState* cpu = B.cpu;
    B.lw(V0, kPrintPtr);
    B.set(A0, format);
    B.set(A1, R(S0), PSX_RM(S0));
    B.set(A2, R(S1), PSX_RM(S1));
    B.pad();
}

static inline void close3(Blk& B) {
    CPUState* cpu = B.cpu;
    B.restore(RA, 24);
    B.restore(S1, 20);
    B.restore(S0, 16);
    B.op(PSX_RM(RA));
    B.set(SP, R(SP) + 32u, PSX_RM(SP));
    B.pad();
}

// Prepares the ordering table a0 of a1 entries in forward order by the
// CPU; returns the address of the last entry.
void func_80063D04(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063D04);

    PSX_BH_BLOCK(cpu, 0x80063D04, 10);
    {
        Blk B(cpu, 0x80063D04u, 10);
        open_traced(B, 32u, true);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80063D48, 0x80063D2C)
    }

    PSX_BH_BLOCK(cpu, 0x80063D2C, 7);
    {
        Blk B(cpu, 0x80063D2Cu, 7);
        trace(B, kTextForward);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063D48);

    PSX_BH_BLOCK(cpu, 0x80063D48, 3);
    {
        Blk B(cpu, 0x80063D48u, 3);
        B.set(S1, R(S1) - 1u, PSX_RM(S1));
        B.pad();
        PSX_BRANCH_BEGIN(R(S1) == 0)
        PSX_BRANCH_END(cpu, 0x80063D8C, 0x80063D54)
    }

    PSX_BH_BLOCK(cpu, 0x80063D54, 3);
    {
        Blk B(cpu, 0x80063D54u, 3);
        B.set(A1, 0x00FFFFFFu);
        B.set(A2, 0xFF000000u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80063D60);

    // Each entry: count byte 0, linked to the next entry.
    PSX_BH_BLOCK(cpu, 0x80063D60, 10);
    {
        Blk B(cpu, 0x80063D60u, 10);
        B.sb(ZR, R(S0) + 3u, S0);
        B.lw(V0, R(S0), S0);
        B.set(V1, R(S0) + 4u, PSX_RM(S0));
        B.set(V1, R(V1) & R(A1), PSX_RM(V1) | PSX_RM(A1));
        B.set(V0, R(V0) & R(A2), PSX_RM(V0) | PSX_RM(A2));
        B.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.sw(V0, R(S0), S0);
        B.set(S1, R(S1) - 1u, PSX_RM(S1));
        const bool more = R(S1) != 0;
        B.op(PSX_RM(S1));
        B.set(S0, R(S0) + 4u, PSX_RM(S0));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x80063D60, 0x80063D88)
    }

    PSX_BH_BLOCK(cpu, 0x80063D88, 1);
    {
        Blk B(cpu, 0x80063D88u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80063D8C);

    PSX_BH_BLOCK(cpu, 0x80063D8C, 12);
    {
        Blk B(cpu, 0x80063D8Cu, 12);
        B.set(V0, kTerminatorLink);
        B.sw(V0, R(S0), S0);
        B.set(V0, R(S0), PSX_RM(S0));
        close3(B);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Prepares the ordering table a0 of a1 entries through the reverse clear
// (slot +44), entry 0 then linked to the terminator; returns a0.
void func_80063DBC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063DBC);

    PSX_BH_BLOCK(cpu, 0x80063DBC, 10);
    {
        Blk B(cpu, 0x80063DBCu, 10);
        open_traced(B, 32u, true);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80063E04, 0x80063DE4)
    }

    PSX_BH_BLOCK(cpu, 0x80063DE4, 8);
    {
        Blk B(cpu, 0x80063DE4u, 8);
        trace(B, kTextClear);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063E04);

    PSX_BH_BLOCK(cpu, 0x80063E04, 7);
    {
        Blk B(cpu, 0x80063E04u, 7);
        B.lw(V0, kTablePtr);
        B.lw(V0, R(V0) + kSlotOtClear, V0);
        B.set(A0, R(S0), PSX_RM(S0));
        B.set(A1, R(S1), PSX_RM(S1));
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063E20);

    PSX_BH_BLOCK(cpu, 0x80063E20, 13);
    {
        Blk B(cpu, 0x80063E20u, 13);
        B.set(V0, kTerminatorLink);
        B.sw(V0, R(S0), S0);
        B.set(V0, R(S0), PSX_RM(S0));
        close3(B);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Draws the one packet at a0 through GP0 after a full draw
// synchronisation; its link is not followed.
void func_80063E54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063E54);

    PSX_BH_BLOCK(cpu, 0x80063E54, 11);
    {
        Blk B(cpu, 0x80063E54u, 11);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(RA, 24);
        B.save(S1, 20);
        B.lw(V0, kTablePtr);
        B.lw(V0, R(V0) + kSlotSync, V0);
        B.lbu(S1, R(S0) + 3u, S0);
        B.set(A0, 0);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063E80);

    PSX_BH_BLOCK(cpu, 0x80063E80, 7);
    {
        Blk B(cpu, 0x80063E80u, 7);
        B.lw(V0, kTablePtr);
        B.lw(V0, R(V0) + kSlotGp0Words, V0);
        B.set(A0, R(S0) + 4u, PSX_RM(S0));
        B.set(A1, R(S1), PSX_RM(S1));
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063E9C);

    PSX_BH_BLOCK(cpu, 0x80063E9C, 6);
    {
        Blk B(cpu, 0x80063E9Cu, 6);
        close3(B);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Draws the primitive list at a0: one list-DMA request, its parameter the
// list address itself (size 0); the run-or-queue result.
void func_80063EB4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063EB4);

    PSX_BH_BLOCK(cpu, 0x80063EB4, 8);
    {
        Blk B(cpu, 0x80063EB4u, 8);
        open_traced(B, 24u, false);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80063EF0, 0x80063ED4)
    }

    PSX_BH_BLOCK(cpu, 0x80063ED4, 7);
    {
        Blk B(cpu, 0x80063ED4u, 7);
        B.lw(V0, kPrintPtr);
        B.set(A0, kTextDraw);
        B.set(A1, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063EF0);

    PSX_BH_BLOCK(cpu, 0x80063EF0, 9);
    {
        Blk B(cpu, 0x80063EF0u, 9);
        B.lw(V1, kTablePtr);
        B.set(A1, R(S0), PSX_RM(S0));
        B.set(A2, 0);
        B.set(A3, 0);
        B.lw(A0, R(V1) + kSlotListDma, V1);
        B.lw(V0, R(V1) + kSlotRunOrQueue, V1);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063F14);

    PSX_BH_BLOCK(cpu, 0x80063F14, 5);
    {
        Blk B(cpu, 0x80063F14u, 5);
        B.restore(RA, 20);
        B.restore(S0, 16);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
