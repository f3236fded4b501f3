// The choice menu: set-up and step dispatch, the list cursor, the opening
// wait through its short entry, the three-way choice, the two-item menu
// and the sequence after a choice for each item.
#include <gmock/gmock.h>

#include <vector>

#include "game_scrmod_fixture.h"

namespace gscrtest {
namespace {

constexpr u32 kFrame = 0x8004AC30u, kMenuStep = 0x8004ADB8u, kOpenWait = 0x8004AE94u;
constexpr u32 kChoice = 0x8004AF40u, kTwoSetup = 0x8004B020u, kTwoConfirm = 0x8004B0FCu;
constexpr u32 kStepTable = 0x80092458u, kRecordPass = 0x8004C450u;
constexpr u32 kRec1 = kRecords + kRecSize, kRec2 = kRecords + 2 * kRecSize;

TEST(ScrmodChoiceMenu, SetUpFrameThenSteps) {
    GuestHarness h;
    prepare(h);
    h.stub(kRecordFill);
    h.stub(0x80103000u);
    h.write_word(kStepTable, 0x80103000u);
    h.write_word(kContext, 0x07000201u);
    put8(h, kDraw4Pic, 4);
    put8(h, kRows, 1);
    RunReport r = h.call(kFrame);
    expect_returned(r);
    ASSERT_EQ(targets(r), (std::vector<u32>{kRecordFill, kRecordFill}));
    EXPECT_EQ((std::vector<u32>{r.calls[0].args[0], r.calls[0].args[1], r.calls[0].args[2], r.calls[0].args[3],
                                r.calls[0].stack_args[0], r.calls[0].stack_args[1], r.calls[0].stack_args[2]}),
              (std::vector<u32>{1, static_cast<u32>(-16), static_cast<u32>(-56), 4, 3, 3, 0x80091F34u}));
    EXPECT_EQ((std::vector<u32>{r.calls[1].args[0], r.calls[1].args[1], r.calls[1].args[2], r.calls[1].args[3],
                                r.calls[1].stack_args[2]}),
              (std::vector<u32>{2, static_cast<u32>(-144), static_cast<u32>(-104), 16, 0x80091F04u}));
    EXPECT_EQ(h.read_word(kContext), 0x00010201u);
    EXPECT_EQ(ctx16(h, 0x10), 12u);
    EXPECT_EQ(ctx16(h, 0x12), 2u);
    EXPECT_EQ(byte(h, kRec2), 1u);
    EXPECT_EQ(byte(h, kRec2 + 0x10), 1u);
    EXPECT_EQ((std::vector<u32>{byte(h, kCursor), byte(h, kCursor + 1), byte(h, kCursor + 6), byte(h, kCursor + 8)}),
              (std::vector<u32>{0, 1, 1, 5}));
    EXPECT_EQ(half(h, kViewChange), 0x85u);
    EXPECT_EQ(byte(h, kDraw4Pic), 0u);
    EXPECT_EQ(byte(h, kRows), 0u);
    r = h.call(kFrame);
    expect_returned(r);
    EXPECT_EQ(targets(r), (std::vector<u32>{0x80103000u}));
}

TEST(ScrmodChoiceMenu, ListCursor) {
    struct Case {
        u32 active, cursor, highest, pressed, after;
        bool reset;
    };
    const std::vector<Case> cases = {
        {0, 1, 2, 0x1000, 1, false},  // inactive: pad ignored
        {1, 1, 2, 0x1000, 0, true},   {1, 0, 2, 0x1000, 0, false},  {1, 1, 2, 0x4000, 2, true},
        {1, 2, 2, 0x4000, 2, false},  {1, 0, 2, 0x5000, 1, true},   {1, 1, 2, 0x5000, 1, true},
        {1, 0, 0xFFFF, 0x4000, 0, false},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        prepare(h);
        h.stub(0x80103000u);
        h.write_word(kStepTable + 12, 0x80103000u);
        h.write_word(kContext, 0x03000201u);
        put16(h, kContext + 0x12, c.highest);
        put8(h, kCursor, c.active);
        put8(h, kCursor + 7, c.cursor);
        put8(h, kCursor + 10, 9);
        put16(h, kPadPressed, c.pressed);
        const RunReport r = h.call(kMenuStep);
        expect_returned(r);
        EXPECT_EQ(targets(r), (std::vector<u32>{0x80103000u}));
        EXPECT_EQ(byte(h, kCursor + 7), c.after) << c.cursor << "/" << c.pressed;
        EXPECT_EQ(byte(h, kCursor + 10), c.reset ? 0u : 9u);
    }
}

TEST(ScrmodChoiceMenu, OpeningWaitThroughItsEntry) {
    GuestHarness h;
    prepare(h);
    h.write_word(kContext, 0x00010201u);
    put16(h, kContext + 0x10, 12);
    put8(h, kRecords + 0x10, 1);
    for (int f = 1; f <= 12; ++f) {
        expect_returned(h.call(kOpenWait));
        EXPECT_EQ(byte(h, kRec1), f == 12 ? 1u : 0u);
    }
    EXPECT_EQ(byte(h, kRec1 + 0x10), 1u);
    expect_returned(h.call(kOpenWait));  // record 0 still fading
    put8(h, kRecords + 0x10, 0);
    expect_returned(h.call(kOpenWait));  // record 1 still fading
    EXPECT_EQ(ctx8(h, 3), 0u);
    put8(h, kRec1 + 0x10, 0);
    expect_returned(h.call(kOpenWait));
    EXPECT_EQ(ctx8(h, 3), 1u);
    EXPECT_EQ(byte(h, kCursor), 1u);
    EXPECT_EQ(byte(h, kCmd0), 0x47u);
    EXPECT_EQ(byte(h, kCmd1), 0x47u);
    EXPECT_EQ(ctx16(h, 0x10), 0u);
}

TEST(ScrmodChoiceMenu, ThreeWayChoice) {
    struct Case {
        u32 cursor, mapped, step, chosen, active;
    };
    const std::vector<Case> cases = {
        {0, 0x4000, 4, 0, 1}, {1, 0x4000, 4, 1, 1}, {2, 0x4000, 2, 9, 0},
        {3, 0x4000, 1, 9, 1}, {1, 0xC000, 2, 1, 0}, {0, 0x8000, 2, 9, 0}, {0, 0x1000, 1, 9, 1},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        prepare(h);
        h.write_word(kContext, 0x01010201u);
        put8(h, kCursor, 1);
        put8(h, kCursor + 7, c.cursor);
        put8(h, kChosen, 9);
        put16(h, kMappedPressed, c.mapped);
        expect_returned(h.call(kChoice));
        EXPECT_EQ(ctx8(h, 3), c.step) << c.cursor << "/" << c.mapped;
        EXPECT_EQ(byte(h, kChosen), c.chosen);
        EXPECT_EQ(byte(h, kCursor), c.active);
    }
}

TEST(ScrmodChoiceMenu, TwoItemMenuAndItsConfirm) {
    GuestHarness h;
    prepare(h);
    h.stub(kRecordFill);
    h.write_word(kContext, 0x02010201u);
    put8(h, kRecords + 0x10, 0x81);
    put8(h, kCmd1, 0x33);
    RunReport r = h.call(kTwoSetup);
    expect_returned(r);
    EXPECT_EQ((std::vector<u32>{r.calls[0].args[0], r.calls[0].args[1], r.calls[0].args[2], r.calls[0].args[3],
                                r.calls[0].stack_args[0], r.calls[0].stack_args[1], r.calls[0].stack_args[2]}),
              (std::vector<u32>{0, 16, static_cast<u32>(-40), 3, 4, 4, 0x80091F64u}));
    EXPECT_EQ(ctx8(h, 3), 3u);
    EXPECT_EQ(byte(h, kRecords), 1u);
    EXPECT_EQ(byte(h, kRecords + 0x10), 0x81u);
    EXPECT_EQ(half(h, kRecords + 0x12), 128u);
    EXPECT_EQ((std::vector<u32>{byte(h, kCursor), byte(h, kCursor + 1), half(h, kCursor + 4), byte(h, kCursor + 8)}),
              (std::vector<u32>{1, 0, 2, 4}));
    EXPECT_EQ(ctx16(h, 0x12), 1u);
    EXPECT_EQ(byte(h, kCmd0), 0x40u);
    EXPECT_EQ(byte(h, kCmd1), 0x33u);

    struct Case {
        u32 mapped, cursor, word;
    };
    for (const Case c : {Case{0x4000, 0, 2u}, Case{0xC000, 0, 2u}, Case{0xC000, 1, 0x01020201u},
                         Case{0x8000, 0, 0x01020201u}, Case{0x0000, 1, 0x03020201u}}) {
        h.write_word(kContext, 0x03020201u);
        put8(h, kCursor + 7, c.cursor);
        put8(h, kRecords, 1);
        put16(h, kContext + 0x12, 1);
        put16(h, kMappedPressed, c.mapped);
        expect_returned(h.call(kTwoConfirm));
        EXPECT_EQ(h.read_word(kContext), c.word) << c.mapped << "/" << c.cursor;
        if (c.word == 0x01020201u) {
            EXPECT_EQ(byte(h, kRecords), 0u);
            EXPECT_EQ(ctx16(h, 0x12), 2u);
            EXPECT_EQ(byte(h, kCursor + 1), 1u);
            EXPECT_EQ(byte(h, kCursor + 8), 5u);
            EXPECT_EQ(byte(h, kCursor + 7), 0u);
        }
    }
}

// The steps after a choice, one frame each with the record fade after it;
// the first figure marks each command done one frame after it arrives.
struct AfterChoice {
    GuestHarness h;
    std::vector<u32> parts_drawn;  // a3 of each row draw
    std::vector<u32> commands;     // first figure's commands in order
    explicit AfterChoice(u32 item) {
        prepare(h);
        h.stub(kSpriteTable, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A2], 0x40u);
            parts_drawn.push_back(c.gpr[A3]);
        });
        const u32 steps[5] = {0x8004B1D4u, 0x8004B230u, 0x8004B308u, 0x8004B390u, 0x8004B430u};
        for (u32 i = 0; i < 5; ++i) h.write_word(kStepTable + 4 * (4 + i), steps[i]);
        h.write_word(kContext, 0x04010201u);
        put8(h, kChosen, item);
        for (const u32 rec : {kRec1, kRec2}) {
            put8(h, rec, 1);
            put16(h, rec + 0x12, 128);
        }
    }
    // Runs frames until the sub-screen byte changes; returns the frames.
    int run() {
        int f = 0;
        u32 last = byte(h, kCmd0);
        while (ctx8(h, 1) == 2 && f < 400) {
            const u32 cmd = byte(h, kCmd0);
            if (cmd != last) commands.push_back(cmd);
            if (cmd == 0x46 || cmd == 0x48) put8(h, kCmd0, cmd | 0x20);
            last = byte(h, kCmd0);
            expect_returned(h.call(kMenuStep));
            expect_returned(h.call(kRecordPass));
            ++f;
        }
        return f;
    }
};

