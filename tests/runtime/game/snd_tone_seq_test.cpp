// Sequence volume and release, program volume and pan, channel
// re-application, pitch bend, the noise voice and the per-voice controls,
// through the dispatcher with the sound-voice routines stubbed.
#include <gmock/gmock.h>

#include "snd_tone_fixture.h"

namespace sndtonetest {
namespace {

using testing::ElementsAre;

constexpr u32 kFnSetVolume = 0x80086098u, kFnGetVolumes = 0x80086210u, kFnGetLeft = 0x80086280u;
constexpr u32 kFnGetRight = 0x800862D4u, kFnRelease = 0x80086328u;
constexpr u32 kFnSetProgVolume = 0x80086468u, kFnGetProgVolume = 0x800864DCu;
constexpr u32 kFnSetProgPan = 0x80086530u, kFnGetProgPan = 0x800865A4u;
constexpr u32 kFnChannel = 0x800865F8u;
constexpr u32 kFnBendVoice = 0x800851ECu, kFnBendChannel = 0x80085404u, kFnBendEffect = 0x800874A8u;
constexpr u32 kFnNoiseOn = 0x80085020u, kFnNoiseOff = 0x800850B8u, kFnNoiseOnFixed = 0x8008516Cu;
constexpr u32 kFnRepitch = 0x80087538u, kFnEnvelope = 0x80087690u, kFnGetRaw = 0x8008777Cu;
constexpr u32 kFnSetRaw = 0x800877D4u, kFnGetScaled = 0x80087850u, kFnSetScaled = 0x800878DCu;

// Sequence 2's block of records, its pointer in the table.
constexpr u32 kSeqBlock = 0x80110000u;
constexpr u32 seq_record(u32 sub) { return kSeqBlock + 172u * sub; }

void put_voice(GuestHarness& h, u32 v, u32 owner, u32 bank = 2, u32 program = 5, u32 note = 60, u32 tone = 0) {
    put_half(h, record(v) + kOwner, owner);
    put_half(h, record(v) + kBank, bank);
    put_half(h, record(v) + kProgram, program);
    put_half(h, record(v) + kNote, note);
    put_half(h, record(v) + kTone, tone);
    put_half(h, record(v) + kSample, 1);
    put_byte(h, record(v) + kKeyState, 1);
}

// ---------------------------------------------------------------------------
// Sequence volume and release
// ---------------------------------------------------------------------------

TEST(SndToneSeqVolume, StoresClampedVolumesAndGivesVoicesTheUnclampedLevel) {
    struct Case {
        u32 left, right, update, stored_l, stored_r, reg_l, reg_r;
        bool voices;
    };
    for (const Case& c : {Case{100, 27, 1, 100, 27, 12900, 3483, true}, Case{200, 27, 1, 127, 27, 25800, 3483, true},
                          Case{100, 27, 0x10001, 100, 27, 12900, 3483, true}, Case{100, 27, 0, 100, 27, 0, 0, false},
                          Case{100, 27, 2, 100, 27, 0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.left << " update " << c.update);
        GuestHarness h;
        prepare(h, 24);
        h.write_word(kSeqTable + 4u * 2, kSeqBlock);
        put_voice(h, 3, 0x0102);
        put_voice(h, 20, 0x0102);
        put_voice(h, 4, 0x0002);  // sub-sequence 0 of the same sequence
        const RunReport r = h.call(kFnSetVolume, {0x10102, c.left, c.right, c.update});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0x0102u);
        EXPECT_EQ(half(h, seq_record(1) + 116), c.stored_l);
        EXPECT_EQ(half(h, seq_record(1) + 118), c.stored_r);
        for (u32 v : {3u, 20u}) {
            EXPECT_EQ(half(h, shadow(v) + 0), c.reg_l);
            EXPECT_EQ(half(h, shadow(v) + 2), c.reg_r);
            EXPECT_EQ(byte(h, kFlags + v), c.voices ? 3u : 0u);
        }
        EXPECT_EQ(half(h, shadow(4) + 0), 0u);
    }
}

TEST(SndToneSeqVolume, ReadersReturnTheVolumesAndStageTheOwner) {
    GuestHarness h;
    prepare(h, 24);
    h.write_word(kSeqTable + 4u * 2, kSeqBlock);
    put_half(h, seq_record(1) + 116, 90);
    put_half(h, seq_record(1) + 118, 0xFFF0);
    RunReport r = h.call(kFnGetVolumes, {0x0102, 0x80120000, 0x80120002});
    expect_returned(r);
    EXPECT_EQ(half(h, 0x80120000), 90u);
    EXPECT_EQ(half(h, 0x80120002), 0xFFF0u);
    EXPECT_EQ(h.cpu().gpr[V0], 0x0102u);
    r = h.call(kFnGetLeft, {0x0102});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 90u);
    EXPECT_EQ(half(h, kNpOwner), 0x0002u);
    r = h.call(kFnGetRight, {0x0102});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFF0u);
    EXPECT_EQ(half(h, kNpOwner), 0x0102u);
}

