// Hand-written compiled form of the guest function demo_sum_scaled
// (tests/fixtures/demo/demo.S): v0 = demo_scale(sum of a1 words at a0, 3),
// the result also stored at 0x80020090.
#include "runtime/core/compiled_unit.h"
#include "demo_rows.h"

void func_80020024(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80020024);

    PSX_BLOCK(cpu, 0x80020024, 4);
    psx_cu_insn(cpu, 0x80020024, PSX_RM(29));  // addiu sp, sp, -24
    psx_cu_alu(cpu, 0x27BDFFE8, 29, cpu->gpr[29] + 0xFFFFFFE8u, cpu->gpr[29], 0xFFFFFFE8u);
    psx_cu_store(cpu, 0x80020028, 0xAFBF0014);  // sw ra, 20(sp)
    psx_cu_store(cpu, 0x8002002C, 0xAFB00010);  // sw s0, 16(sp)
    psx_cu_insn(cpu, 0x80020030, PSX_RM(16));  // move s0, zero
    psx_cu_alu(cpu, 0x00008025, 16, 0, 0, 0);

    PSX_BLOCK(cpu, 0x80020034, 5);              // loop head
    psx_cu_load(cpu, 0x80020034, 0x8C880000);   // lw t0, 0(a0)
    psx_cu_insn(cpu, 0x80020038, PSX_RM(5));   // addiu a1, a1, -1
    psx_cu_alu(cpu, 0x24A5FFFF, 5, cpu->gpr[5] - 1u, cpu->gpr[5], 0xFFFFFFFFu);
    psx_cu_insn(cpu, 0x8002003C, PSX_RM(16) | PSX_RM(8));  // addu s0, s0, t0
    psx_cu_alu(cpu, 0x02088021, 16, cpu->gpr[16] + cpu->gpr[8], cpu->gpr[16], cpu->gpr[8]);
    psx_cu_insn(cpu, 0x80020040, PSX_RM(5));   // bne a1, zero, loop
    PSX_BRANCH_BEGIN(cpu->gpr[5] != 0)
        psx_cu_insn(cpu, 0x80020044, PSX_RM(4));  // addiu a0, a0, 4 (delay slot)
        psx_cu_alu(cpu, 0x24840004, 4, cpu->gpr[4] + 4u, cpu->gpr[4], 4u);
    PSX_BRANCH_END(cpu, 0x80020034, 0x80020048)

    PSX_BLOCK(cpu, 0x80020048, 3);
    psx_cu_insn(cpu, 0x80020048, PSX_RM(4) | PSX_RM(16));  // move a0, s0
    psx_cu_alu(cpu, 0x02002025, 4, cpu->gpr[16], cpu->gpr[16], 0);
    psx_cu_insn(cpu, 0x8002004C, PSX_RM(31));  // jal demo_scale
    PSX_JAL_LINK(cpu, 0x8002004C);
    psx_cu_insn(cpu, 0x80020050, PSX_RM(5));   // li a1, 3 (delay slot)
    psx_cu_alu(cpu, 0x24050003, 5, 3, 0, 3);
    PSX_LEAVE(cpu, 0x8002006Cu);

    PSX_BLOCK(cpu, 0x80020054, 6);              // return point of the call
    psx_cu_insn(cpu, 0x80020054, PSX_RM(9));   // lui t1, 0x8002
    psx_cu_alu(cpu, 0x3C098002, 9, 0x80020000u, 0, 0);
    psx_cu_store(cpu, 0x80020058, 0xAD220090);  // sw v0, 0x90(t1)
    psx_cu_load(cpu, 0x8002005C, 0x8FBF0014);   // lw ra, 20(sp)
    psx_cu_load(cpu, 0x80020060, 0x8FB00010);   // lw s0, 16(sp)
    psx_cu_insn(cpu, 0x80020064, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(cpu->gpr[31])
        psx_cu_insn(cpu, 0x80020068, PSX_RM(29));  // addiu sp, sp, 24 (delay slot)
        psx_cu_alu(cpu, 0x27BD0018, 29, cpu->gpr[29] + 24u, cpu->gpr[29], 24u);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
