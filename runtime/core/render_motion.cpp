// Motion capture for in-between render passes: per-frame records of guest
// values, pairing with the previous frame, and blended write-back.
#include "runtime/core/render_motion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/core/memory.h"

namespace {

constexpr double k_pi = 3.14159265358979323846;
constexpr double k_one = 4096.0;
constexpr double k_row_tolerance = 163.84;     // 4 % of 4096
constexpr double k_dot_tolerance = 671088.64;  // 4 % of 4096 squared
constexpr u32 k_kinds = 7;
constexpr u32 k_max_gap = 8;

u16 read_half(u32 a) { return psx_read_half(a); }
u32 read_word(u32 a) { return psx_read_word(a); }
void write_half(u32 a, u32 v) { psx_host_write_half(a, static_cast<u16>(v)); }
void write_word(u32 a, u32 v) { psx_host_write_word(a, v); }

i32 round_away(double v) { return static_cast<i32>(std::round(v)); }

bool is_rotation_kind(u32 k) { return k == PSX_MOTION_MATRIX || k == PSX_MOTION_TRANSLATION || k == PSX_MOTION_ROTATION; }

bool orthonormal(const i32* m) {
    for (int r = 0; r < 3; ++r) {
        const double len = std::sqrt(static_cast<double>(m[r * 3]) * m[r * 3] + static_cast<double>(m[r * 3 + 1]) * m[r * 3 + 1] +
                                     static_cast<double>(m[r * 3 + 2]) * m[r * 3 + 2]);
        if (std::fabs(len - k_one) > k_row_tolerance) return false;
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            const double dot = static_cast<double>(m[a * 3]) * m[b * 3] + static_cast<double>(m[a * 3 + 1]) * m[b * 3 + 1] +
                               static_cast<double>(m[a * 3 + 2]) * m[b * 3 + 2];
            if (std::fabs(dot) > k_dot_tolerance) return false;
        }
    return true;
}

i64 det(const i32* m) {
    return static_cast<i64>(m[0]) * (static_cast<i64>(m[4]) * m[8] - static_cast<i64>(m[5]) * m[7]) -
           static_cast<i64>(m[1]) * (static_cast<i64>(m[3]) * m[8] - static_cast<i64>(m[5]) * m[6]) +
           static_cast<i64>(m[2]) * (static_cast<i64>(m[3]) * m[7] - static_cast<i64>(m[4]) * m[6]);
}

int proper_pair(const i32* a, const i32* b, i32* a2, i32* b2) {
    std::memcpy(a2, a, 9 * sizeof(i32));
    std::memcpy(b2, b, 9 * sizeof(i32));
    int changed = 0;
    for (i32* m : {a2, b2})
        if (det(m) < 0) {
            for (int k = 6; k < 9; ++k) m[k] = -m[k];
            ++changed;
        }
    return changed;
}

// (x, y, z, w) of a 4.12 rotation.
void to_quat(const i32* mi, double q[4]) {
    double m[9];
    for (int i = 0; i < 9; ++i) m[i] = mi[i] / k_one;
    const double tr = m[0] + m[4] + m[8];
    double x, y, z, w;
    if (tr > 0.0) {
        const double s = 2.0 * std::sqrt(tr + 1.0);
        w = s / 4;
        x = (m[7] - m[5]) / s;
        y = (m[2] - m[6]) / s;
        z = (m[3] - m[1]) / s;
    } else if (m[0] > m[4] && m[0] > m[8]) {
        const double s = 2.0 * std::sqrt(1.0 + m[0] - m[4] - m[8]);
        w = (m[7] - m[5]) / s;
        x = s / 4;
        y = (m[1] + m[3]) / s;
        z = (m[2] + m[6]) / s;
    } else if (m[4] > m[8]) {
        const double s = 2.0 * std::sqrt(1.0 + m[4] - m[0] - m[8]);
        w = (m[2] - m[6]) / s;
        x = (m[1] + m[3]) / s;
        y = s / 4;
        z = (m[5] + m[7]) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m[8] - m[0] - m[4]);
        w = (m[3] - m[1]) / s;
        x = (m[2] + m[6]) / s;
        y = (m[5] + m[7]) / s;
        z = s / 4;
    }
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    q[0] = x / n;
    q[1] = y / n;
    q[2] = z / n;
    q[3] = w / n;
}

i32 clamp16(double v) { return round_away(std::clamp(v, -32768.0, 32767.0)); }

