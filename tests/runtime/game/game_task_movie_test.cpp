// The movie playback loop through the dispatcher with the stream, screen,
// pad and subtitle routines stubbed: the start (audio, subtitles, the open
// retried, the movie screen), the skip test, the movie-1 cut, the three
// ends, and the resume rows.
#include <gmock/gmock.h>

#include <array>
#include <functional>

#include "game_task_fixture.h"
#include "game_task_rows.h"

namespace gtasktest {
namespace {

constexpr u32 kMovie = 0x80036A40u, kWork = 0x80100000u;
constexpr u32 kFnVolume = 0x8005B690u, kFnMono = 0x8005B718u, kFnOpen = 0x8005AC10u, kFnClose = 0x8005B208u;
constexpr u32 kFnFrameStep = 0x8005AF2Cu, kFnShown = 0x8005B2B8u, kFnReposition = 0x8005B460u;
constexpr u32 kFnMixUp = 0x8005B508u, kFnMixDown = 0x8005B5C8u, kFnCdMix = 0x8007D124u;
constexpr u32 kFnVblank = 0x8007C0D4u, kFnIndex = 0x800676E4u, kFnSwap = 0x80067990u;
constexpr u32 kFnGeometry = 0x800672CCu, kFnDefaults = 0x80067F58u, kFnFill = 0x80063A48u;
constexpr u32 kFnUpload = 0x80063B78u, kFnSync = 0x800638B4u, kFnBackground = 0x80017BFCu;
constexpr u32 kFnViewSetUp = 0x80017B6Cu, kFnPad = 0x8003AB04u;
constexpr u32 kFnSubSet = 0x80037080u, kFnSubs = 0x80037150u;

struct Movie : Unit {
    u32 opens_failing = 0, passes = 0, end_after = 3, buffer = 0;
    std::function<u32(u32)> shown = [](u32 pass) { return pass * 10u; };
    std::function<u32(u32)> pressed = [](u32) { return 0u; };
    std::vector<std::array<u32, 5>> rects;  // target, y, width, colour or source, 0
    Movie(u32 index, u32 subtitles = 4, u32 skip = 0x0800) {
        const u32 row = 0x80090514u + 20u * index;
        h.write_word(row, 33);
        put_half(h, row + 4u, 500);
        put_half(h, row + 6u, 16);
        put_half(h, row + 8u, subtitles);
        put_half(h, row + 10u, 1);
        h.write_word(row + 12u, 0x1003);
        put_half(h, row + 16u, skip);
        for (u32 fn : {kFnVolume, kFnMono, kFnClose, kFnReposition, kFnMixUp, kFnMixDown, kFnCdMix, kFnVblank,
                       kFnSwap, kFnGeometry, kFnDefaults, kFnSync, kFnBackground, kFnViewSetUp, kFnSubSet, kFnSubs})
            h.stub(fn);
        h.stub(kFnOpen, [this](CPUState& c) { c.gpr[V0] = opens_failing ? (--opens_failing, 1u) : 0u; });
        h.stub(kFnIndex, [this](CPUState& c) { c.gpr[V0] = buffer ^= 1u; });
        h.stub(kFnFrameStep, [this](CPUState& c) { c.gpr[V0] = ++passes >= end_after ? 1u : 0u; });
        h.stub(kFnShown, [this](CPUState& c) { c.gpr[V0] = shown(passes); });
        h.stub(kFnPad, [this](CPUState&) { put_half(h, 0x800CF850u, pressed(passes)); });
        for (u32 fn : {kFnFill, kFnUpload})
            h.stub(fn, [this, fn](CPUState& c) {
                const u32 r = c.gpr[A0];
                EXPECT_EQ(half(h, r), 0u);
                EXPECT_EQ(half(h, r + 6u), 240u);
                rects.push_back({fn, half(h, r + 2u), half(h, r + 4u), fn == kFnFill ? c.gpr[A1] : c.gpr[A1], 0});
            });
    }
    RunReport play(u32 index) {
        RunReport r;
        call(kMovie, {index, kWork, 1}, &r);
        return r;
    }
};

std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}

TEST(GameTaskMovie, StartOpensUntilItSucceeds) {
    Movie m(3);
    m.opens_failing = 2;
    put_byte(m.h, 0x800C889Cu, 0x00);  // mono
    const RunReport r = m.play(3);
    EXPECT_EQ(calls_to(r, kFnVolume).at(0).args[0], 128u);
    EXPECT_EQ(calls_to(r, kFnMono).at(0).args[0], 1u);
    const u32 ring_end = kWork + 16u * 2048u, d = 0x1000u;
    const auto subs = calls_to(r, kFnSubSet);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0].args[0], 4u);
    EXPECT_EQ(subs[0].args[1], ring_end + 2u * d + 11520u);
    const auto mix = calls_to(r, kFnCdMix).at(0);
    EXPECT_EQ((std::array<u32, 3>{mix.args[0], mix.args[1], mix.args[2]}), (std::array<u32, 3>{0, 0, 1}));
    const auto opens = calls_to(r, kFnOpen);
    ASSERT_EQ(opens.size(), 3u);
    for (const GuestCall& o : opens) {
        EXPECT_EQ((std::array<u32, 4>{o.args[0], o.args[1], o.args[2], o.args[3]}),
                  (std::array<u32, 4>{33, 2, 500, kWork}));
        EXPECT_EQ((std::array<u32, 4>{o.stack_args[0], o.stack_args[1], o.stack_args[2], o.stack_args[3]}),
                  (std::array<u32, 4>{16, ring_end, ring_end + d, ring_end + 2u * d}));
        EXPECT_EQ(m.h.read_word(o.sp + 32u), 1u);  // decode mode
    }
    // closes: two retries and the end
    EXPECT_EQ(calls_to(r, kFnClose).size(), 3u);
    const auto geometry = calls_to(r, kFnGeometry);
    ASSERT_EQ(geometry.size(), 2u);
    EXPECT_EQ(geometry[0].args[0], 256u);
    EXPECT_EQ(geometry[0].stack_args[0], 1u);
    EXPECT_EQ(geometry[1].args[0], 320u);
    EXPECT_EQ(geometry[1].stack_args[0], 0u);
    EXPECT_EQ(calls_to(r, kFnSubs).size(), 3u);  // the last pass too
    EXPECT_EQ(calls_to(r, kFnSwap).size(), 3u + 1u);
}

