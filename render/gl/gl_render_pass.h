// The render-pass journal services the VRAM write guard uses. Render passes
// are not part of this build; their stand-ins live in
// runtime/fakes/render_pass_fake.cpp.
#pragma once
#include "runtime/core/types.h"

// 0 allow, 1 journal the write, 2 refuse. The write rectangle may be clipped
// to VRAM or widened to all of it for the last journal entry.
int render_pass_vram_policy(i32 pass_x, i32 pass_y, i32 pass_w, i32 pass_h, i32 vram_w, i32 vram_h,
                            int journal_allowed, i32* x, i32* y, i32* w, i32* h);
// Saves the CPU pixels of the rectangle; returns the entry index, -1 when full.
int render_pass_journal_add(const u16* vram, i32 x, i32 y, i32 w, i32 h);
// Number of entries in the current pass's journal.
int render_pass_journal_count();

// A render pass's own store of a guest write outside the mod arenas: the
// pass keeps RAM, scratchpad and device writes in its checkpoint. Returns
// a dropped-write class (>= 0) when the write was not kept, else -1.
struct RenderPassStoreContext {
    u8* ram;
    u32 ram_size;
    u8* scratchpad;
    u32 scratchpad_size;
    int cache_isolated;
    void (*mmio_write)(u32 phys, u32 value, int width);
};
int render_pass_store_to(const RenderPassStoreContext* ctx, u32 addr, u32 value, u32 width);
