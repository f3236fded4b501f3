// Widescreen culling sites: guest instructions whose screen test is widened
// by the margin. The site lists, their lookups, the hooks that replace the
// instruction's result, the automatic screen-cull detector, and the table
// through which the interpreter reaches all of them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/core/code_integrity.h"
#include "runtime/core/gte.h"
#include "runtime/core/interp_backdrop.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/core/segment_miss.h"
#include "runtime/gpu/widescreen.h"

namespace {

constexpr int k_list_cap = 256;
constexpr u32 k_phys = 0x1FFFFFFFu;

struct SiteList {
    const char* key;
    u32 pcs[k_list_cap];
    int n;
};

SiteList s_bias{"bias_sites", {}, 0}, s_slti{"slti_sites", {}, 0}, s_range{"range_sites", {}, 0};
SiteList s_bias_lower{"bias_lower_sites", {}, 0}, s_slti_lower{"slti_lower_sites", {}, 0};
SiteList s_negsub{"negsub_sites", {}, 0}, s_vxrange{"vxrange_sites", {}, 0}, s_depth{"depth_sites", {}, 0};
SiteList s_plane_nx{"plane_nx_sites", {}, 0}, s_xclip{"xclip_load_sites", {}, 0};
SiteList s_bltz{"bltz_sites", {}, 0}, s_bgez{"bgez_sites", {}, 0}, s_keep_branch{"branch_keep_sites", {}, 0};
SiteList s_clip_edge{"clip_edge_x_load_sites", {}, 0};
u32 ws_clip_edge_width = 320;

struct MaskedReject {
    u32 pc, insn, mask;
};
struct CullKeep {
    u32 pc, insn, keep;
};
struct CullScale {
    u32 pc, insn, side;
    i32 width;
};
struct NclipSite {
    u32 pc, insn;
    u8 previous;
};
struct SignedBound {
    u32 pc, insn;
};
MaskedReject s_masked[k_list_cap];
int s_masked_n = 0;
CullKeep s_keep[k_list_cap];
int s_keep_n = 0;
CullScale s_scale[k_list_cap];
int s_scale_n = 0;
NclipSite s_nclip[k_list_cap];
int s_nclip_n = 0;
SignedBound s_signed[64];
int s_signed_n = 0;
u64 ws_nclip_rescues = 0;

u32 ws_cull_w_imms[8], ws_cull_h_imms[8];
int ws_cull_w_n = 0, ws_cull_h_n = 0;
int ws_auto_cull_on_cfg = 0;

struct DetectEntry {
    u32 pc, gen, word;
    u8 answer, valid;
};
constexpr u32 k_detect_slots = 8192;
DetectEntry s_slti_cache[k_detect_slots], s_bltz_cache[k_detect_slots];
u32 s_window[257];

int store_list(SiteList& l, const u32* pcs, int count, bool unique, bool report) {
    int n = pcs && count > 0 ? count : 0;
    if (n > k_list_cap) {
        if (report)
            std::fprintf(stderr,
                         "[widescreen] %s: %d sites exceed the interpreter cap of %d; sites past the cap stay vanilla "
                         "in interpreted code\n",
                         l.key, n, k_list_cap);
        n = k_list_cap;
    }
    for (int i = 0; i < n; ++i) l.pcs[i] = pcs[i] & k_phys;
    std::sort(l.pcs, l.pcs + n);
    if (unique) n = static_cast<int>(std::unique(l.pcs, l.pcs + n) - l.pcs);
    l.n = n;
    return n;
}

int in_list(const SiteList& l, u32 pc) { return std::binary_search(l.pcs, l.pcs + l.n, pc & k_phys) ? 1 : 0; }

bool widening() { return psx_ws_x_margin() > 0; }
i32 margin_or_zero() {
    const i32 m = psx_ws_x_margin();
    return m > 0 ? m : 0;
}
i32 div_round_away(i64 num, i64 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const i64 q = (num < 0 ? -((-num * 2 + den) / (2 * den)) : (num * 2 + den) / (2 * den));
    return static_cast<i32>(q);
}

bool is_slti(u32 w) { return (w >> 26) == 10u || (w >> 26) == 11u; }

bool mod_reject(const char* what, int n) {
    std::fprintf(stderr, "corvane: mod rejected %s (%d records)\n", what, n);
    return false;
}

// A branch word the precise NCLIP sites accept: BLTZ/BGEZ or BLEZ/BGTZ on rt 0.
bool nclip_branch_word(u32 insn) {
    const u32 op = insn >> 26, rt = (insn >> 16) & 31u;
    if (op == 1) return rt == 0 || rt == 1;
    return (op == 6 || op == 7) && rt == 0;
}

}  // namespace

