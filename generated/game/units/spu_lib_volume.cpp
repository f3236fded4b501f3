// The game's SPU library unit, fragment "volume": the common attribute
// setter func_8008A938 (main volumes with their modes, the CD and external
// input volumes and switches). Its mode choice is a computed jump through
// the executable's tables at 0x80011C68 and 0x80011C88: this function runs
// natively up to a table jump and leaves there through the dispatcher,
// which continues in the entry stub of the case (the shared body
// psx_alias_body_8008A938, unit spu_attr, holds the routine again from the
// first case on).
//
// Registers: v1 = the mask, t2 = all (mask 0), a3 = the mode bits, t0 = the
// register file, a1 = the control register.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "spu_attr_rows.h"  // the block lists of the shared body
#include "spu_lib_rows.h"
#include "spu_lib_common.h"

using namespace spu;

#define R(n) cpu->gpr[n]

// Its resume switch takes every block of the routine: its own rows, the
// case blocks and the shared body's block starts.
void func_8008A938(CPUState* cpu) {
    psx_fn_prologue();
    switch (psx_fn_resume(cpu)) {
        PSX_RESUME_func_8008A938(PSX_RESUME_CASE)
        PSX_ALIAS_ENTRIES_psx_alias_body_8008A938(PSX_RESUME_CASE)
        PSX_RESUME_psx_alias_body_8008A938(PSX_RESUME_CASE)
        default:
            break;
    }
    g_psx_last_fn_entry = PSX_ENTRY_func_8008A938;

    PSX_BH_BLOCK(cpu, 0x8008A938, 5);
    psx_bh_lw(cpu, R(A0), V1, A0);
    set(cpu, SP, R(SP) - 16u, PSX_RM(SP));
    set(cpu, T2, psx_sltu(R(V1), 1u), PSX_RM(V1));
    step(cpu, PSX_RM(T2));  // bne t2, zero, 0x8008A960
    PSX_BRANCH_BEGIN(R(T2) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A960, 0x8008A94C)

    // Main volume left.
    PSX_BH_BLOCK(cpu, 0x8008A94C, 3);
    set(cpu, V0, R(V1) & 0x0001u, PSX_RM(V1));
    step(cpu, PSX_RM(V0));  // beq v0, zero, 0x8008AA14
    PSX_BRANCH_BEGIN(R(V0) == 0)
        set(cpu, V0, R(V1) & 0x0004u, PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8008AA14, 0x8008A958)

    PSX_BH_BLOCK(cpu, 0x8008A958, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, 0x8008A9C8
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A9C8, 0x8008A960)

    // The mode: 8 or more (any negative too) is taken as direct.
    PSX_BH_BLOCK(cpu, 0x8008A960, 5);
    psx_bh_lh(cpu, R(A0) + 8u, V0, A0);
    steps(cpu, 1);
    set(cpu, AT, psx_sltu(R(V0), 8u), PSX_RM(V0));
    step(cpu, PSX_RM(AT));  // beq at, zero, 0x8008A9C8
    PSX_BRANCH_BEGIN(R(AT) == 0)
        set(cpu, V0, R(V0) << 2, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8008A9C8, 0x8008A974)

    // The left mode table: out through the dispatcher to its case.
    PSX_BH_BLOCK(cpu, 0x8008A974, 7);
    set(cpu, AT, 0x80010000u);
    set(cpu, AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
    psx_bh_lw(cpu, R(AT) + 0x1C68u, V0, AT);
    steps(cpu, 2);
    step(cpu, PSX_RM(V0));  // jr v0
    PSX_JUMP_REG_BEGIN(R(V0))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    // Left sweep modes: each sets its mode bits and joins the clamp.
    // mode 1
    PSX_BH_BLOCK(cpu, 0x8008A990, 2);
    step(cpu, 0);  // j 0x8008A9D0
    set(cpu, A3, 0x8000u);
    PSX_GOTO(cpu, 0x8008A9D0);

    // mode 2
    PSX_BH_BLOCK(cpu, 0x8008A998, 2);
    step(cpu, 0);  // j 0x8008A9D0
    set(cpu, A3, 0x9000u);
    PSX_GOTO(cpu, 0x8008A9D0);

    // mode 3
    PSX_BH_BLOCK(cpu, 0x8008A9A0, 2);
    step(cpu, 0);  // j 0x8008A9D0
    set(cpu, A3, 0xA000u);
    PSX_GOTO(cpu, 0x8008A9D0);

    // mode 4
    PSX_BH_BLOCK(cpu, 0x8008A9A8, 2);
    step(cpu, 0);  // j 0x8008A9D0
    set(cpu, A3, 0xB000u);
    PSX_GOTO(cpu, 0x8008A9D0);

    // mode 5
    PSX_BH_BLOCK(cpu, 0x8008A9B0, 2);
    step(cpu, 0);  // j 0x8008A9D0
    set(cpu, A3, 0xC000u);
    PSX_GOTO(cpu, 0x8008A9D0);

    // mode 6
    PSX_BH_BLOCK(cpu, 0x8008A9B8, 2);
    step(cpu, 0);  // j 0x8008A9D0
    set(cpu, A3, 0xD000u);
    PSX_GOTO(cpu, 0x8008A9D0);

    // mode 7
    PSX_BH_BLOCK(cpu, 0x8008A9C0, 2);
    step(cpu, 0);  // j 0x8008A9D0
    set(cpu, A3, 0xE000u);
    PSX_GOTO(cpu, 0x8008A9D0);

    // mode 0 (and every mode outside 0..7): direct
    PSX_BH_BLOCK(cpu, 0x8008A9C8, 2);
    psx_bh_lhu(cpu, R(A0) + 4u, V0, A0);
    set(cpu, A3, 0);
    PSX_RUN_ON(cpu, 0x8008A9D0);

    PSX_BH_BLOCK(cpu, 0x8008A9D0, 2);
    step(cpu, PSX_RM(A3));  // beq a3, zero, 0x8008A9FC
    PSX_BRANCH_BEGIN(R(A3) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A9FC, 0x8008A9D8)

    // a sweep rate: clamped into 0..127
    PSX_BH_BLOCK(cpu, 0x8008A9D8, 5);
    psx_bh_lh(cpu, R(A0) + 4u, V0, A0);
    steps(cpu, 1);
    set(cpu, AT, psx_slt(R(V0), 128u), PSX_RM(V0));
    step(cpu, PSX_RM(AT));  // bne at, zero, 0x8008A9F0
    PSX_BRANCH_BEGIN(R(AT) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A9F0, 0x8008A9EC)

    PSX_BH_BLOCK(cpu, 0x8008A9EC, 1);
    set(cpu, V0, 127u);
    PSX_RUN_ON(cpu, 0x8008A9F0);

    PSX_BH_BLOCK(cpu, 0x8008A9F0, 2);
    step(cpu, PSX_RM(V0));  // bgez v0, 0x8008A9FC
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A9FC, 0x8008A9F8)

    PSX_BH_BLOCK(cpu, 0x8008A9F8, 1);
    set(cpu, V0, 0);
    PSX_RUN_ON(cpu, 0x8008A9FC);

    PSX_BH_BLOCK(cpu, 0x8008A9FC, 6);
    set(cpu, V0, R(V0) & 0x7FFFu, PSX_RM(V0));
    set(cpu, V0, R(V0) | R(A3), PSX_RM(V0) | PSX_RM(A3));
    lw_abs(cpu, kSpuRegsPtr, T0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008AA10, R(T0) + 384u, V0, T0);
    PSX_RUN_ON(cpu, 0x8008AA14);

    // Main volume right.
    PSX_BH_BLOCK(cpu, 0x8008AA14, 2);
    step(cpu, PSX_RM(T2));  // bne t2, zero, 0x8008AA2C
    PSX_BRANCH_BEGIN(R(T2) != 0)
        set(cpu, V0, R(V1) & 0x0002u, PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8008AA2C, 0x8008AA1C)

    PSX_BH_BLOCK(cpu, 0x8008AA1C, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, 0x8008AAE0
    PSX_BRANCH_BEGIN(R(V0) == 0)
        set(cpu, V0, R(V1) & 0x0008u, PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8008AAE0, 0x8008AA24)

    PSX_BH_BLOCK(cpu, 0x8008AA24, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, 0x8008AA94
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008AA94, 0x8008AA2C)

    PSX_BH_BLOCK(cpu, 0x8008AA2C, 5);
    psx_bh_lh(cpu, R(A0) + 10u, V0, A0);
    steps(cpu, 1);
    set(cpu, AT, psx_sltu(R(V0), 8u), PSX_RM(V0));
    step(cpu, PSX_RM(AT));  // beq at, zero, 0x8008AA94
    PSX_BRANCH_BEGIN(R(AT) == 0)
        set(cpu, V0, R(V0) << 2, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8008AA94, 0x8008AA40)

    // The right mode table: out through the dispatcher to its case.
    PSX_BH_BLOCK(cpu, 0x8008AA40, 7);
    set(cpu, AT, 0x80010000u);
    set(cpu, AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
    psx_bh_lw(cpu, R(AT) + 0x1C88u, V0, AT);
    steps(cpu, 2);
    step(cpu, PSX_RM(V0));  // jr v0
    PSX_JUMP_REG_BEGIN(R(V0))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    // Right sweep modes.
    // mode 1
    PSX_BH_BLOCK(cpu, 0x8008AA5C, 2);
    step(cpu, 0);  // j 0x8008AA9C
    set(cpu, A3, 0x8000u);
    PSX_GOTO(cpu, 0x8008AA9C);

    // mode 2
    PSX_BH_BLOCK(cpu, 0x8008AA64, 2);
    step(cpu, 0);  // j 0x8008AA9C
    set(cpu, A3, 0x9000u);
    PSX_GOTO(cpu, 0x8008AA9C);

    // mode 3
    PSX_BH_BLOCK(cpu, 0x8008AA6C, 2);
    step(cpu, 0);  // j 0x8008AA9C
    set(cpu, A3, 0xA000u);
    PSX_GOTO(cpu, 0x8008AA9C);

    // mode 4
    PSX_BH_BLOCK(cpu, 0x8008AA74, 2);
    step(cpu, 0);  // j 0x8008AA9C
    set(cpu, A3, 0xB000u);
    PSX_GOTO(cpu, 0x8008AA9C);

    // mode 5
    PSX_BH_BLOCK(cpu, 0x8008AA7C, 2);
    step(cpu, 0);  // j 0x8008AA9C
    set(cpu, A3, 0xC000u);
    PSX_GOTO(cpu, 0x8008AA9C);

    // mode 6
    PSX_BH_BLOCK(cpu, 0x8008AA84, 2);
    step(cpu, 0);  // j 0x8008AA9C
    set(cpu, A3, 0xD000u);
    PSX_GOTO(cpu, 0x8008AA9C);

    // mode 7
    PSX_BH_BLOCK(cpu, 0x8008AA8C, 2);
    step(cpu, 0);  // j 0x8008AA9C
    set(cpu, A3, 0xE000u);
    PSX_GOTO(cpu, 0x8008AA9C);

    // mode 0 (and every mode outside 0..7): direct
    PSX_BH_BLOCK(cpu, 0x8008AA94, 2);
    psx_bh_lhu(cpu, R(A0) + 6u, V0, A0);
    set(cpu, A3, 0);
    PSX_RUN_ON(cpu, 0x8008AA9C);

    PSX_BH_BLOCK(cpu, 0x8008AA9C, 2);
    step(cpu, PSX_RM(A3));  // beq a3, zero, 0x8008AAC8
    PSX_BRANCH_BEGIN(R(A3) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008AAC8, 0x8008AAA4)

    // a sweep rate: clamped into 0..127
    PSX_BH_BLOCK(cpu, 0x8008AAA4, 5);
    psx_bh_lh(cpu, R(A0) + 6u, V0, A0);
    steps(cpu, 1);
    set(cpu, AT, psx_slt(R(V0), 128u), PSX_RM(V0));
    step(cpu, PSX_RM(AT));  // bne at, zero, 0x8008AABC
    PSX_BRANCH_BEGIN(R(AT) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008AABC, 0x8008AAB8)

    PSX_BH_BLOCK(cpu, 0x8008AAB8, 1);
    set(cpu, V0, 127u);
    PSX_RUN_ON(cpu, 0x8008AABC);

    PSX_BH_BLOCK(cpu, 0x8008AABC, 2);
    step(cpu, PSX_RM(V0));  // bgez v0, 0x8008AAC8
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008AAC8, 0x8008AAC4)

    PSX_BH_BLOCK(cpu, 0x8008AAC4, 1);
    set(cpu, V0, 0);
    PSX_RUN_ON(cpu, 0x8008AAC8);

    PSX_BH_BLOCK(cpu, 0x8008AAC8, 6);
    set(cpu, V0, R(V0) & 0x7FFFu, PSX_RM(V0));
    set(cpu, V0, R(V0) | R(A3), PSX_RM(V0) | PSX_RM(A3));
    lw_abs(cpu, kSpuRegsPtr, T0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008AADC, R(T0) + 386u, V0, T0);
    PSX_RUN_ON(cpu, 0x8008AAE0);

    // CD volume left
    PSX_BH_BLOCK(cpu, 0x8008AAE0, 2);
    step(cpu, PSX_RM(T2));  // bne t2, zero, 0x8008AAF0
    PSX_BRANCH_BEGIN(R(T2) != 0)
        set(cpu, V0, R(V1) & 0x0040u, PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8008AAF0, 0x8008AAE8)

    PSX_BH_BLOCK(cpu, 0x8008AAE8, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, 0x8008AB04
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008AB04, 0x8008AAF0)

    PSX_BH_BLOCK(cpu, 0x8008AAF0, 5);
    lw_abs(cpu, kSpuRegsPtr, T0);
    psx_bh_lhu(cpu, R(A0) + 16u, V0, A0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008AB00, R(T0) + 0x1B0u, V0, T0);
    PSX_RUN_ON(cpu, 0x8008AB04);

    // CD volume right
    PSX_BH_BLOCK(cpu, 0x8008AB04, 2);
    step(cpu, PSX_RM(T2));  // bne t2, zero, 0x8008AB14
    PSX_BRANCH_BEGIN(R(T2) != 0)
        set(cpu, V0, R(V1) & 0x0080u, PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8008AB14, 0x8008AB0C)

    PSX_BH_BLOCK(cpu, 0x8008AB0C, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, 0x8008AB28
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008AB28, 0x8008AB14)

    PSX_BH_BLOCK(cpu, 0x8008AB14, 5);
    lw_abs(cpu, kSpuRegsPtr, T0);
    psx_bh_lhu(cpu, R(A0) + 18u, V0, A0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008AB24, R(T0) + 0x1B2u, V0, T0);
    PSX_RUN_ON(cpu, 0x8008AB28);

    // CD reverb: control register bit 0x4
    PSX_BH_BLOCK(cpu, 0x8008AB28, 2);
    step(cpu, PSX_RM(T2));  // bne t2, zero, 0x8008AB38
    PSX_BRANCH_BEGIN(R(T2) != 0)
        set(cpu, V0, R(V1) & 0x0100u, PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8008AB38, 0x8008AB30)

    PSX_BH_BLOCK(cpu, 0x8008AB30, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, 0x8008AB78
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008AB78, 0x8008AB38)

    PSX_BH_BLOCK(cpu, 0x8008AB38, 7);
    psx_bh_lw(cpu, R(A0) + 20u, V0, A0);
    lw_abs(cpu, kSpuRegsPtr, T0);
    steps(cpu, 1);
    psx_bh_lhu(cpu, R(T0) + kRegControl, A1, T0);
    step(cpu, PSX_RM(V0));  // bne v0, zero, 0x8008AB60
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008AB60, 0x8008AB54)

    PSX_BH_BLOCK(cpu, 0x8008AB54, 3);
    set(cpu, A1, R(A1) & 0xFFFBu, PSX_RM(A1));
    step(cpu, 0);  // j 0x8008AB68
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x8008AB68);

    PSX_BH_BLOCK(cpu, 0x8008AB60, 2);
    set(cpu, A1, R(A1) | 0x4u, PSX_RM(A1));
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8008AB68);

    PSX_BH_BLOCK(cpu, 0x8008AB68, 4);
    lw_abs(cpu, kSpuRegsPtr, T0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008AB74, R(T0) + kRegControl, A1, T0);
    PSX_RUN_ON(cpu, 0x8008AB78);

    // CD mix: control register bit 0x1
    PSX_BH_BLOCK(cpu, 0x8008AB78, 2);
    step(cpu, PSX_RM(T2));  // bne t2, zero, 0x8008AB88
    PSX_BRANCH_BEGIN(R(T2) != 0)
        set(cpu, V0, R(V1) & 0x0200u, PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8008AB88, 0x8008AB80)

    PSX_BH_BLOCK(cpu, 0x8008AB80, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, 0x8008ABD0
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008ABD0, 0x8008AB88)

    PSX_BH_BLOCK(cpu, 0x8008AB88, 7);
    psx_bh_lw(cpu, R(A0) + 24u, V0, A0);
    lw_abs(cpu, kSpuRegsPtr, T0);
    steps(cpu, 1);
    psx_bh_lhu(cpu, R(T0) + kRegControl, A1, T0);
    step(cpu, PSX_RM(V0));  // bne v0, zero, 0x8008ABB0
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008ABB0, 0x8008ABA4)

    PSX_BH_BLOCK(cpu, 0x8008ABA4, 3);
    set(cpu, A1, R(A1) & 0xFFFEu, PSX_RM(A1));
    step(cpu, 0);  // j 0x8008ABC0
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x8008ABC0);

    PSX_BH_BLOCK(cpu, 0x8008ABB0, 3);
    set(cpu, A1, R(A1) | 0x1u, PSX_RM(A1));
    step(cpu, 0);  // j 0x8008ABC0
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x8008ABC0);

    // an empty word no path reaches
    PSX_BH_BLOCK(cpu, 0x8008ABBC, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8008ABC0);

    PSX_BH_BLOCK(cpu, 0x8008ABC0, 4);
    lw_abs(cpu, kSpuRegsPtr, T0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008ABCC, R(T0) + kRegControl, A1, T0);
    PSX_RUN_ON(cpu, 0x8008ABD0);

    // external volume left
    PSX_BH_BLOCK(cpu, 0x8008ABD0, 2);
    step(cpu, PSX_RM(T2));  // bne t2, zero, 0x8008ABE0
    PSX_BRANCH_BEGIN(R(T2) != 0)
        set(cpu, V0, R(V1) & 0x0400u, PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8008ABE0, 0x8008ABD8)

    PSX_BH_BLOCK(cpu, 0x8008ABD8, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, 0x8008ABF4
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008ABF4, 0x8008ABE0)

    PSX_BH_BLOCK(cpu, 0x8008ABE0, 5);
    lw_abs(cpu, kSpuRegsPtr, T0);
    psx_bh_lhu(cpu, R(A0) + 28u, V0, A0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008ABF0, R(T0) + 0x1B4u, V0, T0);
    PSX_RUN_ON(cpu, 0x8008ABF4);

    // external volume right
    PSX_BH_BLOCK(cpu, 0x8008ABF4, 2);
    step(cpu, PSX_RM(T2));  // bne t2, zero, 0x8008AC04
    PSX_BRANCH_BEGIN(R(T2) != 0)
        set(cpu, V0, R(V1) & 0x0800u, PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8008AC04, 0x8008ABFC)

    PSX_BH_BLOCK(cpu, 0x8008ABFC, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, 0x8008AC18
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008AC18, 0x8008AC04)

    PSX_BH_BLOCK(cpu, 0x8008AC04, 5);
    lw_abs(cpu, kSpuRegsPtr, T0);
    psx_bh_lhu(cpu, R(A0) + 30u, V0, A0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008AC14, R(T0) + 0x1B6u, V0, T0);
    PSX_RUN_ON(cpu, 0x8008AC18);

    // external reverb: control register bit 0x8
    PSX_BH_BLOCK(cpu, 0x8008AC18, 2);
    step(cpu, PSX_RM(T2));  // bne t2, zero, 0x8008AC28
    PSX_BRANCH_BEGIN(R(T2) != 0)
        set(cpu, V0, R(V1) & 0x1000u, PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8008AC28, 0x8008AC20)

    PSX_BH_BLOCK(cpu, 0x8008AC20, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, 0x8008AC68
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008AC68, 0x8008AC28)

    PSX_BH_BLOCK(cpu, 0x8008AC28, 7);
    psx_bh_lw(cpu, R(A0) + 32u, V0, A0);
    lw_abs(cpu, kSpuRegsPtr, T0);
    steps(cpu, 1);
    psx_bh_lhu(cpu, R(T0) + kRegControl, A1, T0);
    step(cpu, PSX_RM(V0));  // bne v0, zero, 0x8008AC50
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008AC50, 0x8008AC44)

    PSX_BH_BLOCK(cpu, 0x8008AC44, 3);
    set(cpu, A1, R(A1) & 0xFFF7u, PSX_RM(A1));
    step(cpu, 0);  // j 0x8008AC58
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x8008AC58);

    PSX_BH_BLOCK(cpu, 0x8008AC50, 2);
    set(cpu, A1, R(A1) | 0x8u, PSX_RM(A1));
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8008AC58);

    PSX_BH_BLOCK(cpu, 0x8008AC58, 4);
    lw_abs(cpu, kSpuRegsPtr, T0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008AC64, R(T0) + kRegControl, A1, T0);
    PSX_RUN_ON(cpu, 0x8008AC68);

    // external mix: control register bit 0x2
    PSX_BH_BLOCK(cpu, 0x8008AC68, 2);
    step(cpu, PSX_RM(T2));  // bne t2, zero, 0x8008AC78
    PSX_BRANCH_BEGIN(R(T2) != 0)
        set(cpu, V0, R(V1) & 0x2000u, PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8008AC78, 0x8008AC70)

    PSX_BH_BLOCK(cpu, 0x8008AC70, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, 0x8008ACC0
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008ACC0, 0x8008AC78)

    PSX_BH_BLOCK(cpu, 0x8008AC78, 7);
    psx_bh_lw(cpu, R(A0) + 36u, V0, A0);
    lw_abs(cpu, kSpuRegsPtr, T0);
    steps(cpu, 1);
    psx_bh_lhu(cpu, R(T0) + kRegControl, A1, T0);
    step(cpu, PSX_RM(V0));  // bne v0, zero, 0x8008ACA0
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008ACA0, 0x8008AC94)

    PSX_BH_BLOCK(cpu, 0x8008AC94, 3);
    set(cpu, A1, R(A1) & 0xFFFDu, PSX_RM(A1));
    step(cpu, 0);  // j 0x8008ACB0
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x8008ACB0);

    PSX_BH_BLOCK(cpu, 0x8008ACA0, 3);
    set(cpu, A1, R(A1) | 0x2u, PSX_RM(A1));
    step(cpu, 0);  // j 0x8008ACB0
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x8008ACB0);

    // an empty word no path reaches
    PSX_BH_BLOCK(cpu, 0x8008ACAC, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8008ACB0);

    PSX_BH_BLOCK(cpu, 0x8008ACB0, 4);
    lw_abs(cpu, kSpuRegsPtr, T0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008ACBC, R(T0) + kRegControl, A1, T0);
    PSX_RUN_ON(cpu, 0x8008ACC0);

    PSX_BH_BLOCK(cpu, 0x8008ACC0, 3);
    set(cpu, SP, R(SP) + 16u, PSX_RM(SP));
    step(cpu, PSX_RM(RA));  // jr ra
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
