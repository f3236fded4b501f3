// Movie streaming through the dispatcher: the open by file number with a
// scripted drive and frame ring, the frame step and the close, every
// library routine a stub.
#include <gmock/gmock.h>

#include "game_up_fixture.h"

namespace guptest {
namespace {

constexpr u32 kOpen = 0x8005AC10u, kStep = 0x8005AF2Cu, kClose = 0x8005B208u, kWait = 0x8005B27Cu;
constexpr u32 kDecReset = 0x800612B4u, kDecCallback = 0x80061558u, kDecIn = 0x80061420u, kDecOut = 0x8006149Cu;
constexpr u32 kVlc = 0x80061A48u, kRingSet = 0x80077FF0u, kStreamReset = 0x8007B26Cu, kFrameGet = 0x8007B3E8u;
constexpr u32 kFrameFree = 0x8007B2F4u, kStreamRead = 0x8007B010u, kCdSync = 0x80078284u;
constexpr u32 kCdCommand = 0x80078558u, kToBcd = 0x80078720u, kFromBcd = 0x80078824u;
constexpr u32 kFileSector = 0x800150FCu, kVsync = 0x8007C0D4u, kFadeDown = 0x8005B5C8u, kFadeUp = 0x8005B508u;
constexpr u32 kRecoverA8 = 0x8005B804u, kRecover90 = 0x8005B7B0u, kDataCb = 0x800786DCu, kReadyCb = 0x800782DCu;
constexpr u32 kStreamOff = 0x8007B124u;
constexpr u32 kFrameHeader = 0x80180000u, kFrameData = 0x80180100u;
constexpr u32 kRing = 0x80190000u, kRl0 = 0x801A0000u, kRl1 = 0x801B0000u, kSlices = 0x801C0000u;

// A scripted drive and ring: the file's start sector, the position the
// drive reports, the try on which the next frame is ready.
struct Movie : Up {
    u32 start = 1000, position = 1000, ready_on = 1, tries = 0;
    u32 frame = 2, width = 320, height = 240;
    Movie() {
        h.set_dispatch_budget(20000);
        for (u32 fn : {kDecReset, kDecCallback, kDecIn, kDecOut, kVlc, kRingSet, kStreamReset, kFrameFree,
                       kToBcd, kVsync, kFadeDown, kFadeUp, kRecoverA8, kRecover90, kDataCb, kReadyCb, kStreamOff})
            h.stub(fn);
        h.stub(kFileSector, [this](CPUState& c) { c.gpr[V0] = start; });
        h.stub(kCdSync, [](CPUState& c) { c.gpr[V0] = 2; });
        h.stub(kCdCommand, [](CPUState& c) { c.gpr[V0] = 1; });
        h.stub(kStreamRead, [](CPUState& c) { c.gpr[V0] = 1; });
        h.stub(kFromBcd, [this](CPUState& c) { c.gpr[V0] = position; });
        h.stub(kFrameGet, [this](CPUState& c) {
            if (++tries < ready_on) {
                c.gpr[V0] = 1;
                return;
            }
            h.write_word(kFrameHeader + 8u, frame);
            put16(kFrameHeader + 16u, width);
            put16(kFrameHeader + 18u, height);
            h.write_word(c.gpr[A0], kFrameData);
            h.write_word(c.gpr[A1], kFrameHeader);
            c.gpr[V0] = 0;
            tries = 0;
        });
        // The caller's stack words: ring sectors, the three buffers, the mode.
        const u32 args = GuestHarness::kStackTop + 16u;
        h.write_word(args, 32);
        h.write_word(args + 4u, kRl0);
        h.write_word(args + 8u, kRl1);
        h.write_word(args + 12u, kSlices);
    }
    RunReport open(u32 mode = 0) {
        h.write_word(GuestHarness::kStackTop + 32u, mode);
        return call(kOpen, {5, 2, 900, kRing});
    }
};

TEST(GameUpMovie, OpenChecksWhereTheDriveIs) {
    struct Case {
        u32 start, position, result;
    };
    const Case cases[] = {
        {1000, 1005, 0}, {1000, 1006, 1}, {1000, 900, 0}, {1000, 899, 1}, {0, 0, 1},
    };
    for (const Case& c : cases) {
        Movie t;
        t.start = c.start;
        t.position = c.position;
        const RunReport r = t.open();
        EXPECT_EQ(t.h.cpu().gpr[V0], c.result) << c.start << " " << c.position;
        EXPECT_EQ(t.h.read_word(0x800AF19Cu), c.start);
        EXPECT_EQ(calls_to(r, kFrameGet).size(), c.result ? 0u : 1u);
        const auto seek = calls_to(r, kCdCommand);
        ASSERT_GE(seek.size(), 3u);
        EXPECT_EQ(seek[0].args[0], 0x0Du);
        EXPECT_EQ(seek[1].args[0], 0x15u);
        EXPECT_EQ(seek[2].args[0], 0x11u);
        EXPECT_EQ(seek[2].args[2], 0x800AF1ECu);
        EXPECT_EQ(calls_to(r, kFromBcd)[0].args[0], 0x800AF1F1u);
    }
}

TEST(GameUpMovie, OpenWaitsUpTo301Tries) {
    for (u32 ready : {301u, 302u}) {
        Movie t;
        t.ready_on = ready;
        const RunReport r = t.open();
        EXPECT_EQ(t.h.cpu().gpr[V0], ready == 301u ? 0u : 1u);
        EXPECT_EQ(calls_to(r, kVsync).size(), ready == 301u ? 300u : 301u);
        EXPECT_EQ(calls_to(r, kFadeUp).size(), ready == 301u ? 1u : 0u);
    }
}

TEST(GameUpMovie, OpenTakesTheFirstFrameWithRoundedSize) {
    for (u32 w : {327u, 328u}) {
        Movie t;
        t.width = w;
        t.height = 232;
        const RunReport r = t.open(2);
        EXPECT_EQ(t.h.cpu().gpr[V0], 0u);
        const u32 rounded = w == 327u ? 320u : 336u;
        EXPECT_EQ(t.u16at(0x800AF18Cu), rounded);
        EXPECT_EQ(t.u16at(0x800AF18Eu), 240u);
        EXPECT_EQ(t.h.read_word(0x800AF1C4u), rounded);
        EXPECT_EQ(t.h.read_word(0x800AF1C8u), 240u);
        EXPECT_EQ(t.h.read_word(0x800AF184u), 2u);
        EXPECT_EQ(t.h.read_word(0x80092B40u), 1u);
        EXPECT_EQ(t.h.read_word(0x800AF12Cu), 2u);
        const auto vlc = calls_to(r, kVlc);
        ASSERT_EQ(vlc.size(), 1u);
        EXPECT_EQ(vlc[0].args[0], kFrameData);
        EXPECT_EQ(vlc[0].args[1], kRl0);
        EXPECT_EQ(calls_to(r, kDecCallback)[0].args[0], 0x8005B388u);
        const auto stream = calls_to(r, kStreamReset)[0];
        EXPECT_THAT(stream.args, testing::ElementsAre(1u, 2u, 0x0FFFFFFFu, 0u));
        EXPECT_EQ(stream.stack_args[0], 0u);
    }
}

TEST(GameUpMovie, OpenByPathName) {
    constexpr u32 kPathOpen = 0x8005A9E0u, kFind = 0x80079FDCu, kPathSeek = 0x8005B2C8u;
    for (bool found : {false, true}) {
        Movie t;
        t.ready_on = 601;
        t.h.stub(kFind, [=](CPUState& c) { c.gpr[V0] = found ? c.gpr[A0] : 0u; });
        t.h.stub(kPathSeek, [](CPUState& c) { c.gpr[V0] = 0; });
        t.h.write_word(GuestHarness::kStackTop + 32u, 0);
        const RunReport r = t.call(kPathOpen, {0x80170000u, 2, 900, kRing});
        EXPECT_EQ(t.h.cpu().gpr[V0], found ? 0u : 1u);
        EXPECT_EQ(t.h.read_word(0x800AF200u), kRing);
        EXPECT_EQ(calls_to(r, kCdCommand)[0].args[0], 0x08u);
        EXPECT_EQ(calls_to(r, kFind)[0].args[0], 0x800AF1D0u);
        EXPECT_EQ(calls_to(r, kVsync).size(), found ? 600u : 0u);
        EXPECT_TRUE(calls_to(r, kFromBcd).empty());
        EXPECT_TRUE(calls_to(r, kFadeUp).empty());
    }
}

// An open movie whose prepared frame is `frame`, then one step.
struct Stepping : Movie {
    Stepping(u32 mode, u32 first) {
        frame = first;
        open(mode);
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
    }
};

TEST(GameUpMovie, StepEndTestsAndSlices) {
    struct Case {
        u32 mode, first, end_override, prev, flags;
        u32 result, slice_w, words, decoded, off_after;
    };
    const Case cases[] = {
        {0, 10, 900, 0, 0, 0, 16, 8u * 240u, 1, 0},
        {1, 10, 900, 0, 0, 0, 24, 12u * 240u, 1, 0},
        {0, 900, 900, 0, 0, 1, 16, 8u * 240u, 1, 0},
        {0, 10, 900, 11, 0, 1, 16, 8u * 240u, 1, 0},
        {0, 10, 900, 0, 0x400, 0, 16, 8u * 240u, 0, 1},
        {0, 10, 900, 0, 0xC00, 0, 16, 8u * 240u, 1, 0},
    };
    for (const Case& c : cases) {
        Stepping t(c.mode, c.first);
        t.h.write_word(0x800AF1C0u, c.prev);
        t.frame = c.first + 1;
        const RunReport r = t.call(kStep, {c.flags | 0x123u, 240});
        const std::string what = "mode " + std::to_string(c.mode) + " frame " + std::to_string(c.first) +
                                 " flags " + std::to_string(c.flags);
        EXPECT_EQ(t.h.cpu().gpr[V0], c.result) << what;
        EXPECT_EQ(t.h.read_word(0x800AF1BCu), c.first) << what;
        EXPECT_EQ(t.h.read_word(0x800AF1C0u), c.first) << what;
        EXPECT_EQ(t.u16at(0x800AF1A0u), 0x123u) << what;
        EXPECT_EQ(t.u16at(0x800AF1A2u), 240u) << what;
        EXPECT_EQ(t.u16at(0x800AF1A4u), c.slice_w) << what;
        EXPECT_EQ(t.u16at(0x800AF1A6u), 240u) << what;
        EXPECT_EQ(t.h.read_word(0x800AF1ACu), c.words) << what;
        EXPECT_EQ(t.h.read_word(0x800AF1B4u), 20u) << what;
        EXPECT_EQ(t.h.read_word(0x80092B40u), c.off_after) << what;
        EXPECT_EQ(calls_to(r, kDecReset)[0].args[0], 1u) << what;
        const auto in = calls_to(r, kDecIn);
        ASSERT_EQ(in.size(), c.decoded) << what;
        if (c.decoded) {
            EXPECT_EQ(in[0].args[0], kRl0);
            EXPECT_EQ(in[0].args[1], c.mode);
            const auto out = calls_to(r, kDecOut);
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].args[0], kSlices);
            EXPECT_EQ(out[0].args[1], c.words);
        }
        EXPECT_EQ(t.h.read_word(0x800AF130u), 1u) << what;
        EXPECT_EQ(calls_to(r, kVlc)[0].args[1], kRl1) << what;
        EXPECT_EQ(t.h.read_word(0x800AF184u), c.first + 1u) << what;
    }
}

