// Backdrop sites and backdrop coverage: stores of a backdrop sprite's x
// remapped about the screen centre, the preload distance pushed out by the
// reveal, and the per-frame coverage grid whose repeated failure to cover
// the reveal vetoes the wide presentation.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/widescreen.h"

static u32 s_backdrop_sites[16];
static int s_backdrop_site_n = 0;
i32 g_ws_bd_margin = 0;  // -2 adaptive preload, else a fixed outward move
i32 g_ws_bd_from_interp = 0;
WsBackdropRecord s_bd_ring[512];
u32 s_bd_ring_seq = 0;
WsBackdropGrid ws_bdx;

namespace {

i32 round_half_away(i64 num, i64 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return static_cast<i32>(num < 0 ? -((-num * 2 + den) / (2 * den)) : (num * 2 + den) / (2 * den));
}

i32 base_w() { return ws_disp_w(); }

}  // namespace

void psx_ws_set_backdrop_sites(const u32* pcs, int n) {
    s_backdrop_site_n = pcs && n > 0 ? (n > 16 ? 16 : n) : 0;
    for (int i = 0; i < s_backdrop_site_n; ++i) s_backdrop_sites[i] = pcs[i] & 0x1FFFFFFFu;
}

int psx_ws_is_backdrop_site(u32 pc) {
    for (int i = 0; i < s_backdrop_site_n; ++i)
        if (s_backdrop_sites[i] == (pc & 0x1FFFFFFFu)) return 1;
    return 0;
}

i32 psx_ws_backdrop_x(i32 x) {
    const i32 b = base_w();
    const i32 c = ws_disp_x() + b / 2, d = x - c;
    if (ws_native_wide_active()) return c + round_half_away(static_cast<i64>(d) * (b + 2 * ws_nw_configured_offset()), b);
    if (ws_squeeze_active() && !gpu_ws_present_native_43()) return c + round_half_away(static_cast<i64>(d) * ws_xnum, ws_xden);
    return x;
}

int psx_ws_backdrop_preload() { return ws_auto_backdrop_on_cfg && ws_native_wide_active() ? 1 : 0; }
void gpu_ws_set_adaptive_backdrop_preload(int on) { g_ws_bd_margin = on ? -2 : 0; }

i32 psx_ws_backdrop_value(i32 v, int right, i32 delta) {
    if (!psx_ws_backdrop_preload()) {
        g_ws_bd_from_interp = 0;
        return v;
    }
    i32 result;
    if (g_ws_bd_margin == -2) {
        const i32 m = ws_local_view_blocks() ? 0 : psx_ws_x_margin();
        const i32 b = base_w();
        i64 h = 0;
        if (delta != 0 && m >= 1 && b >= 1) {
            h = (static_cast<i64>(m) * std::llabs(delta) + b - 1) / b;
            if (h > 0x3FFF) h = 0x3FFF;
        }
        i64 r = right ? static_cast<i64>(v) + h : static_cast<i64>(v) - h;
        result = static_cast<i32>(r < 0 ? 0 : (r > 0x7FFF ? 0x7FFF : r));
    } else {
        result = right ? v + g_ws_bd_margin : v - g_ws_bd_margin;
    }
    if (!g_ws_bd_from_interp)
        psx_ws_backdrop_ring_note(0, right ? 2 : 1, delta < 0 ? -delta : delta, v, result, 0, 0, 0, 0, 0);
    g_ws_bd_from_interp = 0;
    return result;
}

void psx_ws_backdrop_ring_note(u32 pc, i32 kind, i32 magnitude, i32 before, i32 after, i32 ext, i32 cam, i32 cnt,
                               u32 base, u32 dl) {
    s_bd_ring[s_bd_ring_seq & 511u] = {psx_sched_frame_counter(), pc, before, after, base, dl, kind, magnitude, ext, cam, cnt};
    ++s_bd_ring_seq;
}

// ---- coverage ----

void ws_bdx_reset() { std::memset(&ws_bdx, 0, sizeof ws_bdx); }

