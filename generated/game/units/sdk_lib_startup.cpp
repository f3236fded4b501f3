// The game's SDK library unit, fragment "startup": the executable's entry
// routine, the kernel-call stubs, the critical-section system calls, the
// global-pointer routine, the root-counter helpers and the controller
// start-up with its patch of the kernel's controller code.
//
// The routines are written in the behavioural form from what they read,
// write and call; the kernel-call stubs and the critical-section routines,
// whose four words are fixed, instruction by instruction.
#include "runtime/core/compiled_unit.h"
#include "sdk_lib_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
// Start-up layout.
constexpr u32 kBssStart = 0x800AECA8u;   // first word of the uninitialised data; also gp
constexpr u32 kBssEnd = 0x800BAF40u;     // one past its last word
constexpr u32 kRamSizeWordBase = 0x8005F638u;  // the RAM-size word is addressed as this + 4
constexpr u32 kStackSizeWord = 0x800AE310u;
constexpr u32 kKseg0 = 0x80000000u;
constexpr u32 kMain = 0x80031294u;
constexpr u32 kHeapInit = 0x8005F648u;

// Root counters.
constexpr u32 kCounterBasePtr = 0x800956A0u;
constexpr u32 kIrqStatusPtr = 0x8009569Cu;
constexpr u32 kCounterIrqBits = 0x800956A4u;

// Controller library.
constexpr u32 kPadStartedFlag = 0x800956B4u;
constexpr u32 kPadPortPtr = 0x800956B8u;
constexpr u32 kPadIrqStatusPtr = 0x800956BCu;
constexpr u32 kPatchSavedRa = 0x800AECACu;
constexpr u32 kSavedRoutine1 = 0x800AECB4u;
constexpr u32 kSavedRoutine2 = 0x800AECB8u;
constexpr u32 kPadNode = 0x800AF298u;
constexpr u32 kPadHandler = 0x8005FB40u;
constexpr u32 kPadTest = 0x8005FBA8u;
constexpr u32 kB0TableEntry5B = 0x16Cu;
constexpr u32 kPatchSaved1Off = 0x884u, kPatchSaved2Off = 0x894u, kPatchNopOff = 0x594u;
constexpr u32 kPatchNopWords = 11u;
constexpr u32 kPadPortControl = 0x0Au;
constexpr u32 kPadDelayCount = 10u;

// Routines called.
constexpr u32 kEnterCritical = 0x8005F6C8u, kLeaveCritical = 0x8005F6D8u;
constexpr u32 kPatch = 0x8005FC80u, kLinkNode = 0x8005FA88u, kUnlinkNode = 0x8005FB08u;
constexpr u32 kPadInitBuffers = 0x8005FBE8u, kPadStartPoll = 0x8005FBF8u, kPadStopPoll = 0x8005FC08u;
constexpr u32 kPadInitOld = 0x8005FC18u, kVblankAckFlag = 0x8005FC28u;
constexpr u32 kInsertHandler = 0x8005FC38u, kRemoveHandler = 0x8005FC48u;
constexpr u32 kSavedCall1 = 0x8005FC58u, kSavedCall2 = 0x8005FC6Cu, kFlushCache = 0x8005FCE8u;
}  // namespace

#define R(n) cpu->gpr[n]

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

// The empty routine that main calls first.
void func_8005F584(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F584);

    PSX_BH_BLOCK(cpu, 0x8005F584, 2);
    steps(cpu, 1);  // jr ra
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);  // empty delay slot
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The executable's entry: clears the uninitialised data, sets sp, fp and
// gp, has the kernel set up the heap and calls main.
void func_8005F58C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F58C);

    PSX_BH_BLOCK(cpu, 0x8005F58C, 4);
    R(V0) = kBssStart;
    R(V1) = kBssEnd;
    steps(cpu, 4);
    PSX_RUN_ON(cpu, 0x8005F59C);

    // The clear loop: store, add, compare, branch, empty delay slot.
    PSX_BH_BLOCK(cpu, 0x8005F59C, 5);
    psx_bh_sw(cpu, 0x8005F59C, R(V0), 0, V0);
    R(V0) = R(V0) + 4u;
    step(cpu, PSX_RM(V0));
    R(AT) = psx_sltu(R(V0), R(V1));
    step(cpu, PSX_RM(AT) | PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(AT));
    PSX_BRANCH_BEGIN(R(AT) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005F59C, 0x8005F5B0)

    PSX_BH_BLOCK(cpu, 0x8005F5B0, 28);
    R(V0) = 4;
    R(A0) = kRamSizeWordBase + R(V0);
    psx_bh_lw(cpu, R(A0), V0, A0);  // the RAM-size word
    R(T0) = kKseg0;
    R(SP) = R(V0) | R(T0);
    R(A0) = (kBssEnd << 3) >> 3;
    psx_bh_lw(cpu, kStackSizeWord, V1, V1);
    R(A1) = R(V0) - R(V1);
    R(A1) = R(A1) - R(A0);
    R(A0) = R(A0) | R(T0);
    R(AT) = kBssStart & 0xFFFF0000u;
    psx_bh_sw(cpu, 0x8005F60C, kBssStart, RA, AT);
    R(GP) = kBssStart;
    R(FP) = R(SP);
    PSX_CYC_ESTIMATE(25);
    R(A0) = R(A0) + 4u;  // the call's delay slot: a0 = heap start
    PSX_CALL(cpu, kHeapInit, 0x8005F620);

    // After the heap call: the BIOS's return address back into ra, then main.
    PSX_BH_BLOCK(cpu, 0x8005F620, 5);
    R(AT) = kBssStart & 0xFFFF0000u;
    psx_bh_lw(cpu, kBssStart, RA, AT);
    steps(cpu, 4);
    PSX_CALL(cpu, kMain, 0x8005F634);

    // Main never returns; should it, the five words here run without effect
    // and the heap call follows again.
    PSX_BH_BLOCK(cpu, 0x8005F634, 5);
    steps(cpu, 5);
    PSX_FALL_THROUGH(cpu, func_8005F648);

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Kernel-call stubs
// ---------------------------------------------------------------------------

