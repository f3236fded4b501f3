// Precision records: the shadow arrays for guest memory and registers, the
// generation that makes invalidation O(1), the switches, suppression,
// checkpoints for re-executed work, the run's session decision and the
// statistics and debug rings.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/core/gte.h"
#include "runtime/core/memory.h"
#include "runtime/core/pgxp_internal.h"
#include "runtime/gpu/gpu.h"

int g_pgxp_active = 0;
u32 g_pgxp_gen = 1;
PGXPValue g_pgxp_gpr[34];
PGXPValue g_pgxp_gte[32];
PGXPValue g_pgxp_gtc[32];
PgxpScalar g_pgxp_gpr_s[34];
PgxpScalar g_pgxp_gte_s[32];
PgxpScalar g_pgxp_gtc_s[32];
u64 g_pgxp_stats[PGXP_ST_COUNT];

namespace {

constexpr u32 k_ram_records = 0x440000u;
constexpr u32 k_scratch_records = 256;
constexpr u32 k_all_records = k_ram_records + k_scratch_records;

PGXPValue* s_ram = nullptr;
PGXPValue s_scratch[k_scratch_records];

bool s_enabled = false;
int s_suppress = 0;
bool s_deferred_invalidate = false;
bool s_cpu_mode = false, s_projection_tracking = false, s_preserve_projection = false, s_culling = false;
float s_tolerance = 0.5f;
bool s_position_fallback = true;
bool s_mod_request = false, s_mod_request_cpu = false, s_mod_request_cull = false;

// Debug rings.
using StoreEntry = PgxpStoreRecord;
constexpr u32 k_store_ring = 262144;
StoreEntry* s_store_ring = nullptr;
u64 s_store_seq = 0;
using MissEntry = PgxpWordMissRecord;
constexpr u32 k_tri_ring = 65536;
PgxpTriangleRecord s_tri_ring[k_tri_ring];
u64 s_tri_seq = 0;
constexpr u32 k_miss_ring = 8192;
MissEntry s_miss_ring[k_miss_ring];
u64 s_miss_seq = 0;
const int32_t* s_trace_pc = nullptr;
const int32_t* s_trace_frame = nullptr;

// Checkpoint.
struct CkEntry { PGXPValue* rec; u32 bit; PGXPValue old; };
int s_ck_depth = 0;
u8* s_ck_bits = nullptr;
CkEntry* s_ck_log = nullptr;
u32 s_ck_n = 0, s_ck_cap = 0;
PGXPValue s_ck_gpr[34], s_ck_gte[32], s_ck_gtc[32];
PgxpScalar s_ck_gpr_s[34], s_ck_gte_s[32], s_ck_gtc_s[32];
u32 s_ck_gen = 0;
int s_ck_suppress = 0;
bool s_ck_deferred = false;
PGXPValue* s_ck_ram = nullptr;
bool s_ck_lossy = false;

void refresh_active() { g_pgxp_active = (s_enabled && s_suppress == 0) ? 1 : 0; }

void clear_all_records() {
    if (s_ram) std::memset(static_cast<void*>(s_ram), 0, sizeof(PGXPValue) * k_ram_records);
    std::memset(static_cast<void*>(s_scratch), 0, sizeof s_scratch);
    std::memset(static_cast<void*>(g_pgxp_gpr), 0, sizeof g_pgxp_gpr);
    std::memset(static_cast<void*>(g_pgxp_gte), 0, sizeof g_pgxp_gte);
    std::memset(static_cast<void*>(g_pgxp_gtc), 0, sizeof g_pgxp_gtc);
    std::memset(static_cast<void*>(g_pgxp_gpr_s), 0, sizeof g_pgxp_gpr_s);
    std::memset(static_cast<void*>(g_pgxp_gte_s), 0, sizeof g_pgxp_gte_s);
    std::memset(static_cast<void*>(g_pgxp_gtc_s), 0, sizeof g_pgxp_gtc_s);
}

void bump_generation() {
    if (++g_pgxp_gen == 0) {
        clear_all_records();
        if (s_ck_depth) s_ck_lossy = true;
        g_pgxp_gen = 1;
    }
}

void invalidate_or_defer() {
    if (s_suppress) s_deferred_invalidate = true;
    else bump_generation();
}

// Index of the record of a guest address in s_ram (or k_ram_records +
// scratch index), or -1.
i64 record_index(u32 addr) {
    const u32 p = addr & 0x1FFFFFFFu;
    if (p < 0x00800000u) return s_ram ? static_cast<i64>((p & g_psx_ram_mask) >> 2) : -1;
    if (p < 0x01000000u) return s_ram ? static_cast<i64>(0x200000u + ((p - 0x00800000u) >> 2)) : -1;
    if (p >= 0x1F000000u && p < 0x1F100000u) return s_ram ? static_cast<i64>(0x400000u + ((p - 0x1F000000u) >> 2)) : -1;
    if (p >= 0x1F800000u && p < 0x1F800400u) return static_cast<i64>(k_ram_records + ((p >> 2) & 0xFFu));
    return -1;
}
PGXPValue* record_at(i64 idx) {
    if (idx < 0) return nullptr;
    return idx < static_cast<i64>(k_ram_records) ? &s_ram[idx] : &s_scratch[idx - k_ram_records];
}

void ck_note(PGXPValue* rec, u32 bit) {
    if (s_ck_depth == 0) return;
    if (!s_ck_bits || s_ck_lossy || s_ck_ram != s_ram) {
        s_ck_lossy = true;
        return;
    }
    if (s_ck_bits[bit >> 3] & (1u << (bit & 7))) return;
    if (s_ck_n == s_ck_cap) {
        const u32 cap = s_ck_cap ? s_ck_cap * 2 : 0x10000u;
        void* grown = std::realloc(static_cast<void*>(s_ck_log), sizeof(CkEntry) * cap);
        if (!grown) {
            s_ck_lossy = true;
            return;
        }
        s_ck_log = static_cast<CkEntry*>(grown);
        s_ck_cap = cap;
    }
    s_ck_log[s_ck_n++] = CkEntry{rec, bit, *rec};
    s_ck_bits[bit >> 3] |= static_cast<u8>(1u << (bit & 7));
}

bool env_switch(const char* name, int* out) {
    const char* v = std::getenv(name);
    if (!v) {
        *out = -1;
        return false;
    }
    *out = (v[0] != '\0' && v[0] != '0') ? 1 : 0;
    return true;
}

bool capture_rules(u32 addr) {
    if (addr & 3u || addr > 0xBFFFFFFFu) return false;
    const u32 p = addr & 0x1FFFFFFFu;
    return p < 0x01000000u || (p >= 0x1F000000u && p < 0x1F100000u) || (p >= 0x1F800000u && p < 0x1F800400u);
}

int restore_word_shadow(u32 addr, u32 raw, const PGXPWordShadow* in, bool relocated) {
    if (!in || s_ck_depth == 0 || s_ck_lossy) return 0;
    if (!capture_rules(addr) || !capture_rules(in->address)) return 0;
    if (!relocated && (in->address & 0x1FFFFFFFu) != (addr & 0x1FFFFFFFu)) return 0;
    if (raw != in->raw || in->valid > 1 || in->generation != s_ck_gen) return 0;
    if (in->valid && !s_enabled) return 0;
    PGXPValue* rec = pgxp_ptr_w(addr);
    if (!rec) return in->valid ? 0 : 1;
    if (in->valid) {
        rec->x = in->x;
        rec->y = in->y;
        rec->z = in->z;
        rec->flags = in->flags;
        rec->raw = raw;
        rec->generation = g_pgxp_gen;
        std::memcpy(rec->projection, in->projection, sizeof rec->projection);
    } else {
        *rec = PGXPValue{};
    }
    return 1;
}

}  // namespace

