// State setters and close, the gradual volume step, and the unit's resume
// rows.
#include "runtime/core/dispatch_table.h"
#include "snd_seq_fixture.h"

namespace sndseqtest {
namespace {

constexpr u32 kRec = 0x800B7270u;

TEST(SndSeqState, PlayOnceCountStateAndCallback) {
    GuestHarness h;
    prepare(h);
    const u32 rec = record(0, 2);
    h.write_word(rec + kRequest, 0x30F);
    put16(h, rec + kPlaysDone, 9);
    expect_returned(h.call(kPlayOnce, {0x10000, 0x20002}));
    EXPECT_EQ(h.read_word(rec + kRequest), 0x001u);
    EXPECT_EQ(get8(h, rec + kPlayState), 1u);
    EXPECT_EQ(get16(h, rec + kPlayCount), 1u);
    EXPECT_EQ(get16(h, rec + kPlaysDone), 0u);
    RunReport r = h.call(kGetPlayState, {0, 2});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    put16(h, rec + kPlaysDone, 9);
    expect_returned(h.call(kSetPlayCount, {0, 2, 0x12345}));
    EXPECT_EQ(get16(h, rec + kPlayCount), 0x2345u);
    EXPECT_EQ(get16(h, rec + kPlaysDone), 0u);
    expect_returned(h.call(kSetCallback, {3, 0x10002, 0x80045678u}));
    EXPECT_EQ(h.read_word(kCallbackTable + 64 * 3 + 8), 0x80045678u);
}

TEST(SndSeqState, TempoSetter) {
    struct Case {
        u32 res, tempo, rate, countdown, units;
    } cases[] = {{480, 120, 60, 0xFFFF, 160}, {96, 100, 60, 0xFFFF, 27}, {27, 20, 60, 0xFFFF, 1},
                 {480, 120, 50, 0xFFFF, 192}, {24, 10, 60, 150, 150},    {480, 0, 60, 0xFFFF, 0xFFFF},
                 {480, 120, 0, 0xFFFF, 0},    {24, 30, 240, 200, 200}};
    for (const Case& k : cases) {
        GuestHarness h;
        prepare(h);
        h.write_word(kTicksPerSecond, k.rate);
        put16(h, kRec + kResolution, k.res);
        expect_returned(h.call(kSetTempo, {0, 0, k.tempo}));
        EXPECT_EQ(h.read_word(kRec + kTempo), k.tempo);
        EXPECT_EQ(get16(h, kRec + kTickCountdown), k.countdown) << k.res << " " << k.tempo;
        EXPECT_EQ(get16(h, kRec + kUnitsPerTick), k.units) << k.res << " " << k.tempo << " " << k.rate;
        EXPECT_EQ(get16(h, kRec + kInitialUnits), k.units);
    }
}

TEST(SndSeqState, CloseReleasesOnlyPartZeroAndResetsEveryRecord) {
    for (u32 subs : {3u, 0u}) {
        GuestHarness h;
        prepare(h);
        put16(h, kSubCount, subs);
        std::vector<u8> fill(3 * kRecordSize, 0x5A);
        h.write_ram(kArea, fill.data(), static_cast<u32>(fill.size()));
        h.write_word(kOpenMask, 0x80000003u);
        RunReport r = h.call(kClose, {0x10000});
        expect_returned(r);
        EXPECT_THAT(targets(r), testing::ElementsAre(kSetSeqVolume, kRelease));
        EXPECT_THAT(r.calls[0].args, testing::ElementsAre(0u, 0u, 0u, 1u));
        EXPECT_EQ(r.calls[1].args[0], 0u);
        EXPECT_EQ(h.read_word(kOpenMask), 0x80000002u);
        for (u32 j = 0; j < 3; ++j) {
            const u32 rec = record(0, j);
            if (j >= subs) {
                EXPECT_EQ(h.read_word(rec + kRequest), 0x5A5A5A5Au);
                continue;
            }
            EXPECT_EQ(h.read_word(rec + kRequest), 0u);
            EXPECT_EQ(get8(h, rec + kNextSeq), 0xFFu);
            EXPECT_EQ(get8(h, rec + kNextSub), 0u);
            for (u32 f : {kSlideAmount, kSlideRemaining, kSlideStep, kTempoSlideStep}) EXPECT_EQ(get16(h, rec + f), 0u);
            for (u32 f : {kSlideTicks, kSlideTicksLeft, kTempoSlideTicks, kTempoSlideTicksLeft, kTempoSlideTarget})
                EXPECT_EQ(h.read_word(rec + f), 0u);
            EXPECT_EQ(get16(h, rec + kVolumeLeft), 127u);
            EXPECT_EQ(get16(h, rec + kVolumeRight), 127u);
            EXPECT_EQ(get16(h, rec + kAuxLeft), 0x5A5Au);
            EXPECT_EQ(get8(h, rec + kPlayState), 0x5Au);
        }
    }
}

// One change run tick by tick until its bit goes: the volumes after each tick.
struct Fade {
    GuestHarness h;
    Fade(i32 amount, u32 ticks, u32 left, u32 right) {
        prepare(h);
        stub_volume_pair(h);
        const u32 mag = static_cast<u32>(amount < 0 ? -amount : amount);
        put16(h, kRec + kSlideAmount, static_cast<u32>(amount));
        put16(h, kRec + kSlideRemaining, static_cast<u32>(amount));
        h.write_word(kRec + kSlideTicks, ticks);
        h.write_word(kRec + kSlideTicksLeft, ticks);
        if (mag && ticks)
            put16(h, kRec + kSlideStep, mag < ticks ? ticks / mag : static_cast<u32>(-static_cast<i32>(mag / ticks)));
        put16(h, kRec + kVolumeLeft, left);
        put16(h, kRec + kVolumeRight, right);
        h.write_word(kRec + kRequest, 0x11);
    }
    std::vector<std::pair<u32, u32>> run(int limit = 100) {
        std::vector<std::pair<u32, u32>> out;
        for (int i = 0; i < limit && (h.read_word(kRec + kRequest) & 0x10); ++i) {
            RunReport r = h.call(kFadeStep, {0, 0});
            expect_returned(r);
            EXPECT_EQ(get16(h, kRec + kAuxLeft), get16(h, kRec + kVolumeLeft));
            EXPECT_EQ(get16(h, kRec + kAuxRight), get16(h, kRec + kVolumeRight));
            out.emplace_back(get16(h, kRec + kVolumeLeft), get16(h, kRec + kVolumeRight));
        }
        return out;
    }
};

TEST(SndSeqFade, WorkedExamples) {
    using P = std::pair<u32, u32>;
    {
        Fade f(3, 10, 40, 40);
        EXPECT_THAT(f.run(), testing::ElementsAre(P{41, 41}, P{41, 41}, P{41, 41}, P{42, 42}, P{42, 42}, P{42, 42},
                                                  P{43, 43}));
        EXPECT_EQ(f.h.read_word(kRec + kRequest), 0x01u);
    }
    {
        Fade f(50, 7, 40, 40);
        EXPECT_THAT(f.run(), testing::ElementsAre(P{47, 47}, P{54, 54}, P{61, 61}, P{68, 68}, P{75, 75}, P{82, 82},
                                                  P{89, 89}));
        EXPECT_EQ(gets16(f.h, kRec + kSlideRemaining), 1);
    }
    {
        Fade f(-100, 10, 40, 40);
        EXPECT_THAT(f.run(), testing::ElementsAre(P{30, 30}, P{20, 20}, P{10, 10}, P{0, 0}, P{0, 0}));
    }
    {
        Fade f(20, 40, 40, 120);
        const auto v = f.run();
        ASSERT_EQ(v.size(), 16u);
        EXPECT_EQ(v[13], (P{47, 127}));
        EXPECT_EQ(v[15], (P{127, 127}));
    }
    {  // No change amount: the change ends at the first end test with nothing left.
        Fade f(0, 5, 40, 40);
        put16(f.h, kRec + kSlideStep, 0);
        EXPECT_THAT(f.run(), testing::ElementsAre(P{40, 40}));
    }
    {  // Ticks left 0 on entry wrap; the owner id stays for the voice layer.
        Fade f(2, 0, 40, 40);
        put16(f.h, kRec + kSlideStep, static_cast<u32>(-1));
        f.h.write_word(kRecordTable + 4 * 3, kRec - 2 * kRecordSize);
        RunReport r = f.h.call(kFadeStep, {3, 2});
        expect_returned(r);
        for (const GuestCall& c : r.calls) EXPECT_EQ(c.args[0], 0x203u);
        EXPECT_EQ(f.h.read_word(kRec + kSlideTicksLeft), 0xFFFFFFFFu);
        EXPECT_EQ(get16(f.h, kRec + kVolumeLeft), 41u);
    }
}

TEST(SndSeqRows, EveryResumeRowResumes) {
    GuestHarness h;
    prepare(h);
    h.write_word(kOpenMask, 1);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i) {
        const PsxDispatchRow& row = k_psx_game_tables.rows[i];
        rows += row.addr >= kUnitLo && row.addr < kUnitHi && row.resume_pc != 0;
    }
    EXPECT_GT(rows, 200u);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(h, k_psx_game_tables, [](u32 a) { return a >= kUnitLo && a < kUnitHi; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= kUnitLo && addr < kUnitHi) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
}  // namespace sndseqtest
