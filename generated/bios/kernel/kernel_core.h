// What every source of the compiled RAM kernel shares: the compiled-routine
// frame with the BIOS unit's parameters and its alignment-checked loads and
// stores (every word and halfword access of the kernel routines is checked),
// guest register names, the kernel's fixed addresses and the trapping
// addition.
//
// RAM-kernel routines run at their RAM addresses (the kernel calls and
// returns to 0x0000xxxx), while their blocks are labelled with the ROM
// storage address of the same word: 0xBFC1E4D4 + (ram - 0x500).
#pragma once
#define PSX_CU_LOAD_CLEAR_MASK 0x7FFFFFFEu
#define PSX_CU_PRECISE_SLICES 0
#include "runtime/core/compiled_unit.h"
#include "runtime/core/compiled_checked.h"

namespace psx_kernel {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, K0 = 26, K1 = 27, GP = 28, SP = 29, FP = 30, RA = 31,
};

// psx_bios_table_of_tables entries read by the kernel core.
constexpr u32 kTableChainHeads = 0x100u;   // chain-head table (4 heads, 8 bytes apart)
constexpr u32 kTableProcess = 0x108u;      // process block: word 0 = current thread's control block
constexpr u32 kTableEvents = 0x120u;       // event table address
constexpr u32 kTableEventsSize = 0x124u;   // event table length in bytes

// Kernel routines called by address.
constexpr u32 kDeliverEvent = 0x2610u;
constexpr u32 kChainLink = 0x1EB8u;
constexpr u32 kReturnFromException = 0x29CCu;
constexpr u32 kVectorA0 = 0xA0u;

// Interrupt controller through its uncached addresses.
constexpr u32 kIoBase = 0xBF800000u;
constexpr u32 kIStat = 0xBF801070u;
constexpr u32 kIMask = 0xBF801074u;

// Thread control block offsets (T = block address).
constexpr u32 kTcbRegs = 0x08u;    // general register n at +0x08 + 4n
constexpr u32 kTcbEpc = 0x88u;
constexpr u32 kTcbHi = 0x8Cu;
constexpr u32 kTcbLo = 0x90u;
constexpr u32 kTcbSr = 0x94u;
constexpr u32 kTcbCause = 0x98u;

}  // namespace psx_kernel

#define R(n) cpu->gpr[n]

// ADD/ADDI: a signed overflow stops the program with the runtime's overflow
// report (the console's exception); rd is written only without overflow.
#define PSX_K_ADD(cpu, rd, a, b)                         \
    do {                                                 \
        const u32 psx_ka_ = (a), psx_kb_ = (b);          \
        if (psx_add_overflows(psx_ka_, psx_kb_)) {       \
            psx_arith_overflow(cpu);                     \
            PSX_FN_EXIT();                               \
        }                                                \
        psx_cu_set((cpu), (rd), psx_ka_ + psx_kb_);      \
    } while (0)

// Hands the routine on to the next compiled function at guest address ram
// (the functions a routine is split into pass the pc through the dispatcher).
#define PSX_K_NEXT(cpu, ram) PSX_LEAVE(cpu, static_cast<u32>(ram))