// ---- value model --------------------------------------------------------------

void pgxp_validate(PGXPValue* v, u32 raw) {
    if (v->raw == raw) return;
    v->flags &= static_cast<u16>(~PGXP_F_PROJ);
    if (((v->raw ^ raw) & 0xFFFFu) && (v->flags & PGXP_F_X))
        v->flags &= static_cast<u16>(~(PGXP_F_X | PGXP_F_Z | PGXP_F_XROUND));
    if (((v->raw ^ raw) >> 16) && (v->flags & PGXP_F_Y))
        v->flags &= static_cast<u16>(~(PGXP_F_Y | PGXP_F_Z | PGXP_F_YROUND));
    v->raw = raw;
}

// ---- switches -------------------------------------------------------------------

int pgxp_set_enabled(int on) {
    const bool want = on != 0;
    bool allocated = false;
    if (want) {
        if (!s_store_ring) s_store_ring = static_cast<StoreEntry*>(std::calloc(k_store_ring, sizeof(StoreEntry)));
        if (!s_ram) {
            s_ram = static_cast<PGXPValue*>(std::calloc(k_ram_records, sizeof(PGXPValue)));
            if (!s_ram) {
                s_enabled = false;
                refresh_active();
                return g_pgxp_active;
            }
            allocated = true;
        }
    }
    if (want != s_enabled || allocated) {
        s_enabled = want;
        invalidate_or_defer();
    }
    refresh_active();
    return g_pgxp_active;
}
int pgxp_enabled() { return s_enabled ? 1 : 0; }
int pgxp_active() { return g_pgxp_active; }
void pgxp_set_cpu_mode(int on) { s_cpu_mode = on != 0; }
int pgxp_cpu_mode() { return s_cpu_mode ? 1 : 0; }
void pgxp_set_projection_tracking(int on) {
    if ((on != 0) != s_projection_tracking) {
        s_projection_tracking = on != 0;
        invalidate_or_defer();
    }
}
int pgxp_projection_tracking() { return s_projection_tracking ? 1 : 0; }
void pgxp_set_tolerance(float t) { s_tolerance = t; }
float pgxp_tolerance() { return s_tolerance; }
void pgxp_set_position_fallback(int on) { s_position_fallback = on != 0; }
int pgxp_position_fallback() { return s_position_fallback ? 1 : 0; }
void pgxp_set_preserve_projection(int on) { s_preserve_projection = on != 0; }
int pgxp_preserve_projection() { return s_preserve_projection ? 1 : 0; }
void pgxp_set_culling(int on) { s_culling = on != 0; }
int pgxp_culling() { return s_culling ? 1 : 0; }

