// Primitive tagging: tag tables keyed by packet address, their writers and
// the drawing path's lookups.
#include "runtime/gpu/ws_tags.h"

#include <cmath>
#include <initializer_list>
#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/ws_debug.h"
#include "runtime/gpu/ws_seam.h"

WsScreenTag ws_tags[WS_TAG_SLOTS];
WsRoleEntry ws_primitive_roles[WS_TAG_SLOTS];
WsAnchorTag ws_hud_anchor_tags[WS_TAG_SLOTS];
WsAnchorTag ws_background_tags[WS_TAG_SLOTS];
WsAnchorTag ws_reveal_clear_tags[WS_TAG_SLOTS];
WsAnchorTag ws_screen_mask_tags[WS_TAG_SLOTS];
WsRepeatTag ws_repeat_rect_tags[WS_SMALL_TAG_SLOTS];
WsRadialTag ws_radial_screen_mask_tags[WS_SMALL_TAG_SLOTS];
WsTagStats ws_hud_tag_stats, ws_background_tag_stats;
int ws_background_tags_used = 0;
u32 ws_background_tag_frame = 0;
i32 g_ws_tex_edge_pct = 0;

static int ws_nw_hud_corners = 0, ws_nw_hud_tag_rects = 0;
static u32 ws_nw_left_hud_packet_lo = 0, ws_nw_left_hud_packet_hi = 0;
static int ws_nw_backdrop = 0, ws_nw_flat_backdrop = 0, ws_nw_phase_backdrop = 0, ws_nw_textured_edges = 0;
static u32 s_bg_phase_frame = 0xFFFFFFFFu;
static int s_bg_phase_over = 0;
static u32 bdg_src_frame = 0xFFFFFFFFu;
u32 g_bdg_src_lo = 0, g_bdg_src_hi = 0;

namespace {

constexpr u64 k_fnv_basis = 0xCBF29CE484222325ull, k_fnv_prime = 0x100000001B3ull;

u32 now_frame() { return psx_sched_frame_counter(); }
u32 age_of(u32 frame) { return now_frame() - frame; }

bool writer_address_ok(u32 a) { return (a & 3u) == 0 && a < 0xFFFFFFFCu; }

// Reads a packet's command words; false when it cannot be read.
bool read_packet(u32 a, u32 words[12], WsPacketGuard* g) {
    u32 count = 0;
    if (!ws_hud_command_words(a + 4u, words, &count)) return false;
    ws_prepass_packet_guard(g, words, count);
    return true;
}

bool guard_matches(u32 count, u64 hash) {
    if (count != gp0_words_needed) return false;
    if (count == 0) return hash == WS_EMPTY_GUARD_HASH;
    WsPacketGuard g;
    ws_prepass_packet_guard(&g, gp0_cmd_buf, count > 16u ? 16u : count);
    return g.hash == hash;
}

// Insertion rule shared by every table: the first probe that is free or
// holds the key; else the highest-numbered probe at least 3 frames old;
// else the home slot.
template <class Entry, class FreeFn>
Entry* insert_slot(Entry* table, u32 slots, u32 probes, u32 key, FreeFn is_free) {
    const u32 home = (key >> 2) & (slots - 1u);
    Entry* old = nullptr;
    for (u32 i = 0; i < probes; ++i) {
        Entry* e = &table[(home + i) & (slots - 1u)];
        if (is_free(*e) || e->key == key) return e;
        if (age_of(e->frame) >= 3u) old = e;
    }
    return old ? old : &table[home];
}

void tag_anchor_table(WsAnchorTag* table, u32 key, i8 side, const WsPacketGuard& g) {
    WsAnchorTag* e = insert_slot(table, WS_TAG_SLOTS, 8, key, [](const WsAnchorTag& t) { return !t.used; });
    *e = {key, now_frame(), side, 1, g.count, g.hash};
}

i8 sign_of(i32 v) { return static_cast<i8>(v > 0 ? 1 : (v < 0 ? -1 : 0)); }

bool nw_wider_than_43() { return ws_mode() == 2 && !gpu_ws_present_native_43(); }

// Source address of the packet being executed, when it can identify a tag.
bool source_ok(u32* src) {
    *src = gp0_cmd_source_addr;
    return *src != 0xFFFFFFFFu && (*src & 3u) == 0 && gp0_words_needed >= 1u && gp0_words_needed <= 12u;
}

}  // namespace

