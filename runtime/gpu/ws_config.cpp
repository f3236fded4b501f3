// Widescreen modes and configuration: the mode and target aspect, the
// squeeze of 2-D elements, the one widening margin every hook uses, and the
// per-frame decision whether a frame is a game frame shown wide or a 2-D
// screen, movie or menu shown at native 4:3.
#include <cstdlib>

#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/mdec.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/widescreen.h"

static i32 s_ws_mode = 0;
i32 ws_cfg_num = 4, ws_cfg_den = 3, ws_hud_sprt = 0;
i32 ws_xnum = 1, ws_xden = 1;
u32 ws_anchor_addr = 0;
i32 ws_margin_override = -1, ws_cull_guard_pixels = 0, ws_activation_guard_pixels = 0;
int ws_local_view_only = 0, ws_local_view_scope = 0, ws_full_2d = 0;
int ws_auto_ui_in_place = 0, ws_auto_ui_proportional = 0, ws_auto_ui_squash = 0;
int ws_clear_reveal = 0, ws_gte_game_mode_cfg = 0, ws_precise_nclip_cfg = 0;
u32 ws_gameplay_state_addr = 0;
i32 ws_gameplay_state_value_count = 0;
u32 ws_gameplay_state_values[16];

u32 ws_gte_frame = 0xFFFFFFFFu, ws_gte_count = 0, ws_gte_prev_verts = 0, ws_last_gte_stamp = 0;
u32 ws_last_world3d_stamp = 0, ws_sust_world3d_stamp = 0, ws_sust_ovh_stamp = 0, ws_last_tag_stamp = 0;
u32 ws_ovh_frame = 0xFFFFFFFFu, ws_ovh_count = 0, ws_ovh_prev = 0, ws_last_ovh_stamp = 0;
WsSceneLatch ws_scene_latch;

static WsScenePredicate s_ws_world_scene_predicate = nullptr;
static WsScenePredicate s_ws_retained_scene_predicate = nullptr;
static WsScenePredicate s_ws_native_scene_predicate = nullptr;
static i64 s_ws_fmv_frame_cache = -1;
static int s_ws_fmv_cached = 0;
struct WsSceneHold {
    i32 valid, value, active;
    u32 key;
};
static WsSceneHold s_ws_scene_hold = {0, 1, 0, 0};
static int s_force_2d_env = -1;  // PSX_WS_FORCE_2D: -1 not read yet

namespace {

u32 now() { return psx_sched_frame_counter(); }

int force_2d_env() {
    if (s_force_2d_env < 0) {
        const char* v = std::getenv("PSX_WS_FORCE_2D");
        s_force_2d_env = v && v[0] == '1' ? 1 : 0;
    }
    return s_force_2d_env;
}

bool word_in(u32 addr, const u32* values, i32 n) {
    const u32 w = psx_read_word(addr);
    for (i32 i = 0; i < n; ++i)
        if (values[i] == w) return true;
    return false;
}

bool squeeze_margin_off() { return ws_xnum == ws_xden || gpu_ws_present_native_43(); }

}  // namespace

int ws_mode() { return s_ws_mode; }
int ws_squeeze_active() { return ws_xnum != ws_xden; }
int ws_target_wider_than_43() { return ws_cfg_num * 3 > ws_cfg_den * 4; }
int ws_local_view_blocks() { return ws_local_view_only && !ws_local_view_scope; }
int ws_native_wide_active() { return s_ws_mode == 2 && !gpu_ws_present_native_43(); }

void gpu_ws_configure(i32 num, i32 den, u32 anchor_addr, i32 hud_sprt, i32 mode) {
    ws_cfg_num = num <= 0 ? 4 : num;
    ws_cfg_den = den <= 0 ? 3 : den;
    s_ws_mode = mode;
    ws_xnum = ws_xden = 1;
    if (mode == 1) {
        i64 a = 4ll * ws_cfg_den, b = 3ll * ws_cfg_num;
        const i64 n = a, d = b;
        while (b) {
            const i64 t = a % b;
            a = b;
            b = t;
        }
        ws_xnum = static_cast<i32>(n / a);
        ws_xden = static_cast<i32>(d / a);
    }
    ws_anchor_addr = anchor_addr;
    ws_hud_sprt = hud_sprt;
    ws_nw_sync_target();
}