TEST(SndToneSeqRelease, QueuesAKeyOffForEveryVoiceOfTheOwner) {
    GuestHarness h;
    prepare(h, 24);
    put_voice(h, 17, 0x0102);
    put_voice(h, 2, 0x0102);
    put_half(h, record(2) + kSample, 0xFF);  // no noise case here
    put_voice(h, 5, 0x0002);
    put_half(h, kKeyOffHi, 0x0004);  // voice 18 already waiting
    put_half(h, kKeyOnHi, 0x0006);
    put_half(h, kKeyOnLo, 0x0024);
    const RunReport r = h.call(kFnRelease, {0x0102});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 24u);
    EXPECT_EQ(half(h, kKeyOffHi), 0x0006u);
    EXPECT_EQ(half(h, kKeyOnHi), 0u);
    EXPECT_EQ(half(h, kKeyOffLo), 0x0004u);
    EXPECT_EQ(half(h, kKeyOnLo), 0x0020u);
    for (u32 v : {2u, 17u}) {
        EXPECT_EQ(byte(h, record(v) + kKeyState), 0u);
        EXPECT_EQ(half(h, record(v) + kSample), 0u);
        EXPECT_EQ(half(h, record(v) + kOwner), 0x0102u);
    }
    EXPECT_EQ(byte(h, record(5) + kKeyState), 1u);
}

// ---------------------------------------------------------------------------
// Program volume and pan
// ---------------------------------------------------------------------------

TEST(SndToneProgram, SetsAndGetsVolumeAndPan) {
    GuestHarness h;
    prepare(h, 24);
    stub_select(h);
    put_program(h, 5, 1, 10, 20, 0);
    RunReport r = h.call(kFnSetProgVolume, {0x10002, 5, 100});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 100u);
    EXPECT_EQ(r.calls[0].args[0], 2u);
    r = h.call(kFnGetProgVolume, {2, 5});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 100u);
    r = h.call(kFnSetProgPan, {2, 5, 0x1C0});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 192u);
    EXPECT_EQ(byte(h, kPrograms + 16u * 5 + 4), 0xC0u);
    r = h.call(kFnGetProgPan, {2, 5});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 192u);
    for (u32 fn : {kFnSetProgVolume, kFnGetProgVolume, kFnSetProgPan, kFnGetProgPan}) {
        r = h.call(fn, {16, 5, 1});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
        r = h.call(fn, {0x8003, 5, 1});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    }
    EXPECT_EQ(byte(h, kPrograms + 16u * 5 + 1), 100u);
}

// ---------------------------------------------------------------------------
// Channel re-application
// ---------------------------------------------------------------------------

