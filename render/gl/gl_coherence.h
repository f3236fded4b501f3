// CPU and GPU VRAM coherence: the pending-upload list, the CPU-dirty and
// pack-dirty rectangles, read-back into the CPU copy, packing into the
// 16-bit mirror, the present-dirty tiles and the coherence event ring.
#pragma once
#include "render/gl/gl_state.h"

enum CohKind : u8 {
    COH_UPLOAD = 1,
    COH_FILL = 2,
    COH_COPY_SRC = 3,
    COH_COPY_DST = 4,
    COH_DRAW = 5,
    COH_PACK = 6,
    COH_READBACK = 7,
    COH_PRESENT = 8,
    COH_TRANSFER = 9,
    COH_PEEK = 10,
    COH_COMPARE = 11,
};

void gl_coherence_reset();
void up_add(i32 x1, i32 y1, i32 x2, i32 y2);
void up_add_transfer(u32 x, u32 y, u32 w, u32 h);
void flush_cpu_upload();
void ensure_cpu();
void pack_flush();
void rect_add(DirtyRect* r, i32 x1, i32 y1, i32 x2, i32 y2);
void coh_event(u8 kind, i32 x1, i32 y1, i32 x2, i32 y2);
// Draws the batched primitives, sends the pending uploads, packs the
// rectangle into the 16-bit mirror (recording a coherence event of the
// given kind) and reads the mirror's raw values of it into out.
void read_raw_mirror(u8 kind, i32 x, i32 y, i32 w, i32 h, u16* out);
// Sets (set 1) or clears the present-dirty tiles of an inclusive rectangle.
void present_dirty_rect(i32 x1, i32 y1, i32 x2, i32 y2, int set);
// Grows the pack-dirty and (unless the CPU copy is authoritative) the
// CPU-dirty rectangle, sets the present-dirty tiles of the rectangle and
// counts the marking.
void mark_dirty_rect(i32 x1, i32 y1, i32 x2, i32 y2);
// The CPU copy is authoritative (dual raster, native authority, 24-bit skip).
bool gl_cpu_authoritative();
void depth24_mark_scanout_band();

// Public operations.
void gl_renderer_sync_cpu();
void gl_renderer_flush_cpu_uploads();
void gl_renderer_restage_vram_after_savestate();
int gl_renderer_present_rect_dirty(i32 x, i32 y, i32 w, i32 h);
int gl_renderer_fbo_peek(i32 x, i32 y, i32 w, i32 h, u16* out);
int gl_renderer_fbo_peek_deferred(i32 x, i32 y, i32 w, i32 h, u16* out);
u64 gl_renderer_coh_total();
int gl_renderer_coh_get(u64 seq, CohEvent* out);
