// Precision tracking along guest instructions: the hooks that compiled code
// and the interpreter call after loads, stores, ALU instructions,
// multiplies and divides and coprocessor-2 moves. Without CPU mode records
// travel through moves, loads, stores and bitwise operations that leave a
// coordinate's low 11 bits alone; CPU mode adds half-word sums, shifts by 16
// and real-valued scalars.
#include <cmath>

#include "runtime/core/pgxp_internal.h"

namespace {

enum : u32 {
    OP_SPECIAL = 0x00, OP_ADDI = 0x08, OP_ADDIU = 0x09, OP_ANDI = 0x0C, OP_ORI = 0x0D, OP_XORI = 0x0E, OP_LUI = 0x0F,
    OP_COP2 = 0x12, OP_LB = 0x20, OP_LH = 0x21, OP_LWL = 0x22, OP_LW = 0x23, OP_LBU = 0x24, OP_LHU = 0x25,
    OP_LWR = 0x26, OP_SB = 0x28, OP_SH = 0x29, OP_SWL = 0x2A, OP_SW = 0x2B, OP_SWR = 0x2E, OP_LWC2 = 0x32,
    OP_SWC2 = 0x3A,
};
enum : u32 {
    FN_SLL = 0x00, FN_SRL = 0x02, FN_SRA = 0x03, FN_SLLV = 0x04, FN_SRLV = 0x06, FN_SRAV = 0x07, FN_MFHI = 0x10,
    FN_MTHI = 0x11, FN_MFLO = 0x12, FN_MTLO = 0x13, FN_MULT = 0x18, FN_MULTU = 0x19, FN_DIV = 0x1A, FN_DIVU = 0x1B,
    FN_ADD = 0x20, FN_ADDU = 0x21, FN_SUB = 0x22, FN_SUBU = 0x23, FN_AND = 0x24, FN_OR = 0x25, FN_XOR = 0x26,
    FN_NOR = 0x27,
};
constexpr u32 k_hi = 32, k_lo = 33;

inline u32 f_rs(u32 i) { return (i >> 21) & 31u; }
inline u32 f_rt(u32 i) { return (i >> 16) & 31u; }
inline u32 f_rd(u32 i) { return (i >> 11) & 31u; }
inline u32 f_sa(u32 i) { return (i >> 6) & 31u; }
inline u32 lo16(u32 v) { return v & 0xFFFFu; }
inline u32 hi16(u32 v) { return v >> 16; }
inline i32 half_fixed(u32 half) { return static_cast<i32>(half << 16); }  // signed half in 16.16
inline i32 high_fixed(u32 v) { return static_cast<i32>(v & 0xFFFF0000u); }
inline i32 wrap_add(i32 a, i32 b) { return static_cast<i32>(static_cast<u32>(a) + static_cast<u32>(b)); }
inline i32 wrap_sub(i32 a, i32 b) { return static_cast<i32>(static_cast<u32>(a) - static_cast<u32>(b)); }

inline bool is16(u32 v) { return (v >> 16) == 0 || (v >> 15) == 0x1FFFFu; }

inline bool scalar_current(const PgxpScalar& s) { return s.generation != 0 && s.generation == g_pgxp_gen; }
inline void drop(PgxpScalar& s) { s.generation = 0; }
inline void set_scalar(PgxpScalar& s, double v, u32 raw) { s = PgxpScalar{v, raw, g_pgxp_gen}; }

// Copy of a record validated against raw, or a plain record.
PGXPValue copy_or_plain(PGXPValue* src, u32 raw) {
    if (src && pgxp_current(*src)) {
        pgxp_validate(src, raw);
        return *src;
    }
    return pgxp_plain(raw);
}

struct Scalar {
    double v;
    bool valid;
};
Scalar gpr_scalar(u32 r, u32 value) {
    if (r == 0) return {0.0, false};
    const PgxpScalar& s = g_pgxp_gpr_s[r];
    if (scalar_current(s) && s.raw == value) return {s.value, true};
    const PGXPValue& p = g_pgxp_gpr[r];
    if (pgxp_current(p) && p.raw == value && (p.flags & 3u) == 3u && is16(value) && p.y == high_fixed(value)) {
        double x = p.x / 65536.0;
        if ((value >> 16) == 0 && (value & 0x8000u)) x += 65536.0;
        return {x, true};
    }
    return {static_cast<double>(static_cast<i32>(value)), false};
}

// Half h (0 low, 1 high) of a record: valid for the operand's half?
inline bool half_matches(const PGXPValue& s, int h, u32 operand) {
    if (!pgxp_current(s)) return false;
    if (h == 0) return (s.flags & PGXP_F_X) && lo16(s.raw) == lo16(operand);
    return (s.flags & PGXP_F_Y) && hi16(s.raw) == hi16(operand);
}
inline u16 derived_bits(const PGXPValue& s, u32 operand) {
    u16 f = 0;
    if (half_matches(s, 0, operand) && (s.flags & PGXP_F_XROUND)) f |= PGXP_F_XROUND;
    if (half_matches(s, 1, operand) && (s.flags & PGXP_F_YROUND)) f |= PGXP_F_YROUND;
    return f;
}
inline bool has_depth(const PGXPValue* s) { return s && pgxp_current(*s) && (s->flags & PGXP_F_Z) && s->z != 0; }

// Carries half h of S (operand value op) into a result with half value r.
bool carry_field(const PGXPValue* s, int h, u32 op, u32 r, i32* comp, u16* flags) {
    if (!s || !half_matches(*s, h, op)) return false;
    const u32 oh = h ? hi16(op) : lo16(op);
    const u32 rh = h ? hi16(r) : lo16(r);
    if ((oh ^ rh) & 0x7FFu) return false;
    const i32 c = h ? s->y : s->x;
    const i32 half = static_cast<i16>(oh);
    const i64 d = static_cast<i64>(c) - static_cast<i64>(half) * 65536;
    const u16 round_bit = h ? PGXP_F_YROUND : PGXP_F_XROUND;
    if (s->flags & round_bit) {
        if (d < -0xFFFF || d > 0x1FFFF) return false;
    } else if (!pgxp_preserve_projection() || half < -1023 || half > 1022) {
        if ((c >> 16) != half) return false;
    } else if (d <= -4 * 65536 || d >= 5 * 65536) {
        return false;
    }
    *comp = wrap_add(c, half_fixed(rh - oh));
    *flags |= static_cast<u16>((h ? PGXP_F_Y : PGXP_F_X) | (s->flags & round_bit));
    return true;
}

PGXPValue alu_bitwise(const PGXPValue* a, u32 av, const PGXPValue* b, u32 bv, u32 r) {
    PGXPValue out = pgxp_plain(r);
    if (!has_depth(a) && has_depth(b)) {
        const PGXPValue* t = a;
        a = b;
        b = t;
        const u32 tv = av;
        av = bv;
        bv = tv;
    }
    int from[2] = {0, 0};  // 1 from a, 2 from b
    for (int h = 0; h < 2; ++h) {
        i32* comp = h ? &out.y : &out.x;
        if (carry_field(a, h, av, r, comp, &out.flags)) from[h] = 1;
        else if (carry_field(b, h, bv, r, comp, &out.flags)) from[h] = 2;
        else if ((h ? hi16(r) : lo16(r)) == 0) {
            *comp = 0;
            out.flags |= h ? PGXP_F_Y : PGXP_F_X;
        }
    }
    if (from[0] != 0 && from[0] == from[1]) {
        const PGXPValue* src = from[0] == 1 ? a : b;
        const PGXPValue* other = from[0] == 1 ? b : a;
        if (has_depth(src) && !(has_depth(other) && other->z == src->z)) {
            out.z = src->z;
            out.flags |= PGXP_F_Z;
        }
    }
    return out;
}

void keep_depth(PGXPValue* out, const PGXPValue& s, u32 sv) {
    out->z = s.z;
    out->flags |= PGXP_F_Z;
    (void)sv;
}
bool depth_source(const PGXPValue& s, u32 sv) {
    return pgxp_current(s) && (s.flags & 3u) == 3u && (s.flags & PGXP_F_Z) && s.z != 0 && s.raw == sv;
}

// The half-wise sum or difference of CPU mode; false when it does not apply.
bool halfwise(u32 rs, u32 a, u32 rt, u32 b, u32 result, bool sub, bool add_form, PGXPValue* out) {
    const i64 w = sub ? static_cast<i64>(lo16(a)) - lo16(b) : static_cast<i64>(lo16(a)) + lo16(b);
    if (w < 0 || w > 0xFFFF || static_cast<u32>(w) != lo16(result)) return false;
    if ((sub ? a - b : a + b) != result) return false;
    const PGXPValue* A = rs ? &g_pgxp_gpr[rs] : nullptr;
    const PGXPValue* B = rt ? &g_pgxp_gpr[rt] : nullptr;
    const bool any = (A && (half_matches(*A, 0, a) || half_matches(*A, 1, a))) ||
                     (B && (half_matches(*B, 0, b) || half_matches(*B, 1, b)));
    if (!any) return false;
    auto comp = [](const PGXPValue* s, int h, u32 v) -> i32 {
        if (s && half_matches(*s, h, v)) return h ? s->y : s->x;
        return h ? high_fixed(v) : half_fixed(lo16(v));
    };
    PGXPValue o = pgxp_plain(result);
    o.x = sub ? wrap_sub(comp(A, 0, a), comp(B, 0, b)) : wrap_add(comp(A, 0, a), comp(B, 0, b));
    o.y = sub ? wrap_sub(comp(A, 1, a), comp(B, 1, b)) : wrap_add(comp(A, 1, a), comp(B, 1, b));
    o.flags = static_cast<u16>(3u | (A ? derived_bits(*A, a) : 0) | (B ? derived_bits(*B, b) : 0));
    const bool b_depth = B && pgxp_current(*B) && (B->flags & PGXP_F_Z) && B->z != 0;
    if (A && depth_source(*A, a) && !b_depth) keep_depth(&o, *A, a);
    else if (add_form && B && depth_source(*B, b)) keep_depth(&o, *B, b);
    *out = o;
    return true;
}

void store_ring(u8 opcode, u32 addr, u32 value, u8 reg, const PGXPValue* src, const PGXPValue* result) {
    pgxp_store_ring_note(opcode, addr, value, reg, src, result);
}

void mirror_screen(u32 reg) {
    if (reg == 15) g_pgxp_gte[14] = g_pgxp_gte[15];
    else if (reg == 14) g_pgxp_gte[15] = g_pgxp_gte[14];
}

}  // namespace