void from_quat(const double q[4], i32* out) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double m[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - z * w),     2 * (x * z + y * w),
                         2 * (x * y + z * w),     1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
                         2 * (x * z - y * w),     2 * (y * z + x * w),     1 - 2 * (x * x + y * y)};
    for (int i = 0; i < 9; ++i) out[i] = clamp16(m[i] * k_one);
}

// Angle between two proper rotations (twice the quaternion half-angle); 2 pi
// when exactly one is a reflection.
double rotation_angle(const i32* a, const i32* b) {
    i32 a2[9], b2[9];
    if (proper_pair(a, b, a2, b2) == 1) return 2 * k_pi;
    double qa[4], qb[4];
    to_quat(a2, qa);
    to_quat(b2, qb);
    const double dot = qa[0] * qb[0] + qa[1] * qb[1] + qa[2] * qb[2] + qa[3] * qb[3];
    return 2.0 * std::acos(std::min(std::fabs(dot), 1.0));
}

bool rotation_test(const i32* a, const i32* b, double max_angle) {
    if (orthonormal(a) && orthonormal(b)) return rotation_angle(a, b) <= (max_angle > 0.0 ? max_angle : k_pi);
    for (int i = 0; i < 9; ++i)
        if (std::abs(a[i] - b[i]) > 4096) return false;
    return true;
}

double dist3(const i32* a, const i32* b) {
    const double dx = static_cast<double>(a[0]) - b[0], dy = static_cast<double>(a[1]) - b[1],
                 dz = static_cast<double>(a[2]) - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

i32 wrap_angle(i32 d) {
    d &= 0xFFF;
    return d > 2048 ? d - 4096 : d;
}

bool entry_before(const PSXMotionEntry& a, const PSXMotionEntry& b) {
    if (a.address != b.address) return a.address < b.address;
    if ((a.kind & 0xFF) != (b.kind & 0xFF)) return (a.kind & 0xFF) < (b.kind & 0xFF);
    return a.sequence < b.sequence;
}

int key_cmp(const PSXMotionEntry& a, const PSXMotionEntry& b) {
    if (a.address != b.address) return a.address < b.address ? -1 : 1;
    const u32 ka = a.kind & 0xFF, kb = b.kind & 0xFF;
    if (ka != kb) return ka < kb ? -1 : 1;
    return 0;
}

void sort_buffer(PSXMotionSet* set, int b) {
    if (set->sorted[b]) return;
    PSXMotionEntry* e = set->entries[b];
    std::stable_sort(e, e + set->count[b], entry_before);
    u32 kept = 0;
    for (u32 i = 0; i < set->count[b]; ++i) {
        if (kept && key_cmp(e[kept - 1], e[i]) == 0) e[kept - 1] = e[i];  // the later recording wins
        else e[kept++] = e[i];
    }
    set->count[b] = kept;
    set->sorted[b] = 1;
}

bool accept(const PSXMotionEntry& p, const PSXMotionEntry& c, double limit, double max_angle) {
    const u32 k = c.kind & 0xFF;
    switch (k) {
    case PSX_MOTION_MATRIX:
        if (dist3(p.values + 9, c.values + 9) > limit) return false;
        return rotation_test(p.values, c.values, max_angle);
    case PSX_MOTION_ROTATION: return rotation_test(p.values, c.values, max_angle);
    case PSX_MOTION_TRANSLATION: return dist3(p.values + 9, c.values + 9) <= limit;
    case PSX_MOTION_VEC32:
    case PSX_MOTION_VEC16: return dist3(p.values, c.values) <= limit;
    case PSX_MOTION_ANGLES: {
        const double s = max_angle > 0.0 ? max_angle * 4096.0 / (2 * k_pi) : 2048.0;
        for (int i = 0; i < 3; ++i)
            if (std::abs(wrap_angle(c.values[i] - p.values[i])) > s) return false;
        return true;
    }
    case PSX_MOTION_WORD: return std::fabs(static_cast<double>(c.values[0]) - p.values[0]) <= limit;
    default: return false;
    }
}

void blend_entry(const PSXMotionEntry& p, const PSXMotionEntry& c, double t, i32* out) {
    std::memcpy(out, c.values, sizeof(c.values));
    const u32 k = c.kind & 0xFF;
    auto lerp = [t](i32 a, i32 b) { return round_away(a + (static_cast<double>(b) - a) * t); };
    if (k == PSX_MOTION_MATRIX || k == PSX_MOTION_ROTATION) psx_motion_blend_rotation(p.values, c.values, t, 2 * k_pi, out);
    if (k == PSX_MOTION_MATRIX || k == PSX_MOTION_TRANSLATION || k == PSX_MOTION_ROTATION)
        for (int i = 9; i < 12; ++i) out[i] = lerp(p.values[i], c.values[i]);
    if (k == PSX_MOTION_ANGLES)
        for (int i = 0; i < 3; ++i) out[i] = round_away(p.values[i] + wrap_angle(c.values[i] - p.values[i]) * t);
    if (k == PSX_MOTION_VEC32 || k == PSX_MOTION_VEC16 || k == PSX_MOTION_WORD)
        for (int i = 0; i < 3; ++i) out[i] = lerp(p.values[i], c.values[i]);
}

// The value as the caller receives it: the matrix kinds as a matrix, one
// word for kind 6, the first three words of the record for the others.
void export_value(u32 kind, const i32* v, PSXMotionMatrix* out) {
    std::memset(out, 0, sizeof(*out));
    const u32 k = kind & 0xFF;
    if (is_rotation_kind(k)) {
        for (int i = 0; i < 9; ++i) out->rotation[i] = static_cast<i16>(v[i]);
        for (int i = 0; i < 3; ++i) out->translation[i] = v[9 + i];
        return;
    }
    std::memcpy(out, v, (k == PSX_MOTION_WORD ? 1 : 3) * sizeof(i32));
}

void write_back(const PSXMotionEntry& c, const i32* v) {
    const u32 k = c.kind & 0xFF;
    const u32 a = c.address;
    switch (k) {
    case PSX_MOTION_MATRIX:
    case PSX_MOTION_TRANSLATION: {
        PSXMotionMatrix m;
        export_value(k, v, &m);
        psx_motion_write_matrix(a, &m, k == PSX_MOTION_MATRIX);
        break;
    }
    case PSX_MOTION_VEC32:
        for (int i = 0; i < 3; ++i) write_word(a + 4 * i, static_cast<u32>(v[i]));
        break;
    case PSX_MOTION_VEC16:
        for (int i = 0; i < 3; ++i) write_half(a + 2 * i, static_cast<u32>(v[i]));
        break;
    case PSX_MOTION_ANGLES:
        for (int i = 0; i < 3; ++i) write_half(a + 2 * i, static_cast<u32>(v[i]) & 0xFFFu);
        break;
    case PSX_MOTION_WORD: write_word(a, static_cast<u32>(v[0])); break;
    case PSX_MOTION_ROTATION:
        for (int i = 0; i < 9; ++i) write_half(a + 2 * i, static_cast<u32>(v[i]));
        break;
    default: break;
    }
}

}  // namespace