// heap start-up: kernel call A0:39h.
void func_8005F648(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F648);

    PSX_BLOCK(cpu, 0x8005F648, 3);
    psx_cu_insn(cpu, 0x8005F648, PSX_RM(10));  // addiu t2, zero, 0xA0
    psx_cu_alu(cpu, 0x240A00A0, 10, 0xA0u, 0, 0xA0u);
    psx_cu_insn(cpu, 0x8005F64C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F650, PSX_RM(9));  // addiu t1, zero, 0x39 (delay slot)
        psx_cu_alu(cpu, 0x24090039, 9, 0x39u, 0, 0x39u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F654, 1);
    psx_cu_insn(cpu, 0x8005F654, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F658);

    PSX_FN_END();
}

// memory-card file device start-up: kernel call A0:70h.
void func_8005F658(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F658);

    PSX_BLOCK(cpu, 0x8005F658, 3);
    psx_cu_insn(cpu, 0x8005F658, PSX_RM(10));  // addiu t2, zero, 0xA0
    psx_cu_alu(cpu, 0x240A00A0, 10, 0xA0u, 0, 0xA0u);
    psx_cu_insn(cpu, 0x8005F65C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F660, PSX_RM(9));  // addiu t1, zero, 0x70 (delay slot)
        psx_cu_alu(cpu, 0x24090070, 9, 0x70u, 0, 0x70u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F664, 1);
    psx_cu_insn(cpu, 0x8005F664, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F668);

    PSX_FN_END();
}

// open an event: kernel call B0:08h.
void func_8005F668(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F668);

    PSX_BLOCK(cpu, 0x8005F668, 3);
    psx_cu_insn(cpu, 0x8005F668, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F66C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F670, PSX_RM(9));  // addiu t1, zero, 0x8 (delay slot)
        psx_cu_alu(cpu, 0x24090008, 9, 0x8u, 0, 0x8u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F674, 1);
    psx_cu_insn(cpu, 0x8005F674, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F678);

    PSX_FN_END();
}

// test an event: kernel call B0:0Bh.
void func_8005F678(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F678);

    PSX_BLOCK(cpu, 0x8005F678, 3);
    psx_cu_insn(cpu, 0x8005F678, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F67C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F680, PSX_RM(9));  // addiu t1, zero, 0xB (delay slot)
        psx_cu_alu(cpu, 0x2409000B, 9, 0xBu, 0, 0xBu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F684, 1);
    psx_cu_insn(cpu, 0x8005F684, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F688);

    PSX_FN_END();
}

// enable an event: kernel call B0:0Ch.
void func_8005F688(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F688);

    PSX_BLOCK(cpu, 0x8005F688, 3);
    psx_cu_insn(cpu, 0x8005F688, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F68C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F690, PSX_RM(9));  // addiu t1, zero, 0xC (delay slot)
        psx_cu_alu(cpu, 0x2409000C, 9, 0xCu, 0, 0xCu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F694, 1);
    psx_cu_insn(cpu, 0x8005F694, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F698);

    PSX_FN_END();
}

// open a thread: kernel call B0:0Eh.
void func_8005F698(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F698);

    PSX_BLOCK(cpu, 0x8005F698, 3);
    psx_cu_insn(cpu, 0x8005F698, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F69C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F6A0, PSX_RM(9));  // addiu t1, zero, 0xE (delay slot)
        psx_cu_alu(cpu, 0x2409000E, 9, 0xEu, 0, 0xEu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F6A4, 1);
    psx_cu_insn(cpu, 0x8005F6A4, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F6A8);

    PSX_FN_END();
}

// close a thread: kernel call B0:0Fh.
void func_8005F6A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F6A8);

    PSX_BLOCK(cpu, 0x8005F6A8, 3);
    psx_cu_insn(cpu, 0x8005F6A8, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F6AC, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F6B0, PSX_RM(9));  // addiu t1, zero, 0xF (delay slot)
        psx_cu_alu(cpu, 0x2409000F, 9, 0xFu, 0, 0xFu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F6B4, 1);
    psx_cu_insn(cpu, 0x8005F6B4, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F6B8);

    PSX_FN_END();
}

// change thread: kernel call B0:10h.
void func_8005F6B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F6B8);

    PSX_BLOCK(cpu, 0x8005F6B8, 3);
    psx_cu_insn(cpu, 0x8005F6B8, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F6BC, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F6C0, PSX_RM(9));  // addiu t1, zero, 0x10 (delay slot)
        psx_cu_alu(cpu, 0x24090010, 9, 0x10u, 0, 0x10u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F6C4, 1);
    psx_cu_insn(cpu, 0x8005F6C4, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F6C8);

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Critical sections and the global pointer
// ---------------------------------------------------------------------------

// Enters a critical section: v0 = the previous interrupt enable.
void func_8005F6C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F6C8);

    PSX_BLOCK(cpu, 0x8005F6C8, 4);
    psx_cu_insn(cpu, 0x8005F6C8, PSX_RM(4));  // addiu a0, zero, 1
    psx_cu_alu(cpu, 0x24040001, 4, 1u, 0, 1u);
    psx_cu_syscall(cpu, 0x8005F6CC, 0);        // syscall
    psx_cu_insn(cpu, 0x8005F6D0, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(R(31))
        psx_cu_insn(cpu, 0x8005F6D4, 0);  // nop (delay slot)
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Leaves a critical section: interrupts enabled; v0 untouched.
void func_8005F6D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F6D8);

    PSX_BLOCK(cpu, 0x8005F6D8, 4);
    psx_cu_insn(cpu, 0x8005F6D8, PSX_RM(4));  // addiu a0, zero, 2
    psx_cu_alu(cpu, 0x24040002, 4, 2u, 0, 2u);
    psx_cu_syscall(cpu, 0x8005F6DC, 0);        // syscall
    psx_cu_insn(cpu, 0x8005F6E0, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(R(31))
        psx_cu_insn(cpu, 0x8005F6E4, 0);  // nop (delay slot)
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// open a file: kernel call B0:32h.
void func_8005F6E8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F6E8);

    PSX_BLOCK(cpu, 0x8005F6E8, 3);
    psx_cu_insn(cpu, 0x8005F6E8, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F6EC, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F6F0, PSX_RM(9));  // addiu t1, zero, 0x32 (delay slot)
        psx_cu_alu(cpu, 0x24090032, 9, 0x32u, 0, 0x32u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F6F4, 1);
    psx_cu_insn(cpu, 0x8005F6F4, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F6F8);

    PSX_FN_END();
}

