// Shared set-up of the tests of the player-handler units "game_hand" and
// "game_weap": a harness with a zero reference text over the game's code
// (so that every compiled routine, the geometry unit's included, runs
// compiled) and the geometry unit's tables planted, guest byte and halfword
// helpers, the player record's fields and the calls a run made.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "generated/game/units/game_hand_frame.h"
#include "geom_fixture.h"
#include "tests/harness/guest_harness.h"

namespace ghandtest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace ghand;

constexpr u32 kHandLo = 0x8003CF94u, kHandHi = 0x8004078Cu;
constexpr u32 kWeapLo = 0x8004078Cu, kWeapHi = 0x80042110u;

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
inline u32 byte_at(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}

// The player's field at offset f.
constexpr u32 P(u32 f) { return kPlayer + f; }
// Entity slot k's field at offset f.
constexpr u32 E(u32 k, u32 f) { return kEntities + kEntitySize * k + f; }

struct Unit {
    GuestHarness h;
    Unit() {
        h.load_text(0x80011000u, std::vector<u8>(0x800AF000u - 0x80011000u, 0));
        geomtest::plant_tables(h);
        h.write_word(kCurrentActor, kPlayer);
        h.set_dispatch_budget(200000);
    }
    u32 call(u32 fn, std::vector<u32> args = {}, RunReport* out = nullptr) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << fn << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << fn;
        if (out) *out = r;
        return h.cpu().gpr[2];
    }
    // A stub that returns v in v0.
    void stub_ret(u32 fn, u32 v) {
        h.stub(fn, [v](CPUState& c) { c.gpr[2] = v; });
    }
};

// The targets of a run's stubbed calls, in order.
inline std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target);
    return out;
}

}  // namespace ghandtest
