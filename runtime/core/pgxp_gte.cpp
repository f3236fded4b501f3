// Where precise geometry starts and ends: the GTE pushes sub-pixel screen
// records into the shadow of its screen FIFO (optionally refined by a
// floating-point projection), keeps its register shadows in step and carries
// MVMVA results as real numbers; the GPU asks for the sub-pixel position of a
// vertex word and gets it only when the record still belongs to that word and
// agrees with the integer position.
#include <cmath>

#include "runtime/core/gte.h"
#include "runtime/core/pgxp_internal.h"

namespace {

constexpr u32 k_sxy0 = 12, k_sxy2 = 14, k_sxyp = 15;

u32 s_wood_batch_ot = 0, s_wood_batch_ot_code = 0, s_wood_batch_ot_glow = 0, s_wood_batch_ot_box = 0;
u32 s_sibling_ot_hint = 0;

inline void fifo_advance() {
    g_pgxp_gte[k_sxy0] = g_pgxp_gte[k_sxy0 + 1];
    g_pgxp_gte[k_sxy0 + 1] = g_pgxp_gte[k_sxy2];
}

// One axis of the integer test of the acceptance rule.
bool axis_ok(i32 p, int v, u32 half, bool rounded) {
    const i64 d = static_cast<i64>(p) - static_cast<i64>(v) * 65536;
    if (rounded) return d >= -0xFFFF && d <= 0x1FFFF;
    const bool sign_ok = ((half >> 11) & 1u) == ((half >> 12) & 1u) && (((half >> 11) & 1u) != 0) == (v < 0);
    if (!pgxp_preserve_projection() || v < -1023 || v > 1022 || !sign_ok) return (p >> 16) == v;
    return d >= -0x3FFFF && d <= 0x4FFFF;
}
double axis_distance(i32 p, int v, bool rounded) {
    const double d = (static_cast<double>(p) - static_cast<double>(v) * 65536.0) / 65536.0;
    if (!rounded) return std::fabs(d);
    return d < 0 ? -d : d > 1 ? d - 1 : 0;
}

constexpr u32 k_tag_code = 0x45444F43u;  // "CODE"
constexpr u32 k_tag_glow = 0x574F4C47u;  // "GLOW"
constexpr u32 k_tag_box = 0x5F584F42u;   // "BOX_"

int precise_vertex(u32 addr, u32 raw, int x, int y, i32* px, i32* py, u16* z, bool probe) {
    auto count = [probe](PgxpStat s) {
        if (!probe) ++g_pgxp_stats[s];
    };
    count(PGXP_ST_QUERIES);
    i32 rx = 0, ry = 0;
    u16 rz = 0, flags = 0;
    int result = 0;
    bool try_geometry = true;
    if (addr != 0xFFFFFFFFu && pgxp_enabled()) {
        const PGXPValue* rec = pgxp_ptr(addr);
        if (rec && pgxp_current(*rec)) {
            if ((rec->flags & 3u) == 3u && rec->raw == raw) {
                rx = rec->x;
                ry = rec->y;
                flags = rec->flags;
                if (rec->flags & PGXP_F_Z) rz = rec->z;
                result = 2;
            } else {
                count(PGXP_ST_STALE);
                try_geometry = pgxp_position_fallback() != 0;
            }
        }
    }
    if (result == 0 && try_geometry && pgxp_position_fallback()) {
        i32 gx, gy;
        const int hit = probe ? gte_geometry_correction_lookup_probe(raw, &gx, &gy)
                              : gte_geometry_correction_lookup(raw, &gx, &gy);
        if (hit) {
            rx = gx;
            ry = gy;
            flags = 0;
            result = 1;
        }
    }
    u16 keep_z = 0;
    if (result) {
        // Coordinates the GPU wrapped from 11 bits.
        const i32 hx = static_cast<i16>(raw & 0xFFFFu), hy = static_cast<i16>(raw >> 16);
        auto wrapped = [](int v, i32 half) {
            const i32 ext11 = static_cast<i32>(static_cast<u32>(half) << 21) >> 21;
            const u32 top = (static_cast<u32>(half) >> 11) & 0x1Fu;
            return v == ext11 && v != half && top != 0 && top != 0x1Fu;
        };
        if (wrapped(x, hx)) rx = static_cast<i32>(static_cast<u32>(rx) + (static_cast<u32>(x - hx) << 16));
        if (wrapped(y, hy)) ry = static_cast<i32>(static_cast<u32>(ry) + (static_cast<u32>(y - hy) << 16));
        const int verdict = pgxp_accept(rx, ry, x, y, raw, flags);
        if (verdict == 0) {
            count(result == 2 ? PGXP_ST_WORD_HITS : PGXP_ST_GEOM_HITS);
            if (rz) count(PGXP_ST_WITH_DEPTH);
            if (px) *px = rx;
            if (py) *py = ry;
            if (z) *z = rz;
            return result;
        }
        if (verdict == 1) {
            count(PGXP_ST_INT_REFUSED);
        } else {
            count(PGXP_ST_TOL_REFUSED);
            if (rz) count(PGXP_ST_TOL_REFUSED_Z);
            keep_z = rz;
        }
    }
    count(PGXP_ST_MISSES);
    if (px) *px = static_cast<i32>(static_cast<u32>(x) << 16);
    if (py) *py = static_cast<i32>(static_cast<u32>(y) << 16);
    if (z) *z = keep_z;
    return 0;
}

}  // namespace