void ws_bdx_begin(i32 base_w, i32 disp_h, i32 offset) {
    WsBackdropGrid& g = ws_bdx;
    const u32 f = psx_sched_frame_counter();
    if (g.active && g.pending) {
        if (static_cast<i32>(f - g.frame) >= 0) ws_bdx_evaluate();
        else g.full = g.short_ = g.canon_pct = g.left_pct = g.right_pct = 0;
    }
    g.frame = f;
    g.active = 1;
    g.pending = 1;
    g.base_w = base_w;
    g.disp_h = disp_h ? disp_h : 240;
    g.offset = offset;
    const i32 wide = base_w + 2 * offset;
    if (wide > 8192) {
        g.left = (base_w - 8192) / 2;
        g.cols = 1024;
    } else {
        g.left = -offset;
        g.cols = (wide + 7) / 8;
    }
    g.row_h = g.disp_h < 0 ? 1 : (g.disp_h + 31) / 32;
    g.rows = g.disp_h < 0 ? 0 : (g.disp_h + g.row_h - 1) / g.row_h;
    g.min_x = 0x7FFFFFFF;
    g.max_x = static_cast<i32>(0x80000000u);
    g.rects = 0;
    std::memset(g.masks, 0, sizeof g.masks);
}

void ws_bdx_rect(i32 x0, i32 y0, i32 x1, i32 y1) {
    WsBackdropGrid& g = ws_bdx;
    if (x1 <= x0 || y1 <= y0 || !g.active || !g.pending) return;
    ++g.rects;
    if (x0 < g.min_x) g.min_x = x0;
    if (x1 > g.max_x) g.max_x = x1;
    // Columns k with left + 8k + 4 in [x0, x1); rows with their centre in [y0, y1).
    i64 k0 = (static_cast<i64>(x0) - g.left - 4 + 7) / 8;
    if (static_cast<i64>(x0) - g.left - 4 < 0) k0 = 0;
    i64 k1 = static_cast<i64>(x1) - g.left - 4 <= 0 ? 0 : (static_cast<i64>(x1) - g.left - 4 + 7) / 8;
    if (k1 > g.cols) k1 = g.cols;
    const i64 half = g.row_h / 2;
    i64 r0 = static_cast<i64>(y0) - half <= 0 ? 0 : (static_cast<i64>(y0) - half + g.row_h - 1) / g.row_h;
    i64 r1 = static_cast<i64>(y1) - half <= 0 ? 0 : (static_cast<i64>(y1) - half + g.row_h - 1) / g.row_h;
    if (r1 > g.rows) r1 = g.rows;
    if (r1 > 32) r1 = 32;
    for (i64 k = k0; k < k1; ++k)
        for (i64 r = r0; r < r1; ++r) g.masks[k] |= 1u << r;
}