u32 psx_motion_identity(u32 a, u32 b, u32 c) {
    u32 h = 0x811C9DC5u;
    for (u32 v : {a, b, c})
        for (int k = 0; k < 4; ++k) h = (h ^ ((v >> (8 * k)) & 0xFFu)) * 0x01000193u;
    return h;
}

PSXMotionSet* psx_motion_set_create(u32 capacity) {
    if (!capacity) return nullptr;
    PSXMotionSet* s = static_cast<PSXMotionSet*>(std::calloc(1, sizeof(PSXMotionSet)));
    if (!s) return nullptr;
    s->capacity = capacity;
    s->entries[0] = static_cast<PSXMotionEntry*>(std::calloc(capacity, sizeof(PSXMotionEntry)));
    s->entries[1] = static_cast<PSXMotionEntry*>(std::calloc(capacity, sizeof(PSXMotionEntry)));
    s->pairs = static_cast<u32(*)[2]>(std::calloc(capacity, sizeof(u32[2])));
    if (!s->entries[0] || !s->entries[1] || !s->pairs) {
        psx_motion_set_destroy(s);
        return nullptr;
    }
    return s;
}

void psx_motion_set_destroy(PSXMotionSet* set) {
    if (!set) return;
    std::free(set->entries[0]);
    std::free(set->entries[1]);
    std::free(set->pairs);
    std::free(set);
}

void psx_motion_invalidate(PSXMotionSet* set) {
    if (!set) return;
    set->previous_valid = 0;
    set->valid[0] = set->valid[1] = 0;
    set->count[0] = set->count[1] = 0;
    set->pair_count = 0;
    set->frame_gap = 0;
}

void psx_motion_begin(PSXMotionSet* set, u32 frame_id) {
    if (!set) return;
    set->previous_valid = set->valid[set->current];
    set->current ^= 1u;
    const u32 c = set->current;
    set->count[c] = 0;
    set->frame[c] = frame_id;
    set->valid[c] = 1;
    set->sorted[c] = 0;
    set->pair_count = 0;
    set->frame_gap = 0;
}

