// Compiled stand-in rows for the ROM routines of other BIOS areas that the
// boot calls and that are not built yet: the C start-up and final halt,
// the byte copy and fill, the CD-ROM start-up and event set-up, the
// kernel-patch recogniser, the byte compare, the string-to-integer conversion
// and the debug-port formatter.
// Each does the least the boot needs (runtime/fakes/bios_services_fake.cpp)
// and returns to ra. This file and its manifest go when those areas land.
#include <cstdio>

#include "generated/bios/boot/boot_common.h"
#include "runtime/core/scheduler.h"
#include "runtime/fakes/bios_services_fake.h"
#include "boot_standins_rows.h"

using namespace boot;

namespace {
// Cycles charged per byte of the stand-in byte loops (a load, a store and
// the loop's own instructions of the guest C library).
constexpr u32 k_byte_loop_cycles = 6u;
}  // namespace

// The C start-up: the C-level boot entry, its result to the C-library exit.
void VidaVIVO_func_1FC0912C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0912C);
    BOOT_BLOCK(cpu, 0xBFC0912C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_BOOT_ENTRY, 0xBFC09134);
    BOOT_BLOCK(cpu, 0xBFC09134, 2);
    R(A0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xBFC00084u);
    PSX_FN_END();
}

// The C library's final halt (a0 = status): the run stops with a report.
void VidaVIVO_func_1FC09108(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC09108);
    BOOT_BLOCK(cpu, 0xBFC09108, 2);
    PSX_CYC_ESTIMATE(2);
    {
        char text[96];
        std::snprintf(text, sizeof text, "BIOS C library final halt (exit status %d)", static_cast<int>(R(A0)));
        trap_crash(text);
    }
    PSX_FN_END();
}

// Byte copy (dst, src, n).
void VidaVIVO_func_1FC085D8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC085D8);
    BOOT_BLOCK(cpu, 0xBFC085D8, 2);
    PSX_CYC_ESTIMATE(4u + k_byte_loop_cycles * bios_fake_memcpy(cpu));
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Byte fill (dst, c, n).
void VidaVIVO_func_1FC086C4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC086C4);
    BOOT_BLOCK(cpu, 0xBFC086C4, 2);
    PSX_CYC_ESTIMATE(4u + k_byte_loop_cycles * bios_fake_memset(cpu));
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// CD-ROM start-up: the drive needs no start; ends, as the start-up does,
// in the volume mount, whose result returns to the caller.
void VidaVIVO_func_1FC02FB8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02FB8);
    BOOT_BLOCK(cpu, 0xBFC02FB8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xBFC03404u);
    PSX_FN_END();
}

// CD-ROM event set-up.
void VidaVIVO_func_1FC02E70(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02E70);
    BOOT_BLOCK(cpu, 0xBFC02E70, 2);
    bios_fake_cd_events(cpu);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// The kernel-patch recogniser (a0 = the calling program's address, a1 =
// table id): recognises nothing; v0 = 0.
void VidaVIVO_func_1FC07E84(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07E84);
    BOOT_BLOCK(cpu, 0xBFC07E84, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The C library's byte compare (a0, a1, n): -1, 0 or 1, unsigned bytes.
void VidaVIVO_func_1FC08674(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08674);
    BOOT_BLOCK(cpu, 0xBFC08674, 2);
    PSX_CYC_ESTIMATE(4u + k_byte_loop_cycles * bios_fake_memcmp(cpu));
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// The C library's string to integer (a0 = text, a1 = end-pointer word, a2 = base).
void VidaVIVO_func_1FC086E8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC086E8);
    BOOT_BLOCK(cpu, 0xBFC086E8, 2);
    PSX_CYC_ESTIMATE(8u + k_byte_loop_cycles * bios_fake_strtol(cpu));
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// The debug-port formatter (a0 = format, values in a1-a3 and the stack):
// to the guest console, as printf.
void VidaVIVO_func_1FC091EC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC091EC);
    BOOT_BLOCK(cpu, 0xBFC091EC, 2);
    bios_fake_printf(cpu);
    PSX_CYC_ESTIMATE(200);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}
