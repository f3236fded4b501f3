// The linked-list prepass: before DMA channel 2 executes an ordering table,
// the whole list is walked once without drawing. Every node is recorded with
// a hash of its words, and the small axis-aligned 2-D parts of the
// front-most rank (the interface, drawn last) become records that the UI
// transforms group and squeeze. While the list executes, the DMA walker's
// reports are checked against the walk; any difference discards it.
#include <algorithm>
#include <cstring>

#include "features/mods/mod_runtime.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/widescreen.h"

i16 gp0_ot_rank = -1;
WsPrepassNode ws_ui_prepass_nodes[WS_PREPASS_NODES];
u32 ws_ui_prepass_node_count = 0;
WsPrepassItem ws_ui_prepass[WS_PREPASS_ITEMS];
u32 ws_ui_prepass_count = 0, ws_ui_prepass_gen = 0;
u16 ws_ui_prepass_rank = 0xFFFF;
int ws_auto_ui_dense = 0;
u32 ws_ui_reject[9];
u32 ws_ui_stale_why[8];
WsRankDrop ws_ui_rankdrop[8];
u32 ws_ui_rankdrop_count = 0;

static u16 ws_ui_prepass_order[WS_PREPASS_NODES];
static u32 ws_ui_prepass_order_gen = 0xFFFFFFFFu, ws_ui_prepass_order_count = 0;

namespace {

constexpr u64 k_fnv_basis = 0xCBF29CE484222325ull, k_fnv_prime = 0x100000001B3ull;
constexpr u64 k_empty_hash = 0x44BD2BD473CCF799ull;
constexpr u32 k_node_limit = 262145;
constexpr u16 k_no_rank = 0xFFFF;

enum Reject { R_OPCODE, R_NOT_AXIS, R_DEGENERATE, R_TOO_BIG, R_CAP, R_RANK, R_STALE, R_PROMOTE, R_ENCLOSED };

u32 read_word(u32 addr) { return psx_read_word_raw(psx_mod_gpu_dma_resolve_address(addr)); }

void abandon() {
    ws_ui_prepass_count = 0;
    ws_ui_prepass_node_count = 0;
    ++ws_ui_prepass_gen;
}

struct Box {
    i32 x0, y0, x1, y1;  // x1, y1 exclusive
};
Box box_of(const WsPrepassItem& it) { return {it.x, it.y, it.x + it.w, it.y + it.h}; }
bool encloses(const Box& a, const Box& b) { return a.x0 <= b.x0 && a.y0 <= b.y0 && a.x1 >= b.x1 && a.y1 >= b.y1; }
bool x_overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1; }
i32 v_gap(const Box& a, const Box& b) { return a.y1 < b.y0 ? b.y0 - a.y1 : (b.y1 < a.y0 ? a.y0 - b.y1 : 0); }
bool quad_or_plain_rect(u8 op) { return (op & 0xE8u) == 0x28u || (op >= 0x60 && op <= 0x63); }
bool plain_box_opcode(u8 op) { return (op >= 0x28 && op <= 0x2B) || (op >= 0x38 && op <= 0x3B) || (op >= 0x60 && op <= 0x63); }

struct WalkState {
    i32 base, w, h, disp_w;
    u32 area_left, area_right;
};

void sext_vertex(u32 word, i32* x, i32* y) {
    *x = static_cast<i32>(word << 21) >> 21;
    *y = static_cast<i32>((word >> 16) << 21) >> 21;
}

