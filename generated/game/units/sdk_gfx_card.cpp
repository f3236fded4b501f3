// The game's SDK library unit "sdk_gfx", fragment "card": the memory-card
// library. Kernel-call stubs for the card services, the clearing of a
// card's new-card state, the driver's set-up (with both kernel patches),
// start and stop, a busy wait, and the patches themselves: the hook copied
// over five words of the kernel's exception handler, the snippet swapped
// with five words of the kernel's vertical-blank acknowledge routine, and
// the three words written back at stop. The patch targets are found
// through the kernel's call tables and used as found.
#include "runtime/core/compiled_unit.h"
#include "sdk_gfx_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
constexpr u32 T6 = 14;
constexpr u32 kEnterCritical = 0x8005F6C8u, kLeaveCritical = 0x8005F6D8u;
constexpr u32 kVblankAckStub = 0x8005FC28u, kFlushCacheStub = 0x8005FCE8u;
constexpr u32 kSavedRa = 0x800AECBCu, kHandBack = 0x800AECC0u, kSavedRaStop = 0x800AECCCu;
constexpr u32 kHookEntry = 0x80061094u, kHookBody = 0x800610A8u, kSwapSnippet = 0x80061174u;
constexpr u32 kWriteBackWords = 0x8006129Cu;
constexpr u32 kSerialIrqBit = 0x80u;
constexpr u32 kWaitLoops = 0x320000u, kDelayLoops = 200u;
}  // namespace

#define R(n) cpu->gpr[n]

// The frame of the driver routines: 24 bytes, s0 at +16 (when kept) and ra.
static inline void card_frame_open(CPUState* cpu, u32 pc, u32 ra_off) {
    R(SP) -= 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, pc + 4u, R(SP) + ra_off, RA, SP);
}

static inline void card_frame_close(CPUState* cpu, u32 ra_off, bool s0) {
    psx_bh_lw(cpu, R(SP) + ra_off, RA, SP);
    if (s0) psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    R(SP) += 24u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(RA));
}

// Clear a card ports new-card state: kernel call A0:ABh.
void func_80060F30(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060F30);

    PSX_BLOCK(cpu, 0x80060F30, 3);
    psx_cu_insn(cpu, 0x80060F30, PSX_RM(T2));  // addiu t2, zero, 0xA0
    psx_cu_alu(cpu, 0x240A00A0, T2, 0xA0u, 0, 0xA0u);
    psx_cu_insn(cpu, 0x80060F34, PSX_RM(T2));  // jr t2
    PSX_JUMP_REG_BEGIN(R(T2))
        psx_cu_insn(cpu, 0x80060F38, PSX_RM(T1));  // addiu t1, zero, 0xAB (delay slot)
        psx_cu_alu(cpu, 0x240900AB, T1, 0xABu, 0, 0xABu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x80060F3C, 1);
    psx_cu_insn(cpu, 0x80060F3C, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_80060F40);

    PSX_FN_END();
}

// Card info: kernel call A0:ACh.
void func_80060F40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060F40);

    PSX_BLOCK(cpu, 0x80060F40, 3);
    psx_cu_insn(cpu, 0x80060F40, PSX_RM(T2));  // addiu t2, zero, 0xA0
    psx_cu_alu(cpu, 0x240A00A0, T2, 0xA0u, 0, 0xA0u);
    psx_cu_insn(cpu, 0x80060F44, PSX_RM(T2));  // jr t2
    PSX_JUMP_REG_BEGIN(R(T2))
        psx_cu_insn(cpu, 0x80060F48, PSX_RM(T1));  // addiu t1, zero, 0xAC (delay slot)
        psx_cu_alu(cpu, 0x240900AC, T1, 0xACu, 0, 0xACu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x80060F4C, 1);
    psx_cu_insn(cpu, 0x80060F4C, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_80060F50);

    PSX_FN_END();
}

// Write a card sector: kernel call B0:4Eh.
void func_80060F88(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060F88);

    PSX_BLOCK(cpu, 0x80060F88, 3);
    psx_cu_insn(cpu, 0x80060F88, PSX_RM(T2));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, T2, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x80060F8C, PSX_RM(T2));  // jr t2
    PSX_JUMP_REG_BEGIN(R(T2))
        psx_cu_insn(cpu, 0x80060F90, PSX_RM(T1));  // addiu t1, zero, 0x4E (delay slot)
        psx_cu_alu(cpu, 0x2409004E, T1, 0x4Eu, 0, 0x4Eu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x80060F94, 1);
    psx_cu_insn(cpu, 0x80060F94, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_80060F98);

    PSX_FN_END();
}