// read: kernel call B0:34h.
void func_8005F6F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F6F8);

    PSX_BLOCK(cpu, 0x8005F6F8, 3);
    psx_cu_insn(cpu, 0x8005F6F8, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F6FC, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F700, PSX_RM(9));  // addiu t1, zero, 0x34 (delay slot)
        psx_cu_alu(cpu, 0x24090034, 9, 0x34u, 0, 0x34u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F704, 1);
    psx_cu_insn(cpu, 0x8005F704, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F708);

    PSX_FN_END();
}

// write: kernel call B0:35h.
void func_8005F708(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F708);

    PSX_BLOCK(cpu, 0x8005F708, 3);
    psx_cu_insn(cpu, 0x8005F708, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F70C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F710, PSX_RM(9));  // addiu t1, zero, 0x35 (delay slot)
        psx_cu_alu(cpu, 0x24090035, 9, 0x35u, 0, 0x35u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F714, 1);
    psx_cu_insn(cpu, 0x8005F714, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F718);

    PSX_FN_END();
}

// close: kernel call B0:36h.
void func_8005F718(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F718);

    PSX_BLOCK(cpu, 0x8005F718, 3);
    psx_cu_insn(cpu, 0x8005F718, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F71C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F720, PSX_RM(9));  // addiu t1, zero, 0x36 (delay slot)
        psx_cu_alu(cpu, 0x24090036, 9, 0x36u, 0, 0x36u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F724, 1);
    psx_cu_insn(cpu, 0x8005F724, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F728);

    PSX_FN_END();
}

// format a device: kernel call B0:41h.
void func_8005F728(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F728);

    PSX_BLOCK(cpu, 0x8005F728, 3);
    psx_cu_insn(cpu, 0x8005F728, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F72C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F730, PSX_RM(9));  // addiu t1, zero, 0x41 (delay slot)
        psx_cu_alu(cpu, 0x24090041, 9, 0x41u, 0, 0x41u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F734, 1);
    psx_cu_insn(cpu, 0x8005F734, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F738);

    PSX_FN_END();
}

// first directory entry: kernel call B0:42h.
void func_8005F738(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F738);

    PSX_BLOCK(cpu, 0x8005F738, 3);
    psx_cu_insn(cpu, 0x8005F738, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F73C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F740, PSX_RM(9));  // addiu t1, zero, 0x42 (delay slot)
        psx_cu_alu(cpu, 0x24090042, 9, 0x42u, 0, 0x42u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F744, 1);
    psx_cu_insn(cpu, 0x8005F744, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F748);

    PSX_FN_END();
}

// next directory entry: kernel call B0:43h.
void func_8005F748(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F748);

    PSX_BLOCK(cpu, 0x8005F748, 3);
    psx_cu_insn(cpu, 0x8005F748, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F74C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F750, PSX_RM(9));  // addiu t1, zero, 0x43 (delay slot)
        psx_cu_alu(cpu, 0x24090043, 9, 0x43u, 0, 0x43u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F754, 1);
    psx_cu_insn(cpu, 0x8005F754, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F758);

    PSX_FN_END();
}

// rename: kernel call B0:44h.
void func_8005F758(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F758);

    PSX_BLOCK(cpu, 0x8005F758, 3);
    psx_cu_insn(cpu, 0x8005F758, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005F75C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005F760, PSX_RM(9));  // addiu t1, zero, 0x44 (delay slot)
        psx_cu_alu(cpu, 0x24090044, 9, 0x44u, 0, 0x44u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005F764, 1);
    psx_cu_insn(cpu, 0x8005F764, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005F768);

    PSX_FN_END();
}

