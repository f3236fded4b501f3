// Process-wide tables and settings beside the GTE: geometry correction (the
// sub-pixel position behind each integer screen position of the current
// generation), frame-generation sources, speculative sections and precision
// checkpoints, widescreen far-geometry settings and statistics, the dome
// probe, the render pose, NCLIP records and statistics, and the precision
// word entry points. Invalidation is a generation bump, never a clear.
#include <cstdarg>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

#include "features/overlays/overlay_loader.h"
#include "runtime/core/gte_internal.h"
#include "runtime/core/memory.h"
#include "runtime/core/pgxp.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/gpu.h"

using namespace Corvane::GTE;

GteProjectionSettings g_gte_proj;
bool g_gte_geom_on = false;
bool g_gte_fg_on = false;

namespace {

constexpr int k_side = 2048;                       // cells per row and column
constexpr u32 k_cells = static_cast<u32>(k_side) * k_side;
constexpr u32 k_gte_dome_key = 0x1FFFFFF8u;        // the GTE's fixed call-site key

inline bool screen_in_range(i32 x, i32 y) { return x >= -1024 && x <= 1023 && y >= -1024 && y <= 1023; }
inline u32 cell_index(i32 x, i32 y) { return static_cast<u32>(y + 1024) * k_side + static_cast<u32>(x + 1024); }

// ---- geometry correction ----
struct GeomCell { i32 x, y; u32 generation, ambiguous; };
static_assert(sizeof(GeomCell) == 16);
GeomCell* s_geom_cache = nullptr;
bool s_geom_enabled = false;
u32 s_geom_generation = 1;
u32 s_geom_lookups = 0, s_geom_hits = 0, s_geom_miss_unrec = 0, s_geom_miss_ambig = 0;

// ---- geometry checkpoint ----
struct GckEntry { GeomCell* cell; GeomCell old; };
int s_gck_depth = 0;
u8* s_gck_bits = nullptr;
GckEntry* s_gck_log = nullptr;
u32 s_gck_n = 0, s_gck_cap = 0;
u32 s_gck_generation = 0;
GeomCell* s_gck_cache = nullptr;
int s_gck_spec_depth = 0;
bool s_gck_spec_invalidated = false;
bool s_gck_lossy = false;

// ---- speculative sections ----
int s_speculative_depth = 0;
bool s_speculative_timeline_invalidated = false;

// ---- frame-generation source ----
struct FgCell { u32 primary, secondary, stamp; };
struct FgRecord { u32 id, hash, site; i32 cx, cy, cz, h; };
static_assert(sizeof(FgRecord) == 28);
constexpr u32 k_fg_ring = 131072;
FgCell* s_fgsrc = nullptr;
FgRecord* s_fgsrc_ring = nullptr;
u32 s_fgsrc_seq = 0;

// ---- widescreen statistics and dome sites ----
i32 s_ws_sz_min = 0x7FFFFFFF, s_ws_sz_max = 0, s_ws_sz_n = 0, s_ws_sz_far = 0;
u32 s_ws_dome_call_sites[32];
u32 s_ws_dome_call_sites_n = 0;
struct DomeSlot { u32 site, count, maxsz; };
DomeSlot s_dome_probe[48];

// ---- NCLIP records ----
struct NclipLast { i32 native; i8 sign; bool valid, saturated; u32 generation; };
NclipLast s_nclip_last{}, s_nclip_previous{};
u64 s_nclip_precise_hits = 0, s_nclip_fallbacks = 0, s_nclip_disagreements = 0;
GteNclipRecord s_nclip_func[256], s_nclip_site[256];
u32 s_nclip_func_dropped = 0, s_nclip_site_dropped = 0;
bool s_nclip_exact_enabled = true;

inline int sign_of(i64 v) { return (v > 0) - (v < 0); }

void nclip_clear_valid() {
    s_nclip_last.valid = false;
    s_nclip_previous.valid = false;
}

void geom_bump() {
    if (++s_geom_generation == 0) {
        if (s_geom_cache) std::memset(s_geom_cache, 0, sizeof(GeomCell) * k_cells);
        s_geom_generation = 1;
    }
}

// A record of the NCLIP tables for key (null when the table is full).
GteNclipRecord* nclip_record(GteNclipRecord* table, u32 key, u32* dropped) {
    u32 slot = (key * 0x9E3779B1u) >> 24;
    for (u32 looked = 0; looked < 256; looked += 2, slot = (slot + 2) & 0xFFu) {
        for (u32 k = 0; k < 2; ++k) {
            GteNclipRecord& r = table[(slot + k) & 0xFFu];
            if (r.key == key) return &r;
            if (r.key == 0) {
                r.key = key;
                return &r;
            }
        }
    }
    ++*dropped;
    return nullptr;
}

void gck_note(GeomCell* cell) {
    if (s_gck_depth == 0) return;
    if (s_gck_cache != s_geom_cache || !s_gck_bits) {
        s_gck_lossy = true;
        return;
    }
    const u32 idx = static_cast<u32>(cell - s_geom_cache);
    if (s_gck_bits[idx >> 3] & (1u << (idx & 7))) return;
    if (s_gck_n == s_gck_cap) {
        const u32 cap = s_gck_cap ? s_gck_cap * 2 : 0x4000u;
        void* grown = std::realloc(s_gck_log, sizeof(GckEntry) * cap);
        if (!grown) {
            s_gck_lossy = true;
            return;
        }
        s_gck_log = static_cast<GckEntry*>(grown);
        s_gck_cap = cap;
    }
    s_gck_log[s_gck_n++] = GckEntry{cell, *cell};
    s_gck_bits[idx >> 3] |= static_cast<u8>(1u << (idx & 7));
}

u32 fnv1a(const u8* p, int n) {
    u32 h = 0x811C9DC5u;
    for (int i = 0; i < n; ++i) h = (h ^ p[i]) * 0x01000193u;
    return h ? h : 1u;
}

bool fg_near(const FgRecord& a, const FgRecord& b) {
    auto near = [](i32 p, i32 q) { return static_cast<i64>(p) - q <= 2 && static_cast<i64>(q) - p <= 2; };
    return near(a.cx, b.cx) && near(a.cy, b.cy) && near(a.cz, b.cz);
}
const FgRecord* fg_live(u32 id) {
    if (id == 0) return nullptr;
    const FgRecord& r = s_fgsrc_ring[id & (k_fg_ring - 1)];
    return r.id == id ? &r : nullptr;
}

void recompute_dome_site_key() {
    g_gte_proj.dome_site_gte = false;
    for (u32 i = 0; i < s_ws_dome_call_sites_n; ++i)
        if (s_ws_dome_call_sites[i] == k_gte_dome_key) g_gte_proj.dome_site_gte = true;
    gte_projection_settings_changed();
}

}  // namespace

