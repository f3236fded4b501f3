// The ROM's C start-up: the start-up routine with its nine empty hooks, the
// banner writer, the constructor walk over the ROM's initialisation list,
// the halt loop, and the debug-port character output built on the
// character writer. The debug port (expansion region 2) drops what is
// written to it.
#include "generated/bios/boot/boot_common.h"
#include "clib_start_rows.h"

using namespace boot;

namespace {
constexpr u32 DEBUG_OUT = 0x1F802080u;
constexpr u32 ERRNO_POINTER = 0x4B88u;
constexpr u32 ROM_BANNER_TEXT = 0xBFC09F4Cu;
// The initialisation lists: [0xBFC00080, 0xBFC00080) and [0xBFC00080, 0xBFC00084).
constexpr u32 INIT_LIST = 0xBFC00080u, INIT_LIST_END = 0xBFC00084u;
constexpr u32 ROM_CHAR_WRITER = 0xBFC08360u, ROM_WALK_END_HOOK = 0xBFC083B0u, ROM_EXIT = 0xBFC00084u;
constexpr u32 WALK_FRAME = 32u, START_FRAME = 24u, WRITE_FRAME = 32u;
}  // namespace

// The nine hooks: return with nothing changed.
#define HOOK(fn, addr)              \
    void fn(CPUState* cpu) {        \
        PSX_BIOS_FN_BEGIN(cpu, fn); \
        BOOT_BLOCK(cpu, addr, 2);   \
        PSX_CYC_ESTIMATE(2);        \
        BOOT_RETURN(cpu);           \
        PSX_FN_END();               \
    }

HOOK(VidaVIVO_func_1FC08330, 0xBFC08330)
HOOK(VidaVIVO_func_1FC08370, 0xBFC08370)
HOOK(VidaVIVO_func_1FC08378, 0xBFC08378)
HOOK(VidaVIVO_func_1FC08380, 0xBFC08380)
HOOK(VidaVIVO_func_1FC08388, 0xBFC08388)
HOOK(VidaVIVO_func_1FC08398, 0xBFC08398)
HOOK(VidaVIVO_func_1FC083A0, 0xBFC083A0)
HOOK(VidaVIVO_func_1FC083A8, 0xBFC083A8)
HOOK(VidaVIVO_func_1FC083B0, 0xBFC083B0)
#undef HOOK

// String writer (a0 = NUL-terminated string): each byte to the debug port.
void VidaVIVO_func_1FC08338(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08338);
    BOOT_BLOCK(cpu, 0xBFC08338, 1);
    R(V1) = DEBUG_OUT;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC0833C);
    BOOT_BLOCK(cpu, 0xBFC0833C, 6);
    psx_bh_lb(cpu, R(A0), V0, A0);
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC08358);
    psx_bh_sb(cpu, 0xBFC0834C, R(V1), V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0833C);
    BOOT_BLOCK(cpu, 0xBFC08358, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Character writer (a0 = character): its low byte to the debug port.
void VidaVIVO_func_1FC08360(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08360);
    BOOT_BLOCK(cpu, 0xBFC08360, 4);
    R(V0) = 0x1F800000u;
    psx_bh_sb(cpu, 0xBFC08364, DEBUG_OUT, A0, V0);
    PSX_CYC_ESTIMATE(3);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Halt loop: a branch to itself; every pass charges and checks interrupts.
void VidaVIVO_func_1FC08390(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08390);
    BOOT_BLOCK(cpu, 0xBFC08390, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC08390);
    PSX_FN_END();
}

// Constructor walk: calls every non-zero routine word of the two lists,
// then jumps to the end hook with the error-number pointer in a0.
void VidaVIVO_func_1FC083B8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC083B8);
    BOOT_BLOCK(cpu, 0xBFC083B8, 12);
    R(SP) = R(SP) - WALK_FRAME;
    psx_bh_sw(cpu, 0xBFC083BC, R(SP) + 0x14u, S1, SP);
    psx_bh_sw(cpu, 0xBFC083C0, R(SP) + 0x10u, S0, SP);
    psx_bh_sw(cpu, 0xBFC083C4, R(SP) + 0x18u, S2, SP);
    psx_bh_sw(cpu, 0xBFC083C8, R(SP) + 0x1Cu, RA, SP);
    R(S0) = INIT_LIST;
    R(S1) = static_cast<u32>(static_cast<i32>(INIT_LIST - INIT_LIST) >> 2);
    R(S2) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0xBFC08420);
    BOOT_BLOCK(cpu, 0xBFC08420, 3);
    PSX_CYC_ESTIMATE(2);
    if (R(S2) == R(S1)) PSX_GOTO(cpu, 0xBFC08450);
    psx_bh_lw(cpu, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC08448);
    PSX_CALL_REG(cpu, V0, 0xBFC08448);
    BOOT_BLOCK(cpu, 0xBFC08448, 2);
    R(S2) = R(S2) + 1u;
    R(S0) = R(S0) + 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC08420);
    BOOT_BLOCK(cpu, 0xBFC08450, 3);
    R(S0) = INIT_LIST;
    R(S1) = static_cast<u32>(static_cast<i32>(INIT_LIST_END - INIT_LIST) >> 2);
    R(S2) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC0845C);
    BOOT_BLOCK(cpu, 0xBFC0845C, 3);
    PSX_CYC_ESTIMATE(2);
    if (R(S2) == R(S1)) PSX_GOTO(cpu, 0xBFC08474);
    psx_bh_lw(cpu, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC0846C);
    PSX_CALL_REG(cpu, V0, 0xBFC0846C);
    BOOT_BLOCK(cpu, 0xBFC0846C, 2);
    R(S2) = R(S2) + 1u;
    R(S0) = R(S0) + 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0845C);
    BOOT_BLOCK(cpu, 0xBFC08474, 1);
    psx_bh_lw(cpu, R(SP) + 0x1Cu, RA, SP);
    psx_bh_lw(cpu, R(SP) + 0x18u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 0x14u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 0x10u, S0, SP);
    psx_bh_lw(cpu, ERRNO_POINTER, A0, ZERO);
    R(SP) = R(SP) + WALK_FRAME;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, ROM_WALK_END_HOOK);
    PSX_FN_END();
}