int ws_auto_backdrop_on_cfg = 0;

int gpu_ws_set_explicit_cull_sites(const u32* bias, int bias_count, const u32* slti, int slti_count,
                                   const u32* range, int range_count) {
    store_list(s_bias, bias, bias_count, true, true);
    store_list(s_slti, slti, slti_count, true, true);
    return store_list(s_range, range, range_count, true, true);
}
int gpu_ws_set_branch_cull_sites(const u32* bltz, int bltz_count, const u32* bgez, int bgez_count, const u32* keep,
                                 int keep_count) {
    store_list(s_bltz, bltz, bltz_count, true, true);
    store_list(s_bgez, bgez, bgez_count, true, true);
    return store_list(s_keep_branch, keep, keep_count, true, true);
}
int gpu_ws_set_bias_lower_cull_sites(const u32* pcs, int count) { return store_list(s_bias_lower, pcs, count, false, false); }
int gpu_ws_set_slti_lower_cull_sites(const u32* pcs, int count) { return store_list(s_slti_lower, pcs, count, true, true); }
int gpu_ws_set_negsub_cull_sites(const u32* pcs, int count) { return store_list(s_negsub, pcs, count, true, true); }
int gpu_ws_set_vxrange_cull_sites(const u32* pcs, int count) { return store_list(s_vxrange, pcs, count, true, true); }
int gpu_ws_set_depth_cull_sites(const u32* pcs, int count) { return store_list(s_depth, pcs, count, true, true); }
int gpu_ws_set_plane_nx_sites(const u32* pcs, int count) { return store_list(s_plane_nx, pcs, count, true, true); }
int gpu_ws_set_xclip_load_sites(const u32* pcs, int count) { return store_list(s_xclip, pcs, count, true, true); }
int gpu_ws_set_clip_edge_x_load_sites(const u32* pcs, int count, u32 width) {
    ws_clip_edge_width = width ? width : 320u;
    return store_list(s_clip_edge, pcs, count, true, true);
}
u32 psx_ws_clip_edge_width() { return ws_clip_edge_width; }

// The keyed tables refuse too long lists instead of ending the run: they
// may come from a mod.
int gpu_ws_set_masked_reject_sites(const u32* pcs, const u32* insns, const u32* masks, int n) {
    if (n > k_list_cap) return mod_reject("masked reject sites", n);
    if (n > 0 && (!pcs || !insns || !masks)) return mod_reject("masked reject sites", n);
    s_masked_n = n < 0 ? 0 : n;
    for (int i = 0; i < s_masked_n; ++i) s_masked[i] = {pcs[i] & k_phys, insns[i], masks[i]};
    return 1;
}
int gpu_ws_set_cull_keep_sites(const u32* pcs, const u32* insns, const u32* keeps, int n) {
    n = n < 0 ? 0 : (n > k_list_cap ? k_list_cap : n);
    if (!pcs || !insns || !keeps) n = 0;
    for (int i = 0; i < n; ++i) s_keep[i] = {pcs[i] & k_phys, insns[i], keeps[i] ? 1u : 0u};
    return s_keep_n = n;
}
int gpu_ws_set_cull_scale_sites(const u32* pcs, const u32* insns, const u32* sides, const i32* widths, int n) {
    n = n < 0 ? 0 : (n > k_list_cap ? k_list_cap : n);
    if (!pcs || !insns || !sides || !widths) n = 0;
    for (int i = 0; i < n; ++i) s_scale[i] = {pcs[i] & k_phys, insns[i], sides[i] ? 1u : 0u, widths[i]};
    return s_scale_n = n;
}
int psx_mod_set_native_wide_nclip_sites(const u32* pcs, const u32* insns, int n) {
    if (n < 0 || n > k_list_cap || (n > 0 && (!pcs || !insns))) return mod_reject("native-wide NCLIP sites", n);
    for (int i = 0; i < n; ++i)
        if (!nclip_branch_word(insns[i])) return mod_reject("native-wide NCLIP sites", n);
    for (int i = 0; i < n; ++i) s_nclip[i] = {pcs[i] & k_phys, insns[i], 0};
    s_nclip_n = n;
    ws_nclip_rescues = 0;
    return 1;
}
int psx_mod_set_native_wide_nclip_previous_site(u32 pc, u32 insn) {
    for (int i = 0; i < s_nclip_n; ++i)
        if (s_nclip[i].pc == (pc & k_phys) && s_nclip[i].insn == insn) {
            s_nclip[i].previous = 1;
            return 1;
        }
    return mod_reject("native-wide NCLIP previous site", s_nclip_n);
}
int gpu_ws_set_signed_x_bound_sites(const u32* pcs, const u32* insns, int n) {
    n = n < 0 ? 0 : (n > 64 ? 64 : n);
    if (!pcs || !insns) n = 0;
    for (int i = 0; i < n; ++i) s_signed[i] = {pcs[i] & k_phys, insns[i]};
    return s_signed_n = n;
}
u64 gpu_ws_native_wide_nclip_rescues() { return ws_nclip_rescues; }