int pgxp_accept(i32 px, i32 py, int x, int y, u32 raw, u16 flags) {
    if (!axis_ok(px, x, raw & 0xFFFFu, flags & PGXP_F_XROUND)) return 1;
    if (!axis_ok(py, y, raw >> 16, flags & PGXP_F_YROUND)) return 1;
    const float t = pgxp_tolerance();
    if (t < 0 || std::isnan(t)) return 0;
    if (axis_distance(px, x, flags & PGXP_F_XROUND) > t) return 2;
    if (axis_distance(py, y, flags & PGXP_F_YROUND) > t) return 2;
    return 0;
}

// ---- GTE side ---------------------------------------------------------------------

void pgxp_gte_push_sxy(i32 px, i32 py, u16 sz, u32 sxy2) {
    if (!g_pgxp_active) return;
    ++g_pgxp_stats[PGXP_ST_PUSHES];
    fifo_advance();
    PGXPValue& r = g_pgxp_gte[k_sxy2];
    const PGXPValue old = r;
    r.x = px;
    r.y = py;
    r.z = sz;
    r.flags = sz ? 7 : 3;
    r.raw = sxy2;
    r.generation = g_pgxp_gen;
    for (int i = 0; i < 4; ++i) r.projection[i] = old.projection[i];
    g_pgxp_gte[k_sxyp] = r;
}

void pgxp_gte_set_projection(const float rec[4]) {
    if (!g_pgxp_active || !pgxp_projection_tracking() || !rec) return;
    PGXPValue& r = g_pgxp_gte[k_sxy2];
    for (int i = 0; i < 4; ++i) r.projection[i] = rec[i];
    r.flags |= PGXP_F_PROJ;
    g_pgxp_gte[k_sxyp] = r;
}

void pgxp_gte_reg_written(u32 reg, u32 value) {
    if (pgxp_test_suppress_depth() || reg > 31 || !pgxp_enabled()) return;
    if (reg == k_sxyp) {
        fifo_advance();
        g_pgxp_gte[k_sxy2] = pgxp_plain(value);
        g_pgxp_gte[k_sxyp] = g_pgxp_gte[k_sxy2];
        return;
    }
    g_pgxp_gte[reg] = pgxp_plain(value);
    if (reg == k_sxy2) g_pgxp_gte[k_sxyp] = g_pgxp_gte[k_sxy2];
}

