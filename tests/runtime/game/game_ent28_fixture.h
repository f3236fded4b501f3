// Shared set-up of the tests of the entity pass, carry-over, event-script
// interpreter and fade requests: guest addresses, byte readers and writers
// and the planted opcode tables.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/dispatch_table.h"

#include "tests/harness/guest_harness.h"

namespace gent28test {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, S1 = 17, S2 = 18, S3 = 19, SP = 29, RA = 31 };

// Entry points.
constexpr u32 kPass = 0x8002584Cu, kSave = 0x8002596Cu, kRestore = 0x80025B6Cu;
constexpr u32 kStartAt = 0x80025C70u, kStart = 0x80025CACu, kInterp = 0x80025D30u;
constexpr u32 kOverlayFade = 0x800272A0u, kBlockingFade = 0x800272E0u;
constexpr u32 kUnitLo = 0x800244ACu, kUnitHi = 0x80027320u;

// Globals.
constexpr u32 kGameFlags = 0x800C3000u, kEntityCount = 0x800C3022u, kCurrentActor = 0x800CAB14u;
constexpr u32 kRoomData = 0x800CAB10u, kViewIndex = 0x800C8662u, kRoomNumber = 0x800C8661u;
constexpr u32 kPreviousRoom = 0x800C8663u, kRoomExit = 0x800CAAFCu, kBehaviourPtr = 0x801FEC1Cu;
constexpr u32 kEntities = 0x800C52A4u, kSlot = 396u, kCarry = 0x800C810Cu, kRec = 28u, kCursor = 0x800CAB18u;
constexpr u32 kControl = 0x800CAB00u, kCurrentContext = 0x800CF688u, kContexts = 0x800CF68Cu, kCtx = 52u;
constexpr u32 kScriptTablePtr = 0x800B8F74u, kControlTable = 0x800101A0u, kBasicTable = 0x800101C8u;
constexpr u32 kRoomScriptPtr = 0x800CF640u, kRoomHandlers = 0x80091CE4u, kMessageState = 0x800C8665u;
constexpr u32 kFadeLevel = 0x800C8674u, kFadeStep = 0x800CAB0Au, kFadeMode = 0x800CF86Fu;

// Callees.
constexpr u32 kMirrorTest = 0x80030104u, kMirrorDraw = 0x800301C8u, kFlagTest = 0x80048F54u;
constexpr u32 kActorSet = 0x80026324u, kMotionSet = 0x80026B68u, kOwnerSet = 0x80026AE8u;
constexpr u32 kBasic4 = 0x8002704Cu, kBasic5 = 0x8002713Cu, kBasic6 = 0x800271D8u, kBasic7 = 0x80027234u;
constexpr u32 kBasic8 = 0x800271A4u;

inline u32 slot(u32 i) { return kEntities + kSlot * i; }
inline u32 record(u32 i) { return kCarry + kRec * i; }
inline u32 context(u32 i) { return kContexts + kCtx * i; }

// A zero reference text over the unit, so that its code runs compiled.
inline void prepare(GuestHarness& h) {
    h.load_text(kUnitLo & ~0xFFFu, std::vector<u8>(((kUnitHi + 0xFFFu) & ~0xFFFu) - (kUnitLo & ~0xFFFu), 0));
}

inline void put8(GuestHarness& h, u32 addr, u32 v) {
    u8 b = static_cast<u8>(v);
    h.write_ram(addr, &b, 1);
}
inline void put16(GuestHarness& h, u32 addr, u32 v) {
    u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(addr, b, 2);
}
inline void put_bytes(GuestHarness& h, u32 addr, const std::vector<u8>& v) {
    h.write_ram(addr, v.data(), static_cast<u32>(v.size()));
}
inline u32 get8(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}
inline u32 get16(GuestHarness& h, u32 addr) {
    u8 b[2];
    h.read_ram(addr, b, 2);
    return b[0] | (b[1] << 8u);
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

// The rows of [lo, hi) that did not resume their block.
inline std::vector<std::string> rows_missed(GuestHarness& h, u32 lo, u32 hi) {
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(h, k_psx_game_tables, [lo, hi](u32 a) { return a >= lo && a < hi; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= lo && addr < hi) missed.push_back(m);
    }
    return missed;
}

}  // namespace gent28test
