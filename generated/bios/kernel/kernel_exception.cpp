// The compiled RAM kernel's exception path: the exception entry with its
// register save and chain walk, the return from exception, the default
// exit, and the chain routine that turns system calls and other exceptions
// into context changes and events.
//
// The entry's two patch ranges (0x27B4-0x27E3, 0x281C-0x282B) are written
// instruction by instruction from their known words; before each of those
// instructions the whole range is compared with those words, and a range a
// game has rewritten hands the instruction's address to the dispatcher,
// which runs the guest's words instead.
#include "kernel_core.h"
#include "kernel_exception_rows.h"
#include "runtime/devices/exceptions.h"

using namespace psx_kernel;

namespace {

constexpr u32 kPatch1Lo = 0x27B4u;
constexpr u32 kPatch1[12] = {0x00000000u, 0x00000000u, 0x241A0100u, 0x8F5A0008u, 0x00000000u, 0x8F5A0000u,
                             0x00000000u, 0x235A0008u, 0xAF410004u, 0xAF420008u, 0xAF43000Cu, 0xAF5F007Cu};
constexpr u32 kPatch2Lo = 0x281Cu;
constexpr u32 kPatch2[4] = {0u, 0u, 0u, 0u};

// Exception stack word, default-exit jump buffer pointer.
constexpr u32 kExceptionStack = 0x4B84u;
constexpr u32 kJumpBufferPtr = 0x4BF8u;
// The first word a GTE command has in bits 31-25 (0100101), seen as (word >> 24) & 0xFE.
constexpr u32 kGteCommandTop = 0x4Au;
// Exception code of a system call, times 4.
constexpr u32 kCauseSyscall = 0x20u;

int patch_range_intact(CPUState* cpu, u32 lo, const u32* words, u32 n) {
    for (u32 i = 0; i < n; ++i)
        if (cpu->read_word(lo + 4u * i) != words[i]) return 0;
    return 1;
}

}  // namespace

// Before each instruction of a patch range: a rewritten range hands this
// instruction's address to the dispatcher.
#define PATCH1_GUARD(cpu, ram) \
    if (!patch_range_intact((cpu), kPatch1Lo, kPatch1, 12)) PSX_LEAVE(cpu, static_cast<u32>(ram))
#define PATCH2_GUARD(cpu, ram) \
    if (!patch_range_intact((cpu), kPatch2Lo, kPatch2, 4)) PSX_LEAVE(cpu, static_cast<u32>(ram))

