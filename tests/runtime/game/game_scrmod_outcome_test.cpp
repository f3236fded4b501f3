// The chosen-item outcome (opening with its game flags, count, blinking
// picture), the timed notice and the collapse sequence over frames.
#include <gmock/gmock.h>

#include <vector>

#include "game_scrmod_fixture.h"

namespace gscrtest {
namespace {

constexpr u32 kOutcome = 0x8004BAC0u, kOpening = 0x8004BBA0u, kCount = 0x8004BC9Cu;
constexpr u32 kNotice = 0x8004BCECu, kCollapse = 0x8004BDECu;
constexpr u32 kOutcomeSteps = 0x800924A0u, kStageTable = 0x800924ACu;
constexpr u32 kItemFlags = 0x800C86B4u, kSequencer = 0x8004C69Cu;

TEST(ScrmodOutcome, OpeningByItemAndItsFlag) {
    struct Case {
        u32 chosen;
        bool flag_set;
        u32 count, flag_word;
        bool commands;
    };
    for (const Case c : {Case{0, false, 90, 0x04000000u, true}, Case{0, true, 32, 0x04000000u, false},
                         Case{0x81, false, 90, 0x02000000u, true}, Case{1, true, 32, 0x02000000u, false}}) {
        GuestHarness h;
        prepare(h);
        stub_flags(h);
        h.stub(kGameFlag, [&](CPUState& cc) {
            EXPECT_EQ(cc.gpr[A0], 5u);
            EXPECT_EQ(ctx16(h, 0x10), 90u);
        });
        h.write_word(kContext, 0x05010401u);
        put8(h, kChosen, c.chosen);
        put8(h, kDraw4Pic, 3);
        if (c.flag_set) h.write_word(kItemFlags + 4, c.flag_word);
        const RunReport r = h.call(kOpening);
        expect_returned(r);
        EXPECT_EQ(h.read_word(kContext), 0x00020401u);
        EXPECT_EQ(ctx16(h, 0x10), c.count);
        EXPECT_EQ(h.read_word(kItemFlags + 4), c.flag_word);
        EXPECT_EQ(byte(h, kChosen), c.chosen | 0x80u);
        EXPECT_EQ(byte(h, kJitter), 1u);
        EXPECT_EQ(byte(h, kDraw4Pic), 0u);
        EXPECT_EQ(half(h, kViewChange), 0x84u);
        EXPECT_EQ(byte(h, kCmd0), c.commands ? 0x45u : 0u);
        EXPECT_EQ(byte(h, kCmd1), c.commands ? 0x45u : 0u);
        EXPECT_EQ(r.calls[0].target, kGameFlag);
    }
}

TEST(ScrmodOutcome, PictureBlinksWithTheCount) {
    for (const u32 item : {0x80u, 0x82u}) {
        GuestHarness h;
        prepare(h);
        h.stub(kSpriteTable);
        h.write_word(kOutcomeSteps + 4, kCount);
        h.write_word(kContext, 0x00010401u);
        put8(h, kChosen, item);
        const u32 table = item == 0x80u ? 0x800921B4u : 0x80092230u;
        put8(h, table, 10);
        put8(h, table + 1, 200);
        put16(h, kContext + 0x10, 90);
        std::vector<int> shown;
        for (int f = 1; f <= 90; ++f) {
            const RunReport r = h.call(kOutcome);
            expect_returned(r);
            const auto d = calls_to(r, kSpriteTable);
            if (d.empty()) continue;
            shown.push_back(f);
            EXPECT_EQ(d[0].args[0], static_cast<u32>(-50));
            EXPECT_EQ(d[0].args[1], 105u);
            EXPECT_EQ(d[0].args[2], 5u);
            EXPECT_EQ(d[0].args[3], 1u);
            EXPECT_EQ(d[0].stack_args[0], table + 4);
            EXPECT_EQ(d[0].stack_args[1], 10u);
        }
        // Counts 89..80 shown, 79..64 hidden, 63..48 shown, ... and the
        // count of 16 left by the last call shown.
        std::vector<int> want;
        for (int f = 1; f <= 90; ++f) {
            const int n = 90 - f;
            if ((n == 0 ? 16 : n) & 0x10) want.push_back(f);
        }
        EXPECT_EQ(shown, want);
        EXPECT_EQ(ctx8(h, 2), 2u);
        EXPECT_EQ(ctx16(h, 0x10), 16u);
    }
}

TEST(ScrmodNotice, ShowsFor150CallsOrUntilAButton) {
    for (const int press_at : {0, 1, 40}) {
        GuestHarness h;
        prepare(h);
        h.stub(kRecordFill);
        h.stub(kSpriteTable);
        h.write_word(kContext, 0x00000401u);
        put8(h, kChosen, 0x81);
        int fills = 0, draws = 0, ended = 0;
        for (int f = 1; f <= 160 && !ended; ++f) {
            put16(h, kMappedPressed, f == press_at ? 0x8000 : 0x3FFF);
            const RunReport r = h.call(kNotice);
            expect_returned(r);
            fills += static_cast<int>(calls_to(r, kRecordFill).size());
            draws += static_cast<int>(calls_to(r, kSpriteTable).size());
            if (h.read_word(kContext) == 0x00000201u) ended = f;
        }
        EXPECT_EQ(fills, 1);
        EXPECT_EQ(ended, press_at ? press_at : 150);
        EXPECT_EQ(draws, ended - 1);
        EXPECT_EQ(byte(h, kRecords), 0u);
        EXPECT_EQ(byte(h, kChosen), 0u);
    }
}

TEST(ScrmodCollapse, WindDownSquashesAndClose) {
    GuestHarness h;
    prepare(h);
    stub_flags(h);
    h.stub(kAmbient);
    h.stub(kViewTest);
    int play_frames = 0;
    h.stub(kSequencer, [&](CPUState&) {
        if (byte(h, kPlay) && ++play_frames == 5) put8(h, kPlay, 0);
    });
    int fades = 0;
    h.stub(kFadeStep, [&](CPUState& c) {
        EXPECT_EQ(c.gpr[A0], 8u);
        EXPECT_EQ(c.gpr[A1], 0u);
        if (++fades == 16) put16(h, kContext + 0x12, 1);
    });
    std::vector<std::pair<u32, u32>> scales;
    h.stub(kSprite, [&](CPUState& c) {
        EXPECT_EQ(c.gpr[A0], kSpSprite);
        EXPECT_EQ(h.read_word(kSpSprite + 0x20), 0u);
        scales.push_back({half(h, kSpSprite + 0x1C), half(h, kSpSprite + 0x1E)});
    });
    const u32 stages[3] = {0x8004BF78u, 0x8004C1BCu, 0x8004C228u};
    for (u32 i = 0; i < 3; ++i) h.write_word(kStageTable + 4 * i, stages[i]);
    h.write_word(kRoomPtr, 0x800D0000u);
    h.write_word(kContext, 0x00000002u);
    h.write_word(kScreenFlags + 4, 0x80000000u);
    put8(h, kRecords, 1);           // shown: faded out
    put16(h, kRecords + 0x12, 128);
    put8(h, kRec3 + 0x10, 1);       // hidden: its request becomes 0
    put8(h, kCursor, 1);

    int frame = 0;
    while (h.read_word(kScreenFlags + 4) != 0 && frame < 200) {
        expect_returned(h.call(kCollapse));
        ++frame;
        if (frame == 1) {
            EXPECT_EQ((std::vector<u32>{byte(h, kRowText), byte(h, kRowText + 1), byte(h, kRowText + 2),
                                        byte(h, kRowText + 3), byte(h, kRowText + 4)}),
                      (std::vector<u32>{19, 8, 21, 20, 0}));
            EXPECT_EQ(byte(h, kRecords + 0x10), 0x81u);
            EXPECT_EQ(byte(h, kRec3 + 0x10), 0u);
            EXPECT_EQ(half(h, kViewChange), 0x84u);
            EXPECT_EQ(byte(h, kCursor), 0u);
        }
    }
    // The picture from the frame the wind-down ends (22: the fade's 16th
    // call), two vertical and two horizontal squash frames, then the
    // 30-frame close.
    ASSERT_EQ(scales.size(), 5u);
    EXPECT_EQ(scales[0], (std::pair<u32, u32>{0x1000, 0x1000}));
    EXPECT_EQ(scales[1], (std::pair<u32, u32>{0x1000, 2096}));
    EXPECT_EQ(scales[2], (std::pair<u32, u32>{0x1000, 96}));
    EXPECT_EQ(scales[3], (std::pair<u32, u32>{2048, 96}));
    EXPECT_EQ(scales[4], (std::pair<u32, u32>{0, 96}));
    EXPECT_EQ(byte(h, kRecords), 0u);
    EXPECT_EQ(h.read_word(kContext), 0x02020100u);
    EXPECT_EQ(byte(h, kJitter), 0u);
    EXPECT_EQ(frame, 26 + 30);
}

}  // namespace
}  // namespace gscrtest
