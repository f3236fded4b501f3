// The screen module's per-frame road (phase dispatch, number box, overlay
// sync, draw dispatch) and the toggle grid: the toggle's flips and
// completion test, the completion sequence over frames and the close.
#include <gmock/gmock.h>

#include <vector>

#include "game_scrmod_fixture.h"

namespace gscrtest {
namespace {

constexpr u32 kToggle = 0x80049544u, kPhase = 0x800496BCu, kStartWait = 0x80049700u;
constexpr u32 kClearSeq = 0x80049754u, kFinalWait = 0x80049810u, kGridClose = 0x80049874u;
constexpr u32 kNumberBox = 0x800498D0u, kOverlays = 0x80049A84u, kDrawDispatch = 0x80049AF4u;
constexpr u32 kPhaseTable = 0x80091E80u, kClearTable = 0x80091E50u, kDrawTable = 0x800923F0u;

std::vector<u32> grid(const GuestHarness& h) {
    std::vector<u32> g;
    for (u32 i = 0; i < 9; ++i) g.push_back(byte(h, kGrid + i));
    return g;
}

TEST(ScrmodToggle, FlipsTheCellAndItsNeighbours) {
    struct Case {
        u32 row, col;
        std::vector<u8> before;
        std::vector<u32> after;
        u32 sub;  // byte +1 afterwards
    };
    const std::vector<Case> cases = {
        {0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 1, 0, 0, 0, 0, 0}, 1},  // corner: 3 cells
        {0, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 1, 0, 0, 0, 0}, 1},  // edge: 4 cells
        {1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 1, 1, 0, 1, 0}, 1},  // centre: 5 cells
        {2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 1, 1}, 1},
        {1, 1, {1, 0, 1, 0, 0, 0, 1, 0, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 3},  // completes
        // The test counts values: a 2 makes 9 with a clear cell.
        {0, 0, {1, 1, 2, 0, 1, 1, 1, 1, 0}, {0, 0, 2, 1, 1, 1, 1, 1, 0}, 1},
        {2, 2, {2, 1, 1, 1, 1, 0, 1, 0, 1}, {2, 1, 1, 1, 1, 1, 1, 1, 0}, 3},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        prepare(h);
        h.stub(kSound);
        put_bytes(h, kGrid, c.before);
        h.write_word(kContext, 0x00000201u);
        h.write_word(kContext + 4, 0xFFFF0000u | c.col);  // only the low half is read
        h.write_word(kContext + 8, 0x00010000u | c.row);
        put8(h, kBoxShown, 1);
        const RunReport r = h.call(kToggle);
        expect_returned(r);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].target, kSound);
        EXPECT_EQ(r.calls[0].args[0], 2u);
        EXPECT_EQ(r.calls[0].args[1], 0x17u);
        EXPECT_EQ(grid(h), c.after) << c.row << "," << c.col;
        EXPECT_EQ(ctx8(h, 1), c.sub);
        if (c.sub == 3) {
            EXPECT_EQ(ctx8(h, 2), 0u);
            EXPECT_EQ(byte(h, kBoxShown), 0u);
            EXPECT_EQ(ctx16(h, 0x10), 30u);
        } else {
            EXPECT_EQ(byte(h, kBoxShown), 1u);
        }
    }
}

