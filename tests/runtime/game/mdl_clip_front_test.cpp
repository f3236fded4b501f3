// The fronts of all eight clip chains on one table of cases: the near test
// against H >> 1 (unsigned), the four edge tests against the clip rectangle
// centred on the integer part of OFX, OFY; a vertex on a bound is inside.
// A drop returns v0 = a0 with a0-a3 unchanged and nothing written; a pass
// reaches the chain's body (a stub here) with the vertex pointers in t0..
// Each case runs through the near test and through the 8-byte entry.
#include "mdl_clip_fixture.h"

namespace cliptest {
namespace {

struct ScreenVertex {
    u32 depth;
    i32 x, y;
};
struct FrontCase {
    const char* what;
    u32 h, ofx, ofy, width, height;
    ScreenVertex v[4];  // triangles use the first three
    bool pass;
};

constexpr u32 kOfx = 160u << 16, kOfy = 120u << 16;
constexpr ScreenVertex kIn = {600, 160, 120};

// Every vertex alike but the last two (or none) made different.
constexpr FrontCase make(const char* w, ScreenVertex a, ScreenVertex b, bool pass, u32 h = 1000, u32 ofx = kOfx) {
    return {w, h, ofx, kOfy, 320, 240, {a, a, b, b}, pass};
}

const FrontCase kCases[] = {
    make("every depth below H >> 1", {499, 160, 120}, {499, 160, 120}, false),
    make("the last depth on the near bound", {499, 160, 120}, {500, 160, 120}, true),
    make("depths of 0", {0, 160, 120}, {0, 160, 120}, false),
    make("a depth with its top bit set is far", {0x80000001u, 160, 120}, {0x80000001u, 160, 120}, true),
    make("H 255: depth 126 below 127", {126, 160, 120}, {126, 160, 120}, false, 255),
    make("H 255: depth 127 on the bound", {126, 160, 120}, {127, 160, 120}, true, 255),
    make("H 0x8000 reads back negative", {65535, 160, 120}, {65535, 160, 120}, false, 0x8000),
    make("on the right edge", {600, 320, 120}, {600, 320, 120}, true),
    make("one pixel beyond the right edge", {600, 321, 120}, {600, 321, 120}, false),
    make("OFX 0xFFFF8000: right edge 159", {600, 159, 120}, {600, 159, 120}, true, 1000, 0xFFFF8000u),
    make("OFX 0xFFFF8000: 160 beyond", {600, 160, 120}, {600, 160, 120}, false, 1000, 0xFFFF8000u),
    make("on the left edge", {600, 0, 120}, {600, 0, 120}, true),
    make("one pixel beyond the left edge", {600, -1, 120}, {600, -1, 120}, false),
    make("on the bottom edge", {600, 160, 240}, {600, 160, 240}, true),
    make("one pixel beyond the bottom edge", {600, 160, 241}, {600, 160, 241}, false),
    make("on the top edge", {600, 160, 0}, {600, 160, 0}, true),
    make("one pixel beyond the top edge", {600, 160, -1}, {600, 160, -1}, false),
    make("one vertex back inside", {600, 400, 120}, {600, 160, 120}, true),
    {"beyond different edges", 1000, kOfx, kOfy, 320, 240,
     {{600, -10, 120}, {600, 400, 120}, {600, 160, -10}, {600, 160, 300}}, true},
    {"half width of an odd width", 1000, kOfx, kOfy, 321, 240,
     {{600, 320, 120}, {600, 320, 120}, {600, 320, 120}, {600, 320, 120}}, true},
    make("wholly near and beyond an edge", {10, 400, 120}, {10, 400, 120}, false),
};

// A vertex record of the work area with the case's screen fields.
void put_vertex(GuestHarness& h, u32 k, const ScreenVertex& s) {
    const u32 v = kWork + 24 + 24 * k;
    for (u32 o = 0; o < 24; o += 4) h.write_word(v + o, 0xC7000000u | (k << 8) | o);
    h.write_word(v + 16, (static_cast<u32>(s.x) & 0xFFFFu) | (static_cast<u32>(s.y) << 16));
    h.write_word(v + 20, s.depth);
}

class ClipFront : public testing::TestWithParam<u32> {};

TEST_P(ClipFront, DropsOrPassesEveryCase) {
    const ChainInfo& c = kChains[GetParam()];
    for (const FrontCase& fc : kCases) {
        for (bool via_entry : {false, true}) {
            SCOPED_TRACE(std::string(fc.what) + (via_entry ? " (entry)" : " (near test)"));
            GuestHarness h;
            load(h);
            CPUState& cpu = h.cpu();
            gte_write_ctrl(&cpu, 26, fc.h);
            gte_write_ctrl(&cpu, 24, fc.ofx);
            gte_write_ctrl(&cpu, 25, fc.ofy);
            for (u32 o = 0; o < work_size(c, 1); o += 4) h.write_word(kWork + o, 0xF0000000u | o);
            h.write_word(kWork + 4, fc.width);
            h.write_word(kWork + 8, fc.height);
            for (u32 k = 0; k < c.n; ++k) {
                put_vertex(h, k, fc.v[k]);
                h.write_word(kWork + first_frame(c) + ptr_slots(c) + 4 * k, kWork + 24 + 24 * k);
            }
            bool reached = false;
            u32 seen[4] = {};
            h.stub(c.body, [&](CPUState& s) {
                reached = true;
                for (u32 k = 0; k < 4; ++k) seen[k] = s.gpr[T0 + k];
                s.gpr[V0] = s.gpr[A0] + c.packet;
            });
            cpu.gpr[A0] = kPackets;
            cpu.gpr[A1] = kWork;
            cpu.gpr[A2] = via_entry ? 0x77u : 0;
            cpu.gpr[A3] = via_entry ? 0x80001000u : kWork + first_frame(c);
            cpu.gpr[RA] = GuestHarness::kSentinel;
            const RunReport r = h.run(via_entry ? c.base : c.base + 8);
            expect_returned(r);
            const CPUState& e = h.cpu();
            EXPECT_EQ(reached, fc.pass);
            EXPECT_EQ(e.gpr[A0], kPackets);
            EXPECT_EQ(e.gpr[A1], kWork);
            EXPECT_EQ(e.gpr[A2], 0u);
            EXPECT_EQ(e.gpr[A3], kWork + first_frame(c));
            EXPECT_TRUE(r.ram_diff.empty());
            if (fc.pass) {
                for (u32 k = 0; k < c.n; ++k) EXPECT_EQ(seen[k], kWork + 24 + 24 * k) << k;
                EXPECT_EQ(e.gpr[V0], kPackets + c.packet);
            } else {
                EXPECT_EQ(e.gpr[V0], kPackets);
            }
            // The tests run in order and stop at the first that drops; the
            // near test drops the case that is also beyond an edge.
            if (std::string(fc.what) == "wholly near and beyond an edge") {
                for (u32 a : r.dispatches) EXPECT_NE(a, c.base + test_offset(c, 1));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllChains, ClipFront, testing::Range(0u, 8u),
                         [](const auto& i) { return std::string(kChains[i.param].name); });

}  // namespace
}  // namespace cliptest