void psx_pgxp_load(CPUState*, u32 instr, u32 addr, u32 value) {
    if (!g_pgxp_active) return;
    const u32 rt = f_rt(instr);
    if (rt == 0) return;
    drop(g_pgxp_gpr_s[rt]);
    const u32 op = instr >> 26;
    const bool whole = op == OP_LW || (op == OP_LWL && (addr & 3u) == 3u) || (op == OP_LWR && (addr & 3u) == 0);
    if (whole) {
        g_pgxp_gpr[rt] = copy_or_plain(pgxp_ptr_w(addr), value);
        return;
    }
    PGXPValue out = pgxp_plain(value);
    if (op == OP_LH || op == OP_LHU) {
        out.y = high_fixed(value);
        out.flags = PGXP_F_Y;
        const PGXPValue* m = pgxp_ptr(addr);
        const int h = (addr & 2u) ? 1 : 0;
        if (m && pgxp_current(*m) && (m->flags & (h ? PGXP_F_Y : PGXP_F_X)) &&
            (h ? hi16(m->raw) : lo16(m->raw)) == lo16(value)) {
            out.x = h ? m->y : m->x;
            out.flags = static_cast<u16>(3u | ((m->flags & (h ? PGXP_F_YROUND : PGXP_F_XROUND)) ? u32{PGXP_F_XROUND} : 0u));
        }
    }
    g_pgxp_gpr[rt] = out;
}

