// The sequence note-on and note-off and the direct note, through the
// dispatcher with the sound-voice routines stubbed (the note-off is the
// unit's own).
#include <gmock/gmock.h>

#include <deque>

#include "snd_tone_fixture.h"

namespace sndtonetest {
namespace {

using testing::ElementsAre;

constexpr u32 kFnNoteOn = 0x800858B8u, kFnNoteOff = 0x80085D78u, kFnDirectNote = 0x80085F70u;
constexpr u32 kFnDirectNoteOff = 0x8008605Cu, kFnEmpty = 0x80086090u;
constexpr u32 kSeqOwner = 0x0102u;

// A program of three tones with key ranges 0..59, 60..127 and 48..72, and
// the allocator handing out the voices listed (then the voice count).
struct Fixture {
    GuestHarness h;
    std::deque<u32> voices;

    explicit Fixture(std::deque<u32> v, u32 count = 24) : voices(std::move(v)) {
        prepare(h, count);
        put_bank(h);
        put_program(h, 5, 3, 100, 64, 2);
        const u32 ranges[3][2] = {{0, 59}, {60, 127}, {48, 72}};
        for (u32 t = 0; t < 3; ++t) {
            ToneDef d;
            d.key_min = ranges[t][0];
            d.key_max = ranges[t][1];
            d.priority = 10 + t;
            d.sample = 0x300 + t;  // the note-on takes the low byte
            put_tone(h, 2, t, d);
        }
        stub_select(h);
        h.stub(kFnAllocate, [this, count](CPUState& cpu) {
            if (voices.empty()) {
                cpu.gpr[V0] = count;
                return;
            }
            cpu.gpr[V0] = voices.front();
            voices.pop_front();
        });
        h.stub(kFnPrepare);
        h.stub(kFnNoiseKeyOn);
        h.stub(kFnNotePitch, [](CPUState& cpu) { cpu.gpr[V0] = 0x10000u | 0x2000u; });
        h.stub(kFnSampleKeyOn);
    }
    RunReport note_on(u32 note, u32 volume = 100, u32 pan = 64, u32 owner = kSeqOwner) {
        return call_with_stack(h, kFnNoteOn, {owner, 2, 5, note, volume, pan});
    }
};

TEST(SndToneNoteOn, KeysEveryToneWhoseRangeHoldsTheNote) {
    struct Case {
        u32 note;
        std::vector<u32> tones;
        u32 result;
    };
    for (const Case& c : {Case{60, {1, 2}, 0x34}, Case{30, {0}, 3}, Case{128, {}, 0}, Case{0x13C, {1, 2}, 0x34}}) {
        SCOPED_TRACE(c.note);
        Fixture f({3, 4});
        const RunReport r = f.note_on(c.note);
        expect_returned(r);
        EXPECT_EQ(f.h.cpu().gpr[V0], c.result);
        EXPECT_EQ(calls_to(r, kFnAllocate), c.tones.size());
        EXPECT_EQ(calls_to(r, kFnSampleKeyOn), c.tones.size());
        for (size_t i = 0; i < c.tones.size(); ++i) {
            const u32 rec = record(3 + static_cast<u32>(i));
            EXPECT_EQ(half(f.h, rec + kTone), c.tones[i]);
            EXPECT_EQ(half(f.h, rec + kOwner), kSeqOwner);
            EXPECT_EQ(half(f.h, rec + kBank), 2u);
            EXPECT_EQ(half(f.h, rec + kProgram), 5u);
            EXPECT_EQ(half(f.h, rec + kNote), c.note & 0xFFFFu);
            EXPECT_EQ(half(f.h, rec + kSample), c.tones[i]);  // low byte of 0x300 + tone
            EXPECT_EQ(half(f.h, rec + kPriority), 10u + c.tones[i]);
            EXPECT_EQ(byte(f.h, rec + kKeyState), 1u);
        }
        EXPECT_EQ(byte(f.h, kNpFine), 0u);
        EXPECT_EQ(half(f.h, kNpOwner), kSeqOwner);
    }
}

TEST(SndToneNoteOn, PacksVoicesFourBitsApart) {
    Fixture f({2, 17});
    const RunReport r = f.note_on(60);
    expect_returned(r);
    EXPECT_EQ(f.h.cpu().gpr[V0], 0x31u);  // 2 << 4 | 17
    // The pitch routine's result reaches the key-on as its low 16 bits,
    // with the number of listed tones in a0.
    const GuestCall& keyon = r.calls.back();
    EXPECT_EQ(keyon.target, kFnSampleKeyOn);
    EXPECT_EQ(keyon.args[0], 2u);
    EXPECT_EQ(keyon.args[1], 0x2000u);
}

TEST(SndToneNoteOn, SkipsTonesWithoutAVoice) {
    Fixture f({}, 20);
    const RunReport r = f.note_on(60);
    expect_returned(r);
    EXPECT_EQ(f.h.cpu().gpr[V0], 0u);
    EXPECT_EQ(calls_to(r, kFnAllocate), 2u);
    EXPECT_EQ(calls_to(r, kFnPrepare), 0u);
    EXPECT_EQ(half(f.h, kNpVoice), 20u);
}

// Volume 0 is a note-off of the same owner, bank, program and note; 256 is
// keyed with a staged volume of 0.
TEST(SndToneNoteOn, VolumeZeroReleasesAndVolume256Keys) {
    Fixture f({6});
    put_half(f.h, record(9) + kOwner, kSeqOwner);
    put_half(f.h, record(9) + kBank, 2);
    put_half(f.h, record(9) + kProgram, 5);
    put_half(f.h, record(9) + kNote, 30);
    put_byte(f.h, record(9) + kKeyState, 1);
    RunReport r = f.note_on(30, 0);
    expect_returned(r);
    EXPECT_EQ(f.h.cpu().gpr[V0], 0u);
    EXPECT_EQ(calls_to(r, kFnAllocate), 0u);
    EXPECT_EQ(byte(f.h, record(9) + kKeyState), 0u);
    EXPECT_EQ(half(f.h, kKeyOffLo), 1u << 9);
    r = f.note_on(30, 256);
    expect_returned(r);
    EXPECT_EQ(f.h.cpu().gpr[V0], 6u);
    EXPECT_EQ(byte(f.h, kNpVolume), 0u);
}

TEST(SndToneNoteOn, RefusesABadSelectionOrToneBlock) {
    {
        Fixture f({3});
        const RunReport r = call_with_stack(f.h, kFnNoteOn, {kSeqOwner, 16, 5, 60, 100, 64});
        expect_returned(r);
        EXPECT_EQ(f.h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_EQ(half(f.h, kNpOwner), 0u);
    }
    {
        Fixture f({3});
        put_bank(f.h, 127, 2);  // tone block 2 is not below 2
        const RunReport r = f.note_on(60);
        expect_returned(r);
        EXPECT_EQ(f.h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_EQ(calls_to(r, kFnAllocate), 0u);
        EXPECT_EQ(half(f.h, kNpOwner), kSeqOwner);  // the staging stays written
    }
}

TEST(SndToneNoteOn, NoiseToneTakesTheNoisePath) {
    Fixture f({7});
    ToneDef d;
    d.sample = 0x1FF;  // low byte 255
    put_tone(f.h, 2, 0, d);
    const RunReport r = f.note_on(30);
    expect_returned(r);
    EXPECT_EQ(f.h.cpu().gpr[V0], 7u);
    EXPECT_THAT(call_targets(r), ElementsAre(kFnSelect, kFnAllocate, kFnPrepare, kFnNoiseKeyOn));
    EXPECT_EQ(r.calls[3].args[0], 7u);
    EXPECT_EQ(half(f.h, kNpSample), 0xFFu);
}

// ---------------------------------------------------------------------------
// Note-off
// ---------------------------------------------------------------------------

void put_voice(GuestHarness& h, u32 v, u32 owner, u32 bank, u32 program, u32 note, u32 sample = 1) {
    put_half(h, record(v) + kOwner, owner);
    put_half(h, record(v) + kBank, bank);
    put_half(h, record(v) + kProgram, program);
    put_half(h, record(v) + kNote, note);
    put_half(h, record(v) + kSample, sample);
    put_byte(h, record(v) + kKeyState, 1);
}

TEST(SndToneNoteOff, ReleasesEveryMatchingVoiceAndCountsThem) {
    GuestHarness h;
    prepare(h, 24);
    put_voice(h, 4, kSeqOwner, 2, 5, 60);
    put_voice(h, 9, kSeqOwner, 2, 5, 60);
    put_voice(h, 18, kSeqOwner, 2, 5, 60);
    put_voice(h, 5, 0x0002, 2, 5, 60);  // another sub-sequence
    put_voice(h, 6, kSeqOwner, 3, 5, 60);  // another bank
    put_voice(h, 7, 33, 2, 5, 60);      // a sound effect
    put_half(h, kKeyOnLo, (1u << 3) | (1u << 9));
    RunReport r = h.call(kFnNoteOff, {kSeqOwner, 2, 5, 60});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 3u);
    EXPECT_EQ(half(h, kKeyOffLo), (1u << 4) | (1u << 9));
    EXPECT_EQ(half(h, kKeyOffHi), 1u << 2);
    EXPECT_EQ(half(h, kKeyOnLo), 1u << 3);
    for (u32 v : {4u, 9u, 18u}) EXPECT_EQ(byte(h, record(v) + kKeyState), 0u);
    for (u32 v : {5u, 6u, 7u}) EXPECT_EQ(byte(h, record(v) + kKeyState), 1u);
    // Repeated at once: the same voices match again.
    r = h.call(kFnNoteOff, {kSeqOwner, 2, 5, 60});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 3u);
}

TEST(SndToneNoteOff, NoiseVoiceClearsNoiseForAllAndQueuesNoKeyOff) {
    GuestHarness h;
    prepare(h, 24, kFakeSpu);
    put_voice(h, 4, kSeqOwner, 2, 5, 60, 0xFF);
    put_half(h, kFakeSpu + 0x194, 0x8010);
    put_half(h, kFakeSpu + 0x196, 0x0004);
    const RunReport r = h.call(kFnNoteOff, {kSeqOwner, 2, 5, 60});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(half(h, kFakeSpu + 0x194), 0u);
    EXPECT_EQ(half(h, kFakeSpu + 0x196), 0u);
    EXPECT_EQ(half(h, kKeyOffLo), 0u);
    EXPECT_EQ(half(h, record(4) + kSample), 0xFFu);
    EXPECT_EQ(byte(h, record(4) + kKeyState), 0u);
}

TEST(SndToneNoteOff, CountZeroWritesNothing) {
    GuestHarness h;
    prepare(h, 0);
    put_voice(h, 0, kSeqOwner, 2, 5, 60);
    const RunReport r = h.call(kFnNoteOff, {kSeqOwner, 2, 5, 60});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_TRUE(r.ram_diff.empty());
}

// ---------------------------------------------------------------------------
// Direct note and note-off (owner 33)
// ---------------------------------------------------------------------------

TEST(SndToneDirectNote, TurnsTwoVolumesIntoVolumeAndPan) {
    struct Case {
        u32 left, right, volume, pan;
    };
    for (const Case& c : {Case{100, 50, 100, 32}, Case{50, 100, 100, 95}, Case{80, 80, 80, 64}, Case{0, 0, 0, 64}}) {
        GuestHarness h;
        prepare(h, 24);
        h.stub(kFnNoteOn, [](CPUState& cpu) { cpu.gpr[V0] = 0x35; });
        const RunReport r = call_with_stack(h, kFnDirectNote, {0x10002, 0x20005, 0x1003C, 0, c.left, c.right});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0x35u);
        ASSERT_EQ(r.calls.size(), 1u);
        const GuestCall& call = r.calls[0];
        EXPECT_EQ(call.args[0], 33u);
        EXPECT_EQ(call.args[1], 2u);
        EXPECT_EQ(call.args[2], 5u);
        EXPECT_EQ(call.args[3], 0x3Cu);
        EXPECT_EQ(call.stack_args[0], c.volume);
        EXPECT_EQ(call.stack_args[1], c.pan);
    }
}

TEST(SndToneDirectNote, NoteOffWrapperPassesOwner33) {
    GuestHarness h;
    prepare(h, 24);
    put_voice(h, 3, 33, 2, 5, 60);
    put_voice(h, 4, kSeqOwner, 2, 5, 60);
    const RunReport r = h.call(kFnDirectNoteOff, {2, 5, 0x1003C});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(half(h, kKeyOffLo), 1u << 3);
}

TEST(SndToneDirectNote, EmptyRoutineKeepsV0) {
    GuestHarness h;
    prepare(h, 24);
    h.cpu().gpr[V0] = 0x1234;
    const RunReport r = h.call(kFnEmpty);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x1234u);
    EXPECT_TRUE(r.ram_diff.empty());
}

}  // namespace
}  // namespace sndtonetest
