// Where the widescreen layer meets the GPU's drawing path: the view of the
// packet being executed. Everything else the drawing path asks lives in the
// layer's own files (widescreen.h).
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/widescreen.h"
#include "runtime/gpu/ws_tags.h"

i32 ws_view_packet_shift() {
    if (!ws_native_wide_active()) return 0;
    WsView v;
    ws_view_packet(&v);
    return v.shift;
}

// Before each command: with a view anchor configured, the backend draws the
// following packets with the packet's view (symmetric for HUD packets).
void ws_gp0_packet_view(u8 op) {
    if (!ws_view_camera_addr || ws_mode() != 2 || op < 0x20 || op > 0x7F) return;
    WsView v;
    ws_view_packet(&v);
    i32 side = 0;
    if (ws_nw_left_hud_packet() || ws_explicit_hud_anchor(&side)) v.shift = v.pad_left = v.pad_right = 0;
    gr_wide_set_view(ws_view_anchor_configured() && ws_native_wide_active(), v.shift, v.pad_left, v.pad_right);
}
