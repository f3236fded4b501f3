// The breakable entity (behaviour, set-up, flag bytes, hit stages,
// destruction) and the action runner with its walking speed and animation
// actions, on an entity record at CurrentActorPointer.
#include "game_ent50_fixture.h"

namespace gent50test {
namespace {

constexpr u32 kBehaviour = 0x8002355Cu, kSetup = 0x800235FCu, kFlagBytes = 0x80023704u, kHit = 0x80023740u;
constexpr u32 kDestroy = 0x80023860u, kNothing = 0x80023914u;
constexpr u32 kRunner = 0x80024104u, kSpeed = 0x800241C4u, kLoopPose = 0x8002428Cu, kOneShot = 0x8002432Cu;
constexpr u32 kFnRestPose = 0x8002FD7Cu, kFnQuadBuild = 0x8003DDFCu, kFnQuadDraw = 0x8003E120u;
constexpr u32 kFnPointTurn = 0x80037C6Cu, kFnKeyframe = 0x8002F7E4u, kFnFlagSet = 0x80048F00u;
constexpr u32 kFnHoldParts = 0x80041FCCu;
constexpr u32 kActor = 0x800C52A4u + 396u * 3, kParts = 0x80150000u;

struct Ent {
    GuestHarness h;
    std::vector<GuestCall> calls;
    u32 keyframe_result = 0;
    Ent() {
        prepare_text(h);
        put_word(h, kCurrentActorPtr, kActor);
        put_word(h, kActor + 152, kParts);
        for (u32 p = 0; p < 8; ++p) put_byte(h, kParts + 124 * p, 0xF0 + p);
        for (u32 fn : {kFnRestPose, kFnQuadBuild, kFnQuadDraw, kFnPointTurn, kFnKeyframe, kFnFlagSet, kFnHoldParts, kFnZone})
            h.stub(fn, [this, fn](CPUState& c) {
                calls.push_back(GuestCall{fn, 0, {c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}, c.gpr[RA], 0, {}});
                if (fn == kFnKeyframe) c.gpr[V0] = keyframe_result;
                if (fn == kFnZone) c.gpr[V0] = zone;
            });
    }
    u32 zone = 0;
    u32 b(u32 off) { return byte_at(h, kActor + off); }
    std::vector<u32> targets() const {
        std::vector<u32> t;
        for (const GuestCall& g : calls) t.push_back(g.target);
        return t;
    }
    u32 cleared_parts() {
        u32 m = 0;
        for (u32 p = 0; p < 8; ++p) m |= (byte_at(h, kParts + 124 * p) == 0) << p;
        return m;
    }
};

TEST(GameEnt50Breakable, BehaviourAndSetup) {
    for (u32 zone : {0u, 1u}) {
        Ent e;
        e.zone = zone;
        put_byte(e.h, kActor + 132, 2);
        put_word(e.h, 0x8008D740u + 8, kNothing);
        put_word(e.h, kActor + 28, 0x12345678u);
        put_half(e.h, kActor + 116, 0xF800);
        put_word(e.h, kViewZonePtr, 0x80112000u);
        run(e.h, kBehaviour);
        EXPECT_EQ(word(e.h, kActor + 28), 0u);
        EXPECT_EQ(e.b(3), zone);
        ASSERT_EQ(e.calls.size(), zone ? 2u : 1u);
        EXPECT_EQ(e.calls[0].args[0], kActor + 52);
        EXPECT_EQ(e.calls[0].args[1], 0x80112000u);
        if (zone) {
            EXPECT_EQ(e.calls[1].target, kFnQuadDraw);
            EXPECT_EQ(e.calls[1].args[1], kActor + 228);
            EXPECT_EQ(e.calls[1].args[2], 0u);
            EXPECT_EQ(e.calls[1].args[3], 0xFFFFF800u);
        }
    }
    Ent e;
    put_word(e.h, kActor + 132, 0xAABBCC03u);
    put_byte(e.h, 0x800C5125u, 3);
    put_word(e.h, 0x8008D738u, 0x80170000u);
    put_word(e.h, 0x8008D73Cu, 0x80171000u);
    put_word(e.h, kActor + 144, 0x80180000u);
    put_word(e.h, kActor + 148, 0x80181000u);
    put_byte(e.h, kActor + 140, 5);
    run(e.h, kSetup);
    EXPECT_EQ(e.targets(), (std::vector<u32>{kFnRestPose, kFnQuadBuild, kFnPointTurn, kFnKeyframe}));
    EXPECT_EQ(word(e.h, kActor + 132), 1u);
    EXPECT_EQ(half(e.h, kActor + 136), 55u);
    EXPECT_EQ(half(e.h, kActor + 202), 4096u);
    EXPECT_EQ(word(e.h, kActor + 4), 0x80171000u);
    EXPECT_EQ(e.b(140), 0u);
    EXPECT_EQ(e.h.read_word(0x1F80001Cu), 0x00FFFFFFu);
    EXPECT_EQ(e.calls[1].args[0], kShortVec);
    EXPECT_EQ(e.calls[1].args[1], kActor + 228);
    EXPECT_EQ(e.calls[1].args[2], 10u);
    EXPECT_EQ(e.calls[1].args[3], 1000u);
    EXPECT_EQ(e.calls[3].args[0], 0u);
    EXPECT_EQ(e.calls[3].args[1], 0x80180000u);
    EXPECT_EQ(e.calls[3].args[3], 1024u);
}

TEST(GameEnt50Breakable, HitStagesAndDestruction) {
    struct Case {
        u32 hit;
        i32 health;
        u32 cleared;  // part mask
    };
    const Case cases[] = {
        {0x08, 35, 0x30},  {0x10, 5, 0x00},  {0x30, 50, 0x00}, {0x08, -1, 0x3E}, {0x08, 49, 0x20}, {0x08, 40, 0x20},
        {0x08, 10, 0x3C},  {0x38, 9, 0x3E},  {0x00, 0, 0x00},  {0x28, 0, 0x00},
    };
    for (const Case& c : cases) {
        Ent e;
        put_byte(e.h, kActor + 138, c.hit);
        put_half(e.h, kActor + 136, static_cast<u32>(c.health));
        put_word(e.h, kActor + 132, 0x07070703u);
        run(e.h, kHit);
        SCOPED_TRACE(testing::Message() << c.hit << " " << c.health);
        EXPECT_EQ(e.cleared_parts(), c.cleared);
        EXPECT_EQ(word(e.h, kActor + 132), 1u);
        EXPECT_EQ(e.b(138), 0u);
        const u32 k = c.hit >> 3;
        if (k == 1 || k >= 6) {
            EXPECT_EQ(e.h.read_word(0x1F80001Cu), 0xFFFFFFFFu);
        }
    }
    {
        Ent e;
        put_byte(e.h, kActor, 0x41);
        put_byte(e.h, kActor + 355, 33);
        run(e.h, kDestroy);
        EXPECT_EQ(e.cleared_parts(), 0x3Fu);
        EXPECT_EQ(e.b(0), 0x43u);
        EXPECT_EQ(word(e.h, kActor + 132), 4u);
        ASSERT_EQ(e.calls.size(), 1u);
        EXPECT_EQ(e.calls[0].args[0], 0x800C86BCu);
        EXPECT_EQ(e.calls[0].args[1], 33u);
        EXPECT_EQ(e.h.read_word(0x1F80001Cu), 0xFFFFFFFFu);
    }
    {
        Ent e;
        put_byte(e.h, kActor, 0xE5);
        run(e.h, kFlagBytes);
        EXPECT_EQ(e.b(0), 0x45u);
        const RunReport r = run(e.h, kNothing);
        EXPECT_TRUE(r.ram_diff.empty());
    }
}

TEST(GameEnt50Action, RunnerAndSpeed) {
    struct Case {
        u32 flags;
        bool second;
        std::vector<u32> order;
        u32 hold_arg;
    };
    constexpr u32 kHandlerA = 0x80090000u, kHandlerB = 0x80090010u;
    const Case cases[] = {
        {0x0000, false, {kHandlerA}, 0},
        {0x0002, true, {kHandlerA, kHandlerB}, 0},
        {0x000C, false, {kHandlerA, kFnHoldParts}, 1},
        {0x0006, true, {kHandlerA, kHandlerB, kFnHoldParts}, 0},
    };
    for (const Case& c : cases) {
        Ent e;
        put_byte(e.h, kActor + 134, 3);
        put_half(e.h, kActor + 224, c.flags);
        put_word(e.h, 0x8008D91Cu + 12, kHandlerA);
        put_word(e.h, 0x8008D91Cu + 20, kHandlerB);
        // The first handler moves the actor on to action 5.
        e.h.stub(kHandlerA, [&e](CPUState&) {
            e.calls.push_back(GuestCall{kHandlerA, 0, {}, 0, 0, {}});
            put_byte(e.h, kActor + 134, 5);
        });
        e.h.stub(kHandlerB, [&e](CPUState&) { e.calls.push_back(GuestCall{kHandlerB, 0, {}, 0, 0, {}}); });
        run(e.h, kRunner);
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(e.targets(), c.order);
        if (c.order.back() == kFnHoldParts) {
            EXPECT_EQ(e.calls.back().args[0], c.hold_arg);
        }
    }
    for (u32 frame = 0; frame < 32; ++frame) {
        Ent e;
        put_byte(e.h, kActor + 190, frame);
        run(e.h, kSpeed, {0x1005D});
        const bool cut13 = (frame >= 7 && frame <= 13) || (frame >= 21 && frame <= 27);
        const bool cut14 = (frame >= 9 && frame <= 11) || (frame >= 23 && frame <= 25);
        EXPECT_EQ(half(e.h, kActor + 194), 93u - (cut13 ? 13 : 0) - (cut14 ? 14 : 0)) << frame;
    }
}

TEST(GameEnt50Action, AnimationActions) {
    {  // looping pose: start, then steps; sub-state 2 does nothing
        Ent e;
        put_byte(e.h, kActor + 189, 9);
        put_half(e.h, kActor + 224, 1);
        run(e.h, kLoopPose);
        EXPECT_EQ(e.b(135), 1u);
        EXPECT_EQ(e.b(140), 7u);
        EXPECT_EQ(e.b(189), 0u);
        ASSERT_EQ(e.calls.size(), 1u);
        EXPECT_EQ(e.calls[0].args[0], 1u);
        EXPECT_EQ(e.calls[0].args[3], 512u);
        e.keyframe_result = 1;
        run(e.h, kLoopPose);
        EXPECT_EQ(e.b(135), 1u);
        put_byte(e.h, kActor + 135, 2);
        const RunReport r = run(e.h, kLoopPose);
        EXPECT_EQ(e.calls.size(), 2u);
        EXPECT_EQ(r.ram_diff.size(), 0u);
    }
    struct Case {
        u32 sub, flags, c196, result;
        u32 out_sub, out_c196, facing, steps, flag_sets;
    };
    const Case cases[] = {
        {0, 0x0020, 9, 0, 1, 1, 0xF900, 1, 0},     // start without blending, then a step
        {0, 0x0000, 9, 1, 2, 1, 0x0100, 1, 0},     // ends in its first step: turned
        {1, 0x0080, 0, 0, 1, 1, 0xF900, 0, 0},     // half rate: this call only resets +196
        {1, 0x0080, 1, 0, 1, 0, 0xF900, 1, 0},
        {2, 0x0000, 0, 0, 2, 0, 0xF900, 0, 1},     // finished: flag each call
        {2, 0x0010, 0, 0, 0, 0, 0xF900, 0, 1},     // restart
        {3, 0x0000, 0, 0, 3, 0, 0xF900, 0, 0},
    };
    for (const Case& c : cases) {
        Ent e;
        e.keyframe_result = c.result;
        put_byte(e.h, kActor + 135, c.sub);
        put_half(e.h, kActor + 224, c.flags);
        put_half(e.h, kActor + 196, c.c196);
        put_half(e.h, kActor + 116, 0xF900);
        put_half(e.h, kActor + 222, 0x0800);
        put_byte(e.h, kActor + 219, 40);
        put_byte(e.h, kActor + 189, 6);
        put_half(e.h, kActor + 194, 77);
        run(e.h, kOneShot);
        SCOPED_TRACE(testing::Message() << c.sub << " " << c.flags);
        EXPECT_EQ(e.b(135), c.out_sub);
        EXPECT_EQ(half(e.h, kActor + 196), c.out_c196);
        EXPECT_EQ(half(e.h, kActor + 116), c.facing);
        EXPECT_EQ(e.b(189), 6u);
        u32 steps = 0, sets = 0;
        for (const GuestCall& g : e.calls) {
            steps += g.target == kFnKeyframe;
            if (g.target == kFnFlagSet) {
                ++sets;
                EXPECT_EQ(g.args[0], 0x800C3008u);
                EXPECT_EQ(g.args[1], 40u);
            }
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(sets, c.flag_sets);
        if (c.sub == 0) {
            EXPECT_EQ(e.b(140), (c.flags & 0x20) ? 0u : 7u);
            EXPECT_EQ(half(e.h, kActor + 194), 0u);
        }
        if (c.flag_sets) {
            EXPECT_EQ(half(e.h, kActor + 222), 0u);
        }
    }
}

}  // namespace
}  // namespace gent50test