// v0 = gp.
void func_8005F768(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F768);

    PSX_BLOCK(cpu, 0x8005F768, 2);
    psx_cu_insn(cpu, 0x8005F768, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(R(31))
        psx_cu_insn(cpu, 0x8005F76C, PSX_RM(2) | PSX_RM(28));  // addu v0, gp, zero (delay slot)
        psx_cu_alu(cpu, 0x03801021, 2, R(28), R(28), 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Root counters
// ---------------------------------------------------------------------------

// Sets up counter n = a0 & 0xFFFF (n < 3): mode 0, target a1, then the mode
// word built from a2. v0 = 1, or 0 for n >= 3 with nothing written.
void func_8005F778(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F778);

    PSX_BH_BLOCK(cpu, 0x8005F778, 4);
    R(A0) = R(A0) & 0xFFFFu;
    R(V0) = psx_slt(R(A0), 3u);
    steps(cpu, 3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005F80C, 0x8005F788)

    PSX_BH_BLOCK(cpu, 0x8005F788, 2);
    R(T0) = R(A0) << 4;  // the block's offset
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8005F790);

    // Mode 0 and the target, then w = 0x48; counter 2 has its own chain.
    PSX_BH_BLOCK(cpu, 0x8005F790, 9);
    R(V1) = kCounterBasePtr & 0xFFFF0000u;
    psx_bh_lw(cpu, kCounterBasePtr, V1, V1);
    R(V1) = R(V1) + R(T0);
    psx_bh_sh(cpu, 0x8005F79C, R(V1) + 4u, 0, V1);
    psx_bh_sh(cpu, 0x8005F7A0, R(V1) + 8u, A1, V1);
    R(V1) = 0x48;
    R(T1) = R(A2) & 0x10u;
    steps(cpu, 4);
    PSX_BRANCH_BEGIN(R(A0) == 2)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005F7D0, 0x8005F7B4)

    PSX_BH_BLOCK(cpu, 0x8005F7B4, 2);
    step(cpu, PSX_RM(T1));
    PSX_BRANCH_BEGIN(R(T1) == 0)
        R(T1) = R(A2) & 1u;  // the next bit test in the delay slot
        step(cpu, PSX_RM(T1) | PSX_RM(A2));
    PSX_BRANCH_END(cpu, 0x8005F7C0, 0x8005F7BC)

    PSX_BH_BLOCK(cpu, 0x8005F7BC, 1);
    R(V1) = 0x49;
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8005F7C0);

    PSX_BH_BLOCK(cpu, 0x8005F7C0, 2);
    step(cpu, PSX_RM(T1));
    PSX_BRANCH_BEGIN(R(T1) != 0)
        R(T1) = R(A2) & 0x1000u;
        step(cpu, PSX_RM(T1) | PSX_RM(A2));
    PSX_BRANCH_END(cpu, 0x8005F7E8, 0x8005F7C8)

    PSX_BH_BLOCK(cpu, 0x8005F7C8, 2);
    R(V1) = R(V1) | 0x100u;
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(1)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005F7E8, 0x8005F7D0)

    // Counter 2: the clock divided by 8 unless a2 bit 0 is set.
    PSX_BH_BLOCK(cpu, 0x8005F7D0, 3);
    R(T1) = R(A2) & 1u;
    step(cpu, PSX_RM(T1) | PSX_RM(A2));
    step(cpu, PSX_RM(T1));
    PSX_BRANCH_BEGIN(R(T1) != 0)
        R(T1) = R(A2) & 0x1000u;
        step(cpu, PSX_RM(T1) | PSX_RM(A2));
    PSX_BRANCH_END(cpu, 0x8005F7E8, 0x8005F7DC)

    PSX_BH_BLOCK(cpu, 0x8005F7DC, 3);
    R(V1) = 0x248;
    steps(cpu, 2);
    PSX_BRANCH_BEGIN(1)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005F7E8, 0x8005F7E8)

    PSX_BH_BLOCK(cpu, 0x8005F7E8, 1);
    R(T1) = R(A2) & 0x1000u;
    step(cpu, PSX_RM(T1) | PSX_RM(A2));
    PSX_RUN_ON(cpu, 0x8005F7EC);

    PSX_BH_BLOCK(cpu, 0x8005F7EC, 2);
    step(cpu, PSX_RM(T1));
    PSX_BRANCH_BEGIN(R(T1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005F7F8, 0x8005F7F4)

    PSX_BH_BLOCK(cpu, 0x8005F7F4, 1);
    R(V1) = R(V1) | 0x10u;
    step(cpu, PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x8005F7F8);

    // The mode word, through the pointer read again; v0 = 1.
    PSX_BH_BLOCK(cpu, 0x8005F7F8, 5);
    R(T1) = kCounterBasePtr & 0xFFFF0000u;
    psx_bh_lw(cpu, kCounterBasePtr, T1, T1);
    R(T1) = R(T1) + R(T0);
    psx_bh_sh(cpu, 0x8005F804, R(T1) + 4u, V1, T1);
    step(cpu, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1;
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8005F80C, 2);  // n >= 3: v0 = 0
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// v0 = the 16-bit count of counter n, or 0 for n >= 3.
void func_8005F814(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F814);

    PSX_BH_BLOCK(cpu, 0x8005F814, 4);
    R(A0) = R(A0) & 0xFFFFu;
    R(V0) = psx_slt(R(A0), 3u);
    steps(cpu, 3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005F840, 0x8005F824)

    PSX_BH_BLOCK(cpu, 0x8005F824, 7);
    R(V0) = kCounterBasePtr & 0xFFFF0000u;
    psx_bh_lw(cpu, kCounterBasePtr, V0, V0);
    R(V1) = R(A0) << 4;
    R(V0) = R(V0) + R(V1);
    psx_bh_lhu(cpu, R(V0), V0, V0);
    steps(cpu, 3);
    PSX_GOTO(cpu, 0x8005F844);

    PSX_BH_BLOCK(cpu, 0x8005F840, 1);
    R(V0) = 0;
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8005F844);

    PSX_BH_BLOCK(cpu, 0x8005F844, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Enables the interrupt of counter n in the interrupt mask (any n); v0 = n < 3.
void func_8005F84C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F84C);

    PSX_BH_BLOCK(cpu, 0x8005F84C, 13);
    R(A0) = R(A0) & 0xFFFFu;
    R(V1) = kIrqStatusPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(A0));
    step(cpu, PSX_RM(V1));
    psx_bh_lw(cpu, kIrqStatusPtr, V1, V1);
    R(T0) = R(A0) << 2;
    step(cpu, PSX_RM(T0) | PSX_RM(A0));
    R(AT) = kCounterIrqBits & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    R(AT) = R(AT) + R(T0);
    step(cpu, PSX_RM(AT) | PSX_RM(T0));
    psx_bh_lw(cpu, R(AT) + (kCounterIrqBits & 0xFFFFu), T0, AT);
    psx_bh_lw(cpu, R(V1) + 4u, T1, V1);
    R(V0) = psx_slt(R(A0), 3u);
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    R(T1) = R(T1) | R(T0);
    step(cpu, PSX_RM(T1) | PSX_RM(T0));
    psx_bh_sw(cpu, 0x8005F874, R(V1) + 4u, T1, V1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Disables the interrupt of counter n in the interrupt mask (any n); v0 = 1.
void func_8005F880(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F880);

    PSX_BH_BLOCK(cpu, 0x8005F880, 14);
    R(A0) = R(A0) & 0xFFFFu;
    R(V1) = kIrqStatusPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(A0));
    step(cpu, PSX_RM(V1));
    psx_bh_lw(cpu, kIrqStatusPtr, V1, V1);
    R(T0) = R(A0) << 2;
    step(cpu, PSX_RM(T0) | PSX_RM(A0));
    R(AT) = kCounterIrqBits & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    R(AT) = R(AT) + R(T0);
    step(cpu, PSX_RM(AT) | PSX_RM(T0));
    psx_bh_lw(cpu, R(AT) + (kCounterIrqBits & 0xFFFFu), T0, AT);
    psx_bh_lw(cpu, R(V1) + 4u, T1, V1);
    R(T0) = ~R(T0);
    step(cpu, PSX_RM(T0));
    R(T1) = R(T1) & R(T0);
    step(cpu, PSX_RM(T1) | PSX_RM(T0));
    R(V0) = 1;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x8005F8A8, R(V1) + 4u, T1, V1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Sets the count of counter n to 0; v0 = 1, or 0 for n >= 3.
