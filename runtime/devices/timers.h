// Root counters: three 16-bit counters with a target, each on the system
// clock or a divided clock, raising interrupts 4-6 on target or wrap.
#pragma once
#include "runtime/core/types.h"

u32 timers_read(u32 phys);
void timers_write(u32 phys, u32 value);
void timers_advance(u32 cycles);
u32 timers_cycles_to_irq(u32 filter);

struct PsxRootCounter {
    u16 count;
    u32 mode;
    u16 target;
    u32 toggle;
};
extern PsxRootCounter timers[3];
extern u32 timer_frac[3];
extern u64 g_timer_irq_fired[3];

void timers_init();
// Five parallel arrays of three: counts, modes, targets, toggles, remainders.
void timers_get_snapshot(u16 counts[3], u32 modes[3], u16 targets[3], u32 toggles[3], u32 fracs[3]);
void timers_set_snapshot(const u16 counts[3], const u32 modes[3], const u16 targets[3], const u32 toggles[3],
                         const u32 fracs[3]);
// Each output optional; n above 2 does nothing.
void timers_get_debug(u32 n, u32* count, u32* target, u32* mode, u64* irqs);

// Save-state section 5 (48 bytes).
constexpr u32 PSX_TIMERS_SECTION = 5;
constexpr u32 PSX_TIMERS_SNAPSHOT_BYTES = 48;
u32 timers_snapshot_write(u8* out, u32 cap);
int timers_snapshot_validate(const u8* in, u32 len);
int timers_snapshot_read(const u8* in, u32 len);
