// The hot commands on their ordinary path: RTPS/RTPT with every projection
// setting at its default and no precision or side-table notes to make, and
// NCCS/NCCT, when translation or background colour are below 2^30 (so
// that no 44-bit accumulation can overflow). They unpack just the registers they read into locals, compute
// each vertex without touching memory (so the three vertices of RTPT and
// NCCT overlap in the processor), and pack only what they change. Results
// and FLAG bits are the same as the general commands' (the randomized
// comparison runs through both).
#include "runtime/core/gte_internal.h"

namespace Corvane::GTE {
namespace {

inline i16 lo16(u32 v) { return static_cast<i16>(v & 0xFFFFu); }
inline i16 hi16(u32 v) { return static_cast<i16>(v >> 16); }
inline i32 low32(i64 v) { return static_cast<i32>(static_cast<u32>(static_cast<u64>(v))); }
inline u32 f_mac0(i64 v) {
    if (__builtin_expect(static_cast<u64>(v + 0x80000000ll) <= 0xFFFFFFFFull, 1)) return 0;
    return v > 0 ? GTE_FLAG_MAC0_POS : GTE_FLAG_MAC0_NEG;
}
inline i32 sat_ir(int i, i32 v, i32 lo, u32* flag) {
    if (__builtin_expect(static_cast<u32>(v) - static_cast<u32>(lo) <= static_cast<u32>(0x7FFF - lo), 1)) return v;
    *flag |= 1u << (25 - i);
    return v < lo ? lo : 0x7FFF;
}

struct Projection {
    i32 mac[3];
    i32 ir[3];
    u32 sz3;
    u32 sxy;
    i64 q;
    u32 flag;
};

struct ProjectionInputs {
    i64 rt[9];
    i64 tr[3];
    i64 ofx, ofy;
    u32 h;
};

// With |TR| < 2^30 every partial sum stays below 2^42 + 3 * 2^30 < 2^43:
// the accumulation can neither overflow nor need truncating.
template <int Sh, bool Lm>
[[gnu::always_inline]] inline Projection project(const ProjectionInputs& in, i64 vx, i64 vy, i64 vz) {
    constexpr i32 lo = Lm ? 0 : -0x8000;
    Projection o;
    u32 f = 0;
    i64 r[3];
    #pragma GCC unroll 4
    for (int i = 0; i < 3; ++i)
        r[i] = in.tr[i] * 4096 + in.rt[i * 3] * vx + in.rt[i * 3 + 1] * vy + in.rt[i * 3 + 2] * vz;
    #pragma GCC unroll 4
    for (int i = 0; i < 3; ++i) o.mac[i] = low32(r[i] >> Sh);
    o.ir[0] = sat_ir(1, o.mac[0], lo, &f);
    o.ir[1] = sat_ir(2, o.mac[1], lo, &f);
    const i32 m3 = o.mac[2];
    o.ir[2] = m3 < lo ? lo : m3 > 0x7FFF ? 0x7FFF : m3;
    const i64 z12 = r[2] >> 12;
    if (static_cast<u64>(z12 + 0x8000) > 0xFFFFu) f |= GTE_FLAG_IR3;
    u32 sz3;
    if (__builtin_expect(static_cast<u64>(z12) <= 0xFFFFu, 1)) {
        sz3 = static_cast<u32>(z12);
    } else {
        sz3 = z12 < 0 ? 0u : 0xFFFFu;
        f |= GTE_FLAG_SZ;
    }
    bool overflow;
    const i64 q = gte_divide_inline(in.h, sz3, &overflow);
    if (overflow) f |= GTE_FLAG_DIV;
    const i64 sx = in.ofx + o.ir[0] * q;
    const i64 sy = in.ofy + o.ir[1] * q;
    f |= f_mac0(sx) | f_mac0(sy);
    i64 sx2 = sx >> 16, sy2 = sy >> 16;
    if (static_cast<u64>(sx2 + 0x400) > 0x7FFu) {
        sx2 = sx2 < 0 ? -0x400 : 0x3FF;
        f |= GTE_FLAG_SX2;
    }
    if (static_cast<u64>(sy2 + 0x400) > 0x7FFu) {
        sy2 = sy2 < 0 ? -0x400 : 0x3FF;
        f |= GTE_FLAG_SY2;
    }
    o.sz3 = sz3;
    o.sxy = (static_cast<u32>(sx2) & 0xFFFFu) | (static_cast<u32>(sy2) << 16);
    o.q = q;
    o.flag = f;
    return o;
}

inline u32 depth_cue(const u32* c, i64 q, u32* d) {
    u32 f = 0;
    const i64 mac0 = q * lo16(c[27]) + static_cast<i32>(c[28]);
    f |= f_mac0(mac0);
    d[24] = static_cast<u32>(low32(mac0));
    i64 ir0 = mac0 >> 12;
    if (static_cast<u64>(ir0) > 0x1000u) {
        ir0 = ir0 < 0 ? 0 : 0x1000;
        f |= GTE_FLAG_IR0;
    }
    d[8] = static_cast<u32>(ir0);
    return f;
}

inline void store_mac_ir(u32* d, const i32* mac, const i32* ir) {
    #pragma GCC unroll 4
    for (int i = 0; i < 3; ++i) {
        d[25 + i] = static_cast<u32>(mac[i]);
        d[9 + i] = static_cast<u32>(ir[i]);
    }
    d[28] = d[29] = gte_derived_colour(ir[0], ir[1], ir[2]);
}

inline u32 summary(u32 f) { return (f & GTE_FLAG_ERROR_MASK) ? (f | GTE_FLAG_ERROR) : f; }

template <bool Triple, int Sh, bool Lm>
void rtp(u32* d, u32* c) {
    ProjectionInputs in;
    #pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        in.rt[2 * i] = lo16(c[i]);
        in.rt[2 * i + 1] = hi16(c[i]);
    }
    in.rt[8] = lo16(c[4]);
    #pragma GCC unroll 4
    for (int i = 0; i < 3; ++i) in.tr[i] = static_cast<i32>(c[5 + i]);
    in.ofx = static_cast<i32>(c[24]);
    in.ofy = static_cast<i32>(c[25]);
    in.h = c[26] & 0xFFFFu;
    u32 f;
    const Projection* last;
    Projection p[3];
    if constexpr (Triple) {
        p[0] = project<Sh, Lm>(in, lo16(d[0]), hi16(d[0]), lo16(d[1]));
        p[1] = project<Sh, Lm>(in, lo16(d[2]), hi16(d[2]), lo16(d[3]));
        p[2] = project<Sh, Lm>(in, lo16(d[4]), hi16(d[4]), lo16(d[5]));
        d[16] = d[19] & 0xFFFFu;
        d[17] = p[0].sz3;
        d[18] = p[1].sz3;
        d[19] = p[2].sz3;
        d[12] = p[0].sxy;
        d[13] = p[1].sxy;
        d[14] = d[15] = p[2].sxy;
        f = p[0].flag | p[1].flag | p[2].flag;
        last = &p[2];
    } else {
        p[0] = project<Sh, Lm>(in, lo16(d[0]), hi16(d[0]), lo16(d[1]));
        d[16] = d[17] & 0xFFFFu;
        d[17] = d[18] & 0xFFFFu;
        d[18] = d[19] & 0xFFFFu;
        d[19] = p[0].sz3;
        d[12] = d[13];
        d[13] = d[14];
        d[14] = d[15] = p[0].sxy;
        f = p[0].flag;
        last = &p[0];
    }
    f |= depth_cue(c, last->q, d);
    store_mac_ir(d, last->mac, last->ir);
    c[31] = summary(f);
}

}  // namespace

