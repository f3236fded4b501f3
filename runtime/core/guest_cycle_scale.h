// Guest-cycle scale: every instruction charges 1/N of its cycles (N 1-64)
// while devices keep their real timing; optionally only while a mod gate
// is open and while guest-RAM predicates, evaluated once per VBlank, hold.
#pragma once
#include "runtime/core/types.h"

void psx_guest_cycle_scale_set(u32 n);
void psx_guest_cycle_scale_set_gated(int gated);
using PsxGcsRamReader = u32 (*)(u32 addr, u32 size);
void psx_guest_cycle_scale_set_ram_reader(PsxGcsRamReader reader);
// 0 when 8 predicates exist, the size is not 1, 2 or 4, or the address is
// not aligned to its size inside the first 8 MiB.
int psx_guest_cycle_scale_ram_gate_add(u32 address, u32 size, u32 mask, u32 value);
void psx_guest_cycle_scale_ram_gate_clear();
// Every VBlank: evaluates the RAM predicates.
void psx_guest_cycle_scale_vblank();
// The mod switch; while host output runs it changes nothing.
int psx_mod_set_guest_cycle_scale_gate(int open);
u32 psx_guest_cycle_scale_config();
u32 psx_guest_cycle_scale_live();
// Section 19: fraction, mod gate open, RAM gate open.
constexpr u32 PSX_GCS_SECTION = 19;
void psx_guest_cycle_scale_snapshot(u32 out[3]);
void psx_guest_cycle_scale_restore(const u32 in[3]);
// Back to N = 1, ungated, no predicates, no reader.
void psx_guest_cycle_scale_reset();