void gpu_ws_set_cull_imms(const u32* w, int nw, const u32* h, int nh) {
    if (w && nw > 0) {
        ws_cull_w_n = std::min(nw, 8);
        std::memcpy(ws_cull_w_imms, w, static_cast<size_t>(ws_cull_w_n) * 4u);
    }
    if (h && nh > 0) {
        ws_cull_h_n = std::min(nh, 8);
        std::memcpy(ws_cull_h_imms, h, static_cast<size_t>(ws_cull_h_n) * 4u);
    }
}
void gpu_ws_set_auto_hooks(int cull, int backdrop) {
    ws_auto_cull_on_cfg = cull != 0;
    ws_auto_backdrop_on_cfg = backdrop != 0;
}
int psx_ws_auto_cull_on() { return ws_auto_cull_on_cfg; }

int psx_ws_is_cull_bias_site(u32 pc) { return in_list(s_bias, pc); }
int psx_ws_is_cull_slti_site(u32 pc) { return in_list(s_slti, pc); }
int psx_ws_is_cull_range_site(u32 pc) { return in_list(s_range, pc); }
int psx_ws_is_cull_bias_lower_site(u32 pc) { return in_list(s_bias_lower, pc); }
int psx_ws_is_cull_slti_lower_site(u32 pc) { return in_list(s_slti_lower, pc); }
int psx_ws_is_cull_negsub_site(u32 pc) { return in_list(s_negsub, pc); }
int psx_ws_is_cull_vxrange_site(u32 pc) { return in_list(s_vxrange, pc); }
int psx_ws_is_cull_depth_site(u32 pc) { return in_list(s_depth, pc); }
int psx_ws_is_cull_plane_nx_site(u32 pc) { return in_list(s_plane_nx, pc); }
int psx_ws_is_cull_xclip_load_site(u32 pc) { return in_list(s_xclip, pc); }
int psx_ws_is_cull_bltz_site(u32 pc) { return in_list(s_bltz, pc); }
int psx_ws_is_cull_bgez_site(u32 pc) { return in_list(s_bgez, pc); }
int psx_ws_is_cull_branch_keep_site(u32 pc) { return in_list(s_keep_branch, pc); }
int psx_ws_is_cull_clip_edge_x_load_site(u32 pc) { return in_list(s_clip_edge, pc); }
int psx_ws_is_signed_x_bound_site(u32 pc, u32 insn) {
    for (int i = 0; i < s_signed_n; ++i)
        if (s_signed[i].pc == (pc & k_phys) && s_signed[i].insn == insn) return 1;
    return 0;
}
int psx_ws_is_cull_w_imm(u32 imm) {
    for (int i = 0; i < ws_cull_w_n; ++i)
        if (ws_cull_w_imms[i] == imm) return 1;
    return 0;
}
static int is_h_imm(u32 imm) {
    for (int i = 0; i < ws_cull_h_n; ++i)
        if (ws_cull_h_imms[i] == imm) return 1;
    return 0;
}

// ---- hooks ----

