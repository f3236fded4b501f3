// The event-script interpreter: script start, waits, loops, conditions,
// the opcode sets and the basic opcodes, one frame per call.
#include "game_ent28_fixture.h"

namespace gent28test {
namespace {

constexpr u32 kScripts = 0x80110000u;  // script table
constexpr u32 kCode = 0x80111000u;     // script n at kCode + 0x100 n
constexpr u32 kCondHandler = 0x80112000u;
constexpr u32 kOwner = 0x800C52A4u;

// Control opcodes 0xF6-0xFF and basic opcodes 0-9 as the tests map them.
enum : u8 {
    MSG_START = 0xF6, MSG_WAIT, WAIT_START, WAIT, LOOP, LOOP_END, COND, COND_END, YIELD1, END,
    NOP = 0, SET1, SET2_OWNER, SET2, CALL4, CALL5, CALL6, CALL7, CALL8, STOP,
};
constexpr u32 kControlHandlers[10] = {0x80025DDC, 0x80025E0C, 0x80025E64, 0x80025EAC, 0x80025F00,
                                      0x80025F58, 0x80025FC8, 0x80026024, 0x800262B0, 0x800260BC};
constexpr u32 kBasicHandlers[10] = {0x8002612C, 0x8002613C, 0x8002614C, 0x8002619C, 0x800261C4,
                                    0x800261D4, 0x800261E4, 0x800261F4, 0x80026204, 0x80026214};

// A harness with the opcode tables and scripts planted; the five basic
// routines step past their opcode and count their calls.
struct Scripts {
    GuestHarness h;
    u32 basic_calls = 0;
    Scripts() {
        prepare(h);
        for (u32 i = 0; i < 10; ++i) {
            h.write_word(kControlTable + 4 * i, kControlHandlers[i]);
            h.write_word(kBasicTable + 4 * i, kBasicHandlers[i]);
        }
        h.write_word(kScriptTablePtr, kScripts);
        for (u32 n = 0; n < 8; ++n) h.write_word(kScripts + 4 * n, kCode + 0x100 * n);
        put16(h, kControl, 0x80);
        h.write_word(kCurrentActor, kOwner);
        for (u32 a : {kBasic4, kBasic5, kBasic6, kBasic7, kBasic8})
            h.stub(a, [this](CPUState&) {
                ++basic_calls;
                step(1);
            });
        h.stub(kFlagTest, [](CPUState& c) { c.gpr[V0] = 0; });
    }
    u32 ctx() { return h.read_word(kCurrentContext); }
    void step(u32 n) {
        const u32 c = ctx();
        h.write_word(c + 8, h.read_word(c + 8) + n);
    }
    // Script n with the given bytes, started in context i.
    void start(u32 i, u32 n, const std::vector<u8>& bytes) {
        put_bytes(h, kCode + 0x100 * n, bytes);
        expect_returned(h.call(kStart, {i, n}));
    }
    RunReport frame() {
        RunReport r = h.call(kInterp);
        expect_returned(r);
        return r;
    }
    u32 running(u32 i) { return get8(h, context(i) + 2); }
    u32 pc(u32 i) { return h.read_word(context(i) + 8); }
};

TEST(GameEnt28Script, StartFillsTheContextAndPicksAFreeOne) {
    Scripts s;
    s.h.write_word(context(3) + 8, 0x1234);
    put8(s.h, context(3), 2);
    s.start(3, 2, {END});
    EXPECT_EQ(s.h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(get16(s.h, context(3)), 0u);
    EXPECT_EQ(s.running(3), 1u);
    EXPECT_EQ(get8(s.h, context(3) + 3), 0xFFu);
    EXPECT_EQ(s.h.read_word(context(3) + 4), kOwner);
    EXPECT_EQ(s.pc(3), kCode + 0x200);
    // a0 >= 8: the first idle context of 0-6 (here 0), then the next.
    s.start(8, 1, {END});
    EXPECT_EQ(s.pc(0), kCode + 0x100);
    for (u32 i = 0; i < 7; ++i) put8(s.h, context(i) + 2, 1);
    put8(s.h, context(7) + 2, 1);
    s.h.write_word(context(7) + 8, 0x5555);
    s.start(8, 4, {END});  // 0-6 busy: context 7, running or not
    EXPECT_EQ(s.pc(7), kCode + 0x400);
    put8(s.h, context(5) + 2, 0);
    s.start(9, 5, {END});
    EXPECT_EQ(s.pc(5), kCode + 0x500);
}

TEST(GameEnt28Script, WaitsLastTheirFramesAndZeroWraps) {
    struct Case {
        u32 n, frames_to_finish;
    } cases[] = {{1, 2}, {2, 3}, {5, 6}};
    for (const Case& k : cases) {
        Scripts s;
        s.start(0, 0, {WAIT_START, WAIT, static_cast<u8>(k.n), static_cast<u8>(k.n >> 8), NOP, END});
        u32 frames = 0;
        while (s.running(0) && frames < 10) {
            s.frame();
            ++frames;
        }
        EXPECT_EQ(frames, k.frames_to_finish) << k.n;
        EXPECT_EQ(get8(s.h, context(0) + 3), 0xFFu);
    }
    Scripts s;
    s.start(0, 0, {WAIT_START, WAIT, 0, 0, END});
    s.frame();
    EXPECT_EQ(get16(s.h, context(0) + 44), 0xFFFFu);  // 65,536 frames in all
    EXPECT_EQ(s.pc(0), kCode + 1);
    EXPECT_EQ(s.running(0), 1u);
    put16(s.h, context(0) + 44, 1);
    s.frame();
    EXPECT_EQ(s.running(0), 0u);  // stepped onto the end byte and finished at the yield
}

TEST(GameEnt28Script, MessageWaitHoldsWhileAMessageIsActive) {
    Scripts s;
    s.start(0, 0, {MSG_START, MSG_WAIT, NOP, END});
    put8(s.h, kMessageState, 0x80);
    RunReport r = s.frame();
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_THAT(r.calls[0].args, testing::ElementsAre(kGameFlags, 14u, testing::_, testing::_));
    EXPECT_EQ(s.pc(0), kCode + 1);
    EXPECT_EQ(get8(s.h, context(0) + 3), 0u);
    s.frame();
    EXPECT_EQ(s.pc(0), kCode + 1);
    put8(s.h, kMessageState, 0);
    s.h.stub(kFlagTest, [](CPUState& c) { c.gpr[V0] = 0x20000; });  // the flag bit holds it too
    s.frame();
    EXPECT_EQ(s.pc(0), kCode + 1);
    s.h.stub(kFlagTest, [](CPUState& c) { c.gpr[V0] = 0; });
    s.frame();  // steps past, still yields
    EXPECT_EQ(s.pc(0), kCode + 2);
    EXPECT_EQ(get8(s.h, context(0) + 3), 0xFFu);
    EXPECT_EQ(s.running(0), 1u);
    s.frame();
    EXPECT_EQ(s.running(0), 0u);
}

TEST(GameEnt28Script, NestedCountedLoopsRunInOneFrame) {
    Scripts s;
    s.start(0, 0, {LOOP, 0, 2, 0, LOOP, 0, 3, 0, CALL4, LOOP_END, LOOP_END, YIELD1, END});
    s.frame();
    EXPECT_EQ(s.basic_calls, 6u);
    EXPECT_EQ(get8(s.h, context(0) + 3), 0xFFu);
    EXPECT_EQ(s.h.read_word(context(0) + 12), kCode + 4);
    EXPECT_EQ(s.h.read_word(context(0) + 16), kCode + 8);
    EXPECT_EQ(s.running(0), 0u);  // yielded onto the end byte
}

TEST(GameEnt28Script, ConditionLoopRunsWhileItsHandlerAnswers) {
    Scripts s;
    s.h.write_word(kRoomHandlers + 4 * 0x33, kCondHandler);
    std::vector<u32> answers = {1, 1, 0};
    u32 asked = 0;
    s.h.stub(kCondHandler, [&](CPUState& c) { c.gpr[V0] = answers[asked++]; });
    s.start(0, 0, {COND, 5, 0x33, 0x07, 0x00, CALL5, COND_END, YIELD1, NOP, END});
    RunReport r = s.frame();
    EXPECT_EQ(asked, 3u);
    EXPECT_EQ(s.basic_calls, 3u);
    EXPECT_EQ(s.h.read_word(kRoomScriptPtr), kCode + 2);
    EXPECT_EQ(s.h.read_word(context(0) + 28), kCode + 2);
    EXPECT_EQ(s.pc(0), kCode + 8);
    EXPECT_EQ(get8(s.h, context(0) + 3), 0xFFu);
    EXPECT_EQ(s.running(0), 1u);
}

TEST(GameEnt28Script, OpcodeSetsCallTheirRoutines) {
    Scripts s;
    // Set 1: the routine's v0 decides between going on and yielding.
    u32 set1 = 0;
    s.h.stub(kActorSet, [&](CPUState& c) {
        EXPECT_EQ(c.gpr[A1], context(0));
        EXPECT_EQ(c.gpr[S0], kCurrentContext);
        EXPECT_EQ(c.gpr[S3], 2u);
        c.gpr[V0] = ++set1 < 3 ? 1 : 0;
        s.step(1);
    });
    s.start(0, 0, {SET1, 0x10, 0x11, 0x12, NOP, END});
    RunReport r = s.frame();
    EXPECT_EQ(set1, 3u);
    EXPECT_EQ(r.calls[0].args[0], 0x10u);
    EXPECT_EQ(s.running(0), 1u);
    // Set 2 with the owner reset; its routine's result is ignored.
    put8(s.h, kOwner + 134, 9);
    put8(s.h, kOwner + 135, 9);
    u32 set2 = 0;
    s.h.stub(kMotionSet, [&](CPUState& c) {
        c.gpr[V0] = 0;
        s.step(++set2 == 2 ? 0 : 1);
        if (set2 == 2) put8(s.h, s.ctx(), 3);  // on to set 3
    });
    s.h.stub(kOwnerSet, [&](CPUState& c) {
        c.gpr[V0] = 0;
        s.step(1);
    });
    s.start(1, 1, {SET2_OWNER, 0x20, 0x21, NOP, END});
    s.frame();
    EXPECT_EQ(set2, 2u);
    EXPECT_EQ(get8(s.h, kOwner + 133), 2u);
    EXPECT_EQ(get16(s.h, kOwner + 134), 0u);
    EXPECT_EQ(s.pc(1), kCode + 0x100 + 3);
}

// Basic 10 and more ends the context and the frame's pass.
TEST(GameEnt28Script, BasicTenEndsTheContextAndThePass) {
    Scripts t;
    t.start(2, 0, {0x0A});
    t.start(5, 1, {CALL4, END});
    t.frame();
    EXPECT_EQ(t.running(2), 0u);
    EXPECT_EQ(t.basic_calls, 0u);
    EXPECT_EQ(t.running(5), 1u);
    EXPECT_EQ(t.h.read_word(kCurrentContext), context(2));
    t.frame();
    EXPECT_EQ(t.basic_calls, 1u);
    EXPECT_EQ(t.h.read_word(kCurrentContext), context(7));
}

// Stopping itself: runs on until it yields, then never again.
TEST(GameEnt28Script, StoppingItselfRunsOnUntilTheYield) {
    Scripts u;
    u.start(4, 0, {STOP, 4, CALL6, YIELD1, CALL6, END});
    u.frame();
    EXPECT_EQ(u.basic_calls, 1u);
    EXPECT_EQ(u.running(4), 0u);
    u.frame();
    EXPECT_EQ(u.basic_calls, 1u);
}

TEST(GameEnt28Script, ClearedControlBitRunsNothing) {
    Scripts s;
    s.start(0, 0, {CALL4, END});
    put16(s.h, kControl, 0x7F);
    s.h.write_word(kCurrentContext, 0x1234);
    RunReport r = s.frame();
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(s.h.read_word(kCurrentContext), 0x1234u);
    EXPECT_EQ(s.running(0), 1u);
}

}  // namespace
}  // namespace gent28test
