// Native-wide geometry and local viewports: the reveal offset, which wide
// surface the drawing area targets, the netplay local viewport of a
// vertical split screen, and the view anchor that splits the reveal between
// left and right where the game's world has an edge.
#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/widescreen.h"

int ws_local_viewport_cfg = 0, ws_local_viewport_native = 0;
static int ws_local_viewport_slot = 0;
static u32 ws_local_viewport_state_addr = 0;
static int ws_local_viewport_state_value_count = 0;
static u32 ws_local_viewport_state_values[16];
static u32 s_width_sites[16];
static int s_width_site_n = 0;

u32 ws_view_camera_addr = 0;
static u32 ws_view_min_addr = 0, ws_view_max_addr = 0, ws_view_active_addr = 0;
static int ws_view_bounds_override = 0;
static i32 ws_view_bounds_min = 0, ws_view_bounds_max = 0;
static WsView ws_view = {};
static i64 ws_view_frame = -1;

namespace {

constexpr i32 k_view_max_base = 384;

GpuDisplayInfo display() {
    GpuDisplayInfo di;
    gpu_get_display_info(&di);
    return di;
}

bool gate_matches() {
    if (!ws_local_viewport_state_addr || ws_local_viewport_state_value_count == 0) return true;
    const u32 w = psx_read_word(ws_local_viewport_state_addr);
    for (int i = 0; i < ws_local_viewport_state_value_count; ++i)
        if (ws_local_viewport_state_values[i] == w) return true;
    return false;
}

bool split_ages_recent() { return split_recent_left_age <= 8 && split_recent_right_age <= 8; }

i32 base_width() {
    i32 half = 0;
    if (ws_local_viewport_layout(nullptr, &half, nullptr, nullptr)) return half;
    const GpuDisplayInfo di = display();
    return di.width ? di.width : 320;
}

bool anchor_in_force() {
    return ws_view_anchor_configured() && ws_native_wide_active() && base_width() <= k_view_max_base;
}

}  // namespace

// Native-wide target for a drawing area; -1 when the area targets none.
i64 ws_wide_target_for_area() {
    i32 base = 0, half = 0;
    const GpuDisplayInfo di = display();
    if (ws_local_viewport_layout(&base, &half, nullptr, nullptr)) {
        if (half > 0 && di.height > 0 && static_cast<i64>(draw_area_right) >= base &&
            static_cast<i64>(draw_area_left) < static_cast<i64>(base) + half && draw_area_bottom >= draw_area_top)
            return base;
        return -1;
    }
    if (ws_local_viewport_cfg) return -1;
    if (!di.depth24 && !di.disabled && di.width > 0 && di.height > 0 &&
        static_cast<i64>(draw_area_right) >= di.display_x &&
        static_cast<i64>(draw_area_left) < static_cast<i64>(di.display_x) + di.width &&
        static_cast<i64>(draw_area_bottom) >= di.display_y &&
        static_cast<i64>(draw_area_top) < static_cast<i64>(di.display_y) + di.height)
        return di.display_x;
    for (u32 i = 0; i < ws_fb_n; ++i)
        if (ws_fb_base[i] == draw_area_left) return ws_fb_base[i];
    return -1;
}

int ws_vertical_split_active() { return split_ages_recent() && gate_matches() ? 1 : 0; }
int gpu_last_frame_vertical_split_screen() { return ws_vertical_split_active(); }

int ws_local_viewport_layout(i32* base_x, i32* half_w, i32* present_w, i32* side_offset) {
    if (!ws_local_viewport_cfg || ws_mode() != 2 || !ws_target_wider_than_43() || !ws_vertical_split_active())
        return 0;
    const GpuDisplayInfo di = display();
    const i32 w = di.width;
    if (w < 2 || (w & 1) || di.height == 0 || di.depth24 || di.disabled) return 0;
    const i32 h = w / 2;
    i64 e = (static_cast<i64>(w) * ws_cfg_num * 3 + static_cast<i64>(ws_cfg_den) * 2) / (static_cast<i64>(ws_cfg_den) * 4);
    e = (e > h ? e : h) - h;
    if (e < 2) return 0;
    if (base_x) *base_x = di.display_x + (ws_local_viewport_slot ? h : 0);
    if (half_w) *half_w = h;
    if (present_w) *present_w = static_cast<i32>((h + e) & ~1ll);
    if (side_offset) *side_offset = static_cast<i32>(e / 2);
    return 1;
}

i32 ws_nw_configured_offset() {
    if (ws_mode() != 2 || !ws_target_wider_than_43()) return 0;
    i32 side = 0;
    if (ws_local_viewport_layout(nullptr, nullptr, nullptr, &side)) return side;
    const GpuDisplayInfo di = display();
    const i64 b = di.width ? di.width : 320;
    const i64 den4 = static_cast<i64>(ws_cfg_den) * 4;
    return static_cast<i32>(((static_cast<i64>(ws_cfg_num) * 3 - den4) * b + den4) / (static_cast<i64>(ws_cfg_den) * 8));
}
i32 gpu_ws_configured_x_reveal() { return ws_nw_configured_offset(); }
i32 ws_nw_extra() { return ws_native_wide_active() ? 2 * ws_nw_configured_offset() : 0; }