int psx_ws_cull_slti(i32 x, i32 imm) {
    const i32 m = psx_ws_x_margin();
    return static_cast<i64>(x) < static_cast<i64>(imm) + (m > 0 ? m : 0) ? 1 : 0;
}
int psx_ws_cull_slti_lower(i32 x, u32 insn) {
    return static_cast<i64>(x) < static_cast<i64>(static_cast<i16>(insn & 0xFFFFu)) - margin_or_zero() ? 1 : 0;
}
int psx_ws_cull_sltiu(i32 x, u32 imm) {
    const i32 m = margin_or_zero();
    return static_cast<u32>(static_cast<i32>(static_cast<i16>(x)) + m) < imm + 2u * static_cast<u32>(m) ? 1 : 0;
}
int psx_ws_cull_vxrange(u32 x, u32 insn) {
    const u32 m = static_cast<u32>(margin_or_zero());
    return ((x + m) & 0xFFFFu) < static_cast<u32>(static_cast<i32>(static_cast<i16>(insn & 0xFFFFu))) + 2u * m ? 1 : 0;
}
int psx_ws_cull_bltz(i32 x) { return static_cast<i64>(x) < -static_cast<i64>(margin_or_zero()) ? 1 : 0; }
int psx_ws_cull_bgez(i32 x) { return static_cast<i64>(x) >= -static_cast<i64>(margin_or_zero()) ? 1 : 0; }
int psx_ws_cull_bltz_hi(i32 x) { return static_cast<i64>(x) < -static_cast<i64>(margin_or_zero()) * 65536 ? 1 : 0; }
u32 psx_ws_cull_lui_hi(i16 imm) {
    const i32 m = margin_or_zero();
    i32 v = imm;
    if (m > 0) v = imm > 0 ? imm + m : (imm < 0 ? imm - m : 0);
    return static_cast<u32>(static_cast<u16>(v)) << 16;
}
i32 psx_ws_screen_x_bound(i32 imm) {
    const i32 m = margin_or_zero();
    return imm < 0 ? imm - m : (imm > 0 ? imm + m : 0);
}
i32 psx_ws_player_x_bound(i32 v) {
    const i32 m = psx_ws_x_margin();
    if (m <= 0) return v;
    return static_cast<i32>((2ll * m + 320) * v / 320);
}
i32 psx_ws_depth_bound(i32 imm) {
    if (psx_ws_x_margin() <= 0 || ws_cfg_den <= 0) return imm;
    return div_round_away(static_cast<i64>(imm) * ws_cfg_num * 3, static_cast<i64>(ws_cfg_den) * 4);
}
i32 psx_ws_plane_nx(i32 v) {
    if (psx_ws_x_margin() <= 0) return v;
    i32 half = 0, present = 0;
    if (ws_local_viewport_layout(nullptr, &half, &present, nullptr)) {
        if (present <= 0) return v;
        return div_round_away(static_cast<i64>(v) * half, present);
    }
    const i64 d = 3ll * ws_cfg_num;
    if (d <= 0) return v;
    return div_round_away(static_cast<i64>(v) * ws_cfg_den * 4, d);
}
u32 psx_ws_xclip_bound(u32 v) { return psx_ws_x_margin() > 0 ? 0x7FFFFFFFu : v; }
i32 psx_ws_clip_edge_x(i32 v, i32 width) {
    const i32 m = psx_ws_x_margin();
    if (m <= 0) return v;
    if (v == 0) return -m;
    if (v == width) return width + m;
    return v;
}
int psx_ws_masked_reject(u32 v, u32 mask) { return widening() ? (v & mask) != 0 : v != 0; }
int psx_ws_masked_reject_site(u32 pc, u32 insn, u32 v, int taken) {
    for (int i = 0; i < s_masked_n; ++i)
        if (s_masked[i].pc == (pc & k_phys) && s_masked[i].insn == insn) return psx_ws_masked_reject(v, s_masked[i].mask);
    return taken;
}
int psx_ws_cull_keep_result(u32 vanilla, int keep) { return widening() ? keep != 0 : static_cast<int>(vanilla); }
int psx_ws_cull_keep_site(u32 pc, u32 insn, int vanilla, int* out) {
    for (int i = 0; i < s_keep_n; ++i)
        if (s_keep[i].pc == (pc & k_phys) && s_keep[i].insn == insn) {
            if (out) *out = widening() ? static_cast<int>(s_keep[i].keep) : vanilla;
            return 1;
        }
    return 0;
}
i32 psx_ws_cull_scale(i32 v, i32 w) {
    const i32 m = psx_ws_x_margin();
    if (w <= 0 || m <= 0) return v;
    const i64 r = static_cast<i64>(v) * (static_cast<i64>(w) + m) / w;
    return static_cast<i32>(std::clamp<i64>(r, INT32_MIN, INT32_MAX));
}
int psx_ws_cull_scale_site(u32 pc, u32 insn, i32 a, i32 b, int* out) {
    for (int i = 0; i < s_scale_n; ++i)
        if (s_scale[i].pc == (pc & k_phys) && s_scale[i].insn == insn) {
            if (s_scale[i].side) b = psx_ws_cull_scale(b, s_scale[i].width);
            else a = psx_ws_cull_scale(a, s_scale[i].width);
            if (out) *out = (insn & 0x3Fu) == 0x2Au ? (a < b) : (static_cast<u32>(a) < static_cast<u32>(b));
            return 1;
        }
    return 0;
}
int psx_ws_nclip_branch(u32 pc, u32 insn, i32 v, int taken) {
    if (psx_ws_x_margin() <= 0 || !gpu_ws_precise_nclip_enabled()) return taken;
    for (int i = 0; i < s_nclip_n; ++i) {
        if (s_nclip[i].pc != (pc & k_phys) || s_nclip[i].insn != insn) continue;
        int s = 0;
        const int got = s_nclip[i].previous ? gte_nclip_native_wide_previous_sign(v, &s) : gte_nclip_native_wide_sign(v, &s);
        if (!got) return taken;
        const u32 op = insn >> 26;
        int want;
        if (op == 7) want = s > 0;
        else if (op == 6) want = s <= 0;
        else want = ((insn >> 16) & 1u) ? s >= 0 : s < 0;
        if (want != (taken != 0)) ++ws_nclip_rescues;
        return want;
    }
    return taken;
}
i32 ws_clip_edge_load(u32 pc, i32 v) {
    return psx_ws_is_cull_clip_edge_x_load_site(pc) ? psx_ws_clip_edge_x(v, static_cast<i32>(ws_clip_edge_width)) : v;
}

