// Sound effects: the bank entries of the positional and plain effects, the
// step sounds, the actor's effect and the attenuation toward the eye point
// (run for real under the effects), with the key-on, the angle and the
// area lookup scripted and the square root exact.
#include "game_snd_fixture.h"

namespace gsndtest {
namespace {

using testing::ElementsAre;

constexpr u32 kRoom = 0x80140000u, kTable = 0x80141000u, kHeader = 0x80150000u, kActor = 0x80160000u;
constexpr u32 kPos = 0x80170000u;

// The room with its effect table and one view record at the origin; the
// room bank open in slot 2 with its header at kHeader.
void put_room(GuestHarness& h) {
    all_closed(h);
    h.write_word(kRoomData, kRoom);
    h.write_word(kRoom + 136, kTable);
    put8(h, kViewIndex, 0);
    put8(h, kSlot2, 2);
    h.write_word(kHeader2, kHeader);
    h.write_word(kCurrentActor, kActor);
}
// Entry n of a table: program p, tone t; the tone record's volume, fine
// tuning and note.
void put_effect(GuestHarness& h, u32 table, u32 header, u32 n, u32 p, u32 t, u32 vol, u32 fine, u32 note) {
    put8(h, table + 4 * n + 1, p);
    put8(h, table + 4 * n + 2, t);
    const u32 rec = header + 2080 + 512 * static_cast<u32>(static_cast<i8>(p)) + 32 * static_cast<u32>(static_cast<i8>(t));
    put8(h, rec + 2, vol);
    put8(h, rec + 5, fine);
    put8(h, rec + 6, note);
}
// The attenuation's angles: the source's, then the facing.
void angles(Callees& c, u32 source, u32 facing) { c.of(kAngle).queue = {source, facing}; }

TEST(GameSndFx, AttenuationPanAndDistance) {
    struct Case {
        u32 diff, dist, left, right;
    } cases[] = {{0, 0, 127, 127},         {0x7FF, 0, 127, 127},     {0x801, 0, 127, 127},
                 {0x400, 0, 85, 127},      {0xC00, 0, 127, 85},      {0x40, 0, 127, 127},
                 {0x41, 0, 125, 127},      {0, 1000, 125, 125},      {0, 48500, 30, 30},
                 {0x400, 48500, 30, 30},   {0x400, 2000, 83, 123}};
    for (const Case& k : cases) {
        GuestHarness h;
        Callees c;
        install(h, c);
        put_room(h);
        angles(c, 0x100 + k.diff, 0x100);
        h.write_word(kAuxEyeY, k.dist);  // source at the eye's x and z: dist = |dy|
        RunReport r = h.call(kAtten, {kPos});
        expect_returned(r);
        EXPECT_EQ(get16(h, kVolLeft), k.left) << std::hex << k.diff << " " << std::dec << k.dist;
        EXPECT_EQ(get16(h, kVolRight), k.right) << std::hex << k.diff << " " << std::dec << k.dist;
        EXPECT_EQ(h.cpu().gpr[V0], k.left);
        EXPECT_EQ(h.cpu().gpr[V1], k.right);
    }
}

TEST(GameSndFx, AttenuationReadsTheViewAndLeavesTheScratchVector) {
    GuestHarness h;
    Callees c;
    install(h, c);
    put_room(h);
    put8(h, kViewIndex, 1);
    const u32 view = kRoom + 156 + 44;
    h.write_word(view + 0, 1000);
    h.write_word(view + 8, 2000);
    h.write_word(view + 12, 1500);
    h.write_word(view + 20, 2500);
    h.write_word(kPos + 0, 400);
    h.write_word(kPos + 4, 77777);  // y is never read
    h.write_word(kPos + 8, 1200);
    put16(h, 0x1F8003CAu, 0x1234);
    h.write_word(kAuxEyeY, 0x1234);
    angles(c, 0, 0);
    RunReport r = h.call(kAtten, {kPos});
    expect_returned(r);
    std::vector<GuestCall> a = calls_to(r, kAngle);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_THAT(a[0].args, ElementsAre(1000u, 2000u, 400u, 1200u));
    EXPECT_THAT(a[1].args, ElementsAre(1000u, 2000u, 1500u, 2500u));
    EXPECT_EQ(get16(h, 0x1F8003C8u), 600u);
    EXPECT_EQ(get16(h, 0x1F8003CCu), 800u);
    EXPECT_EQ(get16(h, 0x1F8003CAu), 0x1234u);
    std::vector<GuestCall> roots = calls_to(r, kIsqrt);
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0].args[0], 1000000u);
    EXPECT_EQ(roots[2].args[0], 1000000u);  // dy 0 + 1000 * 1000
    EXPECT_EQ(get16(h, kVolLeft), 125u);     // dist 1000: 127 - 2
}

