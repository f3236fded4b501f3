// The player's idle loop and model reload handler and its action animation
// handler through their owners and the game's step tables, with recording
// stand-ins for the keyframe step, the model load and the flag bit set:
// the start and loop, the four reloads, the action numbers 15, 16, 61, 62
// and 255, the blend and half-rate flags, the turn at the end, the
// completion with and without repeat.
#include <gmock/gmock.h>

#include <vector>

#include "game_rent_fixture.h"

namespace grenttest {
namespace {

constexpr u32 kIdle = 0x80043218u, kAction = 0x800433B0u;
constexpr u32 kKeyframe = 0x8002F7E4u, kModelLoad = 0x80023E8Cu, kFlagSet = 0x80048F00u;
constexpr u32 kPlayer = 0x800C5124u;

struct Anim {
    GuestHarness h;
    u32 keyframe_result = 0;
    Anim() {
        prepare(h);
        const u32 idle[7] = {0x8004324Cu, 0x8004327Cu, 0x800432A0u, 0x800432DCu,
                             0x80043318u, 0x80043354u, 0x800433A0u};
        const u32 action[6] = {0x800433E4u, 0x800434B4u, 0x8004350Cu, 0x80043598u, 0x80043624u, 0x800436D4u};
        for (u32 i = 0; i < 7; ++i) h.write_word(0x80010624u + 4 * i, idle[i]);
        for (u32 i = 0; i < 6; ++i) h.write_word(0x80010644u + 4 * i, action[i]);
        h.stub(kKeyframe, [this](CPUState& c) { c.gpr[V0] = keyframe_result; });
        h.stub(kModelLoad, [this](CPUState&) { h.write_word(kPlayer + 348, 0x80165000u); });
        h.stub(kFlagSet);
        const u32 sets[8] = {144, 148, 348, 352, 356, 360, 364, 368};
        for (u32 i = 0; i < 8; ++i) h.write_word(kPlayer + sets[i], 0x80160000u + 0x100 * i);
        put8(h, kPlayer + 2, 7);
    }
    RunReport call(u32 fn) {
        const RunReport r = h.call(fn);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
    u32 step() const { return byte(h, kPlayer + 135); }
};

TEST(PlayerIdleHandler, StartLoopAndReloads) {
    Anim t;
    put8(t.h, kPlayer + 135, 0);
    put8(t.h, kPlayer + 189, 9);
    put16(t.h, kPlayer + 224, 1);
    RunReport r = t.call(kIdle);
    EXPECT_EQ(t.step(), 1u);
    EXPECT_EQ(byte(t.h, kPlayer + 189), 0u);
    EXPECT_EQ(byte(t.h, kPlayer + 140), 3u);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, kKeyframe);
    EXPECT_EQ(r.calls[0].args[0], 1u);
    EXPECT_EQ(r.calls[0].args[1], 0x80160000u);
    EXPECT_EQ(r.calls[0].args[3], 0x400u);
    r = t.call(kIdle);
    EXPECT_EQ(t.step(), 1u);