// ---- automatic screen-cull detection ----

int psx_ws_func_has_screen_cull(const u32* words, int n) {
    bool w_seen = false, h_seen = false;
    for (int i = 0; i < n; ++i) {
        if (!is_slti(words[i])) continue;
        const u32 imm = words[i] & 0xFFFFu;
        if (psx_ws_is_cull_w_imm(imm)) w_seen = true;
        else if (is_h_imm(imm)) h_seen = true;
        if (w_seen && h_seen) return 1;
    }
    return 0;
}

int psx_ws_cull_bltz_at(const u32* words, int n, int i) {
    if (i < 0 || i >= n || (words[i] & 0xFC1F0000u) != 0x04000000u) return 0;
    auto width_test = [&](int k) { return k < n && is_slti(words[k]) && psx_ws_is_cull_w_imm(words[k] & 0xFFFFu); };
    if (width_test(i + 1)) return 1;
    if (i < 1) return 0;
    const u32 addu = words[i - 1];
    if ((addu & 0xFC00003Fu) != 0x21u || ((addu >> 11) & 31u) != ((words[i] >> 21) & 31u)) return 0;
    for (int k = i + 1; k < i + 5 && k < n; ++k) {
        if ((words[k] & 0x3Fu) == 0x23u && (words[k] >> 26) == 0 && (words[k] >> 16) == (addu >> 16))
            return width_test(k + 1) || width_test(k + 2) ? 1 : 0;
    }
    return 0;
}

static int detect(DetectEntry* cache, u32 pc, bool bltz) {
    if (!ws_auto_cull_on_cfg) return 0;
    const u32 ram_bytes = memory_get_ram_bytes();
    const u8* ram = memory_get_ram_ptr();
    if (!ram || ram_bytes == 0) return 0;
    u32 phys = pc & k_phys;
    if (phys >= 0x800000u) return 0;
    phys &= ram_bytes - 1u;
    u32 word;
    std::memcpy(&word, ram + (phys & ~3u), 4);
    DetectEntry& e = cache[(pc >> 2) & (k_detect_slots - 1u)];
    if (e.valid && e.pc == pc && e.gen == g_dirty_ram_code_gen && e.word == word) return e.answer;
    const u32 lo = phys >= 512u ? (phys - 512u) & ~3u : 0u;
    const u32 hi = std::min(phys + 512u, ram_bytes) & ~3u;
    int n = 0;
    for (u32 a = lo; a < hi && n < 257; a += 4, ++n) std::memcpy(&s_window[n], ram + a, 4);
    int answer = psx_ws_func_has_screen_cull(s_window, n);
    if (bltz && answer) answer = psx_ws_cull_bltz_at(s_window, n, static_cast<int>(((phys & ~3u) - lo) / 4u));
    e = {pc, g_dirty_ram_code_gen, word, static_cast<u8>(answer), 1};
    return answer;
}
int ws_cull_site(u32 pc) { return detect(s_slti_cache, pc, false); }
int ws_cull_bltz_site(u32 pc) { return detect(s_bltz_cache, pc, true); }

