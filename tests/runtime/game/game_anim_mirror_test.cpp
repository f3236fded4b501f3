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

// An actor with four parts and mirror parts; the room's view 1 has its eye
// at z = 300 before a mirror plane z = 100 whose strip is x in [0, 40).
struct Reflection : Mirror {
    static constexpr u32 kActor = 0x80110000u, kParts = 0x80111000u, kMirrorParts = 0x80112000u;
    static constexpr u32 kRoom = 0x80113000u;
    u32 view() const { return kRoom + 156u + 44u; }
    Reflection() {
        h.write_word(kCurrentActor, kActor);
        const u8 four = 4;
        h.write_ram(kActor + kActParts, &four, 1);
        h.write_word(kActor + kActPartStates, kParts);
        h.write_word(kActor + 172u, kMirrorParts);
        h.write_word(0x800CAB10u, kRoom);
        const u8 one = 1;
        h.write_ram(0x800C8662u, &one, 1);
        point(view(), 0, 300);
        put16(0x800B899Eu, 100);
        put16(0x800B8916u, 0);
        put16(0x800B8918u, 40);
    }
    // Part i's flags and world position (x, z); its mirror part 0xEE.
    void part(u32 i, u32 flags, i32 x, i32 z) {
        const u32 p = kParts + kPartBytes * i;
        const u8 f = static_cast<u8>(flags), junk = 0xEE;
        h.write_ram(p, &f, 1);
        for (u32 w = 0; w < 8; ++w) h.write_word(p + 68u + 4u * w, 0x100u * i + w);
        point(p + 88u, x, z);
        h.write_ram(kMirrorParts + kPartBytes * i, &junk, 1);
    }
    u32 mirror_flags(u32 i) {
        u8 f;
        h.read_ram(kMirrorParts + kPartBytes * i, &f, 1);
        return f;
    }
};

TEST(GameAnimMirror, RefreshTestsMarkedParts) {
    Reflection m;
    m.part(0, 0x41, 50, 200);  // crossing 33: visible
    m.part(1, 0x41, 150, 200); // crossing 100: outside the strip
    m.part(2, 0x40, 50, 200);  // not drawn itself
    m.part(3, 0x03, 5000, 0);  // not tested
    m.call(0x80030630u, {});
    EXPECT_EQ(m.mirror_flags(0), 0x41u);
    EXPECT_EQ(m.mirror_flags(1), 0x40u);
    EXPECT_EQ(m.mirror_flags(2), 0x40u);
    EXPECT_EQ(m.mirror_flags(3), 0x03u);
    for (u32 i = 0; i < 4; ++i)
        for (u32 w = 0; w < 5; ++w)  // rotation words; the position words were checked above
            EXPECT_EQ(m.h.read_word(Reflection::kMirrorParts + kPartBytes * i + 68u + 4u * w), 0x100u * i + w);
}

TEST(GameAnimMirror, ReflectionDrawnThroughTheMirrorParts) {
    Reflection m;
    for (u32 i = 0; i < 4; ++i) m.part(i, 0x03, 0, 0);
    const u32 identity[8] = {0x1000, 0, 0x1000, 0, 0x1000, 0, 0, 0};
    m.h.write_ram(kIdentityMatrix, identity, sizeof identity);
    std::vector<std::vector<i32>> views;
    m.h.stub(0x80068848u, [&m, &views](CPUState& c) {
        std::vector<i32> v(8);
        m.h.read_ram(c.gpr[A0], v.data(), 32);
        views.push_back(v);
    });
    u32 flip_first = 0, flip_a1 = 0, parts_at_draw = 0;
    m.h.stub(0x80067CFCu, [&](CPUState& c) {
        i16 e;
        m.h.read_ram(c.gpr[A0], &e, 2);
        flip_first = static_cast<u32>(e);
        flip_a1 = c.gpr[A1];
    });
    m.h.stub(0x80030A18u, [&](CPUState& c) { parts_at_draw = m.h.read_word(c.gpr[A0] + kActPartStates); });
    m.call(0x800301C8u, {});
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0][2], -100);  // the reflected eye z
    EXPECT_EQ(views[1][2], 300);   // the viewpoint itself afterwards
    EXPECT_EQ(flip_first, 0xFFFFF000u);
    EXPECT_EQ(flip_a1, 0x800B8B70u);
    EXPECT_EQ(parts_at_draw, Reflection::kMirrorParts);
    EXPECT_EQ(m.h.read_word(Reflection::kActor + kActPartStates), Reflection::kParts);
}

}  // namespace