void psx_pgxp_store(CPUState*, u32 instr, u32 addr, u32 value) {
    if (!g_pgxp_active) return;
    PGXPValue* m = pgxp_ptr_w(addr);
    if (!m) return;
    const u32 op = instr >> 26;
    const u32 rt = f_rt(instr);
    const bool whole = op == OP_SW || (op == OP_SWL && (addr & 3u) == 3u) || (op == OP_SWR && (addr & 3u) == 0);
    if (whole) {
        PGXPValue* src = rt ? &g_pgxp_gpr[rt] : nullptr;
        *m = copy_or_plain(src, value);
        if (pgxp_cpu_mode() && rt) {
            const PgxpScalar& sc = g_pgxp_gpr_s[rt];
            const double iv = static_cast<double>(static_cast<i32>(value));
            if (scalar_current(sc) && is16(value) && sc.raw == value && sc.value > iv - 1 && sc.value < iv + 2) {
                const double fx = std::floor(sc.value * 65536.0);
                if (fx >= -2147483648.0 && fx <= 2147483647.0) {
                    *m = pgxp_plain(value);
                    m->x = static_cast<i32>(fx);
                    m->y = high_fixed(value);
                    m->flags = static_cast<u16>(3u | (std::floor(sc.value) != iv ? u32{PGXP_F_XROUND} : 0u));
                }
            }
        }
        store_ring(43, addr, value, static_cast<u8>(rt), src, m);
        return;
    }
    if (op == OP_SH) {
        const int h = (addr & 2u) ? 1 : 0;
        const u32 half = lo16(value);
        if (!pgxp_current(*m)) *m = pgxp_plain(h ? half << 16 : half);
        m->raw = h ? ((m->raw & 0xFFFFu) | (half << 16)) : ((m->raw & 0xFFFF0000u) | half);
        const u16 valid_bit = h ? PGXP_F_Y : PGXP_F_X;
        const u16 round_bit = h ? PGXP_F_YROUND : PGXP_F_XROUND;
        m->flags &= static_cast<u16>(~(valid_bit | round_bit | PGXP_F_Z | PGXP_F_PROJ));
        m->z = 0;
        i32* comp = h ? &m->y : &m->x;
        if (rt) {
            const PgxpScalar& sc = g_pgxp_gpr_s[rt];
            const PGXPValue& r = g_pgxp_gpr[rt];
            const double hv = static_cast<double>(static_cast<i32>(sc.raw));
            bool done = false;
            if (pgxp_cpu_mode() && scalar_current(sc) && lo16(sc.raw) == half && sc.value > hv - 1 && sc.value < hv + 2) {
                const double fx = std::floor(sc.value * 65536.0);
                if (fx >= -2147483648.0 && fx <= 2147483647.0) {
                    *comp = static_cast<i32>(fx);
                    m->flags |= valid_bit;
                    if (std::floor(sc.value) != hv) m->flags |= round_bit;
                    done = true;
                }
            }
            if (!done && pgxp_current(r) && (r.flags & PGXP_F_X) && lo16(r.raw) == half) {
                *comp = r.x;
                m->flags |= valid_bit;
                if (r.flags & PGXP_F_XROUND) m->flags |= round_bit;
            }
        }
        store_ring(41, addr, value, static_cast<u8>(rt), rt ? &g_pgxp_gpr[rt] : nullptr, m);
        return;
    }
    if (op == OP_SB) {
        if (!pgxp_current(*m)) return;
        const u32 shift = (addr & 3u) * 8;
        m->raw = (m->raw & ~(0xFFu << shift)) | ((value & 0xFFu) << shift);
        m->z = 0;
        m->flags &= static_cast<u16>(shift < 16 ? ~(PGXP_F_X | PGXP_F_Z | PGXP_F_PROJ | PGXP_F_XROUND)
                                                : ~(PGXP_F_Y | PGXP_F_Z | PGXP_F_PROJ | PGXP_F_YROUND));
        return;
    }
    *m = PGXPValue{};
}