// ---- notes from the commands ---------------------------------------------------

void gte_side_far_stat(u32 sz3) {
    const i32 z = static_cast<i32>(sz3);
    if (z < s_ws_sz_min) s_ws_sz_min = z;
    if (z > s_ws_sz_max) s_ws_sz_max = z;
    ++s_ws_sz_n;
}
void gte_side_far_count() { ++s_ws_sz_far; }

void gte_side_dome_probe(u32 sz3) {
    DomeSlot* slot = nullptr;
    for (DomeSlot& d : s_dome_probe)
        if (d.count != 0 && d.site == 0) { slot = &d; break; }
    if (!slot)
        for (DomeSlot& d : s_dome_probe)
            if (d.count == 0) { slot = &d; break; }
    if (!slot) return;
    slot->site = 0;
    ++slot->count;
    if (sz3 > slot->maxsz) slot->maxsz = sz3;
}

bool gte_side_geom_enabled() {
    return s_speculative_depth == 0 && s_geom_enabled && s_geom_cache && pgxp_position_fallback();
}

void gte_side_geom_record(i32 sx2, i32 sy2, i64 sx, i64 sy) {
    GeomCell* cell = &s_geom_cache[cell_index(sx2, sy2)];
    const i32 x = static_cast<i32>(static_cast<u32>(static_cast<u64>(sx)));
    const i32 y = static_cast<i32>(static_cast<u32>(static_cast<u64>(sy)));
    if (cell->generation != s_geom_generation) {
        gck_note(cell);
        *cell = GeomCell{x, y, s_geom_generation, 0};
    } else if ((cell->x != x || cell->y != y) && !cell->ambiguous) {
        gck_note(cell);
        cell->ambiguous = 1;
    }
}