i32 ws_nw_present_width() {
    i32 present = 0;
    if (ws_local_viewport_layout(nullptr, nullptr, &present, nullptr)) return present;
    const GpuDisplayInfo di = display();
    return (di.width ? di.width : 320) + ws_nw_extra();
}
i32 ws_disp_w() { return base_width(); }
i32 gpu_ws_display_width() { return base_width(); }
i32 ws_disp_x() {
    i32 base = 0;
    return ws_local_viewport_layout(&base, nullptr, nullptr, nullptr) ? base : 0;
}
i32 gpu_ws_netplay_local_viewport_base_x() { return ws_disp_x(); }
i32 gpu_ws_netplay_local_viewport_width() {
    i32 present = 0;
    return ws_local_viewport_layout(nullptr, nullptr, &present, nullptr) ? present : 0;
}

void ws_nw_sync_target() {
    if (!ws_native_wide_active()) {
        gr_wide_set_view(0, 0, 0, 0);
        gr_wide_disable_target();
        return;
    }
    gr_wide_configure(static_cast<u32>(ws_nw_present_width()), static_cast<u32>(ws_nw_configured_offset()));
    const i64 target = ws_wide_target_for_area();
    if (target >= 0) gr_wide_set_target(static_cast<u32>(target));
    else gr_wide_disable_target();
}

i32 draw_area_wide_x_margin() {
    if (!ws_native_wide_active()) return 0;
    return ws_wide_target_for_area() >= 0 ? ws_nw_configured_offset() : 0;
}

void gpu_ws_set_netplay_local_viewport(int on, int local_port) {
    ws_local_viewport_cfg = on != 0;
    ws_local_viewport_slot = local_port == 1;
    ws_nw_sync_target();
}
void gpu_ws_set_local_viewport_native_wide(int on) { ws_local_viewport_native = on != 0; }
void gpu_ws_set_local_viewport_state_gate(u32 addr, const u32* values, int n) {
    const bool given = values && n > 0;
    ws_local_viewport_state_addr = given ? addr : 0;
    ws_local_viewport_state_value_count = given ? (n > 16 ? 16 : n) : 0;
    for (int i = 0; i < ws_local_viewport_state_value_count; ++i) ws_local_viewport_state_values[i] = values[i];
}
void gpu_ws_set_local_viewport_width_sites(const u32* pcs, int n) {
    s_width_site_n = pcs ? (n < 0 ? 0 : (n > 16 ? 16 : n)) : 0;
    for (int i = 0; i < s_width_site_n; ++i) s_width_sites[i] = pcs[i] & 0x1FFFFFFFu;
}
int psx_ws_is_local_viewport_width_site(u32 pc) {
    for (int i = 0; i < s_width_site_n; ++i)
        if (s_width_sites[i] == (pc & 0x1FFFFFFFu)) return 1;
    return 0;
}
i32 psx_ws_local_viewport_width(i32 w) {
    if (!ws_local_viewport_cfg || ws_mode() != 1 || !ws_vertical_split_active() || w <= 0) return w;
    const GpuDisplayInfo di = display();
    if (2 * w != di.width || ws_xnum <= 0) return w;
    return static_cast<i32>((static_cast<i64>(w) * ws_xden + ws_xnum - 1) / ws_xnum);
}

int ws_view_anchor_configured() {
    return ws_view_camera_addr && ws_view_min_addr && ws_view_max_addr && ws_view_active_addr;
}

void gpu_ws_set_view_anchor(u32 camera, u32 min, u32 max, u32 active) {
    ws_view_camera_addr = camera;
    ws_view_min_addr = min;
    ws_view_max_addr = max;
    ws_view_active_addr = active;
    ws_view_bounds_override = 0;
    ws_view_frame = -1;
    ws_view = {};
    gr_wide_set_view(0, 0, 0, 0);
}

int gpu_ws_set_view_bounds_override(int on, i32 min, i32 max) {
    ws_view_bounds_override = on != 0 && max >= min;
    ws_view_bounds_min = min;
    ws_view_bounds_max = max;
    return ws_view_bounds_override;
}

void ws_view_sample() {
    if (!anchor_in_force()) return;
    const i32 b = ws_nw_configured_offset();
    const i32 f = static_cast<i16>(psx_read_half(ws_view_camera_addr));
    const i32 d = ws_view_bounds_override ? ws_view_bounds_min : static_cast<i16>(psx_read_half(ws_view_min_addr));
    const i32 e = ws_view_bounds_override ? ws_view_bounds_max : static_cast<i16>(psx_read_half(ws_view_max_addr));
    WsView v = {b, b, 0, 0, 0};
    if (!(f > e || f < d || e < d || b <= 0)) {
        const i32 room_left = f - d, room_right = e - f;
        const i32 left_cap = room_left < b ? room_left : b;
        const i32 right = room_right < 2 * b - left_cap ? room_right : 2 * b - left_cap;
        const i32 t = 2 * b - right;
        const i32 left = room_left < t ? room_left : t;
        const i32 pad_left = (t - left) / 2;
        v = {left, right, left + pad_left - b, pad_left, t - left - pad_left};
    }
    if (psx_read_byte(ws_view_active_addr) == 0) v = {b, b, 0, 0, 0};
    ws_view = v;
    ws_view_frame = psx_sched_frame_counter();
}

void ws_view_current(WsView* out) {
    const u32 now = psx_sched_frame_counter();
    if (anchor_in_force() && ws_view_frame >= 0 && now - static_cast<u32>(ws_view_frame) < 2u) {
        *out = ws_view;
        return;
    }
    const i32 b = ws_nw_configured_offset();
    *out = {b, b, 0, 0, 0};
}