// Card-port status: kernel call B0:50h.
void func_80060F98(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060F98);

    PSX_BLOCK(cpu, 0x80060F98, 3);
    psx_cu_insn(cpu, 0x80060F98, PSX_RM(T2));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, T2, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x80060F9C, PSX_RM(T2));  // jr t2
    PSX_JUMP_REG_BEGIN(R(T2))
        psx_cu_insn(cpu, 0x80060FA0, PSX_RM(T1));  // addiu t1, zero, 0x50 (delay slot)
        psx_cu_alu(cpu, 0x24090050, T1, 0x50u, 0, 0x50u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x80060FA4, 1);
    psx_cu_insn(cpu, 0x80060FA4, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_80060FA8);

    PSX_FN_END();
}

// Card-driver set-up: kernel call B0:4Ah.
void func_80061064(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061064);

    PSX_BLOCK(cpu, 0x80061064, 3);
    psx_cu_insn(cpu, 0x80061064, PSX_RM(T2));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, T2, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x80061068, PSX_RM(T2));  // jr t2
    PSX_JUMP_REG_BEGIN(R(T2))
        psx_cu_insn(cpu, 0x8006106C, PSX_RM(T1));  // addiu t1, zero, 0x4A (delay slot)
        psx_cu_alu(cpu, 0x2409004A, T1, 0x4Au, 0, 0x4Au);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x80061070, 1);
    psx_cu_insn(cpu, 0x80061070, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_80061074);

    PSX_FN_END();
}

// Card-driver start: kernel call B0:4Bh.
void func_80061074(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061074);

    PSX_BLOCK(cpu, 0x80061074, 3);
    psx_cu_insn(cpu, 0x80061074, PSX_RM(T2));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, T2, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x80061078, PSX_RM(T2));  // jr t2
    PSX_JUMP_REG_BEGIN(R(T2))
        psx_cu_insn(cpu, 0x8006107C, PSX_RM(T1));  // addiu t1, zero, 0x4B (delay slot)
        psx_cu_alu(cpu, 0x2409004B, T1, 0x4Bu, 0, 0x4Bu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x80061080, 1);
    psx_cu_insn(cpu, 0x80061080, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_80061084);

    PSX_FN_END();
}

// Card-driver stop: kernel call B0:4Ch.
void func_80061084(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061084);

    PSX_BLOCK(cpu, 0x80061084, 3);
    psx_cu_insn(cpu, 0x80061084, PSX_RM(T2));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, T2, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x80061088, PSX_RM(T2));  // jr t2
    PSX_JUMP_REG_BEGIN(R(T2))
        psx_cu_insn(cpu, 0x8006108C, PSX_RM(T1));  // addiu t1, zero, 0x4C (delay slot)
        psx_cu_alu(cpu, 0x2409004C, T1, 0x4Cu, 0, 0x4Cu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x80061090, 1);
    psx_cu_insn(cpu, 0x80061090, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_80061094);

    PSX_FN_END();
}