void gpu_ws_set_margin_override(i32 px) { ws_margin_override = px; }
static i32 clamp_guard(i32 px) { return px < 0 ? 0 : (px > 256 ? 256 : px); }
void gpu_ws_set_cull_guard_pixels(i32 px) { ws_cull_guard_pixels = clamp_guard(px); }
void gpu_ws_set_activation_guard_pixels(i32 px) { ws_activation_guard_pixels = clamp_guard(px); }
void gpu_ws_set_local_view_only(int on) { ws_local_view_only = on != 0; }
void gpu_ws_set_local_view_scope(int on) { ws_local_view_scope = on != 0; }
int gpu_ws_local_view_only() { return ws_local_view_only; }
void gpu_ws_set_full_2d(int on) { ws_full_2d = on != 0; }
void gpu_ws_set_auto_ui_in_place(int on) { ws_auto_ui_in_place = on != 0; }
void gpu_ws_set_auto_ui_proportional(int on) { ws_auto_ui_proportional = on != 0; }
void gpu_ws_set_clear_reveal(int on) { ws_clear_reveal = on != 0; }
void gpu_ws_set_gte_game_mode(int on) { ws_gte_game_mode_cfg = on != 0; }

void gpu_ws_set_auto_ui_squash(int on) {
    ws_auto_ui_squash = on != 0;
    ws_ui_prepass_clear();
    ws_auto_ui_candidate_count = 0;
    ws_auto_ui_transform_count = 0;
}

void gpu_ws_set_precise_nclip(int on) {
    ws_precise_nclip_cfg = on != 0;
    gpu_pgxp_rederive_enable();
}

void gpu_ws_set_gameplay_state_gate(u32 addr, const u32* values, i32 n) {
    ws_gameplay_state_addr = addr;
    ws_gameplay_state_value_count = values ? (n < 0 ? 0 : (n > 16 ? 16 : n)) : 0;
    for (i32 i = 0; i < ws_gameplay_state_value_count; ++i) ws_gameplay_state_values[i] = values[i];
}

void psx_mod_set_world_scene_predicate(WsScenePredicate fn) { s_ws_world_scene_predicate = fn; }
void gpu_ws_set_native_scene_predicate(WsScenePredicate fn) { s_ws_native_scene_predicate = fn; }
void psx_mod_set_retained_scene_predicate(WsScenePredicate fn) {
    s_ws_retained_scene_predicate = fn;
    s_ws_scene_hold = {0, 1, 0, 0};
}

i32 psx_ws_x_margin() {
    if (ws_local_view_blocks()) return 0;
    if (ws_margin_override >= 0) return ws_margin_override;
    if (s_ws_mode == 2 && ws_target_wider_than_43())
        return ws_nw_configured_offset() * (ws_view_camera_addr ? 2 : 1) + ws_cull_guard_pixels;
    if (squeeze_margin_off()) return 0;
    return ((ws_xden - ws_xnum) * 160 + ws_xnum / 2) / ws_xnum + ws_cull_guard_pixels;
}

u32 psx_ws_activation_margin() {
    const i32 m = psx_ws_x_margin();
    return m <= 0 ? 0u : static_cast<u32>(m + ws_activation_guard_pixels);
}

int gpu_ws_precise_nclip_enabled() {
    if (!ws_precise_nclip_cfg || ws_local_view_blocks()) return 0;
    if (ws_margin_override >= 0) return ws_margin_override > 0;
    return psx_ws_x_margin() > 0;
}

void psx_ws_note_gte_project(int n) {
    const u32 f = now();
    if (f != ws_gte_frame) {
        ws_gte_prev_verts = f == ws_gte_frame + 1u ? ws_gte_count : 0u;
        ws_gte_frame = f;
        ws_gte_count = 0;
    }
    const u32 before = ws_gte_count;
    ws_gte_count += static_cast<u32>(n);
    if (ws_gte_game_mode_cfg && ws_gte_count > 2) ws_last_gte_stamp = f;
    if (before < 48 && ws_gte_count >= 48 && f != ws_last_world3d_stamp) {
        if (f == ws_last_world3d_stamp + 1u) ws_sust_world3d_stamp = f;
        ws_last_world3d_stamp = f;
    }
}

static bool split_gameplay() {
    if (!ws_local_viewport_cfg || !ws_local_viewport_native || !ws_vertical_split_active()) return false;
    return true;  // the state gate is part of ws_vertical_split_active
}

