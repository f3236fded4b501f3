// Background column streaming: the configuration of a 2-D game's tile-ring
// background, the hooks its background routine calls at configured sites,
// the refill of ring columns from the game's map data, the host arena of
// background packets with their own view, and the per-layer views.
#pragma once
#include "runtime/gpu/widescreen.h"

struct WsViewLayer {
    u32 source_lo, source_hi, frame;
    WsView view;
};

extern u32 g_bg2d_layer_base, g_bg2d_ring_base, g_bg2d_map_size_addr, g_bg2d_layer_stride_addr;
extern i32 g_bg2d_ring_cols, g_bg2d_layer_struct_stride, g_bg2d_packet_cap, g_bg2d_native_cols;
extern u32 g_bg2d_layer_count;
extern int g_bg2d_parent_links;
extern u32 g_bg2d_host_base, g_bg2d_host_size, g_bg2d_host_generation;
extern WsViewLayer ws_view_layers[8];
extern i32 ws_view_layer;
extern u32 ws_view_independent_mask;
extern u32 g_ryl6_refill_frame, g_ryl6_refill_cols, g_ryl6_void_generation;
extern int g_ryl6_freshfix;

void gpu_ws_bg2d_configure(u32 layer_base, u32 ring_base, u32 map_size_addr, u32 layer_stride_addr, i32 ring_cols,
                           u32 layer_count, i32 layer_struct_stride, i32 packet_cap);
int gpu_ws_bg2d_set_parent_links(int on);
int gpu_ws_bg2d_set_host_arena(u32 base, u32 size);
void gpu_ws_bg2d_begin_view_layer(u32 index, u32 source_lo, u32 independent_mask);
void gpu_ws_bg2d_end_view_layer(u32 index, u32 source_hi);
i32 gpu_ws_bg2d_get_view(u32 layer, WsView* out);
void ws_bg2d_layer_view(WsView* out, u32 layer);
// Slot address of the host packet being executed, else 0.
u32 ws_bg2d_host_packet();

// Site hooks: the column count, start column and x positions the game
// computed, widened by the current layer's view.
i32 ws_bg2d_left_cols();
i32 psx_ws_bg2d_cols(i32 n);
i32 psx_ws_bg2d_startcol(i32 col, i32 mask);
i32 psx_ws_bg2d_startx(i32 x);
i32 psx_ws_bg2d_stream_left(i32 x);
i32 psx_ws_bg2d_stream_right(i32 x);
int psx_ws_bg2d_undercap(i32 n, i32 cap);
i32 psx_ws_ryl6_bg_cols(i32 n);
i32 psx_ws_ryl6_bg_startcol(i32 col);
i32 psx_ws_ryl6_bg_startx(i32 x);
i32 psx_ws_ryl6_bg_stream_left(i32 x);
i32 psx_ws_ryl6_bg_stream_right(i32 x);
i32 psx_ws_ryl6_bg_bufbase(i32 x);
int psx_ws_ryl6_bg_undercap(i32 n);
void psx_ws_ryl6_bg_stage_init();

// Refill and checking: 1 filled, 2 outside the layer's pages, 0 no map data.
int bg2d_fill_column(u32 layer, i32 col_x, i32 y, i32 camera_x, int write, i32* count, i32* mismatches);
void psx_ws_ryl6_bg_refill_all();
int gpu_ws_ryl6_set_freshfix(int on);
int gpu_ws_ryl6_freshfix_get();
u32 gpu_ws_ryl6_refill_cols();
i32 gpu_ws_ryl6_validate(i32* mismatches);