void func_8005F8B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F8B8);

    PSX_BH_BLOCK(cpu, 0x8005F8B8, 4);
    R(A0) = R(A0) & 0xFFFFu;
    R(V0) = psx_slt(R(A0), 3u);
    steps(cpu, 3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005F8E4, 0x8005F8C8)

    PSX_BH_BLOCK(cpu, 0x8005F8C8, 7);
    R(V1) = kCounterBasePtr & 0xFFFF0000u;
    psx_bh_lw(cpu, kCounterBasePtr, V1, V1);
    R(T0) = R(A0) << 4;
    R(V1) = R(V1) + R(T0);
    psx_bh_sh(cpu, 0x8005F8D8, R(V1), 0, V1);
    R(V0) = 1;
    steps(cpu, 3);
    PSX_BRANCH_BEGIN(1)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005F8E8, 0x8005F8E4)

    PSX_BH_BLOCK(cpu, 0x8005F8E4, 1);
    R(V0) = 0;
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8005F8E8);

    PSX_BH_BLOCK(cpu, 0x8005F8E8, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Controller start-up and the kernel pad-handler patch
// ---------------------------------------------------------------------------

// Sets the start-up flag to a0; v0 untouched.
void func_8005F8F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F8F0);

    PSX_BH_BLOCK(cpu, 0x8005F8F0, 4);
    R(AT) = kPadStartedFlag & 0xFFFF0000u;
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8005F8F4, kPadStartedFlag, A0, AT);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// v0 = the start-up flag.
void func_8005F900(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F900);

    PSX_BH_BLOCK(cpu, 0x8005F900, 4);
    R(V0) = kPadStartedFlag & 0xFFFF0000u;
    steps(cpu, 1);
    psx_bh_lw(cpu, kPadStartedFlag, V0, V0);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The controller start-up shared by func_8005F910 (B0:15h) and
// func_8005F99C (B0:12h): each block is one guest call; b is the routine's
// base and k the kernel start-up stub of its last call.
#define SDK_PAD_FRAME_SAVE(pc)                                \
    R(SP) = R(SP) - 40u;                                      \
    psx_bh_sw(cpu, (pc) + 4u, R(SP) + 16u, S0, SP);           \
    psx_bh_sw(cpu, (pc) + 8u, R(SP) + 20u, S1, SP);           \
    psx_bh_sw(cpu, (pc) + 12u, R(SP) + 24u, S2, SP);          \
    psx_bh_sw(cpu, (pc) + 16u, R(SP) + 28u, S3, SP);          \
    psx_bh_sw(cpu, (pc) + 20u, R(SP) + 32u, RA, SP);          \
    R(S0) = R(A0);                                            \
    R(S1) = R(A1);                                            \
    R(S2) = R(A2);                                            \
    R(S3) = R(A3);                                            \
    steps(cpu, 6)
#define SDK_PAD_FRAME_RESTORE(pc)                             \
    R(V0) = 1;                                                \
    R(AT) = kPadStartedFlag & 0xFFFF0000u;                    \
    steps(cpu, 2);                                            \
    psx_bh_sw(cpu, (pc) + 8u, kPadStartedFlag, V0, AT);       \
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);                      \
    psx_bh_lw(cpu, R(SP) + 28u, S3, SP);                      \
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);                      \
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);                      \
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);                      \
    step(cpu, PSX_RM(31))

// Controller start-up through B0:15h with a0 to a3 handed on; v0 = 1.
void func_8005F910(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F910);

    PSX_BH_BLOCK(cpu, 0x8005F910, 11);
    SDK_PAD_FRAME_SAVE(0x8005F910);
    PSX_CALL(cpu, kEnterCritical, 0x8005F93C);

    PSX_BH_BLOCK(cpu, 0x8005F93C, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kPatch, 0x8005F944);

    PSX_BH_BLOCK(cpu, 0x8005F944, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kLeaveCritical, 0x8005F94C);

    PSX_BH_BLOCK(cpu, 0x8005F94C, 2);
    R(A0) = 0;
    steps(cpu, 2);
    PSX_CALL(cpu, kVblankAckFlag, 0x8005F954);

    PSX_BH_BLOCK(cpu, 0x8005F954, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kLinkNode, 0x8005F95C);

    PSX_BH_BLOCK(cpu, 0x8005F95C, 5);
    R(A0) = R(S0);
    R(A1) = R(S1);
    R(A2) = R(S2);
    R(A3) = R(S3);
    steps(cpu, 5);
    PSX_CALL(cpu, kPadInitOld, 0x8005F970);

    PSX_BH_BLOCK(cpu, 0x8005F970, 11);
    SDK_PAD_FRAME_RESTORE(0x8005F970);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Controller start-up through B0:12h with the two receive buffers; v0 = 1.