// Examines one command as a candidate record (rank r known).
void examine(const WalkState& ws, const u32* cw, u32 n, u32 key, u16 rank) {
    const u8 op = static_cast<u8>(cw[0] >> 24);
    if (op < 0x20 || op > 0x7F || (op >= 0x40 && op < 0x60)) {
        ++ws_ui_reject[R_OPCODE];
        return;
    }
    i32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool non_rect = false;
    u32 style = 0;
    const bool polygon = op < 0x40;
    if (polygon) {
        const bool textured = cw[0] & (1u << 26), shaded = cw[0] & (1u << 28), quad = (op & 0xE8u) == 0x28u;
        const u32 stride = 1u + (textured ? 1u : 0u) + (shaded ? 1u : 0u);
        const int nv = quad ? 4 : 3;
        i32 xs[4], ys[4];
        for (int k = 0; k < nv; ++k) {
            const u32 vi = 1u + static_cast<u32>(k) * stride;
            if (vi >= n) return;
            sext_vertex(cw[vi], &xs[k], &ys[k]);
        }
        x0 = *std::min_element(xs, xs + nv);
        x1 = *std::max_element(xs, xs + nv);
        y0 = *std::min_element(ys, ys + nv);
        y1 = *std::max_element(ys, ys + nv);
        if (!quad) non_rect = true;
        else if (!ws_axis_aligned_quad(xs, ys)) {
            ++ws_ui_reject[R_NOT_AXIS];
            non_rect = true;
        }
        if (textured) {
            style = (cw[2] >> 16) * 0x9E3779B1u;
            const u32 page = shaded ? cw[5] : cw[4];
            style ^= (page >> 5) & 0xFF800u;
        }
    } else {
        sext_vertex(cw[1], &x0, &y0);
        const bool textured = cw[0] & (1u << 26);
        i32 w = 0, h = 0;
        if (op >= 0x68) {
            w = h = op < 0x70 ? 1 : (op < 0x78 ? 8 : 16);
        } else if (op >= 0x64) {
            w = static_cast<i32>(cw[3] & 0x3FFu);
            h = static_cast<i32>((cw[3] >> 16) & 0x1FFu);
        } else {
            w = std::min<i32>(static_cast<i32>(cw[2] & 0xFFFFu), 1023);
            h = std::min<i32>(static_cast<i32>(cw[2] >> 16), 511);
        }
        if (w == 0 || h == 0) {
            ++ws_ui_reject[R_DEGENERATE];
            return;
        }
        x1 = x0 + w;
        y1 = y0 + h;
        if (textured) style = (cw[2] >> 16) * 0x9E3779B1u;
    }
    const i32 bw = x1 - x0, bh = y1 - y0;
    const i32 slack = ws.w / 64;
    const bool spans = x0 <= ws.base + slack && x1 >= ws.base + ws.w - slack;
    if (spans || (bw > ws.w / 2 && bh > (ws.h ? ws.h / 4 : 60))) {
        ++ws_ui_reject[R_TOO_BIG];
        return;
    }
    const i32 centre = y0 + bh / 2;
    if (centre >= 0) style ^= ((static_cast<u32>(centre) * 0xAAABu) >> 17) & 0xF8u;
    style ^= polygon ? 1u : 2u;
    if (style == 0) style = 1;
    WsPrepassItem& it = ws_ui_prepass[ws_ui_prepass_count];
    it = {};
    it.style = style;
    it.x = x0 - ws.base;
    it.w = bw;
    it.y = y0;
    it.h = bh;
    it.group = static_cast<i32>(ws_ui_prepass_count);
    it.key = key;
    it.rank = rank;
    it.y_copy = y0;
    it.h_copy = bh;
    it.opcode = op;
    it.full_width_area = static_cast<i64>(ws.area_right) - ws.area_left + 1 >= ws.disp_w;
    it.non_rect = non_rect;
    it.words = n;
    it.hash = ws_prepass_hash(cw, n);
    ++ws_ui_prepass_count;
}

