// GTE command arithmetic: perspective transformation, normal clipping and
// depth averaging, lighting and colour, matrix and vector commands. Every
// step follows the console's fixed-point arithmetic: 44-bit accumulators
// with overflow flags, saturation of IR, colour, SZ and SXY with their FLAG
// bits, and the console's division.
#include <cmath>
#include <cstdio>

#include "features/mods/mod_runtime.h"
#include "runtime/core/gte_internal.h"
#include "runtime/core/pgxp.h"
#include "runtime/gpu/gpu.h"

namespace Corvane::GTE {
namespace {

constexpr i64 k_mac_max = 0x7FFFFFFFFFFll;    // 2^43 - 1
constexpr i64 k_mac_min = -0x80000000000ll;   // -2^43

// Whether the current command leaves precision and side-table notes.
bool s_notes = false;

inline i32 low32(i64 v) { return static_cast<i32>(static_cast<u32>(static_cast<u64>(v))); }
inline i64 trunc44(i64 v) { return static_cast<i64>(static_cast<u64>(v) << 20) >> 20; }

// The 44-bit overflow flags of row i (1..3).
inline void flag44(GTEState* s, int i, i64 v) {
    if (__builtin_expect(static_cast<u64>(v - k_mac_min) > static_cast<u64>(k_mac_max - k_mac_min), 0))
        s->FLAG |= v > k_mac_max ? 1u << (31 - i) : 1u << (28 - i);
}
inline i64 check44(GTEState* s, int i, i64 v) {
    flag44(s, i, v);
    return trunc44(v);
}
inline void flag_mac0(GTEState* s, i64 v) {
    if (v > 0x7FFFFFFFll) s->FLAG |= GTE_FLAG_MAC0_POS;
    else if (v < -0x80000000ll) s->FLAG |= GTE_FLAG_MAC0_NEG;
}
// IRi (1..3) saturated to [lm ? 0 : -0x8000, 0x7FFF] with its FLAG bit.
inline i16 sat_ir(GTEState* s, int i, i32 v, bool lm) {
    const i32 lo = lm ? 0 : -0x8000;
    if (__builtin_expect(static_cast<u32>(v) - static_cast<u32>(lo) <= static_cast<u32>(0x7FFF - lo), 1)) return static_cast<i16>(v);
    if (v < lo) {
        s->FLAG |= 1u << (25 - i);
        return static_cast<i16>(lo);
    }
    if (v > 0x7FFF) {
        s->FLAG |= 1u << (25 - i);
        return 0x7FFF;
    }
    return static_cast<i16>(v);
}
// The 44-bit check of row i, the shift, MACi and IRi.
inline void store_mac_ir(GTEState* s, int i, i64 v, int sh, bool lm) {
    v = check44(s, i, v);
    s->MAC[i] = low32(v >> sh);
    s->IR[i] = sat_ir(s, i, s->MAC[i], lm);
}
inline u32 colour_sat(GTEState* s, i32 mac, u32 flag) {
    const i32 c = mac >> 4;
    if (c < 0) {
        s->FLAG |= flag;
        return 0;
    }
    if (c > 255) {
        s->FLAG |= flag;
        return 255;
    }
    return static_cast<u32>(c);
}
// Colour FIFO push from MAC1..MAC3.
inline void push_colour(GTEState* s) {
    const u32 r = colour_sat(s, s->MAC[1], GTE_FLAG_R);
    const u32 g = colour_sat(s, s->MAC[2], GTE_FLAG_G);
    const u32 b = colour_sat(s, s->MAC[3], GTE_FLAG_B);
    s->RGB[0] = s->RGB[1];
    s->RGB[1] = s->RGB[2];
    s->RGB[2] = r | (g << 8) | (b << 16) | (static_cast<u32>(s->RGBC[3]) << 24);
}
inline void finish_flag(GTEState* s) {
    if (s->FLAG & GTE_FLAG_ERROR_MASK) s->FLAG |= GTE_FLAG_ERROR;
}

// MAC = (L * v) with one check on the sum, IR saturated.
void light_transform(GTEState* s, const i16* v, u32 command) {
    const int sh = gte_cmd_sh(command);
    const bool lm = gte_cmd_lm(command);
    for (int i = 1; i <= 3; ++i) {
        const i16* m = &s->LLM[(i - 1) * 3];
        const i64 sum = static_cast<i64>(m[0]) * v[0] + static_cast<i64>(m[1]) * v[1] + static_cast<i64>(m[2]) * v[2];
        store_mac_ir(s, i, sum, sh, lm);
    }
}
// MAC = BK * 4096 + LCM * IR, checked after every term.
void light_color(GTEState* s, u32 command) {
    const int sh = gte_cmd_sh(command);
    const bool lm = gte_cmd_lm(command);
    const i64 ir1 = s->IR[1], ir2 = s->IR[2], ir3 = s->IR[3];
    i64 out[3];
    for (int i = 1; i <= 3; ++i) {
        const i16* m = &s->LCM[(i - 1) * 3];
        i64 a = check44(s, i, static_cast<i64>(s->BK[i - 1]) * 4096 + m[0] * ir1);
        a = check44(s, i, a + m[1] * ir2);
        out[i - 1] = a + m[2] * ir3;
    }
    for (int i = 1; i <= 3; ++i) store_mac_ir(s, i, out[i - 1], sh, lm);
}
// MAC = colour * IR * 16, IR saturated, colour pushed.
void color_output(GTEState* s, u32 command) {
    const int sh = gte_cmd_sh(command);
    const bool lm = gte_cmd_lm(command);
    for (int i = 1; i <= 3; ++i) {
        const i64 v = static_cast<i64>(s->RGBC[i - 1]) * s->IR[i] * 16;
        s->MAC[i] = low32(v >> sh);
        s->IR[i] = sat_ir(s, i, s->MAC[i], lm);
    }
    push_colour(s);
}
// Interpolation of m towards the far colour by IR0.
void depth_cue_from_mac(GTEState* s, i64 m1, i64 m2, i64 m3, u32 command) {
    const int sh = gte_cmd_sh(command);
    const bool lm = gte_cmd_lm(command);
    const i64 m[3] = {m1, m2, m3};
    for (int i = 1; i <= 3; ++i) {
        const i64 t = check44(s, i, static_cast<i64>(s->FC[i - 1]) * 4096 - m[i - 1]);
        s->MAC[i] = low32(t >> sh);
        s->IR[i] = sat_ir(s, i, s->MAC[i], false);
    }
    for (int i = 1; i <= 3; ++i) {
        const i64 v = trunc44(m[i - 1] + static_cast<i64>(s->IR[i]) * s->IR[0]);
        s->MAC[i] = low32(v >> sh);
        s->IR[i] = sat_ir(s, i, s->MAC[i], lm);
    }
}

inline i64 rgb_ir16(const GTEState* s, int i) { return static_cast<i64>(s->RGBC[i - 1]) * s->IR[i] * 16; }

// The projection's horizontal factor (step 8 of the perspective transform).
struct Factor {
    i64 num = 1, den = 1;
    bool x_scaled = false;
};

bool far_test(u32 sz3) {
    if (s_notes) gte_side_far_stat(sz3);
    return static_cast<i32>(sz3) >= g_gte_proj.far_threshold;
}

Factor dome_test(u32 sz3) {
    Factor f;
    const GteProjectionSettings& p = g_gte_proj;
    if (p.dome_on && p.dome_num != p.dome_den && !gpu_ws_present_native_43() && far_test(sz3)) {
        f.num = p.dome_num;
        f.den = p.dome_den;
        if (s_notes) gte_side_far_count();
    }
    return f;
}

Factor horizontal_factor(u32 sz3) {
    const GteProjectionSettings& p = g_gte_proj;
    if (p.dome_site_gte) return dome_test(sz3);
    const bool active = p.ws_xnum != p.ws_xden && !gpu_ws_present_native_43();
    if (active) {
        if (p.ws_suppress && far_test(sz3)) {
            if (s_notes) gte_side_far_count();
            return dome_test(sz3);
        }
        Factor f;
        f.num = p.ws_xnum;
        f.den = p.ws_xden;
        f.x_scaled = true;
        return f;
    }
    return dome_test(sz3);
}

bool projection_defaults() {
    const GteProjectionSettings& p = g_gte_proj;
    return !p.dome_site_gte && p.ws_xnum == p.ws_xden && !p.dome_on && !p.render_rotate && !p.pose_projection &&
           !p.dome_probe_on && (p.view[0] | p.view[1] | p.view[2]) == 0;
}

inline i64 div_trunc(i64 a, i64 b) { return b ? a / b : 0; }

}  // namespace
}  // namespace Corvane::GTE

