// Stand-ins for the BIOS services the boot calls that are not built yet:
// the CD-ROM device's sector read, the formatted print (printf's form
// for the debug-port formatter, the formatted-print core's form), the C library's byte copy and fill, the CD-ROM
// event set-up. Each works on the guest registers as the kernel routine
// would (arguments a0-a3 and the stack, result v0) and does the least the
// boot needs. The compiled stand-in rows of the boot unit call them, at the
// ROM addresses of the routines they stand for, and the kernel's call tables
// name those rows (byte copy, fill and compare A0:2Ah, 2Bh, 2Dh; strtol A0:0Dh).
#pragma once
#include "runtime/core/cpu_state.h"

// Formatted print: a0 = format, a1-a3 and the caller's stack words from
// sp+16 on = values (%d %i %u %x %X %c %s %p %%, flags '-' '0', width,
// 'l' and 'h' ignored); the text goes to the guest console. v0 = characters.
void bios_fake_printf(CPUState* cpu);
// The formatted-print core's form (a0 = output routine, a1 = its
// argument, a2 = format, a3 = the argument words): the text goes to the
// guest console, not to the output routine. v0 = characters.
void bios_fake_format(CPUState* cpu);
// Byte copy (a0 = destination, a1 = source, a2 = count; v0 = a0) and byte
// fill (a0 = destination, a1 = byte, a2 = count; v0 = a0); a count of 0 or
// below does nothing. Returns the bytes moved (for the cycle charge).
u32 bios_fake_memcpy(CPUState* cpu);
u32 bios_fake_memset(CPUState* cpu);
// Byte compare (a0, a1, a2 = count): -1, 0 or 1 by the first differing
// byte, unsigned. Returns the bytes read.
u32 bios_fake_memcmp(CPUState* cpu);
// String to integer (a0 = text, a1 = end-pointer word or 0, a2 = base 2-36
// or 0 for the C prefixes): white space, sign, digits; the value clamped to
// the 32-bit signed range. Returns the bytes read.
u32 bios_fake_strtol(CPUState* cpu);
// The CD-ROM event set-up: nothing to do; v0 = 1.
void bios_fake_cd_events(CPUState* cpu);

// The CD-ROM device's sector read (a0 = sector count, a1 = first logical
// sector, a2 = guest buffer of count x 2,048 bytes) from the mounted disc
// image; v0 = the count, or -1 when a sector cannot be read. Returns the
// sectors delivered (for the cycle charge).
u32 bios_fake_cd_sectors(CPUState* cpu);