void ws_bdx_evaluate() {
    WsBackdropGrid& g = ws_bdx;
    if (!g.active || g.rects < 1 || g.offset < 1 || g.base_w < 1 || g.disp_h < 1) return;
    g.pending = 0;
    const i32 lcols = g.left <= 3 ? (3 - g.left) / 8 : 0;
    const i32 rstart = (g.base_w - g.left + 3) / 8;
    const i32 c0 = lcols > 0 ? lcols : 0, c1 = rstart < g.cols ? rstart : g.cols;
    const u32 f = psx_sched_frame_counter();
    ++g.evaluations;
    g.eval_frame = f;
    g.eval_rects = g.rects;
    g.eval_min_x = g.min_x;
    g.eval_max_x = g.max_x;
    g.eval_offset = g.offset;
    g.full = g.short_ = g.canon_pct = g.left_pct = g.right_pct = 0;
    const i32 rows = g.rows < 32 ? g.rows : 32;
    const i64 cells = static_cast<i64>(c1 > c0 ? c1 - c0 : 0) * rows;
    if (cells <= 0) return;
    i64 covered = 0;
    i32 per_row[32] = {};
    for (i32 k = c0; k < c1; ++k)
        for (i32 r = 0; r < rows; ++r)
            if (g.masks[k] & (1u << r)) {
                ++covered;
                ++per_row[r];
            }
    g.canon_pct = static_cast<i32>(covered * 100 / cells);
    g.full = covered * 100 >= cells * 90;
    if (!g.full) return;
    const i32 canon_cols = c1 - c0;
    u32 bg_rows = 0;
    for (i32 r = 0; r < rows; ++r)
        if (static_cast<i64>(per_row[r]) * 100 >= static_cast<i64>(canon_cols) * 90) bg_rows |= 1u << r;
    auto side_pct = [&](i32 from, i32 to) {
        i64 expected = 0, got = 0;
        for (i32 k = from; k < to; ++k)
            for (i32 r = 0; r < rows; ++r)
                if (bg_rows & (1u << r)) {
                    ++expected;
                    if (g.masks[k] & (1u << r)) ++got;
                }
        return expected ? static_cast<i32>(got * 100 / expected) : 100;
    };
    // The last grid column can lie past the wide image (the grid is a whole
    // number of 8-pixel columns); no backdrop can cover it, so it is not
    // asked of the right reveal.
    i32 right_end = g.cols;
    while (right_end > c1 && g.left + 8 * (right_end - 1) + 4 >= g.base_w + g.offset) --right_end;
    g.left_pct = side_pct(0, c0 < g.cols ? c0 : g.cols);
    g.right_pct = side_pct(c1, right_end);
    if (g.left_pct < 100 || g.right_pct < 100) {
        g.short_ = 1;
    } else {
        const i32 grid_right = g.left + 8 * g.cols;
        g.short_ = (g.left > -g.offset && g.min_x > -g.offset) ||
                   (grid_right < g.base_w + g.offset && g.max_x < g.base_w + g.offset);
    }
    if (!g.short_) return;
    ++g.short_evaluations;
    if (g.short_seen && f - g.last_short_frame <= 6u) {
        g.veto = 1;
        g.veto_frame = f;
    }
    g.short_seen = 1;
    g.last_short_frame = f;
}

int ws_backdrop_veto_active() {
    const WsBackdropGrid& g = ws_bdx;
    return g.veto && g.veto_frame == g.last_short_frame && psx_sched_frame_counter() - g.veto_frame < 7u;
}

// ---- data-flow tracing over the interpreter's scan window ----

static const u32* s_bd_window = nullptr;
static int s_bd_window_n = 0;

void ws_bd_set_scan_window(const u32* words, int n) {
    s_bd_window = words;
    s_bd_window_n = words && n > 0 ? n : 0;
}