TEST(SndToneChannel, LevelsTheMatchingVoices) {
    struct Case {
        u32 vol, mvol, pv, tv, sl, sr, tone_pan, prog_pan, pan, mono, left, right;
    };
    for (const Case& c : {Case{127, 127, 127, 127, 127, 127, 64, 64, 64, 0, 14903, 16383},
                          Case{127, 127, 127, 127, 127, 127, 64, 64, 64, 1, 16383, 16383},
                          Case{127, 127, 127, 127, 127, 127, 0, 64, 64, 0, 15382, 0},
                          Case{100, 127, 127, 127, 127, 127, 64, 64, 127, 0, 0, 10157},
                          Case{64, 100, 90, 80, 127, 100, 64, 32, 96, 0, 116, 79}}) {
        SCOPED_TRACE(testing::Message() << c.left << "/" << c.right);
        GuestHarness h;
        prepare(h, 24);
        stub_select(h);
        put_bank(h, c.mvol);
        h.write_word(kSeqTable + 4u * 2, kSeqBlock);
        put_half(h, seq_record(1) + 116, c.sl);
        put_half(h, seq_record(1) + 118, c.sr);
        put_byte(h, kNpProgVolume, c.pv);
        put_byte(h, kNpToneVolume, c.tv);
        put_byte(h, kNpTonePan, c.tone_pan);
        put_byte(h, kNpProgPan, c.prog_pan);
        put_half(h, kMono, c.mono);
        put_voice(h, 6, 0x0102, 2, 5, 60, 3);
        put_voice(h, 9, 0x0102, 2, 5, 48, 0x104);
        put_voice(h, 10, 0x0102, 2, 6);  // another program
        put_voice(h, 11, 33, 2, 5);      // a sound effect
        const RunReport r = call_with_stack(h, kFnChannel, {0x0102, 2, 5, c.vol, 0x100u | c.pan});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 2u);
        for (u32 v : {6u, 9u}) {
            EXPECT_EQ(half(h, shadow(v) + 0), c.left);
            EXPECT_EQ(half(h, shadow(v) + 2), c.right);
            EXPECT_EQ(byte(h, kFlags + v), 3u);
        }
        for (u32 v : {10u, 11u}) EXPECT_EQ(byte(h, kFlags + v), 0u);
        EXPECT_EQ(byte(h, kNpTone), 4u);  // the last matched voice's tone, low byte
        EXPECT_EQ(half(h, kNpVoice), 9u);
        EXPECT_EQ(half(h, kNpOwner), 0x0102u);
    }
}

// ---------------------------------------------------------------------------
// Pitch bend
// ---------------------------------------------------------------------------

// The note and fine offset handed to the pitch routine (base note 60).
TEST(SndToneBend, WorksOutNoteAndFineFromTheRanges) {
    struct Case {
        u32 bend, range, note, fine;
    };
    for (const Case& c : {Case{127, 2, 62, 0}, Case{96, 2, 61, 2}, Case{65, 2, 60, 4}, Case{64, 2, 60, 0},
                          Case{63, 2, 59, 123}, Case{32, 2, 58, 127}, Case{0, 2, 57, 127},
                          Case{127, 12, 72, 0}, Case{96, 12, 66, 12}, Case{65, 12, 60, 24}, Case{63, 12, 59, 103},
                          Case{32, 12, 53, 127}, Case{0, 12, 47, 127}, Case{127, 0, 60, 0}, Case{63, 0, 59, 127},
                          Case{0, 0, 59, 127}, Case{255, 2, 66, 8}}) {
        SCOPED_TRACE(testing::Message() << c.bend << " range " << c.range);
        GuestHarness h;
        prepare(h, 24);
        h.write_word(kCurTones, kTones);
        put_byte(h, kNpToneBlock, 1);
        ToneDef t;
        t.bend_down = c.range;
        t.bend_up = c.range;
        put_tone(h, 1, 3, t);
        put_voice(h, 7, 0x0102, 2, 5, 60, 3);
        h.stub(kFnFinePitch, [](CPUState& cpu) { cpu.gpr[V0] = 0x4321; });
        const RunReport r = call_with_stack(h, kFnBendVoice, {7, 0x0102, 2, 5, c.bend});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].args[0], c.note);
        EXPECT_EQ(r.calls[0].args[1], c.fine);
        EXPECT_EQ(half(h, shadow(7) + 4), 0x4321u);
        EXPECT_EQ(byte(h, kFlags + 7), 0x04u);
        EXPECT_EQ(half(h, kNpVoice), 7u);
        EXPECT_EQ(byte(h, kNpTone), 3u);
    }
}

