// Hand-written compiled forms of three functions of the mixed guest
// program (tests/fixtures/mixed/mixed.c as built for 0x80030000).
#include "runtime/core/compiled_unit.h"
#include "mixed_rows.h"

#define R(n) cpu->gpr[n]

// int clamp(int v, int lo, int hi)
void func_80030050(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030050);

    PSX_BLOCK(cpu, 0x80030050, 3);
    psx_cu_insn(cpu, 0x80030050, PSX_RM(3) | PSX_RM(4) | PSX_RM(5));  // slt v1, a0, a1
    psx_cu_alu(cpu, 0x0085182A, 3, psx_slt(R(4), R(5)), R(4), R(5));
    psx_cu_insn(cpu, 0x80030054, PSX_RM(3));  // bnez v1, 0x80030078
    PSX_BRANCH_BEGIN(R(3) != 0)
        psx_cu_insn(cpu, 0x80030058, PSX_RM(2) | PSX_RM(4));  // move v0, a0
        psx_cu_alu(cpu, 0x00801025, 2, R(4), R(4), 0);
    PSX_BRANCH_END(cpu, 0x80030078, 0x8003005C)

    PSX_BLOCK(cpu, 0x8003005C, 3);
    psx_cu_insn(cpu, 0x8003005C, PSX_RM(3) | PSX_RM(6) | PSX_RM(4));  // slt v1, a2, a0
    psx_cu_alu(cpu, 0x00C4182A, 3, psx_slt(R(6), R(4)), R(6), R(4));
    psx_cu_insn(cpu, 0x80030060, PSX_RM(3));  // bnez v1, 0x80030070
    PSX_BRANCH_BEGIN(R(3) != 0)
        psx_cu_insn(cpu, 0x80030064, 0);  // nop
    PSX_BRANCH_END(cpu, 0x80030070, 0x80030068)

    PSX_BLOCK(cpu, 0x80030068, 2);
    psx_cu_insn(cpu, 0x80030068, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(R(31))
        psx_cu_insn(cpu, 0x8003006C, 0);  // nop
    PSX_JUMP_REG_END(cpu)

    PSX_BLOCK(cpu, 0x80030070, 2);
    psx_cu_insn(cpu, 0x80030070, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(R(31))
        psx_cu_insn(cpu, 0x80030074, PSX_RM(2) | PSX_RM(6));  // move v0, a2
        psx_cu_alu(cpu, 0x00C01025, 2, R(6), R(6), 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BLOCK(cpu, 0x80030078, 2);
    psx_cu_insn(cpu, 0x80030078, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(R(31))
        psx_cu_insn(cpu, 0x8003007C, PSX_RM(2) | PSX_RM(5));  // move v0, a1
        psx_cu_alu(cpu, 0x00A01025, 2, R(5), R(5), 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// int weigh(const struct item* it): counts the call, then tail-calls clamp.
void func_80030080(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030080);

    PSX_BLOCK(cpu, 0x80030080, 11);
    psx_cu_load(cpu, 0x80030080, 0x8C830004);  // lw v1, 4(a0)
    psx_cu_insn(cpu, 0x80030084, PSX_RM(7));   // lui a3, 0x8003
    psx_cu_alu(cpu, 0x3C078003, 7, psx_lui(0x8003), 0, 0);
    psx_cu_load(cpu, 0x80030088, 0x8CE201D0);  // lw v0, 0x1D0(a3)
    psx_cu_load(cpu, 0x8003008C, 0x8C840000);  // lw a0, 0(a0)
    psx_cu_insn(cpu, 0x80030090, PSX_RM(3));   // sll v1, v1, 3
    psx_cu_alu(cpu, 0x000318C0, 3, psx_sll(R(3), 3), R(3), 3);
    psx_cu_insn(cpu, 0x80030094, PSX_RM(2));   // addiu v0, v0, 1
    psx_cu_alu(cpu, 0x24420001, 2, R(2) + 1u, R(2), 1);
    psx_cu_insn(cpu, 0x80030098, PSX_RM(6));   // li a2, 60
    psx_cu_alu(cpu, 0x2406003C, 6, 60, 0, 60);
    psx_cu_insn(cpu, 0x8003009C, PSX_RM(5));   // li a1, -60
    psx_cu_alu(cpu, 0x2405FFC4, 5, 0xFFFFFFC4u, 0, 0xFFFFFFC4u);
    psx_cu_insn(cpu, 0x800300A0, PSX_RM(4) | PSX_RM(3));  // addu a0, v1, a0
    psx_cu_alu(cpu, 0x00642021, 4, R(3) + R(4), R(3), R(4));
    psx_cu_insn(cpu, 0x800300A4, 0);            // j clamp
    psx_cu_store(cpu, 0x800300A8, 0xACE201D0);  // sw v0, 0x1D0(a3) (delay slot)
    PSX_LEAVE(cpu, 0x80030050u);

    PSX_FN_END();
}

// int sum_items(const struct item* it, int n)
void func_800300AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800300AC);

    PSX_BLOCK(cpu, 0x800300AC, 2);
    psx_cu_insn(cpu, 0x800300AC, PSX_RM(5));  // blez a1, 0x800300F0
    PSX_BRANCH_BEGIN(static_cast<i32>(R(5)) <= 0)
        psx_cu_insn(cpu, 0x800300B0, PSX_RM(11) | PSX_RM(5));  // move t3, a1
        psx_cu_alu(cpu, 0x00A05825, 11, R(5), R(5), 0);
    PSX_BRANCH_END(cpu, 0x800300F0, 0x800300B4)

    PSX_BLOCK(cpu, 0x800300B4, 5);
    psx_cu_insn(cpu, 0x800300B4, PSX_RM(29));  // addiu sp, sp, -24
    psx_cu_alu(cpu, 0x27BDFFE8, 29, R(29) + 0xFFFFFFE8u, R(29), 0xFFFFFFE8u);
    psx_cu_insn(cpu, 0x800300B8, PSX_RM(8) | PSX_RM(4));  // move t0, a0
    psx_cu_alu(cpu, 0x00804025, 8, R(4), R(4), 0);
    psx_cu_store(cpu, 0x800300BC, 0xAFBF0014);  // sw ra, 20(sp)
    psx_cu_insn(cpu, 0x800300C0, PSX_RM(9));   // move t1, zero
    psx_cu_alu(cpu, 0x00004825, 9, 0, 0, 0);
    psx_cu_insn(cpu, 0x800300C4, PSX_RM(10));  // move t2, zero
    psx_cu_alu(cpu, 0x00005025, 10, 0, 0, 0);

    PSX_BLOCK(cpu, 0x800300C8, 2);              // loop head
    psx_cu_insn(cpu, 0x800300C8, PSX_RM(31));  // jal weigh
    PSX_JAL_LINK(cpu, 0x800300C8);
    psx_cu_insn(cpu, 0x800300CC, PSX_RM(4) | PSX_RM(8));  // move a0, t0 (delay slot)
    psx_cu_alu(cpu, 0x01002025, 4, R(8), R(8), 0);
    PSX_LEAVE(cpu, 0x80030080u);

    PSX_BLOCK(cpu, 0x800300D0, 4);              // return point of the call
    psx_cu_insn(cpu, 0x800300D0, PSX_RM(9));   // addiu t1, t1, 1
    psx_cu_alu(cpu, 0x25290001, 9, R(9) + 1u, R(9), 1);
    psx_cu_insn(cpu, 0x800300D4, PSX_RM(10) | PSX_RM(2));  // addu t2, t2, v0
    psx_cu_alu(cpu, 0x01425021, 10, R(10) + R(2), R(10), R(2));
    psx_cu_insn(cpu, 0x800300D8, PSX_RM(11) | PSX_RM(9));  // bne t3, t1, 0x800300C8
    PSX_BRANCH_BEGIN(R(11) != R(9))
        psx_cu_insn(cpu, 0x800300DC, PSX_RM(8));  // addiu t0, t0, 8
        psx_cu_alu(cpu, 0x25080008, 8, R(8) + 8u, R(8), 8);
    PSX_BRANCH_END(cpu, 0x800300C8, 0x800300E0)

    PSX_BLOCK(cpu, 0x800300E0, 4);
    psx_cu_load(cpu, 0x800300E0, 0x8FBF0014);  // lw ra, 20(sp)
    psx_cu_insn(cpu, 0x800300E4, PSX_RM(2) | PSX_RM(10));  // move v0, t2
    psx_cu_alu(cpu, 0x01401025, 2, R(10), R(10), 0);
    psx_cu_insn(cpu, 0x800300E8, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(R(31))
        psx_cu_insn(cpu, 0x800300EC, PSX_RM(29));  // addiu sp, sp, 24
        psx_cu_alu(cpu, 0x27BD0018, 29, R(29) + 24u, R(29), 24);
    PSX_JUMP_REG_END(cpu)

    PSX_BLOCK(cpu, 0x800300F0, 3);              // n <= 0
    psx_cu_insn(cpu, 0x800300F0, PSX_RM(10));  // move t2, zero
    psx_cu_alu(cpu, 0x00005025, 10, 0, 0, 0);
    psx_cu_insn(cpu, 0x800300F4, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(R(31))
        psx_cu_insn(cpu, 0x800300F8, PSX_RM(2) | PSX_RM(10));  // move v0, t2
        psx_cu_alu(cpu, 0x01401025, 2, R(10), R(10), 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