// RAM 0x279C: v0 = Cause, v1 = EPC.
void VidaVIVO_func_0000279C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000279C);
    PSX_BH_BLOCK(cpu, 0xBFC20770, 4);
    R(V0) = cpu->cop0[PSX_COP0_CAUSE];
    R(V1) = cpu->cop0[PSX_COP0_EPC];
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// RAM 0x27AC: the exception entry, 0x27AC-0x280F.
void VidaVIVO_func_000027AC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000027AC);

    PSX_BLOCK(cpu, 0xBFC20780, 14);
    psx_cu_insn(cpu, 0xBFC20780, 0);  // nop
    psx_cu_insn(cpu, 0xBFC20784, 0);  // nop
    PATCH1_GUARD(cpu, 0x27B4);
    psx_cu_insn(cpu, 0xBFC20788, 0);  // nop
    PATCH1_GUARD(cpu, 0x27B8);
    psx_cu_insn(cpu, 0xBFC2078C, 0);  // nop
    PATCH1_GUARD(cpu, 0x27BC);
    psx_cu_insn(cpu, 0xBFC20790, PSX_RM(K0));  // addiu k0, zero, 0x100
    R(K0) = kTableChainHeads;
    PATCH1_GUARD(cpu, 0x27C0);
    psx_cu_load(cpu, 0xBFC20794, 0x8F5A0008u);  // lw k0, 8(k0)
    PATCH1_GUARD(cpu, 0x27C4);
    psx_cu_insn(cpu, 0xBFC20798, 0);  // nop
    PATCH1_GUARD(cpu, 0x27C8);
    psx_cu_load(cpu, 0xBFC2079C, 0x8F5A0000u);  // lw k0, 0(k0)
    PATCH1_GUARD(cpu, 0x27CC);
    psx_cu_insn(cpu, 0xBFC207A0, 0);  // nop
    PATCH1_GUARD(cpu, 0x27D0);
    psx_cu_insn(cpu, 0xBFC207A4, PSX_RM(K0));  // addi k0, k0, 8
    PSX_K_ADD(cpu, K0, R(K0), 8u);
    PATCH1_GUARD(cpu, 0x27D4);
    psx_cu_store(cpu, 0xBFC207A8, 0xAF410004u);  // sw at, 4(k0)
    PATCH1_GUARD(cpu, 0x27D8);
    psx_cu_store(cpu, 0xBFC207AC, 0xAF420008u);  // sw v0, 8(k0)
    PATCH1_GUARD(cpu, 0x27DC);
    psx_cu_store(cpu, 0xBFC207B0, 0xAF43000Cu);  // sw v1, 0xC(k0)
    PATCH1_GUARD(cpu, 0x27E0);
    psx_cu_store(cpu, 0xBFC207B4, 0xAF5F007Cu);  // sw ra, 0x7C(k0)

    PSX_BH_BLOCK(cpu, 0xBFC207B8, 2);  // jal 0x279C; nop
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x279Cu, 0x27ECu);

    // Return row: an interrupt checks whether EPC holds a GTE command.
    PSX_BH_BLOCK(cpu, 0xBFC207C0, 3);
    R(V0) &= 0x3Cu;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) PSX_LEAVE(cpu, 0x2818u);

    PSX_BH_BLOCK(cpu, 0xBFC207CC, 6);
    PSX_BH_LW_CHECKED(cpu, 0xBFC207CCu, R(V1), V0, V1);
    R(V0) = (R(V0) >> 24) & 0xFEu;
    R(AT) = kGteCommandTop;
    PSX_CYC_ESTIMATE(5);
    // bne v0, at, 0x2818 (delay slot 0x2810: nop)
    PSX_LEAVE(cpu, R(V0) != R(AT) ? 0x2818u : 0x2814u);

    PSX_FN_END();
}

