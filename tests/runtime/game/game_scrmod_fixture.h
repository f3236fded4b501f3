// Shared set-up of the tests of the screen-module unit: a harness whose
// reference text covers the unit (so its code runs compiled), byte and
// halfword helpers, the module's context and globals and the routines of
// other subsystems the unit calls.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "tests/harness/guest_harness.h"

namespace gscrtest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

constexpr u32 kUnitLo = 0x80049544u, kUnitHi = 0x8004CDBCu;
enum : u32 { V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, S1 = 17, SP = 29, RA = 31 };

// Context and module globals.
constexpr u32 kContext = 0x800B6378u, kCtxPtr = 0x800BAB64u;
constexpr u32 kBoxShown = 0x800AEDFCu, kGrid = 0x800AEE00u;
constexpr u32 kDraw4State = 0x800AEE10u, kDraw4Pic = 0x800AEE14u, kChosen = 0x800AEE18u, kJitter = 0x800AEE1Cu;
constexpr u32 kFadeR = 0x800AEE20u, kFadeG = 0x800AEE24u, kFadeB = 0x800AEE28u;
constexpr u32 kRecords = 0x800AEE2Cu, kRecSize = 28u, kRec3 = 0x800AEE80u, kRecPtr = 0x800AEE9Cu;
constexpr u32 kRows = 0x800AEEA0u, kRowText = 0x800AEEA6u, kRowSize = 18u;
constexpr u32 kCursor = 0x800AEEC4u, kPlay = 0x800AEED8u, kPlayPtr = 0x800AEEECu;
constexpr u32 kViewChange = 0x800AEEF0u, kViewDelay = 0x800AEEF4u;
constexpr u32 kSavedLights = 0x800AEEF8u, kSavedAmbient = 0x800AEF34u, kSavedView = 0x800B69E0u;
constexpr u32 kStepProgress = 0x800B8B68u;
constexpr u32 kSpSprite = 0x1F800380u;

// Game globals.
constexpr u32 kPadHeld = 0x800CF84Cu, kPadPressed = 0x800CF850u;
constexpr u32 kMappedHeld = 0x800C8680u, kMappedPressed = 0x800C8682u;
constexpr u32 kViewIndex = 0x800C8662u, kControl = 0x800CAB00u, kRoomPtr = 0x800CAB10u;
constexpr u32 kPlayerY = 0x800C515Cu, kPlayerType = 0x800C5125u;
constexpr u32 kCmd0 = 0x800C52A6u, kCmd1 = 0x800C5432u;
constexpr u32 kScreenFlags = 0x800C8700u;

// Routines of other subsystems.
constexpr u32 kSound = 0x800523E4u;
constexpr u32 kFlagSet = 0x80048F00u, kFlagClear = 0x80048F28u, kFlagTest = 0x80048F54u;
constexpr u32 kZoneUpdate = 0x80017F8Cu, kViewTest = 0x80017EA4u, kAmbient = 0x80068688u;
constexpr u32 kFormat = 0x80060668u, kText = 0x8003523Cu;
constexpr u32 kShowOverlay = 0x8003783Cu, kHideOverlay = 0x800377C4u;
constexpr u32 kStrcmp = 0x8005FD68u, kRandom = 0x8005FD28u, kSprite = 0x80066818u;
constexpr u32 kRecordFill = 0x8004CDBCu, kFadeStep = 0x8004E288u, kStepList = 0x8004E470u;
constexpr u32 kSpriteTable = 0x8004D59Cu, kGameFlag = 0x80033ED4u;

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
inline u32 ctx8(const GuestHarness& h, u32 off) { return byte(h, kContext + off); }
inline u32 ctx16(const GuestHarness& h, u32 off) { return half(h, kContext + off); }

// Zero reference text over the unit (its code runs compiled), the context
// pointer set.
inline void prepare(GuestHarness& h) {
    h.load_text(kUnitLo, std::vector<u8>(kUnitHi - kUnitLo, 0));
    h.set_dispatch_budget(200000);
    h.write_word(kCtxPtr, kContext);
}

inline void expect_returned(const RunReport& r) {
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
}

// The targets of a run's calls, in order.
inline std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> t;
    for (const GuestCall& c : r.calls) t.push_back(c.target);
    return t;
}
inline std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}

// The module's flag-bit routines as the game has them.
inline void stub_flags(GuestHarness& h) {
    auto word = [](u32 a, u32 n) { return a + 4u * (n >> 5); };
    auto mask = [](u32 n) { return 0x80000000u >> (n & 31u); };
    h.stub(kFlagSet, [&h, word, mask](CPUState& c) {
        const u32 w = word(c.gpr[A0], c.gpr[A1]);
        h.write_word(w, h.read_word(w) | mask(c.gpr[A1]));
    });
    h.stub(kFlagClear, [&h, word, mask](CPUState& c) {
        const u32 w = word(c.gpr[A0], c.gpr[A1]);
        h.write_word(w, h.read_word(w) & ~mask(c.gpr[A1]));
    });
    h.stub(kFlagTest, [&h, word, mask](CPUState& c) {
        c.gpr[V0] = h.read_word(word(c.gpr[A0], c.gpr[A1])) & mask(c.gpr[A1]);
    });
}

// The game's string compare (0 when equal).
inline void stub_strcmp(GuestHarness& h) {
    h.stub(kStrcmp, [&h](CPUState& c) {
        u32 a = c.gpr[A0], b = c.gpr[A1];
        for (;; ++a, ++b) {
            const u32 x = byte(h, a), y = byte(h, b);
            if (x != y || x == 0) {
                c.gpr[V0] = x - y;
                return;
            }
        }
    });
}

}  // namespace gscrtest
