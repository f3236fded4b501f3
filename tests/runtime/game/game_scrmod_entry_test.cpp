// The two-row text entry: its set-up, the fade-in wait, the row entry's
// results (accept, cancel, back, characters), the steps after each row,
// the fade-out wait and the playback steps.
#include <gmock/gmock.h>

#include <vector>

#include "game_scrmod_fixture.h"

namespace gscrtest {
namespace {

constexpr u32 kSetup = 0x8004A474u, kFadeInWait = 0x8004A5D8u, kRowEntry = 0x8004A650u;
constexpr u32 kAfterRow0 = 0x8004A750u, kAfterRow1 = 0x8004A7F4u, kFadeOutWait = 0x8004A88Cu;
constexpr u32 kPlayStart = 0x8004A94Cu, kPlayWait = 0x8004A984u;
constexpr u32 kPanelHalf = 0x80091EF0u, kCancel = kRec3 + 1u;

TEST(ScrmodTwoRowEntry, SetUpBuildsThePanelAndOpensRow0) {
    GuestHarness h;
    prepare(h);
    h.stub(kRecordFill);
    h.write_word(kContext, 0x05000101u);
    put_bytes(h, kRowText, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    put16(h, kPanelHalf, 12);
    put16(h, kRec3 + 0x1A, 9);
    const RunReport r = h.call(kSetup);
    expect_returned(r);
    ASSERT_EQ(r.calls.size(), 1u);
    const GuestCall& c = r.calls[0];
    EXPECT_EQ(c.target, kRecordFill);
    EXPECT_EQ((std::vector<u32>{c.args[0], c.args[1], c.args[2], c.args[3]}),
              (std::vector<u32>{0, static_cast<u32>(-144), static_cast<u32>(-104), 16}));
    EXPECT_EQ((std::vector<u32>{c.stack_args[0], c.stack_args[1], c.stack_args[2]}),
              (std::vector<u32>{4, 3, 0x80091EC8u}));
    EXPECT_EQ(h.read_word(kContext), 0x00010101u);
    EXPECT_EQ(byte(h, kRecords), 1u);
    EXPECT_EQ(byte(h, kRecords + 0x10), 1u);
    EXPECT_EQ(byte(h, kRec3), 1u);
    EXPECT_EQ(byte(h, kRec3 + 0x10), 1u);
    EXPECT_EQ(half(h, kRec3 + 0x1A), 0u);
    EXPECT_EQ(half(h, kPanelHalf), 0u);
    for (u32 i = 0; i < 9; ++i) EXPECT_EQ(byte(h, kRowText + i), 0u);
    EXPECT_EQ(half(h, kCursor + 2), 7u);  // row 0's column copied
    EXPECT_EQ(half(h, kCursor + 4), 2u);
    EXPECT_EQ(half(h, kViewChange), 0x85u);
    EXPECT_EQ(h.read_word(kContext + 4), 1u);
    EXPECT_EQ(h.read_word(kContext + 8), 0u);
    EXPECT_EQ(byte(h, kCmd0), 0x47u);
    EXPECT_EQ(byte(h, kCmd1), 0x47u);
}

TEST(ScrmodTwoRowEntry, FadeWaitsTestRecord0ThenRecord3) {
    for (const u32 fn : {kFadeInWait, kFadeOutWait}) {
        GuestHarness h;
        prepare(h);
        h.write_word(kContext, 0x00010101u);
        put8(h, kRecords + 0x10, 1);
        put8(h, kRec3 + 0x10, 0x81);
        expect_returned(h.call(fn));
        put8(h, kRecords + 0x10, 0);
        expect_returned(h.call(fn));
        EXPECT_EQ(h.read_word(kContext), 0x00010101u);
        put8(h, kRec3 + 0x10, 0);
        expect_returned(h.call(fn));
        if (fn == kFadeInWait) {
            EXPECT_EQ(h.read_word(kContext), 0x01010101u);
            EXPECT_EQ(byte(h, kRows), 1u);
            EXPECT_EQ(byte(h, kCursor), 1u);
        } else {
            EXPECT_EQ(h.read_word(kContext), 0x00020101u);
            EXPECT_EQ(byte(h, kRecords), 0u);
        }
    }
}

// One frame of the row entry with the grid cursor on a cell and the
// mapped pressed word; the real grid step answers.
TEST(ScrmodTwoRowEntry, RowEntryResults) {
    struct Case {
        u32 cell, mapped, count;
        u32 step;     // byte +3 afterwards
        u32 cancel;   // 0x800AEE81
        u32 written;  // text byte 0 of row 1
        u32 blink;    // 0x800AEECE afterwards
    };
    const std::vector<Case> cases = {
        {23, 0x4000, 0, 2, 0, 0, 9},       // -1: accepted
        {23, 0xC000, 0, 2, 0, 0, 9},       // -1 before the back button
        {0, 0x4000, 0, 2, 1, 0, 9},        // -2: cancelled
        {5, 0xC000, 0, 2, 1, 0, 9},        // back wins over a character
        {5, 0x4000, 0, 1, 0, 5, 0},        // a character, blink restarted
        {5, 0x4000, 6, 1, 0, 5, 9},        // count 7 afterwards: blink kept
        {5, 0x0000, 0, 1, 0, 0, 9},        // nothing chosen
    };
    for (const Case& c : cases) {
        GuestHarness h;
        prepare(h);
        h.write_word(kContext, 0x01010101u);
        put16(h, kContext + 0x10, 1);
        h.write_word(kContext + 4, c.cell % 8);
        h.write_word(kContext + 8, c.cell / 8);
        put8(h, kCancel, 7);
        put8(h, kCursor + 7, c.count);
        put8(h, kCursor + 10, 9);
        put16(h, kMappedPressed, c.mapped);
        const RunReport r = h.call(kRowEntry);
        expect_returned(r);
        EXPECT_EQ(ctx8(h, 3), c.step) << c.cell << "/" << c.mapped;
        EXPECT_EQ(byte(h, kCancel), c.cancel);
        EXPECT_EQ(byte(h, kRowText + kRowSize + c.count), c.written);
        EXPECT_EQ(byte(h, kCursor + 10), c.blink);
    }
}

TEST(ScrmodTwoRowEntry, StepsAfterEachRow) {
    for (const bool cancel : {false, true}) {
        GuestHarness h;
        prepare(h);
        h.write_word(kContext, 0x02010101u);
        put8(h, kCancel, cancel);
        put_bytes(h, kRowText + kRowSize, {3, 3, 3});
        expect_returned(h.call(kAfterRow0));
        if (cancel) {
            EXPECT_EQ(h.read_word(kContext), 2u);
            EXPECT_EQ(byte(h, kRows + kRowSize), 0u);
        } else {
            EXPECT_EQ(h.read_word(kContext), 0x03010101u);
            EXPECT_EQ(byte(h, kRows + kRowSize), 1u);
            EXPECT_EQ(half(h, kPanelHalf), 12u);
            EXPECT_EQ(ctx16(h, 0x10), 1u);
            EXPECT_EQ(byte(h, kRowText + kRowSize), 0u);
            EXPECT_EQ(byte(h, kCursor + 9), 1u);
            EXPECT_EQ(half(h, kCursor + 2), 12u);
            EXPECT_EQ(half(h, kCursor + 4), 3u);
        }
        h.write_word(kContext, 0x04010101u);
        expect_returned(h.call(kAfterRow1));
        if (cancel) {
            EXPECT_EQ(h.read_word(kContext), 2u);
        } else {
            EXPECT_EQ(h.read_word(kContext), 0x05010101u);
            EXPECT_EQ(byte(h, kRecords + 0x10), 0x81u);
            EXPECT_EQ(byte(h, kRec3 + 0x10), 0x81u);
            EXPECT_EQ(byte(h, kDraw4State), 2u);
            EXPECT_EQ(half(h, kViewChange), 0x84u);
            EXPECT_EQ(byte(h, kCmd0), 0x40u);
        }
    }
}

TEST(ScrmodTwoRowEntry, PlaybackStepsPlayBothRows) {
    GuestHarness h;
    prepare(h);
    h.write_word(kContext, 0x00020101u);
    put16(h, kPlay + 0x12, 7);
    expect_returned(h.call(kPlayStart));
    EXPECT_EQ(byte(h, kPlay), 1u);
    EXPECT_EQ(half(h, kPlay + 0x12), 0u);
    EXPECT_EQ(ctx8(h, 3), 1u);
    expect_returned(h.call(kPlayWait));  // still playing
    EXPECT_EQ(half(h, kPlay + 0x12), 0u);
    put8(h, kPlay, 0);
    expect_returned(h.call(kPlayWait));
    EXPECT_EQ(half(h, kPlay + 0x12), 1u);
    EXPECT_EQ(byte(h, kPlay), 1u);
    put8(h, kPlay, 0);
    expect_returned(h.call(kPlayWait));
    EXPECT_EQ(half(h, kPlay + 0x12), 2u);
    EXPECT_EQ(byte(h, kPlay), 0u);
    EXPECT_EQ(ctx8(h, 3), 2u);
}

}  // namespace
}  // namespace gscrtest
