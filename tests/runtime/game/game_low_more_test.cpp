// The further hit routines: the kill path and effect fan, the effect
// spawns, the random cancel and the empty routine, with the allocator,
// flag-bit, tint, sound and random routines stubbed.
#include <gmock/gmock.h>

#include "game_low_fixture.h"

namespace gamelowtest {
namespace {

constexpr u32 kKill = 0x80013898u, kEffectOnly = 0x80013C60u, kRaised = 0x80013CB8u;
constexpr u32 kCancel = 0x80013DA8u, kEmpty = 0x80013E48u;
constexpr u32 kFlagBitSet = 0x80048F00u, kTint = 0x8005D1DCu, kActorSound = 0x800526E0u;
constexpr u32 kKillFlags = 0x800C86BCu;
constexpr u32 kBlock = 0x80140000u;
constexpr u32 kPrevActor = 0x800C5800u;

struct Spawn {
    u32 type, sub, angle, frame, offset_arg, slot_byte;
    i32 x, y, z;
    bool operator==(const Spawn&) const = default;
};

struct Routine {
    GuestHarness h;
    std::vector<Spawn> spawns;
    std::vector<u32> current_at_call;
    u32 ent = entity(4);

    Routine(u32 type, u32 kind, u32 effect, u32 sub) {
        prepare(h);
        h.stub(kSpawn, [this](CPUState& c) {
            spawns.push_back(Spawn{c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3], h.read_word(c.gpr[SP] + 16),
                                   h.read_word(c.gpr[SP] + 20), static_cast<i32>(h.read_word(kSpOffset)),
                                   static_cast<i32>(h.read_word(kSpOffset + 4)),
                                   static_cast<i32>(h.read_word(kSpOffset + 8))});
        });
        for (const u32 a : {kFlagBitSet, kTint, kActorSound})
            h.stub(a, [this](CPUState&) { current_at_call.push_back(h.read_word(kCurrentActor)); });
        h.stub(kRandom, [](CPUState& c) { c.gpr[V0] = 0; });
        put_actor(h, kPlayer, 0, 0, 0, 0);
        put16(h, kPlayer + kFacing, 1000);
        put_actor(h, ent, 0x40, type, 0, 0, 50);
        put16(h, ent + kFacing, 300);
        h.write_word(ent + kParts, kBlock);
        put8(h, ent + 355, 17);
        h.write_word(kCurrentActor, kPrevActor);
        h.write_word(kSpType, type);
        h.write_word(kSpKind, kind);
        h.write_word(kSpEffect, effect);
        h.write_word(kSpSub, sub);
        h.write_word(kSpBest, 5000);
        h.write_word(kSpOffset, 10);
        h.write_word(kSpOffset + 4, 20);
        h.write_word(kSpOffset + 8, 30);
        const u32 e = kResponse + 120u * type + 12u * kind;
        put16(h, e + 0, 40);
        put16(h, e + 2, static_cast<u32>(-50));
        put16(h, e + 4, 60);
    }
    RunReport run(u32 fn) { return h.call(fn, {ent}); }
    Spawn at(u32 type, u32 sub, i32 x, i32 y, i32 z, u32 turn = 2048) const {
        return Spawn{type, sub, 1000u - 300u + turn, ent + 32u, kSpOffset, 0, x, y, z};
    }
};

struct KillCase {
    u32 type, kind, best, flags, w1, stage, room;
    bool kill;
};

class KillPath : public testing::TestWithParam<KillCase> {};

TEST_P(KillPath, Decision) {
    const KillCase& c = GetParam();
    Routine t(c.type, c.kind, 7, 9);
    put8(t.h, kPlayer + kFlags, c.flags);
    t.h.write_word(kSpBest, c.best);
    t.h.write_word(0x800C3004u, c.w1);
    put8(t.h, 0x800C8660u, c.stage);
    put8(t.h, 0x800C8661u, c.room);
    const RunReport r = t.run(kKill);
    expect_returned(r);
    EXPECT_EQ(calls_to(r, kFlagBitSet), c.kill ? 1u : 0u);
    if (c.kill) {
        EXPECT_EQ(shalf(t.h, t.ent + kHitValue), -300);
        EXPECT_EQ(targets(r), (std::vector<u32>{kFlagBitSet, kTint, kActorSound, kSpawn, kSpawn, kSpawn}));
        EXPECT_EQ(r.calls[0].args[0], kKillFlags);
        EXPECT_EQ(r.calls[0].args[1], 17u);
        EXPECT_EQ((std::vector<u32>{r.calls[1].args[0], r.calls[1].args[1], r.calls[1].args[2], r.calls[1].args[3]}),
                  (std::vector<u32>{kBlock + 248u, 30u, 2u, 3u}));
        EXPECT_EQ(r.calls[2].args[0], 6u);
        EXPECT_EQ(t.current_at_call, (std::vector<u32>{t.ent, t.ent, t.ent}));
        EXPECT_EQ(t.h.read_word(kCurrentActor), kPrevActor);
        ASSERT_EQ(t.spawns.size(), 3u);
        EXPECT_EQ(t.spawns[0], (Spawn{0, 3, 0, kBlock + 68u, kSpOffset, 0, 100, -600, 0}));
        EXPECT_EQ(t.spawns[1], t.at(3, 0, 40, -170, 60));
        EXPECT_EQ(t.spawns[2], t.at(7, 9, 40, -50, 60));
    } else {
        EXPECT_EQ(shalf(t.h, t.ent + kHitValue), 50);
        ASSERT_EQ(t.spawns.size(), 1u);
        EXPECT_EQ(t.spawns[0], t.at(7, 9, 10, 20, 30));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KillPath,
                         testing::Values(KillCase{5, 2, 2999, 0x40, 0, 0, 0, true},
                                         KillCase{5, 2, 2999, 0x80, 0, 0, 0, true},
                                         KillCase{5, 2, 3000, 0x80, 0, 0, 0, false},
                                         KillCase{5, 2, 2999, 0x00, 0, 0, 0, false},
                                         KillCase{5, 3, 9999, 0x40, 0, 0, 0, true},
                                         KillCase{5, 4, 9999, 0x80, 0, 0, 0, false},
                                         KillCase{5, 1, 100, 0x40, 0, 0, 0, false},
                                         KillCase{2, 3, 100, 0x40, 0, 0, 0, false},
                                         KillCase{5, 3, 100, 0x40, 0x20000, 6, 28, false},
                                         KillCase{5, 3, 100, 0x40, 0x20000, 6, 27, true},
                                         KillCase{5, 3, 100, 0x40, 0x20000, 5, 28, true},
                                         KillCase{5, 3, 100, 0x40, 0, 6, 28, true}));

TEST(KillRoutine, HeightBonusAndExtraDamage) {
    struct Case {
        u32 type, kind, flags, flags2, player_type, w1;
        i32 y, hit;
    };
    for (const Case c : {Case{5, 0, 0x20, 0, 0, 0, -600, 50}, Case{5, 0, 0x20, 2, 0, 0, -500, 50},
                         Case{2, 0, 0x20, 2, 0, 0, 20, 50}, Case{5, 1, 0, 0, 1, 0, 20, 47},
                         Case{2, 1, 0, 0, 1, 0, 20, 43}, Case{5, 1, 0, 0, 0, 0, 20, 50},
                         Case{5, 0, 0, 0, 0, 0x10000000, 20, 51}}) {
        Routine t(c.type, c.kind, 7, 9);
        put8(t.h, kPlayer + kFlags, c.flags);
        put8(t.h, kPlayer + kType, c.player_type);
        put8(t.h, t.ent + 2, c.flags2);
        t.h.write_word(0x800C3004u, c.w1);
        const RunReport r = t.run(kKill);
        expect_returned(r);
        EXPECT_EQ(shalf(t.h, t.ent + kHitValue), c.hit) << c.type << " " << c.kind;
        ASSERT_EQ(t.spawns.size(), 1u);
        EXPECT_EQ(t.spawns[0].y, c.y);
    }
    // The kill with the replay bit: -299.
    Routine t(5, 3, 7, 9);
    put8(t.h, kPlayer + kFlags, 0x40);
    t.h.write_word(0x800C3004u, 0x10000000);
    expect_returned(t.run(kKill));
    EXPECT_EQ(shalf(t.h, t.ent + kHitValue), -299);
}

TEST(KillRoutine, EffectFan) {
    for (const u32 best : {8999u, 9000u}) {
        Routine t(5, 0, 4, 9);
        t.h.write_word(kSpBest, best);
        const RunReport r = t.run(kKill);
        expect_returned(r);
        std::vector<Spawn> want;
        if (best < 9000)
            for (u32 n = 5; n-- > 0;) want.push_back(t.at(4, n, 10, 20, 30, 1280 + 256 * n));
        want.push_back(t.at(0, 9, 10, 20, 30));
        EXPECT_EQ(t.spawns, want);
        EXPECT_EQ(t.h.read_word(kSpEffect), 0u);
    }
}

TEST(EffectRoutines, PlainAndRaised) {
    {
        Routine plain(5, 0, 7, 9);
        expect_returned(plain.run(kEffectOnly));
        EXPECT_EQ(plain.spawns, (std::vector<Spawn>{plain.at(7, 9, 10, 20, 30)}));
    }

    struct Case {
        u32 flags;
        i32 part1_y, y;
    };
    for (const Case c : {Case{0, 0, 20}, Case{0x20, -800, 1020}, Case{0x20, -799, -300}}) {
        Routine t(5, 0, 7, 9);
        put8(t.h, kPlayer + kFlags, c.flags);
        t.h.write_word(kBlock + 216, static_cast<u32>(c.part1_y));
        expect_returned(t.run(kRaised));
        EXPECT_EQ(t.spawns, (std::vector<Spawn>{t.at(3, 8, 10, c.y, 30), t.at(7, 9, 10, c.y, 30)}));
    }
}

TEST(EffectRoutines, RandomCancel) {
    struct Case {
        u32 kind, best, random;
        u32 random_calls, spawns;
        i32 hit;
    };
    for (const Case c : {Case{0, 9000, 1, 0, 0, 50}, Case{1, 7000, 1, 0, 1, 50}, Case{1, 7001, 3, 1, 1, 62},
                         Case{1, 7001, 2, 1, 1, 50}}) {
        Routine t(5, c.kind, 7, 9);
        t.h.write_word(kSpBest, c.best);
        t.h.write_word(kSpBefore, 0xFFFF003Eu);
        t.h.stub(kRandom, [&](CPUState& cpu) { cpu.gpr[V0] = c.random; });
        const RunReport r = t.run(kCancel);
        expect_returned(r);
        EXPECT_EQ(calls_to(r, kRandom), c.random_calls);
        EXPECT_EQ(t.spawns.size(), c.spawns);
        if (c.spawns) { EXPECT_EQ(t.spawns[0], t.at(0, 24, 10, 20, 30)); }
        EXPECT_EQ(shalf(t.h, t.ent + kHitValue), c.hit);
    }
}

TEST(EffectRoutines, EmptyRoutineChangesNothing) {
    GuestHarness h;
    prepare(h);
    for (u32 i = 1; i < 29; ++i) h.cpu().gpr[i] = 0x1000u * i + 7u;
    const CPUState before = h.cpu();
    const RunReport r = h.call(kEmpty, {});
    expect_returned(r);
    for (u32 i = 1; i < 29; ++i) EXPECT_EQ(h.cpu().gpr[i], before.gpr[i]) << i;
    EXPECT_TRUE(r.ram_diff.empty());
}

}  // namespace
}  // namespace gamelowtest