bool gte_fast_rtp(u32* d, u32* c, u32 command, bool triple) {
    #pragma GCC unroll 4
    for (int i = 0; i < 3; ++i)
        if (static_cast<u32>(c[5 + i] + 0x40000000u) >= 0x80000000u) return false;  // |TR| >= 2^30
    using Fn = void (*)(u32*, u32*);
    static constexpr Fn k_variants[8] = {rtp<false, 0, false>, rtp<false, 0, true>, rtp<false, 12, false>,
                                         rtp<false, 12, true>,  rtp<true, 0, false>,  rtp<true, 0, true>,
                                         rtp<true, 12, false>,  rtp<true, 12, true>};
    const u32 k = (triple ? 4u : 0u) | (gte_cmd_sh(command) ? 2u : 0u) | (gte_cmd_lm(command) ? 1u : 0u);
    k_variants[k](d, c);
    return true;
}

namespace {

struct ColourInputs {
    i64 llm[9], lcm[9], bk[3];
    i64 rgb[3];
    u32 code;
    int sh;
    i32 lo;
};

// NCCS on one vector: light, light colour, colour output. Returns the
// colour word pushed; mac and ir receive the final MAC1..3 and IR1..3.
[[gnu::always_inline]] inline u32 nccs(const ColourInputs& in, i64 vx, i64 vy, i64 vz, i32* mac, i32* ir, u32* flag) {
    // Three 16-bit products never reach 2^43, nor (with |BK| < 2^30) does
    // the light-colour sum: no overflow flags, no truncation.
    u32 f = 0;
    i64 ir1[3];
    #pragma GCC unroll 4
    for (int i = 0; i < 3; ++i) {
        const i64 s = in.llm[i * 3] * vx + in.llm[i * 3 + 1] * vy + in.llm[i * 3 + 2] * vz;
        ir1[i] = sat_ir(i + 1, low32(s >> in.sh), in.lo, &f);
    }
    i64 ir2[3];
    #pragma GCC unroll 4
    for (int i = 0; i < 3; ++i) {
        const i64 a = in.bk[i] * 4096 + in.lcm[i * 3] * ir1[0] + in.lcm[i * 3 + 1] * ir1[1] + in.lcm[i * 3 + 2] * ir1[2];
        ir2[i] = sat_ir(i + 1, low32(a >> in.sh), in.lo, &f);
    }
    u32 colour = in.code;
    #pragma GCC unroll 4
    for (int i = 0; i < 3; ++i) {
        mac[i] = low32((in.rgb[i] * ir2[i] * 16) >> in.sh);
        ir[i] = sat_ir(i + 1, mac[i], in.lo, &f);
        i32 c = mac[i] >> 4;
        if (static_cast<u32>(c) > 255u) {
            c = c < 0 ? 0 : 255;
            f |= GTE_FLAG_R >> i;
        }
        colour |= static_cast<u32>(c) << (8 * i);
    }
    *flag |= f;
    return colour;
}

}  // namespace

