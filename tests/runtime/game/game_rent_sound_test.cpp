// The room-script music and sound-effect instructions with recording
// stand-ins for the sound library: stop the music (no music, twice in a
// row), resume after a stop of parts 0 and 2, start a part, the volume
// instructions with and without an open sequence, the fade and the sound
// effect in its modes 0 to 4.
#include <gmock/gmock.h>

#include <vector>

#include "game_rent_fixture.h"

namespace grenttest {
namespace {

constexpr u32 kStop = 0x80045B08u, kResume = 0x800459C8u, kStartPart = 0x80045950u;
constexpr u32 kSetVol = 0x80045C60u, kStopSub = 0x80045CF8u, kFade = 0x80045DD8u;
constexpr u32 kGradual = 0x80045E28u, kEffect = 0x80045EA0u;
constexpr u32 kPlayState = 0x8007FA0Cu, kSetVolume = 0x80081714u, kStopSeq = 0x800818E0u;
constexpr u32 kVolChange = 0x80081D38u, kVoiceReset = 0x80087A20u, kKeys = 0x8008A70Cu;
constexpr u32 kPlayPart = 0x800814B8u, kSoundAt = 0x80052210u, kSound = 0x800523E4u;
constexpr u32 kFadeStart = 0x80052C88u;
constexpr u32 kSeq = 0x800CF62Fu, kState = 0x800CF630u, kMask = 0x800B6368u, kVolumes = 0x800B8BB0u;
constexpr u32 kEffectVoices = 0x800BAC08u;
constexpr u32 kScript = 0x80120000u;

struct Sound {
    GuestHarness h;
    u32 playing = 0;  // play state per part: bit k
    Sound() {
        prepare(h);
        put8(h, kSeq, 4);
        put8(h, kState, 0x18);
        h.stub(kPlayState, [this](CPUState& c) { c.gpr[V0] = (playing >> c.gpr[A1]) & 1u ? 0x10001u : 0x10000u; });
        h.stub(kStopSeq, [this](CPUState& c) { playing &= ~(1u << c.gpr[A1]); });
        for (const u32 fn : {kSetVolume, kVolChange, kVoiceReset, kKeys, kPlayPart, kSoundAt, kSound, kFadeStart})
            h.stub(fn);
    }
    RunReport run(u32 fn, const std::vector<u8>& insn, u32 advance) {
        put_bytes(h, kScript, insn);
        h.write_word(kScriptPtr, kScript);
        const RunReport r = h.call(fn);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        EXPECT_EQ(h.read_word(kScriptPtr), kScript + advance);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

struct Call {
    u32 target, a0, a1, a2, a3;
    bool operator==(const Call&) const = default;
};
// The calls made, with the argument registers each callee does not take
// cleared.
std::vector<Call> log(const RunReport& r) {
    std::vector<Call> out;
    for (const GuestCall& c : r.calls) {
        const u32 n = (c.target == kVoiceReset) ? 1u
                      : (c.target == kPlayState || c.target == kStopSeq || c.target == kKeys ||
                         c.target == kFadeStart)
                          ? 2u
                          : 4u;
        u32 a[4] = {c.args[0], c.args[1], c.args[2], c.args[3]};
        for (u32 i = n; i < 4; ++i) a[i] = 0;
        out.push_back({c.target, a[0], a[1], a[2], a[3]});
    }
    return out;
}

TEST(RoomScriptMusic, StopWithoutMusicOnlyMovesThePointer) {
    Sound t;
    put8(t.h, kState, 0xFF);
    t.h.write_word(kMask, 0x28u);
    const RunReport r = t.run(kStop, {0, 0}, 2);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(t.h.read_word(kMask), 0x28u);
    const RunReport r2 = t.run(kResume, {0, 0}, 2);
    EXPECT_TRUE(r2.calls.empty());
    EXPECT_EQ(t.h.read_word(kMask), 0x28u);
}

TEST(RoomScriptMusic, StopTwiceThenResumeParts0And2) {
    Sound t;
    t.playing = 0b101;
    t.h.write_word(kMask, 0x28u);
    RunReport r = t.run(kStop, {0, 0}, 2);
    const u32 s = 4;
    std::vector<Call> want = {
        {kPlayState, s, 0, 0, 0}, {kSetVolume, s, 0, 0, 0}, {kPlayState, s, 1, 0, 0},
        {kPlayState, s, 2, 0, 0}, {kSetVolume, s, 2, 0, 0}, {kPlayState, s, 0, 0, 0},
        {kStopSeq, s, 0, 0, 0},   {kPlayState, s, 1, 0, 0}, {kPlayState, s, 2, 0, 0},
        {kStopSeq, s, 2, 0, 0},   {kVoiceReset, 0, 0, 0, 0}};
    EXPECT_EQ(log(r), want);
    EXPECT_EQ(t.h.read_word(kMask), 0x2800u);

    // Again: nothing plays now, the marks move 8 more bits.
    r = t.run(kStop, {0, 0}, 2);
    EXPECT_EQ(calls_to(r, kSetVolume).size(), 0u);
    EXPECT_EQ(calls_to(r, kStopSeq).size(), 0u);
    EXPECT_EQ(calls_to(r, kVoiceReset).size(), 1u);
    EXPECT_EQ(t.h.read_word(kMask), 0x280000u);

    // Resume after a single stop of parts 0 and 2, at the recorded volumes.
    t.h.write_word(kMask, 0x2800u | 0x10u);
    put16(t.h, kVolumes + 0, 0x7F);
    put16(t.h, kVolumes + 2, 0xFFF0);
    put16(t.h, kVolumes + 8, 0x20);
    put16(t.h, kVolumes + 10, 0x30);
    r = t.run(kResume, {0, 0}, 2);
    want = {{kSetVolume, s, 0, 0x7F, 0xFFFFFFF0u}, {kPlayPart, s, 0, 1, 1},
            {kSetVolume, s, 2, 0x20, 0x30},        {kPlayPart, s, 2, 1, 1}};
    EXPECT_EQ(log(r), want);
    EXPECT_EQ(t.h.read_word(kMask), 0x28u);
}

TEST(RoomScriptMusic, PartsVolumesAndFade) {
    Sound t;
    RunReport r = t.run(kStartPart, {0, 1}, 2);
    EXPECT_EQ(log(r), (std::vector<Call>{{kPlayPart, 4, 1, 1, 1}}));
    EXPECT_EQ(t.h.read_word(kMask), 0x10u);

    r = t.run(kSetVol, {0, 2, 0x40, 0x50}, 4);
    EXPECT_EQ(log(r), (std::vector<Call>{{kSetVolume, 4, 2, 0x40, 0x50}}));
    EXPECT_EQ(half(t.h, kVolumes + 8), 0x40u);
    EXPECT_EQ(half(t.h, kVolumes + 10), 0x50u);
    put8(t.h, kSeq, 0xFF);
    r = t.run(kSetVol, {0, 1, 0x11, 0x22}, 4);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(half(t.h, kVolumes + 4), 0x11u);
    EXPECT_EQ(half(t.h, kVolumes + 6), 0x22u);
    put8(t.h, kSeq, 4);

    // Stop one sub-sequence: only when marked; voice 0 keyed off while no
    // effect voice is marked.
    r = t.run(kStopSub, {0, 0}, 2);
    EXPECT_TRUE(r.calls.empty());
    t.h.write_word(kEffectVoices, 0);
    r = t.run(kStopSub, {0, 1}, 2);
    EXPECT_EQ(log(r), (std::vector<Call>{{kSetVolume, 4, 1, 0, 0}, {kStopSeq, 4, 1, 0, 0},
                                         {kKeys, 0, 1, 0, 0}, {kSetVolume, 4, 1, 0x5F, 0x5F}}));
    EXPECT_EQ(t.h.read_word(kMask), 0u);
    t.h.write_word(kMask, 0x08u);
    t.h.write_word(kEffectVoices, 0x4u);
    r = t.run(kStopSub, {0, 0}, 2);
    EXPECT_EQ(calls_to(r, kKeys)[0].args[1], 0u);

    // Gradual change: marked parts only, the amount sign-extended.
    t.h.write_word(kMask, 0x20u);
    r = t.run(kGradual, {0, 1, 0xF0, 9}, 4);
    EXPECT_TRUE(r.calls.empty());
    r = t.run(kGradual, {0, 2, 0xF0, 9}, 4);
    EXPECT_EQ(log(r), (std::vector<Call>{{kVolChange, 4, 2, 0xFFFFFFF0u, 9}}));

    r = t.run(kFade, {0, 6}, 2);
    EXPECT_EQ(log(r), (std::vector<Call>{{kFadeStart, 6, 0x7F, 0, 0}}));
}

TEST(RoomScriptSound, EffectModes) {
    struct Case {
        const char* what;
        u8 mode;
        u32 advance;
        u32 target;
        u32 a0, a1, a3;
    };
    const Case cases[] = {
        {"mode 0 at the point", 0, 10, kSoundAt, 2, 7, 0x1F8003D0u},
        {"mode 1 at the player", 1, 10, kSoundAt, 2, 7, 0x800C5158u},
        {"mode 2 at entity 3", 2, 10, kSoundAt, 2, 7, 0x800C52A4u + 396u * 3 + 52},
        {"mode 3 without position: byte 1 twice", 3, 10, kSound, 2, 2, 0},
        {"mode 4 plays nothing", 4, 6, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sound t;
        const RunReport r = t.run(kEffect, {0, 2, 7, 0xFE, c.mode, 3, 0x34, 0xF2, 0x10, 0x00}, c.advance);
        if (c.target == 0) {
            EXPECT_TRUE(r.calls.empty());
            continue;
        }
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].target, c.target);
        EXPECT_EQ(r.calls[0].args[0], c.a0);
        EXPECT_EQ(r.calls[0].args[1], c.a1);
        EXPECT_EQ(r.calls[0].args[2], 0xFFFFFFFEu);
        if (c.target == kSoundAt) {
            EXPECT_EQ(r.calls[0].args[3], c.a3);
        }
        if (c.mode == 0) {
            EXPECT_EQ(t.h.read_word(0x1F8003D0u), 0xFFFFF234u);
            EXPECT_EQ(t.h.read_word(0x1F8003D4u), 0u);
            EXPECT_EQ(t.h.read_word(0x1F8003D8u), 0x10u);
        }
    }
}

}  // namespace
}  // namespace grenttest