void pgxp_invalidate_all() { invalidate_or_defer(); }

void pgxp_invalidate_word(u32 addr) {
    if (!g_pgxp_active) return;
    if (PGXPValue* rec = pgxp_ptr_w(addr)) rec->generation = 0;
}

int pgxp_suppress_begin() {
    ++s_suppress;
    refresh_active();
    return g_pgxp_active;
}
int pgxp_suppress_end() {
    if (s_suppress == 0) return g_pgxp_active;
    if (--s_suppress == 0 && s_deferred_invalidate) {
        s_deferred_invalidate = false;
        bump_generation();
    }
    refresh_active();
    return g_pgxp_active;
}

void pgxp_mod_request(int on, int cpu, int cull) {
    s_mod_request = on != 0;
    s_mod_request_cpu = on && cpu;
    s_mod_request_cull = on && cull;
}
int pgxp_mod_requested(int* cpu, int* cull) {
    if (cpu) *cpu = s_mod_request_cpu;
    if (cull) *cull = s_mod_request_cull;
    return s_mod_request;
}
int pgxp_mod_request_take(int* cpu, int* cull) {
    const int on = pgxp_mod_requested(cpu, cull);
    s_mod_request = s_mod_request_cpu = s_mod_request_cull = false;
    return on;
}
void psx_pgxp_session_reset() { s_mod_request = s_mod_request_cpu = s_mod_request_cull = false; }

