// Note and noise volume and the noise voice start through the dispatcher:
// each first piece runs on natively into its second piece; the levels, pan
// stages, mono rule and curve; the stores into the register shadow, the
// voice records and the key, key-off and reverb masks; the noise clock and
// noise-mode enable registers on the real SPU.
#include <gmock/gmock.h>

#include "snd_voice_fixture.h"

namespace sndvtest {
namespace {

constexpr u32 kNoteVolume = 0x800830A0u, kNoiseVolume = 0x800837B4u, kNoiseStart = 0x80083C78u;
constexpr u32 kBankHdr = 0x80100000u, kSeqRecords = 0x80110000u, kOddRecords = 0x80118000u;
constexpr u32 kSpuControl = 0x1F801DAAu, kSpuNoiseLo = 0x1F801D94u, kSpuNoiseHi = 0x1F801D96u;

struct Note {
    u32 velocity = 127, bank = 127, program = 127, tone = 127;
    u32 tone_pan = 64, program_pan = 64, key_pan = 64;
    u32 mono = 0, owner = 0x0100, seq_left = 127, seq_right = 127;
    u32 voice = 3, mode = 0, note = 60, centre = 60;
};

// SndNoteContext and the sequence record of owner 0x0100 (sequence 0,
// sub-sequence 1); owner 33's table word points at kOddRecords.
void plant(GuestHarness& h, const Note& n) {
    h.write_word(kCurBankHeader, kBankHdr);
    put_byte(h, kBankHdr + 0x18u, n.bank);
    put_byte(h, kCtxVelocity, n.velocity);
    put_byte(h, kCtxProgramVolume, n.program);
    put_byte(h, kCtxToneVolume, n.tone);
    put_byte(h, kCtxTonePan, n.tone_pan);
    put_byte(h, kCtxProgramPan, n.program_pan);
    put_byte(h, kCtxKeyPan, n.key_pan);
    put_byte(h, kCtxToneMode, n.mode);
    put_byte(h, kCtxNote, n.note);
    put_byte(h, kCtxCentreNote, n.centre);
    put_half(h, kCtxOwner, n.owner);
    put_half(h, kCtxVoice, n.voice);
    put_half(h, kMonoFlag, n.mono);
    h.write_word(kSequenceTable, kSeqRecords);
    put_half(h, kSeqRecords + 172u + 0x74u, n.seq_left);
    put_half(h, kSeqRecords + 172u + 0x76u, n.seq_right);
    h.write_word(kSequenceTable + 4u * 33u, kOddRecords);
    put_half(h, kOddRecords + 0x74u, n.seq_left);
    put_half(h, kOddRecords + 0x76u, n.seq_right);
    put_byte(h, kVoiceCount, 24);
}

TEST(SndVoiceVolume, NoteVolumeLevelsPansMonoAndCurve) {
    struct Case {
        const char* what;
        Note n;
        u32 left, right;
    };
    const Note base;
    auto with = [&](auto f) {
        Note n = base;
        f(n);
        return n;
    };
    const Case cases[] = {
        {"full scale", base, 16383, 16383},
        {"velocity 64", with([](Note& n) { n.velocity = 64; }), 4160, 4160},
        {"tone pan 0", with([](Note& n) { n.tone_pan = 0; }), 16383, 0},
        {"tone pan 127", with([](Note& n) { n.tone_pan = 127; }), 0, 16383},
        {"tone pan 32", with([](Note& n) { n.tone_pan = 32; }), 16383, 4226},
        {"tone pan 65", with([](Note& n) { n.tone_pan = 65; }), 15865, 16383},
        {"program pan 63", with([](Note& n) { n.program_pan = 63; }), 16383, 16383},
        {"key pan 0 stereo", with([](Note& n) { n.key_pan = 0; }), 16383, 0},
        {"key pan 0 mono", with([](Note& n) { n.key_pan = 0, n.mono = 1; }), 16383, 16383},
        {"key pan 127 mono", with([](Note& n) { n.key_pan = 127, n.mono = 1; }), 16383, 16383},
        {"mono flag 2 is stereo", with([](Note& n) { n.key_pan = 0, n.mono = 2; }), 16383, 0},
        {"sequence volumes", with([](Note& n) { n.seq_left = 64; }), 4160, 16383},
        {"owner 33 keeps the level", with([](Note& n) { n.seq_left = 0, n.owner = 33; }), 16383, 16383},
        {"velocity 0", with([](Note& n) { n.velocity = 0; }), 0, 0},
        {"volumes of 255", with([](Note& n) { n.velocity = n.bank = n.program = n.tone = 255, n.owner = 33; }), 2332,
         2332},
    };
    for (const Case& k : cases) {
        Unit u;
        plant(u.h, k.n);
        const u32 v = k.n.voice;
        put_byte(u.h, kUpdateFlags + v, 0x40);
        RunReport r;
        u.call(kNoteVolume, {0, 0xABCD1234u}, &r);
        EXPECT_EQ(half(u.h, shadow(v)), k.left) << k.what;
        EXPECT_EQ(half(u.h, shadow(v) + 2u), k.right) << k.what;
        EXPECT_EQ(half(u.h, shadow(v) + 4u), 0x1234u) << k.what;
        EXPECT_EQ(half(u.h, record(v) + 4u), 0x1234u) << k.what;
        EXPECT_EQ(byte(u.h, record(v) + 0x17u), 1u) << k.what;
        EXPECT_EQ(byte(u.h, kUpdateFlags + v), 0x47u) << k.what;
        EXPECT_EQ(half(u.h, kKeyOnLo), 1u << v) << k.what;
        EXPECT_EQ(u.h.cpu().gpr[SP], GuestHarness::kStackTop) << k.what;
        // The second piece entered natively, not through the dispatcher.
        for (u32 a : r.dispatches) EXPECT_NE(a, 0x80083118u) << k.what;
    }
}

TEST(SndVoiceVolume, KeyBitsMasksAndReverb) {
    struct Case {
        u32 voice, mode, on_lo, on_hi, rev_lo, rev_hi;
    } cases[] = {{15, 4, 0x8001, 0x0002, 0x8000 | 0x0100, 0x0000 | 0x0040},
                 {16, 0, 0x0001, 0x0003, 0x0100, 0x0040},
                 {16, 4, 0x0001, 0x0003, 0x0100, 0x0041}};
    for (const Case& k : cases) {
        for (u32 fn : {kNoteVolume, kNoiseVolume}) {
            Unit u;
            Note n;
            n.voice = k.voice;
            n.mode = k.mode;
            plant(u.h, n);
            put_half(u.h, kKeyOnLo, 0x0001);
            put_half(u.h, kKeyOnHi, 0x0002);
            put_half(u.h, kKeyOffLo, 0xFFFF);
            put_half(u.h, kKeyOffHi, 0xFFFF);
            put_half(u.h, kReverbLo, 0x0100);
            put_half(u.h, kReverbHi, 0x0040 | (k.voice == 16 ? 1u : 0u));
            u.call(fn, {k.voice, 0x1000});
            EXPECT_EQ(half(u.h, kKeyOnLo), k.on_lo) << k.voice;
            EXPECT_EQ(half(u.h, kKeyOnHi), k.on_hi) << k.voice;
            EXPECT_EQ(half(u.h, kKeyOffLo), 0xFFFFu & ~k.on_lo) << k.voice;
            EXPECT_EQ(half(u.h, kKeyOffHi), 0xFFFFu & ~k.on_hi) << k.voice;
            EXPECT_EQ(half(u.h, kReverbLo), k.rev_lo) << k.voice << " mode " << k.mode;
            EXPECT_EQ(half(u.h, kReverbHi), k.rev_hi) << k.voice << " mode " << k.mode;
            if (fn == kNoteVolume) { EXPECT_EQ(u.h.cpu().gpr[V0], 0xFFFFu & ~k.on_hi); }
        }
    }
}

TEST(SndVoiceVolume, NoiseVoiceLevelsClockAndNoiseMode) {
    struct Case {
        const char* what;
        Note n;
        u32 left, right;
    };
    Note base;
    base.velocity = 0;  // takes no part
    base.bank = 0;
    auto with = [&](auto f) {
        Note n = base;
        f(n);
        return n;
    };
    const Case cases[] = {
        {"full scale", base, 16383, 16383},
        {"program and tone 64", with([](Note& n) { n.program = n.tone = 64; }), 4160, 4160},
        {"sequence left 100", with([](Note& n) { n.seq_left = 100; }), 12900, 16383},
        {"owner 33 reads through the table word", with([](Note& n) { n.owner = 33, n.seq_right = 100; }), 16383,
         12900},
        {"tone pan 32, no curve", with([](Note& n) { n.tone_pan = 32; }), 16383, 8321},
        {"mono", with([](Note& n) { n.key_pan = 0, n.mono = 1; }), 16383, 16383},
    };
    for (const Case& k : cases) {
        Unit u;
        plant(u.h, k.n);
        const u32 v = k.n.voice;
        for (u32 i = 0; i < 24; ++i) put_byte(u.h, record(i) + 0x17u, i == 9 ? 2u : 1u);
        spu_write(kSpuNoiseLo, 0x0200);
        RunReport r;
        u.call(kNoiseVolume, {0x100u | v}, &r);
        EXPECT_EQ(half(u.h, shadow(v)), k.left) << k.what;
        EXPECT_EQ(half(u.h, shadow(v) + 2u), k.right) << k.what;
        EXPECT_EQ(half(u.h, shadow(v) + 4u), 0u) << k.what;
        EXPECT_EQ(half(u.h, record(v) + 4u), 10u) << k.what;
        EXPECT_EQ(byte(u.h, kUpdateFlags + v), 0x03u) << k.what;
        for (u32 i = 0; i < 24; ++i)  // the old noise voice 9 keeps bit 0 only
            EXPECT_EQ(byte(u.h, record(i) + 0x17u), i == v ? 2u : (i == 9 ? 0u : 1u)) << k.what << i;
        EXPECT_EQ(spu_read(kSpuNoiseLo), 1u << v) << k.what;
        EXPECT_EQ(spu_read(kSpuNoiseHi), 0u) << k.what;
        EXPECT_EQ(u.h.cpu().gpr[V0], 0x1F801C00u) << k.what;
        for (u32 a : r.dispatches) EXPECT_NE(a, 0x80083888u) << k.what;
    }
    // The noise clock: bits 8..13 from the note's distance, the rest kept.
    struct Clock {
        u32 note, centre, bits;
    } clocks[] = {{70, 60, 0x0A00}, {50, 60, 0x3600}};
    for (const Clock& c : clocks) {
        Unit u;
        Note n;
        n.note = c.note;
        n.centre = c.centre;
        plant(u.h, n);
        spu_write(kSpuControl, 0xC0FFu | 0x1500u);
        u.call(kNoiseVolume, {3});
        EXPECT_EQ(spu_read(kSpuControl), 0xC0FFu | c.bits) << c.note;
    }
}

TEST(SndVoiceVolume, NoiseStartTakesTheNoiseGenerator) {
    struct Case {
        u32 voice, count, noise_lo, noise_hi, on_lo, on_hi;
    } cases[] = {{3, 24, 0x0008, 0, 0x0008 | 0x0002, 0}, {20, 24, 0, 0x0010, 0x0002, 0x0010}, {3, 0, 0x0008, 0, 0x000A, 0}};
    for (const Case& k : cases) {
        Unit u;
        GuestHarness& h = u.h;
        put_byte(h, kVoiceCount, k.count);
        put_byte(h, record(1) + 0x17u, 1);
        put_byte(h, record(5) + 0x17u, 2);
        put_half(h, record(k.voice) + 0x02u, 77);
        put_half(h, kKeyOnLo, 0x0002);
        put_half(h, kKeyOffLo, 0x0022);
        spu_write(kSpuNoiseLo, 0x0020);
        const u32 v0 = u.call(kNoiseStart, {0x100u | k.voice, 0x11111234u, 0x5678, 0x80FF});
        EXPECT_EQ(v0, half(h, kKeyOffHi));
        EXPECT_EQ(half(h, shadow(k.voice)), 0x1234u);
        EXPECT_EQ(half(h, shadow(k.voice) + 2u), 0x5678u);
        EXPECT_EQ(byte(h, kUpdateFlags + k.voice), 0x03u);
        EXPECT_EQ(half(h, record(k.voice) + 0x04u), 10u);
        EXPECT_EQ(half(h, record(k.voice) + 0x02u), 0u);
        EXPECT_EQ(byte(h, record(k.voice) + 0x17u), 2u);
        EXPECT_EQ(byte(h, record(1) + 0x17u), 1u);
        EXPECT_EQ(byte(h, record(5) + 0x17u), k.count ? 0u : 2u);
        EXPECT_EQ(half(h, kKeyOnLo), k.on_lo);
        EXPECT_EQ(half(h, kKeyOnHi), k.on_hi);
        EXPECT_EQ(half(h, kKeyOffLo), 0x0020u & ~k.on_lo);  // voice 1's pending key-off is gone
        EXPECT_EQ(spu_read(kSpuNoiseLo), k.noise_lo);
        EXPECT_EQ(spu_read(kSpuNoiseHi), k.noise_hi);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

}  // namespace
}  // namespace sndvtest