void psx_pgxp_cop2(CPUState*, u32 instr, u32 value, u32 addr) {
    if (!g_pgxp_active) return;
    const u32 op = instr >> 26;
    const bool cpu = pgxp_cpu_mode() != 0;
    if (op == OP_LWC2) {
        const u32 rt = f_rt(instr);
        g_pgxp_gte[rt] = copy_or_plain(pgxp_ptr_w(addr), value);
        drop(g_pgxp_gte_s[rt]);
        mirror_screen(rt);
        return;
    }
    if (op == OP_SWC2) {
        const u32 rt = f_rt(instr);
        if (PGXPValue* m = pgxp_ptr_w(addr)) {
            *m = copy_or_plain(&g_pgxp_gte[rt], value);
            store_ring(58, addr, value, static_cast<u8>(rt), &g_pgxp_gte[rt], m);
        }
        return;
    }
    if (op != OP_COP2) return;
    const u32 rt = f_rt(instr), rd = f_rd(instr);
    switch (f_rs(instr)) {
    case 0:  // MFC2
        if (rt == 0) return;
        g_pgxp_gpr[rt] = copy_or_plain(&g_pgxp_gte[rd], value);
        if (cpu && scalar_current(g_pgxp_gte_s[rd]) && g_pgxp_gte_s[rd].raw == value) g_pgxp_gpr_s[rt] = g_pgxp_gte_s[rd];
        else drop(g_pgxp_gpr_s[rt]);
        return;
    case 2:  // CFC2
        if (rt == 0) return;
        if (cpu) {
            g_pgxp_gpr[rt] = copy_or_plain(&g_pgxp_gtc[rd], value);
            if (scalar_current(g_pgxp_gtc_s[rd]) && g_pgxp_gtc_s[rd].raw == value) g_pgxp_gpr_s[rt] = g_pgxp_gtc_s[rd];
            else drop(g_pgxp_gpr_s[rt]);
        } else {
            g_pgxp_gpr[rt] = pgxp_plain(value);
            drop(g_pgxp_gpr_s[rt]);
        }
        return;
    case 4:  // MTC2
        g_pgxp_gte[rd] = copy_or_plain(rt ? &g_pgxp_gpr[rt] : nullptr, value);
        drop(g_pgxp_gte_s[rd]);
        if (cpu && rd >= 8 && rd <= 11 && rt && scalar_current(g_pgxp_gpr_s[rt]) && is16(value) &&
            g_pgxp_gpr_s[rt].raw == value)
            g_pgxp_gte_s[rd] = g_pgxp_gpr_s[rt];
        mirror_screen(rd);
        return;
    case 6:  // CTC2
        if (cpu) {
            g_pgxp_gtc[rd] = copy_or_plain(rt ? &g_pgxp_gpr[rt] : nullptr, value);
            if (rt && scalar_current(g_pgxp_gpr_s[rt]) && g_pgxp_gpr_s[rt].raw == value) g_pgxp_gtc_s[rd] = g_pgxp_gpr_s[rt];
            else drop(g_pgxp_gtc_s[rd]);
        } else {
            g_pgxp_gtc[rd] = pgxp_plain(value);
            drop(g_pgxp_gtc_s[rd]);
        }
        return;
    default: return;
    }
}