bool gte_projection_settings_default() {
    return Corvane::GTE::projection_defaults() && g_gte_proj.h_num == g_gte_proj.h_den;
}
void gte_projection_settings_changed() { g_gte_proj.all_default = gte_projection_settings_default(); }

namespace Corvane::GTE {
namespace {

// Per-command facts of a projection, computed once for RTPT's three vertices.
struct ProjectionContext {
    bool defaults;
    u32 h;
};
ProjectionContext projection_context(const GTEState* s) {
    if (!g_gte_div_table_ready) gte_div_table_build();
    return ProjectionContext{projection_defaults(), gte_h_scaled(s->H)};
}

template <bool Defaults>
void rtps_vertex_t(GTEState* s, const i16* v, bool last, u32 command, const ProjectionContext& ctx);

// One vertex; the common case (every projection setting at its default)
// runs a copy without the settings' branches.
[[gnu::always_inline]] inline void rtps_vertex(GTEState* s, const i16* v, bool last, u32 command,
                                               const ProjectionContext& ctx) {
    if (__builtin_expect(ctx.defaults, 1)) rtps_vertex_t<true>(s, v, last, command, ctx);
    else rtps_vertex_t<false>(s, v, last, command, ctx);
}

}  // namespace

void gte_rtps_internal(GTEState* s, const i16* v, bool last, u32 command) {
    rtps_vertex(s, v, last, command, projection_context(s));
}

namespace {
template <bool Defaults>
[[gnu::always_inline]] inline void rtps_vertex_t(GTEState* s, const i16* v, bool last, u32 command,
                                                 const ProjectionContext& ctx) {
    const int sh = gte_cmd_sh(command);
    const bool lm = gte_cmd_lm(command);
    constexpr bool defaults = Defaults;
    (void)ctx.defaults;
    const GteProjectionSettings& p = g_gte_proj;
    // Camera-space accumulation.
    i64 r[3];
    for (int i = 0; i < 3; ++i) {
        const i16* m = &s->RT[i * 3];
        const i64 offset = (defaults || p.render_rotate) ? 0 : p.view[i];
        i64 a = check44(s, i + 1, (static_cast<i64>(s->TR[i]) + offset) * 4096 + static_cast<i64>(m[0]) * v[0]);
        a = check44(s, i + 1, a + static_cast<i64>(m[1]) * v[1]);
        a += static_cast<i64>(m[2]) * v[2];
        flag44(s, i + 1, a);
        r[i] = a;
    }
    if constexpr (!defaults) {
      if (p.render_rotate) {
        // Extra render view: the pose's rotation and offset on the results.
        i64 q[3];
        for (int i = 0; i < 3; ++i) {
            __int128 acc = 0;
            for (int j = 0; j < 3; ++j) acc += static_cast<__int128>(p.pose[1 + i * 3 + j]) * r[j];
            acc >>= 12;
            acc += static_cast<__int128>(p.view[i]) * 4096;
            const __int128 lim = static_cast<__int128>(1) << 62;
            q[i] = static_cast<i64>(acc > lim ? lim : acc < -lim ? -lim : acc);
        }
        for (int i = 0; i < 3; ++i) {
            r[i] = q[i];
            flag44(s, i + 1, r[i]);
        }
      }
    }
    const i64 x = r[0], y = r[1], z = r[2];
    s->MAC[1] = low32(x >> sh);
    s->MAC[2] = low32(y >> sh);
    s->MAC[3] = low32(z >> sh);
    s->IR[1] = sat_ir(s, 1, s->MAC[1], lm);
    s->IR[2] = sat_ir(s, 2, s->MAC[2], lm);
    {
        const i32 m3 = s->MAC[3];
        const i32 lo = lm ? 0 : -0x8000;
        s->IR[3] = static_cast<i16>(m3 < lo ? lo : m3 > 0x7FFF ? 0x7FFF : m3);
        const i64 z12 = z >> 12;
        if (z12 < -0x8000 || z12 > 0x7FFF) s->FLAG |= GTE_FLAG_IR3;
    }
    // Depth FIFO.
    s->SZ[0] = s->SZ[1];
    s->SZ[1] = s->SZ[2];
    s->SZ[2] = s->SZ[3];
    {
        const i64 z12 = z >> 12;
        if (z12 < 0) {
            s->SZ[3] = 0;
            s->FLAG |= GTE_FLAG_SZ;
        } else if (z12 > 0xFFFF) {
            s->SZ[3] = 0xFFFF;
            s->FLAG |= GTE_FLAG_SZ;
        } else {
            s->SZ[3] = static_cast<u16>(z12);
        }
    }
    const u32 sz3 = s->SZ[3];
    const u32 h = ctx.h;
    bool overflow;
    const i64 q = gte_divide_inline(h, sz3, &overflow);
    if (overflow) s->FLAG |= GTE_FLAG_DIV;
    Factor k;
    if (!defaults) k = horizontal_factor(sz3);
    if (!defaults && s_notes && p.dome_probe_on && static_cast<i32>(sz3) >= p.dome_probe_thr) gte_side_dome_probe(sz3);
    // Screen position in 16.16.
    i64 sx, sy;
    const bool pose_projection = !defaults && p.pose_projection && sz3 != 0;
    if (pose_projection) {
        i64 qx = div_trunc(static_cast<i64>(p.pose[15]) * s->IR[1], sz3);
        i64 qy = div_trunc(static_cast<i64>(p.pose[16]) * s->IR[2], sz3);
        if (p.pose[14] != 0) {
            qx = div_trunc(qx * h, p.pose[14]);
            qy = div_trunc(qy * h, p.pose[14]);
        }
        sx = static_cast<i64>(s->OFX) + p.pose[17] + qx;
        sy = static_cast<i64>(s->OFY) + p.pose[18] + qy;
    } else {
        i64 px = static_cast<i64>(s->IR[1]) * q;
        if (k.num != k.den) px = static_cast<i64>(static_cast<__int128>(px) * k.num / k.den);
        sx = static_cast<i64>(s->OFX) + px;
        sy = static_cast<i64>(s->OFY) + static_cast<i64>(s->IR[2]) * q;
    }
    flag_mac0(s, sx);
    flag_mac0(s, sy);
    i64 sx2 = sx >> 16, sy2 = sy >> 16;
    if (sx2 < -0x400) { sx2 = -0x400; s->FLAG |= GTE_FLAG_SX2; }
    else if (sx2 > 0x3FF) { sx2 = 0x3FF; s->FLAG |= GTE_FLAG_SX2; }
    if (sy2 < -0x400) { sy2 = -0x400; s->FLAG |= GTE_FLAG_SY2; }
    else if (sy2 > 0x3FF) { sy2 = 0x3FF; s->FLAG |= GTE_FLAG_SY2; }
    s->SXY[0] = s->SXY[1];
    s->SXY[1] = s->SXY[2];
    s->SXY[2] = s->SXY[3] = (static_cast<u32>(sx2) & 0xFFFFu) | (static_cast<u32>(sy2) << 16);
    if (s_notes && g_pgxp_active) {
        auto clamp28 = [](i64 w) -> i32 { return static_cast<i32>(w < -0x10000000 ? -0x10000000 : w > 0x0FFFFFFF ? 0x0FFFFFFF : w); };
        i32 px = clamp28(sx), py = clamp28(sy);
        if (pose_projection) {
            pgxp_gte_push_sxy(px, py, static_cast<u16>(sz3), s->SXY[2]);
        } else {
            if (pgxp_preserve_projection()) {
                i32 ppx, ppy;
                if (pgxp_project_precise(x, y, z, sh, s->IR[1], s->IR[2], static_cast<int>(sz3), h, s->OFX, s->OFY, k.num,
                                         k.den, &ppx, &ppy) &&
                    pgxp_ppp_accept(ppx, ppy, s->SXY[2])) {
                    px = ppx;
                    py = ppy;
                }
            }
            pgxp_gte_push_sxy(px, py, static_cast<u16>(sz3), s->SXY[2]);
            if (pgxp_projection_tracking() && sh == 12 && !lm) {
                double f = 1.0;
                if (k.x_scaled) f = static_cast<double>(p.ws_xnum) / p.ws_xden;
                else if (p.dome_on && p.dome_num != p.dome_den && !gpu_ws_present_native_43() &&
                         static_cast<i32>(sz3) >= p.far_threshold)
                    f = static_cast<double>(p.dome_num) / p.dome_den;
                const double w = static_cast<double>(z >> 12);
                const float rec[4] = {
                    static_cast<float>(w * s->OFX / 65536.0 + static_cast<double>(s->MAC[1]) * h * f),
                    static_cast<float>(w * s->OFY / 65536.0 + static_cast<double>(s->MAC[2]) * h),
                    static_cast<float>(w), static_cast<float>(h / 2.0)};
                pgxp_gte_set_projection(rec);
            }
        }
    }
    if (s_notes && g_gte_geom_on && gte_side_geom_enabled() && sx2 >= -1023 && sx2 <= 1022 && sy2 >= -1023 && sy2 <= 1022)
        gte_side_geom_record(static_cast<i32>(sx2), static_cast<i32>(sy2), sx, sy);
    if (last) {
        const i64 mac0 = q * s->DQA + s->DQB;
        flag_mac0(s, mac0);
        s->MAC[0] = low32(mac0);
        const i64 ir0 = mac0 >> 12;
        if (ir0 < 0) { s->IR[0] = 0; s->FLAG |= GTE_FLAG_IR0; }
        else if (ir0 > 0x1000) { s->IR[0] = 0x1000; s->FLAG |= GTE_FLAG_IR0; }
        else s->IR[0] = static_cast<i16>(ir0);
    }
}
}  // namespace

void gte_nclip(GTEState* s, u32) {
    const i64 sx0 = static_cast<i16>(s->SXY[0]), sy0 = static_cast<i16>(s->SXY[0] >> 16);
    const i64 sx1 = static_cast<i16>(s->SXY[1]), sy1 = static_cast<i16>(s->SXY[1] >> 16);
    const i64 sx2 = static_cast<i16>(s->SXY[2]), sy2 = static_cast<i16>(s->SXY[2] >> 16);
    const i64 area = sx0 * (sy1 - sy2) + sx1 * (sy2 - sy0) + sx2 * (sy0 - sy1);
    flag_mac0(s, area);
    i32 m = low32(area);
    if (s_notes) m = gte_side_nclip_after(s, m);
    s->MAC[0] = m;
}

namespace {
void average_depth(GTEState* s, i64 zsf, i64 sum) {
    const i64 v = zsf * sum;
    flag_mac0(s, v);
    s->MAC[0] = low32(v);
    const i64 otz = v >> 12;
    if (otz < 0) { s->OTZ = 0; s->FLAG |= GTE_FLAG_SZ; }
    else if (otz > 0xFFFF) { s->OTZ = 0xFFFF; s->FLAG |= GTE_FLAG_SZ; }
    else s->OTZ = static_cast<u16>(otz);
}
void avsz3_body(GTEState* s) { average_depth(s, s->ZSF3, static_cast<i64>(s->SZ[1]) + s->SZ[2] + s->SZ[3]); }
void avsz4_body(GTEState* s) {
    average_depth(s, s->ZSF4, static_cast<i64>(s->SZ[0]) + s->SZ[1] + s->SZ[2] + s->SZ[3]);
}
}  // namespace

void gte_ncs_internal(GTEState* s, const i16* v, u32 command) {
    light_transform(s, v, command);
    light_color(s, command);
    push_colour(s);
}
void gte_nccs_internal(GTEState* s, const i16* v, u32 command) {
    light_transform(s, v, command);
    light_color(s, command);
    color_output(s, command);
}
void gte_ncds_internal(GTEState* s, const i16* v, u32 command) {
    light_transform(s, v, command);
    light_color(s, command);
    depth_cue_from_mac(s, rgb_ir16(s, 1), rgb_ir16(s, 2), rgb_ir16(s, 3), command);
    push_colour(s);
}

void gte_cdp(GTEState* s, u32 command) {
    light_color(s, command);
    depth_cue_from_mac(s, rgb_ir16(s, 1), rgb_ir16(s, 2), rgb_ir16(s, 3), command);
    push_colour(s);
}
void gte_dpcs(GTEState* s, u32 command) {
    depth_cue_from_mac(s, static_cast<i64>(s->RGBC[0]) << 16, static_cast<i64>(s->RGBC[1]) << 16,
                       static_cast<i64>(s->RGBC[2]) << 16, command);
    push_colour(s);
}
void gte_dpct(GTEState* s, u32 command) {
    for (int n = 0; n < 3; ++n) {
        const u32 c = s->RGB[0];
        depth_cue_from_mac(s, static_cast<i64>(c & 0xFFu) << 16, static_cast<i64>((c >> 8) & 0xFFu) << 16,
                           static_cast<i64>((c >> 16) & 0xFFu) << 16, command);
        push_colour(s);
    }
}
void gte_dpcl(GTEState* s, u32 command) {
    depth_cue_from_mac(s, rgb_ir16(s, 1), rgb_ir16(s, 2), rgb_ir16(s, 3), command);
    push_colour(s);
}
void gte_intpl(GTEState* s, u32 command) {
    depth_cue_from_mac(s, static_cast<i64>(s->IR[1]) * 4096, static_cast<i64>(s->IR[2]) * 4096,
                       static_cast<i64>(s->IR[3]) * 4096, command);
    push_colour(s);
}

void gte_mvmva(GTEState* s, u32 command) {
    const int sh = gte_cmd_sh(command);
    const bool lm = gte_cmd_lm(command);
    const u32 mx = gte_cmd_mx(command), vs = gte_cmd_v(command), cv = gte_cmd_cv(command);
    i16 m[9];
    switch (mx) {
    case 0: for (int i = 0; i < 9; ++i) m[i] = s->RT[i]; break;
    case 1: for (int i = 0; i < 9; ++i) m[i] = s->LLM[i]; break;
    case 2: for (int i = 0; i < 9; ++i) m[i] = s->LCM[i]; break;
    default: {
        const i32 r = static_cast<i32>(s->RGBC[0]) << 4;
        m[0] = static_cast<i16>(-r);
        m[1] = static_cast<i16>(r);
        m[2] = s->IR[0];
        m[3] = m[4] = m[5] = s->RT[2];
        m[6] = m[7] = m[8] = s->RT[4];
        break;
    }
    }
    i16 v[3];
    if (vs < 3) {
        for (int i = 0; i < 3; ++i) v[i] = s->V[vs][i];
    } else {
        for (int i = 0; i < 3; ++i) v[i] = s->IR[i + 1];
    }
    i64 t[3] = {0, 0, 0};
    const i32* tr = cv == 0 ? s->TR : cv == 1 ? s->BK : cv == 2 ? s->FC : nullptr;
    if (tr)
        for (int i = 0; i < 3; ++i) t[i] = static_cast<i64>(tr[i]) * 4096;
    for (int i = 1; i <= 3; ++i) {
        const i16* row = &m[(i - 1) * 3];
        if (cv == 2) {
            // The far-colour translation: the first term only sets flags.
            const i64 b = check44(s, i, t[i - 1] + static_cast<i64>(row[0]) * v[0]);
            const i64 bs = b >> sh;
            if (bs < -0x8000 || bs > 0x7FFF) s->FLAG |= 1u << (25 - i);
            const i64 a = trunc44(static_cast<i64>(row[1]) * v[1] + static_cast<i64>(row[2]) * v[2]);
            s->MAC[i] = low32(a >> sh);
            s->IR[i] = sat_ir(s, i, s->MAC[i], lm);
        } else {
            i64 a = check44(s, i, t[i - 1] + static_cast<i64>(row[0]) * v[0]);
            a = check44(s, i, a + static_cast<i64>(row[1]) * v[1]);
            a = check44(s, i, a + static_cast<i64>(row[2]) * v[2]);
            s->MAC[i] = low32(a >> sh);
            s->IR[i] = sat_ir(s, i, s->MAC[i], lm);
        }
    }
    finish_flag(s);
    if (s_notes && g_pgxp_active) {
        PgxpMvmvaRecord rec{};
        rec.mx = mx;
        rec.v = vs;
        rec.cv = cv;
        rec.sh = static_cast<u32>(sh);
        for (int i = 0; i < 9; ++i) rec.m[i] = m[i];
        for (int i = 0; i < 3; ++i) {
            rec.vec[i] = v[i];
            rec.t[i] = t[i];
            rec.mac[i] = s->MAC[i + 1];
            rec.ir[i] = s->IR[i + 1];
        }
        rec.flag = s->FLAG;
        pgxp_gte_mvmva(&rec);
    }
}

void gte_sqr(GTEState* s, u32 command) {
    const int sh = gte_cmd_sh(command);
    const bool lm = gte_cmd_lm(command);
    for (int i = 1; i <= 3; ++i) {
        const i64 v = static_cast<i64>(s->IR[i]) * s->IR[i];
        s->MAC[i] = low32(v >> sh);
        s->IR[i] = sat_ir(s, i, s->MAC[i], lm);
    }
}

void gte_op(GTEState* s, u32 command) {
    const int sh = gte_cmd_sh(command);
    const bool lm = gte_cmd_lm(command);
    const i64 d1 = s->RT[0], d2 = s->RT[4], d3 = s->RT[8];
    const i64 ir1 = s->IR[1], ir2 = s->IR[2], ir3 = s->IR[3];
    const i64 v[3] = {d2 * ir3 - d3 * ir2, d3 * ir1 - d1 * ir3, d1 * ir2 - d2 * ir1};
    for (int i = 1; i <= 3; ++i) {
        s->MAC[i] = low32(v[i - 1] >> sh);
        s->IR[i] = sat_ir(s, i, s->MAC[i], lm);
    }
}

void gte_gpf(GTEState* s, u32 command) {
    const int sh = gte_cmd_sh(command);
    const bool lm = gte_cmd_lm(command);
    for (int i = 1; i <= 3; ++i) {
        const i64 v = static_cast<i64>(s->IR[i]) * s->IR[0];
        s->MAC[i] = low32(v >> sh);
        s->IR[i] = sat_ir(s, i, s->MAC[i], lm);
    }
    push_colour(s);
}

void gte_gpl(GTEState* s, u32 command) {
    const int sh = gte_cmd_sh(command);
    const bool lm = gte_cmd_lm(command);
    for (int i = 1; i <= 3; ++i) {
        const i64 v = static_cast<i64>(s->MAC[i]) * (i64{1} << sh) + static_cast<i64>(s->IR[i]) * s->IR[0];
        s->MAC[i] = low32(v >> sh);
        s->IR[i] = sat_ir(s, i, s->MAC[i], lm);
    }
    push_colour(s);
}

bool gte_run_command(GTEState* s, u32 command, bool notes) {
    const u32 op = gte_cmd_opcode(command);
    if (!gte_opcode_defined(op)) return false;
    s_notes = notes && !g_gte_replay_sandbox;
    s->FLAG = 0;
    switch (op) {
    case GTE_OP_RTPS: {
        if (s_notes) psx_ws_note_gte_project(1);
        const ProjectionContext ctx = projection_context(s);
        rtps_vertex(s, s->V[0], true, command, ctx);
        break;
    }
    case GTE_OP_RTPT: {
        if (s_notes) psx_ws_note_gte_project(3);
        const ProjectionContext ctx = projection_context(s);
        rtps_vertex(s, s->V[0], false, command, ctx);
        rtps_vertex(s, s->V[1], false, command, ctx);
        rtps_vertex(s, s->V[2], true, command, ctx);
        break;
    }
    case GTE_OP_NCLIP: gte_nclip(s, command); break;
    case GTE_OP_OP: gte_op(s, command); break;
    case GTE_OP_DPCS: gte_dpcs(s, command); break;
    case GTE_OP_INTPL: gte_intpl(s, command); break;
    case GTE_OP_MVMVA: gte_mvmva(s, command); break;
    case GTE_OP_NCDS: gte_ncds_internal(s, s->V[0], command); break;
    case GTE_OP_CDP: gte_cdp(s, command); break;
    case GTE_OP_NCDT: for (int i = 0; i < 3; ++i) gte_ncds_internal(s, s->V[i], command); break;
    case GTE_OP_NCCS: gte_nccs_internal(s, s->V[0], command); break;
    case GTE_OP_CC:
        light_color(s, command);
        color_output(s, command);
        break;
    case GTE_OP_NCS: gte_ncs_internal(s, s->V[0], command); break;
    case GTE_OP_NCT: for (int i = 0; i < 3; ++i) gte_ncs_internal(s, s->V[i], command); break;
    case GTE_OP_SQR: gte_sqr(s, command); break;
    case GTE_OP_DPCL: gte_dpcl(s, command); break;
    case GTE_OP_DPCT: gte_dpct(s, command); break;
    case GTE_OP_AVSZ3: avsz3_body(s); break;
    case GTE_OP_AVSZ4: avsz4_body(s); break;
    case GTE_OP_GPF: gte_gpf(s, command); break;
    case GTE_OP_GPL: gte_gpl(s, command); break;
    case GTE_OP_NCCT: for (int i = 0; i < 3; ++i) gte_nccs_internal(s, s->V[i], command); break;
    default: break;
    }
    finish_flag(s);
    if (notes) pgxp_gte_op_end(op);
    s_notes = false;
    return true;
}

namespace {
template <void (*Body)(GTEState*, u32)>
u32 wrapped(GTEState* s, u32 command) {
    s->FLAG = 0;
    Body(s, command);
    finish_flag(s);
    return s->FLAG;
}
void rtps_body(GTEState* s, u32 c) { gte_rtps_internal(s, s->V[0], true, c); }
void rtpt_body(GTEState* s, u32 c) {
    const ProjectionContext ctx = projection_context(s);
    rtps_vertex(s, s->V[0], false, c, ctx);
    rtps_vertex(s, s->V[1], false, c, ctx);
    rtps_vertex(s, s->V[2], true, c, ctx);
}
void nccs_body(GTEState* s, u32 c) { gte_nccs_internal(s, s->V[0], c); }
void ncct_body(GTEState* s, u32 c) { for (int i = 0; i < 3; ++i) gte_nccs_internal(s, s->V[i], c); }
void ncs_body(GTEState* s, u32 c) { gte_ncs_internal(s, s->V[0], c); }
void nct_body(GTEState* s, u32 c) { for (int i = 0; i < 3; ++i) gte_ncs_internal(s, s->V[i], c); }
void ncds_body(GTEState* s, u32 c) { gte_ncds_internal(s, s->V[0], c); }
void ncdt_body(GTEState* s, u32 c) { for (int i = 0; i < 3; ++i) gte_ncds_internal(s, s->V[i], c); }
void cc_body(GTEState* s, u32 c) {
    light_color(s, c);
    color_output(s, c);
}
void avsz3_cmd(GTEState* s, u32) { avsz3_body(s); }
void avsz4_cmd(GTEState* s, u32) { avsz4_body(s); }
}  // namespace

u32 gte_rtps(GTEState* s, u32 c) { return wrapped<rtps_body>(s, c); }
u32 gte_rtpt(GTEState* s, u32 c) { return wrapped<rtpt_body>(s, c); }
u32 gte_nccs(GTEState* s, u32 c) { return wrapped<nccs_body>(s, c); }
u32 gte_ncct(GTEState* s, u32 c) { return wrapped<ncct_body>(s, c); }
u32 gte_ncs(GTEState* s, u32 c) { return wrapped<ncs_body>(s, c); }
u32 gte_nct(GTEState* s, u32 c) { return wrapped<nct_body>(s, c); }
u32 gte_ncds(GTEState* s, u32 c) { return wrapped<ncds_body>(s, c); }
u32 gte_ncdt(GTEState* s, u32 c) { return wrapped<ncdt_body>(s, c); }
u32 gte_cc(GTEState* s, u32 c) { return wrapped<cc_body>(s, c); }
u32 gte_avsz3(GTEState* s, u32 c) { return wrapped<avsz3_cmd>(s, c); }
u32 gte_avsz4(GTEState* s, u32 c) { return wrapped<avsz4_cmd>(s, c); }

}  // namespace Corvane::GTE

