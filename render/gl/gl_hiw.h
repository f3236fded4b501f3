// High-resolution window tiles and the replay queue: when the GPU cannot
// hold the whole VRAM surface at the requested scale, the surface stays at
// scale 1 and only the displayed VRAM columns also live at the output scale,
// in up to four tiles. Every batch drawn into the surface that reaches a
// tile is queued and replayed into the tiles it overlaps.
#pragma once
#include "render/gl/gl_state.h"

constexpr int GL_HIW_MAX_TILES = 4;

struct HiwTile {
    i32 x0, x1;  // VRAM columns, multiples of 64, x1 exclusive
    GLuint tex, fbo, rb;
};

// One allocation attempt of hiw_ensure: the columns and the tiles it
// replaces (bit i = tile i).
struct HiwAttempt {
    i32 x0, x1;
    u32 replace;
};
// The attempts for the aligned request [a0, a1) beside tiles[0..n), in the
// order they are tried; returns how many there are (0..3).
int hiw_plan_attempts(const HiwTile* tiles, int n, i32 a0, i32 a1, HiwAttempt out[3]);
// 1 when a tile [x0, x1) at scale does not fit beside the tiles kept (those
// not in replace): more than three kept, a side over the GPU limit
// (0 = none) or the total cost over the budget in bytes (0 = none).
int hiw_refused(const HiwTile* tiles, int n, i32 x0, i32 x1, u32 replace, i32 scale, i32 max_dim, u64 budget);
// Bytes of colour and depth-stencil for a tile of the columns at scale.
u64 hiw_tile_cost(i32 x0, i32 x1, i32 scale);

// Queue entry kinds.
constexpr u8 GL_HQ_TEXTURED = 1, GL_HQ_FLAT = 2;
struct HiwEntry {
    u8 kind;
    i8 semi;
    u8 set_mask, check_mask;
    u32 vram_tex, palette_tex, hd_tex;
    u32 program;  // textured: the program variant the batch used
    u32 prim;     // flat: GL_TRIANGLES or GL_LINES
    i32 area_x1, area_y1, area_x2, area_y2;
    i64 voff;
    i32 count;
    i32 wide_target;  // framebuffer of the native-wide target, 0 = tiles only
    i32 xoff;         // native-wide x translation
    float xscale, xcenter;  // backdrop stretch
    i32 sc_x, sc_y, sc_w, sc_h;  // wide-target scissor in VRAM units
    u8 depth;
};

// A batch just drawn into the surface, as the flushes hand it on to the
// wide target and the window tiles.
struct GlBatchOut {
    u8 kind;  // GL_HQ_TEXTURED or GL_HQ_FLAT
    u32 prim;  // flat: GL_TRIANGLES or GL_LINES
    const float* v;
    i32 count;
    i32 semi, mask, depth, gate;
    u32 vram_tex, palette_tex, hd_tex, program;  // textured
    int line_batch;  // GL lines drawn at 1x: never queued for the wide target
};

// A new entry holding count x floats_per_vertex floats, or null when the
// queue cannot grow. The caller fills semi, set-mask, textures.
HiwEntry* hiw_enqueue(u8 kind, const float* v, i32 count, i32 floats_per_vertex);
// Replays the queue into the tiles and empties it; nothing when empty.
void hiw_flush_queue();
// Fills the wide fields of an entry from the current target and the draw
// area, with the stretch of the gate.
void hiw_wide_set(HiwEntry* e, int gate);
// Called by a batch flush after it drew into the surface: the batch goes
// to the current wide target (queued or drawn now) and is queued for the
// tiles its draw area reaches.
void hiw_after_batch(const GlBatchOut& b);
// Draws a batch into the current wide target now.
void hiw_draw_wide_now(const GlBatchOut& b);
// Wide queueing ("PSX_GL_WIDE_QUEUE", read once: unset or not starting
// with '0' = on).
int hiw_wide_queue_on();
// Capture size for frame captures in tile mode (aspect mode 0 = the
// display's, else 4:3).
void hiw_capture_size(i32 w, i32 h, int mode, i32* out_w, i32* out_h);
// A tile covering VRAM columns [x0, x1), allocated when needed, or null.
const HiwTile* hiw_ensure(i32 x0, i32 x1);
// Clears a VRAM rectangle (colour r, g, b in 0..1, alpha and stencil 0) in
// every tile that overlaps it.
void hiw_clear_rect(i32 x, i32 y, i32 w, i32 h, float r, float g, float b);
// Copies an inclusive VRAM rectangle just written into the surface at 1x
// (a CPU upload or a VRAM copy) into every tile that overlaps it, with its
// mask stencil.
void hiw_refresh_rect(i32 x1, i32 y1, i32 x2, i32 y2);
// The tiles in use and the number ever allocated.
int hiw_tile_count();
const HiwTile* hiw_tile(int i);
int hiw_grows();
// Entries waiting in the queue.
int hiw_queued();
// Deletes the tiles and forgets the refusal notes (context destruction).
void hiw_destroy();
