// The sprite frame stepper and the slot release with its two countdown
// behaviours: durations, loop and end markers, the frame number's wrap, the
// blink flags and the release bookkeeping.
#include "game_ent50_fixture.h"

namespace gent50test {
namespace {

constexpr u32 kStepper = 0x800232A0u, kFree = 0x800202C0u, kCount6 = 0x80020264u, kBlink = 0x80020308u;
constexpr u32 kData = 0x80100000u;

struct Stepper {
    GuestHarness h;
    u32 s = slot_addr(12);
    // Frames: 0 (part 1, 2 frames), 1 (part 2, 0 = 256 frames), 2 loop to 0,
    // 3 (part 3, 1 frame), 4 end.
    Stepper() {
        prepare_text(h);
        build_type(h, 2, kData, {{1, 2, 8, 8}, {2, 0, 8, 8}, {0, 255, 0, 0}, {3, 1, 8, 8}, {0, 0, 0, 0}},
                   {{0, 0, 0, 0}, {4, 4, 4, 4}, {8, 8, 8, 8}, {12, 12, 12, 12}}, {});
        set_current(h, 12);
        put_byte(h, s + kBeh, 0x31);
        put_byte(h, s + kBeh2, 0x32);
        put_word(h, s + kSeqFirst, kData + 8);
        put_word(h, s + kFrameFirst, kData + 28);
        put_byte(h, kFreeCount, 40);
    }
    void at(u32 entry, u32 hold, u32 step) {
        put_word(h, s + kSeqCur, kData + 8 + 4 * entry);
        put_byte(h, s + kHold, hold);
        put_byte(h, s + kStep, step);
    }
    u32 entry() { return (word(h, s + kSeqCur) - kData - 8) / 4; }
    void step() { run(h, kStepper); }
};

TEST(GameEnt50Frames, Stepper) {
    {  // a duration of 0 lasts 256 calls
        Stepper t;
        t.at(0, 0, 9);
        t.step();
        EXPECT_EQ(t.entry(), 1u);
        EXPECT_EQ(byte_at(t.h, t.s + kHold), 255u);
        EXPECT_EQ(byte_at(t.h, t.s + kStep), 10u);
        EXPECT_EQ(word(t.h, t.s + kFrameCur), kData + 28 + 8);
        for (u32 k = 0; k < 255; ++k) t.step();
        EXPECT_EQ(t.entry(), 1u);
        EXPECT_EQ(byte_at(t.h, t.s + kHold), 0u);
        t.step();  // the loop marker sends it to entry 0, whose part number it takes
        EXPECT_EQ(t.entry(), 0u);
        EXPECT_EQ(byte_at(t.h, t.s + kStep), 1u);
        EXPECT_EQ(byte_at(t.h, t.s + kHold), 1u);
        EXPECT_EQ(word(t.h, t.s + kFrameCur), kData + 28 + 4);
    }
}

TEST(GameEnt50Frames, StepperCases) {
    struct Case {
        u32 entry, hold, step, routines;
        u32 out_entry, out_hold, out_step, out_part, count;
        bool freed;
    };
    const Case cases[] = {
        {0, 3, 9, 0x3231, 0, 2, 9, 0, 40, false},      // counting down
        {0, 0, 255, 0x3231, 1, 255, 0, 2, 40, false},  // advance, +31 wraps
        {1, 0, 7, 0x3231, 0, 1, 1, 1, 40, false},      // loop marker to entry 0
        {3, 0, 200, 0x3231, 3, 0, 201, 0, 41, true},   // end marker releases
        {3, 0, 200, 0x0000, 3, 0, 201, 0, 40, true},   // already free: only +31
        {3, 0, 200, 0x3200, 3, 0, 201, 0, 41, true},   // +1 alone still counts
    };
    for (const Case& c : cases) {
        Stepper t;
        t.at(c.entry, c.hold, c.step);
        put_half(t.h, t.s + kBeh, c.routines);
        put_word(t.h, t.s + kFrameCur, 0x12345678u);
        t.step();
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.hold << " " << c.routines);
        EXPECT_EQ(t.entry(), c.out_entry);
        EXPECT_EQ(byte_at(t.h, t.s + kHold), c.out_hold);
        EXPECT_EQ(byte_at(t.h, t.s + kStep), c.out_step);
        EXPECT_EQ(word(t.h, t.s + kFrameCur), c.freed || c.hold ? 0x12345678u : kData + 28 + 4 * c.out_part);
        EXPECT_EQ(byte_at(t.h, kFreeCount), c.count);
        if (c.freed) {
            EXPECT_EQ(half(t.h, t.s + kBeh), 0u);
        }
    }
}

TEST(GameEnt50Frames, LoopMarkerTargetTakenAsIs) {
    GuestHarness h;
    prepare_text(h);
    // Entry 1 loops to entry 1: the marker itself becomes current (255 calls).
    build_type(h, 2, kData, {{1, 1, 8, 8}, {1, 255, 0, 0}}, {{0, 0, 0, 0}, {4, 4, 4, 4}}, {});
    const u32 s = slot_addr(0);
    set_current(h, 0);
    put_byte(h, s + kBeh, 1);
    put_word(h, s + kSeqFirst, kData + 8);
    put_word(h, s + kSeqCur, kData + 8);
    put_word(h, s + kFrameFirst, kData + 16);
    run(h, kStepper);
    EXPECT_EQ(word(h, s + kSeqCur), kData + 12);
    EXPECT_EQ(byte_at(h, s + kHold), 254u);
    EXPECT_EQ(byte_at(h, s + kStep), 1u);
    EXPECT_EQ(word(h, s + kFrameCur), kData + 20);
}

TEST(GameEnt50Frames, ReleaseAndCountdowns) {
    {  // the release: no test of the slot, the count wraps
        GuestHarness h;
        prepare_text(h);
        set_current(h, 63);
        put_byte(h, kFreeCount, 255);
        const RunReport r = run(h, kFree);
        EXPECT_EQ(byte_at(h, kFreeCount), 0u);
        EXPECT_EQ(r.ram_diff.size(), 1u);
    }
    struct Case {
        u32 entry, counter_off, start, flags, out_flags;
        bool freed;
    };
    const Case cases[] = {
        {kCount6, kWait6, 0, 0x4003, 0x4003, true},  {kCount6, kWait6, 1, 0x4003, 0x4003, false},
        {kBlink, kArg5, 0, 6, 0x8006, true},         {kBlink, kArg5, 5, 0x8006, 6, false},
        {kBlink, kArg5, 5, 0x4003, 6, false},        {kBlink, kArg5, 5, 0, 6, false},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        prepare_text(h);
        const u32 s = slot_addr(33);
        set_current(h, 33);
        put_byte(h, kFreeCount, 10);
        put_byte(h, s + kBeh, 7);
        put_byte(h, s + kBeh2, 8);
        put_byte(h, s + c.counter_off, c.start);
        put_half(h, s + kFlags, c.flags);
        std::vector<u32> order;
        h.stub(kFnFreeSlot, [&](CPUState&) {
            order.push_back(byte_at(h, s + c.counter_off));
            put_byte(h, s + kBeh, 0);
        });
        const RunReport r = run(h, c.entry);
        SCOPED_TRACE(testing::Message() << std::hex << c.entry << " " << c.start << " " << c.flags);
        EXPECT_EQ(byte_at(h, s + c.counter_off), (c.start + 255) & 0xFF);
        EXPECT_EQ(half(h, s + kFlags), c.out_flags);
        EXPECT_EQ(order.size(), c.freed ? 1u : 0u);
        if (c.freed) {
            EXPECT_EQ(order[0], 255u);  // the counter is stored before the release
            EXPECT_EQ(r.calls[0].ra, c.entry == kCount6 ? 0x800202B0u : 0x80020394u);
        }
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        EXPECT_EQ(sp_word(h, -8u), GuestHarness::kSentinel);  // ra at sp+16 of the 24-byte frame
    }
}

}  // namespace
}  // namespace gent50test