void pgxp_store_gte_reg(u32 addr, u32 reg) {
    if (!g_pgxp_active || reg > 31) return;
    if (!pgxp_ptr(addr)) return;
    if (pgxp_current(g_pgxp_gte[reg])) *pgxp_ptr_w(addr) = g_pgxp_gte[reg];
    ++g_pgxp_stats[PGXP_ST_SCREEN_STORES];
}

int pgxp_store_flagged_gte_sxy(u32 addr, u32 reg, u32 gte_raw, u32 mem_raw) {
    if (reg < 12 || reg > 15 || (addr & 3u) || ((gte_raw ^ mem_raw) & 0x07FF07FFu)) return 0;
    const PGXPValue& r = g_pgxp_gte[reg];
    if (!pgxp_current(r) || r.raw != gte_raw || r.z == 0 || (r.flags & 7u) != 7u) return 0;
    const i64 x = static_cast<i64>(r.x) +
                  (static_cast<i64>(static_cast<i16>(mem_raw & 0xFFFFu)) - static_cast<i16>(gte_raw & 0xFFFFu)) * 65536;
    const i64 y = static_cast<i64>(r.y) +
                  (static_cast<i64>(static_cast<i16>(mem_raw >> 16)) - static_cast<i16>(gte_raw >> 16)) * 65536;
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return 0;
    PGXPValue* m = pgxp_ptr_w(addr);
    if (!m) return 0;
    *m = r;
    m->raw = mem_raw;
    m->x = static_cast<i32>(x);
    m->y = static_cast<i32>(y);
    return 1;
}

void pgxp_gte_op_end(u32 opcode) {
    if (!g_pgxp_active) return;
    g_pgxp_gte_s[24].generation = 0;
    if (opcode == 0x06 || opcode == 0x12 || opcode == 0x2D || opcode == 0x2E) return;
    for (u32 r = 8; r <= 11; ++r) g_pgxp_gte_s[r].generation = 0;
    for (u32 r = 25; r <= 27; ++r) g_pgxp_gte_s[r].generation = 0;
}

namespace {
// A 16-bit element held in half h of a record, as a real number.
bool real_half(const PGXPValue& rec, int h, i32 e, double* out) {
    if (!pgxp_current(rec)) return false;
    const u16 valid = h ? PGXP_F_Y : PGXP_F_X;
    const u16 round = h ? PGXP_F_YROUND : PGXP_F_XROUND;
    const u32 half = h ? rec.raw >> 16 : rec.raw & 0xFFFFu;
    if (!(rec.flags & valid) || static_cast<i16>(half) != e) return false;
    const i32 c = h ? rec.y : rec.x;
    const double v = c / 65536.0;
    if (rec.flags & round) {
        if (!(v > e - 1 && v < e + 2)) return false;
    } else if ((c >> 16) != e) {
        return false;
    }
    *out = v;
    return true;
}
// Scalar of a 16-bit GTE register value (IR, TR...) from its scalar shadow
// or its record.
bool real_reg(const PgxpScalar& s, const PGXPValue& rec, u32 value, double* out) {
    if (s.generation != 0 && s.generation == g_pgxp_gen && s.raw == value) {
        *out = s.value;
        return true;
    }
    if (pgxp_current(rec) && rec.raw == value && (rec.flags & 3u) == 3u && ((value >> 16) == 0 || (value >> 15) == 0x1FFFFu) &&
        rec.y == static_cast<i32>(value & 0xFFFF0000u)) {
        double x = rec.x / 65536.0;
        if ((value >> 16) == 0 && (value & 0x8000u)) x += 65536.0;
        *out = x;
        return true;
    }
    return false;
}
}  // namespace

