// Stand-in rows for the formatted-print core, which printf calls, and for
// the CD-ROM device's open and direct read, which the device record's slots
// name, until those are built. Each does the least the boot needs
// (runtime/fakes/bios_services_fake.cpp) and returns to ra.
#include "generated/bios/filesys/fs_common.h"
#include "runtime/fakes/bios_services_fake.h"
#include "fs_standins_rows.h"

namespace {
// Cycles charged per byte the stand-in read delivers.
constexpr u32 k_read_byte_cycles = 6u;
}  // namespace

// Open (a0 = control block, a1 = path after "cdrom:").
void VidaVIVO_func_1FC035B4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC035B4);
    BOOT_BLOCK(cpu, 0xBFC035B4, 2);
    bios_fake_cd_open(cpu);
    PSX_CYC_ESTIMATE(200);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Direct read (a0 = control block, a1 = buffer, a2 = byte count).
void VidaVIVO_func_1FC036E0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC036E0);
    BOOT_BLOCK(cpu, 0xBFC036E0, 2);
    PSX_CYC_ESTIMATE(40u + k_read_byte_cycles * bios_fake_cd_read(cpu));
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// The formatted-print core (a0 = output routine, a1 = its argument, a2 =
// format, a3 = the argument words), which printf calls: the text goes to
// the guest console directly until the core itself is built.
void VidaVIVO_func_1FC088F0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC088F0);
    BOOT_BLOCK(cpu, 0xBFC088F0, 2);
    bios_fake_format(cpu);
    PSX_CYC_ESTIMATE(200);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}
