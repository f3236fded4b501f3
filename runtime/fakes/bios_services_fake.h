// Stand-ins for the BIOS services the boot calls that are not built yet:
// the CD-ROM device's sector read and the CD-ROM event set-up. Each works
// on the guest registers as the kernel routine would (arguments a0-a3 and the stack, result v0) and does the
// least the boot needs. The compiled stand-in rows of the boot and file
// layer units call them, at the ROM addresses of the routines they stand for.
#pragma once
#include "runtime/core/cpu_state.h"

// The CD-ROM event set-up: nothing to do; v0 = 1.
void bios_fake_cd_events(CPUState* cpu);

// The CD-ROM device's sector read (a0 = sector count, a1 = first logical
// sector, a2 = guest buffer of count x 2,048 bytes) from the mounted disc
// image; v0 = the count, or -1 when a sector cannot be read. Returns the
// sectors delivered (for the cycle charge).
u32 bios_fake_cd_sectors(CPUState* cpu);