TEST(ScrmodChoiceMenu, SequenceAfterChoosingItem0) {
    AfterChoice a(0);
    const int frames = a.run();
    EXPECT_EQ(ctx8(a.h, 1), 3u);
    EXPECT_EQ(ctx8(a.h, 2), 0u);
    EXPECT_EQ(byte(a.h, kDraw4State), 0x32u);
    EXPECT_EQ(byte(a.h, kJitter) & 2u, 2u);
    EXPECT_EQ(byte(a.h, kCmd1), 0x47u);
    EXPECT_EQ(half(a.h, kViewChange), 0x84u);
    EXPECT_EQ(byte(a.h, kRec1), 0u);
    EXPECT_EQ(byte(a.h, kRec2), 0u);
    EXPECT_EQ(a.commands, (std::vector<u32>{0x46}));
    // Parts drawn: 1 for 30 frames, 2 for 30, none on the last frame.
    EXPECT_EQ(a.parts_drawn.size(), 60u);
    EXPECT_EQ(a.parts_drawn.front(), 1u);
    EXPECT_EQ(a.parts_drawn.back(), 2u);
    EXPECT_GT(frames, 90 + 90);
}

TEST(ScrmodChoiceMenu, SequenceAfterChoosingItem1) {
    AfterChoice a(1);
    a.run();
    EXPECT_EQ(ctx8(a.h, 1), 4u);
    EXPECT_EQ(ctx8(a.h, 2), 0u);
    EXPECT_EQ(byte(a.h, kDraw4Pic), 1u);  // the blink flag of count 1
    EXPECT_EQ(ctx16(a.h, 0x10), 0u);
    EXPECT_TRUE(a.parts_drawn.empty());
    // 0x48 first, then 0x46 for the second repeat.
    EXPECT_EQ(a.commands, (std::vector<u32>{0x48, 0x46}));
}

}  // namespace
}  // namespace gscrtest
