// Shared set-up of the tests of the game unit "game_task": a harness with
// a zero reference text over the unit's code, guest halfword and byte
// helpers, and the calls a run made to one routine.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "generated/game/units/game_task_frame.h"
#include "tests/harness/guest_harness.h"

namespace gtasktest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gtask;

constexpr u32 kUnitLo = 0x800355ECu, kUnitHi = 0x80038160u;
// The opened part of the unit "game_player".
constexpr u32 kPlayerLo = 0x80038160u, kPlayerHi = 0x8003944Cu;

inline void put_half(GuestHarness& h, u32 addr, u32 v) {
    u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(addr, b, 2);
}
inline u32 half(GuestHarness& h, u32 addr) {
    u8 b[2];
    h.read_ram(addr, b, 2);
    return b[0] | (b[1] << 8u);
}
inline void put_byte(GuestHarness& h, u32 addr, u32 v) {
    const u8 b = static_cast<u8>(v);
    h.write_ram(addr, &b, 1);
}

struct Unit {
    GuestHarness h;
    Unit() {
        h.load_text(kUnitLo, std::vector<u8>(kPlayerHi - kUnitLo, 0));
        h.set_dispatch_budget(100000);
    }
    u32 call(u32 fn, std::vector<u32> args = {}, RunReport* out = nullptr) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << fn << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << fn;
        if (out) *out = r;
        return h.cpu().gpr[2];
    }
};

// The targets of a run's stubbed calls, in order, and the first argument of each.
inline std::vector<std::pair<u32, u32>> call_list(const RunReport& r) {
    std::vector<std::pair<u32, u32>> out;
    for (const GuestCall& c : r.calls) out.emplace_back(c.target, c.args[0]);
    return out;
}

}  // namespace gtasktest
