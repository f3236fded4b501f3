// Background column streaming: hooks that a 2-D game's background routine
// calls so that it draws extra 16-pixel tile columns into the native-wide
// reveal, a refill of the ring columns the reveal needs straight from the
// game's map data, the host arena of background packets that carry their
// own view, and the per-layer views of the game's packet ranges.
#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/ws_bg2d.h"

u32 g_bg2d_layer_base = 0, g_bg2d_ring_base = 0, g_bg2d_map_size_addr = 0, g_bg2d_layer_stride_addr = 0;
i32 g_bg2d_ring_cols = 64, g_bg2d_layer_struct_stride = 84, g_bg2d_packet_cap = 1000, g_bg2d_native_cols = 0;
u32 g_bg2d_layer_count = 0;
int g_bg2d_parent_links = 1;
u32 g_bg2d_host_base = 0, g_bg2d_host_size = 0, g_bg2d_host_generation = 0;
WsViewLayer ws_view_layers[8];
i32 ws_view_layer = -1;
u32 ws_view_independent_mask = 0;
u32 g_ryl6_refill_frame = 0xFFFFFFFFu, g_ryl6_refill_cols = 0, g_ryl6_void_generation = 0;
int g_ryl6_freshfix = 1;
static u32 s_stage_frame = 0xFFFFFFFFu;

namespace {

constexpr u32 k_phys = 0x1FFFFFFFu;
constexpr u32 k_map_ptr = 0x1F800004u, k_tiles_ptr = 0x1F800008u;
constexpr u32 k_tag_32 = 0x4C364247u, k_tag_16 = 0x4C364248u;
constexpr i32 k_max_base = 384;

u32 now() { return psx_sched_frame_counter(); }
u32 layer_addr(u32 layer) { return g_bg2d_layer_base + layer * static_cast<u32>(g_bg2d_layer_struct_stride); }
i32 scroll_x(u32 layer) { return static_cast<i16>(psx_read_half(layer_addr(layer) + 10)); }
i32 scroll_y(u32 layer) { return static_cast<i16>(psx_read_half(layer_addr(layer) + 14)); }
u8 first_page(u32 layer) { return psx_read_byte(layer_addr(layer) + 77); }
u8 last_page(u32 layer) { return psx_read_byte(layer_addr(layer) + 78); }
u8 link_byte(u32 layer) { return psx_read_byte(layer_addr(layer) + 82); }
i32 ceil16(i32 v) { return v > 0 ? (v + 15) / 16 : -((-v) / 16); }
bool streaming_view() { return g_bg2d_host_size == 0 && ws_native_wide_active() && ws_disp_w() <= k_max_base; }
bool layer_views_on() { return ws_view_anchor_configured() && ws_native_wide_active() && ws_disp_w() <= k_max_base; }

void current_view(WsView* v) {
    if (ws_view_layer >= 0 && ws_view_layer <= 7) ws_bg2d_layer_view(v, static_cast<u32>(ws_view_layer));
    else ws_view_current(v);
}

i32 right_cols() {
    if (!streaming_view()) return 0;
    WsView v;
    current_view(&v);
    return ceil16(v.right);
}

void refresh() {
    if (g_ryl6_refill_frame == now()) return;
    g_ryl6_refill_frame = now();
    ws_view_sample();
    psx_ws_ryl6_bg_refill_all();
}

u32 ring_entry(u32 layer, u32 col, u32 row) {
    const u32 cols = static_cast<u32>(g_bg2d_ring_cols);
    return g_bg2d_ring_base + layer * cols * 64u + (col + row * cols) * 2u;
}

void scroll_with_parent(u32 i, i32* x, i32* y) {
    *x = scroll_x(i);
    *y = scroll_y(i);
    const u8 link = link_byte(i);
    if (g_bg2d_parent_links && !(link & 0x80u) && link < g_bg2d_layer_count) {
        *x += scroll_x(link);
        *y += scroll_y(link);
    }
}

}  // namespace