TEST(GameUpMovie, StepTimeOutChangesNothing) {
    Stepping t(0, 10);
    t.ready_on = 1000;
    const RunReport r = t.call(kStep, {0, 0});
    EXPECT_EQ(t.h.cpu().gpr[V0], 1u);
    EXPECT_EQ(calls_to(r, kFrameGet).size(), 180u);
    EXPECT_EQ(calls_to(r, kVsync).size(), 180u);
    EXPECT_EQ(targets(r).size(), 360u);
    EXPECT_EQ(t.h.read_word(0x800AF1BCu), 0u);
    EXPECT_EQ(t.h.read_word(0x800AF130u), 0u);
    EXPECT_EQ(t.h.read_word(0x800AF184u), 10u);
}

TEST(GameUpMovie, CloseAndUploadWait) {
    Movie t;
    u32 syncs = 0;
    t.h.stub(kCdSync, [&](CPUState& c) { c.gpr[V0] = ++syncs < 2 ? 5u : 2u; });
    u32 recovers = 0;
    t.h.stub(kRecover90, [&](CPUState& c) { c.gpr[V0] = ++recovers < 2 ? 0u : 0x10u; });
    const RunReport r = t.call(kClose);
    EXPECT_EQ(targets(r), (std::vector<u32>{kFadeDown, kCdSync, kRecover90, kRecover90, kCdSync, kDecCallback,
                                            kDataCb, kReadyCb, kStreamOff}));
    EXPECT_EQ(calls_to(r, kDecCallback)[0].args[0], 0u);
    t.h.write_word(0x800AF1B8u, 0);
    t.call(kWait);
    EXPECT_EQ(t.h.cpu().gpr[V0], 0u);
}

TEST(GameUpMovie, UploadWaitChecksInterruptsEveryPass) {
    Movie t;
    t.h.write_word(0x800AF1B8u, 1);
    // The slice callback's last slice, seen from the fifth check on.
    u32 passes = 0;
    t.h.script_irq_checks([&](CPUState& c, u32 pc, u32) {
        if (pc == 0x8005B27Cu && ++passes == 5) c.write_word(0x800AF1B8u, 0);
    });
    const RunReport r = t.call(kWait);
    EXPECT_EQ(t.h.cpu().gpr[V0], 0u);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(passes, 5u);
}

}  // namespace
}  // namespace guptest
