// The mirror helpers through the dispatcher: the visibility test with its
// crossing, sides, strip bounds and the zero divisor, and the reflected
// viewpoint copy.
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "runtime/core/dispatch_table.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kReflect = 0x80030048u, kVisible = 0x80030104u;
constexpr u32 kAnimLo = 0x8002FD7Cu, kAnimHi = 0x80031294u;
constexpr u32 kView = 0x80100000u, kPoint = 0x80100100u, kDest = 0x80100200u;

struct Mirror {
    GuestHarness h;
    Mirror() { h.load_text(kAnimLo, std::vector<u8>(kAnimHi - kAnimLo, 0)); }
    void put16(u32 a, u32 v) {
        const u16 x = static_cast<u16>(v);
        h.write_ram(a, &x, 2);
    }
    void point(u32 at, i32 x, i32 z) {
        h.write_word(at, static_cast<u32>(x));
        h.write_word(at + 4u, 7u);
        h.write_word(at + 8u, static_cast<u32>(z));
    }
    u32 call(u32 fn, std::vector<u32> args) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        return h.cpu().gpr[V0];
    }
};

TEST(GameAnimMirror, VisibilityAndCrossing) {
    // Plane z = 100 (s = 0) or x = 100 (s = 1, coordinates swapped).
    struct Case {
        i32 eye_other, eye_axis, pt_other, pt_axis;
        u32 low, high, visible;
        i32 cross;  // 0x7777: not stored
    } cases[] = {
        {0, 300, 50, 200, 0, 40, 1, 33},
        {0, 300, 50, 200, 34, 40, 0, 33},
        {0, 300, 50, 50, 0, 40, 0, 0x7777},    // other side
        {0, 300, 25, 100, 0, 40, 1, 25},       // on the plane: the point's own
        {0, 20, 25, 100, 0, 40, 0, 0x7777},    // on the plane, eye behind
        {30, 100, 25, 100, 0, 40, 1, 29},      // both on the plane: eye - 1
        {0, 300, 50, 200, 40, 40, 0, 33},      // empty strip
        {0, 300, 50, 200, 20, 10, 1, 33},      // high below low wraps: 33 lies outside [10, 20)
        {0, 300, 50, 200, 40, 10, 0, 33},      // 33 lies in [10, 40)
    };
    for (u32 s = 0; s < 2; ++s) {
        for (const Case& k : cases) {
            Mirror m;
            m.put16(0x800B899Eu, 100);
            m.put16(0x800B8916u, k.low);
            m.put16(0x800B8918u, k.high);
            m.h.write_word(0x1F800014u, 0x7777u);
            if (s == 0) {
                m.point(kView, k.eye_other, k.eye_axis);
                m.point(kPoint, k.pt_other, k.pt_axis);
            } else {
                m.point(kView, k.eye_axis, k.eye_other);
                m.point(kPoint, k.pt_axis, k.pt_other);
            }
            EXPECT_EQ(m.call(kVisible, {kView, s, kPoint}), k.visible) << s << " " << k.pt_axis << " " << k.low;
            EXPECT_EQ(static_cast<i32>(m.h.read_word(0x1F800014u)), k.cross) << s << " " << k.pt_axis;
        }
    }
}

TEST(GameAnimMirror, ReflectedViewpoint) {
    for (u32 axis : {0u, 2u}) {
        Mirror m;
        const i32 src[8] = {300, 5, 300, -50, 6, -50, 77, 0x12345};
        m.h.write_ram(kView, src, sizeof src);
        m.call(kReflect, {kView, kDest, 0x100u | axis, 0xFFFF0000u | 100u});
        i32 out[8];
        m.h.read_ram(kDest, out, sizeof out);
        const i32 want_z[8] = {300, 5, -100, -50, 6, 250, 77, 0x12345};
        const i32 want_x[8] = {-100, 5, 300, 250, 6, -50, 77, 0x12345};
        for (u32 w = 0; w < 8; ++w) EXPECT_EQ(out[w], axis ? want_x[w] : want_z[w]) << axis << " " << w;
    }
}

}  // namespace
