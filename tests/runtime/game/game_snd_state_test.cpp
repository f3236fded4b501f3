// The sound bookkeeping: reset and start-up, closing everything, stereo and
// mono output, the effect voice mask, the master-volume fade with its
// countdown and the music stop, with every library routine scripted.
#include "game_snd_fixture.h"

namespace gsndtest {
namespace {

using testing::ElementsAre;

TEST(GameSndState, ResetMarksEverythingClosedAndStartsTheLibrary) {
    GuestHarness h;
    Callees c;
    install(h, c);
    for (u32 a = kSlot0; a <= kSeqSlot; ++a) put8(h, a, 2);  // zeroed state reads as open: all 2 here
    h.write_word(kVoiceMask, 0x80000005u);
    h.write_word(kMusicWord, 0x1234);
    c.of(kRevClear).queue = {0xFFFFFFFFu, 0xFFFFFFFFu, 0};
    RunReport r = h.call(kReset);
    expect_returned(r);
    EXPECT_THAT(targets(r), ElementsAre(kSndInit, kSeqArea, kTickMode, kRevType, kRevClear, kRevClear, kRevClear,
                                        kRevOn, kRevDepth, kTickStart, kMasterVol, kRevOut, kCdInput, kCdVolume));
    const GuestCall area = calls_to(r, kSeqArea)[0];
    EXPECT_THAT(area.args, ElementsAre(0x800B7270u, 1u, 3u, testing::_));
    EXPECT_EQ(calls_to(r, kTickMode)[0].args[0], 4u);
    EXPECT_EQ(calls_to(r, kRevType)[0].args[0], 1u);
    EXPECT_EQ(calls_to(r, kRevDepth)[0].args[0], 30u);
    EXPECT_EQ(calls_to(r, kRevDepth)[0].args[1], 30u);
    EXPECT_EQ(calls_to(r, kMasterVol)[0].args[0], 127u);
    EXPECT_EQ(calls_to(r, kRevOut)[0].args[1], 80u);
    EXPECT_THAT(calls_to(r, kCdVolume)[0].args, ElementsAre(0u, 127u, 127u, testing::_));
    EXPECT_EQ(h.read_word(kMusicWord), 255u);
    EXPECT_EQ(h.read_word(kVoiceMask), 0u);
    for (u32 a = kSlot0; a <= kSlot4; ++a) EXPECT_EQ(get8(h, a), 0xFFu) << std::hex << a;
    EXPECT_EQ(get8(h, kFadeStep), 2u);  // kept
    EXPECT_EQ(get8(h, kSeqSlot), 0xFFu);
    for (u32 k = 0; k < 6; ++k) EXPECT_EQ(get16(h, kPartVolumes + 2 * k), 95u);
    EXPECT_TRUE(calls_to(r, kBankClose).empty());

    RunReport w = h.call(kResetWrap);
    expect_returned(w);
    EXPECT_EQ(calls_to(w, kSndInit).size(), 1u);
}

TEST(GameSndState, CloseAllClosesOnlyWhatIsOpen) {
    GuestHarness h;
    Callees c;
    install(h, c);
    all_closed(h);
    RunReport r = h.call(kCloseAll);
    expect_returned(r);
    EXPECT_THAT(targets(r), ElementsAre(kRevOff, kRevType, kRevDepth, kTickStop, kSpuQuit, kSndInit));
    EXPECT_EQ(calls_to(r, kRevType)[0].args[0], 0u);

    put8(h, kSlot4, 4);
    put8(h, kSeqSlot, 0);
    put8(h, kSlot1, 0x80);  // 0x80..0xFF count as closed
    RunReport m = h.call(kCloseAll);
    expect_returned(m);
    EXPECT_THAT(targets(m), ElementsAre(kSeqClose, kBankClose, kRevOff, kRevType, kRevDepth, kTickStop, kSpuQuit,
                                        kSndInit));
    EXPECT_EQ(calls_to(m, kSeqClose)[0].args[0], 0u);
    EXPECT_EQ(calls_to(m, kBankClose)[0].args[0], 4u);
    EXPECT_EQ(get8(h, kSlot4), 0xFFu);
    EXPECT_EQ(get8(h, kSeqSlot), 0xFFu);
    EXPECT_EQ(get8(h, kSlot1), 0x80u);
}

TEST(GameSndState, CloseBankThreeAndTickOff) {
    GuestHarness h;
    Callees c;
    install(h, c);
    all_closed(h);
    RunReport none = h.call(kCloseBank3);
    expect_returned(none);
    EXPECT_TRUE(none.calls.empty());
    EXPECT_TRUE(none.ram_diff.empty() || get8(h, kSlot3) == 0xFFu);
    put8(h, kSlot3, 3);
    RunReport one = h.call(kCloseBank3);
    expect_returned(one);
    EXPECT_EQ(calls_to(one, kBankClose)[0].args[0], 3u);
    EXPECT_EQ(get8(h, kSlot3), 0xFFu);
    RunReport off = h.call(kTickOff);
    expect_returned(off);
    EXPECT_THAT(targets(off), ElementsAre(kTickStop, kSpuQuit));
}

TEST(GameSndState, StereoAndMonoOutput) {
    struct Case {
        u32 a0, pan;
        std::vector<u8> record;
    } cases[] = {{1, kStereo, {127, 0, 127, 0}}, {0, kMono, {63, 63, 63, 63}}, {0x100, kMono, {63, 63, 63, 63}}};
    for (const Case& k : cases) {
        GuestHarness h;
        Callees c;
        install(h, c);
        std::vector<u8> seen;
        h.stub(kCdMix, [&](CPUState& cpu) {
            seen.resize(4);
            h.read_ram(cpu.gpr[A0], seen.data(), 4);
        });
        RunReport r = h.call(kOutput, {k.a0});
        expect_returned(r);
        EXPECT_THAT(targets(r), ElementsAre(k.pan, kCdMix)) << k.a0;
        EXPECT_EQ(seen, k.record) << k.a0;
    }
}

TEST(GameSndState, VoiceMaskRefreshLooksAtVoiceZeroOnly) {
    for (u32 status0 : {0u, 1u, 2u, 3u}) {
        GuestHarness h;
        Callees c;
        install(h, c);
        h.stub(kKeyStatusFn, [&h, status0](CPUState& cpu) {
            std::vector<u8> s(24, 0);
            s[0] = static_cast<u8>(status0);
            h.write_ram(cpu.gpr[A0], s.data(), 24);
        });
        h.write_word(kVoiceMask, 0x00F00003u);
        RunReport r = h.call(kMaskRefresh);
        expect_returned(r);
        EXPECT_EQ(calls_to(r, kKeyStatusFn)[0].args[0], kKeyStatus);
        EXPECT_EQ(h.read_word(kVoiceMask), status0 == 0 ? 0u : 0x00F00003u) << status0;
    }
    GuestHarness h;
    Callees c;
    install(h, c);
    h.write_word(kVoiceMask, 0x80000102u);
    RunReport r = h.call(kMaskStop);
    expect_returned(r);
    ASSERT_EQ(calls_to(r, kKeyOnOff).size(), 1u);
    EXPECT_EQ(calls_to(r, kKeyOnOff)[0].args[0], 0u);
    EXPECT_EQ(calls_to(r, kKeyOnOff)[0].args[1], 0x80000102u);
    EXPECT_EQ(h.read_word(kVoiceMask), 0u);
}

// The fade from the scripted master volume: frames until the countdown
// starts, then the countdown's calls by its value.
struct FadeRun {
    u32 zero_frame = 0;
    std::vector<u32> master;  // left volume of every master-volume call
};
FadeRun run_fade(GuestHarness& h, Callees& c, u32 step, u32 request, u32 start_volume) {
    h.stub(kGetMaster, [&h, start_volume](CPUState& cpu) {
        put16(h, cpu.gpr[A0], start_volume);
        put16(h, cpu.gpr[A0] + 2, start_volume);
    });
    FadeRun out;
    h.stub(kMasterVol, [&out](CPUState& cpu) { out.master.push_back(cpu.gpr[A0]); });
    expect_returned(h.call(kFadeStart, {step, request}));
    EXPECT_EQ(get8(h, kFadeStep), step & 0xFFu);
    EXPECT_EQ(get8(h, kFadeRequest), request & 0xFFu);
    for (u32 frame = 1; frame <= 200 && out.zero_frame == 0; ++frame) {
        expect_returned(h.call(kFadeFrame));
        if (get8(h, kFadeRequest) == 0xE2u) out.zero_frame = frame;
    }
    (void)c;
    return out;
}

TEST(GameSndState, FadeOutEndsOnTheFrameBothVolumesReachZero) {
    GuestHarness h;
    Callees c;
    install(h, c);
    FadeRun f = run_fade(h, c, 0xFFFFFFFDu, 43, 127);
    EXPECT_EQ(f.zero_frame, 43u);
    ASSERT_EQ(f.master.size(), 43u);
    EXPECT_EQ(f.master[41], 1u);
    EXPECT_EQ(f.master[42], 0u);
    EXPECT_EQ(get16(h, kFadeLeft), 0u);
    EXPECT_EQ(get8(h, kFadeDone), 30u);
}

TEST(GameSndState, FadeWithAPositiveStepEndsAtOnce) {
    GuestHarness h;
    Callees c;
    install(h, c);
    FadeRun up = run_fade(h, c, 5, 127, 127);
    EXPECT_EQ(up.zero_frame, 1u);
}

TEST(GameSndState, FadeCountdownStopsClosesAndRestores) {
    GuestHarness h;
    Callees c;
    install(h, c);
    all_closed(h);
    put8(h, kSeqSlot, 0);
    put8(h, kSlot4, 4);
    put8(h, kFadeRequest, 0xE2);  // -30
    c.of(kPlayState).queue = {1, 0, 0x10000};  // parts 0 playing, 1 not, 2 low half zero
    std::vector<std::vector<u32>> per_frame;
    for (u32 frame = 0; frame < 29; ++frame) {
        RunReport r = h.call(kFadeFrame);
        expect_returned(r);
        per_frame.push_back(targets(r));
    }
    EXPECT_THAT(per_frame[0], ElementsAre(kPlayState, kPartStop, kPlayState, kPlayState));  // -29
    EXPECT_THAT(per_frame[25], ElementsAre(kVoiceReset));                                  // -4
    EXPECT_THAT(per_frame[27], ElementsAre(kSeqClose, kBankClose));                        // -2
    EXPECT_THAT(per_frame[28], ElementsAre(kMasterVol));                                   // -1
    for (u32 f : {1u, 24u, 26u}) EXPECT_TRUE(per_frame[f].empty()) << f;
    EXPECT_EQ(get8(h, kFadeRequest), 0u);
    EXPECT_EQ(get8(h, kSeqSlot), 0xFFu);
    EXPECT_EQ(get8(h, kSlot4), 0xFFu);
}

TEST(GameSndState, MusicStop) {
    GuestHarness h;
    Callees c;
    install(h, c);
    all_closed(h);
    put8(h, kSlot4, 4);
    RunReport none = h.call(kMusicStop);
    expect_returned(none);
    EXPECT_TRUE(none.calls.empty());
    EXPECT_EQ(get8(h, kSlot4), 4u);

    put8(h, kSeqSlot, 1);
    c.of(kPlayState).queue = {1, 0, 1, 0, 1, 1};
    RunReport r = h.call(kMusicStop);
    expect_returned(r);
    std::vector<u32> want = {kPlayState, kPartVolChange, kPlayState, kPlayState, kPartVolChange, kSleep, kSleep,
                             kPlayState, kPlayState, kPartStop, kPlayState, kPartStop};
    for (int i = 0; i < 8; ++i) want.push_back(kSleep);
    want.push_back(kVoiceReset);
    want.push_back(kSleep);
    want.push_back(kSleep);
    want.push_back(kSeqClose);
    want.push_back(kBankClose);
    EXPECT_EQ(targets(r), want);
    const GuestCall drop = calls_to(r, kPartVolChange)[1];
    EXPECT_THAT(drop.args, ElementsAre(1u, 2u, 0xFFFFFFA1u, 2u));
    EXPECT_EQ(get8(h, kSeqSlot), 0xFFu);
    EXPECT_EQ(get8(h, kSlot4), 0xFFu);
}

}  // namespace
}  // namespace gsndtest
