// What the memory-card file system's compiled routines share: the card
// state words of the kernel's data area, the directory entry and frame
// layout, the card routines' ROM entries, and the short forms of the
// compiled-routine frame they are written with.
#pragma once
#include "generated/bios/filesys/fs_common.h"

namespace card {
using namespace fs;

// Card state in kernel RAM (cleared by the reset). Per-port words lie at
// base + 4 * port unless noted.
constexpr u32 AUTO_FORMAT = 0x4BA0u;
constexpr u32 PORT_STATE = 0x4BA4u, REQ_FCB = 0x4BACu, REQ_BUFFER = 0x4BB4u, REQ_CARD_FRAME = 0x4BBCu,
              REQ_LEFT = 0x4BC4u, REQ_FILE_FRAME = 0x4BCCu;
constexpr u32 DONE_FLAG = 0x4C00u;
constexpr u32 LOAD_COUNTER = 0x4C78u, LOAD_SUBSTATE = 0x4C80u;
constexpr u32 BROKEN_LIST = 0x4C88u, LIST_BYTES = 80u;    // 20 slots per port
constexpr u32 PORT_BUFFER = 0x4D28u, FRAME_BYTES = 128u;  // one frame per port
constexpr u32 DIR_CACHE = 0x4E28u, CACHE_BYTES = 480u;    // 15 entries per port
constexpr u32 FAIL_WORD = 0x51E8u;
constexpr u32 SEARCH_MODE = 0x51E0u;  // the card search mode of C0:1Ah / C0:1Dh
constexpr u32 SEARCH_INDEX = 0x51F0u, SEARCH_PATTERN = 0x51F4u, PATTERN_LAST = 0x5207u, PATTERN_END = 0x5208u;
constexpr u32 ERROR_FLAG = 0xAE9Cu, TIMEOUT_FLAG = 0xAEA0u, NEWCARD_FLAG = 0xAEA4u, FOURTH_FLAG = 0xAEA8u;

// Card geometry and the directory.
constexpr u32 ENTRIES = 15u, ENTRY_BYTES = 32u, SLOTS = 20u, NAME_BYTES = 20u;
constexpr u32 E_STATE = 0x00u, E_SIZE = 0x04u, E_NEXT = 0x08u, E_NAME = 0x0Au;
constexpr u32 FRAMES_PER_BLOCK = 64u, BLOCK_SHIFT = 13u, FRAME_SHIFT = 7u;
constexpr u32 LIST_FRAME = 16u, SPARE_FRAME = 36u, COPY_FRAME = 63u, LAST_LIST_FRAME = 35u;
constexpr u32 HEADER_HALF = 0x434Du;  // "MC"
constexpr u32 CH_M = 0x4Du, CH_C = 0x43u, CH_ANY = 0x3Fu, CH_STAR = 0x2Au;
constexpr u32 ST_FIRST = 0x51u, ST_MIDDLE = 0x52u, ST_LAST = 0x53u, ST_FREE = 0xA0u, ST_DEL_FIRST = 0xA1u,
              ST_DEL_MIDDLE = 0xA2u, ST_DEL_LAST = 0xA3u, ST_CLASS = 0xF0u, ST_USED = 0x50u;
constexpr u32 NONE = 0xFFFFFFFFu, RESERVED = 0xFFFFFFFEu;
constexpr u32 UNIT_MAX = 0x1Fu;

// Port state words.
constexpr u32 PS_IDLE = 0u, PS_PROBE = 1u, PS_READ = 2u, PS_WRITE = 3u, PS_LOAD = 4u, PS_WRITE_PROBE = 7u;
constexpr u32 STEP_COUNT = 9u;

// The card file-system event and its specs.
constexpr u32 CARD_CLASS = 0xF4000001u;
constexpr u32 SPEC_DONE = 4u, SPEC_ERROR = 0x8000u, SPEC_TIMEOUT = 0x100u, SPEC_NEWCARD = 0x2000u;

// Error codes left in the control block.
constexpr u32 CE_NONE = 0u, CE_NOENT = 2u, CE_BUSY = 0x10u, CE_EXIST = 0x11u, CE_INVAL = 0x16u, CE_NOSPC = 0x1Cu;
// Open flags.
constexpr u32 OF_CREATE = 0x200u, OF_ASYNC = 0x8000u;

// Kernel call numbers.
constexpr u32 K_DELIVER = 0x07u, K_WITHDRAW = 0x20u, K_ADD_DEVICE = 0x47u, K_PROBE = 0x4Du, K_WRITE = 0x4Eu,
              K_READ = 0x4Fu, K_ACCEPT = 0x50u, K_CHANNEL = 0x58u, K_SET_MODE = 0x1Au, K_GET_MODE = 0x1Du;

// ROM data of the card device.
constexpr u32 ROM_STEP_TABLE = 0xBFC09FACu, ROM_CARD_DEVICE = 0xBFC09FD0u;

// Card routines.
constexpr u32 RC_CHECKSUM = 0xBFC0039Cu, RC_CHECK = 0xBFC003C4u, RC_VALIDATE = 0xBFC003F8u,
              RC_TEST_MIDDLE = 0xBFC00514u, RC_TEST_FIRST = 0xBFC00520u, RC_RELOCATE = 0xBFC0052Cu,
              RC_FORMAT = 0xBFC006C8u, RC_LOAD = 0xBFC00894u, RC_PROBE = 0xBFC00CFCu, RC_PASS = 0xBFC00D60u,
              RC_REQ_END = 0xBFC00E98u, RC_FINISH4 = 0xBFC00FB0u, RC_WRITE_STEP = 0xBFC010D0u,
              RC_PLAIN_RETURN = 0xBFC01124u, RC_NEXT_WRITE = 0xBFC01154u, RC_FINISH_EXIT = 0xBFC0127Cu,
              RC_FAIL_EXIT = 0xBFC01300u, RC_FAIL_FLAG = 0xBFC01308u, RC_TRANSFER = 0xBFC010A8u,
              RC_WRITE_BACK = 0xBFC0175Cu, RC_REFRESH = 0xBFC01830u, RC_SEARCH = 0xBFC01A84u,
              RC_NEXT = 0xBFC02144u, RC_CHAIN = 0xBFC02594u, RC_REMAP = 0xBFC025ECu, RC_RESET = 0xBFC07578u,
              RC_FRAME_WAIT = 0xBFC07604u, RC_POLL_WAIT = 0xBFC0767Cu;
constexpr u32 ROM_SETJMP = 0xBFC066B0u;

// Port of a unit number: unit / 16, signed, rounding toward zero.
constexpr u32 port_of(u32 unit) {
    const u32 biased = (unit & 0x80000000u) ? unit + 15u : unit;
    return static_cast<u32>(static_cast<i32>(biased) >> 4);
}
// Unit numbers the card device serves: 0x00-0x1F (ports 0 and 1).
constexpr bool unit_bad(u32 unit) { return unit > UNIT_MAX; }
// Blocks of a size word: size / 8192, signed, rounding toward zero.
constexpr u32 blocks_of(u32 size) {
    const u32 biased = (size & 0x80000000u) ? size + 8191u : size;
    return static_cast<u32>(static_cast<i32>(biased) >> BLOCK_SHIFT);
}
constexpr u32 cache_of(u32 port) { return DIR_CACHE + CACHE_BYTES * port; }
constexpr u32 list_of(u32 port) { return BROKEN_LIST + LIST_BYTES * port; }
constexpr u32 buffer_of(u32 port) { return PORT_BUFFER + FRAME_BYTES * port; }
constexpr bool neg(u32 v) { return (v & 0x80000000u) != 0; }
}  // namespace card

