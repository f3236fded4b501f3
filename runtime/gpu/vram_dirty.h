// VRAM dirty-row tracking: which of the 512 rows were written since a clean
// baseline. Off unless switched on; while off every query reports all rows.
#pragma once
#include "runtime/core/types.h"

extern int g_psx_vram_dirty_tracking;

i32 gpu_vram_dirty_set_tracking(i32 on);
i32 gpu_vram_dirty_tracking();
// Sets the bit of row & 511 without testing the switch (callers test it).
void gpu_vram_dirty_mark_row_impl(u32 row);
void gpu_vram_dirty_mark_rows(u32 first, u32 count);
void gpu_vram_dirty_mark_rect(i32 x, i32 y, i32 w, i32 h);
void gpu_vram_dirty_mark_all();
void gpu_vram_dirty_clear();
i32 gpu_vram_dirty_any();
u32 gpu_vram_dirty_row_count();
const u64* gpu_vram_dirty_mask();
i32 gpu_vram_dirty_verify_enabled();
