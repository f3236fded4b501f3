// Serial port SIO0 (pads and memory cards).
#pragma once
#include "runtime/core/types.h"

u32 sio_read(u32 phys);
void sio_write(u32 phys, u32 value);
void sio_tick(u32 cycles);
void sio_advance(u32 cycles);
u32 sio_cycles_to_irq(u32 filter);
void sio_card_handoff_on_imask(u32 old_mask, u32 new_mask);
// Used by other devices; stand-in until built.
// Byte sequence number (one per byte handed to a device).
int sio_get_seq();
// 1 while a memory-card transfer is in progress.
int sio_card_protocol_active();
