// Shared set-up of the tests of the room-script unit: a harness whose
// reference text covers the unit (so its code runs compiled), byte and
// halfword helpers, the unit's globals and a stand-in for the flag test
// that behaves like the real routine.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "tests/harness/guest_harness.h"

namespace groomtest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

constexpr u32 kUnitLo = 0x800464D4u, kUnitHi = 0x80049544u;
enum : u32 {
    V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, T0 = 8,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, SP = 29, RA = 31
};

constexpr u32 kScriptPtr = 0x800CF640u, kBlockSp = 0x800CF644u, kBlockStack = 0x800CF648u;
constexpr u32 kNesting = 0x800CF63Au, kHandlerTable = 0x80091CE4u;
constexpr u32 kFlagSet = 0x80048F00u, kFlagClear = 0x80048F28u, kFlagTest = 0x80048F54u;
constexpr u32 kInterp = 0x80048F78u;
constexpr u32 kRoomData = 0x800CAB10u;
constexpr u32 kObjList = 0x800B88C8u, kObjList2 = 0x800B7F88u;
constexpr u32 kPlayer = 0x800C5124u, kEntities = 0x800C52A4u, kActorSize = 396u;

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

// Zero reference text over the unit: its code runs compiled.
inline void prepare(GuestHarness& h) {
    h.load_text(kUnitLo, std::vector<u8>(kUnitHi - kUnitLo, 0));
    h.set_dispatch_budget(200000);
}

inline void expect_returned(const RunReport& r) {
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
}

// The calls a run made to one address.
inline std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}

// The set of flag bit n in the array at a (the game's numbering).
inline void set_flag(GuestHarness& h, u32 a, u32 n) {
    const u32 w = a + 4u * (n >> 5);
    h.write_word(w, h.read_word(w) | (0x80000000u >> (n & 31u)));
}

}  // namespace groomtest
