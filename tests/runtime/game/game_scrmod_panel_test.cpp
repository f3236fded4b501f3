// The one-row text-entry panel (opening, input wait) and the one-row
// check sequence's closing and playback steps, with and without a cancel.
#include <gmock/gmock.h>

#include <vector>

#include "game_scrmod_fixture.h"

namespace gscrtest {
namespace {

constexpr u32 kOpening = 0x8004B548u, kInputWait = 0x8004B694u, kRowEntry = 0x8004A650u;
constexpr u32 kCloseStart = 0x8004B758u, kCloseWait = 0x8004B7B8u, kPlayWait = 0x8004B868u;
constexpr u32 kRec2 = kRecords + 2 * kRecSize, kCancel = kRec3 + 1u;

TEST(ScrmodOneRowPanel, OpeningBuildsThePanelWhenTheCountEnds) {
    GuestHarness h;
    prepare(h);
    h.stub(kRecordFill);
    h.stub(kSound);
    h.write_word(kContext, 0x07020301u);
    put16(h, kContext + 0x10, 2);
    put_bytes(h, kRowText, {5, 5, 5});
    put8(h, kCursor, 1);
    put8(h, kCursor + 6, 1);
    RunReport r = h.call(kOpening);
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(ctx16(h, 0x10), 1u);
    r = h.call(kOpening);
    expect_returned(r);
    ASSERT_EQ(targets(r), (std::vector<u32>{kRecordFill, kSound}));
    const GuestCall& f = r.calls[0];
    EXPECT_EQ((std::vector<u32>{f.args[0], f.args[1], f.args[2], f.args[3], f.stack_args[0], f.stack_args[1],
                                f.stack_args[2]}),
              (std::vector<u32>{2, static_cast<u32>(-144), static_cast<u32>(-104), 16, 4, 4, 0x80091FA4u}));
    EXPECT_EQ((std::vector<u32>{r.calls[1].args[0], r.calls[1].args[1], r.calls[1].args[2]}),
              (std::vector<u32>{2, 0x19, 0}));
    EXPECT_EQ(h.read_word(kContext), 0x00030301u);
    EXPECT_EQ(byte(h, kJitter), 1u);
    EXPECT_EQ((std::vector<u32>{byte(h, kRows), byte(h, kRows + 1), half(h, kRows + 2), half(h, kRows + 4),
                                byte(h, kRows + 0x0F)}),
              (std::vector<u32>{1, 2, 12, 3, 1}));
    EXPECT_EQ(byte(h, kRowText), 0u);
    EXPECT_EQ((std::vector<u32>{byte(h, kCursor + 1), half(h, kCursor + 2), half(h, kCursor + 4)}),
              (std::vector<u32>{2, 12, 3}));
    EXPECT_EQ((std::vector<u32>{byte(h, kRec2), byte(h, kRec2 + 0x10), byte(h, kRec3), byte(h, kRec3 + 0x10)}),
              (std::vector<u32>{1, 1, 1, 1}));
    EXPECT_EQ(byte(h, kCursor), 0u);
    EXPECT_EQ(byte(h, kCursor + 6), 0u);
    EXPECT_EQ(half(h, kViewChange), 0x85u);
    EXPECT_EQ(h.read_word(kContext + 4), 1u);
    EXPECT_EQ(h.read_word(kContext + 8), 0u);
    EXPECT_EQ(ctx16(h, 0x10), 0u);
    EXPECT_EQ(byte(h, kCmd0), 0x47u);
    EXPECT_EQ(byte(h, kCmd1), 0x47u);
}

TEST(ScrmodOneRowPanel, InputWaitRunsTheRowEntryThenMovesOn) {
    GuestHarness h;
    prepare(h);
    h.stub(kRowEntry, [&](CPUState&) { put8(h, kContext + 3, 1); });
    h.write_word(kContext, 0x00030301u);
    put8(h, kRec2 + 0x10, 1);
    put8(h, kRec3 + 0x10, 1);
    RunReport r = h.call(kInputWait);
    EXPECT_TRUE(r.calls.empty());
    put8(h, kRec2 + 0x10, 0);
    r = h.call(kInputWait);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(byte(h, kCursor), 0u);
    put8(h, kRec3 + 0x10, 0);
    r = h.call(kInputWait);
    expect_returned(r);
    EXPECT_EQ(targets(r), (std::vector<u32>{kRowEntry}));
    EXPECT_EQ(byte(h, kCursor), 1u);
    EXPECT_EQ(h.read_word(kContext), 0x01030301u);
    put8(h, kCursor, 0);
    r = h.call(kInputWait);
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(h.read_word(kContext), 0x00040301u);
    EXPECT_EQ(byte(h, kCursor), 1u);
}

TEST(ScrmodOneRowCheckSequence, ClosingAndPlaybackByTheCancelFlag) {
    for (const bool cancel : {false, true}) {
        GuestHarness h;
        prepare(h);
        h.write_word(kContext, 0x00020301u);
        put8(h, kCancel, cancel);
        put8(h, kCursor, 1);
        expect_returned(h.call(kCloseStart));
        EXPECT_EQ(ctx8(h, 3), 1u);
        EXPECT_EQ(byte(h, kRec2 + 0x10), 0x81u);
        EXPECT_EQ(byte(h, kRec3 + 0x10), 0x81u);
        EXPECT_EQ(byte(h, kDraw4State), 0x32u);
        EXPECT_EQ(byte(h, kCursor), 0u);
        EXPECT_EQ(byte(h, kCmd0), 0x40u);
        EXPECT_EQ(byte(h, kCmd1), 0x40u);

        put8(h, kRec2, 1);
        put8(h, kRec3, 1);
        expect_returned(h.call(kCloseWait));
        put8(h, kRec2 + 0x10, 0);
        expect_returned(h.call(kCloseWait));
        EXPECT_EQ(ctx8(h, 3), 1u);
        put8(h, kRec3 + 0x10, 0);
        put16(h, kPlay + 0x12, 9);
        expect_returned(h.call(kCloseWait));
        EXPECT_EQ(ctx8(h, 3), 2u);
        EXPECT_EQ(byte(h, kRec2), 0u);
        EXPECT_EQ(byte(h, kRec3), 0u);
        EXPECT_EQ(half(h, kViewDelay), 2u);
        EXPECT_EQ(half(h, kViewChange), 0x84u);
        EXPECT_EQ(byte(h, kCmd1), cancel ? 0x46u : 0x40u);
        EXPECT_EQ(byte(h, kPlay), cancel ? 0u : 1u);
        EXPECT_EQ(half(h, kPlay + 0x12), cancel ? 9u : 0u);

        // Playback wait: the second figure's done bit after a cancel, the
        // sequencer otherwise.
        expect_returned(h.call(kPlayWait));
        EXPECT_EQ(h.read_word(kContext), 0x02020301u);
        put8(h, kCmd1, 0x66);
        put8(h, kPlay, 0);
        expect_returned(h.call(kPlayWait));
        EXPECT_EQ(h.read_word(kContext), cancel ? 0x00000201u : 0x03020301u);
    }
}

}  // namespace
}  // namespace gscrtest
