// Widescreen diagnostics: the debug record, the tag statistics, the UI
// group and backdrop ring fragments for the debug server, and the debug
// classification modes of the backdrop test.
#include "runtime/gpu/ws_debug.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/ws_bg2d.h"

i32 g_dbg_mode = 0;
u32 g_dbg_lo = 0, g_dbg_hi = 0, g_dbg_clut = 0;
u32 g_dbg_match_n = 0, g_dbg_match_tagged = 0;
static u32 s_dbg_match_n = 0, s_dbg_match_tagged = 0;

namespace {

// Bounded appending: never writes past the buffer, always terminated.
struct Out {
    char* buf;
    int size, len;
    void put(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        va_list ap;
        va_start(ap, fmt);
        const int room = size - len;
        const int n = room > 0 ? std::vsnprintf(buf + len, static_cast<size_t>(room), fmt, ap) : 0;
        va_end(ap);
        if (n > 0) len += n < room ? n : room - 1;
    }
    int left() const { return size - len; }
};

}  // namespace

void gpu_ws_get_debug(WsDebugRecord* out) {
    if (!out) return;
    WsDebugRecord& d = *out;
    d = {};
    const int native = gpu_ws_present_native_43();
    d.configured = ws_xnum != ws_xden;
    d.active = d.configured && !native;
    d.game_mode = ws_game_mode();
    d.present_native_43 = native;
    d.x_margin = ws_local_view_blocks() ? 0 : psx_ws_x_margin();
    d.activation_margin = d.x_margin > 0 ? d.x_margin + ws_activation_guard_pixels : 0;
    d.xnum = ws_xnum;
    d.xden = ws_xden;
    d.mode = ws_mode();
    d.nw_extra = ws_nw_extra();
    d.view_anchor = ws_view_anchor_configured() && ws_native_wide_active() && ws_disp_w() <= 384;
    WsView v;
    ws_view_current(&v);
    d.view_left = v.left;
    d.view_right = v.right;
    d.view_shift = v.shift;
    d.view_pad_left = v.pad_left;
    d.view_pad_right = v.pad_right;
    d.cur_frame = psx_sched_frame_counter();
    d.bg2d_generations = g_bg2d_host_generation;
    d.last_tag_frame = ws_last_tag_stamp;
    d.gte_verts = ws_gte_prev_verts;
    d.last_world3d_frame = ws_sust_world3d_stamp;
    d.ovh_prims = ws_ovh_prev;
    d.last_ovh_frame = ws_sust_ovh_stamp;
    d.auto_ui_configured = ws_auto_ui_squash;
    d.auto_ui_in_place = ws_auto_ui_in_place;
    d.auto_ui_dense = ws_auto_ui_dense;
    d.ot_rank = ws_ui_prepass_rank == 0xFFFF ? -1 : ws_ui_prepass_rank;
    d.candidates = ws_auto_ui_candidate_count;
    d.transforms = ws_auto_ui_transform_count;
    const WsConeCounters& c = ws_aspect_cone_counters;
    const u64 cone[8] = {c.calls,      c.identity_43,     c.vanilla_keep,   c.visible_keep,
                         c.guard_keep, c.hysteresis_keep, c.outside_reject, c.queue_reject};
    for (int i = 0; i < 8; ++i) d.cone[i] = cone[i];
    for (int q = 0; q < 3; ++q) d.queue_highwater[q] = ws_aspect_cone_queue_highwater[q];
    d.angle_calls = ws_angle_calls;
    d.angle_identity_43 = ws_angle_43_identity;
    d.angle_max_vanilla = ws_angle_max_vanilla;
    d.angle_max_widened = ws_angle_max_widened;
    const WsBackdropGrid& g = ws_bdx;
    d.veto = ws_backdrop_veto_active();
    d.eval_frame = g.eval_frame;
    d.rects = g.eval_rects;
    d.last_short = g.last_short_frame;
    d.full = g.full;
    d.short_ = g.short_;
    d.x_min = g.eval_rects ? g.eval_min_x : 0;
    d.x_max = g.eval_rects ? g.eval_max_x : 0;
    d.reveal = g.eval_offset;
    d.canon_pct = g.canon_pct;
    d.left_pct = g.left_pct;
    d.right_pct = g.right_pct;
    d.evaluations = g.evaluations;
    d.short_frames = g.short_evaluations;
}

void gpu_ws_get_tag_stats(WsTagStats* hud, WsTagStats* background) {
    if (hud) *hud = ws_hud_tag_stats;
    if (background) *background = ws_background_tag_stats;
}

