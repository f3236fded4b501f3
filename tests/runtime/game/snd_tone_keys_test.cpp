// The direct key-on of sound effects (allocated or given voice) and the
// direct key-offs, through the dispatcher with the sound-voice routines
// stubbed.
#include <gmock/gmock.h>

#include "snd_tone_fixture.h"

namespace sndtonetest {
namespace {

using testing::ElementsAre;

constexpr u32 kPitch = 0x1234u;

// Stubs of the voice routines: the allocator hands out `voice`, the pitch
// routine returns kPitch.
void stub_voice_routines(GuestHarness& h, u32 voice) {
    stub_select(h);
    h.stub(kFnAllocate, [voice](CPUState& cpu) { cpu.gpr[V0] = voice; });
    h.stub(kFnPrepare);
    h.stub(kFnNoiseKeyOn);
    h.stub(kFnFinePitch, [](CPUState& cpu) { cpu.gpr[V0] = 0xABCD0000u | kPitch; });
    h.stub(kFnSampleKeyOn);
}

void prepare_bank(GuestHarness& h, u32 sample = 7) {
    put_bank(h);
    put_program(h, 5, 2, 100, 40, 3);
    ToneDef t;
    t.priority = 9;
    t.mode = 4;
    t.volume = 90;
    t.pan = 30;
    t.centre = 62;
    t.fine = 12;
    t.key_min = 50;
    t.key_max = 70;
    t.sample = sample;
    put_tone(h, 3, 1, t);
}

RunReport key_on(GuestHarness& h, u32 left, u32 right, u32 bank = 2, u32 note = 60, u32 fine = 0x105) {
    return call_with_stack(h, kFnKeyOn, {bank, 5, 1, note, fine, left, right});
}

// Bytes changed outside the guest stack.
std::vector<u32> data_changes(const RunReport& r) {
    std::vector<u32> out;
    for (const harness::ByteDiff& d : r.ram_diff)
        if (d.addr < GuestHarness::kStackTop - 0x1000u || d.addr >= GuestHarness::kStackTop + 0x100u) out.push_back(d.addr);
    return out;
}

TEST(SndToneKeyOn, KeysTheToneOnTheAllocatedVoice) {
    GuestHarness h;
    prepare(h, 24);
    prepare_bank(h);
    stub_voice_routines(h, 6);
    const RunReport r = key_on(h, 100, 50);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 6u);
    EXPECT_EQ(h.read_word(kBusy), 0u);
    EXPECT_THAT(call_targets(r), ElementsAre(kFnSelect, kFnAllocate, kFnPrepare, kFnFinePitch, kFnSampleKeyOn));
    EXPECT_EQ(r.calls[0].args[0], 2u);
    EXPECT_EQ(r.calls[0].args[1], 5u);
    EXPECT_EQ(r.calls[3].args[0], 60u);
    EXPECT_EQ(r.calls[3].args[1], 0x105u);
    EXPECT_EQ(r.calls[4].args[0], 1u);
    EXPECT_EQ(r.calls[4].args[1], kPitch);
    // The staging.
    EXPECT_EQ(half(h, kNpOwner), 33u);
    EXPECT_EQ(byte(h, kNpNote), 60u);
    EXPECT_EQ(byte(h, kNpFine), 0x05u);
    EXPECT_EQ(byte(h, kNpTone), 1u);
    EXPECT_EQ(byte(h, kNpVolume), 100u);
    EXPECT_EQ(byte(h, kNpPan), 32u);
    EXPECT_EQ(byte(h, kNpProgVolume), 100u);
    EXPECT_EQ(byte(h, kNpProgPan), 40u);
    EXPECT_EQ(byte(h, kNpToneCount), 2u);
    EXPECT_EQ(byte(h, kNpTonePriority), 9u);
    EXPECT_EQ(byte(h, kNpToneVolume), 90u);
    EXPECT_EQ(byte(h, kNpTonePan), 30u);
    EXPECT_EQ(byte(h, kNpToneMode), 4u);
    EXPECT_EQ(half(h, kNpSample), 7u);
    EXPECT_EQ(half(h, kNpVoice), 6u);
    // The record.
    const u32 rec = record(6);
    EXPECT_EQ(half(h, rec + kOwner), 33u);
    EXPECT_EQ(half(h, rec + kBank), 2u);
    EXPECT_EQ(half(h, rec + kProgram), 5u);
    EXPECT_EQ(half(h, rec + kToneBlock), 3u);
    EXPECT_EQ(half(h, rec + kSample), 7u);
    EXPECT_EQ(half(h, rec + kNote), 60u);
    EXPECT_EQ(byte(h, rec + kKeyState), 1u);
    EXPECT_EQ(half(h, rec + kTone), 1u);
}

// Volume and pan from the two volumes: the louder side gives the volume,
// the pan leans toward it; a zero divisor follows the guest's rule.
TEST(SndToneKeyOn, MakesVolumeAndPanFromTheTwoVolumes) {
    struct Case {
        u32 left, right, volume, pan;
    };
    for (const Case& c : {Case{127, 0, 127, 0}, Case{0, 127, 127, 127}, Case{100, 50, 100, 32},
                          Case{50, 100, 100, 95}, Case{127, 126, 127, 63}, Case{126, 127, 127, 64},
                          Case{80, 80, 80, 64}, Case{0, 0, 0, 64}, Case{300, 300, 44, 64},
                          Case{0, 0xFFFFFFFFu, 0, 1}, Case{0xFFFFFFFFu, 0, 0, 126}}) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.right);
        GuestHarness h;
        prepare(h, 24);
        prepare_bank(h);
        stub_voice_routines(h, 3);
        const RunReport r = key_on(h, c.left, c.right);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 3u);
        EXPECT_EQ(byte(h, kNpVolume), c.volume);
        EXPECT_EQ(byte(h, kNpPan), c.pan);
    }
}