TEST(ScrmodToggle, CompletionSequenceOverFrames) {
    GuestHarness h;
    prepare(h);
    stub_flags(h);
    h.stub(kSound);
    h.write_word(kPhaseTable, kStartWait);
    h.write_word(kPhaseTable + 4, kClearSeq);
    h.write_word(kPhaseTable + 8, kFinalWait);
    put_bytes(h, kClearTable, {4, 3, 0, 1, 8, 0, 7, 9});  // the last pair's delay 0 ends it
    put_bytes(h, kGrid, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    h.write_word(kContext, 0x00000301u);
    put16(h, kContext + 0x10, 30);

    // 30 frames of the start wait.
    for (int f = 1; f <= 30; ++f) {
        expect_returned(h.call(kPhase));
        EXPECT_EQ(ctx8(h, 2), f < 30 ? 0u : 1u) << f;
    }
    EXPECT_EQ(ctx16(h, 0x10), 1u);
    EXPECT_EQ(ctx16(h, 0x12), 0u);

    // Clear sequence: cell 4 at once, cell 0 three frames later, cell 8 the
    // frame after (delay 1), which ends the phase with a 30-frame timer.
    std::vector<std::vector<u32>> seen;
    for (int f = 1; f <= 5; ++f) {
        expect_returned(h.call(kPhase));
        seen.push_back(grid(h));
    }
    EXPECT_EQ(seen[0], (std::vector<u32>{1, 1, 1, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(seen[2], seen[0]);
    EXPECT_EQ(seen[3], (std::vector<u32>{0, 1, 1, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(seen[4], (std::vector<u32>{0, 1, 1, 1, 0, 1, 1, 1, 0}));
    EXPECT_EQ(ctx8(h, 2), 2u);
    EXPECT_EQ(ctx16(h, 0x10), 30u);

    // Final wait: byte +0 raised on the 30th frame, bytes +1/+2 kept, the
    // sound after it, flag 33.
    for (int f = 1; f <= 30; ++f) {
        const RunReport r = h.call(kPhase);
        expect_returned(r);
        if (f < 30) {
            EXPECT_TRUE(r.calls.empty());
            continue;
        }
        EXPECT_EQ(targets(r), (std::vector<u32>{kSound, kFlagSet}));
        EXPECT_EQ(r.calls[0].args[1], 0x18u);
        EXPECT_EQ(r.calls[1].args[0], kScreenFlags);
        EXPECT_EQ(r.calls[1].args[1], 33u);
    }
    EXPECT_EQ(h.read_word(kContext), 0x00020302u);
    EXPECT_EQ(h.read_word(kScreenFlags + 4), 0x40000000u);
}

TEST(ScrmodToggle, TimersAtZeroWrap) {
    for (const u32 fn : {kStartWait, kClearSeq, kFinalWait}) {
        GuestHarness h;
        prepare(h);
        h.write_word(kContext, 0x00000301u);
        expect_returned(h.call(fn));
        EXPECT_EQ(ctx16(h, 0x10), 0xFFFFu);
        EXPECT_EQ(h.read_word(kContext), 0x00000301u);
    }
}

TEST(ScrmodToggle, CloseGivesBackViewAndControlBits) {
    GuestHarness h;
    prepare(h);
    stub_flags(h);
    h.stub(kZoneUpdate, [&](CPUState&) { EXPECT_EQ(byte(h, kViewIndex), 0x34u); });
    put16(h, kSavedView, 0x1234);
    put8(h, kViewIndex, 5);
    put16(h, kControl, 0x8000);
    put8(h, kBoxShown, 1);
    h.write_word(kScreenFlags + 4, 0xC0000000u);
    const RunReport r = h.call(kGridClose);
    expect_returned(r);
    EXPECT_EQ(targets(r), (std::vector<u32>{kZoneUpdate, kFlagClear}));
    EXPECT_EQ(half(h, kControl), 0x814Fu);
    EXPECT_EQ(byte(h, kBoxShown), 0u);
    EXPECT_EQ(h.read_word(kScreenFlags + 4), 0x40000000u);
}

TEST(ScrmodDispatch, PhaseAndDrawDispatch) {
    GuestHarness h;
    prepare(h);
    const std::vector<u32> common = {0x8004DB80u, 0x8004D868u, 0x8004D0FCu, 0x8004CE50u,
                                     0x8004DFACu, 0x8004DE74u, 0x8004E120u, 0x8004E3F4u};
    for (const u32 fn : common) h.stub(fn);
    h.stub(0x80101000u);
    h.stub(0x80101010u);
    h.write_word(kDrawTable + 8, 0x80101000u);
    h.write_word(kPhaseTable + 12, 0x80101010u);
    h.write_word(kContext, 0x00030002u);
    RunReport r = h.call(kDrawDispatch);
    expect_returned(r);
    std::vector<u32> want = {0x80101000u};
    want.insert(want.end(), common.begin(), common.end());
    EXPECT_EQ(targets(r), want);
    r = h.call(kPhase);
    expect_returned(r);
    EXPECT_EQ(targets(r), (std::vector<u32>{0x80101010u}));
}

struct Drawn {
    u32 x, y, colour, cell;
};

std::vector<Drawn> run_box(GuestHarness& h, u32 s1) {
    std::vector<Drawn> out;
    u32 last_cell = 0;
    h.stub(kFormat, [&](CPUState& c) { last_cell = c.gpr[A1] == 0x80010804u ? c.gpr[A2] : 0; });
    h.stub(kText, [&](CPUState& c) {
        EXPECT_EQ(c.gpr[A3], 1u);
        out.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2], last_cell});
    });
    h.cpu().gpr[S1] = s1;
    const RunReport r = h.call(kNumberBox);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[S1], s1);
    return out;
}

TEST(ScrmodNumberBox, LabelsAndTheCursorCell) {
    GuestHarness h;
    prepare(h);
    h.write_word(kContext + 4, 2);
    h.write_word(kContext + 8, 1);
    EXPECT_TRUE(run_box(h, 0x12340003u).empty());  // box hidden

    put8(h, kBoxShown, 1);
    const std::vector<Drawn> d = run_box(h, 0x12340003u);
    ASSERT_EQ(d.size(), 2u + 3u * 5u);
    EXPECT_EQ(d[0].x, 123u + 8u * 3u);
    EXPECT_EQ(d[0].y, 140u);
    EXPECT_EQ(d[1].y, 196u);
    for (u32 r = 0; r < 3; ++r) {
        const Drawn* row = &d[2 + 5 * r];
        const u32 y = 140 + 14 * (r + 1);
        EXPECT_EQ(row[0].x, 123u);
        EXPECT_EQ(row[0].y, y);
        EXPECT_EQ(row[1].x, 187u);
        for (u32 c = 0; c < 3; ++c) {
            EXPECT_EQ(row[2 + c].x, 139u + 16u * c);
            EXPECT_EQ(row[2 + c].y, y);
            EXPECT_EQ(row[2 + c].cell, 0x31u + 3u * r + c);
            EXPECT_EQ(row[2 + c].colour, (r == 1 && c == 2) ? 1u : 3u);
        }
    }

    // A cursor outside 0..2: every cell in colour 3.
    h.write_word(kContext + 4, 0x10002);
    for (const Drawn& x : run_box(h, 0))
        if (x.cell) {
            EXPECT_EQ(x.colour, 3u);
        }
}

TEST(ScrmodOverlaySync, ShowsAndHidesByCell) {
    GuestHarness h;
    prepare(h);
    h.stub(kShowOverlay);
    h.stub(kHideOverlay);
    put_bytes(h, kGrid, {1, 0, 2, 0, 0, 0, 0, 0, 1});
    const RunReport r = h.call(kOverlays);
    expect_returned(r);
    ASSERT_EQ(r.calls.size(), 9u);
    for (u32 k = 1; k <= 9; ++k) {
        EXPECT_EQ(r.calls[k - 1].args[0], k);
        EXPECT_EQ(r.calls[k - 1].target, (k == 1 || k == 3 || k == 9) ? kShowOverlay : kHideOverlay);
    }
}

}  // namespace
}  // namespace gscrtest
