// Stand-ins for the CD-ROM device's sector read and the CD-ROM event set-up
// of the boot (see bios_services_fake.h).
// No object with a destructor lives in these functions: compiled code calls
// them.
#include "runtime/fakes/bios_services_fake.h"

#include "runtime/cdrom/cdrom_state.h"
#include "runtime/cdrom/disc_access.h"
#include "runtime/cdrom/iso_reader.h"
#include "runtime/core/memory.h"

namespace {
u32 reg(CPUState* cpu, u32 r) { return cpu->gpr[r]; }
void set_v0(CPUState* cpu, u32 v) { cpu->gpr[PSX_REG_V0] = v; }
}  // namespace

u32 bios_fake_cd_sectors(CPUState* cpu) {
    const u32 count = reg(cpu, PSX_REG_A0), lba = reg(cpu, PSX_REG_A1), buf = reg(cpu, PSX_REG_A2);
    u8 sector[PS1::k_sector_user];
    for (u32 i = 0; i < count; ++i) {
        if (!g_cd_iso || !iso_read_sector(g_cd_iso, lba + i, sector, sizeof sector)) {
            set_v0(cpu, 0xFFFFFFFFu);
            return i;
        }
        for (u32 k = 0; k < PS1::k_sector_user; ++k) cpu->write_byte(buf + i * PS1::k_sector_user + k, sector[k]);
    }
    set_v0(cpu, count);
    return count;
}


void bios_fake_cd_events(CPUState* cpu) { set_v0(cpu, 1); }

