#!/usr/bin/env python3
"""Reference model of the PlayStation GTE (COP2) for randomized comparison.

Written from the console's published register and command descriptions:
the register file with its sign/zero extension and derived registers
(SXYP, IRGB/ORGB, LZCR), the 44-bit MAC accumulators with their overflow
flags, IR/colour/SZ/SXY/IR0 saturation with their FLAG bits, the unsigned
Newton-Raphson division with its 257-entry table, and the two MVMVA quirks
(reserved matrix, far-colour translation). Python integers are unbounded,
so every width is applied explicitly.

Usage: gte_reference.py SEED COUNT OUTPUT
Writes COUNT cases; each case is one line:
  <64 input words> | <ops> | <64 expected packed words> | <64 expected reads>
with ops as "c:XXXXXXXX" (command), "d:RR:XXXXXXXX" (MTC2), "k:RR:XXXXXXXX" (CTC2)
separated by commas. Words are hexadecimal; the first 32 of a block are the
data registers, the next 32 the control registers.
"""
import random
import sys

M32 = 0xFFFFFFFF


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def s32(v):
    v &= M32
    return v - (1 << 32) if v & 0x80000000 else v


def s44(v):
    v &= (1 << 44) - 1
    return v - (1 << 44) if v & (1 << 43) else v


def lzc(v):
    v &= M32
    if v & 0x80000000:
        v = ~v & M32
    n = 0
    while n < 32 and not (v >> (31 - n)) & 1:
        n += 1
    return n


def colour15(ir1, ir2, ir3):
    def c(ir):
        if ir <= 0:
            return 0
        if ir >= 0xF80:
            return 31
        return ir >> 7
    return c(ir1) | (c(ir2) << 5) | (c(ir3) << 10)