TEST(SndToneKeyOn, BusyWordAtOneRefusesWithoutTouchingData) {
    GuestHarness h;
    prepare(h, 24);
    prepare_bank(h);
    stub_voice_routines(h, 3);
    h.write_word(kBusy, 1);
    const RunReport r = key_on(h, 100, 100);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_THAT(data_changes(r), testing::IsEmpty());
    EXPECT_EQ(h.read_word(kBusy), 1u);
}

// The failures after the busy word: refused bank, sample 0, no voice.
TEST(SndToneKeyOn, FailuresReleaseTheBusyWordAndReturnMinusOne) {
    {
        GuestHarness h;
        prepare(h, 24);
        prepare_bank(h);
        stub_voice_routines(h, 3);
        const RunReport r = key_on(h, 100, 100, 16);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_EQ(h.read_word(kBusy), 0u);
        EXPECT_EQ(half(h, kNpOwner), 0u);  // nothing staged
    }
    {
        GuestHarness h;
        prepare(h, 24);
        prepare_bank(h, 0);
        stub_voice_routines(h, 3);
        const RunReport r = key_on(h, 100, 100);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_EQ(h.read_word(kBusy), 0u);
        EXPECT_EQ(calls_to(r, kFnAllocate), 0u);
        EXPECT_EQ(half(h, kNpOwner), 33u);  // staged all the same
    }
    {
        GuestHarness h;
        prepare(h, 20);
        prepare_bank(h);
        stub_voice_routines(h, 20);  // the allocator's "no voice"
        const RunReport r = key_on(h, 100, 100);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_EQ(h.read_word(kBusy), 0u);
        EXPECT_EQ(calls_to(r, kFnPrepare), 0u);
        EXPECT_EQ(half(h, record(20) + kOwner), 0u);
    }
}

// The allocator's internal marker 99 is compared with the voice count for
// equality only, so it is taken as a voice: record 99 lies past the table.
TEST(SndToneKeyOn, AllocatorMarker99WritesRecord99) {
    GuestHarness h;
    prepare(h, 24);
    prepare_bank(h);
    stub_voice_routines(h, 99);
    const RunReport r = key_on(h, 100, 100);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 99u);
    EXPECT_EQ(record(99), 0x800B70A8u);
    EXPECT_EQ(half(h, 0x800B70A8u + kOwner), 33u);
}