TEST(GameSndFx, PositionalEffectBankEntries) {
    struct Case {
        u32 a0, a1, flags1;
        bool plays;
        u32 slot_id;
    } cases[] = {{5, 0, 0, false, 0},      {0x1FF, 0, 0, false, 0},   {0x100, 1, 0, true, 0},
                 {0, 2, 0, false, 0},      {1, 47, 0, true, 1},       {1, 16, 0x200000, false, 0},
                 {1, 0x10F, 0x200000, true, 1}, {2, 47, 0, true, 2},  {2, 48, 0, false, 0},
                 {3, 16, 0, false, 0},     {3, 15, 0, true, 3},       {4, 47, 0, true, 4}};
    const u32 headers[5] = {0x80150000u, 0x80151000u, 0x80152000u, 0x80153000u, 0x80154000u};
    const u32 tables[5] = {0x800F6400u, 0x800F5400u, kTable, 0x800F7400u, kTable};
    for (const Case& k : cases) {
        GuestHarness h;
        Callees c;
        install(h, c);
        put_room(h);
        const u32 words[5] = {kHeader0, kHeader1, kHeader2, kHeader3, kHeader4};
        for (u32 b = 0; b < 5; ++b) {
            put8(h, kSlot0 + b, b);
            h.write_word(words[b], headers[b]);
        }
        h.write_word(kFlags1, k.flags1);
        const u32 bank = k.a0 & 0xFF, n = k.a1 & 0xFF;
        if (k.plays) put_effect(h, tables[bank], headers[bank], n, 2, 0xFF, 100, 7, 60);
        angles(c, 0x400, 0);
        c.of(kKeyOn).queue = {5};
        h.write_word(kVoiceMask, 1);
        h.write_word(kPos, 0);
        RunReport r = h.call(kPlayAt, {k.a0, k.a1, 0, kPos});
        expect_returned(r);
        if (!k.plays) {
            EXPECT_TRUE(r.calls.empty()) << k.a0 << " " << k.a1;
            EXPECT_EQ(h.cpu().gpr[V0], 0u);
            EXPECT_EQ(h.read_word(kVoiceMask), 1u);
            continue;
        }
        std::vector<GuestCall> on = calls_to(r, kKeyOn);
        ASSERT_EQ(on.size(), 1u) << k.a0 << " " << k.a1;
        // Program 2, tone -1: the record lies at header + 2080 + 1024 - 32.
        EXPECT_THAT(on[0].args, ElementsAre(k.slot_id, 2u, 0xFFFFFFFFu, 60u));
        EXPECT_EQ(on[0].stack_args[0], 7u);
        EXPECT_EQ(on[0].stack_args[1], 85u);
        EXPECT_EQ(on[0].stack_args[2], 127u);
        EXPECT_EQ(h.cpu().gpr[V0], 5u);
        EXPECT_EQ(h.read_word(kVoiceMask), 0x21u);
    }
}

TEST(GameSndFx, PlainEffectUsesTheTonesVolumeAndARefusedKeyOnSetsBit31) {
    GuestHarness h;
    Callees c;
    install(h, c);
    put_room(h);
    put8(h, kSlot3, 3);
    h.write_word(kHeader3, 0x80153000u);
    put_effect(h, 0x800F7400u, 0x80153000u, 9, 0, 1, 90, 4, 48);
    c.of(kKeyOn).queue = {0xFFFFFFFFu};
    RunReport r = h.call(kPlay, {3, 9});
    expect_returned(r);
    EXPECT_THAT(targets(r), ElementsAre(kKeyOn));
    const GuestCall& on = r.calls[0];
    EXPECT_THAT(on.args, ElementsAre(3u, 0u, 1u, 48u));
    EXPECT_THAT(std::vector<u32>(on.stack_args, on.stack_args + 3), ElementsAre(4u, 90u, 90u));
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(kVoiceMask), 0x80000000u);

    RunReport out = h.call(kPlay, {7, 0});
    expect_returned(out);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
}