// RAM 0x2810: the rest of the save, the stack switch and the chain walk.
void VidaVIVO_func_00002810(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002810);

    PSX_BH_BLOCK(cpu, 0xBFC207E4, 1);  // nop
    PSX_CYC_ESTIMATE(1);

    PSX_BH_BLOCK(cpu, 0xBFC207E8, 1);  // addi v1, v1, 4: the GTE command has run
    PSX_CYC_ESTIMATE(1);
    PSX_K_ADD(cpu, V1, R(V1), 4u);

    PSX_BLOCK(cpu, 0xBFC207EC, 5);
    psx_cu_store(cpu, 0xBFC207EC, 0xAF430080u);  // sw v1, 0x80(k0): resume address
    PATCH2_GUARD(cpu, 0x281C);
    psx_cu_insn(cpu, 0xBFC207F0, 0);
    PATCH2_GUARD(cpu, 0x2820);
    psx_cu_insn(cpu, 0xBFC207F4, 0);
    PATCH2_GUARD(cpu, 0x2824);
    psx_cu_insn(cpu, 0xBFC207F8, 0);
    PATCH2_GUARD(cpu, 0x2828);
    psx_cu_insn(cpu, 0xBFC207FC, 0);

    // Twelve nops, then the rest of the registers, SR, Cause, hi and lo.
    PSX_BH_BLOCK(cpu, 0xBFC20800, 53);
    PSX_CYC_ESTIMATE(12);
    {
        const u32 k0 = R(K0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC20830, k0 + 0x10u, A0, K0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC20834, k0 + 0x14u, A1, K0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC20838, k0 + 0x18u, A2, K0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC2083C, k0 + 0x1Cu, A3, K0);
        R(A0) = cpu->cop0[PSX_COP0_SR];
        PSX_CYC_ESTIMATE(1);
        PSX_BH_SW_CHECKED(cpu, 0xBFC20844, k0 + 0x8Cu, A0, K0);
        R(A1) = cpu->cop0[PSX_COP0_CAUSE];
        PSX_CYC_ESTIMATE(1);
        PSX_BH_SW_CHECKED(cpu, 0xBFC2084C, k0 + 0x90u, A1, K0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC20850, k0 + 0x6Cu, K1, K0);
        u32 pc = 0xBFC20854;
        for (u32 r = S0; r <= S7; ++r, pc += 4) PSX_BH_SW_CHECKED(cpu, pc, k0 + 4u * r, r, K0);
        for (u32 r = T0; r <= T7; ++r, pc += 4) PSX_BH_SW_CHECKED(cpu, pc, k0 + 4u * r, r, K0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC20894, k0 + 0x60u, T8, K0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC20898, k0 + 0x64u, T9, K0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC2089C, k0 + 0x70u, GP, K0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC208A0, k0 + 0x74u, SP, K0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC208A4, k0 + 0x78u, FP, K0);
        R(A0) = cpu->hi;
        PSX_CYC_ESTIMATE(1);
        PSX_BH_SW_CHECKED(cpu, 0xBFC208AC, k0 + 0x84u, A0, K0);
        R(A0) = cpu->lo;
        PSX_CYC_ESTIMATE(1);
        PSX_BH_SW_CHECKED(cpu, 0xBFC208B4, k0 + 0x88u, A0, K0);
    }
    // The kernel's exception stack and the chain-head table.
    PSX_BH_LW_CHECKED(cpu, 0xBFC20800u, kExceptionStack, SP, ZR);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20800u, kTableChainHeads, S3, ZR);
    R(GP) = 0;
    R(FP) = R(SP);
    PSX_CYC_ESTIMATE(5);
    PSX_K_ADD(cpu, S4, R(S3), 0x20u);

    // One priority: its first node.
    PSX_BH_BLOCK(cpu, 0xBFC208D4, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC208D4u, R(S3), S6, S3);
    PSX_CYC_ESTIMATE(4);
    if (R(S6) == 0) PSX_GOTO(cpu, 0xBFC20938);

    // One node: its two routine words.
    PSX_BH_BLOCK(cpu, 0xBFC208E8, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC208E8u, R(S6) + 8u, S1, S6);
    PSX_BH_LW_CHECKED(cpu, 0xBFC208E8u, R(S6) + 4u, S0, S6);
    PSX_CYC_ESTIMATE(2);
    if (R(S1) == 0) PSX_GOTO(cpu, 0xBFC20928);

    PSX_BH_BLOCK(cpu, 0xBFC208F8, 4);  // four nops
    PSX_CYC_ESTIMATE(4);

    PSX_BH_BLOCK(cpu, 0xBFC20908, 2);  // jalr s1; nop
    PSX_CYC_ESTIMATE(2);
    PSX_CALL_REG(cpu, S1, 0x293Cu);

    PSX_BH_BLOCK(cpu, 0xBFC20910, 2);  // return point of the first routine
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC20928);

    PSX_BH_BLOCK(cpu, 0xBFC20918, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(S0) == 0) PSX_GOTO(cpu, 0xBFC20928);

    PSX_BH_BLOCK(cpu, 0xBFC20920, 2);  // jalr s0 with a0 = v0
    R(A0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL_REG(cpu, S0, 0x2954u);

    PSX_BH_BLOCK(cpu, 0xBFC20928, 4);  // return point of the second routine: the next node
    PSX_BH_LW_CHECKED(cpu, 0xBFC20928u, R(S6), S6, S6);
    PSX_CYC_ESTIMATE(3);
    if (R(S6) != 0) PSX_GOTO(cpu, 0xBFC208E8);

    // The next priority; the last branch's delay slot is the default
    // exit's first instruction (k0 = 0x100).
    PSX_BH_BLOCK(cpu, 0xBFC20938, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_K_ADD(cpu, S3, R(S3), 8u);
    R(K0) = kTableChainHeads;
    if (R(S3) != R(S4)) PSX_GOTO(cpu, 0xBFC208D4);
    PSX_LEAVE(cpu, 0x2970u);

    PSX_FN_END();
}

// RAM 0x296C: the default exit through the jump buffer named by 0x4BF8.
void VidaVIVO_func_0000296C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000296C);

    PSX_BH_BLOCK(cpu, 0xBFC20940, 1);
    R(K0) = kTableChainHeads;
    PSX_CYC_ESTIMATE(1);

    PSX_BH_BLOCK(cpu, 0xBFC20944, 21);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20944u, R(K0) + 8u, K0, K0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20944u, R(K0), K0, K0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20944u, kJumpBufferPtr, A0, ZR);
    R(A1) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_K_ADD(cpu, K0, R(K0), 8u);
    {
        const u32 b = R(A0);
        PSX_BH_LW_CHECKED(cpu, 0xBFC20944u, b + 0x00u, RA, A0);
        PSX_BH_LW_CHECKED(cpu, 0xBFC20944u, b + 0x2Cu, GP, A0);
        PSX_BH_LW_CHECKED(cpu, 0xBFC20944u, b + 0x04u, SP, A0);
        PSX_BH_LW_CHECKED(cpu, 0xBFC20944u, b + 0x08u, FP, A0);
        for (u32 r = S0; r <= S7; ++r) PSX_BH_LW_CHECKED(cpu, 0xBFC20944u, b + 0x0Cu + 4u * (r - S0), r, A0);
    }
    R(V0) = R(A1);
    PSX_CYC_ESTIMATE(3);  // move v0, a1; jr ra; nop
    psx_cu_block_exit(cpu, R(RA));
    cpu->pc = R(RA);
    psx_restore_state_escape();
    PSX_FN_EXIT();

    PSX_FN_END();
}