// Clears the new-card state of the port a0: B0:50h, then a write of sector
// 63 from guest address 0 (B0:4Eh); returns B0:4Eh's result.
void func_80060F50(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060F50);

    PSX_BH_BLOCK(cpu, 0x80060F50, 5);
    R(SP) -= 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80060F54, R(SP) + 16u, S0, SP);
    R(S0) = R(A0);
    step(cpu, PSX_RM(S0) | PSX_RM(A0));
    step(cpu, PSX_RM(RA));
    psx_bh_sw(cpu, 0x80060F60, R(SP) + 20u, RA, SP);
    PSX_CALL(cpu, 0x80060F98, 0x80060F64);

    PSX_BH_BLOCK(cpu, 0x80060F64, 4);
    R(A0) = R(S0);
    step(cpu, PSX_RM(A0) | PSX_RM(S0));
    R(A1) = 63;
    step(cpu, PSX_RM(A1));
    step(cpu, PSX_RM(RA));
    R(A2) = 0;
    step(cpu, PSX_RM(A2));
    PSX_CALL(cpu, 0x80060F88, 0x80060F74);

    PSX_BH_BLOCK(cpu, 0x80060F74, 5);
    card_frame_close(cpu, 20u, true);
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Driver set-up with flag a0: B0:5Bh(0), then inside one critical section
// B0:4Ah(flag), the hook and the swapped snippet.
void func_80060FA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060FA8);

    PSX_BH_BLOCK(cpu, 0x80060FA8, 6);
    R(SP) -= 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80060FAC, R(SP) + 16u, S0, SP);
    R(S0) = R(A0);
    step(cpu, PSX_RM(S0) | PSX_RM(A0));
    psx_bh_sw(cpu, 0x80060FB4, R(SP) + 20u, RA, SP);
    step(cpu, PSX_RM(RA));
    R(A0) = 0;
    step(cpu, PSX_RM(A0));
    PSX_CALL(cpu, kVblankAckStub, 0x80060FC0);

    PSX_BH_BLOCK(cpu, 0x80060FC0, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kEnterCritical, 0x80060FC8);

    PSX_BH_BLOCK(cpu, 0x80060FC8, 2);
    step(cpu, PSX_RM(RA));
    R(A0) = R(S0);
    step(cpu, PSX_RM(A0) | PSX_RM(S0));
    PSX_CALL(cpu, 0x80061064, 0x80060FD0);

    PSX_BH_BLOCK(cpu, 0x80060FD0, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x800610EC, 0x80060FD8);

    PSX_BH_BLOCK(cpu, 0x80060FD8, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x800611A4, 0x80060FE0);

    PSX_BH_BLOCK(cpu, 0x80060FE0, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kLeaveCritical, 0x80060FE8);

    PSX_BH_BLOCK(cpu, 0x80060FE8, 5);
    card_frame_close(cpu, 20u, true);
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Driver start: B0:4Bh and B0:5Bh(0) inside a critical section.
void func_80060FFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060FFC);

    PSX_BH_BLOCK(cpu, 0x80060FFC, 4);
    card_frame_open(cpu, 0x80060FFC, 16u);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kEnterCritical, 0x8006100C);

    PSX_BH_BLOCK(cpu, 0x8006100C, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x80061074, 0x80061014);

    PSX_BH_BLOCK(cpu, 0x80061014, 2);
    step(cpu, PSX_RM(RA));
    R(A0) = 0;
    step(cpu, PSX_RM(A0));
    PSX_CALL(cpu, kVblankAckStub, 0x8006101C);

    PSX_BH_BLOCK(cpu, 0x8006101C, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kLeaveCritical, 0x80061024);

    PSX_BH_BLOCK(cpu, 0x80061024, 4);
    card_frame_close(cpu, 16u, false);
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Driver stop: B0:4Ch, the snippet swapped back out, the three words
// written back (the patch routines hold the critical section).
void func_80061034(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061034);

    PSX_BH_BLOCK(cpu, 0x80061034, 4);
    card_frame_open(cpu, 0x80061034, 16u);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x80061084, 0x80061044);

    PSX_BH_BLOCK(cpu, 0x80061044, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x800611A4, 0x8006104C);

    PSX_BH_BLOCK(cpu, 0x8006104C, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x80061234, 0x80061054);

    PSX_BH_BLOCK(cpu, 0x80061054, 4);
    card_frame_close(cpu, 16u, false);
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The hook as the executable stores it: the entry jumps to its body at
// 0x800610A8 (entered there by the patched kernel, through the dispatcher's
// other means). The body skips the rest of the kernel routine when the
// serial interrupt is masked off, else waits for the serial status's
// acknowledge bit to drop and hands back to the kernel at the saved address.
void func_80061094(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061094);

    PSX_BH_BLOCK(cpu, 0x80061094, 4);
    R(V0) = kHookBody;
    steps(cpu, 2);
    step(cpu, PSX_RM(V0));
    PSX_JUMP_REG_BEGIN(R(V0))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    // The entry's last word, then the body.
    PSX_BH_BLOCK(cpu, 0x800610A4, 6);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V1) + 0x1074u, V0, V1);
    steps(cpu, 1);
    R(V0) &= kSerialIrqBit;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800610E4, 0x800610BC)

    PSX_BH_BLOCK(cpu, 0x800610BC, 5);
    psx_bh_lw(cpu, R(V1) + 0x1044u, V0, V1);
    steps(cpu, 1);
    R(V0) &= kSerialIrqBit;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800610BC, 0x800610D0)

    PSX_BH_BLOCK(cpu, 0x800610D0, 5);
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kHandBack, V0, V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_JUMP_REG_BEGIN(R(V0))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x800610E4, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Returns through the ra saved in the library's word.
static inline void card_patch_return(CPUState* cpu, u32 saved) {
    R(AT) = 0x800B0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, saved, RA, AT);
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
}

