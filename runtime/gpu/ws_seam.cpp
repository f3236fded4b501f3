// Widescreen answers until the widescreen layer is built: the configuration
// is kept, every query answers "4:3, no site".
#include "runtime/gpu/ws_seam.h"

#include <algorithm>

#include "runtime/core/scheduler_services.h"

static i32 s_ws_mode = 0;
i32 ws_cfg_num = 4, ws_cfg_den = 3, ws_hud_sprt = 0;
u32 ws_anchor_addr = 0;
u32 ws_last_tag_stamp = 0;

void gpu_ws_configure(i32 num, i32 den, u32 anchor_addr, i32 hud_sprt, i32 mode) {
    ws_cfg_num = num <= 0 ? 4 : num;
    ws_cfg_den = den <= 0 ? 3 : den;
    s_ws_mode = mode;
    ws_anchor_addr = anchor_addr;
    ws_hud_sprt = hud_sprt;
    ws_nw_sync_target();
}

int ws_mode() { return s_ws_mode; }
int gpu_ws_present_native_43() { return 1; }
i32 draw_area_wide_x_margin() { return 0; }
i32 ws_view_packet_shift() { return 0; }
void ws_nw_sync_target() {}
i32 ws_nw_configured_offset() { return 0; }

int native_wide_projective_draw() { return 0; }
int ws_auto_ui_transform_part(i32*, i32*, u32) { return 0; }
void ws_auto_ui_transform_quad(i32*, i32*) {}
int ws_auto_ui_transform_rect(i32*, i32*, i32*, i32*) { return 0; }
void ws_nw_hud_shift_vertices(i32*, int) {}
i32 ws_nw_hud_shift(i32, i32) { return 0; }
void ws_screen_transform_quad(i32*) {}
int ws_nw_radial_mask_transform(i32*, i32*) { return 0; }
void ws_nw_backdrop_stretch_quad(i32*, const i32*) {}
int ws_tagged_anchor(i32*) { return 0; }
u32 ws_sprt_fixed_transform(i32*, i32*, u32, i32*) { return 0; }
void ws_expand_fullscreen_rect(i32*, i32, i32*, i32) {}
int ws_squeeze_active() { return 0; }

int ws_axis_aligned_quad(const i32 xs[4], const i32 ys[4]) {
    const i32 x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const i32 y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    if (x0 == x1 || y0 == y1) return 0;
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
        int bit;
        if (xs[i] == x0 && ys[i] == y0) bit = 1;
        else if (xs[i] == x1 && ys[i] == y0) bit = 2;
        else if (xs[i] == x0 && ys[i] == y1) bit = 4;
        else if (xs[i] == x1 && ys[i] == y1) bit = 8;
        else return 0;
        if (seen & bit) return 0;
        seen |= bit;
    }
    return seen == 15;
}

i16 gp0_ot_rank = -1;
void gpu_ws_begin_linked_list() { gp0_ot_rank = -1; }
void gpu_ws_prepass_linked_list(u32) {}
void gpu_set_gp0_linked_list_node(u32, int word_count) {
    if (word_count == 0) gp0_ot_rank = static_cast<i16>(gp0_ot_rank + 1);
}
void gpu_ws_end_linked_list() { gp0_ot_rank = -1; }
void gpu_ws_restore_linked_list_rank(int rank) { gp0_ot_rank = static_cast<i16>(rank); }
void gpu_ws_validate_linked_list_header(u32, u32) {}
void gpu_ws_validate_linked_list_node(u32, u32) {}

void ws_reset_frame_state() { ws_last_tag_stamp = psx_sched_frame_counter() - 1000u; }