// RAM 0x29CC: return from exception into the current thread.
void VidaVIVO_func_000029CC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000029CC);

    PSX_BH_BLOCK(cpu, 0xBFC209A0, 45);
    R(K1) = kTableChainHeads;
    PSX_BH_LW_CHECKED(cpu, 0xBFC209A0u, R(K1) + 8u, K1, K1);
    PSX_BH_LW_CHECKED(cpu, 0xBFC209A0u, R(K1), K1, K1);
    PSX_BH_LW_CHECKED(cpu, 0xBFC209A0u, R(K1) + kTcbLo, V0, K1);
    R(K1) = R(K1) + 8u;
    cpu->lo = R(V0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC209A0u, R(K1) + kTcbHi - 8u, V1, K1);
    PSX_BH_LW_CHECKED(cpu, 0xBFC209A0u, R(K1) + kTcbEpc - 8u, K0, K1);
    cpu->hi = R(V1);
    PSX_BH_LW_CHECKED(cpu, 0xBFC209A0u, R(K1) + kTcbSr - 8u, A1, K1);
    PSX_BH_LW_CHECKED(cpu, 0xBFC209A0u, R(K1) + 4u, AT, K1);
    cpu->cop0[PSX_COP0_SR] = R(A1);
    {
        const u32 k1 = R(K1);
        static const u8 kOrder[] = {V0, V1, A0, A1, A2, A3, T0, T1, T2, T3, T4, T5, T6, T7,
                                    S0, S1, S2, S3, S4, S5, S6, S7, T8, T9, GP, SP, FP, RA};
        for (u8 r : kOrder) PSX_BH_LW_CHECKED(cpu, 0xBFC209A0u, k1 + 4u * r, r, K1);
        PSX_BH_LW_CHECKED(cpu, 0xBFC209A0u, k1 + 4u * K1, K1, K1);
    }
    PSX_CYC_ESTIMATE(12);
    {
        // jr k0 with RFE in its delay slot: the interrupt-enable and mode
        // stack pops (bits 3-0 from bits 5-2, bits 5-4 kept).
        u32& sr = cpu->cop0[PSX_COP0_SR];
        sr = (sr & ~0xFu) | ((sr >> 2) & 0xFu);
    }
    psx_rfe_mark_escape();
    psx_cu_block_exit(cpu, R(K0));
    cpu->pc = R(K0);
    PSX_FN_EXIT();

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// System calls and other exceptions (chain routine, RAM 0x1F6C-0x207B)
// ---------------------------------------------------------------------------