void rank_records(const WalkState& ws, u16 front) {
    const u32 n = ws_ui_prepass_count;
    if (n == 0) return;
    if (front == k_no_rank) {
        ws_ui_reject[R_RANK] = n;
        ws_ui_prepass_count = 0;
        return;
    }
    ws_ui_prepass_rank = front;
    u16 second = k_no_rank;
    for (u32 i = 0; i < n; ++i) {
        const WsPrepassItem& it = ws_ui_prepass[i];
        if (!it.non_rect && it.rank < front && (second == k_no_rank || it.rank > second)) second = it.rank;
    }
    static bool keep[WS_PREPASS_ITEMS];
    for (u32 i = 0; i < n; ++i) keep[i] = ws_ui_prepass[i].rank == front && !ws_ui_prepass[i].non_rect;
    const i32 w4 = ws.w / 4, h4 = ws.h ? ws.h / 4 : 60;
    for (bool more = second != k_no_rank; more;) {
        more = false;
        for (u32 j = 0; j < n; ++j) {
            const WsPrepassItem& c = ws_ui_prepass[j];
            if (keep[j] || c.rank != second || c.non_rect) continue;
            const Box cb = box_of(c);
            const bool big = c.w > w4 || c.h > h4;
            bool promote = false;
            for (u32 k = 0; k < n && !promote; ++k) {
                if (!keep[k]) continue;
                const Box kb = box_of(ws_ui_prepass[k]);
                if (big) promote = plain_box_opcode(c.opcode) && encloses(cb, kb);
                else promote = (quad_or_plain_rect(c.opcode) && encloses(cb, kb)) ||
                               (x_overlap(cb, kb) && v_gap(cb, kb) < 5);
            }
            if (promote) {
                keep[j] = true;
                ++ws_ui_reject[R_PROMOTE];
                more = true;
            }
        }
    }
    for (u32 j = 0; j < n; ++j) {
        const WsPrepassItem& c = ws_ui_prepass[j];
        if (c.rank != front || !c.non_rect) continue;
        const Box cb = box_of(c);
        Box u = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        bool any = false;
        for (u32 k = 0; k < n; ++k) {
            if (!keep[k] || ws_ui_prepass[k].non_rect) continue;
            const Box kb = box_of(ws_ui_prepass[k]);
            if (!x_overlap(cb, kb) || !(kb.y0 < cb.y1 && cb.y0 < kb.y1)) continue;
            u = {std::min(u.x0, kb.x0), std::min(u.y0, kb.y0), std::max(u.x1, kb.x1), std::max(u.y1, kb.y1)};
            any = true;
        }
        if (any && encloses(u, cb)) {
            keep[j] = true;
            ++ws_ui_reject[R_ENCLOSED];
        }
    }
    u32 kept = 0, dropped = 0;
    for (u32 i = 0; i < n; ++i) {
        if (keep[i]) {
            ws_ui_prepass[kept++] = ws_ui_prepass[i];
            continue;
        }
        const WsPrepassItem& d = ws_ui_prepass[i];
        if (ws_ui_rankdrop_count < 8) ws_ui_rankdrop[ws_ui_rankdrop_count++] = {d.x, d.y, d.w, d.h, d.rank, d.opcode};
        ++dropped;
    }
    ws_ui_reject[R_RANK] = dropped;
    ws_ui_prepass_count = kept;

    ws_auto_ui_dense = kept >= 32 && !ws_gte_game_mode_cfg;
    if (ws_auto_ui_dense && ws_local_viewport_cfg && ws_local_viewport_native && split_recent_left_age <= 8 &&
        split_recent_right_age <= 8) {
        bool gate = !ws_gameplay_state_addr || !ws_gameplay_state_value_count;
        const u32 word = gate ? 0u : psx_read_word(ws_gameplay_state_addr);
        for (i32 i = 0; !gate && i < ws_gameplay_state_value_count; ++i) gate = ws_gameplay_state_values[i] == word;
        if (gate) ws_auto_ui_dense = 0;
    }

    static WsUiGroupRecord groups[WS_PREPASS_ITEMS];
    for (u32 i = 0; i < kept; ++i) {
        const WsPrepassItem& it = ws_ui_prepass[i];
        groups[i] = {static_cast<i32>(it.style), it.x, it.w, it.y, it.h, 0, static_cast<i32>(i)};
    }
    ws_ui_group_assign(groups, kept, ws.w, ws_auto_ui_dense, ws_auto_ui_in_place);
    for (u32 i = 0; i < kept; ++i) {
        ws_ui_prepass[i].anchor_x = groups[i].anchor + ws.base;
        ws_ui_prepass[i].group = groups[i].root;
    }
    const i32 mid = ws.h ? ws.h / 2 : 120;
    for (u32 i = 0; i < kept; ++i) {
        i32 top = INT32_MAX, bottom = INT32_MIN;
        for (u32 k = 0; k < kept; ++k)
            if (ws_ui_prepass[k].group == ws_ui_prepass[i].group) {
                top = std::min(top, ws_ui_prepass[k].y);
                bottom = std::max(bottom, ws_ui_prepass[k].y + ws_ui_prepass[k].h);
            }
        ws_ui_prepass[i].anchor_y = (static_cast<i64>(top) + bottom) / 2 < mid ? top : bottom;
    }
    if (ws_local_viewport_cfg && ws_mode() != 2 && ws_vertical_split_active()) {
        const i32 w2 = ws_disp_w();
        GpuDisplayInfo di;
        gpu_get_display_info(&di);
        const i32 h2 = di.height ? di.height : 240;
        for (u32 i = 0; i < kept; ++i) {
            WsPrepassItem& it = ws_ui_prepass[i];
            i32 lo = INT32_MAX, hi = INT32_MIN;
            bool full = true;
            for (u32 k = 0; k < kept; ++k)
                if (ws_ui_prepass[k].group == it.group) {
                    lo = std::min(lo, ws_ui_prepass[k].x);
                    hi = std::max(hi, ws_ui_prepass[k].x + ws_ui_prepass[k].w);
                    full = full && ws_ui_prepass[k].full_width_area;
                }
            if (full && lo < w2 / 2 && w2 / 2 < hi && it.w <= w2 / 2 && it.h <= h2 / 4) {
                it.shared = 1;
                it.anchor_x = ws.base + w2 / 2;
            }
        }
    }
}

