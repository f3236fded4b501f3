// The item view's examine handler through the dispatcher, its callees as
// recording stubs: examine with and without a find, leaving, the root-x
// bounds, the turn steps and when the model is turned.
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kHandler = 0x8002E90Cu;
constexpr u32 kItemLo = 0x8002CD78u, kItemHi = 0x8002FD7Cu;
constexpr u32 kPoseCheck = 0x8002F37Cu, kText = 0x80034A08u, kDescription = 0x80035540u;
constexpr u32 kTurn = 0x8002F044u, kIcons = 0x8002F23Cu;
constexpr u32 kRootX = 0x800B8D34u;

struct Examine {
    GuestHarness h;
    u32 pose_result = 0, pose_sub_state = 0;
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    void put16(u32 a, u32 v) {
        const u16 x = static_cast<u16>(v);
        h.write_ram(a, &x, 2);
    }
    u32 u8at(u32 a) {
        u8 x;
        h.read_ram(a, &x, 1);
        return x;
    }
    i32 s16at(u32 a) {
        i16 x;
        h.read_ram(a, &x, 2);
        return x;
    }
    Examine(u32 pressed, u32 held, u32 raw) {
        h.load_text(kItemLo, std::vector<u8>(kItemHi - kItemLo, 0));
        for (u32 fn : {kText, kDescription, kTurn, kIcons}) h.stub(fn);
        h.stub(kPoseCheck, [this](CPUState& c) {
            if (pose_result) put8(0x800B8C32u, pose_sub_state);
            c.gpr[V0] = pose_result | 0x100u;
        });
        put16(0x800C8682u, pressed);
        put16(0x800C8680u, held);
        put16(0x800CF84Cu, raw);
        put8(0x800B8C03u, 12);
        put16(0x800B748Cu, 40);
        put16(0x800B748Eu, 10);
        h.write_word(kRootX, 8000);
        for (u32 a : {0x800B8C34u, 0x800B8C36u, 0x800B8C38u}) put16(a, 7);
    }
    RunReport call() {
        RunReport r = h.call(kHandler, {});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target);
    return out;
}

TEST(GameItemExamine, ExamineFrames) {
    {   // nothing found: the description, even with cancel pressed too
        Examine e(0xC000, 0x1000, 0xF000);
        const RunReport r = e.call();
        EXPECT_EQ(targets(r), (std::vector<u32>{kPoseCheck, kDescription}));
        EXPECT_EQ(r.calls[1].args[0], 11u);
        EXPECT_EQ(r.calls[1].args[1], 0u);
        EXPECT_EQ(e.u8at(0x800B8C32u), 2u);
        EXPECT_EQ(e.u8at(0x800B8C31u), 0u);
        EXPECT_EQ(e.h.read_word(kRootX), 8000u);
    }
    {   // item 0: description 65535
        Examine e(0x4000, 0, 0);
        e.put8(0x800B8C03u, 0);
        const RunReport r = e.call();
        EXPECT_EQ(r.calls[1].args[0], 0xFFFFu);
    }
    {   // found with sub-state 1: the name
        Examine e(0x4000, 0, 0);
        e.pose_result = 1;
        e.pose_sub_state = 1;
        const RunReport r = e.call();
        EXPECT_EQ(targets(r), (std::vector<u32>{kPoseCheck, kText}));
        EXPECT_EQ(r.calls[1].args[0], 12u);
        EXPECT_EQ(r.calls[1].args[2], (32u - 40u) & 0xFFFFu);
        EXPECT_EQ(r.calls[1].args[3], 176u);
    }
    {   // found with sub-state 2: nothing drawn
        Examine e(0x4000, 0, 0);
        e.pose_result = 1;
        e.pose_sub_state = 2;
        EXPECT_EQ(targets(e.call()), (std::vector<u32>{kPoseCheck}));
    }
}

TEST(GameItemExamine, LeaveKeepsXStepAndTurnsWithIt) {
    Examine e(0x8000, 0x0800, 0x1000);
    const RunReport r = e.call();
    EXPECT_EQ(e.u8at(0x800B8C31u), 5u);
    EXPECT_EQ(e.u8at(0x800B8D6Cu), 64u);
    EXPECT_EQ(e.s16at(0x800B8C34u), 7);
    EXPECT_EQ(e.s16at(0x800B8C36u), 0);
    EXPECT_EQ(e.s16at(0x800B8C38u), 0);
    EXPECT_EQ(targets(r), (std::vector<u32>{kTurn, kIcons}));
}

TEST(GameItemExamine, RootBounds) {
    struct Case {
        u32 held;
        i32 before, after;
    } cases[] = {{0x1000, 10428, 10528}, {0x1000, 10429, 10528}, {0x2000, 6628, 6528},
                 {0x2000, 6627, 6528},   {0x3000, 8000, 8100},   {0, 8000, 8000}};
    for (const Case& k : cases) {
        Examine e(0, k.held, 0);
        e.h.write_word(kRootX, static_cast<u32>(k.before));
        const RunReport r = e.call();
        EXPECT_EQ(static_cast<i32>(e.h.read_word(kRootX)), k.after) << k.held << " " << k.before;
        EXPECT_EQ(targets(r), (std::vector<u32>{kIcons}));  // root x alone turns nothing
    }
}

TEST(GameItemExamine, TurnSteps) {
    struct Case {
        u32 held, raw;
        i32 x, y, z;
    } cases[] = {
        {0x0C00, 0, 32, 0, 0},  {0x0400, 0, -32, 0, 0}, {0, 0xA000, 0, 32, 0},
        {0, 0x2000, 0, -32, 0}, {0, 0x5000, 0, 0, -32}, {0, 0x4000, 0, 0, 32},
    };
    for (const Case& k : cases) {
        Examine e(0, k.held, k.raw);
        const RunReport r = e.call();
        EXPECT_EQ(e.s16at(0x800B8C34u), k.x);
        EXPECT_EQ(e.s16at(0x800B8C36u), k.y);
        EXPECT_EQ(e.s16at(0x800B8C38u), k.z);
        EXPECT_EQ(targets(r), (std::vector<u32>{kTurn, kIcons})) << k.held << " " << k.raw;
    }
}

}  // namespace