bool gte_side_fg_enabled() { return s_fgsrc != nullptr; }

void gte_side_fg_note(const GTEState* s, u32 sxy, u32 site, const i16* v) {
    const i32 x = static_cast<i16>(sxy & 0xFFFFu), y = static_cast<i16>(sxy >> 16);
    if (!screen_in_range(x, y)) return;
    u8 bytes[16];
    const u32 words[4] = {site, static_cast<u16>(v[0]), static_cast<u16>(v[1]), static_cast<u16>(v[2])};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<u8>(words[i] >> (8 * b));
    FgRecord rec{};
    if (++s_fgsrc_seq == 0) s_fgsrc_seq = 1;
    rec.id = s_fgsrc_seq;
    rec.hash = fnv1a(bytes, 16);
    rec.site = site;
    i32 cam[3];
    for (int i = 0; i < 3; ++i) {
        const i64 a = static_cast<i64>(s->TR[i]) * 4096 + static_cast<i64>(s->RT[i * 3]) * v[0] +
                      static_cast<i64>(s->RT[i * 3 + 1]) * v[1] + static_cast<i64>(s->RT[i * 3 + 2]) * v[2];
        cam[i] = static_cast<i32>(static_cast<u32>(static_cast<u64>(a >> 12)));
    }
    rec.cx = cam[0];
    rec.cy = cam[1];
    rec.cz = cam[2];
    rec.h = static_cast<i32>(gte_h_scaled(s->H));
    s_fgsrc_ring[rec.id & (k_fg_ring - 1)] = rec;
    FgCell& c = s_fgsrc[cell_index(x, y)];
    const u32 g = (psx_sched_frame_counter() + 1u) & 0x7FFFFFFFu;
    if ((c.stamp >> 1) != g) {
        c = FgCell{rec.id, 0, 2 * g};
        return;
    }
    const FgRecord* p = fg_live(c.primary);
    if (p && fg_near(*p, rec)) {
        if (rec.hash < p->hash) c.primary = rec.id;
        return;
    }
    if (c.secondary) {
        const FgRecord* q = fg_live(c.secondary);
        if (!q || !fg_near(*q, rec)) c.stamp |= 1u;
        else if (rec.hash < q->hash) c.secondary = rec.id;
        return;
    }
    c.secondary = rec.id;
}