    // The reloads: the load first, then one forward step of the set, whose
    // pointers are read after the load.
    const u32 want_pose[4] = {0x80160000u, 0x80165000u, 0x80160400u, 0x80160600u};
    for (u32 s = 2; s <= 5; ++s) {
        SCOPED_TRACE(s);
        put8(t.h, kPlayer + 135, s);
        r = t.call(kIdle);
        ASSERT_EQ(r.calls.size(), 2u);
        EXPECT_EQ(r.calls[0].target, kModelLoad);
        EXPECT_EQ(r.calls[0].args[0], 7u);
        EXPECT_EQ(r.calls[0].args[1], 14u);
        EXPECT_EQ(r.calls[0].args[2], 0x800EA800u);
        EXPECT_EQ(r.calls[0].args[3], 0x800F2200u);
        EXPECT_EQ(r.calls[1].target, kKeyframe);
        EXPECT_EQ(r.calls[1].args[0], 0u);
        EXPECT_EQ(r.calls[1].args[1], want_pose[s - 2]);
        EXPECT_EQ(t.step(), 6u);
    }
    for (const u32 s : {6u, 7u}) {
        put8(t.h, kPlayer + 135, s);
        r = t.call(kIdle);
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(t.step(), s);
    }
}

TEST(PlayerActionHandler, ActionNumbers) {
    struct Case {
        u8 action;
        u32 step, anim;   // after the start
        u32 pose;         // the set the play step uses
        u32 anim_after;   // +189 after the end
    };
    const Case cases[] = {
        {15, 3, 40, 0x80160400u, 40},     // table entry 15: byte 0 = 2, byte 1 = 40
        {14, 2, 6, 0x80160200u, 11},      // the variant set adds 5 at the end
        {16, 3, 16, 0x80160400u, 16},
        {61, 3, 61, 0x80160400u, 61},
        {62, 4, 0, 0x80160600u, 62},
        {255, 4, 193, 0x80160600u, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        Anim t;
        put8(t.h, 0x80091354u + 2 * 15, 2);
        put8(t.h, 0x80091354u + 2 * 15 + 1, 40);
        put8(t.h, 0x80091354u + 2 * 14, 1);
        put8(t.h, 0x80091354u + 2 * 14 + 1, 6);
        put8(t.h, kPlayer + 135, 0);
        put8(t.h, kPlayer + 189, c.action);
        put8(t.h, kPlayer + 190, 9);
        put16(t.h, kPlayer + 194, 77);
        put8(t.h, kPlayer + 219, 33);
        put16(t.h, kPlayer + 222, 200);
        put16(t.h, kPlayer + 116, 4000);
        RunReport r = t.call(kAction);
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(t.step(), c.step);
        EXPECT_EQ(byte(t.h, kPlayer + 189), c.anim);
        EXPECT_EQ(byte(t.h, kPlayer + 140), 7u);
        EXPECT_EQ(byte(t.h, kPlayer + 190), 0u);
        EXPECT_EQ(half(t.h, kPlayer + 194), 0u);
        EXPECT_EQ(half(t.h, kPlayer + 196), 1u);
        r = t.call(kAction);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].args[1], c.pose);
        EXPECT_EQ(r.calls[0].args[3], 0x200u);
        EXPECT_EQ(t.step(), c.step);
        t.keyframe_result = 1;
        t.call(kAction);
        EXPECT_EQ(t.step(), 5u);
        EXPECT_EQ(half(t.h, kPlayer + 116), 4200u);
        EXPECT_EQ(byte(t.h, kPlayer + 189), c.anim_after);
        r = t.call(kAction);
        ASSERT_EQ(calls_to(r, kFlagSet).size(), 1u);
        EXPECT_EQ(r.calls[0].args[0], 0x800C3008u);
        EXPECT_EQ(r.calls[0].args[1], 33u);
        EXPECT_EQ(half(t.h, kPlayer + 222), 0u);
        EXPECT_EQ(t.step(), 5u);
        EXPECT_EQ(half(t.h, kPlayer + 116), 4200u);
    }
}

TEST(PlayerActionHandler, FlagsHalfRateRepeatAndIgnoredSteps) {
    Anim t;
    put8(t.h, kPlayer + 135, 0);
    put8(t.h, kPlayer + 189, 20);
    put16(t.h, kPlayer + 224, 0x20 | 0x80 | 0x10 | 0x01);
    t.call(kAction);
    EXPECT_EQ(byte(t.h, kPlayer + 140), 0u);
    std::vector<u32> steps, counters;
    for (int i = 0; i < 4; ++i) {
        const RunReport r = t.call(kAction);
        steps.push_back(static_cast<u32>(calls_to(r, kKeyframe).size()));
        counters.push_back(half(t.h, kPlayer + 196));
        if (!r.calls.empty()) {
            EXPECT_EQ(r.calls[0].args[0], 1u);
        }
    }
    EXPECT_EQ(steps, (std::vector<u32>{1, 0, 1, 0}));
    EXPECT_EQ(counters, (std::vector<u32>{0, 1, 0, 1}));
    // Repeat: the completion goes back to the start.
    t.keyframe_result = 1;
    t.call(kAction);
    EXPECT_EQ(t.step(), 5u);
    t.call(kAction);
    EXPECT_EQ(t.step(), 0u);
    for (const u32 s : {6u, 9u}) {
        put8(t.h, kPlayer + 135, s);
        const RunReport r = t.call(kAction);
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(t.step(), s);
    }
}

}  // namespace
}  // namespace grenttest
