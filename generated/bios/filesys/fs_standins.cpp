// Stand-in rows for the CD-ROM device's status wait and sector read, on
// which its volume and file code stand, until they are built. Each does the least the boot needs
// (runtime/fakes/bios_services_fake.cpp) and returns to ra.
#include "generated/bios/filesys/fs_common.h"
#include "runtime/fakes/bios_services_fake.h"
#include "fs_standins_rows.h"

using namespace fs;

namespace {
// Cycles charged per sector the stand-in read delivers.
constexpr u32 k_sector_cycles = 2048u;
// The drive's status byte: motor on (bit 1), lid closed.
constexpr u32 k_status_motor_on = 2u;
}  // namespace

// Status wait: the drive answers with its motor on and the lid closed.
void VidaVIVO_func_1FC03000(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03000);
    BOOT_BLOCK(cpu, 0xBFC03000, 2);
    R(V0) = k_status_motor_on;
    PSX_CYC_ESTIMATE(40);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Sector read (a0 = count, a1 = first sector, a2 = buffer): v0 = the count, or -1.
void VidaVIVO_func_1FC03A78(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03A78);
    BOOT_BLOCK(cpu, 0xBFC03A78, 2);
    PSX_CYC_ESTIMATE(40u + k_sector_cycles * bios_fake_cd_sectors(cpu));
    BOOT_RETURN(cpu);
    PSX_FN_END();
}