TEST(SndToneBend, ChannelBendCountsMatchesAndEffectBendAnswersZeroOrMinusOne) {
    GuestHarness h;
    prepare(h, 24);
    stub_select(h);
    put_program(h, 5, 1, 127, 64, 1);
    put_tone(h, 1, 0, ToneDef{});
    h.stub(kFnFinePitch, [](CPUState& cpu) { cpu.gpr[V0] = 0x1000; });
    put_voice(h, 1, 0x0102);
    put_voice(h, 8, 0x0102);
    put_voice(h, 9, 0x0003);
    put_voice(h, 12, 33);
    RunReport r = h.call(kFnBendChannel, {0x0102, 2, 5, 96});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 2u);
    EXPECT_EQ(calls_to(r, kFnFinePitch), 2u);
    EXPECT_EQ(half(h, kNpOwner), 0x0102u);
    r = call_with_stack(h, kFnBendEffect, {12, 2, 5, 0, 64});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    r = call_with_stack(h, kFnBendEffect, {8, 2, 5, 0, 64});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(half(h, kNpOwner), 33u);
    // The bend entry takes any voice number: 24 indexes past the records.
    r = call_with_stack(h, kFnBendVoice, {24, 0, 0, 0, 64});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
}

// ---------------------------------------------------------------------------
// Noise voice
// ---------------------------------------------------------------------------

TEST(SndToneNoise, KeyOnsStageThePriorityAndHandOnTheirWords) {
    GuestHarness h;
    prepare(h, 24);
    h.stub(kFnAllocate, [](CPUState& cpu) { cpu.gpr[V0] = 0x305; });
    h.stub(kFnNoiseVoiceOn, [](CPUState& cpu) { cpu.gpr[V0] = 0x77; });
    RunReport r = h.call(kFnNoiseOn, {0x10100, 0x10200, 0x10300, 0x10400});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x77u);
    EXPECT_EQ(byte(h, kNpTonePriority), 127u);
    EXPECT_EQ(byte(h, kNpVoice), 5u);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].args[0], 255u);
    EXPECT_THAT(std::vector<u32>(r.calls[1].args, r.calls[1].args + 4), ElementsAre(5u, 0x100u, 0x200u, 0x300u));
    EXPECT_EQ(r.calls[1].stack_args[0], 0x400u);
    r = h.call(kFnNoiseOnFixed, {0x100, 0x200});
    expect_returned(r);
    EXPECT_THAT(std::vector<u32>(r.calls[1].args, r.calls[1].args + 4), ElementsAre(5u, 0x100u, 0x200u, 0x80FFu));
    EXPECT_EQ(r.calls[1].stack_args[0], 0x5FC8u);
}

TEST(SndToneNoise, WithoutAVoiceTheKeyOnsStopAfterTheStaging) {
    GuestHarness h;
    prepare(h, 0);
    h.stub(kFnAllocate, [](CPUState& cpu) { cpu.gpr[V0] = 0; });
    h.stub(kFnNoiseVoiceOn);
    RunReport r = h.call(kFnNoiseOnFixed, {1, 2});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x5FC8u);
    EXPECT_EQ(calls_to(r, kFnNoiseVoiceOn), 0u);
    EXPECT_EQ(byte(h, kNpTonePriority), 127u);
    r = h.call(kFnNoiseOn, {1, 2, 3, 0x12345});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x2345u);
}

TEST(SndToneNoise, NoiseOffReleasesTheNoiseVoiceOnly) {
    GuestHarness h;
    prepare(h, 20, kFakeSpu);
    put_byte(h, record(5) + kKeyState, 2);
    put_half(h, record(5) + kTag, 10);
    put_byte(h, record(6) + kKeyState, 1);
    put_half(h, kFakeSpu + 0x194, 0x0020);
    RunReport r = h.call(kFnNoiseOff);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 20u << 16);
    EXPECT_EQ(byte(h, record(5) + kKeyState), 0u);
    EXPECT_EQ(half(h, record(5) + kTag), 0u);
    EXPECT_EQ(byte(h, record(6) + kKeyState), 1u);
    EXPECT_EQ(half(h, kFakeSpu + 0x194), 0u);
    EXPECT_EQ(half(h, kKeyOffLo), 0u);
    // No noise voice: nothing written at all.
    put_half(h, kFakeSpu + 0x194, 0x0040);
    r = h.call(kFnNoiseOff);
    expect_returned(r);
    EXPECT_TRUE(r.ram_diff.empty());
}

// ---------------------------------------------------------------------------
// Per-voice controls and queries
// ---------------------------------------------------------------------------

