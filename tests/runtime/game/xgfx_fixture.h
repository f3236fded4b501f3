// Shared set-up of the tests of the extended graphics library unit "xgfx":
// the unit's globals by address, stubs of the callees in the graphics and
// system libraries that record what reached them, and the run helpers that
// check every block kept its instruction count. The geometry library's
// routines run for real.
#pragma once
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
// After the frame it builds on.
#include "generated/game/units/xgfx_common.h"
#include "geom_fixture.h"

namespace xgfxtest {

using namespace sdktest;
using geomtest::Mat;
// The library's globals.
using xgfx::kAspect, xgfx::kBufferIndex, xgfx::kCentreX, xgfx::kCentreY, xgfx::kChain, xgfx::kClearPackets;
using xgfx::kClipH, xgfx::kClipW, xgfx::kClipX, xgfx::kClipY, xgfx::kDefault3FFF, xgfx::kDispEnv, xgfx::kDrawEnv;
using xgfx::kIdentity, xgfx::kLightColour, xgfx::kLightDir, xgfx::kLightMode, xgfx::kOffsetMode, xgfx::kOriginCopyX;
using xgfx::kOriginCopyY, xgfx::kOriginX, xgfx::kOriginY, xgfx::kPacketPtr, xgfx::kScreenH, xgfx::kScreenW;
using xgfx::kSetting, xgfx::kSortOffsetX, xgfx::kSortOffsetY, xgfx::kSwapCounter, xgfx::kView, xgfx::kViewCopy;
using xgfx::g_blk_miscounted, xgfx::g_blk_open_end, xgfx::g_blk_open_pc, xgfx::g_blk_open_start;

// Callees outside the unit that the tests stub.
constexpr u32 kGfxReset = 0x800633F4u, kPutDrawEnv = 0x80063F28u, kPutDispEnv = 0x80064180u;
constexpr u32 kDisplayOn = 0x80063818u, kVramFill = 0x80063A48u, kOtClear = 0x80063DBCu;
constexpr u32 kVideoMode = 0x8007CE90u, kGteStart = 0x8006BCECu, kConsolePrint = 0x8005FE10u;

// The unit's routines.
constexpr u32 kSprite = 0x80066E90u, kStartup = 0x800670E4u, kScreenParams = 0x80067344u;
constexpr u32 kNewGeometry = 0x800672CCu, kScreenClear = 0x800675A8u, kGetIndex = 0x800676E4u;
constexpr u32 kCentreOffset = 0x800676F4u, kClipArea = 0x80067808u, kPointOffset = 0x80067898u;
constexpr u32 kSwap = 0x80067990u, kFill = 0x80067A44u, kOrigins = 0x80067EB8u, kCentre3d = 0x80067F58u;
constexpr u32 kOtInit = 0x800686B0u, kSetPacketPtr = 0x80068838u;

// What the stubs saw.
struct Rig {
    u32 video_mode = 0;
    std::vector<u32> resets;                 // a0 of each graphics reset
    std::vector<std::vector<u8>> draw_envs;  // the 92-byte record at each application
    std::vector<std::vector<u8>> disp_envs;  // the 20-byte record at each application
    std::vector<u32> display_on;             // a0 of each display switch
    std::vector<std::vector<u32>> fills;     // rectangle words and colour of each fill
    std::vector<std::pair<u32, u32>> ot_clears;
    std::vector<std::vector<u32>> prints;    // a0-a3 of each console print
    std::vector<u32> order;                  // every stubbed callee in call order
};

inline std::vector<u8> bytes_at(CPUState& c, u32 addr, u32 n) {
    std::vector<u8> v(n);
    for (u32 i = 0; i < n; ++i) v[i] = static_cast<u8>(c.read_byte(addr + i));
    return v;
}

inline void prepare(GuestHarness& h, Rig& rig) {
    geomtest::prepare(h);
    h.stub(kGfxReset, [&rig](CPUState& c) {
        rig.order.push_back(kGfxReset);
        rig.resets.push_back(c.gpr[A0]);
        c.gpr[V0] = 3;
    });
    h.stub(kPutDrawEnv, [&rig](CPUState& c) {
        rig.order.push_back(kPutDrawEnv);
        rig.draw_envs.push_back(bytes_at(c, c.gpr[A0], 92));
        c.gpr[V0] = c.gpr[A0];
    });
    h.stub(kPutDispEnv, [&rig](CPUState& c) {
        rig.order.push_back(kPutDispEnv);
        rig.disp_envs.push_back(bytes_at(c, c.gpr[A0], 20));
    });
    h.stub(kDisplayOn, [&rig](CPUState& c) {
        rig.order.push_back(kDisplayOn);
        rig.display_on.push_back(c.gpr[A0]);
    });
    h.stub(kVramFill, [&rig](CPUState& c) {
        rig.order.push_back(kVramFill);
        rig.fills.push_back({c.read_word(c.gpr[A0]), c.read_word(c.gpr[A0] + 4), c.gpr[A1], c.gpr[A2], c.gpr[A3]});
    });
    h.stub(kOtClear, [&rig](CPUState& c) {
        rig.order.push_back(kOtClear);
        rig.ot_clears.push_back({c.gpr[A0], c.gpr[A1]});
        c.gpr[V0] = c.gpr[A0];
    });
    h.stub(kVideoMode, [&rig](CPUState& c) {
        rig.order.push_back(kVideoMode);
        c.gpr[V0] = rig.video_mode;
    });
    h.stub(kGteStart, [&rig](CPUState&) { rig.order.push_back(kGteStart); });
    h.stub(kConsolePrint, [&rig](CPUState& c) {
        rig.order.push_back(kConsolePrint);
        rig.prints.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]});
    });
    g_blk_miscounted = 0;
    g_blk_open_start = g_blk_open_pc = g_blk_open_end = 0;
}

// Every block run so far charged its count, the last one included.
inline void expect_counts_kept() {
    EXPECT_NE(g_blk_open_start, 0u) << "no block of the unit ran";
    EXPECT_EQ(g_blk_miscounted, 0u) << std::hex << "block miscounted: 0x" << g_blk_miscounted;
    EXPECT_EQ(g_blk_open_pc, g_blk_open_end) << std::hex << "block miscounted: 0x" << g_blk_open_start;
}

inline RunReport run_report(GuestHarness& h, u32 entry, std::vector<u32> args = {}) {
    RunReport r = h.call(entry, std::move(args));
    EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
    expect_counts_kept();
    return r;
}

inline u32 run(GuestHarness& h, u32 entry, std::vector<u32> args = {}) {
    run_report(h, entry, std::move(args));
    return h.cpu().gpr[V0];
}

inline u32 hw(GuestHarness& h, u32 addr) { return half(h, addr); }
inline void put_half(GuestHarness& h, u32 addr, u32 v) {
    const u16 x = static_cast<u16>(v);
    h.write_ram(addr, &x, 2);
}
inline u8 byte_at(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}
inline void put_byte(GuestHarness& h, u32 addr, u8 v) { h.write_ram(addr, &v, 1); }

}  // namespace xgfxtest
