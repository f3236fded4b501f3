// Stand-in for the BIOS service the boot calls that is not built yet: the
// debug-port formatter's print. It works on the guest registers as the kernel
// routine would (arguments a0-a3 and the stack, result v0) and does the
// least the boot needs. The boot's compiled stand-in row calls it, at the
// ROM address of the routine it stands for.
#pragma once
#include "runtime/core/cpu_state.h"

// Formatted print: a0 = format, a1-a3 and the caller's stack words from
// sp+16 on = values (%d %i %u %x %X %c %s %p %%, flags '-' '0', width,
// 'l' and 'h' ignored); the text goes to the guest console. v0 = characters.
void bios_fake_printf(CPUState* cpu);
