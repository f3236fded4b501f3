// Shared set-up of the tests of the game's hit handling unit: a harness
// whose reference text covers the unit, exact stand-ins for the square
// root and the vector turn, and actor records planted in guest RAM.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/harness/guest_harness.h"

namespace gamelowtest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

constexpr u32 kTextLo = 0x80011000u;
constexpr u32 kTextHi = 0x80015000u;

enum : u32 { V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, SP = 29, RA = 31 };

// Routines of the unit.
constexpr u32 kHitTest = 0x80011CA8u, kRadius = 0x80011EF0u, kRadius500 = 0x80011F48u;
constexpr u32 kFlag20 = 0x80011FA8u, kFlag80 = 0x8001204Cu, kHitPass = 0x800120F0u;
constexpr u32 kHitSoundEffect = 0x80012540u, kHitTypeOnly = 0x80012660u, kHitFar = 0x8001269Cu;
constexpr u32 kBand = 0x80013E50u, kStrip = 0x80014034u;
constexpr u32 kInterceptX = 0x80014ADCu, kInterceptZ = 0x80014B54u;
constexpr u32 kCross = 0x80014BC8u, kCrossSum = 0x80014BE8u;

// Routines of other subsystems.
constexpr u32 kIsqrt = 0x8006BD74u, kRandom = 0x8005FD28u, kBlocked = 0x8005DA90u;
constexpr u32 kSpawn = 0x8002202Cu, kSoundAt = 0x80052210u, kTurn = 0x80037D6Cu;

// Globals.
constexpr u32 kFlagWord1 = 0x800C3004u, kEntityCount = 0x800C3022u;
constexpr u32 kPlayer = 0x800C5124u, kEntities = 0x800C52A4u, kActorSize = 396u;
constexpr u32 kCurrentActor = 0x800CAB14u, kStage = 0x800C8660u, kRoom = 0x800C8661u;
constexpr u32 kAreaTests = 0x8008B124u, kHandlers = 0x8008B14Cu, kTypeRoutines = 0x8008B174u;
constexpr u32 kReach = 0x8008B23Cu, kResponse = 0x8008B28Cu, kRandomSwitch = 0x8008CEACu;
constexpr u32 kOffsetTable = 0x80010000u;

// Scratchpad words.
constexpr u32 kSpBest = 0x1F800000u, kSpType = 0x1F800004u, kSpKind = 0x1F800008u;
constexpr u32 kSpEffect = 0x1F80000Cu, kSpSub = 0x1F800010u, kSpBefore = 0x1F800014u;
constexpr u32 kSpNumber = 0x1F800018u, kSpCounter = 0x1F80001Cu;
constexpr u32 kSpShort = 0x1F8003C8u, kSpOffset = 0x1F8003D0u;

// ActorRecord fields.
constexpr u32 kFlags = 0, kType = 1, kShape = 4, kX = 52, kZ = 60, kFacing = 116;
constexpr u32 kState = 132, kSub = 134, kHitValue = 136, kHitByte = 138, kParts = 152;

inline u32 entity(u32 i) { return kEntities + kActorSize * i; }

inline void put8(GuestHarness& h, u32 addr, u32 v) {
    const u8 b = static_cast<u8>(v);
    h.write_ram(addr, &b, 1);
}
inline void put16(GuestHarness& h, u32 addr, u32 v) {
    const u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(addr, b, 2);
}
inline u32 byte(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}
inline i32 shalf(GuestHarness& h, u32 addr) {
    u8 b[2];
    h.read_ram(addr, b, 2);
    return static_cast<i16>(b[0] | (b[1] << 8));
}

inline u32 isqrt(u32 v) {
    u32 r = static_cast<u32>(std::sqrt(static_cast<double>(v)));
    while (static_cast<u64>(r) * r > v) --r;
    while (static_cast<u64>(r + 1) * (r + 1) <= v) ++r;
    return r;
}

// The planar distance the unit computes (wrapping products and sum).
inline u32 distance(i32 dx, i32 dz) {
    return isqrt(static_cast<u32>(dx) * static_cast<u32>(dx) + static_cast<u32>(dz) * static_cast<u32>(dz));
}

// An actor: flags, type, position x and z (y 0), hit value.
inline void put_actor(GuestHarness& h, u32 a, u32 flags, u32 type, i32 x, i32 z, i32 hit_value = 100) {
    put8(h, a + kFlags, flags);
    put8(h, a + kType, type);
    h.write_word(a + kX, static_cast<u32>(x));
    h.write_word(a + kZ, static_cast<u32>(z));
    put16(h, a + kHitValue, static_cast<u32>(hit_value));
}

// The turn about the vertical axis (quarter turns, exact): the rotation
// of the angle a0 applied to the short vector at a1, the wide result at
// 0x1F8003D0 and its low halves at a2.
inline void turn_stub(GuestHarness& h) {
    h.stub(kTurn, [&h](CPUState& c) {
        const u32 q = (c.gpr[A0] & 0xFFFu) / 1024u;
        static const i32 cs[4][2] = {{4096, 0}, {0, 4096}, {-4096, 0}, {0, -4096}};
        const i32 co = cs[q][0], si = cs[q][1];
        const i32 x = shalf(h, c.gpr[A1]), y = shalf(h, c.gpr[A1] + 2), z = shalf(h, c.gpr[A1] + 4);
        const i32 r[3] = {(co * x + si * z) >> 12, y, (-si * x + co * z) >> 12};
        for (u32 i = 0; i < 3; ++i) {
            h.write_word(kSpOffset + 4u * i, static_cast<u32>(r[i]));
            put16(h, c.gpr[A2] + 2u * i, static_cast<u32>(r[i]));
        }
    });
}

// The harness ready for the unit: reference text, the square root exact.
inline void prepare(GuestHarness& h) {
    h.load_text(kTextLo, std::vector<u8>(kTextHi - kTextLo, 0));
    h.stub(kIsqrt, [](CPUState& c) { c.gpr[V0] = isqrt(c.gpr[A0]); });
    h.set_dispatch_budget(100000);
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
inline u32 calls_to(const RunReport& r, u32 target) {
    u32 n = 0;
    for (const GuestCall& c : r.calls) n += c.target == target;
    return n;
}

}  // namespace gamelowtest
