// Shared set-up of the tests of the unit "game_coll": a harness with a zero
// reference text over the game's code (every compiled routine runs
// compiled), a room block with its collision block, the current actor and
// its parameter record, guest byte and halfword helpers, and stand-ins for
// the box routines and the geometry routines this unit calls.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/harness/guest_harness.h"

namespace gcolltest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

constexpr u32 kUnitLo = 0x8004CDBCu, kUnitHi = 0x800507F0u;

constexpr u32 kRoomData = 0x800CAB10u, kCurrentActor = 0x800CAB14u;
constexpr u32 kHandlerTable = 0x800B8A28u;
constexpr u32 kRoomBlock = 0x80120000u, kCollBlock = 0x80121000u;
constexpr u32 kActor = 0x80130000u, kParams = 0x80131000u;
constexpr u32 kSp0 = 0x1F800000u, kSpDistance = 0x1F800018u, kSpDetail = 0x1F80001Cu;
constexpr u32 kProbeOffset = 0x1F8003C8u, kProbeBase = 0x1F8003D0u;

constexpr u32 kFnSetUp = 0x8004F850u, kFnBoxType = 0x8004F8FCu, kFnBoxFlags = 0x8004F958u;
constexpr u32 kFnQuadrant = 0x8004F9C4u, kFnOutcode = 0x8004FA00u;
constexpr u32 kFnActor = 0x8004FA64u, kFnObject = 0x80050024u;
constexpr u32 kFnPoint = 0x80050598u, kFnPointMargin = 0x800506C0u;
constexpr u32 kFnPush = 0x80050C18u, kFnCircle = 0x80050EE0u, kFnMarker = 0x80051084u;
constexpr u32 kFnIsqrt = 0x8006BD74u, kFnRotY = 0x8006D754u;
constexpr u32 kFnApply = 0x8006CB04u, kFnApplyShort = 0x8006CB54u;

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

// A RoomCollisionBox.
struct Box {
    u16 xmax, zmax, xmin, zmin;
    u8 type, b9 = 0, b10 = 0, flags = 0;
};

struct Unit {
    GuestHarness h;
    Unit() {
        h.load_text(0x80011000u, std::vector<u8>(0x800AF000u - 0x80011000u, 0));
        h.write_word(kRoomData, kRoomBlock);
        h.write_word(kRoomBlock + 76u, kCollBlock);
        h.write_word(kCurrentActor, kActor);
        h.write_word(kActor + 4u, kParams);
        h.set_dispatch_budget(200000);
        h.stub(kFnIsqrt, [](CPUState& c) { c.gpr[2] = static_cast<u32>(std::sqrt(static_cast<double>(c.gpr[4]))); });
    }
    // A call that returns through compiled code only, with s0-s7, fp and sp
    // as the caller left them.
    u32 call(u32 fn, std::vector<u32> args = {}, RunReport* out = nullptr) {
        for (u32 i = 16; i <= 23; ++i) h.cpu().gpr[i] = 0x5A5A0000u + i;
        h.cpu().gpr[30] = 0x5A5A001Eu;
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << fn << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << fn;
        for (u32 i = 16; i <= 23; ++i) EXPECT_EQ(h.cpu().gpr[i], 0x5A5A0000u + i) << std::hex << fn << " r" << i;
        EXPECT_EQ(h.cpu().gpr[30], 0x5A5A001Eu) << std::hex << fn;
        EXPECT_EQ(h.cpu().gpr[29], GuestHarness::kStackTop) << std::hex << fn;
        if (out) *out = r;
        return h.cpu().gpr[2];
    }
    // The collision block with splits xs, zs and the four quadrant runs,
    // prepared by the room-entry set-up.
    void room(i16 xs, i16 zs, const std::vector<std::vector<Box>>& runs) {
        put_half(h, kCollBlock + 0u, static_cast<u16>(xs));
        put_half(h, kCollBlock + 2u, static_cast<u16>(zs));
        u32 at = kCollBlock + 24u;
        for (u32 q = 0; q < 4u; ++q) {
            const std::vector<Box> none;
            const std::vector<Box>& run = q < runs.size() ? runs[q] : none;
            h.write_word(kCollBlock + 4u + 4u * q, static_cast<u32>(run.size()));
            for (const Box& b : run) {
                put_half(h, at + 0u, b.xmax);
                put_half(h, at + 2u, b.zmax);
                put_half(h, at + 4u, b.xmin);
                put_half(h, at + 6u, b.zmin);
                put_byte(h, at + 8u, b.type);
                put_byte(h, at + 9u, b.b9);
                put_byte(h, at + 10u, b.b10);
                put_byte(h, at + 11u, b.flags);
                at += 12u;
            }
        }
        call(kFnSetUp);
    }
    // Address of box k of the whole block (runs in order).
    static u32 box_addr(u32 k) { return kCollBlock + 24u + 12u * k; }
    // The cosine and sine the rotation stand-in uses for an angle.
    std::function<std::pair<i32, i32>(i32)> cos_sin = [](i32 a) {
        const double t = 2.0 * 3.14159265358979323846 * a / 4096.0;
        return std::make_pair(static_cast<i32>(std::lround(4096.0 * std::cos(t))),
                              static_cast<i32>(std::lround(4096.0 * std::sin(t))));
    };
    // Stand-ins of the geometry routines by their descriptions: the Y
    // rotation applied from the left, the matrix times an s16 vector into
    // s32 words, and the same saturated into s16 halfwords.
    void geometry() {
        h.stub(kFnRotY, [this](CPUState& c) {
            auto [co, si] = cos_sin(static_cast<i32>(c.gpr[4]));
            const u32 m = c.gpr[5];
            i32 r0[3], r2[3];
            for (u32 j = 0; j < 3u; ++j) {
                r0[j] = shalf(h, m + 2u * j);
                r2[j] = shalf(h, m + 12u + 2u * j);
            }
            for (u32 j = 0; j < 3u; ++j) {
                put_half(h, m + 2u * j, static_cast<u32>((co * r0[j] + si * r2[j]) >> 12));
                put_half(h, m + 12u + 2u * j, static_cast<u32>((-si * r0[j] + co * r2[j]) >> 12));
            }
            c.gpr[2] = m;
        });
        auto apply = [this](CPUState& c, bool shorts) {
            const u32 m = c.gpr[4], v = c.gpr[5], out = c.gpr[6];
            for (u32 row = 0; row < 3u; ++row) {
                i64 s = 0;
                for (u32 j = 0; j < 3u; ++j) s += static_cast<i64>(shalf(h, m + 6u * row + 2u * j)) * shalf(h, v + 2u * j);
                i32 r = static_cast<i32>(s >> 12);
                if (shorts)
                    put_half(h, out + 2u * row, static_cast<u32>(std::clamp(r, -32768, 32767)));
                else
                    h.write_word(out + 4u * row, static_cast<u32>(r));
            }
            c.gpr[2] = out;
        };
        h.stub(kFnApply, [apply](CPUState& c) { apply(c, false); });
        h.stub(kFnApplyShort, [apply](CPUState& c) { apply(c, true); });
    }
};

// The targets of a run's stubbed calls, in order.
inline std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target);
    return out;
}

}  // namespace gcolltest