namespace {

constexpr u32 k_camera_x_addr = 0x1F800176u;
constexpr int k_trace_steps = 4096;

u32 op_of(u32 w) { return w >> 26; }
u32 rs_of(u32 w) { return (w >> 21) & 31u; }
u32 rt_of(u32 w) { return (w >> 16) & 31u; }
u32 rd_of(u32 w) { return (w >> 11) & 31u; }
i32 simm_of(u32 w) { return static_cast<i16>(w & 0xFFFFu); }
bool is_jump(u32 w) { return op_of(w) == 2u || op_of(w) == 3u; }
bool is_cond_branch(u32 w) {
    const u32 op = op_of(w);
    return op == 1u || (op >= 4u && op <= 7u);
}

// The register an instruction writes (0 when none), and whether the walk
// must stop at it whatever register is traced.
u32 written_reg(u32 w) {
    const u32 op = op_of(w);
    if (op == 0) {
        switch (w & 0x3Fu) {
        case 0x08: case 0x0C: case 0x0D: case 0x11: case 0x13: case 0x18: case 0x19: case 0x1A: case 0x1B: return 0;
        default: return rd_of(w);
        }
    }
    if (op == 1) return (rt_of(w) & 0x10u) ? 31u : 0u;
    if (op == 3) return 31;
    if (op >= 8 && op <= 15) return rt_of(w);
    if (op == 16 || op == 18) return (rs_of(w) == 0 || rs_of(w) == 2) ? rt_of(w) : 0u;
    if (op >= 0x20 && op <= 0x26) return rt_of(w);
    return 0;
}

// Moves the point back across a join: when the word before the one about
// to be examined is a J or JAL, the point is only reached by a branch to it;
// the walk goes on from that branch's delay slot. false when no single
// branch targets the point.
bool cross_join(int* point, int floor) {
    const u32* w = s_bd_window;
    const int k = *point - 1;
    if (k - 1 < floor || !is_jump(w[k - 1])) return true;
    if (*point - floor < 3) return false;
    int found = -1;
    for (int b = floor; b < *point; ++b)
        if (is_cond_branch(w[b]) && b + 1 + simm_of(w[b]) == *point) {
            if (found >= 0) return false;
            found = b;
        }
    if (found < 0) return false;
    *point = found + 2;
    return true;
}

int trace_constant(int point, int floor, u32 reg, int depth, u32* out) {
    const u32* w = s_bd_window;
    for (int steps = 0; steps < k_trace_steps; ++steps) {
        if (reg == 0) {
            *out = 0;
            return 1;
        }
        if (depth < 0 || point - 1 < floor || point > s_bd_window_n) return 0;
        if (!cross_join(&point, floor)) return 0;
        const int k = point - 1;
        if (k < floor) return 0;
        const u32 word = w[k];
        const u32 op = op_of(word);
        if (op == 0 && (word & 0x3Fu) == 0x09u) return 0;  // JALR
        if (op == 3 && !(reg >= 16 && reg <= 23)) return 0;
        if (written_reg(word) != reg) {
            point = k;
            continue;
        }
        if (op == 15) {
            *out = (word & 0xFFFFu) << 16;
            return 1;
        }
        if (op == 13 || op == 9) {
            u32 src = 0;
            const u32 rs = rs_of(word);
            if (!trace_constant(k, floor, rs, depth - (rs != reg ? 1 : 0), &src)) return 0;
            *out = op == 13 ? (src | (word & 0xFFFFu)) : src + static_cast<u32>(simm_of(word));
            return 1;
        }
        const u32 fn = word & 0x3Fu;
        if (op == 0 && (fn == 0x21u || fn == 0x25u) && (rs_of(word) == 0 || rt_of(word) == 0)) {
            const u32 next = rs_of(word) == 0 ? rt_of(word) : rs_of(word);
            if (next != reg) --depth;
            reg = next;
            point = k;
            continue;
        }
        return 0;
    }
    return 0;
}

int trace_camera(int point, int floor, u32 reg, int depth) {
    const u32* w = s_bd_window;
    for (int steps = 0; steps < k_trace_steps; ++steps) {
        if (depth < 0 || reg == 0 || point - 1 < floor || point > s_bd_window_n) return 0;
        if (!cross_join(&point, floor)) return 0;
        const int k = point - 1;
        if (k < floor) return 0;
        const u32 word = w[k];
        const u32 op = op_of(word);
        if (op == 0 && (word & 0x3Fu) == 0x09u) return 0;
        if (op == 3 && !(reg >= 16 && reg <= 23)) return 0;
        if (written_reg(word) != reg) {
            point = k;
            continue;
        }
        if (op == 8 || op == 9) {
            reg = rs_of(word);
            --depth;
            point = k;
            continue;
        }
        if (op == 0x21 || op == 0x25) {  // LH, LHU
            u32 base = 0;
            if (!trace_constant(k, floor, rs_of(word), 4, &base)) return 0;
            return base + static_cast<u32>(simm_of(word)) == k_camera_x_addr ? 1 : 0;
        }
        const u32 fn = word & 0x3Fu;
        if (op == 0 && (fn == 0x21u || fn == 0x23u || (fn == 0x25u && (rs_of(word) == 0 || rt_of(word) == 0)))) {
            if (trace_camera(k, floor, rs_of(word), depth - 1)) return 1;
            if (fn == 0x23u) return 0;
            reg = rt_of(word);
            --depth;
            point = k;
            continue;
        }
        return 0;
    }
    return 0;
}

}  // namespace

int psx_ws_bd_constant(int index, int floor, u32 reg, int depth, u32* out) {
    if (!s_bd_window || index < 0 || floor < 0 || index > s_bd_window_n || !out) return 0;
    return trace_constant(index, floor, reg & 31u, depth, out);
}

int psx_ws_bd_camera(int index, int floor, u32 reg, int depth) {
    if (!s_bd_window || index < 0 || floor < 0 || index > s_bd_window_n) return 0;
    return trace_camera(index, floor, reg & 31u, depth);
}
