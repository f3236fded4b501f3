// The per-tick step and the event reader with its note, program, bend and
// meta handlers, on sequences opened by the real open.
#include "snd_seq_fixture.h"

namespace sndseqtest {
namespace {

constexpr u32 kRec = 0x800B7270u;

TEST(SndSeqStep, CountdownRows) {
    struct Case {
        u32 countdown, units, time;
        std::vector<u32> deltas;  // what each reader call leaves in time_to_next
        u32 time_after, countdown_after;
    } cases[] = {
        {0xFFFF, 16, 40, {}, 24, 0xFFFF},          {0xFFFF, 16, 8, {20}, 12, 0xFFFF},
        {0xFFFF, 16, 0, {0, 10, 10}, 4, 0xFFFF},   {0xFFFF, 16, 16, {30}, 30, 0xFFFF},
        {150, 150, 400, {}, 400, 149},             {0, 150, 400, {}, 399, 150},
        {5, 150, 150, {200}, 200, 5},              {0xFFFF, 0xFFF0, 0x7FFFFFF0, {}, 0x7FFFFFF0, 0xFFFF},
    };
    for (const Case& k : cases) {
        GuestHarness h;
        prepare(h);
        put16(h, kRec + kTickCountdown, k.countdown);
        put16(h, kRec + kUnitsPerTick, k.units);
        h.write_word(kRec + kTimeToNext, k.time);
        size_t next = 0;
        h.stub(kReader, [&](CPUState&) { h.write_word(kRec + kTimeToNext, k.deltas.at(next++)); });
        RunReport r = h.call(kStep, {0, 0});
        expect_returned(r);
        EXPECT_EQ(next, k.deltas.size()) << k.time;
        for (const GuestCall& c : r.calls) EXPECT_EQ(c.args[0] | c.args[1], 0u);
        EXPECT_EQ(h.read_word(kRec + kTimeToNext), k.time_after) << k.time;
        EXPECT_EQ(get16(h, kRec + kTickCountdown), k.countdown_after) << k.time;
    }
}

TEST(SndSeqStep, EventsReachTheVoiceLayer) {
    GuestHarness h;
    prepare(h);
    h.stub(kControl);
    open_sequence(h, {0x00,
                      0x90, 0x3C, 0x40, 0x00,        // note on, channel 0
                      0x3C, 0x00, 0x00,              // running status: note off
                      0x85,                          // ignored status: channel 5
                      0x3E, 0x00, 0x01,              // note off on channel 5
                      0xC2, 0x07, 0x00,              // program change, channel 2
                      0xE2, 0x11, 0x41, 0x00,        // pitch bend: first byte dropped
                      0x22, 0x42, 0x00,              // running pitch bend
                      0xFF, 0x01,                    // other meta type: only the type byte
                      0x51, 0x09, 0x27, 0xC0, 0x00,  // running meta: tempo 600,000
                      0xB3, 0x07, 0x64, 0x00});      // controller (dispatcher stubbed)
    put16(h, kRec + kVolume, 100);
    const u32 owner = 0;
    std::vector<std::vector<u32>> expect = {
        {kNoteOn, owner, 2, 0, 0x3C, 50, 64}, {kNoteOff, owner, 2, 0, 0x3C}, {}, {kNoteOff, owner, 2, 5, 0x3E},
        {}, {kPitchBend, owner, 2, 7, 0x41}, {kPitchBend, owner, 2, 7, 0x42}, {}, {}, {kControl, 0, 0, 0x07},
    };
    for (size_t i = 0; i < expect.size(); ++i) {
        RunReport r = h.call(kReader, {0x10000, 0x20000});
        expect_returned(r);
        std::vector<u32> got;
        for (const GuestCall& c : r.calls) {
            if (c.target == kNoteOn) got = {c.target, c.args[0], c.args[1], c.args[2], c.args[3], c.stack_args[0], c.stack_args[1]};
            else if (c.target != kDelta) got = {c.target, c.args[0], c.args[1], c.args[2], c.args[3]};
        }
        if (!expect[i].empty() && expect[i][0] == kControl) got.resize(4);
        EXPECT_EQ(got, expect[i]) << "event " << i;
    }
    EXPECT_EQ(get16(h, kRec + kLastVelocity), 0x40u);
    EXPECT_EQ(get8(h, kRec + kChannel), 3u);
    EXPECT_EQ(get8(h, kRec + kRunning), 0xB0u);
    EXPECT_EQ(get8(h, kRec + kProgram + 2), 7u);
    EXPECT_EQ(h.read_word(kRec + kTempo), 100u);
    EXPECT_EQ(get16(h, kRec + kUnitsPerTick), 133u);
    EXPECT_EQ(h.read_word(kRec + kReadPtr), kData + 11 + 31);
}

TEST(SndSeqStep, VolumeZeroAndVelocityZero) {
    GuestHarness h;
    prepare(h);
    open_sequence(h, {0x00, 0x90, 0x3C, 0x40, 0x05, 0x90, 0x3C, 0x01, 0x00, 0x3C, 0x00, 0x00});
    put16(h, kRec + kVolumeLeft, 0);
    RunReport r = h.call(kReader, {0, 0});
    expect_returned(r);
    EXPECT_TRUE(calls_to(r, kNoteOn).empty());
    EXPECT_EQ(h.read_word(kRec + kTimeToNext), 50u);
    EXPECT_EQ(get16(h, kRec + kLastVelocity), 127u);
    put16(h, kRec + kVolumeLeft, 1);
    r = h.call(kReader, {0, 0});
    ASSERT_EQ(calls_to(r, kNoteOn).size(), 1u);
    EXPECT_EQ(calls_to(r, kNoteOn)[0].stack_args[0], 1u);  // 127 x 1 / 127
    put16(h, kRec + kVolume, 100);
    r = h.call(kReader, {0, 0});
    EXPECT_EQ(calls_to(r, kNoteOff).size(), 1u);
    EXPECT_EQ(get16(h, kRec + kLastVelocity), 1u);
}

TEST(SndSeqStep, EndOfTrackByPlayCount) {
    // A note every tick-and-a-bit, then the end of track.
    for (u32 count : {1u, 3u, 0u}) {
        GuestHarness h;
        prepare(h);
        open_sequence(h, {0x00, 0x90, 0x3C, 0x40, 0x83, 0x60, 0xFF, 0x2F});
        put16(h, kRec + kPlayCount, count);
        put8(h, kRec + kNextSeq, 0xFF);
        h.write_word(kRec + kRequest, 0x1 | 0x2 | 0x8 | 0x10);
        u32 plays = 0, notes = 0;
        for (int tick = 0; tick < 200 && (h.read_word(kRec + kRequest) & 1); ++tick) {
            RunReport r = h.call(kStep, {0, 0});
            expect_returned(r);
            notes += static_cast<u32>(calls_to(r, kNoteOn).size());
            plays = get16(h, kRec + kPlaysDone);
            if (count == 0 && plays == 5) break;
        }
        if (count == 0) {
            EXPECT_EQ(plays, 5u);
            EXPECT_EQ(h.read_word(kRec + kRequest) & 1, 1u);
            continue;
        }
        EXPECT_EQ(plays, count);
        EXPECT_EQ(notes, count);
        EXPECT_EQ(h.read_word(kRec + kRequest), 0x4u | 0x10u | 0x200u);
        EXPECT_EQ(get8(h, kRec + kPlayState), 0u);
        EXPECT_EQ(h.read_word(kRec + kTimeToNext), 160u);
        EXPECT_EQ(h.read_word(kRec + kLoopPtr), kData + 12);
    }
}

TEST(SndSeqStep, AnEndlessTrackWithoutTimeNeverEndsItsTick) {
    GuestHarness h;
    prepare(h);
    open_sequence(h, {0x00, 0xFF, 0x2F});
    put16(h, kRec + kPlayCount, 0);
    h.set_cycle_budget(2000000);
    RunReport r = h.call(kStep, {0, 0});
    EXPECT_EQ(r.stop, Stop::CycleBudget);
    EXPECT_GT(r.irq_check_count, 1000u);
    EXPECT_GT(get16(h, kRec + kPlaysDone), 100u);
}

TEST(SndSeqStep, LastEndStartsTheNextSequenceAndReleasesItsVoices) {
    GuestHarness h;
    prepare(h);
    h.stub(kPlayOnce);
    open_sequence(h, {0x00, 0xFF, 0x2F});
    put16(h, kRec + kPlayCount, 1);
    put8(h, kRec + kNextSeq, 4);
    put8(h, kRec + kNextSub, 2);
    h.write_word(kRecordTable + 4, kRec - kRecordSize);
    RunReport r = h.call(kMeta, {1, 1, 0x12F});
    expect_returned(r);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].target, kPlayOnce);
    EXPECT_EQ(r.calls[0].args[0], 4u);
    EXPECT_EQ(r.calls[0].args[1], 2u);
    EXPECT_EQ(r.calls[1].target, kRelease);
    EXPECT_EQ(r.calls[1].args[0], 0x101u);
}

}  // namespace
}  // namespace sndseqtest