// Volumes on the 0..127 scale: x 129 unclamped, read back / 129.
TEST(SndToneControls, ScaledVolumesRoundTripThroughTheRegisters) {
    struct Case {
        u32 value, reg;
    };
    for (const Case& c : {Case{127, 0x3FFF}, Case{64, 0x2040}, Case{128, 0x4080}, Case{254, 0x7FFE},
                          Case{255, 0x807F}, Case{0xFFFFFFFFu, 0xFF7F}, Case{0, 0}}) {
        SCOPED_TRACE(c.value);
        GuestHarness h;
        prepare(h, 16, kFakeSpu);
        RunReport r = h.call(kFnSetScaled, {20, c.value, 0});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        EXPECT_EQ(half(h, shadow(20) + 0), c.reg);
        EXPECT_EQ(half(h, shadow(20) + 2), 0u);
        EXPECT_EQ(byte(h, kFlags + 20), 3u);
        // The query reads the SPU, not the image: copy as a tick would.
        put_half(h, kFakeSpu + 16u * 20, c.reg);
        r = h.call(kFnGetScaled, {20, 0x80120000, 0x80120002});
        expect_returned(r);
        const i32 expected = static_cast<i16>(c.reg) / 129;
        EXPECT_EQ(half(h, 0x80120000), static_cast<u32>(expected) & 0xFFFFu);
    }
}

TEST(SndToneControls, RawVolumesAndBadVoices) {
    GuestHarness h;
    prepare(h, 24, kFakeSpu);
    put_half(h, kFakeSpu + 16u * 3, 0x1111);
    put_half(h, kFakeSpu + 16u * 3 + 2, 0x2222);
    RunReport r = h.call(kFnSetRaw, {0x10003, 0x3FFF, 0x12345});
    expect_returned(r);
    EXPECT_EQ(half(h, shadow(3) + 0), 0x3FFFu);
    EXPECT_EQ(half(h, shadow(3) + 2), 0x2345u);
    r = h.call(kFnGetRaw, {3, 0x80120000, 0x80120000});  // the right is written last
    expect_returned(r);
    EXPECT_EQ(half(h, 0x80120000), 0x2222u);
    put_half(h, kFakeSpu + 16u * 3, 0x8000);
    r = h.call(kFnGetScaled, {3, 0x80120000, 0x80120002});
    expect_returned(r);
    EXPECT_EQ(half(h, 0x80120000), 0xFF02u);
    for (u32 fn : {kFnSetRaw, kFnGetRaw, kFnGetScaled, kFnSetScaled}) {
        r = h.call(fn, {24, 0x80120000, 0x80120000});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
        for (const harness::ByteDiff& d : r.ram_diff) EXPECT_GE(d.addr, GuestHarness::kStackTop - 0x100u);
    }
}

TEST(SndToneControls, RepitchAndEnvelopeNeedTheKeyedIdentity) {
    GuestHarness h;
    prepare(h, 24);
    stub_select(h);
    put_program(h, 5, 1, 127, 64, 0);
    h.stub(kFnFinePitch, [](CPUState& cpu) { cpu.gpr[V0] = 0x2222; });
    put_voice(h, 4, 33, 2, 5, 60, 9);
    RunReport r = call_with_stack(h, kFnRepitch, {4, 2, 5, 60, 0xDEAD, 72, 16});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    ASSERT_EQ(calls_to(r, kFnFinePitch), 1u);
    EXPECT_EQ(r.calls[1].args[0], 72u);
    EXPECT_EQ(r.calls[1].args[1], 16u);
    EXPECT_EQ(half(h, shadow(4) + 4), 0x2222u);
    EXPECT_EQ(byte(h, kFlags + 4), 0x04u);
    EXPECT_EQ(half(h, record(4) + kNote), 60u);
    EXPECT_EQ(half(h, kNpOwner), 33u);
    EXPECT_EQ(byte(h, kNpTone), 9u);
    // The record still holds 60: naming 72 is refused.
    r = call_with_stack(h, kFnRepitch, {4, 2, 5, 72, 0, 72, 16});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    r = call_with_stack(h, kFnEnvelope, {4, 2, 5, 60, 0x80FF, 0x5FC8});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(half(h, shadow(4) + 8), 0x80FFu);
    EXPECT_EQ(half(h, shadow(4) + 10), 0x5FC8u);
    EXPECT_EQ(byte(h, kFlags + 4), 0x34u);
    r = call_with_stack(h, kFnEnvelope, {4, 2, 6, 60, 1, 2});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace sndtonetest