int ws_game_mode() {
    if (s_ws_mode == 2 && s_ws_world_scene_predicate && s_ws_world_scene_predicate()) return 1;
    if (split_gameplay()) return 1;
    if (ws_gameplay_state_addr && ws_gameplay_state_value_count)
        return word_in(ws_gameplay_state_addr, ws_gameplay_state_values, ws_gameplay_state_value_count) ? 1 : 0;
    if (force_2d_env() || ws_full_2d) return 1;
    const u32 f = now();
    if (ws_gte_game_mode_cfg && f - ws_last_gte_stamp < 46u) return 1;
    return f - ws_last_tag_stamp < 3u ? 1 : 0;
}

// The scene latch: a frame counts as a wide game frame while polygons keep
// reaching beyond the screen sides, or while 3-D keeps going after that.
static bool latch_native(u32 f) {
    WsSceneLatch& l = ws_scene_latch;
    if (l.active && static_cast<i32>(f - l.frame) < 0) l.sticky = 0;
    l.active = 1;
    l.frame = f;
    if (f - ws_sust_ovh_stamp <= 6u) {
        l.sticky = 1;
        l.hold_frame = f;
        return false;
    }
    if (l.sticky && f - ws_last_world3d_stamp < 3u) {
        l.hold_frame = f;
        return false;
    }
    if (!l.sticky) return true;
    if (f - l.hold_frame < 7u) return false;
    l.sticky = 0;
    return true;
}

int gpu_ws_present_native_43() {
    if (s_ws_mode == 0) return 0;
    if (s_ws_native_scene_predicate && s_ws_native_scene_predicate()) return 1;
    const u32 f = now();
    bool native;
    if (!ws_game_mode()) {
        ws_scene_latch.sticky = 0;
        native = true;
    } else if (s_ws_mode == 2 && s_ws_world_scene_predicate && s_ws_world_scene_predicate()) {
        native = false;
    } else if (split_gameplay()) {
        native = false;
    } else if (ws_full_2d || force_2d_env() || ws_gte_game_mode_cfg) {
        native = false;
    } else if (ws_backdrop_veto_active()) {
        ws_scene_latch.sticky = 0;
        native = true;
    } else {
        native = latch_native(f);
    }

    const bool plain = s_ws_mode != 2 || !s_ws_retained_scene_predicate;
    if (native && plain) return 1;
    if (static_cast<i64>(f) != s_ws_fmv_frame_cache) {
        s_ws_fmv_frame_cache = f;
        GpuDisplayInfo di;
        gpu_get_display_info(&di);
        s_ws_fmv_cached = di.depth24 ? 1 : (mdec_recently_active(30) ? 1 : 0);
    }
    if (plain) return s_ws_fmv_cached;
    const int r = s_ws_retained_scene_predicate();
    if (s_ws_fmv_cached) {
        s_ws_scene_hold.valid = 1;
        s_ws_scene_hold.value = 1;
        s_ws_scene_hold.active = 0;
        return 1;
    }
    const u32 key = display_area_y * 1024u + display_area_x;
    bool use_hold = false;
    if (r == 1) {
        s_ws_scene_hold.key = key;
        s_ws_scene_hold.active = 1;
        use_hold = true;
    } else if (r == 2 && s_ws_scene_hold.active && key == s_ws_scene_hold.key) {
        use_hold = true;
    }
    if (use_hold) {
        if (s_ws_scene_hold.valid) return s_ws_scene_hold.value;
        s_ws_scene_hold.valid = 1;
        s_ws_scene_hold.value = native ? 1 : 0;
        return native ? 1 : 0;
    }
    s_ws_scene_hold.active = 0;
    s_ws_scene_hold.valid = 1;
    s_ws_scene_hold.value = native ? 1 : 0;
    return native ? 1 : 0;
}

void ws_reset_frame_state() {
    const u32 old = now() - 1000u;
    ws_scene_latch = {};
    ws_last_gte_stamp = ws_last_tag_stamp = ws_last_world3d_stamp = ws_sust_world3d_stamp = ws_sust_ovh_stamp = old;
    ws_last_ovh_stamp = old;
    ws_ovh_frame = 0xFFFFFFFFu;
    ws_ovh_count = ws_ovh_prev = 0;
    ws_gte_count = 0;
    ws_gte_frame = 0xFFFFFFFFu;
    s_ws_fmv_frame_cache = -1;
    s_ws_fmv_cached = 0;
    s_ws_scene_hold = {0, 1, 0, 0};
    ws_layer_reset();
}
