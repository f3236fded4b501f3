// Shared set-up of the tests of the game's sound-voice unit: a harness with
// a zero reference text over the unit's guest text (so that the two
// first pieces run on natively into their second pieces), the addresses of
// the library's records, and readers and writers of guest halfwords and
// bytes. Every run also checks that no block charged more than its count.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/snd_voice_common.h"
#include "runtime/devices/spu.h"
#include "tests/harness/guest_harness.h"

namespace sndvtest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace sndv;

constexpr u32 kUnitLo = 0x80080D38u, kUnitHi = 0x8008435Cu;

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
inline u32 byte(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}

inline u32 record(u32 voice) { return kVoiceRecord + kVoiceRecordBytes * voice; }
inline u32 shadow(u32 voice) { return kVoiceShadow + 16u * voice; }

// The harness with the unit's reference text and a fresh SPU.
struct Unit {
    GuestHarness h;
    Unit() {
        h.load_text(kUnitLo, std::vector<u8>(kUnitHi - kUnitLo, 0));
        spu_init();
        h.write_word(kSpuRegBase, 0x1F801C00u);
        h.set_dispatch_budget(1000000);
        h.set_cycle_budget(100000000);
        g_blk_overrun = g_blk_underrun = 0;
        g_blk_open_pc = g_blk_open_end = 0;
    }
    ~Unit() {
        EXPECT_EQ(g_blk_overrun, 0u) << std::hex << "block over its count: 0x" << g_blk_overrun;
        EXPECT_EQ(g_blk_underrun, 0u) << std::hex << "block under its count: 0x" << g_blk_underrun;
    }
    u32 call(u32 fn, std::vector<u32> args = {}, RunReport* out = nullptr) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << fn << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << fn;
        if (out) *out = r;
        return h.cpu().gpr[2];
    }
};

// The calls a run made to one target, in order.
inline std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}

}  // namespace sndvtest