void psx_pgxp_alu(CPUState*, u32 instr, u32 result, u32 a, u32 b) {
    if (!g_pgxp_active) return;
    const u32 op = instr >> 26;
    const bool cpu = pgxp_cpu_mode() != 0;
    const u32 rs = f_rs(instr), rt = f_rt(instr);
    if (op != OP_SPECIAL) {
        if (rt == 0) return;
        PGXPValue& d = g_pgxp_gpr[rt];
        const i32 imm = static_cast<i16>(instr & 0xFFFFu);
        Scalar sc{0.0, false};
        bool sc_set = false;
        switch (op) {
        case OP_LUI:
            d = pgxp_plain(result);
            d.y = high_fixed(result);
            d.flags = 3;
            break;
        case OP_ADDI:
        case OP_ADDIU:
            if (cpu) {
                const Scalar s = gpr_scalar(rs, a);
                if (s.valid && a + static_cast<u32>(imm) == result) {
                    sc = {s.v + imm, true};
                    sc_set = true;
                }
            }
            if (imm == 0) {
                d = copy_or_plain(rs ? &g_pgxp_gpr[rs] : nullptr, result);
            } else {
                const PGXPValue* S = rs ? &g_pgxp_gpr[rs] : nullptr;
                const i64 sum = static_cast<i64>(lo16(a)) + imm;
                const bool xs = S && half_matches(*S, 0, a), ys = S && half_matches(*S, 1, a);
                if (cpu && (xs || ys) && sum >= 0 && sum <= 0xFFFF && static_cast<u32>(sum) == lo16(result) &&
                    a + static_cast<u32>(imm) == result) {
                    PGXPValue o = pgxp_plain(result);
                    o.x = wrap_add(xs ? S->x : half_fixed(lo16(a)), static_cast<i32>(static_cast<u32>(imm) << 16));
                    o.y = ys ? S->y : high_fixed(a);
                    o.flags = static_cast<u16>(3u | derived_bits(*S, a));
                    if (depth_source(*S, a)) keep_depth(&o, *S, a);
                    d = o;
                } else {
                    d = pgxp_plain(result);
                }
            }
            break;
        case OP_ANDI:
        case OP_ORI:
        case OP_XORI: {
            const PGXPValue* S = rs ? &g_pgxp_gpr[rs] : nullptr;
            PGXPValue o = alu_bitwise(S, a, nullptr, instr & 0xFFFFu, result);
            if (op == OP_ORI && lo16(a) == 0 && !(o.flags & PGXP_F_X)) {
                o.x = half_fixed(instr & 0xFFFFu);
                o.flags |= PGXP_F_X;
            }
            d = o;
            break;
        }
        default: d = pgxp_plain(result); break;
        }
        if (cpu) {
            if (sc_set) set_scalar(g_pgxp_gpr_s[rt], sc.v, result);
            else drop(g_pgxp_gpr_s[rt]);
        }
        return;
    }
    const u32 fn = instr & 0x3Fu;
    u32 dst = f_rd(instr);
    if (fn == FN_MTHI) dst = k_hi;
    else if (fn == FN_MTLO) dst = k_lo;
    if (dst == 0) return;
    PGXPValue& d = g_pgxp_gpr[dst];
    Scalar sc{0.0, false};
    switch (fn) {
    case FN_SLL: case FN_SRL: case FN_SRA: case FN_SLLV: case FN_SRLV: case FN_SRAV: {
        const u32 n = (fn == FN_SLL || fn == FN_SRL || fn == FN_SRA) ? f_sa(instr) : (b & 31u);
        const bool left = fn == FN_SLL || fn == FN_SLLV;
        const PGXPValue& S = g_pgxp_gpr[rt];
        if (cpu && n == 16 && rt && pgxp_current(S)) {
            PGXPValue o = pgxp_plain(result);
            if (left) {
                o.x = 0;
                if (half_matches(S, 0, a)) {
                    o.y = S.x;
                    o.flags = static_cast<u16>(3u | ((S.flags & PGXP_F_XROUND) ? u32{PGXP_F_YROUND} : 0u));
                } else {
                    o.flags = PGXP_F_X;
                }
            } else {
                o.y = high_fixed(result);
                if (half_matches(S, 1, a)) {
                    o.x = S.y;
                    o.flags = static_cast<u16>(3u | ((S.flags & PGXP_F_YROUND) ? u32{PGXP_F_XROUND} : 0u));
                } else {
                    o.flags = PGXP_F_Y;
                }
            }
            d = o;
        } else {
            d = pgxp_plain(result);
        }
        if (cpu) {
            const Scalar s = gpr_scalar(rt, a);
            if (s.valid) {
                if (left && result == (a << n)) sc = {std::ldexp(s.v, static_cast<int>(n)), true};
                else if (!left && !((fn == FN_SRL || fn == FN_SRLV) && static_cast<i32>(a) < 0))
                    sc = {std::ldexp(s.v, -static_cast<int>(n)), true};
            }
        }
        break;
    }
    case FN_MFHI:
    case FN_MFLO: {
        const u32 src = fn == FN_MFHI ? k_hi : k_lo;
        d = cpu ? copy_or_plain(&g_pgxp_gpr[src], result) : pgxp_plain(result);
        if (cpu && scalar_current(g_pgxp_gpr_s[src]) && g_pgxp_gpr_s[src].raw == result)
            sc = {g_pgxp_gpr_s[src].value, true};
        break;
    }
    case FN_MTHI:
    case FN_MTLO:
        d = (cpu && rs) ? copy_or_plain(&g_pgxp_gpr[rs], result) : pgxp_plain(result);
        if (cpu) {
            const Scalar s = gpr_scalar(rs, a);
            if (s.valid) sc = s;
        }
        break;
    case FN_ADD: case FN_ADDU: case FN_SUB: case FN_SUBU: {
        const bool sub = fn == FN_SUB || fn == FN_SUBU;
        if (rt == 0) d = copy_or_plain(rs ? &g_pgxp_gpr[rs] : nullptr, result);
        else if (rs == 0 && !sub) d = copy_or_plain(&g_pgxp_gpr[rt], result);
        else {
            PGXPValue o;
            if (cpu && halfwise(rs, a, rt, b, result, sub, !sub, &o)) d = o;
            else d = pgxp_plain(result);
        }
        if (cpu) {
            const Scalar x = gpr_scalar(rs, a), y = gpr_scalar(rt, b);
            if ((x.valid || y.valid) && (sub ? a - b : a + b) == result) sc = {sub ? x.v - y.v : x.v + y.v, true};
        }
        break;
    }
    case FN_AND: case FN_XOR: case FN_NOR:
        d = alu_bitwise(rs ? &g_pgxp_gpr[rs] : nullptr, a, rt ? &g_pgxp_gpr[rt] : nullptr, b, result);
        break;
    case FN_OR:
        if (rs == 0 || rt == 0) {
            const u32 other = rs ? rs : rt;
            d = copy_or_plain(other ? &g_pgxp_gpr[other] : nullptr, result);
            if (cpu) {
                const Scalar s = gpr_scalar(other, rs ? a : b);
                if (s.valid) sc = s;
            }
        } else {
            d = alu_bitwise(&g_pgxp_gpr[rs], a, &g_pgxp_gpr[rt], b, result);
        }
        break;
    default: d = pgxp_plain(result); break;
    }
    if (cpu) {
        if (sc.valid) set_scalar(g_pgxp_gpr_s[dst], sc.v, result);
        else drop(g_pgxp_gpr_s[dst]);
    }
}

