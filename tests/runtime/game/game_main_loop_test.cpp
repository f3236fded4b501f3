// The game's main function and frame loop through the dispatcher with its
// callees stubbed: call order of a normal frame and its background, the
// soft-reset watch, the replay timer, fade-mode runs and the shade ramp.
// Main never returns: the CD loader step's stub ends the run after the
// wanted frame by returning to the harness's sentinel.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include "game_low_fixture.h"

namespace gamelowtest {
namespace {

constexpr u32 kMainLo = 0x80031000u, kMainHi = 0x80033000u;
constexpr u32 kMain = 0x80031294u, kReplayTimer = 0x80032200u;
constexpr u32 kW0 = 0x800C3000u, kW1 = 0x800C3004u;

// Callees of main.
enum : u32 {
    kEmpty = 0x8005F584u, kSetup = 0x80031CB4u, kSetDrawEnv = 0x80061F68u, kGpuType = 0x8006379Cu,
    kSetDrawMode = 0x800647C0u, kInput = 0x8003AB04u, kStopTask = 0x8003692Cu, kDisplayInit = 0x8003200Cu,
    kFillBlack = 0x800580ECu, kRequestTask = 0x80036878u, kMusicFade = 0x80052CD4u, kOrigins = 0x80067EB8u,
    kPause = 0x800369F0u, kResume = 0x80036A14u, kPacketArea = 0x80068838u, kClearOt = 0x800686B0u,
    kSortBox = 0x80066740u, kRunTasks = 0x800364D8u, kDrawSync = 0x800638B4u, kVsync = 0x8007C0D4u,
    kDrawOt = 0x80063EB4u, kCurBuffer = 0x800676E4u, kMessageBox = 0x800355ECu, kLinkPrim = 0x80062D38u,
    kPalette = 0x80015E00u, kSoundFrame = 0x800527D8u, kGfxReset = 0x800633F4u, kSwap = 0x80067990u,
    kClearRect = 0x800675A8u, kPictureAlt = 0x8001BE68u, kPicture = 0x8004F7F8u, kShake = 0x8001BD34u,
    kMovie = 0x80036A40u, kPutDrawEnv = 0x80063F28u, kLoaderStep = 0x800155B4u,
};

struct MainRig {
    GuestHarness h;
    u32 frame = 0;        // frames begun (input updates)
    u32 stop_after = 1;   // the loader step of this frame ends the run
    u32 raw_held = 0;
    u32 buffer = 0;
    std::vector<std::pair<u32, GuestCall>> log;  // frame, call

