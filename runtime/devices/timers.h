// Root counters.
#pragma once
#include "runtime/core/types.h"

u32 timers_read(u32 phys);
void timers_write(u32 phys, u32 value);
void timers_advance(u32 cycles);
u32 timers_cycles_to_irq(u32 filter);