bool gte_fast_ncc(u32* d, u32* c, u32 command, bool triple) {
    #pragma GCC unroll 4
    for (int i = 0; i < 3; ++i)
        if (static_cast<u32>(c[13 + i] + 0x40000000u) >= 0x80000000u) return false;  // |BK| >= 2^30
    ColourInputs in;
    #pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        in.llm[2 * i] = lo16(c[8 + i]);
        in.llm[2 * i + 1] = hi16(c[8 + i]);
        in.lcm[2 * i] = lo16(c[16 + i]);
        in.lcm[2 * i + 1] = hi16(c[16 + i]);
    }
    in.llm[8] = lo16(c[12]);
    in.lcm[8] = lo16(c[20]);
    #pragma GCC unroll 4
    for (int i = 0; i < 3; ++i) {
        in.bk[i] = static_cast<i32>(c[13 + i]);
        in.rgb[i] = (d[6] >> (8 * i)) & 0xFFu;
    }
    in.code = d[6] & 0xFF000000u;
    in.sh = gte_cmd_sh(command);
    in.lo = gte_cmd_lm(command) ? 0 : -0x8000;
    u32 f = 0;
    i32 mac[3], ir[3];
    if (triple) {
        const u32 c0 = nccs(in, lo16(d[0]), hi16(d[0]), lo16(d[1]), mac, ir, &f);
        const u32 c1 = nccs(in, lo16(d[2]), hi16(d[2]), lo16(d[3]), mac, ir, &f);
        const u32 c2 = nccs(in, lo16(d[4]), hi16(d[4]), lo16(d[5]), mac, ir, &f);
        d[20] = c0;
        d[21] = c1;
        d[22] = c2;
    } else {
        const u32 c0 = nccs(in, lo16(d[0]), hi16(d[0]), lo16(d[1]), mac, ir, &f);
        d[20] = d[21];
        d[21] = d[22];
        d[22] = c0;
    }
    store_mac_ir(d, mac, ir);
    c[31] = summary(f);
    return true;
}

}  // namespace Corvane::GTE
