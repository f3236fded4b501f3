// Compiled stand-in rows for the ROM routines of other BIOS areas that the
// boot calls and that are not built yet: the C library's final halt,
// printf, the CD-ROM start-up and event set-up and the debug-port
// formatter; the file layer's set-up, open, read, write and close and the
// console character output, which the kernel's call tables name (C0:12h,
// B0:32h, B0:34h-36h, B0:3Dh).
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

// printf.
void VidaVIVO_func_1FC04F64(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04F64);
    BOOT_BLOCK(cpu, 0xBFC04F64, 2);
    bios_fake_printf(cpu);
    PSX_CYC_ESTIMATE(200);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// CD-ROM start-up.
void VidaVIVO_func_1FC02FB8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02FB8);
    BOOT_BLOCK(cpu, 0xBFC02FB8, 2);
    bios_fake_cd_startup(cpu);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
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

// Kernel file-layer calls and console output, reached through the call
// tables: the file layer's set-up (C0:12h, a0 = console choice), open
// (B0:32h), read (B0:34h), write (B0:35h), close (B0:36h) and the console
// character output (B0:3Dh).
void VidaVIVO_func_1FC04080(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04080);
    BOOT_BLOCK(cpu, 0xBFC04080, 2);
    bios_fake_file_layer_setup(cpu);
    PSX_CYC_ESTIMATE(40);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

void VidaVIVO_func_1FC046C0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC046C0);
    BOOT_BLOCK(cpu, 0xBFC046C0, 2);
    bios_fake_open(cpu);
    PSX_CYC_ESTIMATE(200);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

void VidaVIVO_func_1FC04840(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04840);
    BOOT_BLOCK(cpu, 0xBFC04840, 2);
    bios_fake_read(cpu);
    {
        const u32 n = R(V0) == 0xFFFFFFFFu ? 0u : R(V0);
        PSX_CYC_ESTIMATE(40u + k_byte_loop_cycles * n);
    }
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

void VidaVIVO_func_1FC04974(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04974);
    BOOT_BLOCK(cpu, 0xBFC04974, 2);
    bios_fake_write(cpu);
    PSX_CYC_ESTIMATE(20);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

void VidaVIVO_func_1FC04AA8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04AA8);
    BOOT_BLOCK(cpu, 0xBFC04AA8, 2);
    bios_fake_close(cpu);
    PSX_CYC_ESTIMATE(20);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

void VidaVIVO_func_1FC04D1C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04D1C);
    BOOT_BLOCK(cpu, 0xBFC04D1C, 2);
    bios_fake_putchar(cpu);
    PSX_CYC_ESTIMATE(20);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}