// ---- the interpreter's site table ----

static u32 interp_local_viewport_width(u32 v) { return static_cast<u32>(psx_ws_local_viewport_width(static_cast<i32>(v))); }
static i32 interp_margin() { return psx_ws_x_margin(); }
static i32 interp_activation() { return static_cast<i32>(psx_ws_activation_margin()); }

static const PsxInterpSiteHooks k_ws_sites = [] {
    PsxInterpSiteHooks h{};
    h.draw_distance_clamp_find = psx_draw_distance_clamp_lookup;
    h.ws_x_margin = interp_margin;
    h.ws_activation_margin = interp_activation;
    h.ws_auto_cull_on = psx_ws_auto_cull_on;
    h.ws_is_cull_branch_keep_site = psx_ws_is_cull_branch_keep_site;
    h.ws_masked_reject_site = psx_ws_masked_reject_site;
    h.ws_nclip_branch = psx_ws_nclip_branch;
    h.ws_is_cull_bltz_site = psx_ws_is_cull_bltz_site;
    h.ws_cull_bltz = psx_ws_cull_bltz;
    h.ws_cull_bltz_site = ws_cull_bltz_site;
    h.ws_is_cull_bgez_site = psx_ws_is_cull_bgez_site;
    h.ws_cull_bgez = psx_ws_cull_bgez;
    h.ws_angle_site = psx_ws_angle_site;
    h.ws_is_signed_x_bound_site = psx_ws_is_signed_x_bound_site;
    h.ws_screen_x_bound = psx_ws_screen_x_bound;
    h.ws_player_x_bound = psx_ws_player_x_bound;
    h.ws_is_cull_bias_lower_site = psx_ws_is_cull_bias_lower_site;
    h.ws_is_cull_bias_site = psx_ws_is_cull_bias_site;
    h.ws_aspect_cone_site = psx_ws_aspect_cone_site;
    h.ws_cull_keep_site = psx_ws_cull_keep_site;
    h.ws_cull_scale_site = psx_ws_cull_scale_site;
    h.ws_is_cull_depth_site = psx_ws_is_cull_depth_site;
    h.ws_depth_bound = psx_ws_depth_bound;
    h.ws_is_cull_slti_lower_site = psx_ws_is_cull_slti_lower_site;
    h.ws_cull_slti_lower = psx_ws_cull_slti_lower;
    h.ws_is_cull_slti_site = psx_ws_is_cull_slti_site;
    h.ws_is_cull_w_imm = psx_ws_is_cull_w_imm;
    h.ws_cull_site = ws_cull_site;
    h.ws_cull_slti = psx_ws_cull_slti;
    h.ws_is_cull_vxrange_site = psx_ws_is_cull_vxrange_site;
    h.ws_cull_vxrange = psx_ws_cull_vxrange;
    h.ws_is_cull_range_site = psx_ws_is_cull_range_site;
    h.ws_cull_sltiu = psx_ws_cull_sltiu;
    h.ws_is_cull_negsub_site = psx_ws_is_cull_negsub_site;
    h.ws_is_local_viewport_width_site = psx_ws_is_local_viewport_width_site;
    h.ws_local_viewport_width = interp_local_viewport_width;
    h.ws_is_cull_plane_nx_site = psx_ws_is_cull_plane_nx_site;
    h.ws_plane_nx = psx_ws_plane_nx;
    h.ws_is_cull_xclip_load_site = psx_ws_is_cull_xclip_load_site;
    h.ws_xclip_bound = psx_ws_xclip_bound;
    h.ws_clip_edge_load = ws_clip_edge_load;
    h.ws_is_backdrop_site = psx_ws_is_backdrop_site;
    h.ws_backdrop_x = psx_ws_backdrop_x;
    h.ws_backdrop_preload = psx_ws_backdrop_preload;
    h.ws_backdrop_site = ws_backdrop_interp_site;
    return h;
}();

void ws_install_interpreter_sites() {
    if (!g_interp_site_hooks) g_interp_site_hooks = &k_ws_sites;
}
