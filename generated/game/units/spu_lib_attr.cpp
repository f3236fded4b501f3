// The game's SPU attribute unit: the shared body of the common attribute
// setter (psx_alias_body_8008A938, the routine again from its first mode
// case on; its sixteen entry stubs are generated from the manifest), the
// common attribute getter and the voice key status routines.
//
// This unit's load helpers keep only base-register bits 1-4 of the mask,
// the only ones its loads pass.
#define PSX_CU_LOAD_CLEAR_MASK 0x0000001Eu
#include "runtime/core/compiled_unit.h"
#include "spu_attr_rows.h"
#include "spu_lib_common.h"

using namespace spu;

namespace {
constexpr u32 kRegCdL = 0x1B0u, kRegCdR = 0x1B2u, kRegExtL = 0x1B4u, kRegExtR = 0x1B6u;
constexpr u32 kRegLevelL = 0x1B8u, kRegLevelR = 0x1BAu;
constexpr u32 kRegEnvelope = 0x0Cu;
constexpr u32 kVoices = 24u, kLastVoice = 23u;
constexpr u32 kBadRange = 0xFFFFFFFDu;
}  // namespace

#define R(n) cpu->gpr[n]

// ---------------------------------------------------------------------------
// Common attribute setter, from its first mode case on
// ---------------------------------------------------------------------------

// Entered through a case stub (or resumed at a later block): registers as
// func_8008A938 left them (v1 = the mask, t2 = all, a0 = the record).
void psx_alias_body_8008A938(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8008A938, entry);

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

    PSX_ALIAS_END();
}

// ---------------------------------------------------------------------------
// Common attribute getter
// ---------------------------------------------------------------------------

// Splits the main volume in register vreg into its mode (into mreg) and its
// volume (back into vreg): bit 15 clear is mode 0, else the code in bits
// 15..12 (0xF reported as 7) with the low 12 bits. Each comparison is a
// branch of the guest's chain; 1 when a slice took a block.
static int decode_volume(CPUState* cpu, u32 vreg, u32 mreg, u32 pc) {
    const u32 v = R(vreg);
    set(cpu, AT, v & 0x8000u, PSX_RM(vreg));
    step(cpu, PSX_RM(AT));  // beq at, zero, direct
    set(cpu, mreg, 0);
    if (!(v & 0x8000u)) return exit_to(cpu, pc + 0x78u, 2);
    if (exit_to(cpu, pc + 12u, 4)) return 1;
    const u32 c = set(cpu, V0, v & 0xF000u, PSX_RM(vreg));
    set(cpu, vreg, v & 0x0FFFu, PSX_RM(vreg));
    // The guest's comparison tree, one branch (and block exit) per test.
    static constexpr u32 kOrder[][2] = {{0xB000u, 4}, {0xD000u, 6}, {0xE000u, 7}, {0xF000u, 7},
                                        {0xC000u, 5}, {0x9000u, 2}, {0xA000u, 3}, {0x8000u, 1}};
    u32 k = 0;
    auto compare = [&](u32 idx) -> int {
        set(cpu, AT, kOrder[idx][0]);
        step(cpu, PSX_RM(V0) | PSX_RM(AT));  // beq v0, at, mode
        steps(cpu, 1);
        ++k;
        return exit_to(cpu, pc + 16u + 8u * k, 2);
    };
    auto above = [&](u32 code) -> int {
        set(cpu, AT, psx_sltu(code, c), PSX_RM(V0));
        step(cpu, PSX_RM(AT));  // bne at, zero, higher
        steps(cpu, 1);
        ++k;
        return exit_to(cpu, pc + 16u + 8u * k, 2);
    };
    u32 mode = 0;
    if (compare(0)) return 1;
    if (c == 0xB000u) {
        mode = 4;
    } else {
        if (above(0xB000u)) return 1;
        if (c > 0xB000u) {
            if (compare(1)) return 1;
            if (c == 0xD000u) {
                mode = 6;
            } else {
                if (above(0xD000u)) return 1;
                if (c > 0xD000u) {
                    if (compare(2)) return 1;
                    if (c != 0xE000u && compare(3)) return 1;
                    mode = 7;
                } else {
                    if (compare(4)) return 1;
                    mode = 5;
                }
            }
        } else {
            if (compare(5)) return 1;
            if (c == 0x9000u) {
                mode = 2;
            } else {
                if (above(0x9000u)) return 1;
                if (c > 0x9000u) {
                    if (compare(6)) return 1;
                    mode = 3;
                } else {
                    if (compare(7)) return 1;
                    mode = 1;
                }
            }
        }
    }
    set(cpu, mreg, mode);
    return 0;
}