i32 gte_side_nclip_after(const GTEState* s, i32 m) {
    const bool speculative = s_speculative_depth != 0;
    if (s_geom_enabled && !speculative && !psx_overlay_shadow_diff_active()) {
        i64 a = 0;
        if (pgxp_gte_nclip_precise(s->SXY, &a) && a != 0 && sign_of(a) != sign_of(m)) {
            const int culling = pgxp_culling();
            if (culling) {
                const u64 mag = static_cast<u64>(a < 0 ? -(a + 1) : a) + (a < 0 ? 1u : 0u);
                u64 r = (mag + 0x80000000ull) >> 32;
                if (r < 1) r = 1;
                if (r > 0x7FFFFFFFu) r = 0x7FFFFFFFu;
                m = static_cast<i32>(r) * sign_of(a);
            }
            pgxp_note_nclip(1, culling);
        }
    }
    s_nclip_previous = s_nclip_last;
    if (speculative) s_nclip_previous.valid = false;
    s_nclip_last = NclipLast{m, 0, false, false, s_geom_generation};
    if (gpu_ws_precise_nclip_enabled() && !speculative) {
        i32 px[3], py[3];
        bool all = true;
        for (unsigned i = 0; i < 3 && all; ++i) all = pgxp_get_gte_sxy_checked(i, s->SXY[i], 1, &px[i], &py[i]) != 0;
        if (all) {
            ++s_nclip_precise_hits;
            const __int128 w = static_cast<__int128>(static_cast<i64>(px[1]) - px[0]) * (static_cast<i64>(py[2]) - py[0]) -
                               static_cast<__int128>(static_cast<i64>(px[2]) - px[0]) * (static_cast<i64>(py[1]) - py[0]);
            s_nclip_last.sign = static_cast<i8>((w > 0) - (w < 0));
            s_nclip_last.valid = true;
            const u32 h2 = gte_h_scaled(s->H) / 2;
            bool consistent = true, clamped = false, edge = false;
            for (int i = 0; i < 3; ++i) {
                const i32 sx = static_cast<i16>(s->SXY[i]), sy = static_cast<i16>(s->SXY[i] >> 16);
                const u32 z = s->SZ[i + 1];
                const i32 ix = px[i] >> 16, iy = py[i] >> 16;
                const bool cl = (sx == 1023 && ix >= 1024) || (sx == -1024 && ix < -1024);
                const bool ok = z != 0 && z >= h2 && iy == sy && ix >= -4095 && ix <= 4095 && (cl || ix == sx);
                consistent = consistent && ok;
                clamped = clamped || cl;
                edge = edge || sx == -1024 || sx == 1023 || sy == -1024 || sy == 1023;
            }
            s_nclip_last.saturated = consistent && clamped;
            const bool disagree = (w < 0 && m >= 0) || (w > 0 && m <= 0);
            if (disagree) ++s_nclip_disagreements;
            const u32 key = g_debug_last_store_pc;
            if (GteNclipRecord* r = nclip_record(s_nclip_func, key ? key : 1u, &s_nclip_func_dropped)) {
                ++r->calls;
                if (disagree) ++r->count2;
                if (edge) ++r->count3;
                r->frame = psx_sched_frame_counter();
            }
        } else {
            ++s_nclip_fallbacks;
        }
    }
    return m;
}

// ---- precision entry points ----------------------------------------------------

void gte_precision_store_word(u32 addr, u32 reg) {
    if (reg >= 12 && reg <= 15 && !g_gte_replay_sandbox) pgxp_store_gte_reg(addr, reg);
}
void gte_precision_invalidate_word() {}
int gte_precision_load_word(u32 addr, u32 raw, int32_t* x, int32_t* y, uint16_t* z) {
    if (s_speculative_depth) return 0;
    return pgxp_load_precise_word(addr, raw, x, y, z);
}
void gte_precision_tracking_set(int on) { pgxp_set_enabled(on); }

// ---- timeline ---------------------------------------------------------------------

void gte_precision_timeline_invalidate() {
    pgxp_invalidate_all();
    if (s_speculative_depth) {
        s_speculative_timeline_invalidated = true;
        return;
    }
    nclip_clear_valid();
    geom_bump();
}

int gte_precision_speculative_begin() {
    if (s_speculative_depth++ == 0) s_speculative_timeline_invalidated = false;
    return pgxp_suppress_begin();
}

void gte_precision_speculative_end() {
    if (s_speculative_depth == 0) return;
    pgxp_suppress_end();
    if (--s_speculative_depth == 0 && s_speculative_timeline_invalidated) {
        nclip_clear_valid();
        geom_bump();
        s_speculative_timeline_invalidated = false;
    }
}
int gte_precision_speculative_depth() { return s_speculative_depth; }

void gte_precision_checkpoint_begin() {
    pgxp_checkpoint_begin();
    if (s_gck_depth++ != 0) return;
    s_gck_lossy = false;
    if (s_geom_cache && !s_gck_bits) {
        s_gck_bits = static_cast<u8*>(std::calloc(k_cells / 8, 1));
        if (!s_gck_bits) s_gck_lossy = true;
    }
    s_gck_n = 0;
    s_gck_generation = s_geom_generation;
    s_gck_cache = s_geom_cache;
    s_gck_spec_depth = s_speculative_depth;
    s_gck_spec_invalidated = s_speculative_timeline_invalidated;
}

