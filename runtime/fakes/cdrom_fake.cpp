// CD-ROM drive until it is built: a register file, no events.
#include "runtime/cdrom/cdrom.h"
#include "runtime/fakes/fake_log.h"

u32 cdrom_read(u32 phys) { fake_log_note("cdrom_read", phys, 0); return fake_register_get(phys); }
void cdrom_write(u32 phys, u32 value) { fake_log_note("cdrom_write", phys, value); fake_register_set(phys, value); }
void cdrom_advance(u32 cycles) { fake_log_note("cdrom", cycles, 0); }
u32 cdrom_cycles_to_irq(u32) { return 0xFFFFFFFFu; }

u32 crc32_update(u32 crc, const u8* bytes, u32 length) {
    for (u32 i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}
