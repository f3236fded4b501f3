// The volume and pan slides: the starts, the pan set-up, the steps and the
// level and pan arithmetic they share, through the dispatcher.
#include <gmock/gmock.h>

#include "snd_tone_fixture.h"

namespace sndtonetest {
namespace {

// The volume set-up (a routine of the sound voices, stubbed here) as it
// leaves the six fields for start s, target t and duration d.
void set_up_volume_slide(GuestHarness& h, u32 v, i32 s, i32 t, i32 d) {
    const u32 r = record(v) + kVolSlide;
    put_half(h, r + 0, 1);
    put_half(h, r + 8, static_cast<u32>(s));
    put_half(h, r + 10, static_cast<u32>(t));
    const bool small = (s > t && s - t < d) || (s < t && t - s < d);
    if (small) {
        put_half(h, r + 2, 1);
        put_half(h, r + 4, static_cast<u32>(d / (s - t)));
        put_half(h, r + 6, static_cast<u32>(d / (s - t)));
    } else {
        put_half(h, r + 4, 0);
        put_half(h, r + 2, static_cast<u32>(d == 0 ? (s - t > 0 ? -1 : 1) : (s - t) / d));
    }
}

// Stages neutral factors: every volume 127, every pan 64 unless changed.
void stage_factors(GuestHarness& h, u32 volume = 127, u32 tone_pan = 64, u32 prog_pan = 64, u32 pan = 64) {
    put_bank(h);
    h.write_word(kCurBank, kBankHeader);
    put_byte(h, kNpVolume, volume);
    put_byte(h, kNpProgVolume, 127);
    put_byte(h, kNpToneVolume, 127);
    put_byte(h, kNpTonePan, tone_pan);
    put_byte(h, kNpProgPan, prog_pan);
    put_byte(h, kNpPan, pan);
}

// Steps the slide of voice v until it ends: the number of steps (calls).
u32 steps_to_end(GuestHarness& h, u32 entry, u32 v, u32 active_off) {
    u32 n = 0;
    while (half(h, record(v) + active_off) != 0 && n < 400) {
        expect_returned(h.call(entry, {v}));
        ++n;
    }
    return n;
}

TEST(SndToneVolumeSlide, EndsOnTheTargetAfterTheStepsTheModeGives) {
    struct Case {
        i32 s, t, d;
        u32 ticks;
    };
    for (const Case& c : {Case{100, 40, 30, 1}, Case{10, 13, 10, 3}, Case{40, 100, 30, 1}, Case{13, 10, 10, 4},
                          Case{100, 40, -30, 30}, Case{100, 40, 0, 60}}) {
        SCOPED_TRACE(testing::Message() << c.s << "," << c.t << "," << c.d);
        GuestHarness h;
        prepare(h, 24);
        stage_factors(h);
        set_up_volume_slide(h, 7, c.s, c.t, c.d);
        EXPECT_EQ(steps_to_end(h, kFnVolStep, 7, kVolSlide), c.ticks);
        EXPECT_EQ(half(h, record(7) + kVolSlide + 8), static_cast<u32>(c.t));
        EXPECT_EQ(byte(h, kNpVolume), static_cast<u32>(c.t));  // the ending step stages and flags too
        EXPECT_EQ(byte(h, kFlags + 7), 0x03u);
    }
}

// The level and pan arithmetic of one step (a step of 0 recomputes and
// never ends): volume, the three pans, mono.
TEST(SndToneVolumeSlide, LevelAndPanArithmetic) {
    struct Case {
        u32 value, tone_pan, prog_pan, pan, mono, left, right;
    };
    for (const Case& c : {Case{127, 64, 64, 64, 0, 16383 * 63 / 64 * 63 / 64 * 63 / 64, 16383},
                          Case{127, 0, 0, 0, 0, 16383, 0}, Case{127, 127, 127, 127, 0, 0, 16383},
                          Case{127, 0, 64, 0, 0, 16127, 0}, Case{127, 0, 0, 0, 1, 16383, 16383},
                          Case{300, 0, 0, 0, 0, 38700, 0}, Case{64, 0, 0, 0, 0, 8256, 0}}) {
        SCOPED_TRACE(testing::Message() << c.value << " pans " << c.tone_pan << "," << c.prog_pan << "," << c.pan);
        GuestHarness h;
        prepare(h, 24);
        stage_factors(h, 0, c.tone_pan, c.prog_pan, c.pan);
        put_half(h, kMono, c.mono);
        put_half(h, record(2) + kVolSlide, 1);
        put_half(h, record(2) + kVolSlide + 8, c.value);
        put_half(h, record(2) + kVolSlide + 10, 1000);
        expect_returned(h.call(kFnVolStep, {2}));
        EXPECT_EQ(half(h, shadow(2) + 0), c.left);
        EXPECT_EQ(half(h, shadow(2) + 2), c.right);
        EXPECT_EQ(byte(h, kNpVolume), c.value & 0xFFu);
        EXPECT_EQ(half(h, record(2) + kVolSlide), 1u);
    }
}

TEST(SndToneVolumeSlide, CountdownHoldsTheStepBack) {
    GuestHarness h;
    prepare(h, 24);
    stage_factors(h);
    set_up_volume_slide(h, 1, 13, 10, 10);  // interval 3
    for (u32 tick = 1; tick <= 3; ++tick) {
        expect_returned(h.call(kFnVolStep, {1}));
        EXPECT_EQ(half(h, record(1) + kVolSlide + 6), 3u - tick);
        EXPECT_EQ(byte(h, kFlags + 1), 0u);
    }
    expect_returned(h.call(kFnVolStep, {1}));
    EXPECT_EQ(half(h, record(1) + kVolSlide + 8), 10u);
    EXPECT_EQ(half(h, record(1) + kVolSlide + 6), 3u);
}

TEST(SndToneSlideStart, ChecksTheVoiceAndHandsOnSignExtendedArguments) {
    GuestHarness h;
    prepare(h, 24);
    h.stub(kFnVolSlideSetup);
    RunReport r = h.call(kFnVolStart, {0x10005, 0x1FFFF, 0x8000, 30});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].args[0], 5u);
    EXPECT_EQ(r.calls[0].args[1], 0xFFFFFFFFu);
    EXPECT_EQ(r.calls[0].args[2], 0xFFFF8000u);
    for (u32 bad : {24u, 0xFFFFu}) {
        r = h.call(kFnVolStart, {bad, 1, 2, 3});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_TRUE(r.calls.empty());
        r = h.call(kFnPanStart, {bad, 1, 2, 3});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_TRUE(r.ram_diff.empty() || r.ram_diff.front().addr >= GuestHarness::kStackTop - 0x100u);
    }
}

