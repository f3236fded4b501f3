// Software renderer pixel pipeline, inline for the rasterisers' inner loops:
// blending, mask bits, texel fetch, modulation and the two pixel writes.
#pragma once
#include "runtime/gpu/sw_renderer.h"
#include "runtime/gpu/vram_dirty.h"

// Per-channel semi-transparency of background b and foreground f, computed
// on all three channels at once: each 5-bit channel is spread into its own
// 11-bit lane of a 32-bit word so carries and borrows stay inside the lane.
inline u32 sw_spread(u32 c) { return (c & 0x1Fu) | (c & 0x3E0u) << 6 | (c & 0x7C00u) << 12; }
inline u16 sw_compact(u32 r) {
    return static_cast<u16>((r & 0x1Fu) | ((r >> 6) & 0x3E0u) | ((r >> 12) & 0x7C00u));
}
constexpr u32 k_lane_bit5 = 0x08010020u;   // bit 5 of each lane
constexpr u32 k_lane_mask = 0x07C0F81Fu;   // the 5 value bits of each lane

inline u16 sw_blend(u16 b, u16 f, i32 mode) {
    switch (mode & 3) {
    case 0: {
        const u32 bb = b & 0x7FFFu, ff = f & 0x7FFFu;
        return static_cast<u16>((bb & ff) + (((bb ^ ff) & 0x7BDEu) >> 1));
    }
    case 1: {
        const u32 sum = sw_spread(b) + sw_spread(f);
        const u32 sat = ((sum & k_lane_bit5) >> 5) * 31u;
        return sw_compact((sum | sat) & k_lane_mask);
    }
    case 2: {
        const u32 d = (sw_spread(b) | k_lane_bit5) - sw_spread(f);
        const u32 keep = ((d & k_lane_bit5) >> 5) * 31u;
        return sw_compact(d & keep);
    }
    default: {
        const u32 sum = sw_spread(b) + ((sw_spread(f) >> 2) & 0x01C03807u);
        const u32 sat = ((sum & k_lane_bit5) >> 5) * 31u;
        return sw_compact((sum | sat) & k_lane_mask);
    }
    }
}

// Modulated texel colour (bit 15 clear); factor 16 leaves a channel as it is.
inline u16 sw_modulate(u16 t, i32 fr, i32 fg, i32 fb) {
    i32 r = ((t & 31) * fr) >> 4, g = (((t >> 5) & 31) * fg) >> 4, b = (((t >> 10) & 31) * fb) >> 4;
    r = r > 31 ? 31 : r;
    g = g > 31 ? 31 : g;
    b = b > 31 ? 31 : b;
    return static_cast<u16>(r | g << 5 | b << 10);
}

// The flat pixel write at a pointer already known to be inside target and clip.
inline void sw_write_flat(u16* p, u16 c) {
    u16 old = *p;
    if (g_mask_check_bit && (old & 0x8000u)) return;
    if (g_semi_trans_enabled) c = sw_blend(old, c, g_semi_trans_mode);
    *p = g_mask_set_bit ? static_cast<u16>(c | 0x8000u) : c;
}

// The textured pixel write at a pointer already inside target and clip.
inline void sw_write_textured(u16* p, u16 t, i32 fr, i32 fg, i32 fb, i32 raw) {
    if (t == 0) return;
    u16 old = *p;
    if (g_mask_check_bit && (old & 0x8000u)) return;
    u16 c = raw ? static_cast<u16>(t & 0x7FFFu) : sw_modulate(t, fr, fg, fb);
    if ((t & 0x8000u) && g_semi_trans_enabled) c = sw_blend(old, c, g_semi_trans_mode);
    *p = g_mask_set_bit ? static_cast<u16>(c | 0x8000u) : c;
}

inline bool sw_in_target(const SwRasterTarget* t, i32 x, i32 y) {
    return x >= 0 && y >= 0 && static_cast<u32>(x) < t->width && static_cast<u32>(y) < t->height &&
           x >= t->clip_x1 && x <= t->clip_x2 && y >= t->clip_y1 && y <= t->clip_y2;
}

// Marks a VRAM-target row dirty when tracking is on.
inline void sw_mark_row(const SwRasterTarget* t, i32 y) {
    if (g_psx_vram_dirty_tracking && t->pixels == g_vram) gpu_vram_dirty_mark_row_impl(static_cast<u32>(y));
}

// Texture page decoded once per primitive for fetches from the 1x image.
struct SwTexPage {
    const u16* vram;
    u32 row_add;   // 256 x page y
    u32 base_x;    // 64 x page x
    u32 depth;     // 0 4-bit, 1 8-bit, 2/3 15-bit
    const u16* clut_row;
    u32 clut_x;
    u32 and_x, or_x, and_y, or_y;  // texture window
};

inline SwTexPage sw_texpage(u16 texpage, u16 clut_x, u16 clut_y) {
    SwTexPage tp;
    tp.vram = g_vram;
    tp.row_add = 256u * ((texpage >> 4) & 1u);
    tp.base_x = 64u * (texpage & 15u);
    tp.depth = (texpage >> 7) & 3u;
    tp.clut_row = g_vram + static_cast<u32>(clut_y & 511u) * 1024u;
    tp.clut_x = clut_x;
    if (g_tw_mask_x || g_tw_mask_y) {
        tp.and_x = ~(static_cast<u32>(g_tw_mask_x) * 8u);
        tp.or_x = static_cast<u32>(g_tw_off_x & g_tw_mask_x) * 8u;
        tp.and_y = ~(static_cast<u32>(g_tw_mask_y) * 8u);
        tp.or_y = static_cast<u32>(g_tw_off_y & g_tw_mask_y) * 8u;
    } else {
        tp.and_x = tp.and_y = ~0u;
        tp.or_x = tp.or_y = 0;
    }
    return tp;
}

// One texel at texture coordinates u, v (0..255); 0 means transparent.
inline u16 sw_fetch(const SwTexPage& tp, u32 u, u32 v) {
    u = (u & tp.and_x) | tp.or_x;
    v = (v & tp.and_y) | tp.or_y;
    const u16* row = tp.vram + ((v + tp.row_add) & 511u) * 1024u;
    switch (tp.depth) {
    case 0: {
        u16 w = row[(tp.base_x + (u >> 2)) & 1023u];
        u32 idx = (w >> (4u * (u & 3u))) & 0xFu;
        return tp.clut_row[(tp.clut_x + idx) & 1023u];
    }
    case 1: {
        u16 w = row[(tp.base_x + (u >> 1)) & 1023u];
        u32 idx = (w >> (8u * (u & 1u))) & 0xFFu;
        return tp.clut_row[(tp.clut_x + idx) & 1023u];
    }
    default: return row[(tp.base_x + u) & 1023u];
    }
}

u16 sw_fetch_bilinear(const SwTexPage& tp, float u, float v);
