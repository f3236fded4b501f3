// VBlank tick, deferred present and the split-screen trace.
#include "diagnostics/diag_rings.h"
#include "features/mods/mod_runtime.h"
#include "runtime/devices/interrupts.h"
#include "runtime/gpu/gpu_regs.h"

static void (*vblank_callback)(void) = nullptr;
static u8 s_present_pending = 0;
static u8 s_flushing_present = 0;

i32 g_doff_min_this = 0x7FFFFFFF, g_doff_max_this = static_cast<i32>(0x80000001u), g_doff_cnt_this = 0;
i32 g_doff_min_last = 0x7FFFFFFF, g_doff_max_last = static_cast<i32>(0x80000001u), g_doff_cnt_last = 0;
SplitTrace split_trace_this = {0, 0, 0, 0};
u8 split_recent_left_age = 255, split_recent_right_age = 255;
u16 split_recent_display_w = 0, split_recent_display_h = 0;

void split_trace_reset() {
    split_trace_this = {0, 0, 0, 0};
    split_recent_left_age = 255;
    split_recent_right_age = 255;
}

void gpu_vblank_tick() {
    lcf ^= 1u;
    gpu_timeline_note(1, lcf, interlace_field);
    if (vertical_interlace == 1u) interlace_field = 1u - lcf;
    if (g_doff_cnt_this) {
        g_doff_min_last = g_doff_min_this;
        g_doff_max_last = g_doff_max_this;
        g_doff_cnt_last = g_doff_cnt_this;
    }
    g_doff_min_this = 0x7FFFFFFF;
    g_doff_max_this = static_cast<i32>(0x80000001u);
    g_doff_cnt_this = 0;
    if (split_trace_this.display_w &&
        (split_trace_this.display_w != split_recent_display_w || split_trace_this.display_h != split_recent_display_h)) {
        split_recent_left_age = 255;
        split_recent_right_age = 255;
        split_recent_display_w = split_trace_this.display_w;
        split_recent_display_h = split_trace_this.display_h;
    }
    if (split_trace_this.left) split_recent_left_age = 0;
    else if (split_recent_left_age != 255) ++split_recent_left_age;
    if (split_trace_this.right) split_recent_right_age = 0;
    else if (split_recent_right_age != 255) ++split_recent_right_age;
    split_trace_this = {0, 0, 0, 0};
    gpustat_poll_count = 0;
    mod_runtime_on_vblank();
    psx_irq_raise(1u);
    // Netplay is never active in this build: the callback runs from the tick.
    if (vblank_callback) vblank_callback();
}

void gpu_set_vblank_callback(void (*fn)(void)) { vblank_callback = fn; }

void gpu_vblank_arm_deferred_present() {
    if (!s_present_pending) s_present_pending = 1;
}

int gpu_vblank_present_pending() { return s_present_pending; }

void gpu_vblank_clear_deferred_present() {
    s_present_pending = 0;
    s_flushing_present = 0;
}

void gpu_vblank_release_present_flush_guard() { s_flushing_present = 0; }

void gpu_vblank_flush_present() {
    if (s_flushing_present || !s_present_pending || psx_get_in_exception()) return;
    s_flushing_present = 1;
    while (s_present_pending && vblank_callback) {
        s_present_pending = 0;
        vblank_callback();
    }
    s_present_pending = 0;
    s_flushing_present = 0;
}

void split_trace_note_draw_area() {
    GpuDisplayInfo di;
    gpu_get_display_info(&di);
    if ((di.width & 1) || di.width < 256 || di.height < 128 || di.depth24 || di.disabled ||
        di.display_x + di.width > 1024 || di.display_y + di.height > 512 || draw_area_left >= draw_area_right ||
        draw_area_top >= draw_area_bottom)
        return;
    const i32 m = di.width < 288 ? 8 : di.width / 32;
    const i32 c = di.display_x + di.width / 2;
    if (split_trace_this.display_w &&
        (split_trace_this.display_w != di.width || split_trace_this.display_h != di.height)) {
        split_trace_this.left = 0;
        split_trace_this.right = 0;
    }
    split_trace_this.display_w = static_cast<u16>(di.width);
    split_trace_this.display_h = static_cast<u16>(di.height);
    const i32 l = static_cast<i32>(draw_area_left), r = static_cast<i32>(draw_area_right);
    if (l <= di.display_x + m && r >= c - m - 1 && r <= c + m - 1) split_trace_this.left = 1;
    if (l >= c - m && l <= c + m && r >= di.display_x + di.width - 1 - m) split_trace_this.right = 1;
}