def unr(i):
    return max(0, (0x40000 // (i + 0x100) + 1) // 2 - 0x101)


UNR = [unr(i) for i in range(257)]

SEXT_CTRL = {4, 12, 20, 26, 27, 29, 30}


class Gte:
    """Registers kept as 64 packed 32-bit words, as the CPU sees them."""

    def __init__(self, words):
        self.d = list(words[:32])
        self.c = list(words[32:])

    # ---- register file ----
    def canonical(self):
        d, c = self.d, self.c
        for r in (1, 3, 5, 8, 9, 10, 11):
            d[r] = s16(d[r]) & M32
        for r in (7, 16, 17, 18, 19):
            d[r] &= 0xFFFF
        d[15] = d[14]
        d[28] = d[29] = colour15(s16(d[9]), s16(d[10]), s16(d[11]))
        d[31] = lzc(d[30])
        for r in SEXT_CTRL:
            c[r] = s16(c[r]) & M32

    def read_data(self, r):
        d = self.d
        if r in (1, 3, 5, 8, 9, 10, 11):
            return s16(d[r]) & M32
        if r in (7, 16, 17, 18, 19):
            return d[r] & 0xFFFF
        if r == 15:
            return d[14]
        if r in (28, 29):
            return colour15(s16(d[9]), s16(d[10]), s16(d[11]))
        if r == 31:
            return lzc(d[30])
        return d[r]

    def read_ctrl(self, r):
        return s16(self.c[r]) & M32 if r in SEXT_CTRL else self.c[r]

    def write_data(self, r, v):
        self.canonical()
        d = self.d
        if r in (1, 3, 5, 8, 9, 10, 11):
            d[r] = s16(v) & M32
        elif r in (7, 16, 17, 18, 19):
            d[r] = v & 0xFFFF
        elif r == 14:
            d[14] = d[15] = v
        elif r == 15:
            d[12], d[13] = d[13], d[14]
            d[14] = d[15] = v
        elif r == 28:
            d[9] = (v & 31) << 7
            d[10] = ((v >> 5) & 31) << 7
            d[11] = ((v >> 10) & 31) << 7
        elif r in (29, 31):
            pass
        else:
            d[r] = v
        self.canonical()

    def write_ctrl(self, r, v):
        self.canonical()
        if r in SEXT_CTRL:
            self.c[r] = s16(v) & M32
        elif r == 31:
            v &= 0x7FFFF000
            if v & 0x7F87E000:
                v |= 0x80000000
            self.c[r] = v
        else:
            self.c[r] = v

    # ---- helpers over the working values ----
    def load(self):
        d, c = self.d, self.c
        self.V = [(s16(d[2 * i]), s16(d[2 * i] >> 16), s16(d[2 * i + 1])) for i in range(3)]
        self.rgbc = [(d[6] >> (8 * i)) & 0xFF for i in range(4)]
        self.otz = d[7] & 0xFFFF
        self.ir = [s16(d[8 + i]) for i in range(4)]
        self.sxy = [d[12], d[13], d[14]]
        self.sz = [d[16 + i] & 0xFFFF for i in range(4)]
        self.rgb = [d[20], d[21], d[22]]
        self.mac = [s32(d[24 + i]) for i in range(4)]

        def mat(base):
            w = c[base:base + 5]
            e = []
            for i in range(4):
                e += [s16(w[i]), s16(w[i] >> 16)]
            e.append(s16(w[4]))
            return [e[0:3], e[3:6], e[6:9]]
        self.rt, self.llm, self.lcm = mat(0), mat(8), mat(16)
        self.tr = [s32(c[5 + i]) for i in range(3)]
        self.bk = [s32(c[13 + i]) for i in range(3)]
        self.fc = [s32(c[21 + i]) for i in range(3)]
        self.ofx, self.ofy = s32(c[24]), s32(c[25])
        self.h = c[26] & 0xFFFF
        self.dqa, self.dqb = s16(c[27]), s32(c[28])
        self.zsf3, self.zsf4 = s16(c[29]), s16(c[30])
        self.flag = 0

    def store(self):
        d, c = self.d, self.c
        d[7] = self.otz
        for i in range(4):
            d[8 + i] = self.ir[i] & M32
            d[16 + i] = self.sz[i]
            d[24 + i] = self.mac[i] & M32
        d[12], d[13], d[14] = self.sxy
        d[20], d[21], d[22] = self.rgb
        f = self.flag
        if f & 0x7F87E000:
            f |= 0x80000000
        c[31] = f
        self.canonical()

    def a44(self, i, v):
        """Overflow flags of MAC row i (1..3) and truncation to 44 bits."""
        self.f44(i, v)
        return s44(v)

    def f44(self, i, v):
        if v > (1 << 43) - 1:
            self.flag |= 1 << (31 - i)
        elif v < -(1 << 43):
            self.flag |= 1 << (28 - i)

    def f0(self, v):
        if v > 0x7FFFFFFF:
            self.flag |= 1 << 16
        elif v < -0x80000000:
            self.flag |= 1 << 15

    def sat_ir(self, i, v, lm):
        lo = 0 if lm else -0x8000
        if v < lo:
            self.flag |= 1 << (25 - i)
            return lo
        if v > 0x7FFF:
            self.flag |= 1 << (25 - i)
            return 0x7FFF
        return v

    def set_mac_ir(self, i, v, sh, lm):
        self.mac[i] = s32(v >> sh)
        self.ir[i] = self.sat_ir(i, self.mac[i], lm)

    def push_colour(self):
        out = []
        for i, bit in ((1, 21), (2, 20), (3, 19)):
            c = self.mac[i] >> 4
            if c < 0:
                c = 0
                self.flag |= 1 << bit
            elif c > 255:
                c = 255
                self.flag |= 1 << bit
            out.append(c)
        self.rgb = [self.rgb[1], self.rgb[2], out[0] | out[1] << 8 | out[2] << 16 | self.rgbc[3] << 24]

    # ---- command pieces ----
    def divide(self, h, sz3):
        if h >= 2 * sz3:
            self.flag |= 1 << 17
            return 0x1FFFF
        z = 0
        while not (sz3 << z) & 0x8000:
            z += 1
        d = sz3 << z
        u = UNR[(d - 0x7FC0) >> 7] + 0x101
        d = (0x2000080 - d * u) >> 8
        d = (0x80 + d * u) >> 8
        return min(0x1FFFF, ((h << z) * d + 0x8000) >> 16)

    def rtp(self, v, last, sh, lm):
        res = []
        for i in range(3):
            row = self.rt[i]
            a = self.a44(i + 1, self.tr[i] * 4096 + row[0] * v[0])
            a = self.a44(i + 1, a + row[1] * v[1])
            a = a + row[2] * v[2]
            self.f44(i + 1, a)
            res.append(a)
        x, y, z = res
        self.mac[1], self.mac[2], self.mac[3] = s32(x >> sh), s32(y >> sh), s32(z >> sh)
        self.ir[1] = self.sat_ir(1, self.mac[1], lm)
        self.ir[2] = self.sat_ir(2, self.mac[2], lm)
        lo = 0 if lm else -0x8000
        self.ir[3] = min(0x7FFF, max(lo, self.mac[3]))
        if not -0x8000 <= (z >> 12) <= 0x7FFF:
            self.flag |= 1 << 22
        self.sz = self.sz[1:] + [0]
        sz3 = z >> 12
        if sz3 < 0 or sz3 > 0xFFFF:
            self.flag |= 1 << 18
            sz3 = min(0xFFFF, max(0, sz3))
        self.sz[3] = sz3
        q = self.divide(self.h, sz3)
        sx = self.ofx + self.ir[1] * q
        sy = self.ofy + self.ir[2] * q
        self.f0(sx)
        self.f0(sy)
        sx2, sy2 = sx >> 16, sy >> 16
        if not -0x400 <= sx2 <= 0x3FF:
            self.flag |= 1 << 14
            sx2 = min(0x3FF, max(-0x400, sx2))
        if not -0x400 <= sy2 <= 0x3FF:
            self.flag |= 1 << 13
            sy2 = min(0x3FF, max(-0x400, sy2))
        self.sxy = [self.sxy[1], self.sxy[2], (sx2 & 0xFFFF) | ((sy2 & 0xFFFF) << 16)]
        if last:
            m0 = q * self.dqa + self.dqb
            self.f0(m0)
            self.mac[0] = s32(m0)
            ir0 = m0 >> 12
            if not 0 <= ir0 <= 0x1000:
                self.flag |= 1 << 12
                ir0 = min(0x1000, max(0, ir0))
            self.ir[0] = ir0

    def light(self, v, sh, lm):
        for i in range(1, 4):
            row = self.llm[i - 1]
            s = self.a44(i, row[0] * v[0] + row[1] * v[1] + row[2] * v[2])
            self.set_mac_ir(i, s, sh, lm)

    def lcolour(self, sh, lm):
        ir = self.ir[1:]
        out = []
        for i in range(1, 4):
            row = self.lcm[i - 1]
            a = self.a44(i, self.bk[i - 1] * 4096 + row[0] * ir[0])
            a = self.a44(i, a + row[1] * ir[1])
            a = self.a44(i, a + row[2] * ir[2])
            out.append(a)
        for i in range(1, 4):
            self.set_mac_ir(i, out[i - 1], sh, lm)

    def coutput(self, sh, lm):
        for i in range(1, 4):
            self.set_mac_ir(i, (self.rgbc[i - 1] * self.ir[i]) << 4, sh, lm)
        self.push_colour()

    def cue(self, m, sh, lm):
        for i in range(1, 4):
            t = self.a44(i, self.fc[i - 1] * 4096 - m[i - 1])
            self.set_mac_ir(i, t, sh, False)
        for i in range(1, 4):
            self.set_mac_ir(i, s44(m[i - 1] + self.ir[i] * self.ir[0]), sh, lm)

    def rgb_ir(self):
        return [(self.rgbc[i] * self.ir[i + 1]) << 4 for i in range(3)]

    # ---- commands ----
    def execute(self, cmd):
        op = cmd & 0x3F
        sh = 12 if cmd & (1 << 19) else 0
        lm = bool(cmd & (1 << 10))
        self.canonical()
        self.load()
        if op == 0x01:
            self.rtp(self.V[0], True, sh, lm)
        elif op == 0x30:
            for i in range(3):
                self.rtp(self.V[i], i == 2, sh, lm)
        elif op == 0x06:
            (x0, y0), (x1, y1), (x2, y2) = [(s16(w), s16(w >> 16)) for w in self.sxy]
            a = x0 * (y1 - y2) + x1 * (y2 - y0) + x2 * (y0 - y1)
            self.f0(a)
            self.mac[0] = s32(a)
        elif op in (0x2D, 0x2E):
            if op == 0x2D:
                v = self.zsf3 * (self.sz[1] + self.sz[2] + self.sz[3])
            else:
                v = self.zsf4 * sum(self.sz)
            self.f0(v)
            self.mac[0] = s32(v)
            o = v >> 12
            if not 0 <= o <= 0xFFFF:
                self.flag |= 1 << 18
                o = min(0xFFFF, max(0, o))
            self.otz = o
        elif op in (0x1E, 0x20):
            for i in range(1 if op == 0x1E else 3):
                self.light(self.V[i], sh, lm)
                self.lcolour(sh, lm)
                self.push_colour()
        elif op in (0x1B, 0x3F):
            for i in range(1 if op == 0x1B else 3):
                self.light(self.V[i], sh, lm)
                self.lcolour(sh, lm)
                self.coutput(sh, lm)
        elif op in (0x13, 0x16):
            for i in range(1 if op == 0x13 else 3):
                self.light(self.V[i], sh, lm)
                self.lcolour(sh, lm)
                self.cue(self.rgb_ir(), sh, lm)
                self.push_colour()
        elif op == 0x1C:
            self.lcolour(sh, lm)
            self.coutput(sh, lm)
        elif op == 0x14:
            self.lcolour(sh, lm)
            self.cue(self.rgb_ir(), sh, lm)
            self.push_colour()
        elif op == 0x10:
            self.cue([self.rgbc[i] << 16 for i in range(3)], sh, lm)
            self.push_colour()
        elif op == 0x2A:
            for _ in range(3):
                c = self.rgb[0]
                self.cue([((c >> (8 * i)) & 0xFF) << 16 for i in range(3)], sh, lm)
                self.push_colour()
        elif op == 0x29:
            self.cue(self.rgb_ir(), sh, lm)
            self.push_colour()
        elif op == 0x11:
            self.cue([self.ir[i] * 4096 for i in range(1, 4)], sh, lm)
            self.push_colour()
        elif op == 0x12:
            self.mvmva(cmd, sh, lm)
        elif op == 0x28:
            for i in range(1, 4):
                self.set_mac_ir(i, self.ir[i] * self.ir[i], sh, lm)
        elif op == 0x0C:
            d1, d2, d3 = self.rt[0][0], self.rt[1][1], self.rt[2][2]
            i1, i2, i3 = self.ir[1:]
            for i, v in enumerate((d2 * i3 - d3 * i2, d3 * i1 - d1 * i3, d1 * i2 - d2 * i1), 1):
                self.set_mac_ir(i, v, sh, lm)
        elif op == 0x3D:
            for i in range(1, 4):
                self.set_mac_ir(i, self.ir[i] * self.ir[0], sh, lm)
            self.push_colour()
        elif op == 0x3E:
            for i in range(1, 4):
                self.set_mac_ir(i, (self.mac[i] << sh) + self.ir[i] * self.ir[0], sh, lm)
            self.push_colour()
        else:
            raise ValueError("undefined opcode")
        self.store()

    def mvmva(self, cmd, sh, lm):
        mx, vs, cv = (cmd >> 17) & 3, (cmd >> 15) & 3, (cmd >> 13) & 3
        if mx == 0:
            m = self.rt
        elif mx == 1:
            m = self.llm
        elif mx == 2:
            m = self.lcm
        else:
            r = self.rgbc[0] << 4
            m = [[-r, r, self.ir[0]], [self.rt[0][2]] * 3, [self.rt[1][1]] * 3]
        v = self.V[vs] if vs < 3 else tuple(self.ir[1:])
        t = [self.tr, self.bk, self.fc, [0, 0, 0]][cv]
        for i in range(1, 4):
            row = m[i - 1]
            if cv == 2:
                b = self.a44(i, t[i - 1] * 4096 + row[0] * v[0])
                if not -0x8000 <= (b >> sh) <= 0x7FFF:
                    self.flag |= 1 << (25 - i)
                self.set_mac_ir(i, s44(row[1] * v[1] + row[2] * v[2]), sh, lm)
            else:
                a = self.a44(i, t[i - 1] * 4096 + row[0] * v[0])
                a = self.a44(i, a + row[1] * v[1])
                a = self.a44(i, a + row[2] * v[2])
                self.set_mac_ir(i, a, sh, lm)


DEFINED = [0x01, 0x06, 0x0C, 0x10, 0x11, 0x12, 0x13, 0x14, 0x16, 0x1B, 0x1C, 0x1E, 0x20, 0x28, 0x29, 0x2A,
           0x2D, 0x2E, 0x30, 0x3D, 0x3E, 0x3F]


def rand_word(rng):
    k = rng.random()
    if k < 0.15:
        return rng.choice([0, M32, 0x7FFF, 0x8000, 0xFFFF8000, 0x7FFF7FFF, 0x80008000, 0x1000, 0xFFFF, 0x80000000,
                           0x7FFFFFFF, 0x00010001])
    if k < 0.45:
        return (rng.randint(-0x1000, 0x1000) & 0xFFFF) | ((rng.randint(-0x1000, 0x1000) & 0xFFFF) << 16)
    if k < 0.6:
        return rng.randint(0, 0xFFFF)
    return rng.getrandbits(32)


def rand_state(rng):
    words = [rand_word(rng) for _ in range(64)]
    # A plausible projection setup half of the time: small translation,
    # moderate H, so that most divisions take the table path.
    if rng.random() < 0.5:
        words[32 + 26] = rng.randint(0, 0x400)
        words[32 + 7] = rng.randint(0, 0x8000)
    return words


def main():
    seed, count, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    with open(path, "w") as out:
        for _ in range(count):
            words = rand_state(rng)
            g = Gte(words)
            ops = []
            # One to three commands (a pipeline such as RTPT, NCLIP, AVSZ3
            # shares its FIFOs), each after up to three register writes.
            for _ in range(rng.choice([1, 1, 1, 2, 3])):
                for _ in range(rng.randint(0, 3)):
                    r, v = rng.randint(0, 31), rand_word(rng)
                    if rng.random() < 0.5:
                        g.write_data(r, v)
                        ops.append("d:%02X:%08X" % (r, v))
                    else:
                        g.write_ctrl(r, v)
                        ops.append("k:%02X:%08X" % (r, v))
                cmd = rng.choice(DEFINED)
                # Random sf, lm, mx, v, cv and ignored bits around the opcode.
                cmd |= rng.getrandbits(19) << 6
                g.execute(cmd)
                ops.append("c:%08X" % cmd)
            reads = [g.read_data(r) for r in range(32)] + [g.read_ctrl(r) for r in range(32)]
            out.write("%s|%s|%s|%s\n" % (
                " ".join("%08X" % w for w in words), ",".join(ops),
                " ".join("%08X" % w for w in g.d + g.c), " ".join("%08X" % w for w in reads)))


if __name__ == "__main__":
    main()