int psx_ws_ui_groups_json(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    Out o{buf, size, 0};
    buf[0] = '\0';
    const int rank = ws_ui_prepass_rank == 0xFFFF ? -1 : ws_ui_prepass_rank;
    o.put("\"active\":%d,\"squash\":%d,\"dense\":%d,\"rank\":%d,\"disp_x\":%d,\"disp_w\":%d,\"join_gap\":%d,"
          "\"rejected\":{\"opcode\":%u,\"not_axis\":%u,\"degenerate\":%u,\"too_big\":%u,\"cap\":%u,\"rank\":%u,"
          "\"stale\":%u},\"stale_why\":[%u,%u,%u,%u,%u],\"stale_addr\":\"0x%08X\",\"backing_panels\":%u,"
          "\"enclosed_parts\":%u,\"n\":%u,",
          ws_squeeze_active() && !gpu_ws_present_native_43(), ws_auto_ui_squash, ws_auto_ui_dense, rank, ws_disp_x(),
          ws_disp_w(), 24, ws_ui_reject[0], ws_ui_reject[1], ws_ui_reject[2], ws_ui_reject[3], ws_ui_reject[4],
          ws_ui_reject[5], ws_ui_reject[6], ws_ui_stale_why[1], ws_ui_stale_why[2], ws_ui_stale_why[3],
          ws_ui_stale_why[4], ws_ui_stale_why[5], ws_ui_stale_why[6], ws_ui_reject[7], ws_ui_reject[8],
          ws_ui_prepass_count);
    o.put("\"rank_dropped\":[");
    for (u32 i = 0; i < ws_ui_rankdrop_count && o.left() >= 120; ++i) {
        const WsRankDrop& r = ws_ui_rankdrop[i];
        o.put("%s{\"op\":\"%02x\",\"rank\":%u,\"x\":%d,\"w\":%d,\"y\":%d,\"h\":%d}", i ? "," : "", r.opcode, r.rank, r.x,
              r.w, r.y, r.h);
    }
    o.put("],\"items\":[");
    for (u32 i = 0; i < ws_ui_prepass_count && o.left() >= 220; ++i) {
        const WsPrepassItem& it = ws_ui_prepass[i];
        const i32 mid = it.y + it.h / 2;
        const u32 band = mid < 0 ? 0u : static_cast<u32>(mid / 24) & 31u;
        o.put("%s{\"i\":%u,\"op\":\"%02x\",\"key\":\"%08x\",\"root\":%u,\"x\":%d,\"w\":%d,\"y\":%d,\"h\":%d,\"band\":%u,"
              "\"family\":%u,\"anchor\":%d,\"src\":\"%08x\"}",
              i ? "," : "", i, it.opcode, it.style, static_cast<u32>(it.group), it.x, it.w, it.y, it.h, band,
              it.opcode < 0x60 ? 1u : 2u, it.anchor_x, it.key);
    }
    o.put("]");
    return o.len;
}

int psx_ws_backdrop_ring_json(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    Out o{buf, size, 0};
    buf[0] = '\0';
    const u32 n = s_bd_ring_seq < 512u ? s_bd_ring_seq : 512u;
    o.put("\"seq\":%u,\"n\":%d,\"ents\":[", s_bd_ring_seq, static_cast<int>(n));
    for (u32 k = 0; k < n && o.left() > 200; ++k) {
        const WsBackdropRecord& r = s_bd_ring[(s_bd_ring_seq - n + k) & 511u];
        o.put("%s{\"f\":%u,\"pc\":\"%08x\",\"k\":%d,\"wc\":%d,\"o\":%d,\"fin\":%d,\"ext\":%d,\"cam\":%d,\"cnt\":%d,"
              "\"base\":\"%08x\",\"dl\":\"%08x\"}",
              k ? "," : "", r.frame, r.pc, r.kind, r.magnitude, static_cast<i16>(r.before), static_cast<i16>(r.after),
              r.ext, r.cam, r.cnt, r.base, r.dl);
    }
    o.put("]");
    return o.len;
}

u32 psx_ws_dbg_gate_frame_snapshot() {
    g_dbg_match_n = s_dbg_match_n;
    g_dbg_match_tagged = s_dbg_match_tagged;
    s_dbg_match_n = s_dbg_match_tagged = 0;
    return g_dbg_match_tagged;
}

void gpu_vertical_split_debug(i32* active, i32* left_age, i32* right_age) {
    if (active) *active = ws_vertical_split_active();
    if (left_age) *left_age = split_recent_left_age;
    if (right_age) *right_age = split_recent_right_age;
}

int ws_dbg_classify() {
    const u32 c = gp0_cmd_buf[0], w2 = gp0_cmd_buf[2];
    const int t = psx_ws_prim_is_tagged();
    const u8 op = static_cast<u8>(c >> 24);
    const bool textured = (c & 0xE4000000u) == 0x24000000u || (op >= 0x64 && op <= 0x67);
    bool match;
    switch (g_dbg_mode) {
    case 1: {
        const u32 src = gp0_cmd_source_addr & 0x1FFFFFFFu;
        match = g_dbg_lo < g_dbg_hi && gp0_cmd_source_addr != 0xFFFFFFFFu && src >= g_dbg_lo && src <= g_dbg_hi;
        break;
    }
    case 2: match = textured && (w2 >> 16) == g_dbg_clut; break;
    case 3: match = textured && ((gp0_cmd_buf[4] >> 16) & 0x1FFu) == (g_dbg_clut & 0x1FFu); break;
    case 4: match = t != 0; break;
    case 5: match = textured && !t; break;
    case 6: match = textured; break;
    case 7: match = true; break;
    case 8: match = !textured; break;
    default: return 0;
    }
    if (!match) return 0;
    ++s_dbg_match_n;
    if (t) ++s_dbg_match_tagged;
    return 1;
}