void gpu_ws_bg2d_configure(u32 layer_base, u32 ring_base, u32 map_size_addr, u32 layer_stride_addr, i32 ring_cols,
                           u32 layer_count, i32 layer_struct_stride, i32 packet_cap) {
    g_bg2d_layer_base = layer_base;
    g_bg2d_ring_base = ring_base;
    g_bg2d_map_size_addr = map_size_addr;
    g_bg2d_layer_stride_addr = layer_stride_addr;
    g_bg2d_ring_cols = ring_cols;
    g_bg2d_layer_count = layer_count;
    g_bg2d_layer_struct_stride = layer_struct_stride;
    g_bg2d_packet_cap = packet_cap;
}

int gpu_ws_bg2d_set_parent_links(int on) { return g_bg2d_parent_links = on != 0; }

int gpu_ws_bg2d_set_host_arena(u32 base, u32 size) {
    g_bg2d_host_base = base & k_phys;
    g_bg2d_host_size = (base & 31u) || size < 32 ? 0 : size;
    return 0;
}

void ws_bg2d_layer_view(WsView* out, u32 layer) {
    ws_view_current(out);
    const i32 b = ws_disp_w(), off = ws_nw_configured_offset();
    if (!ws_view_anchor_configured() || !ws_native_wide_active() || layer > 7 || b > k_max_base) return;
    if (!(ws_view_independent_mask & (1u << layer)) || !(link_byte(layer) & 0x80u)) return;
    const i32 x = scroll_x(layer), first = first_page(layer), last = last_page(layer);
    const i32 lo = first * 256, hi = (last + 1) * 256, extent = hi - lo, wide = b + 2 * off, right_edge = x + b;
    if (extent < wide || x < lo || hi < right_edge) {
        if (!(g_bg2d_host_size && last >= first && extent < wide)) return;
        const i32 u = (wide - extent) / 2;
        out->pad_left = u;
        out->pad_right = wide - extent - u;
        out->shift = (x - lo) + u - off;
        out->left = lo < x ? x - lo : 0;
        out->right = hi - right_edge > 0 ? hi - right_edge : 0;
        return;
    }
    const i32 overflow = right_edge + 2 * off - hi;
    const i32 want = off + out->shift < x - lo ? off + out->shift : x - lo;
    out->left = overflow > want ? overflow : want;
    out->shift = out->left - off;
    out->right = 2 * off - out->left;
}

void gpu_ws_bg2d_begin_view_layer(u32 index, u32 source_lo, u32 independent_mask) {
    if (g_bg2d_host_size) {
        ws_view_sample();
        if (index == 0) ++g_bg2d_host_generation;
    }
    if (!layer_views_on() || index > 7) return;
    ws_view_independent_mask = independent_mask;
    ws_view_layer = static_cast<i32>(index);
    ws_view_layers[index].source_lo = ws_view_layers[index].source_hi = source_lo & k_phys;
    ws_view_layers[index].frame = now();
}

void gpu_ws_bg2d_end_view_layer(u32 index, u32 source_hi) {
    if (!layer_views_on() || index > 7) return;
    ws_view_layers[index].source_hi = source_hi & k_phys;
    ws_bg2d_layer_view(&ws_view_layers[index].view, index);
    ws_view_layer = -1;
}

i32 gpu_ws_bg2d_get_view(u32 layer, WsView* out) {
    if (!out || !ws_native_wide_active() || ws_disp_w() > k_max_base) return 0;
    ws_bg2d_layer_view(out, layer);
    return ws_disp_w();
}

u32 ws_bg2d_host_packet() {
    const u32 src = gp0_cmd_source_addr;
    if (!g_bg2d_host_size || src == 0xFFFFFFFFu) return 0;
    const u32 rel = (src & k_phys) - g_bg2d_host_base - 4u;
    if (rel % 32u || rel > g_bg2d_host_size - 32u) return 0;
    const u32 tag = psx_read_word(src + 24u) & 0x7FFFFFFFu;
    return tag == k_tag_32 || tag == k_tag_16 ? src - 4u : 0;
}