void psx_motion_read_matrix(u32 address, PSXMotionMatrix* out) {
    if (!out) return;
    for (int k = 0; k < 9; ++k) out->rotation[k] = static_cast<i16>(read_half(address + 2 * k));
    out->pad = 0;
    for (int k = 0; k < 3; ++k) out->translation[k] = static_cast<i32>(read_word(address + 20 + 4 * k));
}

void psx_motion_write_matrix(u32 address, const PSXMotionMatrix* m, int write_rotation) {
    if (!m) return;
    if (write_rotation)
        for (int k = 0; k < 9; ++k) write_half(address + 2 * k, static_cast<u16>(m->rotation[k]));
    for (int k = 0; k < 3; ++k) write_word(address + 20 + 4 * k, static_cast<u32>(m->translation[k]));
}

int psx_motion_track(PSXMotionSet* set, u32 kind, u32 address, u32 tag) {
    const u32 k = kind & 0xFF;
    if (!set || k < 1 || k > k_kinds) return 0;
    const u32 c = set->current;
    if (!set->valid[c] || set->count[c] >= set->capacity) return 0;
    PSXMotionEntry& e = set->entries[c][set->count[c]];
    std::memset(&e, 0, sizeof(e));
    e.address = address;
    e.tag = tag;
    e.sequence = set->count[c];
    e.kind = kind;
    switch (k) {
    case PSX_MOTION_MATRIX:
    case PSX_MOTION_TRANSLATION: {
        PSXMotionMatrix m;
        psx_motion_read_matrix(address, &m);
        for (int i = 0; i < 9; ++i) e.values[i] = m.rotation[i];
        for (int i = 0; i < 3; ++i) e.values[9 + i] = m.translation[i];
        break;
    }
    case PSX_MOTION_VEC32:
        for (int i = 0; i < 3; ++i) e.values[i] = static_cast<i32>(read_word(address + 4 * i));
        break;
    case PSX_MOTION_VEC16:
    case PSX_MOTION_ANGLES:
        for (int i = 0; i < 3; ++i) e.values[i] = static_cast<i16>(read_half(address + 2 * i));
        break;
    case PSX_MOTION_WORD: e.values[0] = static_cast<i32>(read_word(address)); break;
    case PSX_MOTION_ROTATION:
        for (int i = 0; i < 9; ++i) e.values[i] = static_cast<i16>(read_half(address + 2 * i));
        break;
    default: break;
    }
    ++set->count[c];
    set->sorted[c] = 0;
    return 1;
}

u32 psx_motion_prepare(PSXMotionSet* set, const PSXMotionLimits* limits, PSXMotionStats* stats) {
    if (stats) *stats = PSXMotionStats{};
    if (!set || !set->valid[set->current]) return 0;
    const int c = static_cast<int>(set->current), p = 1 - c;
    sort_buffer(set, c);
    set->pair_count = 0;
    set->frame_gap = 0;
    u32 rejected = 0, unmatched = 0;
    const u32 gap = set->frame[c] - set->frame[p];
    const bool pairing = set->previous_valid && set->valid[p] && gap >= 1 && gap <= k_max_gap;
    if (!pairing) {
        unmatched = set->count[c];
    } else {
        set->frame_gap = gap;
        sort_buffer(set, p);
        const double max_t = limits ? limits->max_translation : 0.0;
        const double max_angle = limits ? limits->max_angle : 0.0;
        const double limit = max_t > 0.0 ? gap * max_t : INFINITY;
        const PSXMotionEntry* cur = set->entries[c];
        const PSXMotionEntry* prev = set->entries[p];
        u32 j = 0;
        for (u32 i = 0; i < set->count[c]; ++i) {
            while (j < set->count[p] && key_cmp(prev[j], cur[i]) < 0) ++j;
            if (j >= set->count[p] || key_cmp(prev[j], cur[i]) != 0 || prev[j].tag != cur[i].tag) {
                ++unmatched;
                continue;
            }
            if (accept(prev[j], cur[i], limit, max_angle)) {
                set->pairs[set->pair_count][0] = j;
                set->pairs[set->pair_count][1] = i;
                ++set->pair_count;
            } else {
                ++rejected;
            }
        }
    }
    if (stats) {
        stats->entries = set->count[c];
        stats->pairs = set->pair_count;
        stats->rejected = rejected;
        stats->unmatched = unmatched;
        stats->frame_gap = set->frame_gap;
    }
    return set->pair_count;
}

