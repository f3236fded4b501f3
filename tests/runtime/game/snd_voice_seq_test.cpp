// The sequence controls through the dispatcher, ticked the way the
// sequencer's per-tick service drives them (its loop for one record, in the
// test), with the play step and the voice release stubbed and a faithful
// fake of the voice layer's volume setter: direct stop then tick, play mode
// 0 on a running sequence, resume, replay, the end of the last pass inside
// a tick, the volume setters and the frame's resume example.
#include <gmock/gmock.h>

#include <functional>

#include "runtime/core/cycles.h"
#include "snd_voice_fixture.h"
#include "snd_voice_rows.h"

namespace sndvtest {
namespace {

constexpr u32 kPause = 0x800811E8u, kHalt = 0x80081288u, kStep = 0x800812ECu, kResumeTick = 0x80081318u;
constexpr u32 kPlay = 0x800814B8u, kPlay0 = 0x80081480u, kReplay = 0x800814F0u, kResume = 0x80081680u;
constexpr u32 kResume0 = 0x80081658u, kStop = 0x800818E0u, kStop0 = 0x800818B8u, kStopTick = 0x8008174Cu;
constexpr u32 kVolume = 0x800816ACu, kVolume2 = 0x80081714u, kVolumeAccess = 0x800816E4u;
constexpr u32 kSetVolume = 0x80086098u, kRelease = 0x80086328u, kPlayStep = 0x8007D808u;
constexpr u32 kRecords = 0x80110000u;

u32 rec(u32 sub) { return kRecords + 172u * sub; }

// The voice layer's volume setter as it behaves with a3 = 0: the access
// number recorded, both volumes stored, 128 or more stored as 127.
void fake_set_volume(CPUState& c) {
    const u32 a = c.gpr[A0] & 0xFFFFu;
    c.write_half(kCtxOwner, a);
    const u32 r = c.read_word(kSequenceTable + 4u * (a & 0xFFu)) + 172u * ((a >> 8) & 0xFFu);
    c.write_half(r + 0x74u, c.gpr[A1]);
    c.write_half(r + 0x76u, c.gpr[A2]);
    for (u32 off : {0x74u, 0x76u})
        if ((c.read_half(r + off) & 0xFFFFu) >= 128u) c.write_half(r + off, 127);
    c.gpr[V0] = psx_sext16(a);
}

struct Seq : Unit {
    std::vector<u32> released;
    std::vector<u32> step_play_states;
    std::function<void(CPUState&)> on_step;
    Seq() {
        h.write_word(kSequenceTable, kRecords);
        h.stub(kSetVolume, fake_set_volume);
        h.stub(kRelease, [this](CPUState& c) { released.push_back(c.gpr[A0]); });
        h.stub(kPlayStep, [this](CPUState& c) {
            step_play_states.push_back(c.read_byte(rec(c.gpr[A1]) + 0x2Bu));
            if (on_step) on_step(c);
        });
        for (u32 i = 0; i < 172; ++i) put_byte(h, rec(1) + i, 0x5A);
        h.write_word(rec(1) + 0x08u, 0x80120000u);
        h.write_word(rec(1) + 0x7Cu, 0x111u);
        h.write_word(rec(1) + 0x84u, 0x222u);
        put_half(h, rec(1) + 0x72u, 0x333u);
        put_half(h, rec(1) + 0x74u, 100);
        put_half(h, rec(1) + 0x76u, 90);
    }
    u32 bits() { return h.read_word(rec(1) + kRequestBits); }
    void set_bits(u32 v) { h.write_word(rec(1) + kRequestBits, v); }
    u32 play_state() { return byte(h, rec(1) + 0x2Bu); }
    // One tick of the per-tick service for sequence 0, sub-sequence 1.
    void tick() {
        if (bits() & kSeqPlaying) call(kStep, {0, 1});
        if (bits() & kSeqPause) call(kPause, {0, 1});
        if (bits() & kSeqResume) call(kResumeTick, {0, 1});
        if (bits() & kSeqStop) {
            call(kStopTick, {0, 1});
            set_bits(0);
        }
    }
    void expect_rewound() {
        EXPECT_EQ(play_state(), 0u);
        EXPECT_EQ(h.read_word(rec(1) + 0x80u), 0u);
        for (u32 i = 0x10; i <= 0x16; ++i) EXPECT_EQ(byte(h, rec(1) + i), 0u) << i;
        for (u32 i = 0x27; i <= 0x2A; ++i) EXPECT_EQ(byte(h, rec(1) + i), 0u) << i;
        EXPECT_EQ(half(h, rec(1) + 0x48u), 0u);
        EXPECT_EQ(h.read_word(rec(1) + 0x88u), 0x111u);
        EXPECT_EQ(h.read_word(rec(1) + 0x8Cu), 0x222u);
        EXPECT_EQ(half(h, rec(1) + 0x70u), 0x333u);
        EXPECT_EQ(h.read_word(rec(1) + 0x04u), 0x80120000u);
        EXPECT_EQ(h.read_word(rec(1) + 0x0Cu), 0x80120000u);
        for (u32 c = 0; c < 16; ++c) {
            EXPECT_EQ(byte(h, rec(1) + 0x2Cu + c), c);
            EXPECT_EQ(byte(h, rec(1) + 0x17u + c), 64u);
            EXPECT_EQ(half(h, rec(1) + 0x4Eu + 2u * c), 127u);
        }
        EXPECT_EQ(half(h, rec(1) + 0x78u), 127u);
        EXPECT_EQ(half(h, rec(1) + 0x7Au), 127u);
        EXPECT_EQ(half(h, rec(1) + 0x74u), 100u);  // volumes and loop count kept
        EXPECT_EQ(half(h, rec(1) + 0x46u), 0x5A5Au);
    }
};

TEST(SndVoiceSeq, DirectStopActsAtOnceAndAgainOnTheNextTick) {
    Seq s;
    s.set_bits(kSeqPlaying | kSeqPause | kSeqResume | 0x40u);
    s.call(kStop, {0x12340000u, 0xFFFF0001u});
    EXPECT_EQ(s.bits(), 0x40u | kSeqStop);
    EXPECT_THAT(s.released, testing::ElementsAre(0x100u));
    s.expect_rewound();
    // A resume before the tick does nothing.
    s.call(kResume, {0, 1});
    EXPECT_EQ(s.bits(), 0x40u | kSeqStop);
    s.tick();
    EXPECT_EQ(s.bits(), 0u);
    EXPECT_EQ(s.released.size(), 2u);
    EXPECT_TRUE(s.step_play_states.empty());
    s.expect_rewound();
}

TEST(SndVoiceSeq, PlayRequestBeforeTheTickCancelsTheSecondStop) {
    Seq s;
    s.set_bits(kSeqPlaying);
    s.call(kStop, {0, 1});
    s.call(kPlay, {0, 1, 1, 2});
    EXPECT_EQ(s.bits(), kSeqPlaying);
    EXPECT_EQ(s.play_state(), 1u);
    EXPECT_EQ(half(s.h, rec(1) + 0x46u), 2u);
    s.tick();
    EXPECT_EQ(s.released.size(), 1u);
    EXPECT_EQ(s.step_play_states.size(), 1u);
}

TEST(SndVoiceSeq, PlayModes) {
    struct Case {
        u32 mode, bits_before, bits_after, play_state, volume_calls;
    } cases[] = {
        {1, kSeqEnded | kSeqStop | kSeqPause, kSeqPlaying | kSeqPause, 1, 1},
        {0, kSeqEnded | kSeqStop | kSeqPlaying, kSeqPlaying | kSeqPause, 0x5A, 0},
        {0x107, kSeqEnded | kSeqStop, 0, 0x5A, 0},  // mode 7: only the bits and the count
    };
    for (const Case& k : cases) {
        Seq s;
        s.set_bits(k.bits_before);
        put_half(s.h, rec(1) + 0x74u, 200);
        RunReport r;
        s.call(kPlay, {0, 1, k.mode, 0x10005}, &r);
        EXPECT_EQ(s.bits(), k.bits_after) << k.mode;
        EXPECT_EQ(s.play_state(), k.play_state) << k.mode;
        EXPECT_EQ(half(s.h, rec(1) + 0x46u), 5u) << k.mode;
        EXPECT_EQ(half(s.h, rec(1) + 0x48u), k.mode == 1 ? 0u : 0x5A5Au) << k.mode;
        ASSERT_EQ(calls_to(r, kSetVolume).size(), k.volume_calls) << k.mode;
        if (k.volume_calls) {
            const GuestCall c = calls_to(r, kSetVolume)[0];
            EXPECT_EQ(c.args[0], 0x100u);
            EXPECT_EQ(c.args[1], 200u);
            EXPECT_EQ(c.args[2], 90u);
            EXPECT_EQ(c.args[3], 0u);
            EXPECT_EQ(half(s.h, rec(1) + 0x74u), 127u);
        }
    }
}

TEST(SndVoiceSeq, PauseOnARunningSequenceKeepsItAdvancingThenResume) {
    Seq s;
    s.set_bits(kSeqPlaying);
    put_byte(s.h, rec(1) + 0x2Bu, 1);
    s.call(kPlay, {0, 1, 0, 3});
    s.tick();
    EXPECT_THAT(s.released, testing::ElementsAre(0x100u));
    EXPECT_EQ(s.play_state(), 0u);
    EXPECT_EQ(s.bits(), kSeqPlaying);
    s.tick();  // still advancing
    s.call(kResume, {0, 1});
    EXPECT_EQ(s.bits(), kSeqPlaying | kSeqResume);
    s.tick();
    EXPECT_THAT(s.step_play_states, testing::ElementsAre(1u, 0u, 0u));
    EXPECT_EQ(s.play_state(), 1u);
    EXPECT_EQ(s.bits(), kSeqPlaying);
    // A resume of an idle record makes it advance; halted, it is ignored.
    s.set_bits(0);
    s.call(kResume, {0, 1});
    EXPECT_EQ(s.bits(), kSeqPlaying | kSeqResume);
    s.set_bits(kSeqHalt);
    s.call(kResume, {0, 1});
    EXPECT_EQ(s.bits(), kSeqHalt);
    s.call(kHalt, {0, 1});
    EXPECT_EQ(s.bits(), 0u);
    EXPECT_EQ(s.play_state(), 0u);
    EXPECT_EQ(s.released.size(), 1u);
}

TEST(SndVoiceSeq, LastPassEndingInATickStopsInTheSameTick) {
    Seq s;
    s.set_bits(kSeqPlaying);
    s.on_step = [](CPUState& c) {  // the end-of-track handling of the last pass
        const u32 r = rec(1) + kRequestBits;
        c.write_word(r, (c.read_word(r) & ~(kSeqPlaying | kSeqResume | kSeqPause)) | kSeqEnded | kSeqStop);
        c.write_byte(rec(1) + 0x2Bu, 0);
    };
    s.tick();
    EXPECT_EQ(s.bits(), 0u);
    EXPECT_EQ(s.play_state(), 0u);
    EXPECT_EQ(s.released.size(), 1u);
    s.expect_rewound();
}

TEST(SndVoiceSeq, ReplayAndTheWrappers) {
    Seq s;
    s.set_bits(kSeqEnded | kSeqStop | kSeqPause);
    RunReport r;
    s.call(kReplay, {0, 1, 4}, &r);
    EXPECT_EQ(s.bits(), kSeqPlaying | kSeqPause);
    EXPECT_EQ(half(s.h, rec(1) + 0x46u), 4u);
    EXPECT_EQ(half(s.h, rec(1) + 0x48u), 0u);
    EXPECT_EQ(s.h.read_word(rec(1) + 0x04u), 0x80120000u);
    EXPECT_EQ(s.h.read_word(rec(1) + 0x0Cu), 0x5A5A5A5Au);
    EXPECT_EQ(s.play_state(), 0x5Au);
    EXPECT_EQ(calls_to(r, kSetVolume).size(), 1u);
    // The sub-sequence 0 wrappers act on record 0.
    s.h.write_word(rec(0) + kRequestBits, 0);
    s.call(kPlay0, {0x10000u, 1, 0x12345});
    EXPECT_EQ(s.h.read_word(rec(0) + kRequestBits), kSeqPlaying);
    EXPECT_EQ(half(s.h, rec(0) + 0x46u), 0x2345u);
    s.call(kStop0, {0});
    EXPECT_EQ(s.h.read_word(rec(0) + kRequestBits), kSeqStop);
    s.h.write_word(rec(0) + kRequestBits, 0);
    s.call(kResume0, {0});
    EXPECT_EQ(s.h.read_word(rec(0) + kRequestBits), kSeqPlaying | kSeqResume);
    EXPECT_EQ(s.h.cpu().gpr[SP], GuestHarness::kStackTop);
}

TEST(SndVoiceSeq, VolumeSetters) {
    struct Case {
        u32 fn;
        std::vector<u32> args;
        u32 left, right;
    } cases[] = {
        {kVolume, {0, 1, 200, 64}, 127, 64},
        {kVolume2, {0, 1, 200, 64}, 127, 64},
        {kVolume2, {0, 1, 0x1FFFF, 3}, 127, 3},
        {kVolumeAccess, {0x10100, 50, 0x10060}, 50, 96},
    };
    for (const Case& k : cases) {
        Seq s;
        RunReport r;
        EXPECT_EQ(s.call(k.fn, k.args, &r), 0x100u);
        EXPECT_EQ(half(s.h, rec(1) + 0x74u), k.left);
        EXPECT_EQ(half(s.h, rec(1) + 0x76u), k.right);
        EXPECT_EQ(calls_to(r, kSetVolume)[0].args[3], 0u);
    }
}

// Resumed at its return row with no load pending: lw ra (1 + 7), addiu sp
// (1), jr ra (free in the window the load opened), the slot (1).
TEST(SndVoiceFrame, ResumeAtTheVolumeSettersReturnRow) {
    Seq s;
    s.call(kVolume2, {0, 1, 1, 1});  // the cache lines fetched
    CPUState& cpu = s.h.cpu();
    cpu.gpr[SP] = GuestHarness::kStackTop - 24u;
    s.h.write_word(cpu.gpr[SP] + 0x10u, 0x80012340u);
    cpu.ld_pending = PSX_LD_NONE;
    cpu.ld_current = 0;
    for (u8& c : cpu.ld_countdown) c = 0;
    cpu.pc = 0x8008173Cu;
    g_psx_last_fn_entry = 0;
    const u64 before = psx_cycle_count;
    func_80081714(&cpu);
    EXPECT_EQ(psx_cycle_count - before, 10u);
    EXPECT_EQ(cpu.pc, 0x80012340u);
    EXPECT_EQ(cpu.gpr[SP], GuestHarness::kStackTop);
    EXPECT_EQ(g_psx_last_fn_entry, 0u);
}

}  // namespace
}  // namespace sndvtest
