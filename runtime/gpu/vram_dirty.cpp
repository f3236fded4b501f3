// VRAM dirty-row tracking.
#include "runtime/gpu/vram_dirty.h"

#include <bit>
#include <cstdlib>
#include <cstring>

int g_psx_vram_dirty_tracking = 0;
static u64 s_mask[8];
static u8 s_all = 0;
static i32 s_verify = -1;

i32 gpu_vram_dirty_set_tracking(i32 on) {
    if (on) {
        g_psx_vram_dirty_tracking = 1;
        std::memset(s_mask, 0xFF, sizeof s_mask);
        s_all = 0;
    } else {
        g_psx_vram_dirty_tracking = 0;
        std::memset(s_mask, 0, sizeof s_mask);
        s_all = 1;
    }
    return on != 0;
}

i32 gpu_vram_dirty_tracking() { return g_psx_vram_dirty_tracking ? 1 : 0; }

void gpu_vram_dirty_mark_row_impl(u32 row) {
    row &= 511u;
    s_mask[row >> 6] |= u64{1} << (row & 63u);
}

void gpu_vram_dirty_mark_all() {
    if (!g_psx_vram_dirty_tracking) return;
    std::memset(s_mask, 0xFF, sizeof s_mask);
    s_all = 0;
}

void gpu_vram_dirty_mark_rows(u32 first, u32 count) {
    if (!g_psx_vram_dirty_tracking || count == 0) return;
    if (count >= 512u) {
        gpu_vram_dirty_mark_all();
        return;
    }
    for (u32 i = 0; i < count; ++i) gpu_vram_dirty_mark_row_impl(first + i);
}

void gpu_vram_dirty_mark_rect(i32, i32 y, i32 w, i32 h) {
    if (!g_psx_vram_dirty_tracking || w <= 0 || h <= 0) return;
    gpu_vram_dirty_mark_rows(static_cast<u32>(y), static_cast<u32>(h));
}

void gpu_vram_dirty_clear() {
    if (!g_psx_vram_dirty_tracking) return;
    std::memset(s_mask, 0, sizeof s_mask);
    s_all = 1;
}

i32 gpu_vram_dirty_any() {
    if (!g_psx_vram_dirty_tracking || !s_all) return 1;
    for (u64 w : s_mask)
        if (w) return 1;
    return 0;
}

u32 gpu_vram_dirty_row_count() {
    if (!g_psx_vram_dirty_tracking || !s_all) return 512;
    u32 n = 0;
    for (u64 w : s_mask) n += static_cast<u32>(std::popcount(w));
    return n;
}

const u64* gpu_vram_dirty_mask() { return s_mask; }

i32 gpu_vram_dirty_verify_enabled() {
    if (s_verify < 0) {
        const char* v = std::getenv("PSX_NET_VRAM_DIRTY_VERIFY");
        s_verify = (v && v[0] && v[0] != '0') ? 1 : 0;
    }
    return s_verify;
}