TEST(GameTaskMovie, NoSubtitleSetTurnsTheOverlayOff) {
    Movie m(1, 255);
    const RunReport r = m.play(1);
    EXPECT_TRUE(calls_to(r, kFnSubSet).empty());
    EXPECT_EQ(half(m.h, 0x800AEDACu), 1u);
    EXPECT_TRUE(calls_to(r, kFnGeometry).empty());  // movie 1 keeps the screen
}

TEST(GameTaskMovie, EndsByMovieIndex) {
    struct Case {
        u32 index;
        std::vector<std::array<u32, 5>> rects;
        size_t geometry, view_setups, backgrounds;
    };
    // The buffer index flips at every call: the loop's 3 passes leave it at
    // 1, so the end's first index is 0 (row 0) and the second 1 (row 240).
    const Case cases[] = {
        {0, {{kFnUpload, 0, 320, 0x801D10ECu, 0}, {kFnUpload, 240, 320, 0x801D10ECu, 0}}, 1, 0, 0},
        {2, {{kFnFill, 0, 320, 255, 0}, {kFnFill, 240, 320, 255, 0}}, 2, 1, 1},
        {13, {{kFnFill, 0, 320, 0, 0}, {kFnFill, 240, 320, 0, 0}}, 2, 1, 1},
        {1, {{kFnFill, 0, 480, 0, 0}, {kFnFill, 240, 480, 0, 0}}, 0, 0, 0},
        {14, {{kFnFill, 0, 480, 0, 0}, {kFnFill, 240, 480, 0, 0}}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Movie m(c.index);
        const RunReport r = m.play(c.index);
        EXPECT_EQ(m.rects, c.rects) << c.index;
        EXPECT_EQ(calls_to(r, kFnGeometry).size(), c.geometry) << c.index;
        EXPECT_EQ(calls_to(r, kFnViewSetUp).size(), c.view_setups) << c.index;
        EXPECT_EQ(calls_to(r, kFnBackground).size(), c.backgrounds) << c.index;
        EXPECT_EQ(calls_to(r, kFnClose).size(), 1u) << c.index;
    }
}

TEST(GameTaskMovie, SkipButtons) {
    struct Case {
        u32 index, mask;
        u32 skip_pass;   // pass whose pad read presses the mask's button
        u32 passes;      // passes played
    };
    const Case cases[] = {
        {3, 0x0800, 2, 2},
        {3, 0x0000, 2, 50},  // unskippable
        {14, 0x0800, 2, 8},  // only from shown frame 76 (pass 8)
    };
    for (const Case& c : cases) {
        Movie m(c.index, 4, c.mask);
        m.end_after = 50;
        m.pressed = [&c](u32 pass) { return pass >= c.skip_pass ? 0x0800u : 0u; };
        m.play(c.index);
        EXPECT_EQ(m.passes, c.passes) << c.index;
    }
}

TEST(GameTaskMovie, MovieOneCut) {
    for (u32 type : {1u, 2u}) {
        Movie m(1);
        put_byte(m.h, 0x800C868Bu, 4u + type);
        m.end_after = 6;
        const u32 frames[7] = {0, 2690, 2695, 2699, 2857, 2858, 2900};
        m.shown = [&frames](u32 pass) { return frames[pass]; };
        const RunReport r = m.play(1);
        if (type == 1) {
            EXPECT_EQ(calls_to(r, kFnMixDown).size(), 2u);
            EXPECT_EQ(calls_to(r, kFnReposition).size(), 2u);
            EXPECT_EQ(calls_to(r, kFnReposition).at(0).args[0], 2857u);
            EXPECT_EQ(calls_to(r, kFnMixUp).size(), 1u);
        } else {
            EXPECT_TRUE(calls_to(r, kFnMixDown).empty());
            EXPECT_TRUE(calls_to(r, kFnMixUp).empty());
        }
        EXPECT_EQ(half(m.h, 0x800AEDB0u), 0u);
    }
    Movie m(1);  // skipped between the jump and frame 2858: the flag stays
    put_byte(m.h, 0x800C868Bu, 1);
    m.end_after = 1;
    m.shown = [](u32) { return 2696u; };
    m.play(1);
    EXPECT_EQ(half(m.h, 0x800AEDB0u), 1u);
}

TEST(GameTaskMovie, EveryRowResumes) {
    Movie m(3);
    m.h.cpu().gpr[A0] = 3;
    m.h.cpu().gpr[A1] = kWork;
    m.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    m.h.cpu().gpr[RA] = GuestHarness::kSentinel;
    EXPECT_THAT(harness::rows_not_resumed(m.h, k_psx_game_tables,
                                          [](u32 a) { return a >= 0x80036A40u && a < 0x80037080u; }),
                testing::IsEmpty());
}

}  // namespace
}  // namespace gtasktest