TEST(SndToneKeyOn, NoiseToneTakesTheNoisePathWithoutPitch) {
    GuestHarness h;
    prepare(h, 24);
    prepare_bank(h, 0xFF);
    stub_voice_routines(h, 4);
    const RunReport r = key_on(h, 0, 0);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 4u);
    EXPECT_THAT(call_targets(r), ElementsAre(kFnSelect, kFnAllocate, kFnPrepare, kFnNoiseKeyOn));
    EXPECT_EQ(r.calls[3].args[0], 4u);
}

TEST(SndToneKeyOnVoice, KeysTheNamedVoiceWithoutAllocating) {
    struct Case {
        u32 arg, result;
    };
    for (const Case& c : {Case{23, 23}, Case{0x10005, 5}, Case{24, 0xFFFFFFFFu}, Case{0x10018, 0xFFFFFFFFu}}) {
        SCOPED_TRACE(c.arg);
        GuestHarness h;
        prepare(h, 16);  // voice 23 lies outside the managed voices
        prepare_bank(h);
        stub_voice_routines(h, 0);
        put_half(h, record(5) + kAge, 7);
        const RunReport r = call_with_stack(h, kFnKeyOnVoice, {c.arg, 2, 5, 1, 61, 0x40, 100, 50});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], c.result);
        EXPECT_EQ(h.read_word(kBusy), 0u);
        EXPECT_EQ(calls_to(r, kFnAllocate), 0u);
        if (c.result == 0xFFFFFFFFu) {
            EXPECT_TRUE(r.calls.empty());
            continue;
        }
        const u32 rec = record(c.result);
        EXPECT_EQ(half(h, rec + kOwner), 33u);
        EXPECT_EQ(half(h, rec + kBank), 2u);
        EXPECT_EQ(half(h, rec + kNote), 61u);
        EXPECT_EQ(half(h, rec + kAge), 0u);
        EXPECT_EQ(half(h, kNpVoice), c.result);
        EXPECT_EQ(byte(h, kNpPan), 32u);
        ASSERT_EQ(calls_to(r, kFnFinePitch), 1u);
        EXPECT_EQ(r.calls[2].args[0], 61u);
        EXPECT_EQ(r.calls[2].args[1], 0x40u);
    }
}

// ---------------------------------------------------------------------------
// Direct key-off
// ---------------------------------------------------------------------------

void put_identity(GuestHarness& h, u32 v, u32 bank, u32 program, u32 tone, u32 note, u32 sample = 7) {
    put_half(h, record(v) + kBank, bank);
    put_half(h, record(v) + kProgram, program);
    put_half(h, record(v) + kTone, tone);
    put_half(h, record(v) + kNote, note);
    put_half(h, record(v) + kSample, sample);
    put_byte(h, record(v) + kKeyState, 1);
    put_half(h, record(v) + kTag, 0x999);
}

TEST(SndToneKeyOff, ReleasesTheVoiceThatStillPlaysTheSound) {
    struct Case {
        u32 voice, lo, hi;
    };
    for (const Case& c : {Case{15, 0x8000, 0}, Case{16, 0, 0x0001}, Case{23, 0, 0x0080}, Case{5, 0x0020, 0}}) {
        SCOPED_TRACE(c.voice);
        GuestHarness h;
        prepare(h, 16);  // the bound is 24, not the count
        put_identity(h, c.voice, 2, 5, 1, 60);
        put_half(h, kKeyOffLo, 0x0002);  // voice 1 already waiting
        put_half(h, kKeyOnLo, 0x0002);
        h.write_word(kBusy, 2);  // counts as free
        const RunReport r = call_with_stack(h, kFnKeyOff, {c.voice, 2, 5, 1, 60});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        EXPECT_EQ(h.read_word(kBusy), 0u);
        EXPECT_EQ(half(h, kKeyOffLo), 0x0002u | c.lo);
        EXPECT_EQ(half(h, kKeyOffHi), c.hi);
        EXPECT_EQ(half(h, kKeyOnLo), 0u);
        EXPECT_EQ(byte(h, record(c.voice) + kKeyState), 0u);
        EXPECT_EQ(half(h, record(c.voice) + kTag), 0u);
        EXPECT_EQ(half(h, record(c.voice) + kSample), 0u);
        EXPECT_EQ(half(h, kNpVoice), c.voice);
    }
}

