// Fixture of the tests of the upload, movie, item-combination, creature and
// effect-object routines: a harness with zero text over both units'
// ranges, the current actor at a fixed record, and small RAM helpers.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/game_up_common.h"
#include "tests/harness/guest_harness.h"

namespace guptest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gup;

// Guest ranges of the two units' fragments here.
constexpr u32 kItemLo = 0x80057830u, kItemHi = 0x800588BCu;
constexpr u32 kMovieLo = 0x800588BCu, kMovieHi = 0x8005B298u;

constexpr u32 kActor = 0x80100000u;

// Callees the tests stub.
constexpr u32 kSpawn = kFnSpawn, kRecolour = kFnRecolour, kSound3d = kFnSound3d, kAnimStep = kFnAnimStep;
constexpr u32 kLimb = kFnLimb, kQuadColour = kFnQuadColour, kQuadSize = kFnQuadSize, kQuadSetup = kFnQuadSetup;
constexpr u32 kRestPose = kFnRestPose, kTurnPoints = kFnTurnPoints, kRandom = kFnRandom;

struct Up {
    GuestHarness h;
    Up() {
        h.load_text(kItemLo, std::vector<u8>(kMovieHi - kItemLo, 0));
        h.write_word(kCurrentActor, kActor);
        h.set_dispatch_budget(200000);
    }
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    void put16(u32 a, u32 v) {
        const u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
        h.write_ram(a, b, 2);
    }
    u32 u8at(u32 a) {
        u8 x;
        h.read_ram(a, &x, 1);
        return x;
    }
    u32 u16at(u32 a) {
        u8 b[2];
        h.read_ram(a, b, 2);
        return b[0] | (b[1] << 8u);
    }
    i32 s16at(u32 a) { return static_cast<i16>(u16at(a)); }
    // Runs fn through the dispatcher to its return.
    RunReport call(u32 fn, std::vector<u32> args = {}) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

inline std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}
inline std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target);
    return out;
}

}  // namespace guptest