// The pan slide through its real start and set-up, then its steps.
TEST(SndTonePanSlide, SetsUpAndEndsOnTheTarget) {
    struct Case {
        i32 s, t, d;
        u32 ticks;
    };
    for (const Case& c : {Case{64, 0, 16, 1}, Case{127, 0, 10, 1}, Case{0, 127, 254, 127}, Case{0, 127, 100, 1},
                          Case{64, 0, -16, 16}, Case{64, 0, 0, 64}}) {
        SCOPED_TRACE(testing::Message() << c.s << "," << c.t << "," << c.d);
        GuestHarness h;
        prepare(h, 24);
        stage_factors(h);
        put_half(h, record(4) + kPanSlide + 6, 0x77);  // large mode keeps the countdown
        const RunReport r = h.call(kFnPanStart, {0x10004, static_cast<u32>(c.s), static_cast<u32>(c.t),
                                                 static_cast<u32>(c.d)});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        EXPECT_EQ(half(h, record(4) + kPanSlide), 1u);
        EXPECT_EQ(steps_to_end(h, kFnPanStep, 4, kPanSlide), c.ticks);
        EXPECT_EQ(half(h, record(4) + kPanSlide + 8), static_cast<u32>(c.t));
        EXPECT_EQ(byte(h, kNpPan), static_cast<u32>(c.t));
    }
}

TEST(SndTonePanSlide, SetUpFields) {
    GuestHarness h;
    prepare(h, 24);
    // Small mode: step +1, interval = countdown = 254 / (0 - 127) = -2.
    expect_returned(h.call(kFnPanSetup, {3, 0, 127, 254}));
    EXPECT_EQ(half(h, record(3) + kPanSlide + 2), 1u);
    EXPECT_EQ(half(h, record(3) + kPanSlide + 4), 0xFFFEu);
    EXPECT_EQ(half(h, record(3) + kPanSlide + 6), 0xFFFEu);
    // Start equal to target: nothing written.
    put_half(h, record(5) + kPanSlide, 0);
    const RunReport r = h.call(kFnPanSetup, {5, 40, 40, 10});
    expect_returned(r);
    EXPECT_TRUE(r.ram_diff.empty());
}

// The pan step: the slid pan is the third stage, the level comes from the
// volume byte as last staged.
TEST(SndTonePanSlide, UsesTheSlidPanAndTheStagedVolume) {
    struct Case {
        u32 pan, tone_pan, left, right;
    };
    for (const Case& c : {Case{0, 0, 16127, 0}, Case{127, 127, 0, 16383}, Case{64, 0, 15875, 0},
                          Case{300, 127, 0, 11263}}) {
        SCOPED_TRACE(c.pan);
        GuestHarness h;
        prepare(h, 24);
        stage_factors(h, 127, c.tone_pan, 64, 99);
        put_half(h, record(6) + kPanSlide, 1);
        put_half(h, record(6) + kPanSlide + 8, c.pan);
        put_half(h, record(6) + kPanSlide + 10, 1000);
        expect_returned(h.call(kFnPanStep, {6}));
        EXPECT_EQ(byte(h, kNpPan), c.pan & 0xFFu);
        EXPECT_EQ(half(h, shadow(6) + 0), c.left);
        EXPECT_EQ(half(h, shadow(6) + 2), c.right);
    }
}

// In one tick the staged bytes cross voices: voice 2's volume step stages
// its volume, which voice 5's pan step then uses; both reach the SPU.
TEST(SndToneSlides, StagedBytesCrossVoicesWithinATick) {
    GuestHarness h;
    prepare(h, 24, kFakeSpu);
    h.stub(kFnNoiseMask);
    stage_factors(h, 127, 0, 0, 0);
    put_half(h, record(2) + kVolSlide, 1);
    put_half(h, record(2) + kVolSlide + 8, 64);
    put_half(h, record(2) + kVolSlide + 10, 1000);
    put_half(h, record(5) + kPanSlide, 1);
    put_half(h, record(5) + kPanSlide + 8, 0);
    put_half(h, record(5) + kPanSlide + 10, 1000);
    expect_returned(h.call(kFnTick));
    EXPECT_EQ(byte(h, kNpVolume), 64u);
    EXPECT_EQ(half(h, kFakeSpu + 16u * 2), 8256u);
    EXPECT_EQ(half(h, kFakeSpu + 16u * 5), 8256u);
    EXPECT_EQ(half(h, kFakeSpu + 16u * 5 + 2), 0u);
}

}  // namespace
}  // namespace sndtonetest