// The short forms of the routines' frame.
#define B(addr, n)                \
    BOOT_BLOCK(cpu, addr, n);     \
    PSX_CYC_ESTIMATE(n)
#define GO(target) PSX_GOTO(cpu, target)
#define CALL(target, ret) PSX_CALL(cpu, target, ret)
#define KB0(number, ret) PSX_KCALL(cpu, T2, card::KCALL_B0, number, ret)
#define KC0(number, ret) PSX_KCALL(cpu, T2, card::KCALL_C0, number, ret)
#define JUMP(target) PSX_LEAVE(cpu, target)
#define RET() BOOT_RETURN(cpu)
// A tail call of a B0 function: t1 = number, the caller's ra kept.
#define TAIL_B0(number)                  \
    do {                                 \
        R(T2) = card::KCALL_B0;          \
        R(T1) = (number);                \
        PSX_LEAVE(cpu, card::KCALL_B0);  \
    } while (0)
#define LW(pc, addr, rt, base) PSX_BH_LW_CHECKED(cpu, pc, addr, rt, base)
#define SW(pc, addr, rt, base) PSX_BH_SW_CHECKED(cpu, pc, addr, rt, base)
#define LH(pc, addr, rt, base) PSX_BH_LH_CHECKED(cpu, pc, addr, rt, base)
#define SH(pc, addr, rt, base) PSX_BH_SH_CHECKED(cpu, pc, addr, rt, base)
#define LBU(addr, rt, base) psx_bh_lbu(cpu, addr, rt, base)
#define SB(pc, addr, rt, base) psx_bh_sb(cpu, pc, addr, rt, base)
// A register set to a value, then stored (word / halfword / byte).
#define SWI(pc, addr, rt, value, base) \
    do {                               \
        psx_cu_set(cpu, rt, value);    \
        SW(pc, addr, rt, base);        \
    } while (0)
#define SHI(pc, addr, rt, value, base) \
    do {                               \
        psx_cu_set(cpu, rt, value);    \
        SH(pc, addr, rt, base);        \
    } while (0)
#define SBI(pc, addr, rt, value, base) \
    do {                               \
        psx_cu_set(cpu, rt, value);    \
        SB(pc, addr, rt, base);        \
    } while (0)

namespace card {
// A saved register and its stack offset.
struct Slot {
    u32 reg, off;
};
// The frame's register saves (one store each, from pc on) and reloads.
template <size_t N>
inline void save_regs(CPUState* cpu, u32 pc, const Slot (&slots)[N]) {
    for (size_t i = 0; i < N; ++i) psx_bh_sw(cpu, pc + 4u * static_cast<u32>(i), cpu->gpr[SP] + slots[i].off, slots[i].reg, SP);
}
template <size_t N>
inline void load_regs(CPUState* cpu, const Slot (&slots)[N]) {
    for (size_t i = 0; i < N; ++i) psx_bh_lw(cpu, cpu->gpr[SP] + slots[i].off, slots[i].reg, SP);
}
// The ten saves of the larger frames: s0-s7, fp and ra in that order from
// offset base on.
constexpr u32 k_ten[10] = {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA};
inline void save10(CPUState* cpu, u32 pc, u32 base) {
    for (u32 i = 0; i < 10u; ++i) psx_bh_sw(cpu, pc + 4u * i, cpu->gpr[SP] + base + 4u * i, k_ten[i], SP);
}
inline void load10(CPUState* cpu, u32 base) {
    for (u32 i = 0; i < 10u; ++i) psx_bh_lw(cpu, cpu->gpr[SP] + base + 4u * i, k_ten[i], SP);
}
}  // namespace card
