// Sequence volume and tempo slides through the dispatcher, with faithful
// fakes of the voice layer's volume get and set routines: the starters'
// paces (and the quotients that read back negative or 0), the downward
// handler ticked until it clears its bit, and the tempo handler.
#include <gmock/gmock.h>

#include "snd_voice_fixture.h"

namespace sndvtest {
namespace {

constexpr u32 kStore = 0x80081AECu, kUp = 0x80081BC0u, kUp0 = 0x80081D04u, kUpW = 0x80081D38u;
constexpr u32 kDown = 0x80081D6Cu, kDown0 = 0x80081EB0u, kDownW = 0x80081EE4u;
constexpr u32 kDownTick = 0x80080D38u, kTempoTick = 0x8008190Cu;
constexpr u32 kSetVolume = 0x80086098u, kGetVolume = 0x80086210u;
constexpr u32 kRecords = 0x80110000u, kTickRate = 0x800BAABCu;

u32 rec(u32 sub) { return kRecords + 172u * sub; }
u32 record_of(CPUState& c, u32 access) {
    return c.read_word(kSequenceTable + 4u * (access & 0xFFu)) + 172u * ((access >> 8) & 0xFFu);
}

struct Slides : Unit {
    Slides() {
        h.write_word(kSequenceTable, kRecords);
        h.stub(kSetVolume, [](CPUState& c) {
            const u32 a = c.gpr[A0] & 0xFFFFu, r = record_of(c, a);
            c.write_half(kCtxOwner, a);
            c.write_half(r + 0x74u, c.gpr[A1]);
            c.write_half(r + 0x76u, c.gpr[A2]);
            for (u32 off : {0x74u, 0x76u})
                if ((c.read_half(r + off) & 0xFFFFu) >= 128u) c.write_half(r + off, 127);
            c.gpr[V0] = psx_sext16(a);
        });
        h.stub(kGetVolume, [](CPUState& c) {
            const u32 a = c.gpr[A0] & 0xFFFFu, r = record_of(c, a);
            c.write_half(kCtxOwner, a);
            c.write_half(c.gpr[A1], c.read_half(r + 0x74u));
            c.write_half(c.gpr[A2], c.read_half(r + 0x76u));
            c.gpr[V0] = psx_sext16(a);
        });
        h.write_word(rec(1) + kRequestBits, kSeqPlaying);
    }
    u32 bits() { return h.read_word(rec(1) + kRequestBits); }
    u32 left() { return half(h, rec(1) + 0x74u); }
    u32 right() { return half(h, rec(1) + 0x76u); }
    void pair(u32 l, u32 r) {
        put_half(h, rec(1) + 0x74u, l);
        put_half(h, rec(1) + 0x76u, r);
    }
    // Ticks the downward handler while its bit is set; the pairs after each.
    std::vector<std::pair<u32, u32>> run_down(u32 limit) {
        std::vector<std::pair<u32, u32>> out;
        while ((bits() & kSeqSlideDown) && out.size() < limit) {
            call(kDownTick, {0, 1});
            out.emplace_back(left(), right());
            EXPECT_EQ(half(h, rec(1) + 0x78u), left());
            EXPECT_EQ(half(h, rec(1) + 0x7Au), right());
        }
        return out;
    }
};

TEST(SndVoiceSlides, StartersStoreThePace) {
    struct Case {
        u32 amount, duration, step;
    } cases[] = {{3, 10, 3}, {100, 30, 0xFFFD}, {0xFFEC, 40, 2}, {5, 0, 1}, {1, 40000, 40000}, {1, 65536, 0},
                 {0x8000, 10, static_cast<u32>(-3276) & 0xFFFF}};
    for (const Case& k : cases) {
        Slides s;
        s.h.write_word(rec(1) + kRequestBits, kSeqPlaying | kSeqSlideUp);
        s.call(kDownW, {0, 1, 0x70000u | k.amount, k.duration});
        EXPECT_EQ(half(s.h, rec(1) + 0x3Eu), k.amount & 0xFFFF) << k.amount;
        EXPECT_EQ(half(s.h, rec(1) + 0x40u), k.amount & 0xFFFF) << k.amount;
        EXPECT_EQ(half(s.h, rec(1) + 0x42u), k.step) << k.amount << "/" << k.duration;
        EXPECT_EQ(s.h.read_word(rec(1) + 0x94u), k.duration);
        EXPECT_EQ(s.h.read_word(rec(1) + 0x98u), k.duration);
        EXPECT_EQ(s.bits(), kSeqPlaying | kSeqSlideDown);
        EXPECT_EQ(s.h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

TEST(SndVoiceSlides, RefusedParametersStillChangeTheBits) {
    struct Case {
        u32 fn, bits_before, amount, bits_after;
    } cases[] = {
        {kUp, kSeqSlideDown, 0, kSeqSlideUp},
        {kUp, kSeqStop | kSeqSlideDown, 5, kSeqStop | kSeqSlideUp},
        {kDown, kSeqHalt | kSeqSlideUp, 5, kSeqHalt | kSeqSlideDown},
        {kStore, kSeqHalt, 5, kSeqHalt},
        {kStore, kSeqSlideUp, 5, kSeqSlideUp},
    };
    for (const Case& k : cases) {
        Slides s;
        s.h.write_word(rec(1) + kRequestBits, k.bits_before);
        put_half(s.h, rec(1) + 0x42u, 0x1234);
        s.call(k.fn, {0, 1, k.amount, 10});
        EXPECT_EQ(s.bits(), k.bits_after) << std::hex << k.fn;
        const bool stored = k.amount != 0 && !(k.bits_before & (kSeqStop | kSeqHalt));
        EXPECT_EQ(half(s.h, rec(1) + 0x42u), stored ? 2u : 0x1234u) << std::hex << k.fn;
    }
    // The sub-sequence 0 wrappers.
    Slides s;
    s.h.write_word(rec(0) + kRequestBits, 0);
    s.call(kUp0, {0, 0x10006, 3});
    EXPECT_EQ(s.h.read_word(rec(0) + kRequestBits), kSeqSlideUp);
    EXPECT_EQ(half(s.h, rec(0) + 0x3Eu), 6u);
    s.call(kDown0, {0, 2, 4});
    EXPECT_EQ(s.h.read_word(rec(0) + kRequestBits), kSeqSlideDown);
    EXPECT_EQ(half(s.h, rec(0) + 0x42u), 2u);
    s.call(kUpW, {0, 1, 9, 3});
    EXPECT_EQ(s.bits(), kSeqPlaying | kSeqSlideUp);
}

TEST(SndVoiceSlides, DownwardHandlerTicks) {
    Slides s;
    s.pair(100, 100);
    s.call(kDownW, {0, 1, 3, 10});
    auto ticks = s.run_down(100);
    ASSERT_EQ(ticks.size(), 7u);  // units at the 1st, 4th and 7th calls
    EXPECT_EQ(ticks[0], std::make_pair(99u, 99u));
    EXPECT_EQ(ticks[2], std::make_pair(99u, 99u));
    EXPECT_EQ(ticks[3], std::make_pair(98u, 98u));
    EXPECT_EQ(ticks[6], std::make_pair(97u, 97u));
    EXPECT_EQ(s.bits(), kSeqPlaying);

    s.pair(120, 110);
    s.call(kDownW, {0, 1, 100, 30});
    ticks = s.run_down(100);
    EXPECT_EQ(ticks.size(), 30u);
    EXPECT_EQ(ticks.back(), std::make_pair(30u, 20u));

    s.pair(2, 50);
    s.call(kDownW, {0, 1, 10, 15});
    ticks = s.run_down(100);
    EXPECT_THAT(ticks, testing::ElementsAre(std::make_pair(1u, 49u), std::make_pair(0u, 48u), std::make_pair(0u, 0u)));

    s.pair(50, 60);
    s.call(kDownW, {0, 1, 0xFFEC, 40});  // -20 over 40: rising every second call
    ticks = s.run_down(100);
    EXPECT_EQ(ticks.size(), 40u);
    EXPECT_EQ(ticks[0], std::make_pair(50u, 60u));
    EXPECT_EQ(ticks[1], std::make_pair(51u, 61u));
    EXPECT_EQ(ticks.back(), std::make_pair(70u, 80u));

    s.pair(120, 60);
    s.call(kDownW, {0, 1, 0xFFEC, 40});  // a side passing 127: both 127, ended
    ticks = s.run_down(100);
    EXPECT_EQ(ticks.back(), std::make_pair(127u, 127u));
    EXPECT_EQ(ticks.size(), 16u);

    s.pair(40, 40);
    s.call(kDownW, {0, 1, 5, 0});  // duration 0: one unit per tick, ticks wrap
    ticks = s.run_down(100);
    EXPECT_EQ(ticks.size(), 5u);
    EXPECT_EQ(ticks.back(), std::make_pair(35u, 35u));
    EXPECT_EQ(s.h.read_word(rec(1) + 0x98u), 0xFFFFFFFBu);

    s.pair(40, 40);
    s.call(kDownW, {0, 1, 1, 40000});  // the pace reads -25536: overshoot, ended at 0
    ticks = s.run_down(100);
    EXPECT_THAT(ticks, testing::ElementsAre(std::make_pair(0u, 0u)));

    s.pair(40, 40);
    s.call(kDownW, {0, 1, 1, 65536});  // pace 0: rewritten unchanged until the ticks run out
    s.h.write_word(rec(1) + 0x98u, 3);
    ticks = s.run_down(100);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks.back(), std::make_pair(40u, 40u));
}

TEST(SndVoiceSlides, ResetRecordEndsAtTheFirstTick) {
    Slides s;
    s.h.write_word(rec(1) + kRequestBits, kSeqPlaying | kSeqSlideDown);
    s.pair(64, 64);
    RunReport r;
    s.call(kDownTick, {0, 1}, &r);
    EXPECT_EQ(s.bits(), kSeqPlaying);
    EXPECT_EQ(s.h.read_word(rec(1) + 0x98u), 0xFFFFFFFFu);
    EXPECT_TRUE(calls_to(r, kSetVolume).empty());
    EXPECT_EQ(calls_to(r, kGetVolume).size(), 1u);  // the copy
    EXPECT_EQ(s.h.cpu().gpr[SP], GuestHarness::kStackTop);
}

TEST(SndVoiceSlides, TempoSlide) {
    struct Case {
        u32 tempo, target, step, ticks, rate, tempo_after, advance, ended;
    } cases[] = {
        {120, 110, 1, 5, 60, 119, 158, 0},     // one unit down; 480 * 119 * 10 / 3600
        {120, 130, 1, 5, 60, 121, 161, 0},     // one unit up
        {120, 130, 2, 6, 60, 120, 0x5A5A, 0},  // ticks 5: 5 mod 2, nothing
        {120, 110, 0xFFFB, 9, 60, 115, 153, 0},
        {113, 110, 0xFFFB, 9, 60, 110, 146, 1},   // clamped at the target: ended
        {107, 110, 0xFFFB, 9, 60, 110, 146, 1},
        {120, 130, 1, 1, 60, 121, 161, 1},      // no ticks left: ended
        {120, 130, 1, 5, 0, 121, 1, 0},         // tick rate 0: advance 1
    };
    for (const Case& k : cases) {
        Slides s;
        s.h.write_word(rec(1) + kRequestBits, kSeqPlaying | 0x40u | 0x80u);
        s.h.write_word(rec(1) + 0x8Cu, k.tempo);
        s.h.write_word(rec(1) + 0xA4u, k.target);
        s.h.write_word(rec(1) + 0xA0u, k.ticks);
        put_half(s.h, rec(1) + 0x44u, k.step);
        put_half(s.h, rec(1) + 0x4Au, 480);
        put_half(s.h, rec(1) + 0x70u, 0x5A5A);
        s.h.write_word(kTickRate, k.rate);
        s.call(kTempoTick, {0, 1});
        EXPECT_EQ(s.h.read_word(rec(1) + 0x8Cu), k.tempo_after) << k.tempo << "/" << k.step;
        EXPECT_EQ(half(s.h, rec(1) + 0x70u), k.advance) << k.tempo << "/" << k.step;
        EXPECT_EQ(s.bits(), k.ended ? kSeqPlaying : kSeqPlaying | 0xC0u) << k.tempo << "/" << k.step;
        EXPECT_EQ(s.h.read_word(rec(1) + 0xA0u), k.ticks - 1u);
    }
}

}  // namespace
}  // namespace sndvtest