    MainRig() {
        h.load_text(kMainLo, std::vector<u8>(kMainHi - kMainLo, 0));
        h.set_dispatch_budget(2000000);
        h.set_cycle_budget(2000000000);
        for (const u32 a : {kEmpty, kSetup, kSetDrawEnv, kSetDrawMode, kStopTask, kDisplayInit, kFillBlack, kRequestTask,
                            kMusicFade, kOrigins, kPause, kResume, kPacketArea, kClearOt, kSortBox, kRunTasks,
                            kDrawSync, kVsync, kDrawOt, kMessageBox, kLinkPrim, kPalette, kSoundFrame, kGfxReset,
                            kSwap, kClearRect, kPictureAlt, kPicture, kShake, kMovie, kPutDrawEnv})
            h.stub(a);
        h.stub(kGpuType, [](CPUState& c) { c.gpr[V0] = 2; });
        h.stub(kInput, [this](CPUState&) {
            ++frame;
            put16(h, 0x800CF84Cu, raw_held);
        });
        h.stub(kCurBuffer, [this](CPUState& c) { c.gpr[V0] = buffer; });
        h.stub(kLoaderStep, [this](CPUState& c) {
            if (frame >= stop_after) c.gpr[RA] = GuestHarness::kSentinel;
        });
        put8(h, 0x800C301Cu, 2);
        put16(h, 0x800C8674u, 0xFFFF);
        put16(h, 0x800C8676u, 0xFFFF);
    }
    RunReport run() {
        RunReport r = h.call(kMain, {});
        // The frame of each call: count input updates along the log.
        u32 f = 0;
        for (const GuestCall& c : r.calls) {
            f += c.target == kInput;
            log.emplace_back(f, c);
        }
        return r;
    }
    std::vector<GuestCall> frame_calls(u32 f) const {
        std::vector<GuestCall> out;
        for (const auto& [n, c] : log)
            if (n == f) out.push_back(c);
        return out;
    }
    static std::vector<u32> names(const std::vector<GuestCall>& calls) {
        std::vector<u32> out;
        for (const GuestCall& c : calls) out.push_back(c.target);
        return out;
    }
};

TEST(MainLoop, OneTimeStartAndNormalFrame) {
    MainRig m;
    m.buffer = 1;
    m.h.write_word(kW0, 0x40000000u);
    put8(m.h, 0x800C3011u, 0x11);
    put8(m.h, 0x800C3012u, 0x22);
    put8(m.h, 0x800C3013u, 0x33);
    const RunReport r = m.run();
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
    const std::vector<GuestCall> start = m.frame_calls(0);
    EXPECT_EQ(MainRig::names(start),
              (std::vector<u32>{kEmpty, kSetup, kSetDrawEnv, kSetDrawEnv, kGpuType, kGpuType, kSetDrawMode, kGpuType,
                                kGpuType, kSetDrawMode}));
    const u32 sp = GuestHarness::kStackTop - 280u;
    EXPECT_EQ((std::vector<u32>{start[2].args[0], start[2].args[2], start[2].args[3], start[2].stack_args[0]}),
              (std::vector<u32>{sp + 24, 240, 320, 240}));
    EXPECT_EQ((std::vector<u32>{start[3].args[0], start[3].args[2]}), (std::vector<u32>{sp + 116, 0}));
    EXPECT_EQ((std::vector<u32>{start[6].args[0], start[6].args[3], start[9].args[0]}),
              (std::vector<u32>{sp + 208, 768, sp + 220}));
    const std::vector<GuestCall> f1 = m.frame_calls(1);
    EXPECT_EQ(MainRig::names(f1),
              (std::vector<u32>{kInput, kCurBuffer, kPacketArea, kClearOt, kClearOt, kClearOt, kRunTasks, kPalette,
                                kDrawSync, kVsync, kSoundFrame, kGfxReset, kSwap, kClearRect, kDrawSync, kDrawOt, kDrawOt,
                                kDrawOt, kPutDrawEnv, kLoaderStep}));
    EXPECT_EQ(byte(m.h, 0x800C3010u), 1u);
    EXPECT_EQ(byte(m.h, 0x800C845Cu), 0u);
    EXPECT_EQ(f1[3].args[2], 0x800C88C8u + 20);
    EXPECT_EQ(f1[4].args[2], 0x800C88F0u + 20);
    EXPECT_EQ(f1[5].args[2], 0x800C88A0u + 20);
    EXPECT_EQ(f1[9].args[0], 2u);
    EXPECT_EQ(f1[11].args[0], 1u);
    EXPECT_EQ((std::vector<u32>{f1[13].args[0], f1[13].args[1], f1[13].args[2], f1[13].args[3]}),
              (std::vector<u32>{0x11, 0x22, 0x33, 0x800C88F0u + 20}));
    EXPECT_EQ(f1[18].args[0], sp + 24 + 92);
}

// The background and the other frame requests, by the flag bits.
TEST(MainLoop, BackgroundShakeMovieAndMessage) {
    struct Case {
        u32 w0, w1;
        std::vector<u32> extra;  // the optional calls of the frame, in order
    };
    for (const Case& c : {Case{0x40000000u | 0x80000000u, 0, {kClearRect}}, Case{0x80000000u, 0, {kPicture}},
                          Case{0x80000000u, 4, {kPictureAlt}}, Case{0, 2, {kShake}}, Case{0x0100, 2, {}},
                          Case{0x40000u, 0, {kMovie}}}) {
        MainRig m;
        m.h.write_word(kW0, c.w0);
        m.h.write_word(kW1, c.w1);
        put16(m.h, 0x800C8680u, 0xFFFF);
        const RunReport r = m.run();
        ASSERT_EQ(r.stop, Stop::Returned);
        std::vector<u32> extra;
        for (const GuestCall& g : m.frame_calls(1))
            if (g.target == kClearRect || g.target == kPicture || g.target == kPictureAlt || g.target == kShake ||
                g.target == kMovie)
                extra.push_back(g.target);
        EXPECT_EQ(extra, c.extra) << std::hex << c.w0 << " " << c.w1;
        for (const GuestCall& g : m.frame_calls(1)) {
            if (g.target == kPicture) { EXPECT_EQ(g.args[0], 240u); }
            if (g.target == kMovie) { EXPECT_EQ(g.args[2], 1u); }
        }
        if (c.w0 & 0x40000u) {
            EXPECT_EQ(m.h.read_word(kW0) & 0x40000u, 0u);
            EXPECT_EQ(shalf(m.h, 0x800C8680u), 0);
        }
    }
}

// Select + Start in mode 0x80: the reset on frame 61 (step 2) or 121 (step
// 0); releasing restarts the count; mode 0x81 neither counts nor clears.
TEST(MainLoop, SoftResetWatch) {
    struct Case {
        u32 mode, step, reset_frame;
    };
    for (const Case c : {Case{0x80, 2, 61}, Case{0x80, 0, 121}}) {
        MainRig m;
        m.stop_after = c.reset_frame;
        m.raw_held = 0x0900;
        put8(m.h, 0x800C301Cu, c.step);
        m.h.write_word(kW0, (c.mode << 8) | 0x80000000u);
        const RunReport r = m.run();
        ASSERT_EQ(r.stop, Stop::Returned);
        u32 first_stop = 0;
        for (const auto& [f, g] : m.log)
            if (g.target == kStopTask && !first_stop) first_stop = f;
        EXPECT_EQ(first_stop, c.reset_frame);
        const std::vector<GuestCall> fr = m.frame_calls(c.reset_frame);
        const std::vector<u32> n = MainRig::names(fr);
        EXPECT_EQ(std::vector<u32>(n.begin(), n.begin() + 8),
                  (std::vector<u32>{kInput, kStopTask, kStopTask, kStopTask, kDisplayInit, kFillBlack, kRequestTask,
                                    kCurBuffer}));
        EXPECT_EQ((std::vector<u32>{fr[1].args[0], fr[2].args[0], fr[3].args[0], fr[4].args[0]}),
                  (std::vector<u32>{0, 1, 2, 0}));
        EXPECT_EQ((std::vector<u32>{fr[5].args[2], fr[5].args[3], fr[6].args[0], fr[6].args[1]}),
                  (std::vector<u32>{480, 480, 0, 0x80032274u}));
        EXPECT_EQ(m.h.read_word(kW0), (c.mode << 8) | 0x40000000u);
        EXPECT_EQ(byte(m.h, 0x800C3015u), 0u);
        EXPECT_EQ(shalf(m.h, 0x800C8674u), -1);
    }
    // Mode 0x81 keeps the counter; a release in mode 0x80 clears it.
    for (const u32 mode : {0x81u, 0x80u}) {
        MainRig m;
        m.stop_after = 3;
        put8(m.h, 0x800C3015u, 100);
        m.h.write_word(kW0, mode << 8);
        m.raw_held = 0x0800;
        const RunReport r = m.run();
        ASSERT_EQ(r.stop, Stop::Returned);
        EXPECT_EQ(byte(m.h, 0x800C3015u), mode == 0x81 ? 100u : 0u);
    }
}

TEST(ReplayTimer, CounterAndLength) {
    struct Case {
        u32 w1, control, counter, length, after;
    };
    for (const Case c : {Case{0x10000000, 0x200, 5, 20, 6}, Case{0x10000000, 0x200, 18, 20, 0},
                         Case{0x10000000, 0x200, 17, 20, 18}, Case{0x10000000, 0x200, 0, 20, 0},
                         Case{0, 0x200, 5, 20, 5}, Case{0x10000000, 0, 5, 20, 5}, Case{0x10000000, 0x200, 3, 0, 0},
                         Case{0x10000000, 0x200, 3, 1, 0}}) {
        GuestHarness h;
        h.load_text(kMainLo, std::vector<u8>(kMainHi - kMainLo, 0));
        h.write_word(kW1, c.w1);
        put16(h, 0x800CAB00u, c.control);
        put16(h, 0x800B759Eu, c.counter);
        put16(h, 0x800B75A0u, c.length);
        expect_returned(h.call(kReplayTimer, {}));
        EXPECT_EQ(static_cast<u32>(shalf(h, 0x800B759Eu)), c.after) << c.counter << " " << c.length;
    }
}

// ---------------------------------------------------------------------------
// Fade-mode runs
// ---------------------------------------------------------------------------

struct FadeRun {
    std::vector<u32> colours;  // box colour at each fade-mode sort
    std::vector<u32> attrs;
    u32 fade_frames = 0, normal_frame = 0;
    std::vector<GuestCall> calls;
};

FadeRun run_fade(i32 step, u32 blend, i32 level, u32 frames, u32 task_state = 0) {
    MainRig m;
    m.stop_after = frames;
    FadeRun out;
    m.h.stub(kSortBox, [&](CPUState&) {
        out.colours.push_back(byte(m.h, 0x8008F3A4u));
        out.attrs.push_back(m.h.read_word(0x8008F398u));
    });
    m.h.write_word(kW0, 0x20000000u);
    put16(m.h, 0x800CAB0Au, static_cast<u32>(step));
    put8(m.h, 0x800CF86Fu, blend);
    put16(m.h, 0x800C8674u, static_cast<u32>(level));
    put16(m.h, 0x801FEC24u, task_state);
    const RunReport r = m.run();
    EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    for (const auto& [f, g] : m.log) {
        if (g.target == kCurBuffer && !out.normal_frame) out.normal_frame = f;
        if (g.target != kInput && f > 0) out.calls.push_back(g);
    }
    // Fade frames (the loader step, which ends the run, comes only in
    // normal frames): the sorts before the first normal frame.
    out.fade_frames = out.normal_frame ? out.normal_frame : frames;
    out.colours.resize(std::min<size_t>(out.colours.size(), out.fade_frames));
    EXPECT_EQ(m.h.read_word(kW0) & 0x20000000u, out.normal_frame ? 0u : 0x20000000u);
    return out;
}

TEST(FadeMode, RunsByStep) {
    {
        const FadeRun f = run_fade(3072, 2, -1, 12);
        EXPECT_EQ(f.normal_frame, 11u);
        EXPECT_EQ(f.colours, std::vector<u32>(11, 24));
        EXPECT_EQ(f.attrs[0], 0x60000000u);
        const std::vector<u32> n = MainRig::names(f.calls);
        EXPECT_EQ(std::count(n.begin(), n.end(), kPause), 1);
        EXPECT_EQ(std::count(n.begin(), n.end(), kResume), 1);
        EXPECT_EQ(f.calls[0].target, kOrigins);
        EXPECT_EQ((std::vector<u32>{f.calls[0].args[1], f.calls[0].args[3]}), (std::vector<u32>{0, 0}));
    }
    {
        // Level 0 + 64 x 512 leaves the range in frame 64.
        const FadeRun f = run_fade(512, 1, -1, 64);
        std::vector<u32> want;
        for (u32 i = 0; i < 64; ++i) want.push_back(i % 2 ? 8u : 4u);
        EXPECT_EQ(f.colours, want);
        EXPECT_EQ(f.normal_frame, 64u);
    }
    {
        const FadeRun f = run_fade(-3072, 0, -1, 12);
        EXPECT_EQ(f.normal_frame, 11u);
        EXPECT_EQ(f.colours, std::vector<u32>(11, 232));
    }
    // Blend 8: the box suppressed by attribute bit 31.
    EXPECT_EQ(run_fade(3072, 8, -1, 1).attrs[0], 0xC0000000u);
}

// A run that begins at level 0 or more skips the start: no pause, no
// origins; task 0 already paused at the start is not resumed at the end.
TEST(FadeMode, StartOfRunOnlyFromANegativeLevel) {
    {
        const FadeRun f = run_fade(30000, 2, 10000, 2);
        const std::vector<u32> n = MainRig::names(f.calls);
        EXPECT_EQ(std::count(n.begin(), n.end(), kPause), 0);
        EXPECT_EQ(f.normal_frame, 1u);
    }
    {
        const FadeRun f = run_fade(30000, 2, -1, 3, 0x40);
        const std::vector<u32> n = MainRig::names(f.calls);
        EXPECT_EQ(std::count(n.begin(), n.end(), kPause), 0);
        EXPECT_EQ(std::count(n.begin(), n.end(), kResume), 0);
        EXPECT_EQ(f.normal_frame, 2u);
    }
}

// The shade ramps by 16 per normal frame toward 240 or 0; the quads are
// linked only without the no-overlay bits.
TEST(FadeMode, ShadeRampAndQuads) {
    struct Case {
        u32 w0, shade, frames, after;
        int links;
    };
    for (const Case c : {Case{0x10000, 0, 3, 48, 9}, Case{0x10000, 230, 2, 246, 6}, Case{0, 240, 2, 208, 6},
                         Case{0, 8, 1, 8, 3}, Case{0x10000 | 0x8000, 0, 2, 32, 0}, Case{0x04000000, 32, 2, 0, 0}}) {
        MainRig m;
        m.stop_after = c.frames;
        m.h.write_word(kW0, c.w0);
        put8(m.h, 0x800C3014u, c.shade);
        const RunReport r = m.run();
        ASSERT_EQ(r.stop, Stop::Returned);
        EXPECT_EQ(byte(m.h, 0x800C3014u), c.after) << c.w0 << " " << c.shade;
        EXPECT_EQ(byte(m.h, 0x8008F3A8u + 4), c.after);
        EXPECT_EQ(byte(m.h, 0x8008F3D8u + 6), c.after);
        int links = 0;
        for (const auto& [f, g] : m.log) links += g.target == kLinkPrim;
        EXPECT_EQ(links, c.links) << c.w0 << " " << c.shade;
    }
}

}  // namespace
}  // namespace gamelowtest