TEST(SndToneKeyOff, RefusesABadVoiceOrAnIdentityMismatch) {
    struct Case {
        std::vector<u32> args;
    };
    for (const Case& c : {Case{{24, 2, 5, 1, 60}}, Case{{0xFFFF, 2, 5, 1, 60}}, Case{{3, 9, 5, 1, 60}},
                          Case{{3, 2, 9, 1, 60}}, Case{{3, 2, 5, 9, 60}}, Case{{3, 2, 5, 1, 61}}}) {
        GuestHarness h;
        prepare(h, 24);
        put_identity(h, 3, 2, 5, 1, 60);
        const RunReport r = call_with_stack(h, kFnKeyOff, c.args);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_EQ(h.read_word(kBusy), 0u);
        EXPECT_EQ(byte(h, record(3) + kKeyState), 1u);
        EXPECT_EQ(half(h, kKeyOffLo), 0u);
    }
    // 0x10003 matches a field holding 3; 0xFFFF matches 0xFFFF.
    GuestHarness h;
    prepare(h, 24);
    put_identity(h, 3, 0xFFFF, 5, 1, 60);
    const RunReport r = call_with_stack(h, kFnKeyOff, {0x10003, 0xFFFF, 0x10005, 1, 60});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
}

// A noise voice: noise mode off for every voice at once, no key-off queued,
// the sample number kept; the release by number queues it like any other.
TEST(SndToneKeyOff, NoiseVoiceSwitchesNoiseOffInsteadOfAKeyOff) {
    GuestHarness h;
    prepare(h, 24, kFakeSpu);
    put_identity(h, 4, 2, 5, 1, 60, 0xFF);
    put_half(h, kFakeSpu + 0x194, 0x0010);
    put_half(h, kFakeSpu + 0x196, 0xFF01);
    RunReport r = call_with_stack(h, kFnKeyOff, {4, 2, 5, 1, 60});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(half(h, kFakeSpu + 0x194), 0u);
    EXPECT_EQ(half(h, kFakeSpu + 0x196), 0u);
    EXPECT_EQ(half(h, kKeyOffLo), 0u);
    EXPECT_EQ(half(h, record(4) + kSample), 0xFFu);
    EXPECT_EQ(byte(h, record(4) + kKeyState), 0u);

    put_half(h, kFakeSpu + 0x194, 0x0010);
    r = h.call(kFnKeyOffVoice, {4});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(half(h, kKeyOffLo), 0x0010u);
    EXPECT_EQ(half(h, record(4) + kSample), 0u);
    EXPECT_EQ(half(h, kFakeSpu + 0x194), 0x0010u);
}

TEST(SndToneKeyOffVoice, QueuesAnyVoiceBelow24AndRefusesTheRest) {
    GuestHarness h;
    prepare(h, 8);
    put_half(h, kKeyOnHi, 0x0081);
    RunReport r = h.call(kFnKeyOffVoice, {0x10017});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(half(h, kKeyOffHi), 0x0080u);
    EXPECT_EQ(half(h, kKeyOnHi), 0x0001u);
    r = h.call(kFnKeyOffVoice, {24});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(kBusy), 0u);
    h.write_word(kBusy, 1);
    r = h.call(kFnKeyOffVoice, {3});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(kBusy), 1u);
    EXPECT_EQ(half(h, kKeyOffLo), 0u);
}

}  // namespace
}  // namespace sndtonetest