void psx_motion_apply(PSXMotionSet* set, double t) {
    if (!set) return;
    const int c = static_cast<int>(set->current), p = 1 - c;
    for (u32 k = 0; k < set->pair_count; ++k) {
        const PSXMotionEntry& pe = set->entries[p][set->pairs[k][0]];
        const PSXMotionEntry& ce = set->entries[c][set->pairs[k][1]];
        i32 v[12];
        blend_entry(pe, ce, t, v);
        write_back(ce, v);
    }
}

int psx_motion_blend_at(PSXMotionSet* set, u32 kind, u32 address, double t, PSXMotionMatrix* out) {
    if (!set || !out || !set->valid[set->current]) return -1;
    const int c = static_cast<int>(set->current), p = 1 - c;
    const PSXMotionEntry* e = set->entries[c];
    const u32 n = set->count[c];
    PSXMotionEntry probe{};
    probe.address = address;
    probe.kind = kind;
    if (set->sorted[c]) {
        u32 lo = 0, hi = n;
        while (lo < hi) {
            const u32 mid = (lo + hi) / 2;
            if (key_cmp(e[mid], probe) < 0) lo = mid + 1;
            else hi = mid;
        }
        if (lo >= n || key_cmp(e[lo], probe) != 0) return -1;
        for (u32 k = 0; k < set->pair_count; ++k)
            if (set->pairs[k][1] == lo) {
                i32 v[12];
                blend_entry(set->entries[p][set->pairs[k][0]], e[lo], t, v);
                export_value(kind, v, out);
                return 1;
            }
        export_value(kind, e[lo].values, out);
        return 0;
    }
    for (u32 i = n; i-- > 0;)
        if (key_cmp(e[i], probe) == 0) {
            export_value(kind, e[i].values, out);
            return 0;
        }
    return -1;
}

int psx_motion_blend_rotation(const i32* from, const i32* to, double t, double max_angle, i32* out) {
    if (orthonormal(from) && orthonormal(to)) {
        i32 a2[9], b2[9];
        const int p = proper_pair(from, to, a2, b2);
        if (p != 1) {
            double qa[4], qb[4];
            to_quat(a2, qa);
            to_quat(b2, qb);
            double dot = qa[0] * qb[0] + qa[1] * qb[1] + qa[2] * qb[2] + qa[3] * qb[3];
            const double angle = std::acos(std::min(std::fabs(dot), 1.0));
            if (2.0 * angle <= (max_angle > 0.0 ? max_angle : k_pi)) {
                if (dot < 0)
                    for (double& v : qb) v = -v;
                double w0 = 1.0 - t, w1 = t;
                if (angle > 1e-6) {
                    w0 = std::sin((1.0 - t) * angle) / std::sin(angle);
                    w1 = std::sin(t * angle) / std::sin(angle);
                }
                double q[4];
                for (int i = 0; i < 4; ++i) q[i] = w0 * qa[i] + w1 * qb[i];
                from_quat(q, out);
                if (p == 2)
                    for (int k = 6; k < 9; ++k) out[k] = -out[k];
                return 1;
            }
        }
    } else {
        bool close = true;
        for (int i = 0; i < 9; ++i)
            if (std::abs(from[i] - to[i]) > 4096) close = false;
        if (close) {
            for (int i = 0; i < 9; ++i) out[i] = round_away(from[i] + (static_cast<double>(to[i]) - from[i]) * t);
            return 1;
        }
    }
    std::memcpy(out, to, 9 * sizeof(i32));
    return 0;
}

int psx_motion_blend_matrix(const PSXMotionMatrix* from, const PSXMotionMatrix* to, double t, double max_angle,
                            PSXMotionMatrix* out) {
    if (!from || !to || !out) return 0;
    i32 a[9], b[9], r[9];
    for (int i = 0; i < 9; ++i) {
        a[i] = from->rotation[i];
        b[i] = to->rotation[i];
    }
    const int ok = psx_motion_blend_rotation(a, b, t, max_angle, r);
    PSXMotionMatrix m{};
    for (int i = 0; i < 9; ++i) m.rotation[i] = static_cast<i16>(r[i]);
    for (int i = 0; i < 3; ++i)
        m.translation[i] = ok ? round_away(from->translation[i] + (static_cast<double>(to->translation[i]) -
                                                                   from->translation[i]) * t)
                              : to->translation[i];
    *out = m;
    return ok;
}
