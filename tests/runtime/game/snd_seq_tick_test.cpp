// Tick mode and tick source, the tick callbacks and the per-tick service.
#include "snd_seq_fixture.h"

namespace sndseqtest {
namespace {

constexpr u32 kRec = 0x800B7270u;
constexpr u32 kCase50 = 0x8008002Cu, kCase60 = 0x8008005Cu, kCase120 = 0x80080098u, kCase240 = 0x800800ACu;
constexpr u32 kCaseVb1 = 0x800800C0u, kCaseVb2 = 0x800800E4u;

// Two layouts of the game's tick-mode table: mode m's case entry.
const u32 kLayoutA[6] = {kCaseVb1, kCase50, kCase240, kCase120, kCase60, kCaseVb2};
const u32 kLayoutB[6] = {kCase240, kCaseVb2, kCase60, kCase50, kCaseVb1, kCase120};

u32 rate_of(u32 entry, u32 video) {
    if (entry == kCase50) return 50;
    if (entry == kCase60) return 60;
    if (entry == kCase120) return 120;
    if (entry == kCase240) return 240;
    return video == 1 ? 50 : 60;
}

TEST(SndSeqTick, ModeSetterThroughEitherTableLayout) {
    for (const u32* layout : {kLayoutA, kLayoutB}) {
        for (u32 video : {0u, 1u, 2u}) {
            for (u32 mode = 0; mode < 6; ++mode) {
                GuestHarness h;
                prepare(h);
                for (u32 m = 0; m < 6; ++m) h.write_word(kTickModeTable + 4 * m, layout[m]);
                h.write_word(kVideoMode, video);
                RunReport r = h.call(kSetTickMode, {mode});
                expect_returned(r);
                const u32 e = layout[mode];
                EXPECT_EQ(h.read_word(kTicksPerSecond), rate_of(e, video)) << std::hex << e << " " << video;
                u32 want_mode = mode;
                if (e == kCase50) want_mode = video == 1 ? 5 : 50;
                if (e == kCase60) want_mode = video == 0 ? 5 : 60;
                EXPECT_EQ(h.read_word(kTickMode), want_mode) << std::hex << e << " " << video;
                EXPECT_EQ(h.read_word(kTickManual), 0u);
            }
        }
    }
    struct Case {
        u32 word, mode, manual, rate;
    } cases[] = {{0x1064, 100, 1, 100}, {100, 100, 0, 100}, {6, 6, 0, 6}, {0xFFFFEFFF, 0xFFFFEFFF, 0, 60},
                 {0x1FFF, 0xFFF, 1, 0xFFF}, {0x11003, 0x3, 1, 0}};
    for (const Case& k : cases) {
        GuestHarness h;
        prepare(h);
        for (u32 m = 0; m < 6; ++m) h.write_word(kTickModeTable + 4 * m, kLayoutA[m]);
        h.write_word(kTicksPerSecond, 0);
        expect_returned(h.call(kSetTickMode, {k.word}));
        EXPECT_EQ(h.read_word(kTickMode), k.mode) << std::hex << k.word;
        EXPECT_EQ(h.read_word(kTickManual), k.manual);
        EXPECT_EQ(h.read_word(kTicksPerSecond), k.word == 0x11003 ? 120u : k.rate);
    }
}

struct Source {
    GuestHarness h;
    Source(u32 mode, u32 manual = 0) {
        prepare(h);
        h.write_word(kTickMode, mode);
        h.write_word(kTickManual, manual);
        h.write_word(kTickIrq, 0xFFFFFFFF);
        h.stub(kSetIrqCallback, [](CPUState& c) { c.gpr[V0] = c.gpr[A0] == 0 ? 0x80001234u : 0; });
    }
    RunReport start(u32 route) {
        RunReport r = h.call(kTickStart, {route});
        expect_returned(r);
        return r;
    }
};

TEST(SndSeqTick, StartProgramsCounterTwo) {
    struct Case {
        u32 mode, target, callback, halve;
    } cases[] = {{100, 42336, kService, 0},  {60, 35280, kHalfCallback, 1}, {70, 60480, kService, 0},
                 {69, 30678, kHalfCallback, 1}, {32, 614, kHalfCallback, 1}, {0xFFFFFFFF, 45888, kHalfCallback, 1},
                 {2, 17640, kService, 0},     {3, 35280, kService, 0}};
    for (const Case& k : cases) {
        Source s(k.mode);
        RunReport r = s.start(1);
        EXPECT_THAT(targets(r), testing::ElementsAre(kEnterCritical, kCounterReset, kCounterSetup, kCounterEnable,
                                                     kSetIrqCallback, kLeaveCritical));
        const auto setup = calls_to(r, kCounterSetup);
        EXPECT_EQ(setup[0].args[0], 0xF2000002u);
        EXPECT_EQ(setup[0].args[1], k.target) << k.mode;
        EXPECT_EQ(setup[0].args[2], 0x1000u);
        EXPECT_EQ(calls_to(r, kCounterReset)[0].args[0], 0xF2000002u);
        EXPECT_EQ(calls_to(r, kCounterEnable)[0].args[0], 0xF2000002u);
        const auto cb = calls_to(r, kSetIrqCallback);
        EXPECT_EQ(cb[0].args[0], 6u);
        EXPECT_EQ(cb[0].args[1], k.callback) << k.mode;
        EXPECT_EQ(s.h.read_word(kTickIrq), 6u);
        EXPECT_EQ(s.h.read_word(kTickHalve), k.halve);
    }
    {  // Manual ticking: nothing installed on the rate path; mode 0 never installs.
        {
            Source s(100, 1);
            EXPECT_TRUE(s.start(1).calls.empty());
        }
        Source z(0);
        EXPECT_TRUE(z.start(0).calls.empty());
        EXPECT_EQ(z.h.read_word(kTickIrq), 0xFFFFFFFFu);
    }
}

TEST(SndSeqTick, VerticalBlankRoutesAndStop) {
    {  // Interrupt route: the previous callback kept, ours installed; stop gives it back.
        Source s(5);
        RunReport r = s.start(1);
        const auto cb = calls_to(r, kSetIrqCallback);
        ASSERT_EQ(cb.size(), 2u);
        EXPECT_EQ(cb[0].args[0], 0u);
        EXPECT_EQ(cb[0].args[1], 0u);
        EXPECT_EQ(cb[1].args[1], kVblankCallback);
        EXPECT_EQ(calls_to(r, kCounterSetup)[0].args[0], 0xF2000003u);
        EXPECT_EQ(calls_to(r, kCounterSetup)[0].args[1], 1u);
        EXPECT_EQ(s.h.read_word(kSavedVblank), 0x80001234u);
        EXPECT_EQ(s.h.read_word(kTickIrq), 0u);
        r = s.h.call(kTickStop);
        expect_returned(r);
        EXPECT_THAT(targets(r), testing::ElementsAre(kEnterCritical, kSetIrqCallback, kLeaveCritical));
        EXPECT_EQ(calls_to(r, kSetIrqCallback)[0].args[1], 0x80001234u);
        EXPECT_EQ(s.h.read_word(kTickIrq), 0xFFFFFFFFu);
        // The callback runs the saved callback, then one tick.
        s.h.stub(0x80001234u);
        s.h.stub(kService);
        r = s.h.call(kVblankCallback, {1, 2, 3, 4});
        expect_returned(r);
        EXPECT_THAT(targets(r), testing::ElementsAre(0x80001234u, kService));
        EXPECT_EQ(r.calls[0].args[3], 4u);
    }
    {  // VSync slot route started twice: a second start registers again; one stop clears it.
        Source s(5);
        EXPECT_THAT(targets(s.start(0)), testing::ElementsAre(kSetVsyncCallback));
        RunReport r = s.h.call(kTickStartIrq);
        expect_returned(r);
        EXPECT_THAT(targets(r), testing::ElementsAre(kSetVsyncCallback));
        EXPECT_EQ(calls_to(r, kSetVsyncCallback)[0].args[0], kService);
        EXPECT_EQ(s.h.read_word(kVsyncSlotCount), 1u);
        s.start(0);
        EXPECT_EQ(s.h.read_word(kVsyncSlotCount), 2u);
        r = s.h.call(kTickStop);
        EXPECT_THAT(targets(r), testing::ElementsAre(kEnterCritical, kSetVsyncCallback, kLeaveCritical));
        EXPECT_EQ(calls_to(r, kSetVsyncCallback)[0].args[0], 0u);
        EXPECT_EQ(s.h.read_word(kVsyncSlotCount), 0u);
    }
    {  // Interrupt route started twice: the second start keeps its own callback as the one to run first.
        Source s(5);
        u32 installed = 0x80001234u;
        s.h.stub(kSetIrqCallback, [&installed](CPUState& c) {
            c.gpr[V0] = installed;
            installed = c.gpr[A1];
        });
        s.start(1);
        EXPECT_EQ(s.h.read_word(kSavedVblank), 0x80001234u);
        s.start(1);
        EXPECT_EQ(s.h.read_word(kSavedVblank), kVblankCallback);
        EXPECT_EQ(installed, kVblankCallback);
    }
    {  // Stop with manual ticking does nothing; with no source it still enters and leaves.
        Source s(2, 1);
        s.h.write_word(kTickHalve, 3);
        EXPECT_TRUE(s.h.call(kTickStop).calls.empty());
        EXPECT_EQ(s.h.read_word(kTickHalve), 3u);
        s.h.write_word(kTickManual, 0);
        EXPECT_THAT(targets(s.h.call(kTickStop)), testing::ElementsAre(kEnterCritical, kLeaveCritical));
        EXPECT_EQ(s.h.read_word(kTickHalve), 0u);
    }
    {  // The half-rate callback ticks on every second call.
        Source s(60);
        s.h.stub(kService);
        std::vector<size_t> ticks;
        for (int i = 0; i < 4; ++i) ticks.push_back(s.h.call(kHalfCallback).calls.size());
        EXPECT_THAT(ticks, testing::ElementsAre(0u, 1u, 0u, 1u));
    }
}

// ---------------------------------------------------------------------------

struct Service {
    GuestHarness h;
    std::vector<std::pair<u32, u32>> order;  // (handler, record index)
    Service() {
        prepare(h);
        h.write_word(kOpenMask, 1);
        for (u32 t : {kPlayStep, 0x800807BCu, kFadeTwin, kTempoSlide, kStopRequest, kResumeRequest, kRewind})
            h.stub(t, [this, t](CPUState& c) { order.emplace_back(t, c.gpr[A0] * 3 + c.gpr[A1]); });
    }
};

TEST(SndSeqService, RequestBitsInTheirOrder) {
    constexpr u32 kFade = 0x800807BCu;
    struct Case {
        u32 bits;
        std::vector<u32> handlers;
        u32 after;
    } cases[] = {
        {0x10, {}, 0x10},
        {0x01 | 0x04 | 0x10, {kPlayStep, kFade, kRewind}, 0},
        {0x04 | 0x10, {kRewind}, 0},
        {0x01 | 0x40 | 0x80, {kPlayStep, kTempoSlide, kTempoSlide}, 0xC1},
        {0x01 | 0x02, {kPlayStep, kStopRequest}, 0x03},
        {0x01 | 0x10 | 0x20 | 0x08, {kPlayStep, kFade, kFadeTwin, kResumeRequest}, 0x39},
        {0x100, {}, 0x100},
        {0x200, {}, 0x200},
    };
    for (const Case& k : cases) {
        Service s;
        s.h.write_word(kRec + 172 + kRequest, k.bits);
        RunReport r = s.h.call(kService);
        expect_returned(r);
        std::vector<u32> got;
        for (auto& [t, idx] : s.order) {
            got.push_back(t);
            EXPECT_EQ(idx, 1u);
        }
        EXPECT_EQ(got, k.handlers) << std::hex << k.bits;
        EXPECT_EQ(s.h.read_word(kRec + 172 + kRequest), k.after) << std::hex << k.bits;
        EXPECT_EQ(s.h.cpu().gpr[V0], 0u);
        EXPECT_EQ(calls_to(r, kVoiceService).size(), 1u);
        EXPECT_EQ(s.h.read_word(kBusyFlag), 0u);
    }
}

TEST(SndSeqService, BusyFlagCountsAndMask) {
    {
        Service s;
        s.h.write_word(kBusyFlag, 1);
        s.h.write_word(kRec + kRequest, 1);
        RunReport r = s.h.call(kService);
        expect_returned(r);
        EXPECT_EQ(s.h.cpu().gpr[V0], 1u);
        EXPECT_TRUE(r.calls.empty());
        EXPECT_TRUE(r.ram_diff.empty());
    }
    {
        Service s;
        s.h.write_word(kBusyFlag, 2);
        s.h.write_word(kRec + kRequest, 1);
        s.h.call(kService);
        EXPECT_EQ(s.order.size(), 1u);
        EXPECT_EQ(s.h.read_word(kBusyFlag), 0u);
    }
    for (u32 count : {0u, 0xFFFEu}) {
        Service s;
        put16(s.h, kSeqCount, count);
        s.h.write_word(kRec + kRequest, 1);
        RunReport r = s.h.call(kService);
        EXPECT_THAT(targets(r), testing::ElementsAre(kVoiceService));
        EXPECT_EQ(s.h.cpu().gpr[V0], static_cast<u32>(static_cast<i32>(static_cast<i16>(count))));
    }
    {  // A closed slot is skipped; a slot beyond the count is never visited.
        Service s;
        put16(s.h, kSeqCount, 2);
        s.h.write_word(kRecordTable + 4, kRec + 3 * 172);
        s.h.write_word(kOpenMask, 2 | 4);
        s.h.write_word(kRec + kRequest, 1);
        s.h.write_word(kRec + 3 * 172 + 2 * 172 + kRequest, 1);
        s.h.call(kService);
        ASSERT_EQ(s.order.size(), 1u);
        EXPECT_EQ(s.order[0].second, 5u);
    }
}

TEST(SndSeqService, ALastEndIsRewoundInTheSameTick) {
    Service s;
    s.h.stub(kPlayStep, [&s](CPUState&) {
        s.order.emplace_back(kPlayStep, 0);
        s.h.write_word(kRec + kRequest, (s.h.read_word(kRec + kRequest) & ~0xBu) | 0x204u);
    });
    s.h.write_word(kRec + kRequest, 0x01 | 0x02 | 0x10);
    s.h.call(kService);
    std::vector<u32> got;
    for (auto& o : s.order) got.push_back(o.first);
    EXPECT_THAT(got, testing::ElementsAre(kPlayStep, 0x800807BCu, kRewind));
    EXPECT_EQ(s.h.read_word(kRec + kRequest), 0u);
}

}  // namespace
}  // namespace sndseqtest