void VidaVIVO_func_00001F6C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001F6C);

    // T from the process block; an interrupt returns 0 at once.
    PSX_BH_BLOCK(cpu, 0xBFC1FF40, 9);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FF40u, kTableProcess, V0, ZR);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FF40u, R(V0), V0, V0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FF40u, R(V0) + kTcbCause, V1, V0);
    R(V1) &= 0x3Cu;
    PSX_CYC_ESTIMATE(6);
    if (R(V1) != 0) PSX_GOTO(cpu, 0xBFC1FF6C);

    PSX_BH_BLOCK(cpu, 0xBFC1FF64, 2);  // jr ra; move v0, zero
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC1FF6C, 5);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FF70, R(SP) + 0x14u, RA, SP);
    R(T0) = kCauseSyscall;
    PSX_CYC_ESTIMATE(4);
    if (R(V1) == R(T0)) PSX_GOTO(cpu, 0xBFC1FFA4);

    // Another exception: event 0xF0000010/0x1000, then kernel call A0:40h.
    PSX_BH_BLOCK(cpu, 0xBFC1FF80, 4);
    R(A0) = 0xF0000010u;
    R(A1) = 0x1000u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kDeliverEvent, 0x1FBCu);

    PSX_BH_BLOCK(cpu, 0xBFC1FF90, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FF90u, R(SP) + 0x14u, RA, SP);
    R(SP) += 0x18u;
    R(T2) = kVectorA0;
    R(T1) = 0x40u;
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, kVectorA0);

    // A system call: resume after it; dispatch on the saved a0.
    PSX_BH_BLOCK(cpu, 0xBFC1FFA4, 12);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FFA4u, R(V0) + kTcbEpc, V1, V0);
    R(V1) += 4u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FFB0, R(V0) + kTcbEpc, V1, V0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FFA4u, R(V0) + kTcbRegs + 4u * A0, T1, V0);
    R(T2) = 2;
    PSX_CYC_ESTIMATE(3);
    {
        const int is2 = R(T1) == R(T2);
        R(T3) = R(T1) < 3u ? 1u : 0u;  // delay slot
        if (is2) PSX_LEAVE(cpu, 0x2044u);
    }
    PSX_CYC_ESTIMATE(2);
    {
        const int ge3 = R(T3) == 0;
        R(T2) = 1;  // delay slot
        if (ge3) PSX_LEAVE(cpu, 0x2008u);
    }
    PSX_CYC_ESTIMATE(1);
    {
        const int is1 = R(T1) == R(T2);
        PSX_BH_LW_CHECKED(cpu, 0xBFC1FFA4u, R(V0) + kTcbSr, T4, V0);  // delay slot
        if (is1) PSX_LEAVE(cpu, 0x2058u);
    }
    PSX_K_NEXT(cpu, 0x2000u);

    PSX_FN_END();
}

// Code 0: b 0x2070.
void VidaVIVO_func_00002000(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002000);
    PSX_BH_BLOCK(cpu, 0xBFC1FFD4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0x2070u);
    PSX_FN_END();
}

void VidaVIVO_func_00002004(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002004);
    PSX_BH_BLOCK(cpu, 0xBFC1FFD8, 1);  // nop
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x2008u);
    PSX_FN_END();
}

// Codes 3 and up.
void VidaVIVO_func_00002008(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002008);
    PSX_BH_BLOCK(cpu, 0xBFC1FFDC, 1);
    R(T2) = 3;
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x200Cu);
    PSX_FN_END();
}