void gte_precision_checkpoint_rollback() {
    if (s_gck_depth == 0) return;
    if (--s_gck_depth == 0) {
        for (u32 i = s_gck_n; i-- > 0;) {
            GeomCell* cell = s_gck_log[i].cell;
            *cell = s_gck_log[i].old;
            if (s_gck_bits && s_geom_cache == s_gck_cache) {
                const u32 idx = static_cast<u32>(cell - s_geom_cache);
                s_gck_bits[idx >> 3] &= static_cast<u8>(~(1u << (idx & 7)));
            }
        }
        s_gck_n = 0;
        s_speculative_depth = s_gck_spec_depth;
        s_speculative_timeline_invalidated = s_gck_spec_invalidated;
        if (!s_gck_lossy && s_geom_cache == s_gck_cache && s_geom_generation >= s_gck_generation) {
            s_geom_generation = s_gck_generation;
        } else {
            s_gck_lossy = false;
            nclip_clear_valid();
            geom_bump();
        }
    }
    pgxp_checkpoint_rollback();
}

// ---- geometry correction -------------------------------------------------------

void gte_geometry_correction_set(int on) {
    s_geom_enabled = on != 0;
    s_geom_lookups = s_geom_hits = s_geom_miss_unrec = s_geom_miss_ambig = 0;
    if (s_geom_enabled && !s_geom_cache) {
        s_geom_cache = static_cast<GeomCell*>(std::calloc(k_cells, sizeof(GeomCell)));
        if (!s_geom_cache) s_geom_enabled = false;
    }
    g_gte_geom_on = s_geom_enabled && s_geom_cache;
    nclip_clear_valid();
    geom_bump();
    gpu_pgxp_rederive_enable();
}
int gte_geometry_correction_enabled() { return s_geom_enabled ? 1 : 0; }
int gte_geometry_correction_hits() { return static_cast<int>(s_geom_hits); }
void gte_geometry_correction_stats(int* lookups, int* hits, int* miss_unrec, int* miss_ambig) {
    if (lookups) *lookups = static_cast<int>(s_geom_lookups);
    if (hits) *hits = static_cast<int>(s_geom_hits);
    if (miss_unrec) *miss_unrec = static_cast<int>(s_geom_miss_unrec);
    if (miss_ambig) *miss_ambig = static_cast<int>(s_geom_miss_ambig);
}

static int geometry_lookup(u32 sxy, int32_t* x, int32_t* y, bool count) {
    const i32 sx = static_cast<i16>(sxy & 0xFFFFu), sy = static_cast<i16>(sxy >> 16);
    if (!s_geom_cache || !s_geom_enabled || s_speculative_depth || !screen_in_range(sx, sy)) return 0;
    if (count) ++s_geom_lookups;
    const GeomCell& c = s_geom_cache[cell_index(sx, sy)];
    if (c.generation != s_geom_generation) {
        if (count) ++s_geom_miss_unrec;
        return 0;
    }
    if (c.ambiguous) {
        if (count) ++s_geom_miss_ambig;
        return 0;
    }
    if (x) *x = c.x;
    if (y) *y = c.y;
    if (count) ++s_geom_hits;
    return 1;
}
int gte_geometry_correction_lookup(u32 sxy, int32_t* x, int32_t* y) { return geometry_lookup(sxy, x, y, true); }
int gte_geometry_correction_lookup_probe(u32 sxy, int32_t* x, int32_t* y) { return geometry_lookup(sxy, x, y, false); }
u32 gte_geometry_generation() { return s_geom_generation; }

// ---- frame-generation source -------------------------------------------------

void gte_fg_source_set(int on) {
    if (on && !s_fgsrc) {
        s_fgsrc = static_cast<FgCell*>(std::calloc(k_cells, sizeof(FgCell)));
        s_fgsrc_ring = static_cast<FgRecord*>(std::calloc(k_fg_ring, sizeof(FgRecord)));
        if (!s_fgsrc || !s_fgsrc_ring) on = 0;
    }
    if (!on) {
        std::free(s_fgsrc);
        std::free(s_fgsrc_ring);
        s_fgsrc = nullptr;
        s_fgsrc_ring = nullptr;
    }
    g_gte_fg_on = s_fgsrc != nullptr;
}
int gte_fg_source_enabled() { return s_fgsrc ? 1 : 0; }