void func_8005F99C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005F99C);

    PSX_BH_BLOCK(cpu, 0x8005F99C, 11);
    SDK_PAD_FRAME_SAVE(0x8005F99C);
    PSX_CALL(cpu, kEnterCritical, 0x8005F9C8);

    PSX_BH_BLOCK(cpu, 0x8005F9C8, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kPatch, 0x8005F9D0);

    PSX_BH_BLOCK(cpu, 0x8005F9D0, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kLeaveCritical, 0x8005F9D8);

    PSX_BH_BLOCK(cpu, 0x8005F9D8, 2);
    R(A0) = 0;
    steps(cpu, 2);
    PSX_CALL(cpu, kVblankAckFlag, 0x8005F9E0);

    PSX_BH_BLOCK(cpu, 0x8005F9E0, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kLinkNode, 0x8005F9E8);

    PSX_BH_BLOCK(cpu, 0x8005F9E8, 5);
    R(A0) = R(S0);
    R(A1) = R(S1);
    R(A2) = R(S2);
    R(A3) = R(S3);
    steps(cpu, 5);
    PSX_CALL(cpu, kPadInitBuffers, 0x8005F9FC);

    PSX_BH_BLOCK(cpu, 0x8005F9FC, 11);
    SDK_PAD_FRAME_RESTORE(0x8005F9FC);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Starts controller polling: B0:13h, B0:5Bh(0), the first saved routine.
void func_8005FA28(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FA28);

    PSX_BH_BLOCK(cpu, 0x8005FA28, 4);
    R(SP) = R(SP) - 24u;
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8005FA2C, R(SP) + 16u, RA, SP);
    steps(cpu, 2);
    PSX_CALL(cpu, kPadStartPoll, 0x8005FA38);

    PSX_BH_BLOCK(cpu, 0x8005FA38, 2);
    R(A0) = 0;
    steps(cpu, 2);
    PSX_CALL(cpu, kVblankAckFlag, 0x8005FA40);

    PSX_BH_BLOCK(cpu, 0x8005FA40, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kSavedCall1, 0x8005FA48);

    PSX_BH_BLOCK(cpu, 0x8005FA48, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Stops controller polling: the second saved routine, B0:14h, the node
// unlinked; v0 = 1.
void func_8005FA58(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FA58);

    PSX_BH_BLOCK(cpu, 0x8005FA58, 4);
    R(SP) = R(SP) - 24u;
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8005FA5C, R(SP) + 16u, RA, SP);
    steps(cpu, 2);
    PSX_CALL(cpu, kSavedCall2, 0x8005FA68);

    PSX_BH_BLOCK(cpu, 0x8005FA68, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kPadStopPoll, 0x8005FA70);

    PSX_BH_BLOCK(cpu, 0x8005FA70, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kUnlinkNode, 0x8005FA78);

    PSX_BH_BLOCK(cpu, 0x8005FA78, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Writes the library's interrupt-chain node and links it at the head of
// the priority-1 chain (unlinking it first), inside a critical section.
void func_8005FA88(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FA88);

    PSX_BH_BLOCK(cpu, 0x8005FA88, 4);
    R(SP) = R(SP) - 24u;
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8005FA8C, R(SP) + 20u, RA, SP);
    psx_bh_sw(cpu, 0x8005FA90, R(SP) + 16u, S0, SP);
    steps(cpu, 1);
    PSX_CALL(cpu, kEnterCritical, 0x8005FA98);

    PSX_BH_BLOCK(cpu, 0x8005FA98, 17);
    R(S0) = kPadNode;
    R(V0) = kPadHandler;
    R(V1) = kPadTest;
    steps(cpu, 6);
    psx_bh_sw(cpu, 0x8005FAB0, kPadNode + 4u, V0, S0);
    psx_bh_sw(cpu, 0x8005FAB4, kPadNode + 8u, V1, S0);
    psx_bh_sw(cpu, 0x8005FAB8, kPadNode, 0, S0);
    psx_bh_sw(cpu, 0x8005FABC, kPadNode + 12u, 0, S0);
    R(A0) = 1;
    R(A1) = R(S0);
    steps(cpu, 7);
    PSX_CALL(cpu, kRemoveHandler, 0x8005FADC);

    PSX_BH_BLOCK(cpu, 0x8005FADC, 3);
    R(A0) = 1;
    R(A1) = R(S0);
    steps(cpu, 3);
    PSX_CALL(cpu, kInsertHandler, 0x8005FAE8);

    PSX_BH_BLOCK(cpu, 0x8005FAE8, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kLeaveCritical, 0x8005FAF0);

    PSX_BH_BLOCK(cpu, 0x8005FAF0, 6);
    R(V0) = 1;
    steps(cpu, 1);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Unlinks the node from the priority-1 chain inside a critical section; v0 = 1.
void func_8005FB08(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FB08);

    PSX_BH_BLOCK(cpu, 0x8005FB08, 4);
    R(SP) = R(SP) - 24u;
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8005FB0C, R(SP) + 16u, RA, SP);
    steps(cpu, 2);
    PSX_CALL(cpu, kEnterCritical, 0x8005FB18);

    PSX_BH_BLOCK(cpu, 0x8005FB18, 4);
    R(A0) = 1;
    R(A1) = kPadNode;
    steps(cpu, 4);
    PSX_CALL(cpu, kRemoveHandler, 0x8005FB28);

    PSX_BH_BLOCK(cpu, 0x8005FB28, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kLeaveCritical, 0x8005FB30);

    PSX_BH_BLOCK(cpu, 0x8005FB30, 4);
    R(V0) = 1;
    steps(cpu, 1);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The node's handler: clears the controller port's control register, then
