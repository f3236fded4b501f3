// Shared set-up of the tests of the motion-trail routines: addresses,
// guest matrix records, and stubs of the library routines they call with
// the behaviour the routines rely on (draw-mode and quadrilateral packet
// builders, the packet merge and link, the GPU type, the matrix-vector
// product; the projection stub writes each vertex's x and y as its screen
// position and returns a scripted depth).
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "game_actor_rows.h"
#include "sdk_lib_rows.h"
#include "tests/harness/guest_harness.h"

namespace gtrailtest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, SP = 29, FP = 30, RA = 31 };

constexpr u32 kSetUp = 0x8005E700u, kDraw = 0x8005EB50u;
constexpr u32 kSetUpEnd = 0x8005EB50u, kDrawEnd = 0x8005F584u;

constexpr u32 kScratch = 0x1F800000u;
constexpr u32 kWorkBufferPointer = 0x800CAB1Cu;
constexpr u32 kGpuType = 0x800A747Cu;
constexpr u32 kBufferByte = 0x800C3010u;
constexpr u32 kOtHeaders = 0x800C88C8u;
constexpr u32 kViewPtr = 0x801FEC14u;

constexpr u32 kQuadInit = 0x80062E8Cu, kSemiTrans = 0x80062DECu, kMerge = 0x80063190u, kLink = 0x80062D38u;
constexpr u32 kGpuTypeFn = 0x8006379Cu, kDrawMode = 0x800647C0u;
constexpr u32 kApply = 0x8006CB54u, kSetRot = 0x8006CD14u, kSetTrans = 0x8006CDA4u, kProject = 0x8006D164u;

// A guest matrix record (GuestMatrix): nine s16, a spare s16, three s32.
struct Mat {
    i16 m[9];
    u16 pad;
    i32 t[3];
};
static_assert(sizeof(Mat) == 32);

inline Mat identity(i32 tx = 0, i32 ty = 0, i32 tz = 0) {
    return Mat{{4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 0, {tx, ty, tz}};
}

inline void put(GuestHarness& h, u32 addr, const Mat& m) { h.write_ram(addr, &m, sizeof m); }
inline Mat get_mat(GuestHarness& h, u32 addr) {
    Mat m;
    h.read_ram(addr, &m, sizeof m);
    return m;
}
inline u32 get8(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}
inline i32 get_s16(GuestHarness& h, u32 addr) {
    i16 v;
    h.read_ram(addr, &v, 2);
    return v;
}
inline void put_s16(GuestHarness& h, u32 addr, i32 v) {
    const i16 x = static_cast<i16>(v);
    h.write_ram(addr, &x, 2);
}
inline void put8(GuestHarness& h, u32 addr, u32 v) {
    const u8 b = static_cast<u8>(v);
    h.write_ram(addr, &b, 1);
}

// A zero reference text over both routines, so that they run compiled.
inline void prepare(GuestHarness& h) {
    h.load_text(0x8005E000u, std::vector<u8>(0x80060000u - 0x8005E000u, 0));
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
}

inline void expect_returned(const RunReport& r) {
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
}

inline std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target);
    return out;
}

inline i32 sat16(i64 v) { return static_cast<i32>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// The library routines as the trail routines rely on them.
struct LibraryStubs {
    std::deque<u32> depths;  // the projection's results, in order (0 when empty)
    std::function<void(CPUState&)> after;  // called at the end of every stub

    void add(GuestHarness& h, u32 addr, std::function<void(CPUState&)> fn = {}) {
        h.stub(addr, [this, fn](CPUState& c) {
            if (fn) fn(c);
            if (after) after(c);
        });
    }

    void install(GuestHarness& h) {
        add(h, kQuadInit, [&h](CPUState& c) {
            put8(h, c.gpr[A0] + 3, 5);
            put8(h, c.gpr[A0] + 7, 0x28);
        });
        add(h, kSemiTrans, [&h](CPUState& c) {
            const u32 b = get8(h, c.gpr[A0] + 7);
            put8(h, c.gpr[A0] + 7, c.gpr[A1] ? (b | 2u) : (b & ~2u));
        });
        add(h, kGpuTypeFn, [&h](CPUState& c) { c.gpr[V0] = get8(h, kGpuType); });
        add(h, kDrawMode, [&h](CPUState& c) {
            const u32 p = c.gpr[A0], type = get8(h, kGpuType), v = c.gpr[A3] & 0xFFFFu;
            put8(h, p + 3, 2);
            u32 w = 0xE1000000u;
            if (type == 1 || type == 2)
                w |= (v & 0x27FFu) | (c.gpr[A2] ? 0x800u : 0u) | (c.gpr[A1] ? 0x1000u : 0u);
            else
                w |= (v & 0x09FFu) | (c.gpr[A2] ? 0x200u : 0u) | (c.gpr[A1] ? 0x400u : 0u);
            h.write_word(p + 4, w);
            h.write_word(p + 8, 0);  // no texture window (the routines pass 0)
        });
        add(h, kMerge, [&h](CPUState& c) {
            const u32 s = get8(h, c.gpr[A0] + 3) + get8(h, c.gpr[A1] + 3) + 1;
            if (s < 17) {
                put8(h, c.gpr[A0] + 3, s);
                h.write_word(c.gpr[A1], 0);
                c.gpr[V0] = 0;
            } else {
                c.gpr[V0] = 0xFFFFFFFFu;
            }
        });
        add(h, kLink, [&h](CPUState& c) {
            const u32 e = c.gpr[A0], p = c.gpr[A1];
            const u32 ew = h.read_word(e), pw = h.read_word(p);
            h.write_word(p, (pw & 0xFF000000u) | (ew & 0x00FFFFFFu));
            h.write_word(e, (ew & 0xFF000000u) | (p & 0x00FFFFFFu));
        });
        add(h, kApply, [&h](CPUState& c) {
            const Mat m = get_mat(h, c.gpr[A0]);
            i16 v[3];
            h.read_ram(c.gpr[A1], v, sizeof v);
            for (u32 r = 0; r < 3; ++r) {
                const i64 s = static_cast<i64>(m.m[3 * r]) * v[0] + static_cast<i64>(m.m[3 * r + 1]) * v[1] +
                              static_cast<i64>(m.m[3 * r + 2]) * v[2];
                put_s16(h, c.gpr[A2] + 2 * r, sat16(s >> 12));
            }
            c.gpr[V0] = c.gpr[A2];
        });
        add(h, kSetRot);
        add(h, kSetTrans);
        add(h, kProject, [this, &h](CPUState& c) {
            const u32 sp = c.gpr[SP];
            const u32 in[4] = {c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]};
            for (u32 k = 0; k < 4; ++k) {
                const u32 out = h.read_word(sp + 0x10 + 4 * k);
                h.write_word(out, (static_cast<u32>(get_s16(h, in[k])) & 0xFFFFu) | (static_cast<u32>(get_s16(h, in[k] + 2)) << 16));
            }
            h.write_word(h.read_word(sp + 0x20), 0);
            h.write_word(h.read_word(sp + 0x24), 0);
            c.gpr[V0] = depths.empty() ? 0u : depths.front();
            if (!depths.empty()) depths.pop_front();
        });
    }
};

}  // namespace gtrailtest
