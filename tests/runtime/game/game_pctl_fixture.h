// Shared set-up of the tests of the player-control unit "game_pctl" and
// of the room-object, options and key-table fragments of "game_player": a
// harness with a zero reference text over both, guest halfword and byte
// helpers, and the calls a run made.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "generated/game/units/game_pctl_frame.h"
#include "tests/harness/guest_harness.h"

// The unit's register short form is not for tests (the guest assembler's
// helpers use the name).
#undef R

namespace gpctltest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gpctl;

// The room-object and options part of "game_player" and the whole of
// "game_pctl".
constexpr u32 kRoomLo = 0x8003944Cu, kPctlLo = 0x8003AB04u, kPctlHi = 0x8003CF94u;
// The end of the crossing action's code range: it covers the shared body of
// its cases (unit game_hand).
constexpr u32 kCrossEnd = 0x8003D5B4u;

inline void put_half(GuestHarness& h, u32 addr, u32 v) {
    u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(addr, b, 2);
}
inline u32 half(GuestHarness& h, u32 addr) {
    u8 b[2];
    h.read_ram(addr, b, 2);
    return b[0] | (b[1] << 8u);
}
inline i32 shalf(GuestHarness& h, u32 addr) { return static_cast<i16>(half(h, addr)); }
inline void put_byte(GuestHarness& h, u32 addr, u32 v) {
    const u8 b = static_cast<u8>(v);
    h.write_ram(addr, &b, 1);
}
inline u32 byte(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}

struct Unit {
    GuestHarness h;
    // The zero reference text from lo (by default the start of these
    // fragments) to the end of the crossing action's range.
    explicit Unit(u32 lo = kRoomLo) {
        h.load_text(lo, std::vector<u8>(kCrossEnd - lo, 0));
        h.set_dispatch_budget(100000);
        h.cpu().gpr[SP] = GuestHarness::kStackTop;
    }
    u32 call(u32 fn, std::vector<u32> args = {}, RunReport* out = nullptr) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << fn << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << fn;
        if (out) *out = r;
        return h.cpu().gpr[2];
    }
    // Player fields.
    void pb(u32 f, u32 v) { put_byte(h, kPlayer + f, v); }
    void ph(u32 f, u32 v) { put_half(h, kPlayer + f, v); }
    void pw(u32 f, u32 v) { h.write_word(kPlayer + f, v); }
    u32 gb(u32 f) { return byte(h, kPlayer + f); }
    u32 gh(u32 f) { return half(h, kPlayer + f); }
    i32 gs(u32 f) { return shalf(h, kPlayer + f); }
    u32 gw(u32 f) { return h.read_word(kPlayer + f); }
};

// The targets of a run's stubbed calls, in order.
inline std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target);
    return out;
}

}  // namespace gpctltest