// A switch of the control register as the word 1 or 0.
static inline void store_switch(CPUState* cpu, u32 pc, u32 off, u32 bit) {
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    steps(cpu, 1);
    set(cpu, V0, R(V0) & bit, PSX_RM(V0));
    set(cpu, V0, psx_sltu(0, R(V0)), PSX_RM(V0));
    psx_bh_sw(cpu, pc, R(A0) + off, V0, A0);
}

// Reads the common attributes back into the record at a0 (offsets 4..39;
// the mask is left as it is).
void func_8008ACCC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008ACCC);

    PSX_BH_BLOCK(cpu, 0x8008ACCC, 6);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegMainL, A3, V1);
    psx_bh_lhu(cpu, R(V1) + kRegMainR, T0, V1);
    steps(cpu, 1);
    if (decode_volume(cpu, A3, A1, 0x8008ACE4)) goto psx_fn_exit;
    if (decode_volume(cpu, T0, A2, 0x8008AD5C)) goto psx_fn_exit;
    PSX_RUN_ON(cpu, 0x8008ADD4);

    // Volumes of 0x4000 and above are negative 15-bit values.
    PSX_BH_BLOCK(cpu, 0x8008ADD4, 4);
    {
        u32 pc = 0x8008ADD4;
        for (u32 side = 0; side < 2; ++side) {
            const u32 reg = side ? T0 : A3;
            const u32 v = R(reg);
            set(cpu, V0, psx_sltu(v, 0x4000u), PSX_RM(reg));
            step(cpu, PSX_RM(V0));  // bne v0, zero, store
            steps(cpu, 1);
            if (!(v < 0x4000u)) {
                SPU_EXIT_TO(cpu, pc + 12u, 2);
                set(cpu, reg, v - 0x8000u, PSX_RM(reg));
            }
            SPU_EXIT_TO(cpu, pc + 16u, 2);
            psx_bh_sh(cpu, pc + 16u, R(A0) + 4u + 2u * side, reg, A0);
            pc += 0x14u;
        }
    }
    PSX_RUN_ON(cpu, 0x8008ADFC);

    PSX_BH_BLOCK(cpu, 0x8008ADFC, 60);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_sh(cpu, 0x8008AE04, R(A0) + 8u, A1, A0);
    psx_bh_sh(cpu, 0x8008AE08, R(A0) + 10u, A2, A0);
    {
        static constexpr u32 regs[4] = {kRegLevelL, kRegLevelR, kRegCdL, kRegCdR};
        for (u32 k = 0; k < 4; ++k) {
            psx_bh_lhu(cpu, R(V1) + regs[k], V0, V1);
            steps(cpu, 1);
            psx_bh_sh(cpu, 0x8008AE14 + 12u * k, R(A0) + 12u + 2u * k, V0, A0);
        }
    }
    store_switch(cpu, 0x8008AE60, 20u, 0x4u);
    store_switch(cpu, 0x8008AE84, 24u, 0x1u);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegExtL, V0, V1);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008AE98, R(A0) + 28u, V0, A0);
    psx_bh_lhu(cpu, R(V1) + kRegExtR, V0, V1);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008AEA4, R(A0) + 30u, V0, A0);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    steps(cpu, 1);
    set(cpu, V0, R(V0) & 0x8u, PSX_RM(V0));
    set(cpu, V0, psx_sltu(0, R(V0)), PSX_RM(V0));
    psx_bh_sw(cpu, 0x8008AEB8, R(A0) + 32u, V0, A0);
    store_switch(cpu, 0x8008AEDC, 36u, 0x2u);
    step(cpu, PSX_RM(RA));  // jr ra
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Voice key status
// ---------------------------------------------------------------------------

// The status code of voice t1 into byte t2 + t1: 1 keyed on and sounding,
// 2 keyed off and sounding, 3 keyed on at envelope 0, 0 off and silent.
// Both state words are read again for every voice. 1 when a slice took a
// block.
static int voice_code(CPUState* cpu, u32 pc) {
    const u32 base = lw_abs(cpu, kSpuRegsPtr, V1);
    const u32 mask = lw_abs(cpu, kKeyStatus, V0);
    set(cpu, A3, 1u << (R(T1) & 31u), PSX_RM(T1));
    set(cpu, A3, R(A3) & mask, PSX_RM(A3) | PSX_RM(V0));
    set(cpu, V1, base + (R(T1) << 4), PSX_RM(V1) | PSX_RM(T1));
    const u32 env = psx_bh_lhu(cpu, R(V1) + kRegEnvelope, V0, V1);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));  // beq v0, zero, silent
    steps(cpu, 1);
    if (exit_to(cpu, env ? pc + 0x30u : pc + 0x48u, 4)) return 1;
    const bool on = R(A3) != 0;
    step(cpu, PSX_RM(A3));  // beq a3, zero, ...
    set(cpu, V0, env ? (on ? 1u : 2u) : (on ? 3u : 0u));
    if (exit_to(cpu, pc + 0x60u, 3)) return 1;
    psx_bh_sb(cpu, pc + 0x64u, R(T2) + R(T1), V0, T2);
    return 0;
}

