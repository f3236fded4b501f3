// The movie subtitles through the dispatcher with the file read, buffer
// index and image transfers stubbed: the set-up of the first cue, the cue
// walk over a run of frames (draws inside cues, one step a pass past them,
// off after the terminator), the composite of non-black bitmap pixels over
// the read-back frame, and the resume rows.
#include <gmock/gmock.h>

#include <array>

#include "game_task_fixture.h"
#include "game_task_rows.h"

namespace gtasktest {
namespace {

constexpr u32 kSetUp = 0x80037080u, kWalk = 0x80037150u, kComposite = 0x800372A0u;
constexpr u32 kCues = 0x80110000u, kWork = 0x80120000u, kFileAt = kWork + 36864u;
constexpr u32 kFnRead = 0x8002AE94u, kFnIndex = 0x800676E4u, kFnSync = 0x800638B4u;
constexpr u32 kFnStore = 0x80063BDCu, kFnLoad = 0x80063B78u;

struct Sub : Unit {
    u32 buffer_index = 0;
    std::vector<std::array<u32, 6>> transfers;  // target, x, y, w, h, buffer
    Sub() {
        h.write_word(0x80090910u + 16u, kCues);  // set 2
        h.write_word(0x80090910u + 20u, 77);
        // cues: [100, 150) lines 5.., 2 lines; [200, 210) line 1; [205, 215); end
        const u32 cues[3][6] = {{100, 50, 5, 2, 16, 100}, {200, 10, 1, 1, 20, 60}, {205, 10, 0, 1, 24, 30}};
        for (u32 i = 0; i < 3; ++i) {
            const u32 c = kCues + 16u * i;
            h.write_word(c, cues[i][0] | 0x10000u);  // only the low 16 bits count
            h.write_word(c + 4u, cues[i][1]);
            for (u32 f = 0; f < 4; ++f) put_half(h, c + 8u + 2u * f, cues[i][2 + f]);
        }
        h.write_word(kCues + 48u, 0xFFFFFFFFu);
        h.stub(kFnRead);
        h.stub(kFnSync);
        h.stub(kFnIndex, [this](CPUState& c) { c.gpr[V0] = buffer_index; });
        for (u32 fn : {kFnStore, kFnLoad})
            h.stub(fn, [this, fn](CPUState& c) {
                const u32 r = c.gpr[A0];
                transfers.push_back({fn, half(h, r), half(h, r + 2u), half(h, r + 4u), half(h, r + 6u), c.gpr[A1]});
                if (fn == kFnStore) {  // the frame: every byte 0x11
                    std::vector<u8> frame(half(h, r + 4u) * 2u * half(h, r + 6u), 0x11);
                    if (!frame.empty()) h.write_ram(c.gpr[A1], frame.data(), static_cast<u32>(frame.size()));
                }
            });
    }
};

TEST(GameTaskSubtitle, SetUpTakesTheFirstCueAndReadsTheFile) {
    Sub s;
    RunReport r;
    s.call(kSetUp, {0x10002, kWork}, &r);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, kFnRead);
    EXPECT_EQ(r.calls[0].args[0], 77u);
    EXPECT_EQ(r.calls[0].args[1], kFileAt);
    const std::array<u32, 11> got = {s.h.read_word(0x800AED84u), half(s.h, 0x800AED88u), half(s.h, 0x800AED8Cu),
                                     half(s.h, 0x800AED90u),   half(s.h, 0x800AED94u), s.h.read_word(0x800AED98u),
                                     s.h.read_word(0x800AED9Cu), s.h.read_word(0x800AEDA0u),
                                     s.h.read_word(0x800AEDA4u), s.h.read_word(0x800AEDA8u), half(s.h, 0x800AEDACu)};
    const std::array<u32, 11> want = {kCues, 100, 150, 16, 100, 320, 36, kFileAt, kFileAt, kWork, 0};
    EXPECT_EQ(got, want);
}

TEST(GameTaskSubtitle, CueWalkOverFrames) {
    {
        Sub t;  // the bitmap of a later cue starts at its first line
        t.call(kSetUp, {2, kWork});
        t.call(kWalk, {150});
        EXPECT_EQ(t.h.read_word(0x800AEDA0u), kFileAt + 17280u);
        EXPECT_EQ(t.h.read_word(0x800AED9Cu), 18u);
    }
    Sub s;
    s.call(kSetUp, {2, kWork});
    struct Step {
        u32 frame, buffer;
        std::vector<u32> drawn;  // x, y of the read-back, or nothing
        u32 cue, off;
    };
    const Step steps[] = {
        {99, 0, {}, 0, 0},           {100, 0, {16, 100}, 0, 0}, {149, 1, {16, 340}, 0, 0},
        {150, 0, {}, 1, 0},          {160, 0, {}, 1, 0},        {200, 0, {20, 60}, 1, 0},
        {400, 0, {}, 2, 0},          {400, 0, {}, 3, 1},        {207, 0, {}, 3, 1},
    };
    for (const Step& st : steps) {
        s.transfers.clear();
        s.buffer_index = st.buffer;
        s.call(kWalk, {st.frame});
        std::vector<u32> drawn;
        if (!s.transfers.empty()) drawn = {s.transfers[0][1], s.transfers[0][2]};
        EXPECT_EQ(drawn, st.drawn) << st.frame;
        EXPECT_EQ(s.h.read_word(0x800AED84u), kCues + 16u * st.cue) << st.frame;
        EXPECT_EQ(half(s.h, 0x800AEDACu), st.off) << st.frame;
    }
}

TEST(GameTaskSubtitle, CompositeLaysNonBlackPixelsOverTheFrame) {
    for (u32 rows : {2u, 0u}) {
        Sub s;
        s.h.write_word(0x800AED98u, 320);
        s.h.write_word(0x800AED9Cu, rows);
        s.h.write_word(0x800AEDA0u, kFileAt);
        s.h.write_word(0x800AEDA8u, kWork);
        std::vector<u8> bitmap(320u * 2u * 3u, 0);
        bitmap[3] = 5;           // pixel 1: one non-zero byte copies all three
        bitmap[3u * 639u + 2] = 9;  // the last pixel of the second row
        s.h.write_ram(kFileAt, bitmap.data(), static_cast<u32>(bitmap.size()));
        s.call(kComposite, {40, 280});
        const std::vector<std::array<u32, 6>> want = {{kFnStore, 40, 280, 480, rows, kWork},
                                                      {kFnLoad, 40, 280, 480, rows, kWork}};
        EXPECT_EQ(s.transfers, want);
        std::vector<u8> out(320u * 2u * 3u);
        s.h.read_ram(kWork, out.data(), static_cast<u32>(out.size()));
        if (rows == 0) {
            EXPECT_EQ(out, std::vector<u8>(out.size(), 0));
            continue;
        }
        std::vector<u8> expect(out.size(), 0x11);
        expect[3] = 5, expect[4] = 0, expect[5] = 0;
        expect[3u * 639u] = 0, expect[3u * 639u + 1] = 0, expect[3u * 639u + 2] = 9;
        EXPECT_EQ(out, expect);
    }
}

TEST(GameTaskSubtitle, EveryRowResumes) {
    Sub s;
    s.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    s.h.cpu().gpr[RA] = GuestHarness::kSentinel;
    EXPECT_THAT(harness::rows_not_resumed(s.h, k_psx_game_tables,
                                          [](u32 a) { return a >= 0x80037080u && a < 0x800373ECu; }),
                testing::IsEmpty());
}

}  // namespace
}  // namespace gtasktest