void psx_pgxp_muldiv(CPUState*, u32 instr, u32 hi, u32 lo, u32 a, u32 b) {
    if (!g_pgxp_active) return;
    g_pgxp_gpr[k_hi] = pgxp_plain(hi);
    g_pgxp_gpr[k_lo] = pgxp_plain(lo);
    drop(g_pgxp_gpr_s[k_hi]);
    drop(g_pgxp_gpr_s[k_lo]);
    if (!pgxp_cpu_mode()) return;
    const u32 fn = instr & 0x3Fu;
    const bool unsigned_op = fn == FN_MULTU || fn == FN_DIVU;
    if (unsigned_op && (static_cast<i32>(a) < 0 || static_cast<i32>(b) < 0)) return;
    const Scalar g = gpr_scalar(f_rs(instr), a), h = gpr_scalar(f_rt(instr), b);
    if (!g.valid && !h.valid) return;
    if (fn == FN_MULT || fn == FN_MULTU) {
        const i64 p = static_cast<i64>(static_cast<i32>(a)) * static_cast<i32>(b);
        if (p == static_cast<i64>(static_cast<i32>(lo))) set_scalar(g_pgxp_gpr_s[k_lo], g.v * h.v, lo);
    } else if (fn == FN_DIV || fn == FN_DIVU) {
        if (b != 0 && h.v != 0.0 && !(b == 0xFFFFFFFFu && a == 0x80000000u)) set_scalar(g_pgxp_gpr_s[k_lo], g.v / h.v, lo);
    }
}