PgxpSessionDecision* psx_pgxp_session_arm(PgxpSessionDecision* out, const PgxpSessionSettings* in,
                                          PgxpSessionReport* report) {
    const PgxpSessionSettings st = in ? *in : PgxpSessionSettings{};
    int eg, ep, ec, ecu;
    const bool has_g = env_switch("PSX_GEOMETRY_CORRECTION", &eg);
    const bool has_p = env_switch("PSX_PERSPECTIVE_TEXTURING", &ep);
    const bool has_c = env_switch("PSX_PGXP_CPU_MODE", &ec);
    const bool has_cu = env_switch("PSX_PGXP_CULLING", &ecu);
    int mod_cpu = 0, mod_cull = 0;
    const int mod = pgxp_mod_request_take(&mod_cpu, &mod_cull);
    PgxpSessionDecision d{};
    d.geometry = has_g ? eg : (mod || (st.geometry && !st.locked)) ? 1 : 0;
    d.perspective = has_p ? ep : st.locked ? (mod ? 1 : 0) : ((st.perspective || mod) ? 1 : 0);
    d.cpu = has_c ? ec : ((mod && mod_cpu) || (!st.locked && st.cpu_mode)) ? 1 : 0;
    if (st.netplay_sim || !d.geometry) d.culling = 0;
    else d.culling = has_cu ? ecu : (mod && mod_cull) ? 1 : 0;
    pgxp_set_tolerance(st.tolerance_given ? st.tolerance : -1.0f);
    pgxp_set_position_fallback(st.fallback_given ? st.position_fallback : 0);
    pgxp_set_preserve_projection(st.preserve_projection);
    pgxp_set_culling(d.culling);
    gte_geometry_correction_set(d.geometry);
    gpu_texture_correction_set(d.perspective);
    pgxp_set_cpu_mode(d.cpu);
    if (report) {
        *report = PgxpSessionReport{st.geometry ? 1 : 0, st.perspective ? 1 : 0, st.cpu_mode ? 1 : 0, eg, ep, ec, ecu,
                                    mod, mod_cpu, mod_cull, st.locked ? 1 : 0, st.netplay_sim ? 1 : 0};
    }
    if (out) *out = d;
    return out;
}

// ---- records ----------------------------------------------------------------------

PGXPValue* pgxp_ptr(u32 addr) { return record_at(record_index(addr)); }

PGXPValue* pgxp_ptr_w(u32 addr) {
    const i64 idx = record_index(addr);
    PGXPValue* rec = record_at(idx);
    if (rec && s_ck_depth) ck_note(rec, static_cast<u32>(idx));
    return rec;
}

int pgxp_capture_word_shadow(u32 addr, u32 raw, PGXPWordShadow* out) {
    if (!out || !capture_rules(addr)) return 0;
    *out = PGXPWordShadow{};
    out->address = addr & 0x1FFFFFFFu;
    out->raw = raw;
    out->generation = g_pgxp_gen;
    const PGXPValue* rec = pgxp_ptr(addr);
    if (s_enabled && rec && pgxp_current(*rec) && rec->raw == raw) {
        out->valid = 1;
        out->x = rec->x;
        out->y = rec->y;
        out->z = rec->z;
        out->flags = rec->flags;
        std::memcpy(out->projection, rec->projection, sizeof out->projection);
    }
    return 1;
}
int pgxp_restore_word_shadow(u32 addr, u32 raw, const PGXPWordShadow* in) {
    return restore_word_shadow(addr, raw, in, false);
}
int pgxp_restore_relocated_word_shadow(u32 addr, u32 raw, const PGXPWordShadow* in) {
    return restore_word_shadow(addr, raw, in, true);
}

