// Shared set-up of the tests of the game's text unit: a harness whose
// reference text covers the unit, byte and halfword helpers, and a sprite
// sorter stand-in that snapshots the scratchpad sprite record per call.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/guest_harness.h"

namespace gtexttest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

constexpr u32 kTextLo = 0x80030A18u, kTextHi = 0x800355ECu;
enum : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, S1 = 17, S2 = 18, S3 = 19, SP = 29, RA = 31 };

constexpr u32 kSorter = 0x80066E90u, kFlagTest = 0x80048F54u;
constexpr u32 kRec = 0x1F800380u, kBufferIndex = 0x800C3010u, kLayer0 = 0x800C88A0u;
constexpr u32 kCentreX = 0x800B748Cu, kCentreY = 0x800B748Eu;

inline void put8(GuestHarness& h, u32 addr, u32 v) {
    const u8 b = static_cast<u8>(v);
    h.write_ram(addr, &b, 1);
}
inline void put16(GuestHarness& h, u32 addr, u32 v) {
    const u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(addr, b, 2);
}
inline u32 byte(const GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}
inline u32 half(const GuestHarness& h, u32 addr) {
    u8 b[2];
    h.read_ram(addr, b, 2);
    return static_cast<u32>(b[0] | (b[1] << 8));
}
inline void put_bytes(GuestHarness& h, u32 addr, const std::vector<u8>& bytes) {
    h.write_ram(addr, bytes.data(), static_cast<u32>(bytes.size()));
}

// One sorter call: the record's glyph fields and the layer and depth.
struct Glyph {
    i32 x, y;
    u32 page, u, v, clut_x, clut_y, layer, depth;
    bool operator==(const Glyph&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Glyph& g) {
    return o << "{x " << g.x << " y " << g.y << " page " << g.page << " u " << g.u << " v " << g.v << " clut "
             << g.clut_x << "," << g.clut_y << " layer " << std::hex << g.layer << std::dec << " depth " << g.depth
             << "}";
}

inline void prepare(GuestHarness& h) {
    h.load_text(kTextLo, std::vector<u8>(kTextHi - kTextLo, 0));
    h.set_dispatch_budget(200000);
}

// The sorter stand-in: records every glyph it is handed; the glyph is
// checked to come with the scratchpad record.
inline void sorter_stub(GuestHarness& h, std::vector<Glyph>& out, u32 sorter = kSorter) {
    h.stub(sorter, [&h, &out](CPUState& c) {
        EXPECT_EQ(c.gpr[A0], kRec);
        out.push_back(Glyph{static_cast<i16>(half(h, kRec + 4)), static_cast<i16>(half(h, kRec + 6)),
                            half(h, kRec + 12), byte(h, kRec + 14), byte(h, kRec + 15), half(h, kRec + 16),
                            half(h, kRec + 18), c.gpr[A1], c.gpr[A2]});
    });
}

inline void expect_returned(const RunReport& r) {
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
}

}  // namespace gtexttest