void pgxp_gte_mvmva(const PgxpMvmvaRecord* rec) {
    if (!g_pgxp_active || !rec) return;
    for (int i = 0; i < 3; ++i) {
        g_pgxp_gte[9 + i] = pgxp_plain(static_cast<u32>(rec->ir[i]));
        g_pgxp_gte[25 + i] = pgxp_plain(static_cast<u32>(rec->mac[i]));
        g_pgxp_gte_s[9 + i].generation = 0;
        g_pgxp_gte_s[25 + i].generation = 0;
    }
    if (!pgxp_cpu_mode() || rec->mx == 3 || rec->cv == 2) return;
    bool any = false;
    double m[9], v[3], t[3];
    const u32 base = rec->mx * 8;
    for (int k = 0; k < 9; ++k) {
        const u32 reg = base + static_cast<u32>(k / 2);
        const int h = k == 8 ? 0 : (k & 1);
        m[k] = rec->m[k];
        if (real_half(g_pgxp_gtc[reg], h, rec->m[k], &m[k])) any = true;
    }
    for (int k = 0; k < 3; ++k) {
        v[k] = rec->vec[k];
        if (rec->v < 3) {
            const u32 reg = rec->v * 2 + (k == 2 ? 1u : 0u);
            if (real_half(g_pgxp_gte[reg], k == 1 ? 1 : 0, rec->vec[k], &v[k])) any = true;
        } else {
            const u32 value = static_cast<u32>(static_cast<i32>(rec->vec[k]));
            if (real_reg(g_pgxp_gte_s[9 + k], g_pgxp_gte[9 + k], value, &v[k])) any = true;
        }
    }
    for (int k = 0; k < 3; ++k) {
        t[k] = static_cast<double>(rec->t[k]);
        if (rec->cv < 2) {
            const u32 reg = (rec->cv == 0 ? 5u : 13u) + static_cast<u32>(k);
            const u32 value = static_cast<u32>(rec->t[k] / 4096);
            double r;
            if (real_reg(g_pgxp_gtc_s[reg], g_pgxp_gtc[reg], value, &r)) {
                t[k] = r * 4096.0;
                any = true;
            }
        }
    }
    if (!any) return;
    const u32 overflow[3] = {(1u << 30) | (1u << 27), (1u << 29) | (1u << 26), (1u << 28) | (1u << 25)};
    const u32 ir_flag[3] = {1u << 24, 1u << 23, 1u << 22};
    for (int i = 0; i < 3; ++i) {
        if (rec->flag & overflow[i]) continue;
        const i64 integer = rec->t[i] + static_cast<i64>(rec->m[i * 3]) * rec->vec[0] +
                            static_cast<i64>(rec->m[i * 3 + 1]) * rec->vec[1] + static_cast<i64>(rec->m[i * 3 + 2]) * rec->vec[2];
        if (static_cast<i32>(static_cast<u32>(static_cast<u64>(integer >> rec->sh))) != rec->mac[i]) continue;
        const double real = (t[i] + m[i * 3] * v[0] + m[i * 3 + 1] * v[1] + m[i * 3 + 2] * v[2]) / (rec->sh ? 4096.0 : 1.0);
        g_pgxp_gte_s[25 + i] = PgxpScalar{real, static_cast<u32>(rec->mac[i]), g_pgxp_gen};
        if (!(rec->flag & ir_flag[i]) && rec->ir[i] == rec->mac[i])
            g_pgxp_gte_s[9 + i] = PgxpScalar{real, static_cast<u32>(rec->ir[i]), g_pgxp_gen};
    }
}

int pgxp_project_precise(i64 x, i64 y, i64 z, int sh, int ir1, int ir2, int sz3, unsigned h, int ofx, int ofy, i64 num,
                         i64 den, i32* px, i32* py) {
    if (den <= 0 || sh != 12 || (x >> 12) != ir1 || (y >> 12) != ir2) return 0;
    if (!(static_cast<i64>(h) < 2 * (z >> 12)) || (z >> 12) != sz3 || z < 4096 || z > 0x0FFFFFFF) return 0;
    const double scale = static_cast<double>(h) * 65536.0 / static_cast<double>(z);
    double fx = ofx + static_cast<double>(x) * scale * static_cast<double>(num) / static_cast<double>(den);
    double fy = ofy + static_cast<double>(y) * scale;
    auto clampf = [](double v) {
        v = std::floor(v);
        return v < -268435456.0 ? -268435456.0 : v > 268435455.0 ? 268435455.0 : v;
    };
    if (px) *px = static_cast<i32>(clampf(fx));
    if (py) *py = static_cast<i32>(clampf(fy));
    return 1;
}

