// The use and examine actions and the item-class use handlers through the
// dispatcher: class search, consumption, refusal message; the recovery
// handler's raises and cures; the flag-gated hand-over.
#include <gmock/gmock.h>

#include "game_menu_fixture.h"

namespace gmenutest {
namespace {

using testing::ElementsAre;

constexpr u32 kFnUse = 0x80056980u, kFnExamine = 0x80056ED8u, kFnRecovery = 0x80056CB8u;
constexpr u32 kFnGated = 0x80056B64u, kFnGated2 = 0x80056BD0u, kFnGated3E = 0x80056C3Cu;
constexpr u32 kFnCompact = 0x8002CA54u, kFnModel = 0x80054C28u;
constexpr u32 kEffects = 0x8008E9A3u, kList = 0x800D0000u;

TEST(GameMitemUse, RecoveryHandler) {
    struct Case {
        u32 effect;
        i32 value;
        u32 condition;
        u32 result;
        i32 value_after;
        u32 condition_after, req_after;
    };
    // Limit 100; item id 40.
    const Case cases[] = {
        {0x01, 10, 0, 1, 43, 0, 0x20},     {0x02, 10, 0, 1, 76, 0, 0x20},
        {0x03, 10, 0, 1, 100, 0, 0x20},    {0x02, 90, 0, 1, 100, 0, 0x20},
        {0x01, -5, 0, 1, 28, 0, 0x20},     {0x01, 100, 0, 0, 100, 0, 0},
        {0x04, 50, 0, 1, 50, 0, 0x20},     {0x0F, 50, 0, 1, 50, 0, 0x20},
        {0x10, 100, 0x22, 1, 100, 0x02, 0x10}, {0x20, 100, 0x22, 1, 100, 0x20, 0x10},
        {0x10, 100, 0x02, 0, 100, 0x02, 0},    {0x30, 100, 0x22, 0, 100, 0x22, 0},
        {0x11, 10, 0x20, 1, 43, 0, 0x30},      {0x00, 10, 0x22, 0, 10, 0x22, 0},
    };
    for (const Case& c : cases) {
        Unit u;
        u.stub_all({kFnFlagClear});
        u.b(kItemId, 40);
        u.b(kEffects + 40, c.effect);
        put_half(u.h, kHitValue, static_cast<u32>(c.value));
        u.b(kHitMax, 100);
        u.b(kCondition, c.condition);
        RunReport r;
        EXPECT_EQ(u.call(kFnRecovery, {2, 2}, &r) & 0xFF, c.result) << std::hex << c.effect << " " << c.value;
        EXPECT_EQ(static_cast<i16>(half(u.h, kHitValue)), c.value_after);
        EXPECT_EQ(u.b(kCondition), c.condition_after);
        EXPECT_EQ(u.b(kReq), c.req_after);
        EXPECT_EQ(u.b(kWaveState), c.result ? 2u : 0u);
        EXPECT_EQ(u.b(kBusy), c.result ? 0xFFu : 0u);
        const bool cleared = (c.effect & 0xF0) == 0x10 && (c.condition & 0x20);
        if (cleared) {
            ASSERT_EQ(r.calls.size(), 1u);
            EXPECT_EQ(r.calls[0].args[0], kFlags8694);
            EXPECT_EQ(r.calls[0].args[1], 67u);
        } else {
            EXPECT_TRUE(r.calls.empty());
        }
    }
}

TEST(GameMitemUse, FlagGatedHandlers) {
    for (u32 fn : {kFnGated, kFnGated2, kFnGated3E}) {
        for (u32 flag : {0u, 1u}) {
            Unit u;
            u.stub_all({});
            u.h.stub(kFnFlagTest, [flag](CPUState& cpu) { cpu.gpr[V0] = flag ? 0x80000000u : 0; });
            u.b(kItemId, 0x3E);
            RunReport r;
            EXPECT_EQ(u.call(fn, {1, 1}, &r), flag);
            ASSERT_EQ(r.calls.size(), 1u);
            EXPECT_EQ(r.calls[0].args[0], kFlags8F60);
            EXPECT_EQ(r.calls[0].args[1], fn == kFnGated3E ? 35u : 0x3Eu - 27u);
            EXPECT_EQ(u.b(kUsedItem), flag ? 0x3Eu : 0u);
            EXPECT_EQ(u.b(kReq), flag ? 0x80u : 0u);
        }
    }
    // Item 0x3E's handler refuses any other id without a flag test.
    Unit u;
    u.stub_all({kFnFlagTest});
    u.b(kItemId, 0x3D);
    RunReport r;
    EXPECT_EQ(u.call(kFnGated3E, {}, &r), 0u);
    EXPECT_TRUE(r.calls.empty());
}

// A class handler of the tests' own, answering `answer`.
constexpr u32 kHandler = 0x800E0000u;

TEST(GameMitemUse, ConstantHandlers) {
    Unit u;
    u.b(kItemId, 30);
    for (auto [fn, answer] : {std::pair{0x80056B54u, 0u}, {0x80056B5Cu, 0u}, {0x80056EC8u, 1u}, {0x80056ED0u, 0u}}) {
        u.h.cpu().gpr[V0] = 7;
        EXPECT_EQ(u.call(fn, {1, 1}), answer) << std::hex << fn;
        EXPECT_EQ(u.b(kReq), 0u);
    }
}

struct Use {
    Unit u;
    Use(u32 count, u32 answer) {
        u.stub_all({kFnSound, kFnText, kFnMessage, kFnCompact});
        u.h.stub(kHandler, [answer](CPUState& cpu) { cpu.gpr[V0] = answer; });
        const u32 handler = kHandler;
        const u8 thresholds[10] = {1, 5, 10, 20, 30, 40, 50, 60, 70, 80};
        u.h.write_ram(0x8008E9D8u, thresholds, 10);
        for (u32 c = 0; c < 10; ++c) u.h.write_word(0x80092960u + 4 * c, handler);
        u.h.write_word(kItemListPtr, kList);
        const u8 list[4] = {9, 1, 30, static_cast<u8>(count)};
        u.h.write_ram(kList, list, 4);
        u.b(kItemCount, 2);
        u.b(kGridCursor, 10);  // entry 1
        u.b(kItemId, 30);
    }
};

TEST(GameMitemUse, UseConsumesOneUnit) {
    struct Case {
        u32 count, count_after, id_after;
        bool compacted;
    };
    const Case cases[] = {{3, 2, 30, false}, {1, 0, 0, true}, {0, 0, 30, false}};
    for (const Case& c : cases) {
        Use s(c.count, 1);
        RunReport r;
        s.u.call(kFnUse, {}, &r);
        EXPECT_EQ(byte(s.u.h, kList + 3), c.count_after);
        EXPECT_EQ(byte(s.u.h, kList + 2), c.id_after);
        const std::vector<u32> t = targets(r);
        if (c.compacted) {
            // The compacted list leaves no entry 1: the name drawn is id 0.
            EXPECT_THAT(t, ElementsAre(kHandler, kFnSound, kFnCompact, kFnText));
            EXPECT_EQ(s.u.b(kItemId), 0u);
        } else {
            EXPECT_THAT(t, ElementsAre(kHandler, kFnSound, kFnText));
        }
        EXPECT_EQ(r.calls[0].args[0], 1u);
        EXPECT_EQ(r.calls[0].args[1], 1u);
        EXPECT_EQ(s.u.b(kReq), 2u);
    }
}

TEST(GameMitemUse, ClassSearchAndRefusal) {
    // Id 30 equals class 4's threshold: class 4, message 0xFA. A result
    // of 0x100 is a refusal (only its low byte counts).
    Use s(3, 0x100);
    s.u.b(kReq, 4);
    RunReport r;
    s.u.call(kFnUse, {}, &r);
    EXPECT_THAT(targets(r), ElementsAre(kHandler, kFnMessage));
    EXPECT_EQ(r.calls[1].args[0], 0xFAu);
    EXPECT_EQ(s.u.b(kActSub), 1u);
    EXPECT_EQ(s.u.b(kReq), 0u);
    EXPECT_EQ(byte(s.u.h, kList + 3), 3u);
    // While the message shows nothing; then back to the row choice.
    s.u.b(kMessageByte, 0x80);
    s.u.call(kFnUse, {}, &r);
    EXPECT_EQ(s.u.b(kReq), 0u);
    s.u.b(kMessageByte, 0);
    s.u.call(kFnUse, {}, &r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(s.u.b(kReq), 4u);
    EXPECT_EQ(s.u.b(kActSub), 1u);
}

TEST(GameMitemUse, ExamineSlidesOutAndBack) {
    Unit u;
    u.stub_all({kFnModel, kFnText});
    u32 view_done = 0;
    u.h.stub(kFnView3d, [&view_done](CPUState& cpu) { cpu.gpr[V0] = view_done; });
    u.b(kViewStep, 9);
    RunReport r;
    // Calls 1..8: the model loaded once, the slide count up; the eighth
    // starts the view and draws no name.
    for (u32 i = 1; i <= 8; ++i) {
        u.call(kFnExamine, {}, &r);
        EXPECT_EQ(u.b(kSlide), i);
        const std::vector<u32> t = targets(r);
        if (i == 1) {
            EXPECT_EQ(t.front(), kFnModel);
        }
        if (i < 8) {
            EXPECT_EQ(t.back(), kFnText);
        } else {
            EXPECT_THAT(t, ElementsAre(kFnView3d));
        }
    }
    EXPECT_EQ(u.b(kActSub), 2u);
    EXPECT_EQ(u.b(kViewStep), 0u);
    view_done = 1;
    for (u32 i = 7; i + 1 >= 1; --i) {
        u.call(kFnExamine, {}, &r);
        EXPECT_EQ(u.b(kSlide), i);
        EXPECT_EQ(u.b(kReq), i == 0 ? 4u : 0u);
        if (i == 0) break;
    }
    EXPECT_EQ(u.b(kActSub), 3u);
}

}  // namespace
}  // namespace gmenutest