void ws_view_packet(WsView* out) {
    if (g_bg2d_host_size && ws_bg2d_host_packet()) {
        ws_view_current(out);
        const u32 src = gp0_cmd_source_addr;
        const u32 cam_word = psx_read_word(src + 12u);
        const bool half = (psx_read_word(src + 24u) & 0x7FFFFFFFu) == k_tag_16;
        const i32 cam = half ? static_cast<i16>(cam_word & 0xFFFFu) : static_cast<i32>(cam_word);
        const i32 pl = static_cast<i32>(psx_read_word(src + 16u)), pr = static_cast<i32>(psx_read_word(src + 20u));
        const i32 off = ws_nw_configured_offset();
        out->shift = cam;
        out->pad_left = pl;
        out->pad_right = pr;
        if (ws_mode() == 2) {
            out->left = cam + off - pl;
            out->right = off - cam - pr;
        } else {
            out->left = cam - pl;
            out->right = -pr - cam;
        }
        return;
    }
    if (layer_views_on() && gp0_cmd_source_addr != 0xFFFFFFFFu) {
        const u32 src = gp0_cmd_source_addr & k_phys, f = now();
        for (const WsViewLayer& l : ws_view_layers)
            if ((l.frame == f || l.frame == f - 1u) && src >= l.source_lo && src <= l.source_hi) {
                *out = l.view;
                return;
            }
    }
    ws_view_current(out);
}

// ---- site hooks ----

i32 ws_bg2d_left_cols() {
    if (!streaming_view()) return 0;
    WsView v;
    current_view(&v);
    return v.left > 0 ? ceil16(v.left) : 0;
}

i32 psx_ws_bg2d_cols(i32 n) {
    g_bg2d_native_cols = n;
    refresh();
    return n + ws_bg2d_left_cols() + right_cols();
}
i32 psx_ws_bg2d_startcol(i32 col, i32 mask) {
    refresh();
    return (col - ws_bg2d_left_cols()) & mask;
}
i32 psx_ws_bg2d_startx(i32 x) { return x - 16 * ws_bg2d_left_cols(); }
i32 psx_ws_bg2d_stream_left(i32 x) { return x - 16 * ws_bg2d_left_cols(); }
i32 psx_ws_bg2d_stream_right(i32 x) { return x + 16 * right_cols(); }
int psx_ws_bg2d_undercap(i32 n, i32 cap) {
    return ws_bg2d_left_cols() + right_cols() != 0 ? n < g_bg2d_packet_cap : n < cap;
}
i32 psx_ws_ryl6_bg_cols(i32 n) { return psx_ws_bg2d_cols(n); }
i32 psx_ws_ryl6_bg_startcol(i32 col) {
    refresh();
    return (col - ws_bg2d_left_cols()) & 0x3F;
}
i32 psx_ws_ryl6_bg_startx(i32 x) { return psx_ws_bg2d_startx(x); }
i32 psx_ws_ryl6_bg_stream_left(i32 x) { return psx_ws_bg2d_stream_left(x); }
i32 psx_ws_ryl6_bg_stream_right(i32 x) { return psx_ws_bg2d_stream_right(x); }
i32 psx_ws_ryl6_bg_bufbase(i32 x) { return x; }
int psx_ws_ryl6_bg_undercap(i32 n) { return psx_ws_bg2d_undercap(n, 1000); }

void psx_ws_ryl6_bg_stage_init() {
    if (!ws_clear_reveal || ws_mode() != 2 || s_stage_frame == now()) return;
    s_stage_frame = now();
    ++g_ryl6_void_generation;
    if (g_bg2d_host_size) return;
    for (u32 i = 0; i < ws_fb_n; ++i) gr_wide_clear_margins(ws_fb_base[i], 0, 512, 0, 3);
}

// ---- refill and checking ----

