// The voice-layer start-up, the voice reset and the per-tick voice service,
// through the dispatcher, with the SPU library's routines stubbed.
#include <gmock/gmock.h>

#include "snd_tone_fixture.h"

namespace sndtonetest {
namespace {

using testing::ElementsAre;

constexpr u32 kKeyOffRegLo = kSpu + 0x18C, kKeyOffRegHi = kSpu + 0x18E;
constexpr u32 kKeyOnRegLo = kSpu + 0x188, kKeyOnRegHi = kSpu + 0x18A;
constexpr u32 kReverbRegLo = kSpu + 0x198, kReverbRegHi = kSpu + 0x19A;

void stub_spu_library(GuestHarness& h) {
    h.stub(kFnTransferFlag);
    h.stub(kFnBlockTable);
    h.stub(kFnNoiseMask);
}

// Start-up with an argument: the voice count, the high key-off register the
// tick writes, and the managed voices idle.
TEST(SndToneStartUp, ClampsTheCountAndKeysOffTheHighVoicesThroughOneTick) {
    struct Case {
        u32 arg, count, keyoff_hi;
    };
    for (const Case& c : {Case{24, 24, 0x00FF}, Case{20, 20, 0x000F}, Case{255, 24, 0x00FF}, Case{256, 0, 0},
                          Case{280, 24, 0x00FF}}) {
        SCOPED_TRACE(c.arg);
        GuestHarness h;
        prepare(h, 0);
        stub_spu_library(h);
        put_half(h, record(20) + kOwner, 0x1234);  // outside a count of 20
        const RunReport r = h.call(kFnStartUp, {c.arg});
        expect_returned(r);
        EXPECT_EQ(byte(h, kVoiceCount), c.count);
        EXPECT_THAT(writes_to(r, kKeyOffRegLo), ElementsAre(0u));
        EXPECT_THAT(writes_to(r, kKeyOffRegHi), ElementsAre(c.keyoff_hi));
        EXPECT_THAT(writes_to(r, kKeyOnRegLo), ElementsAre(0u));
        EXPECT_THAT(writes_to(r, kKeyOnRegHi), ElementsAre(0u));
        EXPECT_THAT(writes_to(r, kReverbRegLo), ElementsAre(0u));
        EXPECT_EQ(half(h, kKeyOffLo) | half(h, kKeyOffHi) | half(h, kKeyOnLo) | half(h, kKeyOnHi), 0u);
        ASSERT_EQ(r.calls.size(), 2u);
        EXPECT_EQ(r.calls[0].target, kFnTransferFlag);
        EXPECT_EQ(r.calls[0].args[0], 0u);
        EXPECT_EQ(r.calls[1].target, kFnBlockTable);
        EXPECT_EQ(r.calls[1].args[0], 32u);
        EXPECT_EQ(r.calls[1].args[1], 0x800B62E0u);
        EXPECT_EQ(half(h, kProgramLimit), 0x80u);
        if (c.count) {
            const u32 last = record(c.count - 1);
            EXPECT_EQ(half(h, last + kOwner), 0xFFFFu);
            EXPECT_EQ(half(h, last + kTone), 0xFFu);
            EXPECT_EQ(half(h, last + kAge), 24u);
            EXPECT_EQ(half(h, last + kSample), 0u);
            // Idle registers of the last voice: start 0x200, pitch 0x1000, envelope 0x80FF / 0x4000.
            EXPECT_THAT(writes_to(r, kSpu + 16u * (c.count - 1) + 6u), ElementsAre(0x200u));
            EXPECT_THAT(writes_to(r, kSpu + 16u * (c.count - 1) + 0xAu), ElementsAre(0x4000u));
        }
        EXPECT_EQ(half(h, record(20) + kOwner), c.count > 20 ? 0xFFFFu : 0x1234u);
    }
}

TEST(SndToneReset, IdlesTheVoicesQueuesTheirKeyOffsAndLeavesSlidesRunning) {
    GuestHarness h;
    prepare(h, 24);
    put_half(h, record(3) + kOwner, 0x0102);
    put_byte(h, record(3) + kKeyState, 1);
    put_half(h, record(3) + kVolSlide, 1);
    put_half(h, kKeyOnLo, 0x0008);
    const RunReport r = h.call(kFnReset);
    expect_returned(r);
    EXPECT_EQ(r.calls.size(), 0u);
    EXPECT_EQ(h.cpu().gpr[V0], 24u);
    for (u32 v : {0u, 3u, 23u}) {
        EXPECT_EQ(half(h, record(v) + kOwner), 0x00FFu);
        EXPECT_EQ(half(h, record(v) + kTone), 0xFFu);
        EXPECT_EQ(half(h, record(v) + kSample), 0u);
        EXPECT_EQ(byte(h, record(v) + kKeyState), 0u);
    }
    EXPECT_EQ(half(h, record(3) + kVolSlide), 1u);
    EXPECT_EQ(half(h, kKeyOffLo), 0xFFFFu);
    EXPECT_EQ(half(h, kKeyOffHi), 0x00FFu);
    EXPECT_EQ(half(h, kKeyOnLo), 0u);
    // No tick: the key registers are not written.
    EXPECT_TRUE(writes_to(r, kKeyOffRegLo).empty());
}

TEST(SndToneReset, CountZeroReturnsAtOnce) {
    GuestHarness h;
    prepare(h, 0);
    const RunReport r = h.call(kFnReset);
    expect_returned(r);
    EXPECT_TRUE(r.ram_diff.empty());
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
}

// The key and reverb output: order, key-off winning, queues emptied,
// reverb kept.
TEST(SndToneTick, WritesKeyOffKeyOnAndReverbInOrderAndKeyOffWins) {
    GuestHarness h;
    prepare(h, 24);
    stub_spu_library(h);
    put_half(h, kKeyOnLo, 0x0003);
    put_half(h, kKeyOnHi, 0x0081);
    put_half(h, kKeyOffLo, 0x0001);
    put_half(h, kKeyOffHi, 0x0080);
    put_half(h, kReverbLo, 0x0010);
    put_half(h, kReverbHi, 0x0002);
    const RunReport r = h.call(kFnTick);
    expect_returned(r);
    std::vector<u32> keys;
    for (u32 a : write_order(r))
        if (a >= kSpu + 0x188 && a <= kSpu + 0x19A) keys.push_back(a);
    EXPECT_THAT(keys, ElementsAre(kKeyOffRegLo, kKeyOffRegHi, kKeyOnRegLo, kKeyOnRegHi, kReverbRegLo, kReverbRegHi));
    EXPECT_THAT(writes_to(r, kKeyOffRegLo), ElementsAre(0x0001u));
    EXPECT_THAT(writes_to(r, kKeyOffRegHi), ElementsAre(0x0080u));
    EXPECT_THAT(writes_to(r, kKeyOnRegLo), ElementsAre(0x0002u));
    EXPECT_THAT(writes_to(r, kKeyOnRegHi), ElementsAre(0x0001u));
    EXPECT_THAT(writes_to(r, kReverbRegLo), ElementsAre(0x0010u));
    EXPECT_THAT(writes_to(r, kReverbRegHi), ElementsAre(0x0002u));
    EXPECT_EQ(half(h, kKeyOnLo) | half(h, kKeyOnHi) | half(h, kKeyOffLo) | half(h, kKeyOffHi), 0u);
    EXPECT_EQ(half(h, kReverbLo), 0x0010u);
}

// The register images: each flag group copied, 0x02 and 0x20 alone nothing.
TEST(SndToneTick, CopiesTheFlaggedRegisterGroupsAndClearsTheFlags) {
    GuestHarness h;
    prepare(h, 24, kFakeSpu);
    stub_spu_library(h);
    for (u32 i = 0; i < 6; ++i) put_half(h, shadow(5) + 2u * i, 0x1110u + i);
    for (u32 i = 0; i < 6; ++i) put_half(h, shadow(6) + 2u * i, 0x2220u + i);
    for (u32 i = 0; i < 6; ++i) put_half(h, shadow(23) + 2u * i, 0x3330u + i);
    put_byte(h, kFlags + 5, 0x1D);   // volume, pitch, start, envelope
    put_byte(h, kFlags + 6, 0x22);   // the second bits alone
    put_byte(h, kFlags + 23, 0x04);  // pitch only, on the last voice
    const RunReport r = h.call(kFnTick);
    expect_returned(r);
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(half(h, kFakeSpu + 16u * 5 + 2u * i), 0x1110u + i) << i;
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(half(h, kFakeSpu + 16u * 6 + 2u * i), 0u) << i;
    EXPECT_EQ(half(h, kFakeSpu + 16u * 23 + 4u), 0x3332u);
    EXPECT_EQ(half(h, kFakeSpu + 16u * 23 + 0u), 0u);
    for (u32 v : {5u, 6u, 23u}) EXPECT_EQ(byte(h, kFlags + v), 0u);
}

// A voice whose key-on preparation cleared its history bits is reclaimed
// once entries 0 to 14 have all been written again: 15 or 16 ticks by the
// ring position it starts from.
TEST(SndToneTick, ReclaimsASilentVoiceAfterFifteenOrSixteenTicksByPosition) {
    struct Case {
        u32 pos, ticks;
    };
    for (const Case& c : {Case{15, 15}, Case{14, 16}, Case{0, 16}}) {
        SCOPED_TRACE(c.pos);
        GuestHarness h;
        prepare(h, 24, kFakeSpu);
        stub_spu_library(h);
        h.write_word(kSilencePos, c.pos);
        for (u32 v = 0; v < 24; ++v) put_half(h, kFakeSpu + 16u * v + 0xC, 0x100);
        put_half(h, kFakeSpu + 16u * 3 + 0xC, 0);  // voice 3 silent
        put_byte(h, record(3) + kKeyState, 1);
        put_byte(h, record(4) + kKeyState, 1);
        u32 ticks = 0;
        while (byte(h, record(3) + kKeyState) != 0 && ticks < 20) {
            expect_returned(h.call(kFnTick));
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(byte(h, record(4) + kKeyState), 1u);
        EXPECT_EQ(half(h, record(4) + kEnv), 0x100u);
        EXPECT_EQ(h.read_word(kSilencePos), (c.pos + c.ticks) & 15u);
    }
}

// The fifteen-entry test: a sounding sample in entry 15 does not hold the
// reclaim back; one in entries 0 to 14 does.
TEST(SndToneTick, EntryFifteenTakesNoPartInTheReclaim) {
    for (u32 sounding : {15u, 7u}) {
        GuestHarness h;
        prepare(h, 24, kFakeSpu);
        stub_spu_library(h);
        for (u32 i = 0; i < 16; ++i) h.write_word(kSilence + 4u * i, i == sounding ? 0u : 0x8u);
        h.write_word(kSilencePos, 15);  // the tick writes entry 0
        put_byte(h, record(3) + kKeyState, 1);
        expect_returned(h.call(kFnTick));
        EXPECT_EQ(byte(h, record(3) + kKeyState), sounding == 15u ? 0u : 1u) << sounding;
    }
}

TEST(SndToneTick, ReclaimingTheNoiseVoiceSwitchesNoiseOffOnce) {
    GuestHarness h;
    prepare(h, 24, kFakeSpu);
    stub_spu_library(h);
    for (u32 i = 0; i < 16; ++i) h.write_word(kSilence + 4u * i, 0x20u);
    put_byte(h, record(5) + kKeyState, 2);
    RunReport r = h.call(kFnTick);
    expect_returned(r);
    ASSERT_EQ(calls_to(r, kFnNoiseMask), 1u);
    EXPECT_EQ(r.calls[0].args[0], 0u);
    EXPECT_EQ(r.calls[0].args[1], 0x00FFFFFFu);
    EXPECT_EQ(byte(h, record(5) + kKeyState), 0u);
    r = h.call(kFnTick);  // reclaimed again, without the noise call
    expect_returned(r);
    EXPECT_EQ(calls_to(r, kFnNoiseMask), 0u);
}

TEST(SndToneTick, ReclaimOffKeepsRecordingTheHistory) {
    GuestHarness h;
    prepare(h, 24, kFakeSpu);
    stub_spu_library(h);
    for (u32 i = 0; i < 16; ++i) h.write_word(kSilence + 4u * i, 0x8u);
    put_byte(h, kReclaimOff, 1);
    put_byte(h, record(3) + kKeyState, 1);
    put_half(h, kFakeSpu + 16u * 4 + 0xC, 0x55);
    expect_returned(h.call(kFnTick));
    EXPECT_EQ(byte(h, record(3) + kKeyState), 1u);
    // Entry 1 (position 0 + 1): every voice but 4 read silent.
    EXPECT_EQ(h.read_word(kSilence + 4u), 0x00FFFFEFu);
    put_byte(h, kReclaimOff, 0);
    expect_returned(h.call(kFnTick));
    EXPECT_EQ(byte(h, record(3) + kKeyState), 0u);
}

// With no managed voice the sampling and reclaim do nothing, but the slides
// of all 24 voices, the image flush and the six registers still run.
TEST(SndToneTick, CountZeroStillRunsSlidesFlushAndMasks) {
    GuestHarness h;
    prepare(h, 0);
    stub_spu_library(h);
    h.stub(kFnVolStep);
    put_half(h, record(23) + kVolSlide, 1);
    put_byte(h, kFlags + 23, 0x04);
    h.write_word(kSilencePos, 3);
    h.write_word(kSilence + 16u, 0xFFFFu);
    const RunReport r = h.call(kFnTick);
    expect_returned(r);
    EXPECT_EQ(h.read_word(kSilence + 16u), 0u);
    ASSERT_EQ(calls_to(r, kFnVolStep), 1u);
    EXPECT_EQ(r.calls[0].args[0], 23u);
    EXPECT_EQ(writes_to(r, kSpu + 16u * 23 + 4u).size(), 1u);
    EXPECT_EQ(writes_to(r, kKeyOffRegLo).size(), 1u);
    EXPECT_EQ(writes_to(r, kReverbRegHi).size(), 1u);
}

// The pan test runs after the volume step and sees what it changed; both
// are called with the voice, in voice order.
TEST(SndToneTick, TestsThePanSlideAfterTheVolumeStep) {
    GuestHarness h;
    prepare(h, 24);
    stub_spu_library(h);
    h.stub(kFnVolStep, [&](CPUState& cpu) {
        if (cpu.gpr[A0] == 2u) put_half(h, record(2) + kPanSlide, 0);
    });
    h.stub(kFnPanStep);
    put_half(h, record(2) + kVolSlide, 1);
    put_half(h, record(2) + kPanSlide, 1);
    put_half(h, record(9) + kVolSlide, 1);
    put_half(h, record(9) + kPanSlide, 0xFFFF);
    const RunReport r = h.call(kFnTick);
    expect_returned(r);
    EXPECT_THAT(call_targets(r), ElementsAre(kFnVolStep, kFnVolStep, kFnPanStep));
    EXPECT_EQ(r.calls[0].args[0], 2u);
    EXPECT_EQ(r.calls[2].args[0], 9u);
}

// The unit's frame: a block that runs on into the next one is a block exit
// (interrupt check at the next block); the set-volume entry's run into the
// body is not.
TEST(SndToneFrame, RunOnsCheckInterruptsAndTheFallThroughDoesNot) {
    GuestHarness h;
    prepare(h, 1);
    stub_spu_library(h);
    RunReport r = h.call(kFnTick);  // voice 0's envelope reads 0: 0x80085588 runs on
    expect_returned(r);
    EXPECT_THAT(r.irq_check_pcs, testing::Contains(0x80085598u));
    EXPECT_THAT(r.irq_check_pcs, testing::Contains(0x80085664u));
    h.write_word(kSeqTable, 0x80110000u);
    r = h.call(0x80086098u, {0, 5, 6, 0});
    expect_returned(r);
    EXPECT_THAT(r.irq_check_pcs, testing::Not(testing::Contains(0x800860B0u)));
    EXPECT_EQ(half(h, 0x80110000u + 116), 5u);
    EXPECT_EQ(half(h, 0x80110000u + 118), 6u);
}

}  // namespace
}  // namespace sndtonetest