void VidaVIVO_func_0000200C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000200C);
    PSX_BH_BLOCK(cpu, 0xBFC1FFE0, 2);  // bne t1, t2, 0x2030; nop
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(T1) != R(T2) ? 0x2030u : 0x2014u);
    PSX_FN_END();
}

void VidaVIVO_func_00002010(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002010);
    PSX_BH_BLOCK(cpu, 0xBFC1FFE4, 1);  // nop
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x2014u);
    PSX_FN_END();
}

// Code 3: the caller's a1 becomes the current thread; the caller sees v0 = 1.
void VidaVIVO_func_00002014(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002014);
    PSX_BH_BLOCK(cpu, 0xBFC1FFE8, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FFE8u, R(V0) + kTcbRegs + 4u * A1, T4, V0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FFE8u, kTableProcess, T5, ZR);
    R(T6) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x2020u);
    PSX_FN_END();
}

void VidaVIVO_func_00002020(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002020);
    PSX_BH_BLOCK(cpu, 0xBFC1FFF4, 4);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FFF4, R(T5), T4, T5);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FFF8, R(V0) + kTcbRegs + 4u * V0, T6, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0x2070u);
    PSX_FN_END();
}

// Codes 4 and up: event 0xF0000010/0x4000.
void VidaVIVO_func_00002030(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002030);
    PSX_BH_BLOCK(cpu, 0xBFC20004, 4);
    R(A0) = 0xF0000010u;
    R(A1) = 0x4000u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kDeliverEvent, 0x2040u);
    PSX_FN_END();
}

void VidaVIVO_func_0000203C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000203C);
    PSX_BH_BLOCK(cpu, 0xBFC20010, 1);
    R(A1) = 0x4000u;
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x2040u);
    PSX_FN_END();
}

// Return row of the event; b 0x2070 (its delay slot reloads t4 = T.SR).
void VidaVIVO_func_00002040(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002040);
    PSX_BH_BLOCK(cpu, 0xBFC20014, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20014u, R(V0) + kTcbSr, T4, V0);
    PSX_LEAVE(cpu, 0x2070u);
    PSX_FN_END();
}

// Code 2: SR |= 0x404.
void VidaVIVO_func_00002044(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002044);
    PSX_BH_BLOCK(cpu, 0xBFC20018, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20018u, R(V0) + kTcbSr, T4, V0);
    R(T4) |= 0x404u;
    PSX_CYC_ESTIMATE(3);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20028, R(V0) + kTcbSr, T4, V0);
    PSX_LEAVE(cpu, 0x2070u);
    PSX_FN_END();
}

// Code 1 (t4 = T.SR): clear both bits ...
void VidaVIVO_func_00002058(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002058);
    PSX_BH_BLOCK(cpu, 0xBFC2002C, 2);
    R(T5) = R(T4) & 0x404u;
    R(T4) ^= R(T5);
    PSX_CYC_ESTIMATE(2);
    PSX_K_NEXT(cpu, 0x2060u);
    PSX_FN_END();
}

// ... v0 = 1 when both were set, then the new SR.
void VidaVIVO_func_00002060(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002060);
    PSX_BH_BLOCK(cpu, 0xBFC20034, 4);
    R(T5) ^= 0x404u;
    R(T5) = R(T5) < 1u ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BH_SW_CHECKED(cpu, 0xBFC2003C, R(V0) + kTcbRegs + 4u * V0, T5, V0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20040, R(V0) + kTcbSr, T4, V0);
    PSX_K_NEXT(cpu, 0x2070u);
    PSX_FN_END();
}

// Every system call ends in the return from exception.
void VidaVIVO_func_00002070(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002070);
    PSX_BH_BLOCK(cpu, 0xBFC20044, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kReturnFromException, 0x2078u);
    PSX_FN_END();
}

// RAM 0x207C: links the node 0x463C at priority a0.
void VidaVIVO_func_0000207C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000207C);
    PSX_BH_BLOCK(cpu, 0xBFC20050, 2);
    R(A1) = 0x463Cu;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, kChainLink);
    PSX_FN_END();
}