// ---- projection settings ---------------------------------------------------

namespace {
bool s_fov_netplay_warned = false;
}  // namespace

void gte_set_fov_scale(int num, int den) {
    if (num <= 0 || den <= 0) num = den = 1;
    g_gte_proj.h_num = static_cast<u32>(num);
    g_gte_proj.h_den = static_cast<u32>(den);
    gte_projection_settings_changed();
}

void gte_set_fov_factor(double f) {
    constexpr double k_fov_num = 1000.0;
    if (!(f > 0.0) || f == 1.0) {
        gte_set_fov_scale(1, 1);
        return;
    }
    int den = static_cast<int>(std::lround(k_fov_num * f));
    if (den < 2) den = 1;
    gte_set_fov_scale(static_cast<int>(k_fov_num), den);
}

void gte_set_display_aspect(int w, int h) {
    if (w <= 0 || h <= 0) {
        g_gte_proj.ws_xnum = g_gte_proj.ws_xden = 1;
        gte_projection_settings_changed();
        return;
    }
    const u64 n = 4ull * static_cast<u32>(h), d = 3ull * static_cast<u32>(w);
    u64 a = n, b = d;
    while (b) {
        const u64 t = a % b;
        a = b;
        b = t;
    }
    // Reduced by the greatest common divisor; a fraction that still needs
    // more than 32 bits (no real display) counts as 1/1.
    const bool fits = n / a <= 0xFFFFFFFFull && d / a <= 0xFFFFFFFFull;
    g_gte_proj.ws_xnum = fits ? static_cast<u32>(n / a) : 1u;
    g_gte_proj.ws_xden = fits ? static_cast<u32>(d / a) : 1u;
    gte_projection_settings_changed();
}

u32 gte_h_scaled(u32 h) {
    const GteProjectionSettings& p = g_gte_proj;
    if (p.h_num == p.h_den || h == 0) return h;
    if (psx_netplay_active()) {
        if (!s_fov_netplay_warned) {
            s_fov_netplay_warned = true;
            std::fputs("corvane: fov_scale ignored while netplay is active\n", stderr);
        }
        return h;
    }
    const u64 prod = static_cast<u64>(h) * p.h_num;
    if (prod < p.h_den) return 1;
    const u64 q = prod / p.h_den;
    return q >= 0xFFFFu ? 0xFFFFu : static_cast<u32>(q);
}