// Copies the hook's five entry words over the kernel's exception handler at
// A + 0x28, A formed from the low halves of the two instruction words at
// R6 + 0x70 and R6 + 0x74 (R6 = C0 table entry 6); the hand-back address
// A + 0x3C is kept. The critical section stays open.
void func_800610EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800610EC);

    PSX_BH_BLOCK(cpu, 0x800610EC, 4);
    R(AT) = 0x800B0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_sw(cpu, 0x800610F0, kSavedRa, RA, AT);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kEnterCritical, 0x800610FC);

    PSX_BH_BLOCK(cpu, 0x800610FC, 3);
    step(cpu, PSX_RM(T2));
    step(cpu, PSX_RM(T2) | PSX_RM(RA));
    step(cpu, PSX_RM(T1));
    PSX_KCALL(cpu, T2, kVecB0, 0x56, 0x80061108);

    PSX_BH_BLOCK(cpu, 0x80061108, 14);
    psx_bh_lw(cpu, R(V0) + 0x18u, V0, V0);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0) + 0x70u, V1, V0);
    psx_bh_lw(cpu, R(V0) + 0x74u, A0, V0);
    R(V1) = (R(V1) & 0xFFFFu) << 16;
    steps(cpu, 2);
    R(A0) = R(V1) + (R(A0) & 0xFFFFu);
    steps(cpu, 2);
    R(A1) = kHookEntry;
    steps(cpu, 2);
    R(A2) = R(A0) + 0x28u;
    step(cpu, PSX_RM(A2) | PSX_RM(A0));
    R(A3) = 4;
    step(cpu, PSX_RM(A3));
    R(T0) = R(A0) + 0x3Cu;
    step(cpu, PSX_RM(T0) | PSX_RM(A0));
    R(AT) = 0x800B0000u;
    step(cpu, PSX_RM(AT));
    PSX_RUN_ON(cpu, 0x80061140);

    PSX_BH_BLOCK(cpu, 0x80061140, 6);
    psx_bh_lw(cpu, R(A1), V0, A1);
    R(A3) -= 1u;
    step(cpu, PSX_RM(A3));
    R(A1) += 4u;
    step(cpu, PSX_RM(A1));
    psx_bh_sw(cpu, 0x8006114C, R(A2), V0, A2);
    step(cpu, PSX_RM(A3));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A3)) >= 0)
        R(A2) += 4u;
        step(cpu, PSX_RM(A2));
    PSX_BRANCH_END(cpu, 0x80061140, 0x80061158)

    // The instruction cache flushed; the hand-back address kept in the delay slot.
    PSX_BH_BLOCK(cpu, 0x80061158, 2);
    step(cpu, PSX_RM(RA));
    psx_bh_sw(cpu, 0x8006115C, kHandBack, T0, AT);
    PSX_CALL(cpu, kFlushCacheStub, 0x80061160);

    PSX_BH_BLOCK(cpu, 0x80061160, 5);
    card_patch_return(cpu, kSavedRa);
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The swap snippet as the executable stores it (it calls its own entry;
// once swapped into the kernel, the kernel's five words run here instead),
// then the delay tail: 200 passes and back through ra.
void func_80061174(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061174);

    PSX_BH_BLOCK(cpu, 0x80061174, 4);
    R(T0) = kSwapSnippet;
    steps(cpu, 2);
    step(cpu, PSX_RM(T0) | PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(T0))
        R(RA) = 0x80061184u;
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80061184, 3);
    steps(cpu, 2);
    R(T0) = kDelayLoops;
    step(cpu, PSX_RM(T0));
    PSX_RUN_ON(cpu, 0x80061190);

    PSX_BH_BLOCK(cpu, 0x80061190, 3);
    R(T0) -= 1u;
    step(cpu, PSX_RM(T0));
    step(cpu, PSX_RM(T0));
    PSX_BRANCH_BEGIN(R(T0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061190, 0x8006119C)

    PSX_BH_BLOCK(cpu, 0x8006119C, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Swaps the snippet's five words with the kernel's at R5B + 0x9C8 (R5B = B0
// table entry 0x5B): a second call restores both. The critical section
// stays open.
void func_800611A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800611A4);

    PSX_BH_BLOCK(cpu, 0x800611A4, 4);
    R(AT) = 0x800B0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_sw(cpu, 0x800611A8, kSavedRa, RA, AT);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kEnterCritical, 0x800611B4);

    PSX_BH_BLOCK(cpu, 0x800611B4, 3);
    step(cpu, PSX_RM(T2));
    step(cpu, PSX_RM(T2) | PSX_RM(RA));
    step(cpu, PSX_RM(T1));
    PSX_KCALL(cpu, T2, kVecB0, 0x57, 0x800611C0);

    PSX_BH_BLOCK(cpu, 0x800611C0, 6);
    psx_bh_lw(cpu, R(V0) + 0x16Cu, V0, V0);
    R(A1) = kSwapSnippet;
    steps(cpu, 2);
    R(A2) = R(V0) + 0x9C8u;
    step(cpu, PSX_RM(A2) | PSX_RM(V0));
    R(A3) = 4;
    step(cpu, PSX_RM(A3));
    PSX_RUN_ON(cpu, 0x800611D8);

    PSX_BH_BLOCK(cpu, 0x800611D8, 6);
    psx_bh_lw(cpu, R(A2), V0, A2);
    psx_bh_lw(cpu, R(A1), V1, A1);
    psx_bh_sw(cpu, 0x800611E0, R(A1), V0, A1);
    psx_bh_sw(cpu, 0x800611E4, R(A2), V1, A2);
    R(A1) += 4u;
    R(A3) -= 1u;
    step(cpu, PSX_RM(A1) | PSX_RM(A3));
    R(A2) += 4u;
    step(cpu, PSX_RM(A2));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A3)) >= 0)
    PSX_BRANCH_END(cpu, 0x800611D8, 0x800611F0)

    PSX_BH_BLOCK(cpu, 0x800611F0, 3);
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kFlushCacheStub, 0x800611FC);

    PSX_BH_BLOCK(cpu, 0x800611FC, 5);
    card_patch_return(cpu, kSavedRa);
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// A busy wait of 3,276,800 loop passes (interrupts delivered between them).
void func_80061210(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061210);

    PSX_BH_BLOCK(cpu, 0x80061210, 2);
    R(T6) = kWaitLoops;
    step(cpu, PSX_RM(T6));
    R(T6) -= 1u;
    step(cpu, PSX_RM(T6));
    PSX_RUN_ON(cpu, 0x80061218);

    PSX_BH_BLOCK(cpu, 0x80061218, 2);
    step(cpu, PSX_RM(T6));
    PSX_BRANCH_BEGIN(R(T6) != 0)
        R(T6) -= 1u;
        step(cpu, PSX_RM(T6));
    PSX_BRANCH_END(cpu, 0x80061218, 0x80061220)

    PSX_BH_BLOCK(cpu, 0x80061220, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Writes the library's three words over R6 + 0x70 .. R6 + 0x7B of the
// kernel's exception handler, flushes the instruction cache and leaves the
// critical section.
void func_80061234(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061234);

    PSX_BH_BLOCK(cpu, 0x80061234, 4);
    R(AT) = 0x800B0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_sw(cpu, 0x80061238, kSavedRaStop, RA, AT);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kEnterCritical, 0x80061244);

    PSX_BH_BLOCK(cpu, 0x80061244, 3);
    step(cpu, PSX_RM(T2));
    step(cpu, PSX_RM(T2) | PSX_RM(RA));
    step(cpu, PSX_RM(T1));
    PSX_KCALL(cpu, T2, kVecB0, 0x56, 0x80061250);

    PSX_BH_BLOCK(cpu, 0x80061250, 5);
    psx_bh_lw(cpu, R(V0) + 0x18u, V0, V0);
    R(A1) = kWriteBackWords;
    steps(cpu, 2);
    R(A2) = R(V0) + 0x70u;
    step(cpu, PSX_RM(A2) | PSX_RM(V0));
    R(A3) = 2;
    step(cpu, PSX_RM(A3));
    PSX_RUN_ON(cpu, 0x80061264);

    PSX_BH_BLOCK(cpu, 0x80061264, 4);
    psx_bh_lw(cpu, R(A1), V0, A1);
    R(A1) += 4u;
    R(A3) -= 1u;
    step(cpu, PSX_RM(A1) | PSX_RM(A3));
    psx_bh_sw(cpu, 0x8006126C, R(A2), V0, A2);
    R(A2) += 4u;
    step(cpu, PSX_RM(A2));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A3)) >= 0)
    PSX_BRANCH_END(cpu, 0x80061264, 0x80061274)

    PSX_BH_BLOCK(cpu, 0x80061274, 3);
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kFlushCacheStub, 0x80061280);

    PSX_BH_BLOCK(cpu, 0x80061280, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kLeaveCritical, 0x80061288);

    PSX_BH_BLOCK(cpu, 0x80061288, 5);
    card_patch_return(cpu, kSavedRaStop);
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