int gte_fg_source_lookup(u32 sxy, GteFgSourceRecord* out) {
    const i32 x = static_cast<i16>(sxy & 0xFFFFu), y = static_cast<i16>(sxy >> 16);
    if (!s_fgsrc || !screen_in_range(x, y)) return 0;
    const FgCell& c = s_fgsrc[cell_index(x, y)];
    if (c.primary == 0 || (c.stamp & 1u)) return 0;
    const u32 frame = psx_sched_frame_counter();
    if (((frame - (c.stamp >> 1) + 1u) & 0x7FFFFFFFu) > 4) return 0;
    int n = 0;
    for (u32 id : {c.primary, c.secondary}) {
        if (const FgRecord* r = fg_live(id)) {
            if (out) out[n] = GteFgSourceRecord{r->id, r->hash, r->site, r->cx, r->cy, r->cz, r->h};
            ++n;
        }
    }
    return n;
}

// ---- widescreen ------------------------------------------------------------------

void gte_ws_set_suppress(int on) {
    g_gte_proj.ws_suppress = on != 0;
    gte_projection_settings_changed();
}
void gte_ws_set_far_threshold(int sz) { g_gte_proj.far_threshold = sz; }
int gte_ws_get_far_threshold() { return g_gte_proj.far_threshold; }
void gte_ws_get_sz_stats(int* min, int* max, int* n, int* far) {
    if (min) *min = s_ws_sz_n ? s_ws_sz_min : 0;
    if (max) *max = s_ws_sz_max;
    if (n) *n = s_ws_sz_n;
    if (far) *far = s_ws_sz_far;
    s_ws_sz_min = 0x7FFFFFFF;
    s_ws_sz_max = s_ws_sz_n = s_ws_sz_far = 0;
}
void gte_ws_set_dome_expand(int on, int a, int b) {
    g_gte_proj.dome_on = on != 0;
    const u64 n = 3ull * static_cast<u64>(a > 0 ? a : 0);
    const u64 d = 4ull * static_cast<u64>(b > 0 ? b : 0);
    if (a > 0 && b > 0 && n > d && n <= 0xFFFFFFFFull && d <= 0xFFFFFFFFull) {
        g_gte_proj.dome_num = static_cast<u32>(n);
        g_gte_proj.dome_den = static_cast<u32>(d);
    } else {
        g_gte_proj.dome_num = g_gte_proj.dome_den = 1;
    }
    gte_projection_settings_changed();
}
void gte_ws_configure_dome_sites(const u32* sites, unsigned n) {
    const int count = static_cast<int>(n);
    s_ws_dome_call_sites_n = 0;
    if (sites && count > 0)
        for (int i = 0; i < count && i < 32; ++i) s_ws_dome_call_sites[s_ws_dome_call_sites_n++] = sites[i] & 0x1FFFFFFFu;
    recompute_dome_site_key();
}
void gte_dome_probe(int arm, int threshold) {
    g_gte_proj.dome_probe_on = arm != 0;
    if (threshold > 0) g_gte_proj.dome_probe_thr = threshold;
    if (arm) std::memset(s_dome_probe, 0, sizeof s_dome_probe);
    gte_projection_settings_changed();
}
int gte_dome_probe_dump(int32_t* sites, int32_t* counts, int32_t* maxsz, int count) {
    int n = 0;
    for (const DomeSlot& d : s_dome_probe) {
        if (d.count == 0) continue;
        if (n >= count) break;
        if (sites) sites[n] = static_cast<i32>(d.site);
        if (counts) counts[n] = static_cast<i32>(d.count);
        if (maxsz) maxsz[n] = static_cast<i32>(d.maxsz);
        ++n;
    }
    return n;
}

// ---- render pose and view -------------------------------------------------------