TEST(GameSndFx, StepSoundIndex) {
    struct Case {
        u32 a0, attr, flags0, flags1, angle, index;
    } cases[] = {{0, 1, 0, 1, 0, 254}, {2, 45, 0, 0, 0, 47}, {2, 46, 0, 0, 0, 48},
                 {1, 9, 0x80, 0, static_cast<u32>(-1800), 36}, {1, 9, 0x80, 0, 0, 10}};
    for (const Case& k : cases) {
        GuestHarness h;
        Callees c;
        install(h, c);
        put_room(h);
        h.write_word(kActor + 52, 300);
        h.write_word(kActor + 60, 400);
        h.write_word(kFlags0, k.flags0);
        h.write_word(kFlags1, k.flags1);
        put16(h, kPlayerAngle, k.angle);
        c.of(kArea).queue = {k.attr};
        angles(c, 0, 0);
        c.of(kKeyOn).queue = {3};
        if (k.index < 48) put_effect(h, kTable, kHeader, k.index, 1, 2, 0, 9, 50);
        RunReport r = h.call(kStep, {k.a0, 0xFFFFFFFCu});
        expect_returned(r);
        const bool special = k.flags0 && k.angle == static_cast<u32>(-1800);
        EXPECT_EQ(calls_to(r, kArea).size(), special ? 0u : 1u);
        if (!special) {
            EXPECT_THAT(calls_to(r, kArea)[0].args, ElementsAre(300u, 400u, testing::_, testing::_));
        }
        if (k.index >= 48) {
            EXPECT_EQ(h.cpu().gpr[V0], 4 * k.index);
            EXPECT_TRUE(calls_to(r, kKeyOn).empty());
            continue;
        }
        ASSERT_EQ(calls_to(r, kKeyOn).size(), 1u) << k.index;
        EXPECT_THAT(calls_to(r, kKeyOn)[0].args, ElementsAre(2u, 1u, 2u, 50u));
        EXPECT_EQ(h.read_word(kVoiceMask), 8u);
    }
    GuestHarness h;
    Callees c;
    install(h, c);
    RunReport r = h.call(kStep, {3});
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
}

TEST(GameSndFx, ActorEffectBySoundGroup) {
    struct Case {
        u32 a0, group_byte;
        bool plays;
        u32 index;
    } cases[] = {{6, 0x45, true, 46}, {0x106, 0x45, true, 46}, {8, 0x45, false, 48}, {10, 0, false, 0},
                 {9, 0x30, true, 39}, {0, 0x50, false, 50}};
    for (const Case& k : cases) {
        GuestHarness h;
        Callees c;
        install(h, c);
        put_room(h);
        put8(h, kActor + 353, k.group_byte);
        angles(c, 0, 0);
        c.of(kKeyOn).queue = {4};
        if (k.plays) put_effect(h, kTable, kHeader, k.index, 3, 4, 0, 11, 70);
        RunReport r = h.call(kActorFx, {k.a0, 0});
        expect_returned(r);
        if (!k.plays) {
            EXPECT_TRUE(r.calls.empty()) << k.a0;
            EXPECT_EQ(h.cpu().gpr[V0], 4 * k.index);
            EXPECT_EQ(h.read_word(kVoiceMask), 0u);
            continue;
        }
        ASSERT_EQ(calls_to(r, kKeyOn).size(), 1u);
        EXPECT_THAT(calls_to(r, kKeyOn)[0].args, ElementsAre(2u, 3u, 4u, 70u));
        EXPECT_EQ(calls_to(r, kKeyOn)[0].stack_args[0], 11u);
        EXPECT_EQ(h.read_word(kVoiceMask), 0x10u);
    }
}

}  // namespace
}  // namespace gsndtest