// counts a stack word down from 10 to -1; v0 = 0. 98 instructions in all.
void func_8005FB40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FB40);

    PSX_BH_BLOCK(cpu, 0x8005FB40, 14);
    R(SP) = R(SP) - 16u;
    step(cpu, PSX_RM(SP));
    R(V0) = kPadPortPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kPadPortPtr, V0, V0);
    psx_bh_sh(cpu, 0x8005FB4C, R(V0) + kPadPortControl, 0, V0);
    R(V1) = kPadDelayCount;
    step(cpu, PSX_RM(V1));
    psx_bh_sw(cpu, 0x8005FB54, R(SP), V1, SP);
    psx_bh_lw(cpu, R(SP), V1, SP);
    steps(cpu, 1);
    R(V1) = R(V1) - 1u;
    step(cpu, PSX_RM(V1));
    psx_bh_sw(cpu, 0x8005FB64, R(SP), V1, SP);
    psx_bh_lw(cpu, R(SP), V1, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == 0xFFFFFFFFu)
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8005FB9C, 0x8005FB78)

    PSX_BH_BLOCK(cpu, 0x8005FB78, 1);
    R(A0) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(A0));
    PSX_RUN_ON(cpu, 0x8005FB7C);

    // The delay loop: load, load delay, subtract, store, reload, load
    // delay, branch back while not -1, delay slot.
    PSX_BH_BLOCK(cpu, 0x8005FB7C, 8);
    psx_bh_lw(cpu, R(SP), V1, SP);
    steps(cpu, 1);
    R(V1) = R(V1) - 1u;
    step(cpu, PSX_RM(V1));
    psx_bh_sw(cpu, 0x8005FB88, R(SP), V1, SP);
    psx_bh_lw(cpu, R(SP), V1, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(V1) | PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(V1) != R(A0))
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8005FB7C, 0x8005FB9C)

    PSX_BH_BLOCK(cpu, 0x8005FB9C, 3);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 16u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The node's test: 1 when the vertical-blank interrupt is enabled and
// pending; the status word is read only when the mask bit is set.
void func_8005FBA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FBA8);

    PSX_BH_BLOCK(cpu, 0x8005FBA8, 8);
    R(V1) = kPadIrqStatusPtr & 0xFFFF0000u;
    steps(cpu, 1);
    psx_bh_lw(cpu, kPadIrqStatusPtr, V1, V1);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V1) + 4u, V0, V1);
    steps(cpu, 1);
    R(V0) = R(V0) & 1u;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005FBDC, 0x8005FBC8)

    PSX_BH_BLOCK(cpu, 0x8005FBC8, 5);
    psx_bh_lw(cpu, R(V1), V0, V1);
    steps(cpu, 1);
    R(V0) = R(V0) & 1u;
    step(cpu, PSX_RM(V0));
    step(cpu, 0);
    PSX_BRANCH_BEGIN(1)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005FBE0, 0x8005FBDC)

    PSX_BH_BLOCK(cpu, 0x8005FBDC, 1);
    R(V0) = 0;
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x8005FBE0);

    PSX_BH_BLOCK(cpu, 0x8005FBE0, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// controller service start-up with two buffers: kernel call B0:12h.
void func_8005FBE8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FBE8);

    PSX_BLOCK(cpu, 0x8005FBE8, 3);
    psx_cu_insn(cpu, 0x8005FBE8, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005FBEC, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005FBF0, PSX_RM(9));  // addiu t1, zero, 0x12 (delay slot)
        psx_cu_alu(cpu, 0x24090012, 9, 0x12u, 0, 0x12u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005FBF4, 1);
    psx_cu_insn(cpu, 0x8005FBF4, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005FBF8);

    PSX_FN_END();
}

// start controller polling: kernel call B0:13h.
void func_8005FBF8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FBF8);

    PSX_BLOCK(cpu, 0x8005FBF8, 3);
    psx_cu_insn(cpu, 0x8005FBF8, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005FBFC, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005FC00, PSX_RM(9));  // addiu t1, zero, 0x13 (delay slot)
        psx_cu_alu(cpu, 0x24090013, 9, 0x13u, 0, 0x13u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005FC04, 1);
    psx_cu_insn(cpu, 0x8005FC04, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005FC08);

    PSX_FN_END();
}

// stop controller polling: kernel call B0:14h.
void func_8005FC08(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FC08);

    PSX_BLOCK(cpu, 0x8005FC08, 3);
    psx_cu_insn(cpu, 0x8005FC08, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005FC0C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005FC10, PSX_RM(9));  // addiu t1, zero, 0x14 (delay slot)
        psx_cu_alu(cpu, 0x24090014, 9, 0x14u, 0, 0x14u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005FC14, 1);
    psx_cu_insn(cpu, 0x8005FC14, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005FC18);

    PSX_FN_END();
}

// controller start-up with a result word: kernel call B0:15h.
void func_8005FC18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FC18);

    PSX_BLOCK(cpu, 0x8005FC18, 3);
    psx_cu_insn(cpu, 0x8005FC18, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005FC1C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005FC20, PSX_RM(9));  // addiu t1, zero, 0x15 (delay slot)
        psx_cu_alu(cpu, 0x24090015, 9, 0x15u, 0, 0x15u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005FC24, 1);
    psx_cu_insn(cpu, 0x8005FC24, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005FC28);

    PSX_FN_END();
}

// vertical-blank acknowledge flag: kernel call B0:5Bh.
void func_8005FC28(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FC28);

    PSX_BLOCK(cpu, 0x8005FC28, 3);
    psx_cu_insn(cpu, 0x8005FC28, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8005FC2C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005FC30, PSX_RM(9));  // addiu t1, zero, 0x5B (delay slot)
        psx_cu_alu(cpu, 0x2409005B, 9, 0x5Bu, 0, 0x5Bu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005FC34, 1);
    psx_cu_insn(cpu, 0x8005FC34, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005FC38);

    PSX_FN_END();
}