bool node_matches(u32 address, u32* index) {
    if (ws_ui_prepass_order_gen != ws_ui_prepass_gen || ws_ui_prepass_order_count != ws_ui_prepass_node_count) {
        for (u32 i = 0; i < ws_ui_prepass_node_count; ++i) ws_ui_prepass_order[i] = static_cast<u16>(i);
        std::sort(ws_ui_prepass_order, ws_ui_prepass_order + ws_ui_prepass_node_count,
                  [](u16 a, u16 b) { return ws_ui_prepass_order_cmp(&a, &b) < 0; });
        ws_ui_prepass_order_gen = ws_ui_prepass_gen;
        ws_ui_prepass_order_count = ws_ui_prepass_node_count;
    }
    const u32 key = psx_gpu_packet_key(psx_mod_gpu_dma_resolve_address(address));
    u32 lo = 0, hi = ws_ui_prepass_node_count;
    while (lo < hi) {
        const u32 mid = (lo + hi) / 2;
        if (ws_ui_prepass_nodes[ws_ui_prepass_order[mid]].key < key) lo = mid + 1;
        else hi = mid;
    }
    if (lo >= ws_ui_prepass_node_count || ws_ui_prepass_nodes[ws_ui_prepass_order[lo]].key != key) return false;
    *index = ws_ui_prepass_order[lo];
    return true;
}

void discard(u32 reason, u32 address) {
    ++ws_ui_stale_why[reason];
    ws_ui_stale_why[6] = psx_gpu_packet_key(psx_mod_gpu_dma_resolve_address(address));
    ws_ui_prepass_clear();
    ++ws_ui_reject[R_STALE];
}

}  // namespace

u64 ws_prepass_hash(const u32* words, u32 count) {
    if (count == 0) return k_empty_hash;
    u64 h = k_fnv_basis;
    for (u32 i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) h = (h ^ ((words[i] >> (8 * b)) & 0xFFu)) * k_fnv_prime;
    return (h ^ count) * k_fnv_prime;
}