int bg2d_fill_column(u32 layer, i32 col_x, i32 y, i32 camera_x, int write, i32* count, i32* mismatches) {
    if (col_x < 0) return 0;
    const i32 first = first_page(layer), last = last_page(layer);
    if (col_x < first * 256) return 2;
    i32 page = col_x >> 8;
    if (page > last) {
        if (camera_x >= (last + 1) * 256) return 2;
        page -= last - first + 1;
    }
    const u32 map_size = psx_read_byte(g_bg2d_map_size_addr);
    const u32 maps = psx_read_word(k_map_ptr), tiles = psx_read_word(k_tiles_ptr);
    if (!map_size || !maps || !tiles) return 0;
    const u32 pmap = maps + static_cast<u32>(page) + layer * psx_read_half(g_bg2d_layer_stride_addr);
    const i32 yy = y > 0 ? y : 0;
    u32 page_row = static_cast<u32>(yy) >> 8;
    u32 id = psx_read_byte(pmap + page_row * map_size);
    const int rows = y < 0 ? 17 : 18;
    u32 ring_row = (static_cast<u32>(yy) >> 4) & 31u, tile_row = (static_cast<u32>(yy) >> 4) & 15u;
    const i32 span = 16 * g_bg2d_ring_cols;
    const u32 ring_col = static_cast<u32>(((col_x % span) / 16) & (g_bg2d_ring_cols - 1));
    const u32 tile_col = ring_col & 15u;
    for (int r = 0; r < rows; ++r) {
        const u16 tile = psx_read_half(tiles + id * 512u + tile_row * 32u + tile_col * 2u);
        const u32 entry = ring_entry(layer, ring_col, ring_row);
        if (write) {
            psx_host_write_half(entry, tile);
        } else if (count) {
            ++*count;
            if (mismatches && psx_read_half(entry) != tile) ++*mismatches;
        }
        if (++tile_row == 16u) {
            tile_row = 0;
            ++page_row;
            id = psx_read_byte(pmap + page_row * map_size);
        }
        ring_row = (ring_row + 1u) & 31u;
    }
    return 1;
}

void psx_ws_ryl6_bg_refill_all() {
    if (!g_ryl6_freshfix || g_bg2d_host_size || !ws_native_wide_active() || ws_disp_w() > k_max_base ||
        ws_nw_configured_offset() <= 0 || g_bg2d_ring_cols <= 0)
        return;
    g_ryl6_refill_cols = 0;
    for (u32 i = 0; i < g_bg2d_layer_count; ++i) {
        i32 x, y;
        scroll_with_parent(i, &x, &y);
        WsView v;
        ws_bg2d_layer_view(&v, i);
        for (i32 j = -ceil16(v.left); j <= ceil16(v.right) + g_bg2d_native_cols - 1; ++j) {
            if (x + 16 * j < 0) {
                const int rows = y < 16 ? 17 : 18;
                u32 row = (static_cast<u32>(y - 16 > 0 ? y - 16 : 0) >> 4) & 31u;
                const u32 col = static_cast<u32>((x / 16 + j) & (g_bg2d_ring_cols - 1));
                for (int r = 0; r < rows; ++r, row = (row + 1u) & 31u) psx_host_write_half(ring_entry(i, col, row), 0);
                continue;
            }
            if (bg2d_fill_column(i, x + 16 * j, y - 16, x, 1, nullptr, nullptr) == 1) ++g_ryl6_refill_cols;
        }
    }
}

int gpu_ws_ryl6_set_freshfix(int on) { return g_ryl6_freshfix = on != 0; }
int gpu_ws_ryl6_freshfix_get() { return g_ryl6_freshfix; }
u32 gpu_ws_ryl6_refill_cols() { return g_ryl6_refill_cols; }

i32 gpu_ws_ryl6_validate(i32* mismatches) {
    i32 count = 0, bad = 0;
    for (u32 i = 0; i < g_bg2d_layer_count; ++i) {
        i32 x, y;
        scroll_with_parent(i, &x, &y);
        for (i32 j = 0; j < g_bg2d_native_cols; ++j) bg2d_fill_column(i, x + 16 * j, y - 16, x, 0, &count, &bad);
    }
    if (mismatches) *mismatches = bad;
    return count;
}
