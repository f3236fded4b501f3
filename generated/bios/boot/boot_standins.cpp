// Compiled stand-in rows for the ROM routines of other BIOS areas that the
// boot calls and that are not built yet: the C library's final halt, the
// CD-ROM start-up and event set-up.
// Each does the least the boot needs (runtime/fakes/bios_services_fake.cpp)
// and returns to ra. This file and its manifest go when those areas land.
#include <cstdio>

#include "generated/bios/boot/boot_common.h"
#include "runtime/core/scheduler.h"
#include "runtime/fakes/bios_services_fake.h"
#include "boot_standins_rows.h"

using namespace boot;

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