void ws_prepass_packet_guard(WsPacketGuard* out, const u32* words, u32 count) {
    u64 h = k_fnv_basis;
    for (u32 i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) h = (h ^ ((words[i] >> (8 * b)) & 0xFFu)) * k_fnv_prime;
    h = (h ^ count) * k_fnv_prime;
    out->count = count;
    out->hash = h;
}

int ws_hud_command_words(u32 addr, u32 words[12], u32* count) {
    if ((addr & 3u) != 0) return 0;
    const u32 phys = addr & 0x1FFFFFFFu;
    const u8* base;
    u32 avail;
    if (phys < 0x00800000u) {  // RAM and its mirrors
        const u32 off = phys & g_psx_ram_mask;
        base = g_psx_ram + off;
        avail = g_psx_ram_size - off;
    } else if (phys >= PSX_MOD_GPU_DMA_BASE && phys - PSX_MOD_GPU_DMA_BASE < mod_gpu_dma_memory_used &&
               mod_gpu_dma_memory_used <= PSX_MOD_GPU_DMA_SIZE) {
        const u32 off = phys - PSX_MOD_GPU_DMA_BASE;
        base = mod_gpu_dma_memory + off;
        avail = mod_gpu_dma_memory_used - off;
    } else {
        return 0;
    }
    if (avail < 4u) return 0;
    u32 w0;
    std::memcpy(&w0, base, 4);
    const u32 op = w0 >> 24;
    if (op < 0x20u || op > 0x7Fu) return 0;
    const int n = gp0_command_word_count(static_cast<u8>(op));
    if (n <= 0 || n > 12 || static_cast<u32>(n) * 4u > avail) return 0;
    std::memcpy(words, base, static_cast<size_t>(n) * 4u);
    if (count) *count = static_cast<u32>(n);
    return 1;
}