// Codes of voices a0..a1 (clamped into 0..23) into bytes a2 + v; -3 for a
// bad range, nothing written.
void func_8008AFCC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008AFCC);

    PSX_BH_BLOCK(cpu, 0x8008AFCC, 12);
    {
        step(cpu, PSX_RM(A0));  // bgez a0, ...
        steps(cpu, 1);
        if (static_cast<i32>(R(A0)) < 0) {
            SPU_EXIT_TO(cpu, 0x8008AFD4, 1);
            set(cpu, A0, 0);
        } else {
            SPU_EXIT_TO(cpu, 0x8008AFD8, 3);
        }
        set(cpu, V0, psx_slt(kLastVoice, R(A0)), PSX_RM(A0));
        step(cpu, PSX_RM(V0));  // bne v0, zero, bad
        steps(cpu, 1);
        if (R(V0)) PSX_GOTO(cpu, 0x8008B094);
        SPU_EXIT_TO(cpu, 0x8008AFE4, 3);
        set(cpu, V0, psx_slt(kLastVoice, R(A1)), PSX_RM(A1));
        step(cpu, PSX_RM(V0));  // beq v0, zero, ...
        steps(cpu, 1);
        SPU_EXIT_TO(cpu, R(V0) ? 0x8008AFF0 : 0x8008AFF4, 3);
        if (R(V0)) set(cpu, A1, kLastVoice);
        step(cpu, PSX_RM(A1));  // bltz a1, bad
        steps(cpu, 1);
        if (static_cast<i32>(R(A1)) < 0) PSX_GOTO(cpu, 0x8008B094);
        SPU_EXIT_TO(cpu, 0x8008AFFC, 3);
        set(cpu, V0, psx_slt(R(A1), R(A0)), PSX_RM(A1) | PSX_RM(A0));
        step(cpu, PSX_RM(V0));  // bne v0, zero, bad
        steps(cpu, 1);
        if (R(V0)) PSX_GOTO(cpu, 0x8008B094);
        set(cpu, T1, R(A0), PSX_RM(A0));
        set(cpu, T2, R(A2), PSX_RM(A2));
    }
    SPU_EXIT_TO(cpu, 0x8008B00C, 26);
    for (;;) {
        if (voice_code(cpu, 0x8008B00C)) goto psx_fn_exit;
        set(cpu, T1, R(T1) + 1u, PSX_RM(T1));
        set(cpu, V0, psx_slt(R(A1), R(T1)), PSX_RM(A1) | PSX_RM(T1));
        step(cpu, PSX_RM(V0));  // beq v0, zero, voice
        steps(cpu, 1);
        if (R(V0)) break;
        SPU_EXIT_TO(cpu, 0x8008B00C, 26);
    }
    PSX_GOTO(cpu, 0x8008B08C);

    PSX_BH_BLOCK(cpu, 0x8008B08C, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8008B094, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, kBadRange);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Codes of all 24 voices into bytes a0 + v; v0 = 0.
void func_8008B09C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008B09C);

    PSX_BH_BLOCK(cpu, 0x8008B09C, 2);
    set(cpu, T1, 0);
    set(cpu, T2, R(A0), PSX_RM(A0));
    SPU_EXIT_TO(cpu, 0x8008B0A4, 26);
    for (;;) {
        if (voice_code(cpu, 0x8008B0A4)) goto psx_fn_exit;
        set(cpu, T1, R(T1) + 1u, PSX_RM(T1));
        set(cpu, V0, psx_slt(R(T1), kVoices), PSX_RM(T1));
        step(cpu, PSX_RM(V0));  // bne v0, zero, voice
        steps(cpu, 1);
        if (!R(V0)) break;
        SPU_EXIT_TO(cpu, 0x8008B0A4, 26);
    }
    PSX_GOTO(cpu, 0x8008B11C);

    PSX_BH_BLOCK(cpu, 0x8008B11C, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