// insert an interrupt handler: kernel call C0:02h.
void func_8005FC38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FC38);

    PSX_BLOCK(cpu, 0x8005FC38, 3);
    psx_cu_insn(cpu, 0x8005FC38, PSX_RM(10));  // addiu t2, zero, 0xC0
    psx_cu_alu(cpu, 0x240A00C0, 10, 0xC0u, 0, 0xC0u);
    psx_cu_insn(cpu, 0x8005FC3C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005FC40, PSX_RM(9));  // addiu t1, zero, 0x2 (delay slot)
        psx_cu_alu(cpu, 0x24090002, 9, 0x2u, 0, 0x2u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005FC44, 1);
    psx_cu_insn(cpu, 0x8005FC44, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005FC48);

    PSX_FN_END();
}

// remove an interrupt handler: kernel call C0:03h.
void func_8005FC48(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FC48);

    PSX_BLOCK(cpu, 0x8005FC48, 3);
    psx_cu_insn(cpu, 0x8005FC48, PSX_RM(10));  // addiu t2, zero, 0xC0
    psx_cu_alu(cpu, 0x240A00C0, 10, 0xC0u, 0, 0xC0u);
    psx_cu_insn(cpu, 0x8005FC4C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005FC50, PSX_RM(9));  // addiu t1, zero, 0x3 (delay slot)
        psx_cu_alu(cpu, 0x24090003, 9, 0x3u, 0, 0x3u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005FC54, 1);
    psx_cu_insn(cpu, 0x8005FC54, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005FC58);

    PSX_FN_END();
}

// Jumps to the first saved kernel routine (ra unchanged).
void func_8005FC58(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FC58);

    PSX_BH_BLOCK(cpu, 0x8005FC58, 5);
    R(T1) = kSavedRoutine1 & 0xFFFF0000u;
    step(cpu, PSX_RM(T1));
    psx_bh_lw(cpu, kSavedRoutine1, T1, T1);
    steps(cpu, 1);
    step(cpu, PSX_RM(T1));
    PSX_JUMP_REG_BEGIN(R(T1))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Jumps to the second saved kernel routine (ra unchanged).
void func_8005FC6C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FC6C);

    PSX_BH_BLOCK(cpu, 0x8005FC6C, 5);
    R(T1) = kSavedRoutine2 & 0xFFFF0000u;
    step(cpu, PSX_RM(T1));
    psx_bh_lw(cpu, kSavedRoutine2, T1, T1);
    steps(cpu, 1);
    step(cpu, PSX_RM(T1));
    PSX_JUMP_REG_BEGIN(R(T1))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The pad-handler patch: saves two kernel routine addresses found from the
// B0 table's entry 5Bh and turns eleven kernel words into no-operations.
// It enters a critical section and does not leave it. When the kernel
// recognises this code during B0:57h it rewrites four of its words; the
// dispatcher then refuses this compiled form and the interpreter goes on.
void func_8005FC80(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FC80);

    PSX_BH_BLOCK(cpu, 0x8005FC80, 4);
    R(AT) = kPatchSavedRa & 0xFFFF0000u;
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8005FC84, kPatchSavedRa, RA, AT);
    steps(cpu, 2);
    PSX_CALL(cpu, kEnterCritical, 0x8005FC90);

    // B0:57h directly through the vector: jalr t2 with t1 = 0x57 in its delay slot.
    PSX_BH_BLOCK(cpu, 0x8005FC90, 3);
    steps(cpu, 3);
    PSX_KCALL(cpu, T2, kVecB0, 0x57, 0x8005FC9C);

    // v0 = the B0 table; E = its entry 5Bh. The two saved routines, then t1 = 11.
    PSX_BH_BLOCK(cpu, 0x8005FC9C, 8);
    psx_bh_lw(cpu, R(V0) + kB0TableEntry5B, V0, V0);
    R(AT) = kSavedRoutine1 & 0xFFFF0000u;
    R(T0) = R(V0) + kPatchSaved1Off;  // the trapping add, compiled without the trap
    steps(cpu, 2);
    psx_bh_sw(cpu, 0x8005FCA8, kSavedRoutine1, T0, AT);
    R(AT) = kSavedRoutine2 & 0xFFFF0000u;
    R(T0) = R(V0) + kPatchSaved2Off;
    R(T1) = kPatchNopWords;
    steps(cpu, 3);
    psx_bh_sw(cpu, 0x8005FCB8, kSavedRoutine2, T0, AT);
    PSX_RUN_ON(cpu, 0x8005FCBC);

    PSX_BH_BLOCK(cpu, 0x8005FCBC, 4);
    R(T1) = R(T1) - 1u;
    step(cpu, PSX_RM(T1));
    psx_bh_sw(cpu, 0x8005FCC0, R(V0) + kPatchNopOff, 0, V0);
    step(cpu, PSX_RM(T1));
    PSX_BRANCH_BEGIN(R(T1) != 0)
        R(V0) = R(V0) + 4u;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8005FCBC, 0x8005FCCC)

    PSX_BH_BLOCK(cpu, 0x8005FCCC, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kFlushCache, 0x8005FCD4);

    PSX_BH_BLOCK(cpu, 0x8005FCD4, 5);
    steps(cpu, 1);
    R(AT) = kPatchSavedRa & 0xFFFF0000u;
    psx_bh_lw(cpu, kPatchSavedRa, RA, AT);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// instruction-cache flush: kernel call A0:44h.
void func_8005FCE8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FCE8);

    PSX_BLOCK(cpu, 0x8005FCE8, 3);
    psx_cu_insn(cpu, 0x8005FCE8, PSX_RM(10));  // addiu t2, zero, 0xA0
    psx_cu_alu(cpu, 0x240A00A0, 10, 0xA0u, 0, 0xA0u);
    psx_cu_insn(cpu, 0x8005FCEC, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8005FCF0, PSX_RM(9));  // addiu t1, zero, 0x44 (delay slot)
        psx_cu_alu(cpu, 0x24090044, 9, 0x44u, 0, 0x44u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8005FCF4, 1);
    psx_cu_insn(cpu, 0x8005FCF4, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8005FCF8);

    PSX_FN_END();
}

