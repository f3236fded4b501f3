// The example compiled unit, fragment "forms" (guest text:
// tests/fixtures/example/example.S, the routines after ex_helper).
//
// - func_80040100 (ex_dispatch) and psx_alias_body_80040100: a routine whose
//   jump table targets are entries of their own. The routine's function
//   holds the entry block and leaves through the dispatcher with the table
//   word; the shared body holds the cases, entered through the generated
//   stubs func_80040120, func_80040128 and func_80040130. Its resume rows
//   are served through the first stub; the body picks the block by pc.
// - func_8004016C (ex_kstub): a kernel-call stub whose resume row runs one
//   instruction and falls through into func_8004017C.
// - func_8004017C (ex_load) and func_8004018C (ex_keep): ex_keep is the
//   last word of ex_load (its delay slot), declared as an overlap in the
//   manifest, and falls through into func_80040190.
// - func_80040190 (ex_bump) writes ex_state, the data record between it
//   and func_800401B4 (ex_twice), whose block forces the precise slice.
//
// This fragment's routines check interrupts at run-ons: the fragment sets
// that unit parameter itself (the "route" fragment keeps the default).
#define PSX_CU_RUNON_EXIT 1
#include "runtime/core/compiled_unit.h"
#include "example_rows.h"

namespace {
// Registers by their guest names.
enum : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, T0 = 8, T1 = 9, T3 = 11, SP = 29, RA = 31 };
// ex_ops, the jump table of ex_dispatch, in the guest's data.
constexpr u32 kExOps = 0x800401C0u;
constexpr u32 kExKstub = 0x8004016Cu;
}  // namespace

#define R(n) cpu->gpr[n]

// int ex_dispatch(int op, int a, int b): the jump through ex_ops.
void func_80040100(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040100);

    PSX_BH_BLOCK(cpu, 0x80040100, 8);
    R(T0) = (R(A0) & 3u) << 2;
    R(T1) = (kExOps & 0xFFFF0000u) + R(T0);
    psx_bh_lw(cpu, R(T1) + (kExOps & 0xFFFFu), T0, T1);  // the table word
    PSX_CYC_ESTIMATE(7);
    PSX_JUMP_REG_BEGIN(R(T0))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The cases of ex_dispatch.
void psx_alias_body_80040100(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80040100, entry);

    PSX_BH_BLOCK(cpu, 0x80040120, 2);  // ops 0 and 3: a + b
    R(V0) = R(A1) + R(A2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80040164);

    PSX_BH_BLOCK(cpu, 0x80040128, 2);  // op 1: a - b
    R(V0) = R(A1) - R(A2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80040164);

    // op 2: a frame for ra, v = 0, count = b; runs on into the loop head.
    PSX_BH_BLOCK(cpu, 0x80040130, 4);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x80040134, R(SP) + 20u, RA, SP);
    R(V0) = 0;
    R(T3) = R(A2);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80040140);

    PSX_BH_BLOCK(cpu, 0x80040140, 4);  // v += a while --count > 0
    R(V0) = R(V0) + R(A1);
    R(T3) = R(T3) - 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T3)) > 0)
    PSX_BRANCH_END(cpu, 0x80040140, 0x80040150)

    PSX_BH_BLOCK(cpu, 0x80040150, 2);  // ex_kstub(v)
    R(A0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kExKstub, 0x80040158);

    PSX_BH_BLOCK(cpu, 0x80040158, 3);  // return row of ex_kstub: the frame released
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    R(SP) = R(SP) + 24u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80040164);

    PSX_BH_BLOCK(cpu, 0x80040164, 2);  // return
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}

// ex_kstub: kernel call B0:35h; resumed at its fourth word, it falls
// through into ex_load.
void func_8004016C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004016C);

    PSX_BLOCK(cpu, 0x8004016C, 3);
    psx_cu_insn(cpu, 0x8004016C, PSX_RM(10));  // li t2, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x80040170, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x80040174, PSX_RM(9));  // li t1, 0x35 (delay slot)
        psx_cu_alu(cpu, 0x24090035, 9, 0x35u, 0, 0x35u);
    PSX_JUMP_REG_END(cpu)

    PSX_BLOCK(cpu, 0x80040178, 1);
    psx_cu_insn(cpu, 0x80040178, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8004017C);

    PSX_FN_END();
}

// int ex_load(int* p) = *p + 1, stored back by the delay slot (ex_keep).
void func_8004017C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004017C);

    PSX_BLOCK(cpu, 0x8004017C, 5);
    psx_cu_load(cpu, 0x8004017C, 0x8C820000);  // lw v0, 0(a0)
    psx_cu_insn(cpu, 0x80040180, 0);           // nop
    psx_cu_insn(cpu, 0x80040184, PSX_RM(2));   // addiu v0, v0, 1
    psx_cu_alu(cpu, 0x24420001, 2, R(2) + 1u, R(2), 1u);
    psx_cu_insn(cpu, 0x80040188, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(R(31))
        psx_cu_store(cpu, 0x8004018C, 0xAC820000);  // sw v0, 0(a0) (delay slot)
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ex_keep: *p = v0, then on into ex_bump.
void func_8004018C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004018C);

    PSX_BLOCK(cpu, 0x8004018C, 1);
    psx_cu_store(cpu, 0x8004018C, 0xAC820000);  // sw v0, 0(a0)
    PSX_FALL_THROUGH(cpu, func_80040190);

    PSX_FN_END();
}

// int ex_bump(void) = ++ex_state
void func_80040190(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040190);

    PSX_BLOCK(cpu, 0x80040190, 7);
    psx_cu_insn(cpu, 0x80040190, PSX_RM(8));  // lui t0, 0x8004
    psx_cu_alu(cpu, 0x3C088004, 8, 0x80040000u, 0, 0x8004u);
    psx_cu_load(cpu, 0x80040194, 0x8D0201AC);  // lw v0, 0x1AC(t0)
    psx_cu_insn(cpu, 0x80040198, 0);           // nop
    psx_cu_insn(cpu, 0x8004019C, PSX_RM(2));   // addiu v0, v0, 1
    psx_cu_alu(cpu, 0x24420001, 2, R(2) + 1u, R(2), 1u);
    psx_cu_store(cpu, 0x800401A0, 0xAD0201AC);  // sw v0, 0x1AC(t0)
    psx_cu_insn(cpu, 0x800401A4, PSX_RM(31));   // jr ra
    PSX_JUMP_REG_BEGIN(R(31))
        psx_cu_insn(cpu, 0x800401A8, 0);  // nop (delay slot)
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// int ex_twice(int x) = 2 * x; its one block forces the precise slice.
void func_800401B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800401B4);

    PSX_BLOCK_F(cpu, 0x800401B4, 2, PSX_SLICE_FORCE);
    psx_cu_insn(cpu, 0x800401B4, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(R(31))
        psx_cu_insn(cpu, 0x800401B8, PSX_RM(2) | PSX_RM(4));  // addu v0, a0, a0 (delay slot)
        psx_cu_alu(cpu, 0x00841021, 2, R(4) + R(4), R(4), R(4));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
