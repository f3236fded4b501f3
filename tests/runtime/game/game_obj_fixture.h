// Shared set-up of the tests of the object behaviour units ("game_obj",
// "game_ent"): the game text they run from registered (zero words), slot
// access by index, command streams planted at any alignment, and stubs of
// the allocator and the random-number routine that record what reached
// them and follow the guest's own rules.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "generated/game/units/game_obj_frame.h"
#include "runtime/core/dispatch_table.h"
#include "tests/harness/guest_harness.h"

namespace gobjtest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gobj;

constexpr u32 kTextLo = 0x80011000u, kTextHi = 0x80060000u;

inline u32 slot_addr(u32 i) { return kObjectTable + kSlotSize * i; }

inline u8 byte_at(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}
inline void put_byte(GuestHarness& h, u32 addr, u32 v) {
    const u8 b = static_cast<u8>(v);
    h.write_ram(addr, &b, 1);
}
inline u32 half(GuestHarness& h, u32 addr) {
    u8 b[2];
    h.read_ram(addr, b, 2);
    return b[0] | (b[1] << 8);
}
inline void put_half(GuestHarness& h, u32 addr, u32 v) {
    const u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(addr, b, 2);
}
inline std::vector<u8> bytes_at(GuestHarness& h, u32 addr, u32 n) {
    std::vector<u8> v(n);
    h.read_ram(addr, v.data(), n);
    return v;
}

// A 24-byte command with byte k = base + k, unless set otherwise.
using Command = std::array<u8, 24>;
inline Command command(u8 base) {
    Command c{};
    for (u32 k = 0; k < 24; ++k) c[k] = static_cast<u8>(base + k);
    return c;
}

// What the stubs saw.
struct Rig {
    u32 seed = 0x12345678u;            // the random routine's seed, as the guest keeps it
    std::vector<u32> draws;            // each result returned
    std::vector<u32> script;           // results to return first, in order (the seed still advances)
    u32 alloc_result = 5;              // what the allocator stub returns
};

// The random-number routine as the game's C library computes it.
inline u32 next_random(u32& seed) {
    seed = seed * 0x41C64E6Du + 12345u;
    return (seed >> 16) & 0x7FFFu;
}

inline void prepare(GuestHarness& h, Rig& rig) {
    h.load_text(kTextLo, std::vector<u8>(kTextHi - kTextLo, 0));
    h.stub(kFnRandom, [&rig](CPUState& c) {
        u32 v = next_random(rig.seed);
        if (rig.draws.size() < rig.script.size()) v = rig.script[rig.draws.size()];
        rig.draws.push_back(v);
        c.gpr[V0] = v;
    });
    h.stub(kFnAllocate, [&rig](CPUState& c) { c.gpr[V0] = rig.alloc_result; });
    h.stub(kFnSound, [](CPUState& c) { c.gpr[V0] = 0; });
    h.stub(kFnBoxTest, [](CPUState& c) { c.gpr[V0] = 0; });
    h.stub(kFnHitPoint, [](CPUState& c) { c.gpr[V0] = 0; });
    g_blk_miscounted = 0;
    g_blk_open_start = g_blk_open_pc = g_blk_open_end = 0;
}

inline void set_current(GuestHarness& h, u32 i) { put_byte(h, kCurrentIndex, i); }

// Every block run so far charged its count, the last one included.
inline void expect_counts_kept() {
    EXPECT_EQ(g_blk_miscounted, 0u) << std::hex << "block miscounted: 0x" << g_blk_miscounted;
    EXPECT_EQ(g_blk_open_pc, g_blk_open_end) << std::hex << "block miscounted: 0x" << g_blk_open_start;
}

inline RunReport run(GuestHarness& h, u32 entry, std::vector<u32> args = {}) {
    RunReport r = h.call(entry, std::move(args));
    EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
    expect_counts_kept();
    return r;
}

}  // namespace gobjtest