static void pose_derived() {
    static const i32 k_identity[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
    GteProjectionSettings& p = g_gte_proj;
    p.render_rotate = p.pose[0] != 0 && std::memcmp(&p.pose[1], k_identity, sizeof k_identity) != 0;
    p.pose_projection = p.pose[13] != 0;
    for (int i = 0; i < 3; ++i) p.view[i] = p.pose[10 + i];
    gte_projection_settings_changed();
}
void gte_render_pose_set(const GteRenderPose* pose) {
    if (!pose) return;
    std::memcpy(g_gte_proj.pose, pose->w, sizeof g_gte_proj.pose);
    pose_derived();
}
void gte_render_pose_get(GteRenderPose* pose) {
    if (pose) std::memcpy(pose->w, g_gte_proj.pose, sizeof pose->w);
}
void gte_render_view_set(const GteRenderView* view) {
    if (!view) return;
    g_gte_proj.pose[10] = view->x;
    g_gte_proj.pose[11] = view->y;
    g_gte_proj.pose[12] = view->z;
    pose_derived();
}
void gte_render_view_get(GteRenderView* view) {
    if (view) *view = GteRenderView{g_gte_proj.view[0], g_gte_proj.view[1], g_gte_proj.view[2]};
}

// ---- NCLIP queries -----------------------------------------------------------------

void gte_nclip_exact_set_enabled(int on) { s_nclip_exact_enabled = on != 0; }
int gte_nclip_exact_enabled() { return s_nclip_exact_enabled ? 1 : 0; }

int gte_nclip_exact_sign(int value, int site) {
    const int s = sign_of(value);
    int answer = s;
    bool matched = false;
    if (s_nclip_exact_enabled && s_nclip_last.valid) {
        matched = value == s_nclip_last.native;
        if (matched) answer = s_nclip_last.sign;
    }
    if (g_gte_replay_sandbox || s_speculative_depth) return answer;
    if (GteNclipRecord* r = nclip_record(s_nclip_site, static_cast<u32>(site), &s_nclip_site_dropped)) {
        ++r->calls;
        if (matched && answer != s) ++r->count2;
        if (!matched) ++r->count3;
        r->frame = psx_sched_frame_counter();
    }
    return answer;
}

static int native_wide(const NclipLast& r, int native, int32_t* out) {
    if (!r.valid || !r.saturated || native != r.native || r.generation != s_geom_generation || g_gte_replay_sandbox ||
        s_speculative_depth)
        return 0;
    if (out) *out = r.sign;
    return 1;
}
int gte_nclip_native_wide_sign(int native, int32_t* out) { return native_wide(s_nclip_last, native, out); }
int gte_nclip_native_wide_previous_sign(int native, int32_t* out) {
    return native_wide(s_nclip_previous, native, out);
}

void gte_nclip_precise_stats(u64* hits, u64* fallbacks, u64* disagreements) {
    if (hits) *hits = s_nclip_precise_hits;
    if (fallbacks) *fallbacks = s_nclip_fallbacks;
    if (disagreements) *disagreements = s_nclip_disagreements;
}
static int copy_records(const GteNclipRecord* table, GteNclipRecord* out, int count) {
    int n = 0;
    for (int i = 0; i < 256 && n < count; ++i)
        if (table[i].key != 0) {
            if (out) out[n] = table[i];
            ++n;
        }
    return n;
}
int gte_nclip_func_stats(GteNclipRecord* out, int count) { return copy_records(s_nclip_func, out, count); }
int gte_nclip_site_stats(GteNclipRecord* out, int count) { return copy_records(s_nclip_site, out, count); }
void gte_nclip_stats_reset() {
    std::memset(s_nclip_func, 0, sizeof s_nclip_func);
    std::memset(s_nclip_site, 0, sizeof s_nclip_site);
    s_nclip_func_dropped = s_nclip_site_dropped = 0;
}

// ---- diagnostic stubs ---------------------------------------------------------------

int gte_rtp_ring_total() { return 0; }
int gte_latch_total() { return 0; }
int gte_intpl_ring_total() { return 0; }
static int empty_json(char* out, int cap) {
    if (out && cap) out[0] = '\0';
    return 0;
}
int gte_rtp_ring_dump_json(char* out, int cap, ...) { return empty_json(out, cap); }
int gte_latch_dump_json(char* out, int cap, ...) { return empty_json(out, cap); }
int gte_intpl_ring_dump_json(char* out, int cap, ...) { return empty_json(out, cap); }
int gte_fstat_dump_json(char* out, int cap, ...) { return empty_json(out, cap); }