// BIOS start-up: the hooks, the banner, the constructor walk, the boot
// entry with a0-a2 = 0 and the exit routine with its result.
void VidaVIVO_func_1FC0912C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0912C);
    BOOT_BLOCK(cpu, 0xBFC0912C, 4);
    R(SP) = R(SP) - START_FRAME;
    psx_bh_sw(cpu, 0xBFC09130, R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0xBFC08370u, 0xBFC0913C);
    BOOT_BLOCK(cpu, 0xBFC0913C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0xBFC08398u, 0xBFC09144);
    BOOT_BLOCK(cpu, 0xBFC09144, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0xBFC08330u, 0xBFC0914C);
    BOOT_BLOCK(cpu, 0xBFC0914C, 3);
    R(A0) = ROM_BANNER_TEXT;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, 0xBFC08338u, 0xBFC09158);
    BOOT_BLOCK(cpu, 0xBFC09158, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0xBFC083B8u, 0xBFC09160);
    BOOT_BLOCK(cpu, 0xBFC09160, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0xBFC08378u, 0xBFC09168);
    BOOT_BLOCK(cpu, 0xBFC09168, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0xBFC083A0u, 0xBFC09170);
    BOOT_BLOCK(cpu, 0xBFC09170, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0xBFC08380u, 0xBFC09178);
    BOOT_BLOCK(cpu, 0xBFC09178, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0xBFC083A8u, 0xBFC09180);
    BOOT_BLOCK(cpu, 0xBFC09180, 4);
    R(A0) = 0;
    R(A1) = 0;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_BOOT_ENTRY, 0xBFC09190);
    BOOT_BLOCK(cpu, 0xBFC09190, 2);
    R(A0) = R(V0);
    R(RA) = 0xBFC09198u;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, ROM_EXIT);
    PSX_FN_END();
}

// Debug-port output of a buffer (a0 = buffer, a1 = count), one character
// writer call per byte.
void VidaVIVO_func_1FC09198(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC09198);
    BOOT_BLOCK(cpu, 0xBFC09198, 7);
    R(SP) = R(SP) - WRITE_FRAME;
    psx_bh_sw(cpu, 0xBFC0919C, R(SP) + 0x14u, S0, SP);
    psx_bh_sw(cpu, 0xBFC091A0, R(SP) + 0x18u, S1, SP);
    psx_bh_sw(cpu, 0xBFC091A4, R(SP) + 0x1Cu, RA, SP);
    R(S0) = R(A0);
    R(S1) = R(A0) + R(A1);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC091B4);
    BOOT_BLOCK(cpu, 0xBFC091B4, 5);
    PSX_CYC_ESTIMATE(2);
    if (R(S0) == R(S1)) PSX_GOTO(cpu, 0xBFC091C8);
    psx_bh_lb(cpu, R(S0), A0, S0);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CHAR_WRITER, 0xBFC091D8);
    BOOT_BLOCK(cpu, 0xBFC091D8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC091B4);
    BOOT_BLOCK(cpu, 0xBFC091C8, 4);
    psx_bh_lw(cpu, R(SP) + 0x1Cu, RA, SP);
    psx_bh_lw(cpu, R(SP) + 0x18u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 0x14u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + WRITE_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Debug-port output of the character at a0: a jump to the character writer.
void VidaVIVO_func_1FC091E0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC091E0);
    BOOT_BLOCK(cpu, 0xBFC091E0, 3);
    psx_bh_lb(cpu, R(A0), A0, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, ROM_CHAR_WRITER);
    PSX_FN_END();
}