void pgxp_checkpoint_begin() {
    if (s_ck_depth++ != 0) return;
    s_ck_lossy = false;
    if (!s_ck_bits) {
        s_ck_bits = static_cast<u8*>(std::calloc((k_all_records + 7) / 8, 1));
        if (!s_ck_bits) s_ck_lossy = true;
    }
    s_ck_ram = s_ram;
    s_ck_n = 0;
    std::memcpy(static_cast<void*>(s_ck_gpr), g_pgxp_gpr, sizeof s_ck_gpr);
    std::memcpy(static_cast<void*>(s_ck_gte), g_pgxp_gte, sizeof s_ck_gte);
    std::memcpy(static_cast<void*>(s_ck_gtc), g_pgxp_gtc, sizeof s_ck_gtc);
    std::memcpy(static_cast<void*>(s_ck_gpr_s), g_pgxp_gpr_s, sizeof s_ck_gpr_s);
    std::memcpy(static_cast<void*>(s_ck_gte_s), g_pgxp_gte_s, sizeof s_ck_gte_s);
    std::memcpy(static_cast<void*>(s_ck_gtc_s), g_pgxp_gtc_s, sizeof s_ck_gtc_s);
    s_ck_gen = g_pgxp_gen;
    s_ck_suppress = s_suppress;
    s_ck_deferred = s_deferred_invalidate;
}

void pgxp_checkpoint_rollback() {
    if (s_ck_depth == 0) return;
    if (--s_ck_depth != 0) return;
    const bool table_same = s_ck_ram == s_ram;
    for (u32 i = s_ck_n; i-- > 0;) {
        const CkEntry& e = s_ck_log[i];
        if (table_same) *e.rec = e.old;
        if (s_ck_bits) s_ck_bits[e.bit >> 3] &= static_cast<u8>(~(1u << (e.bit & 7)));
    }
    s_ck_n = 0;
    std::memcpy(static_cast<void*>(g_pgxp_gpr), s_ck_gpr, sizeof s_ck_gpr);
    std::memcpy(static_cast<void*>(g_pgxp_gte), s_ck_gte, sizeof s_ck_gte);
    std::memcpy(static_cast<void*>(g_pgxp_gtc), s_ck_gtc, sizeof s_ck_gtc);
    std::memcpy(static_cast<void*>(g_pgxp_gpr_s), s_ck_gpr_s, sizeof s_ck_gpr_s);
    std::memcpy(static_cast<void*>(g_pgxp_gte_s), s_ck_gte_s, sizeof s_ck_gte_s);
    std::memcpy(static_cast<void*>(g_pgxp_gtc_s), s_ck_gtc_s, sizeof s_ck_gtc_s);
    g_pgxp_gen = s_ck_gen;
    s_suppress = s_ck_suppress;
    s_deferred_invalidate = s_ck_deferred;
    refresh_active();
    if (s_ck_lossy || !table_same) {
        s_ck_lossy = false;
        invalidate_or_defer();
    }
}

// ---- diagnostics ------------------------------------------------------------------

void pgxp_get_stats(void* out) {
    if (out) std::memcpy(out, g_pgxp_stats, sizeof g_pgxp_stats);
}
void pgxp_note_rect_bypass(int flag) { ++g_pgxp_stats[flag ? PGXP_ST_RECT1 : PGXP_ST_RECT0]; }
void pgxp_note_nclip(int disagreement, int culled) {
    if (disagreement) ++g_pgxp_stats[PGXP_ST_NCLIP_DISAGREE];
    if (disagreement && culled) ++g_pgxp_stats[PGXP_ST_NCLIP_CULLED];
}
void pgxp_note_triangle(int precise_count) {
    ++g_pgxp_stats[precise_count >= 3 ? PGXP_ST_TRI3 : precise_count <= 0 ? PGXP_ST_TRI0 : PGXP_ST_TRI12];
}
void pgxp_set_trace_sources(const int32_t* pc, const int32_t* frame) {
    s_trace_pc = pc;
    s_trace_frame = frame;
}

