// The game unit "game_player", fragment "flag": the flag set and clear
// trigger. The owner func_80038384 reads the record's selector (parameter
// 1) and jumps through the game's case table at 0x800103F4 to one of ten
// case entries (shared body psx_alias_body_80038384), each naming one flag
// word or flag array; the bit number is parameter 2 and parameter 3 says
// set (non-zero) or clear (0). A selector of 10 or more skips the table
// and changes the word that a1 addresses, as the game does.
#include "game_task_frame.h"
#include "game_player_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kFlagCaseTable = 0x800103F4u;
constexpr u32 kFlagSelectors = 10u;

// A case: the word or array base into v0 (lui, addiu).
inline void flag_base(CPUState* cpu, u32 base) {
    R(V0) = hi16(base);
    R(V0) = R(V0) + psx_sext16(base & 0xFFFFu);
}

// The array word of the bit: v0 += 4 * (parameter 2 >> 5).
inline void flag_index(CPUState* cpu) {
    psx_bh_lhu(cpu, R(A0) + kTrigParam2, V1, A0);
    R(V1) = (R(V1) >> 5) << 2;
    R(V0) = R(V0) + R(V1);
}

// The mask into t0, parameter 3 into t1, the word at v0 into v1.
inline void flag_mask(CPUState* cpu) {
    psx_bh_lhu(cpu, R(A0) + kTrigParam2, V1, A0);
    R(T0) = 0x80000000u;
    R(V1) = R(V1) & 31u;
    R(T0) = R(T0) >> R(V1);
    psx_bh_lhu(cpu, R(A0) + kTrigParam3, T1, A0);
    psx_bh_lw(cpu, R(V0), V1, V0);
}

inline void flag_set(CPUState* cpu, u32 pc) {
    R(V1) = R(V1) | R(T0);
    psx_bh_sw(cpu, pc + 4u, R(V0), V1, V0);
}

inline void flag_clear(CPUState* cpu, u32 pc) {
    R(T0) = ~R(T0);
    R(V1) = R(V1) & R(T0);
    psx_bh_sw(cpu, pc + 8u, R(V0), V1, V0);
}

}  // namespace

void func_80038384(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80038384);

    PSX_BH_BLOCK(cpu, 0x80038384, 4);
    psx_bh_lhu(cpu, R(A0) + kTrigParam1, T2, A0);
    R(V1) = R(T2) < kFlagSelectors ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
        R(V0) = R(A1);  // the word a1 addresses, for a selector past the table
    PSX_BRANCH_END(cpu, 0x8003845C, 0x80038394)

    PSX_BH_BLOCK(cpu, 0x80038394, 7);
    R(T2) = R(T2) << 2;
    R(AT) = hi16(kFlagCaseTable) + R(T2);
    psx_bh_lw(cpu, kFlagCaseTable + R(T2), T2, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(T2))
    PSX_JUMP_REG_END(cpu)

    // A selector past the table: the common set or clear on a1's word.
    PSX_BH_BLOCK(cpu, 0x8003845C, 8);
    flag_mask(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T1) == 0)
    PSX_BRANCH_END(cpu, 0x8003848C, 0x8003847C)

    PSX_BH_BLOCK(cpu, 0x8003847C, 4);
    flag_set(cpu, 0x8003847C);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8003848C, 6);
    flag_clear(cpu, 0x8003848C);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

void psx_alias_body_80038384(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80038384, entry);

    PSX_BH_BLOCK(cpu, 0x800383B0, 4);  // array at 0x800C8700
    flag_base(cpu, 0x800C8700u);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80038448);

    PSX_BH_BLOCK(cpu, 0x800383C0, 4);  // array at 0x800C8694
    flag_base(cpu, 0x800C8694u);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80038448);

    PSX_BH_BLOCK(cpu, 0x800383D0, 4);  // array at 0x800C86B4
    flag_base(cpu, 0x800C86B4u);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80038448);

    PSX_BH_BLOCK(cpu, 0x800383E0, 4);  // array at 0x800C86BC
    flag_base(cpu, 0x800C86BCu);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80038448);

    PSX_BH_BLOCK(cpu, 0x800383F0, 4);  // array at 0x800C3008
    flag_base(cpu, 0x800C3008u);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80038448);

    PSX_BH_BLOCK(cpu, 0x80038400, 3);  // the single word GameFlagWords[0]
    flag_base(cpu, 0x800C3000u);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003845C);

    PSX_BH_BLOCK(cpu, 0x8003840C, 3);  // the single word at 0x800CAB00
    flag_base(cpu, 0x800CAB00u);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003845C);

    PSX_BH_BLOCK(cpu, 0x80038418, 4);  // array at 0x800C86DC
    flag_base(cpu, 0x800C86DCu);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80038448);

    PSX_BH_BLOCK(cpu, 0x80038428, 4);  // array at 0x800C8710
    flag_base(cpu, 0x800C8710u);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80038448);

    PSX_BH_BLOCK(cpu, 0x80038438, 4);  // array at 0x800B8F60
    flag_base(cpu, 0x800B8F60u);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80038448);

    // Arrays: the word of the bit.
    PSX_BH_BLOCK(cpu, 0x80038448, 5);
    flag_index(cpu);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8003845C);

    // Set or clear the bit in the word at v0.
    PSX_BH_BLOCK(cpu, 0x8003845C, 8);
    flag_mask(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T1) == 0)
    PSX_BRANCH_END(cpu, 0x8003848C, 0x8003847C)

    PSX_BH_BLOCK(cpu, 0x8003847C, 4);
    flag_set(cpu, 0x8003847C);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8003848C, 6);
    flag_clear(cpu, 0x8003848C);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}