int ws_ui_prepass_order_cmp(const u16* a, const u16* b) {
    const u32 ka = ws_ui_prepass_nodes[*a].key, kb = ws_ui_prepass_nodes[*b].key;
    if (ka != kb) return ka < kb ? -1 : 1;
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

void ws_ui_prepass_clear() {
    ws_ui_prepass_count = 0;
    ws_ui_prepass_node_count = 0;
    ++ws_ui_prepass_gen;
    ws_ui_prepass_rank = k_no_rank;
    ws_auto_ui_dense = 0;
}

void gpu_ws_begin_linked_list() { gp0_ot_rank = -1; }
void gpu_set_gp0_linked_list_node(u32, int word_count) {
    if (word_count == 0) gp0_ot_rank = static_cast<i16>(gp0_ot_rank + 1);
}
void gpu_ws_end_linked_list() { gp0_ot_rank = -1; }
void gpu_ws_restore_linked_list_rank(int rank) { gp0_ot_rank = static_cast<i16>(rank); }

void gpu_ws_prepass_linked_list(u32 address) {
    ++ws_ui_prepass_gen;
    ws_ui_prepass_count = 0;
    ws_ui_prepass_node_count = 0;
    ws_ui_prepass_rank = k_no_rank;
    ws_auto_ui_dense = 0;
    std::memset(ws_ui_reject, 0, sizeof ws_ui_reject);
    ws_ui_rankdrop_count = 0;
    if (!ws_auto_ui_squash || !ws_squeeze_active() || gpu_ws_present_native_43()) return;

    GpuDisplayInfo di;
    gpu_get_display_info(&di);
    WalkState ws{};
    ws.base = ws_disp_x();
    i32 present = 0;
    ws.disp_w = di.width;
    ws.w = ws_local_viewport_layout(nullptr, nullptr, &present, nullptr) ? present : (di.width ? di.width : 320);
    ws.h = di.height;
    ws.area_left = draw_area_left;
    ws.area_right = draw_area_right;
    u16 r = k_no_rank, front = k_no_rank;
    u32 node = address;
    u32 cw[256];
    for (u32 visited = 0; visited < k_node_limit; ++visited) {
        const u32 header = read_word(node);
        if (ws_ui_prepass_node_count >= WS_PREPASS_NODES) {
            ++ws_ui_reject[R_CAP];
            abandon();
            return;
        }
        const u32 n = header >> 24;
        for (u32 i = 0; i < n; ++i) cw[i] = read_word(node + 4u + 4u * i);
        ws_ui_prepass_nodes[ws_ui_prepass_node_count++] = {psx_gpu_packet_key(psx_mod_gpu_dma_resolve_address(node)),
                                                           header, n, ws_prepass_hash(cw, n)};
        if (n == 0) {
            r = static_cast<u16>(r + 1);  // 0xFFFF (unknown) becomes rank 0
        } else {
            u32 at = 0;
            while (at < n) {
                const u8 op = static_cast<u8>(cw[at] >> 24);
                const int words = gp0_command_word_count(op);
                if (words <= 0 || (op >= 0xA0 && op <= 0xBF) || at + static_cast<u32>(words) > n) break;
                if (op >= 0x20 && op <= 0x7F && r != k_no_rank) front = front == k_no_rank ? r : std::max(front, r);
                if (op == 0xE3) ws.area_left = cw[at] & 0x3FFu;
                if (op == 0xE4) ws.area_right = cw[at] & 0x3FFu;
                if (r != k_no_rank) {
                    if (ws_ui_prepass_count >= WS_PREPASS_ITEMS) ++ws_ui_reject[R_CAP];
                    else examine(ws, cw + at, static_cast<u32>(words),
                                 psx_gpu_packet_key(psx_mod_gpu_dma_resolve_address(node + 4u + 4u * at)), r);
                }
                at += static_cast<u32>(words);
            }
        }
        if ((header & 0xFFFFFFu) == 0xFFFFFFu) {
            rank_records(ws, front);
            return;
        }
        node = header & 0xFFFFFFu;
    }
    abandon();
}

void gpu_ws_validate_linked_list_header(u32 address, u32 header) {
    if (ws_ui_prepass_count == 0) return;
    u32 i = 0;
    if (!node_matches(address, &i)) discard(2, address);
    else if (ws_ui_prepass_nodes[i].header != header) discard(3, address);
}

void gpu_ws_validate_linked_list_node(u32 address, u32 word_count) {
    if (ws_ui_prepass_count == 0) return;
    u32 i = 0;
    if (!node_matches(address, &i)) {
        discard(2, address);
        return;
    }
    const WsPrepassNode& nd = ws_ui_prepass_nodes[i];
    if (nd.words != word_count) {
        discard(4, address);
        return;
    }
    u32 cw[256];
    const u32 n = word_count > 255u ? 255u : word_count;
    for (u32 k = 0; k < n; ++k) cw[k] = read_word(address + 4u + 4u * k);
    if (ws_prepass_hash(cw, n) != nd.hash) discard(5, address);
}

const WsPrepassItem* ws_auto_ui_item() {
    const u32 src = gp0_cmd_source_addr;
    if (!ws_auto_ui_squash || !ws_squeeze_active() || gpu_ws_present_native_43() || src == 0xFFFFFFFFu) return nullptr;
    const u32 key = psx_gpu_packet_key(src);
    for (u32 i = 0; i < ws_ui_prepass_count; ++i) {
        const WsPrepassItem& it = ws_ui_prepass[i];
        if (it.key != key) continue;
        const u32 n = gp0_words_needed > 16u ? 16u : gp0_words_needed;
        if (it.words == gp0_words_needed && it.hash == ws_prepass_hash(gp0_cmd_buf, n)) {
            ++ws_auto_ui_candidate_count;
            return &it;
        }
        ++ws_ui_stale_why[1];
        ws_ui_stale_why[6] = key;
        ws_ui_prepass_clear();
        ++ws_ui_reject[R_STALE];
        return nullptr;
    }
    return nullptr;
}

void ws_layer_reset() {
    ws_bdx_reset();
    ws_ui_prepass_clear();
    ws_ui_prepass_count = 0;
    ws_shared_ui_copy = -1;
}