void pgxp_store_ring_note(u8 opcode, u32 addr, u32 value, u8 src_reg, const PGXPValue* src, const PGXPValue* result) {
    if (!s_store_ring) return;
    StoreEntry& e = s_store_ring[s_store_seq & (k_store_ring - 1)];
    e = StoreEntry{};
    e.seq = s_store_seq++;
    e.frame = s_trace_frame ? static_cast<u32>(*s_trace_frame) : 0;
    e.pc = s_trace_pc ? static_cast<u32>(*s_trace_pc) : 0;
    e.addr = addr;
    e.value = value;
    e.opcode = opcode;
    e.src_reg = src_reg;
    e.src_current = src && pgxp_current(*src) ? 1 : 0;
    e.src_flags = src ? src->flags : 0;
    e.result_flags = result ? result->flags : 0;
    e.x = result ? result->x : 0;
    e.y = result ? result->y : 0;
}
u32 pgxp_store_ring(PgxpStoreRecord** base, u32* cap) {
    if (base) *base = s_store_ring;
    if (cap) *cap = s_store_ring ? k_store_ring : 0;
    return s_store_ring ? static_cast<u32>(s_store_seq) : 0;
}

void pgxp_note_triangle_detail(const PgxpTriangleRecord* rec) {
    if (!rec) return;
    PgxpTriangleRecord& e = s_tri_ring[s_tri_seq & (k_tri_ring - 1)];
    e = *rec;
    const u64 seq = s_tri_seq++;
    std::memcpy(e.bytes, &seq, sizeof seq);
    e.bytes[17] = s_ck_depth ? 1 : 0;
}
u32 pgxp_tri_ring(PgxpTriangleRecord** base, u32* cap) {
    if (base) *base = s_tri_ring;
    if (cap) *cap = k_tri_ring;
    return static_cast<u32>(s_tri_seq);
}

void pgxp_word_miss_note(u32 addr, u32 raw_asked, const PGXPValue* rec, u8 reason) {
    MissEntry& e = s_miss_ring[s_miss_seq & (k_miss_ring - 1)];
    e = MissEntry{s_miss_seq++, addr, raw_asked, rec ? rec->raw : 0u, static_cast<u8>(rec ? rec->flags : 0),
                  static_cast<u8>(rec && pgxp_current(*rec) ? 1 : 0), reason, 0};
}
u32 pgxp_word_miss_ring(PgxpWordMissRecord** base, u32* cap) {
    if (base) *base = s_miss_ring;
    if (cap) *cap = k_miss_ring;
    return static_cast<u32>(s_miss_seq);
}

int pgxp_debug_shadow(int kind, u32 index, int* current, int* raw, int* flags, int* x, int* y, int16_t* z) {
    const PGXPValue* rec = nullptr;
    if (kind == 0) rec = pgxp_ptr(index);
    else if (kind == 1 && index < 34) rec = &g_pgxp_gpr[index];
    else if (kind == 2 && index < 32) rec = &g_pgxp_gte[index];
    if (!rec) return 0;
    if (current) *current = pgxp_current(*rec) ? 1 : 0;
    if (raw) *raw = static_cast<int>(rec->raw);
    if (flags) *flags = rec->flags;
    if (x) *x = rec->x;
    if (y) *y = rec->y;
    if (z) *z = static_cast<int16_t>(rec->z);
    return 1;
}

u32 pgxp_test_generation() { return g_pgxp_gen; }
void pgxp_test_set_generation(u32 gen) { g_pgxp_gen = gen; }
int pgxp_test_suppress_depth() { return s_suppress; }
int pgxp_test_active() { return g_pgxp_active; }
