// The game's graphics library unit "gfx", fragment "regs": the lowest layer
// of single register accesses: GPUSTAT, a GP1 word kept in the GP1 shadow,
// a shadow byte read back, n words to GP0 by the CPU, the linked-list DMA
// start on channel 2 and the GPU information query.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "gfx_rows.h"
#include "gfx_common.h"

using namespace gfx;

namespace {
constexpr u32 kGp1DmaOff = 0x04000000u, kGp1DmaToGp0 = 0x04000002u, kGp1Info = 0x10000000u;
constexpr u32 kChcrList = 0x01000401u;
}  // namespace

#define R(n) cpu->gpr[n]

// GPUSTAT.
void func_80065028(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80065028);
    PSX_BH_BLOCK(cpu, 0x80065028, 6);
    {
        Blk B(cpu, 0x80065028u, 6);
        B.reg_read(V0, kPtrGp1);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// GP1 word a0, its low byte kept at shadow[a0 >> 24]; v0 = a0 >> 24.
void func_80065844(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80065844);
    PSX_BH_BLOCK(cpu, 0x80065844, 10);
    {
        Blk B(cpu, 0x80065844u, 10);
        B.reg_write(V0, kPtrGp1, A0);
        B.set(V0, R(A0) >> 24, PSX_RM(A0));
        B.set(AT, kGp1Shadow + R(V0), PSX_RM(V0));
        B.sb(A0, R(AT), AT);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The shadow byte of GP1 command a0 (not masked).
void func_8006586C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006586C);
    PSX_BH_BLOCK(cpu, 0x8006586C, 5);
    {
        Blk B(cpu, 0x8006586Cu, 5);
        B.set(AT, kGp1Shadow + R(A0), PSX_RM(A0));
        B.lbu(V0, R(AT), AT);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a1 words from a0 to GP0 by the CPU, after GP1 0x04000000; returns 0.
void func_80065880(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80065880);

    PSX_BH_BLOCK(cpu, 0x80065880, 8);
    {
        Blk B(cpu, 0x80065880u, 8);
        B.set(SP, R(SP) - 8u, PSX_RM(SP));
        B.set(A2, R(A1) - 1u, PSX_RM(A1));
        B.set(V1, kGp1DmaOff);
        B.reg_write(V0, kPtrGp1, V1);
        const bool none = R(A1) == 0;
        B.op(PSX_RM(A1));
        B.set(V0, 0);
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x800658C4, 0x800658A0)
    }

    PSX_BH_BLOCK(cpu, 0x800658A0, 1);
    {
        Blk B(cpu, 0x800658A0u, 1);
        B.set(A1, 0xFFFFFFFFu);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800658A4);

    PSX_BH_BLOCK(cpu, 0x800658A4, 8);
    {
        Blk B(cpu, 0x800658A4u, 8);
        B.lw(V1, R(A0), A0);
        B.set(A0, R(A0) + 4u, PSX_RM(A0));
        B.lw(V0, kPtrGp0);
        B.set(A2, R(A2) - 1u, PSX_RM(A2));
        B.sw(V1, R(V0), V0);
        B.set(V0, 0);
        const bool more = R(A2) != R(A1);
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x800658A4, 0x800658C4)
    }

    PSX_BH_BLOCK(cpu, 0x800658C4, 3);
    {
        Blk B(cpu, 0x800658C4u, 3);
        B.set(V0, 0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 8u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Linked-list DMA on channel 2 from a0: GP1 0x04000002, MADR, BCR 0, CHCR.
void func_800658D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800658D0);
    PSX_BH_BLOCK(cpu, 0x800658D0, 19);
    {
        Blk B(cpu, 0x800658D0u, 19);
        B.set(V1, kGp1DmaToGp0);
        B.reg_write(V0, kPtrGp1, V1);
        B.reg_write(V0, kPtrMadr2, A0);
        B.reg_write(V0, kPtrBcr2, ZR);
        B.set(V1, kChcrList);
        B.lw(V0, kPtrChcr2);
        B.sw(V1, R(V0), V0);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// GPU information a0: GP1 0x10000000 | a0, then GPUREAD & 0xFFFFFF.
void func_8006591C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006591C);
    PSX_BH_BLOCK(cpu, 0x8006591C, 12);
    {
        Blk B(cpu, 0x8006591Cu, 12);
        B.set(V1, R(A0) | kGp1Info, PSX_RM(A0));
        B.reg_write(V0, kPtrGp1, V1);
        B.reg_read(V0, kPtrGp0);
        B.set(V0, R(V0) & 0x00FFFFFFu, PSX_RM(V0));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
