// Shared set-up of the tests of the in-game menu screen's compiled code
// (unit "game_menu" and this group's fragments of "game_mitem"): a harness
// with a zero reference text over both, guest byte and halfword helpers,
// the calls a run made and a recorder of the scratch sprite record at
// every sort.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "generated/game/units/game_menu_frame.h"
#include "tests/harness/guest_harness.h"

#undef R

namespace gmenutest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gmenu;

constexpr u32 kMenuLo = 0x800537B8u, kMenuHi = 0x80057830u;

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

// The scratch sprite record as a sorter saw it.
struct Sprite {
    u32 attr;
    i32 x, y;
    u32 w, h, page, u, v, clut_x, clut_y, r, g, b, depth;
};
inline Sprite read_sprite(CPUState& cpu) {
    auto h16 = [&](u32 a) { return cpu.read_half(a) & 0xFFFFu; };
    auto b8 = [&](u32 a) { return cpu.read_byte(a) & 0xFFu; };
    return Sprite{cpu.read_word(kSprite),
                  static_cast<i16>(h16(kSpX)),
                  static_cast<i16>(h16(kSpY)),
                  h16(kSpW),
                  h16(kSpH),
                  h16(kSpPage),
                  b8(kSpU),
                  b8(kSpV),
                  h16(kSpClutX),
                  h16(kSpClutY),
                  b8(kSpR),
                  b8(kSpG),
                  b8(kSpB),
                  cpu.gpr[A2] & 0xFFFFu};
}

struct Unit {
    GuestHarness h;
    std::vector<Sprite> sprites;  // every sprite sorted (either sprite sorter)
    Unit() {
        h.load_text(kMenuLo, std::vector<u8>(kMenuHi - kMenuLo, 0));
        h.set_dispatch_budget(200000);
        h.cpu().gpr[SP] = GuestHarness::kStackTop;
    }
    // Every sprite sorter records the record; every other callee named is a
    // plain stub returning 0.
    void stub_all(std::initializer_list<u32> fns) {
        for (u32 a : fns) h.stub(a, [](CPUState& cpu) { cpu.gpr[V0] = 0; });
        for (u32 a : {kFnSortSprite, kFnSortFastSprite})
            h.stub(a, [this](CPUState& cpu) { sprites.push_back(read_sprite(cpu)); });
    }
    u32 call(u32 fn, std::vector<u32> args = {}, RunReport* out = nullptr) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << fn << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << fn;
        if (out) *out = r;
        return h.cpu().gpr[2];
    }
    void b(u32 a, u32 v) { put_byte(h, a, v); }
    u32 b(u32 a) { return byte(h, a); }
};

inline std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target);
    return out;
}

}  // namespace gmenutest