int pgxp_ppp_accept(i32 px, i32 py, u32 sxy2) {
    const int x = static_cast<i16>(sxy2 & 0xFFFFu), y = static_cast<i16>(sxy2 >> 16);
    const bool ok = axis_ok(px, x, sxy2 & 0xFFFFu, false) && axis_ok(py, y, sxy2 >> 16, false);
    ++g_pgxp_stats[ok ? PGXP_ST_PPP_ACCEPTED : PGXP_ST_PPP_REFUSED];
    return ok ? 1 : 0;
}

int pgxp_gte_nclip_precise(const u32 sxy[3], i64* area) {
    if (!g_pgxp_active || !sxy) return 0;
    i64 px[3], py[3];
    for (int i = 0; i < 3; ++i) {
        const PGXPValue& r = g_pgxp_gte[k_sxy0 + i];
        if (!pgxp_current(r) || (r.flags & 3u) != 3u || r.raw != sxy[i]) return 0;
        if (pgxp_accept(r.x, r.y, static_cast<i16>(sxy[i] & 0xFFFFu), static_cast<i16>(sxy[i] >> 16), sxy[i], r.flags) != 0)
            return 0;
        px[i] = r.x;
        py[i] = r.y;
    }
    // Records carry any 32-bit position: the products need 66 bits.
    const __int128 w = static_cast<__int128>(px[1] - px[0]) * (py[2] - py[0]) -
                       static_cast<__int128>(px[2] - px[0]) * (py[1] - py[0]);
    const __int128 lim = static_cast<__int128>(INT64_MAX);
    const i64 a = static_cast<i64>(w > lim ? lim : w < -lim ? -lim : w);
    if (area) *area = a;
    ++g_pgxp_stats[PGXP_ST_NCLIP_AREAS];
    return 1;
}

// ---- GPU side -------------------------------------------------------------------

int pgxp_get_precise_vertex(u32 addr, u32 raw, int x, int y, i32* px, i32* py, u16* z) {
    return precise_vertex(addr, raw, x, y, px, py, z, false);
}
int pgxp_probe_precise_vertex(u32 addr, u32 raw, int x, int y) {
    return precise_vertex(addr, raw, x, y, nullptr, nullptr, nullptr, true);
}

int pgxp_load_precise_word(u32 addr, u32 raw, i32* x, i32* y, u16* z) {
    if (!pgxp_enabled()) return 0;
    ++g_pgxp_stats[PGXP_ST_WORD_QUERIES];
    const PGXPValue* rec = pgxp_ptr(addr);
    if (!rec || !pgxp_current(*rec)) {
        ++g_pgxp_stats[PGXP_ST_WORD_STALE];
        pgxp_word_miss_note(addr, raw, rec, 1);
        return 0;
    }
    if (rec->raw != raw) {
        ++g_pgxp_stats[PGXP_ST_WORD_RAW];
        pgxp_word_miss_note(addr, raw, rec, 2);
        return 0;
    }
    if ((rec->flags & 3u) != 3u) {
        ++g_pgxp_stats[PGXP_ST_WORD_HALVES];
        pgxp_word_miss_note(addr, raw, rec, 3);
        return 0;
    }
    const u16 depth = (rec->flags & PGXP_F_Z) ? rec->z : 0;
    if (x) *x = rec->x;
    if (y) *y = rec->y;
    if (z) *z = depth;
    if (depth) {
        ++g_pgxp_stats[PGXP_ST_WORD_WITH_DEPTH];
        return 1;
    }
    ++g_pgxp_stats[PGXP_ST_WORD_NO_DEPTH];
    pgxp_word_miss_note(addr, raw, rec, 4);
    return 0;
}

