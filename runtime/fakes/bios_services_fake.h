// Stand-ins for the BIOS services the boot calls that are not built yet:
// the kernel's file layer on "cdrom:" paths, its formatted print and
// character output, the CD-ROM start-up and event set-up. Each works on the
// guest registers as the kernel routine would (arguments a0-a3 and the
// stack, result v0) and does the least the boot needs. The compiled stand-in rows of the boot unit call them, at the
// ROM addresses of the routines they stand for, and the kernel's call tables
// name those rows (file layer C0:12h, B0:32h, B0:34h-36h; console B0:3Dh;
// printf A0:3Fh).
#pragma once
#include "runtime/core/cpu_state.h"

// Formatted print: a0 = format, a1-a3 and the caller's stack words from
// sp+16 on = values (%d %i %u %x %X %c %s %p %%, flags '-' '0', width,
// 'l' and 'h' ignored); the text goes to the guest console. v0 = characters.
void bios_fake_printf(CPUState* cpu);
// One character a0 to the guest console; v0 = a0.
void bios_fake_putchar(CPUState* cpu);
// The CD-ROM driver's start-up and event set-up: nothing to do; v0 = 1.
void bios_fake_cd_startup(CPUState* cpu);
void bios_fake_cd_events(CPUState* cpu);

// File layer: open (a0 = path, a1 = mode; v0 = descriptor or -1), read
// (a0 = descriptor, a1 = guest buffer, a2 = count; v0 = bytes or -1),
// close (a0 = descriptor; v0 = descriptor or -1). Paths "cdrom:NAME;1",
// "cdrom:\DIR\NAME;1" (either slash, any letter case, version optional)
// are looked up with ISO 9660 on the mounted disc; other devices fail.
void bios_fake_open(CPUState* cpu);
void bios_fake_read(CPUState* cpu);
void bios_fake_close(CPUState* cpu);
// Write (a0 = descriptor, a1 = guest buffer, a2 = count): the disc is
// read-only, so every write fails; v0 = -1.
void bios_fake_write(CPUState* cpu);
// The file layer's set-up (a0 = console choice): closes every descriptor and
// stores the directory words of the file control blocks and device records
// (0x140 = 0x6238, 0x144 = 0x2C0, 0x150 = 0x5F18, 0x154 = 0x6238); v0 = 0.
void bios_fake_file_layer_setup(CPUState* cpu);
// Closes every descriptor (tests and a new run).
void bios_fake_files_reset();
