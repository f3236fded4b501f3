// SPU reverb: one 22,050 Hz step over the work area in sound RAM (same-
// and cross-side reflections with wall and IIR filter, four combs, two
// all-pass stages), configured by the registers 0x1F801DC0..0x1F801DFE.
#include "runtime/devices/spu_internal.h"

namespace spu_detail {
u32 rev_cur = 0;
u8 rev_phase = 0;
i32 rev_in_hold_l = 0, rev_in_hold_r = 0, rev_out_l = 0, rev_out_r = 0;
}  // namespace spu_detail

using namespace spu_detail;

namespace {

// Reverb register indices in the mirror (0x1F801DC0 + 2 n).
enum : u32 {
    dAPF1 = SPU_R_REVERB_FIRST, dAPF2, vIIR, vCOMB1, vCOMB2, vCOMB3, vCOMB4, vWALL, vAPF1, vAPF2,
    mLSAME, mRSAME, mLCOMB1, mRCOMB1, mLCOMB2, mRCOMB2, dLSAME, dRSAME, mLDIFF, mRDIFF,
    mLCOMB3, mRCOMB3, mLCOMB4, mRCOMB4, dLDIFF, dRDIFF, mLAPF1, mRAPF1, mLAPF2, mRAPF2, vLIN, vRIN
};

inline i32 clamp16(i32 v) { return v < -0x8000 ? -0x8000 : (v > 0x7FFF ? 0x7FFF : v); }
inline i32 mul(i32 a, i32 b) { return static_cast<i32>((static_cast<i64>(a) * b) >> 15); }
inline i32 vol(u32 reg) { return static_cast<i16>(spu_regs[reg]); }

// The work area [base, 0x80000) seen from the current position.
struct WorkArea {
    u32 base;
    u32 size;
    u32 addr(u32 reg, i32 adjust) const {
        i64 off = static_cast<i64>(rev_cur) - base + static_cast<i64>(spu_regs[reg]) * 8 + adjust;
        // Usually within one turn of the area either way; a division only otherwise.
        if (off >= static_cast<i64>(size)) {
            off -= size;
            if (off >= static_cast<i64>(size)) off %= size;
        } else if (off < 0) {
            off += size;
            if (off < 0) {
                off %= size;
                if (off < 0) off += size;
            }
        }
        return (base + static_cast<u32>(off)) & 0x7FFFE;
    }
    i32 read(u32 reg, i32 adjust = 0) const {
        const u32 a = addr(reg, adjust);
        spu_irq_check(a, a);
        return static_cast<i16>(spu_ram_read16(a));
    }
    void write(u32 reg, i32 value) const {
        const u32 a = addr(reg, 0);
        spu_irq_check(a, a);
        spu_ram_write16(a, static_cast<u16>(clamp16(value)));
    }
};

}  // namespace

void spu_detail::reverb_step(i32 left_in, i32 right_in, int enabled) {
    const u32 base = static_cast<u32>(spu_regs[SPU_R_REV_BASE]) * 8;
    const WorkArea w{base, SPU_RAM_BYTES - base};
    const i32 lin = mul(vol(vLIN), left_in), rin = mul(vol(vRIN), right_in);
    const i32 wall = vol(vWALL), iir = vol(vIIR);
    // Same-side and cross-side reflections.
    struct Reflection {
        u32 dst, src;
        i32 in;
    };
    const Reflection refl[4] = {{mLSAME, dLSAME, lin}, {mRSAME, dRSAME, rin}, {mLDIFF, dRDIFF, lin}, {mRDIFF, dLDIFF, rin}};
    for (const Reflection& r : refl) {
        const i32 p = w.read(r.dst, -2);
        const i32 s = w.read(r.src);
        if (enabled) w.write(r.dst, p + mul(r.in + mul(wall, s) - p, iir));
    }
    // Combs.
    i32 l = mul(vol(vCOMB1), w.read(mLCOMB1)) + mul(vol(vCOMB2), w.read(mLCOMB2)) + mul(vol(vCOMB3), w.read(mLCOMB3)) +
            mul(vol(vCOMB4), w.read(mLCOMB4));
    i32 r = mul(vol(vCOMB1), w.read(mRCOMB1)) + mul(vol(vCOMB2), w.read(mRCOMB2)) + mul(vol(vCOMB3), w.read(mRCOMB3)) +
            mul(vol(vCOMB4), w.read(mRCOMB4));
    // All-pass stages; the second reads see a value just written when an offset is 0.
    const i32 apf1 = vol(vAPF1), apf2 = vol(vAPF2);
    const i32 d1 = -static_cast<i32>(spu_regs[dAPF1]) * 8, d2 = -static_cast<i32>(spu_regs[dAPF2]) * 8;
    const i32 x = clamp16(l - mul(apf1, w.read(mLAPF1, d1)));
    if (enabled) w.write(mLAPF1, x);
    const i32 a = w.read(mLAPF1, d1);
    const i32 y = clamp16(r - mul(apf1, w.read(mRAPF1, d1)));
    if (enabled) w.write(mRAPF1, y);
    const i32 b = w.read(mRAPF1, d1);
    const i32 z = clamp16(a + mul(apf1, x) - mul(apf2, w.read(mLAPF2, d2)));
    if (enabled) w.write(mLAPF2, z);
    const i32 c = w.read(mLAPF2, d2);
    const i32 ww = clamp16(b + mul(apf1, y) - mul(apf2, w.read(mRAPF2, d2)));
    if (enabled) w.write(mRAPF2, ww);
    const i32 e = w.read(mRAPF2, d2);
    rev_out_l = mul(vol(SPU_R_REV_VOL_L), clamp16(c + mul(apf2, z)));
    rev_out_r = mul(vol(SPU_R_REV_VOL_R), clamp16(e + mul(apf2, ww)));
    rev_cur = (rev_cur + 2) & 0x7FFFE;
    if (rev_cur <= base) rev_cur = base;
}

void spu_detail::spu_reverb_reset() {
    rev_cur = 0;
    rev_phase = 0;
    rev_in_hold_l = rev_in_hold_r = rev_out_l = rev_out_r = 0;
}