namespace {
int projection_of(const PGXPValue* rec, u32 raw, float out[4]) {
    if (!pgxp_enabled() || !pgxp_projection_tracking() || !rec || !pgxp_current(*rec) || rec->raw != raw ||
        (rec->flags & (PGXP_F_X | PGXP_F_Y | PGXP_F_PROJ)) != (PGXP_F_X | PGXP_F_Y | PGXP_F_PROJ))
        return 0;
    if (out)
        for (int i = 0; i < 4; ++i) out[i] = rec->projection[i];
    return 1;
}
}  // namespace

int pgxp_load_projection(u32 addr, u32 raw, float out[4]) { return projection_of(pgxp_ptr(addr), raw, out); }

int pgxp_get_gte_sxy(unsigned i, i32* x, i32* y) { return pgxp_get_gte_sxy_checked(i, 0, 0, x, y); }

int pgxp_get_gte_sxy_checked(unsigned i, u32 raw, int check, i32* x, i32* y) {
    if (i > 3) return 0;
    const PGXPValue& r = g_pgxp_gte[k_sxy0 + i];
    if (!pgxp_current(r) || (r.flags & 3u) != 3u || (check && r.raw != raw)) return 0;
    if (x) *x = r.x;
    if (y) *y = r.y;
    return 1;
}

int pgxp_get_gte_projection(unsigned i, u32 raw, float out[4]) {
    if (i > 3) return 0;
    return projection_of(&g_pgxp_gte[k_sxy0 + i], raw, out);
}

void pgxp_test_seed_gte_sxy(unsigned i, u32 raw, i32 x, i32 y, u16 z, int current) {
    if (i > 3) return;
    PGXPValue& r = g_pgxp_gte[k_sxy0 + i];
    r = PGXPValue{};
    r.x = x;
    r.y = y;
    r.z = z;
    r.flags = z ? 7 : 3;
    r.raw = raw;
    r.generation = current ? g_pgxp_gen : 0;
}

void pgxp_test_get_gte_sxy(unsigned i, u32* raw, i32* x, i32* y, u16* z, bool* valid) {
    if (i > 3) return;
    const PGXPValue& r = g_pgxp_gte[k_sxy0 + i];
    if (raw) *raw = r.raw;
    if (x) *x = r.x;
    if (y) *y = r.y;
    if (z) *z = r.z;
    if (valid) *valid = pgxp_current(r) && (r.flags & 3u);
}

// ---- ordering-table hints --------------------------------------------------------

u32 psx_vq_note_wood_batch_ot(u32 addr) {
    const u32 base = addr & ~0x7FFCu;
    if (base == 0x800F0000u) s_wood_batch_ot = addr;
    return base;
}
u32 psx_vq_note_wood_batch_ot_tagged(u32 addr, u32 tag) {
    const u32 base = psx_vq_note_wood_batch_ot(addr);
    if (base == 0x800F0000u) {
        if (tag == k_tag_code) s_wood_batch_ot_code = addr;
        else if (tag == k_tag_glow) s_wood_batch_ot_glow = addr;
        else if (tag == k_tag_box) s_wood_batch_ot_box = addr;
    }
    return base;
}
u32 psx_vq_wood_batch_ot() {
    if (s_wood_batch_ot_code) return s_wood_batch_ot_code;
    if (s_wood_batch_ot_glow) return s_wood_batch_ot_glow;
    if (s_wood_batch_ot_box) return s_wood_batch_ot_box;
    return s_wood_batch_ot;
}
void psx_vq_note_sibling_ot_hint(u32 addr) { s_sibling_ot_hint = addr; }
u32 psx_vq_sibling_ot_hint() { return s_sibling_ot_hint; }