// Compiled code calls this where the game builds a sprite packet (its
// header address in a0): an unguarded screen tag anchored at the x the game
// keeps at ws_anchor_addr. 1 when the packet was tagged.
int psx_ws_sprite_tag(CPUState* cpu) {
    if (!cpu || ws_mode() == 0 || ws_anchor_addr == 0) return 0;
    const u32 a = cpu->gpr[4];
    if (!writer_address_ok(a)) return 0;
    const u32 key = psx_gpu_packet_key(a);
    if (!key) return 0;
    u32 words[12];
    WsPacketGuard g;
    if (!read_packet(a, words, &g)) return 0;
    const u32 anchor_word = cpu->read_word ? cpu->read_word(ws_anchor_addr) : psx_read_word(ws_anchor_addr);
    const i32 anchor = static_cast<i16>(anchor_word & 0xFFFFu);
    WsScreenTag* e = insert_slot(ws_tags, WS_TAG_SLOTS, 8, key, [](const WsScreenTag& t) { return t.key == 0; });
    *e = {key, now_frame(), anchor, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ws_last_tag_stamp = now_frame();
    return 1;
}

WsScreenTag* ws_tag_screen_packet(u32 a, i32 anchor, i32 period, i32 tile_width) {
    if (ws_mode() == 0 || !writer_address_ok(a)) return nullptr;
    u32 words[12];
    WsPacketGuard g;
    if (!read_packet(a, words, &g)) return nullptr;
    const u32 key = psx_gpu_packet_key(a);
    if (!key) return nullptr;
    WsScreenTag* e = insert_slot(ws_tags, WS_TAG_SLOTS, 8, key, [](const WsScreenTag& t) { return t.key == 0; });
    *e = {key, now_frame(), anchor, period, tile_width, 1, g.count, g.hash, 0, 0, 0, 0};
    return e;
}

void gpu_ws_tag_screen_prim(u32 a, i32 anchor) { ws_tag_screen_packet(a, anchor, 0, 0); }

void gpu_ws_tag_stretched_prim(u32 a, i32 x0, i32 x1, i32 left_anchor, i32 right_anchor) {
    if (x0 >= x1) return;
    if (WsScreenTag* e = ws_tag_screen_packet(a, left_anchor, 0, 0)) {
        e->stretch_x0 = x0;
        e->stretch_x1 = x1;
        e->left_anchor = left_anchor;
        e->right_anchor = right_anchor;
    }
}

void gpu_ws_tag_tiled_strip(u32 a, i32 anchor, i32 period, i32 tile_width) {
    if (tile_width < 1 || tile_width > 256 || period < tile_width || period > 4096) return;
    ws_tag_screen_packet(a, anchor, period, tile_width);
}

static void tag_role(u32 a, bool hud, i32 value) {
    if (!writer_address_ok(a)) return;
    const u32 key = psx_gpu_packet_key(a);
    if (!key) return;
    WsRoleEntry* e = insert_slot(ws_primitive_roles, WS_TAG_SLOTS, 4, key, [](const WsRoleEntry& t) { return t.key == 0; });
    const u32 now = now_frame();
    if (e->key != key || e->frame != now) *e = {key, now, 0, 0};
    if (hud) e->hud_side = sign_of(value);
    else e->world = value != 0;
}

void gpu_ws_tag_hud_primitive(u32 a, i32 side) { tag_role(a, true, side); }
void gpu_ws_tag_world_primitive(u32 a, int world) { tag_role(a, false, world); }

void gpu_ws_tag_hud_prim(u32 a, i32 side) {
    ++ws_hud_tag_stats.calls;
    u32 words[12];
    WsPacketGuard g;
    const bool allowed = ws_squeeze_active() || (nw_wider_than_43());
    if (!allowed || !writer_address_ok(a) || !read_packet(a, words, &g)) {
        ++ws_hud_tag_stats.rejected;
        return;
    }
    tag_anchor_table(ws_hud_anchor_tags, psx_gpu_packet_key(a + 4u), sign_of(side), g);
    ws_hud_tag_stats.last_tag_frame = now_frame();
}

void gpu_ws_tag_background_prim(u32 a) {
    ++ws_background_tag_stats.calls;
    u32 words[12];
    WsPacketGuard g;
    if (!nw_wider_than_43() || !writer_address_ok(a) || !read_packet(a, words, &g) ||
        (words[0] & 0xE2000000u) != 0x20000000u) {
        ++ws_background_tag_stats.rejected;
        return;
    }
    tag_anchor_table(ws_background_tags, (a + 4u) & 0x1FFFFFFFu, 0, g);
    ws_background_tags_used = 1;
    ws_background_tag_frame = now_frame();
    ws_background_tag_stats.last_tag_frame = ws_background_tag_frame;
}

void gpu_ws_tag_black_reveal_rect(u32 a) {
    u32 words[12];
    WsPacketGuard g;
    if (!nw_wider_than_43() || !writer_address_ok(a) || !read_packet(a, words, &g)) return;
    if ((words[0] >> 24) != 0x64u && (words[0] >> 24) != 0x65u) return;
    tag_anchor_table(ws_reveal_clear_tags, (a + 4u) & 0x1FFFFFFFu, 0, g);
}

void gpu_ws_tag_repeat_rect(u32 a, i32 count) {
    u32 words[12];
    WsPacketGuard g;
    if (!nw_wider_than_43() || count < 1 || count > 4096 || !writer_address_ok(a) || !read_packet(a, words, &g)) return;
    if ((words[0] >> 24) != 0x64u && (words[0] >> 24) != 0x65u) return;
    const u32 w = words[3] & 0xFFFFu, h = words[3] >> 16;
    if (w < 1 || w > 256 || h < 1 || h > 511 || (words[2] & 0xFFu) + w > 256) return;
    const u32 key = (a + 4u) & 0x1FFFFFFFu;
    WsRepeatTag* e = insert_slot(ws_repeat_rect_tags, WS_SMALL_TAG_SLOTS, 8, key, [](const WsRepeatTag& t) { return !t.used; });
    *e = {key, now_frame(), count, 1, g.count, g.hash};
}

void gpu_ws_tag_screen_mask_quad(u32 a) {
    u32 words[12];
    WsPacketGuard g;
    if (!nw_wider_than_43() || !writer_address_ok(a) || !read_packet(a, words, &g)) return;
    if (g.count != 5 || (words[0] & 0xFD000000u) != 0x28000000u) return;
    tag_anchor_table(ws_screen_mask_tags, psx_gpu_packet_key(a + 4u), 0, g);
}

void gpu_ws_tag_radial_screen_mask_quad(u32 a, float scale) {
    u32 words[12];
    WsPacketGuard g;
    if (!nw_wider_than_43() || !std::isfinite(scale) || scale < 1.0f || scale > 64.0f) return;
    if (!writer_address_ok(a) || !read_packet(a, words, &g)) return;
    const bool flat = g.count == 5 && (words[0] & 0xFD000000u) == 0x28000000u;
    const bool shaded = g.count == 8 && (words[0] & 0xFD000000u) == 0x38000000u;
    if (!flat && !shaded) return;
    const u32 key = psx_gpu_packet_key(a + 4u);
    WsRadialTag* e = insert_slot(ws_radial_screen_mask_tags, WS_SMALL_TAG_SLOTS, 8, key, [](const WsRadialTag& t) { return !t.used; });
    *e = {key, now_frame(), 1, g.count, g.hash, scale};
}

void gpu_ws_set_nw_hud_corners(int on) { ws_nw_hud_corners = on != 0; }
int gpu_ws_set_nw_hud_tag_rects(int on) { return ws_nw_hud_tag_rects = on != 0; }
void gpu_ws_set_nw_left_hud_packet_range(u32 lo, u32 hi) {
    ws_nw_left_hud_packet_lo = lo & 0x1FFFFFFFu;
    ws_nw_left_hud_packet_hi = hi & 0x1FFFFFFFu;
}
void gpu_ws_set_nw_backdrop(int on) { ws_nw_backdrop = on != 0; }
void gpu_ws_set_nw_flat_backdrop(int on) { ws_nw_flat_backdrop = on != 0; }
int gpu_ws_nw_flat_backdrop_enabled() { return ws_nw_flat_backdrop; }
void gpu_ws_set_nw_phase_backdrop(int on) { ws_nw_phase_backdrop = on != 0; }
void gpu_ws_set_nw_textured_edges(int on, i32 pct) {
    ws_nw_textured_edges = on != 0;
    g_ws_tex_edge_pct = pct;
}

int ws_hud_anchor_lookup_result(const WsAnchorTag* table, u32 key, u32 count, u32 now, i32* side) {
    const u32 home = (key >> 2) & (WS_TAG_SLOTS - 1u);
    for (u32 i = 0; i < 8; ++i) {
        const WsAnchorTag& e = table[(home + i) & (WS_TAG_SLOTS - 1u)];
        if (!e.used || e.key != key) continue;
        const u32 age = now - e.frame;
        if (age > 2u) return -1;  // stale, or stamped ahead of now
        if (e.count != count) return -2;
        if (count == 0) {
            if (e.hash != WS_EMPTY_GUARD_HASH) return -2;
        } else {
            WsPacketGuard g;
            ws_prepass_packet_guard(&g, gp0_cmd_buf, count > 16u ? 16u : count);
            if (g.hash != e.hash) return -2;
        }
        if (side) *side = e.side;
        return 1;
    }
    return 0;
}

int ws_explicit_hud_anchor(i32* side) {
    u32 src;
    if (!source_ok(&src)) return 0;
    const u32 phys = src & 0x1FFFFFFFu;
    const bool in_ram = phys < 0x00800000u;
    const bool in_mod = phys >= PSX_MOD_GPU_DMA_BASE && phys - PSX_MOD_GPU_DMA_BASE < PSX_MOD_GPU_DMA_SIZE;
    if (!in_ram && !in_mod) return 0;
    const u32 now = now_frame();
    const int r = ws_hud_anchor_lookup_result(ws_hud_anchor_tags, psx_gpu_packet_key(src), gp0_words_needed, now, side);
    if (r == 1) {
        ++ws_hud_tag_stats.hits;
        ws_hud_tag_stats.last_hit_frame = now;
        return 1;
    }
    if (r == -2) ++ws_hud_tag_stats.guard_mismatch;
    if (r == -1) ++ws_hud_tag_stats.stale;
    return 0;
}

const WsScreenTag* ws_live_screen_tag() {
    const int mode = ws_mode();
    u32 src = gp0_cmd_source_addr;
    if (mode == 0 || src == 0xFFFFFFFFu) return nullptr;
    const u32 keys[2] = {psx_gpu_packet_key(src - 4u), psx_gpu_packet_key(src)};
    for (int k = 0; k < 2; ++k) {
        const u32 key = keys[k];
        const u32 home = (key >> 2) & (WS_TAG_SLOTS - 1u);
        for (u32 i = 0; i < 8; ++i) {
            const WsScreenTag& e = ws_tags[(home + i) & (WS_TAG_SLOTS - 1u)];
            if (e.key != key || e.key == 0 || age_of(e.frame) > 2u) continue;
            if (!e.guarded) return &e;
            if (mode == 1 && k == 0 && guard_matches(e.count, e.hash)) return &e;
        }
    }
    return nullptr;
}

int psx_ws_prim_is_tagged() { return ws_live_screen_tag() ? 1 : 0; }

int ws_role_hud_side() {
    const u32 src = gp0_cmd_source_addr;
    if (src == 0xFFFFFFFFu) return 0;
    const u32 key = psx_gpu_packet_key(src - 4u);
    if (!key) return 0;
    const u32 home = (key >> 2) & (WS_TAG_SLOTS - 1u);
    for (u32 i = 0; i < 4; ++i) {
        const WsRoleEntry& e = ws_primitive_roles[(home + i) & (WS_TAG_SLOTS - 1u)];
        if (e.key == key && age_of(e.frame) <= 2u) return e.hud_side;
    }
    return 0;
}

const WsRadialTag* ws_radial_mask_entry() {
    const u32 src = gp0_cmd_source_addr;
    if (src == 0xFFFFFFFFu) return nullptr;
    const u32 key = psx_gpu_packet_key(src);
    const u32 home = (key >> 2) & (WS_SMALL_TAG_SLOTS - 1u);
    for (u32 i = 0; i < 8; ++i) {
        const WsRadialTag& e = ws_radial_screen_mask_tags[(home + i) & (WS_SMALL_TAG_SLOTS - 1u)];
        if (!e.used || e.key != key) continue;
        if (age_of(e.frame) > 2u || !guard_matches(e.count, e.hash)) continue;
        return &e;
    }
    return nullptr;
}

int ws_nw_hud_corners_on() { return ws_nw_hud_corners; }
int ws_nw_hud_tag_rects_on() { return ws_nw_hud_tag_rects; }
int ws_nw_backdrop_on() { return ws_nw_backdrop; }
int ws_nw_left_hud_packet() {
    const u32 src = gp0_cmd_source_addr;
    if (src == 0xFFFFFFFFu || ws_nw_left_hud_packet_lo >= ws_nw_left_hud_packet_hi) return 0;
    const u32 p = src & 0x1FFFFFFFu;
    return p >= ws_nw_left_hud_packet_lo && p < ws_nw_left_hud_packet_hi;
}

const WsScreenTag* ws_screen_tag() {
    u32 src = gp0_cmd_source_addr;
    if (ws_mode() != 1 || !ws_squeeze_active() || gpu_ws_present_native_43() || src == 0xFFFFFFFFu) return nullptr;
    const u32 key = psx_gpu_packet_key(src - 4u);
    const u32 home = (key >> 2) & (WS_TAG_SLOTS - 1u);
    for (u32 i = 0; i < 8; ++i) {
        const WsScreenTag& e = ws_tags[(home + i) & (WS_TAG_SLOTS - 1u)];
        if (e.key == key && e.key != 0 && e.guarded && age_of(e.frame) <= 2u && guard_matches(e.count, e.hash))
            return &e;
    }
    return nullptr;
}

int ws_tagged_world_primitive() {
    const u32 src = gp0_cmd_source_addr;
    if (src == 0xFFFFFFFFu) return 0;
    const u32 key = psx_gpu_packet_key(src - 4u);
    if (!key) return 0;
    const u32 home = (key >> 2) & (WS_TAG_SLOTS - 1u);
    for (u32 i = 0; i < 4; ++i) {
        const WsRoleEntry& e = ws_primitive_roles[(home + i) & (WS_TAG_SLOTS - 1u)];
        if (e.key == key && age_of(e.frame) <= 2u) return e.world;
    }
    return 0;
}

int gpu_ws_background_stretch_active() {
    return ws_background_tags_used && nw_wider_than_43() && age_of(ws_background_tag_frame) < 3u;
}

int gpu_ws_background_requires_full_composite() { return ws_background_tags_used && nw_wider_than_43(); }

void ws_bg_phase_note(i32 cmd) {
    const u32 now = now_frame();
    if (s_bg_phase_frame != now) {
        s_bg_phase_frame = now;
        s_bg_phase_over = 0;
    }
    if (cmd >= 48 && cmd <= 63) s_bg_phase_over = 1;
}

int psx_ws_prim_in_backdrop() {
    const u32 now = now_frame();
    const u32 src = gp0_cmd_source_addr;
    if (gpu_ws_background_stretch_active() && src != 0xFFFFFFFFu && gp0_words_needed >= 1u &&
        gp0_words_needed <= 12u && (src & 0x1FFFFFFFu) < 0x200000u && (src & 3u) == 0) {
        const int r = ws_hud_anchor_lookup_result(ws_background_tags, src & 0x1FFFFFFFu, gp0_words_needed, now, nullptr);
        if (r == 1) {
            ++ws_background_tag_stats.hits;
            ws_background_tag_stats.last_hit_frame = now;
            return 1;
        }
        if (r == -2) ++ws_background_tag_stats.guard_mismatch;
        if (r == -1) ++ws_background_tag_stats.stale;
    }
    if (src != 0xFFFFFFFFu) {
        if (bdg_src_frame != now) {
            bdg_src_frame = now;
            g_bdg_src_lo = g_bdg_src_hi = src;
        } else {
            if (src < g_bdg_src_lo) g_bdg_src_lo = src;
            if (src > g_bdg_src_hi) g_bdg_src_hi = src;
        }
    }
    if (g_dbg_mode) return ws_dbg_classify();
    if (ws_tagged_world_primitive()) return 0;
    if (ws_nw_textured_edges && (gp0_cmd_buf[0] & 0xE4000000u) == 0x24000000u) return 2;
    if (ws_nw_phase_backdrop) {
        if (s_bg_phase_frame != now) {
            ws_bg_phase_note(-1);
            return 1;
        }
        return s_bg_phase_over ? 0 : 1;
    }
    if (s_bg_phase_frame == now) return s_bg_phase_over ? 0 : psx_ws_prim_is_tagged();
    ws_bg_phase_note(-1);
    return psx_ws_prim_is_tagged();
}

void ws_tags_reset() {
    for (WsAnchorTag* t : {ws_hud_anchor_tags, ws_background_tags, ws_reveal_clear_tags, ws_screen_mask_tags})
        for (u32 i = 0; i < WS_TAG_SLOTS; ++i) t[i].used = 0;
    for (u32 i = 0; i < WS_SMALL_TAG_SLOTS; ++i) {
        ws_repeat_rect_tags[i].used = 0;
        ws_radial_screen_mask_tags[i].used = 0;
    }
    ws_background_tags_used = 0;
}

namespace {
struct WsTagsCheckpoint {
    WsScreenTag tags[WS_TAG_SLOTS];
    WsRoleEntry roles[WS_TAG_SLOTS];
    WsAnchorTag hud[WS_TAG_SLOTS], background[WS_TAG_SLOTS], reveal[WS_TAG_SLOTS], mask[WS_TAG_SLOTS];
    WsRepeatTag repeat[WS_SMALL_TAG_SLOTS];
    WsRadialTag radial[WS_SMALL_TAG_SLOTS];
    int background_used;
    u32 background_frame, phase_frame;
    int phase_over;
};
WsTagsCheckpoint s_tags_checkpoint;
}  // namespace

void ws_tags_checkpoint_save() {
    WsTagsCheckpoint& c = s_tags_checkpoint;
    std::memcpy(c.tags, ws_tags, sizeof ws_tags);
    std::memcpy(c.roles, ws_primitive_roles, sizeof ws_primitive_roles);
    std::memcpy(c.hud, ws_hud_anchor_tags, sizeof ws_hud_anchor_tags);
    std::memcpy(c.background, ws_background_tags, sizeof ws_background_tags);
    std::memcpy(c.reveal, ws_reveal_clear_tags, sizeof ws_reveal_clear_tags);
    std::memcpy(c.mask, ws_screen_mask_tags, sizeof ws_screen_mask_tags);
    std::memcpy(c.repeat, ws_repeat_rect_tags, sizeof ws_repeat_rect_tags);
    std::memcpy(c.radial, ws_radial_screen_mask_tags, sizeof ws_radial_screen_mask_tags);
    c.background_used = ws_background_tags_used;
    c.background_frame = ws_background_tag_frame;
    c.phase_frame = s_bg_phase_frame;
    c.phase_over = s_bg_phase_over;
}

void ws_tags_checkpoint_restore() {
    const WsTagsCheckpoint& c = s_tags_checkpoint;
    std::memcpy(ws_tags, c.tags, sizeof ws_tags);
    std::memcpy(ws_primitive_roles, c.roles, sizeof ws_primitive_roles);
    std::memcpy(ws_hud_anchor_tags, c.hud, sizeof ws_hud_anchor_tags);
    std::memcpy(ws_background_tags, c.background, sizeof ws_background_tags);
    std::memcpy(ws_reveal_clear_tags, c.reveal, sizeof ws_reveal_clear_tags);
    std::memcpy(ws_screen_mask_tags, c.mask, sizeof ws_screen_mask_tags);
    std::memcpy(ws_repeat_rect_tags, c.repeat, sizeof ws_repeat_rect_tags);
    std::memcpy(ws_radial_screen_mask_tags, c.radial, sizeof ws_radial_screen_mask_tags);
    ws_background_tags_used = c.background_used;
    ws_background_tag_frame = c.background_frame;
    s_bg_phase_frame = c.phase_frame;
    s_bg_phase_over = c.phase_over;
}
