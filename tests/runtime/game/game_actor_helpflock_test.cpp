// The swarm creature pass and its behaviour states through the
// dispatcher: the crush check, the wander start's draws, the leap arc with
// its landing and the strike, a crushed member's stain quad, and the pass
// order over the members. The library and game routines around them are
// stubbed; the jump step, turn test and forward step run compiled.
#include <gmock/gmock.h>

#include <deque>
#include <vector>

#include "game_actor_rows.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, SP = 29 };

constexpr u32 kCurrentActor = 0x800CAB14u, kOwner = 0x80100000u, kMembers = 0x80101000u;
constexpr u32 kPlayer = 0x800C5124u;
constexpr u32 kZone = 0x80017FF8u, kSpawn = 0x8002202Cu, kQuadSetUp = 0x8003DDFCu, kQuadDraw = 0x8003E120u;
constexpr u32 kBoxes = 0x8004FA64u, kSound = 0x800526E0u, kRandom = 0x8005FD28u, kAim = 0x8002C73Cu;
constexpr u32 kSetMatrix = 0x80067B68u, kCompose = 0x80067C68u, kRotation = 0x8006D234u;
constexpr u32 kSort = 0x8006FA14u, kRotY = 0x8006D754u, kApply = 0x8006CB54u;

struct Swarm {
    GuestHarness h;
    u32 zone = 1;
    std::deque<u32> randoms;
    Swarm(u32 members) {
        h.load_text(0x8005B000u, std::vector<u8>(0x4000u, 0));
        h.cpu().gpr[SP] = GuestHarness::kStackTop;
        h.write_word(kCurrentActor, kOwner);
        h.write_word(kOwner + 184, kMembers);
        put16(0x800CAB00u, 4);
        h.write_word(0x80010944u, 0x8005E08Cu);
        h.write_word(0x80010948u, 0x8005E0F4u);
        h.write_word(0x8001094Cu, 0x8005E1A4u);
        h.write_word(0x80010950u, 0x8005E1D0u);
        h.write_word(0x80010954u, 0x8005E1F8u);
        h.write_word(0x80010958u, 0x8005E23Cu);
        for (u32 m = 0; m < members; ++m) {
            const u32 r = member(m);
            put8(r, 1);
            h.write_word(r + 4, 0x80120000u);
            h.write_word(r + 20, 0x80121000u);
            h.write_word(r + 24, 0x80122000u);
            put8(r + 132, 3);       // resting
            put16(r + 196, 50);
        }
        put16(0x80120000u + 10, 33);
        h.stub(kZone, [this](CPUState& c) { c.gpr[V0] = zone; });
        for (u32 t : {kSpawn, kQuadSetUp, kQuadDraw, kBoxes, kSound, kSetMatrix, kCompose, kSort, kRotY}) h.stub(t);
        h.stub(kRandom, [this](CPUState& c) {
            c.gpr[V0] = randoms.empty() ? 0u : randoms.front();
            if (!randoms.empty()) randoms.pop_front();
        });
        h.stub(kAim, [](CPUState& c) { c.gpr[V0] = 0; });
        const i16 ident[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
        h.stub(kRotation, [this, ident](CPUState& c) { h.write_ram(c.gpr[A1], ident, sizeof ident); });
        h.stub(kApply, [this](CPUState& c) {
            i16 v[3];
            h.read_ram(c.gpr[A1], v, 6);
            h.write_ram(c.gpr[A2], v, 6);
        });
    }
    static u32 member(u32 m) { return kMembers + 396u * m; }
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    void put16(u32 a, u32 v) {
        const u16 x = static_cast<u16>(v);
        h.write_ram(a, &x, 2);
    }
    u32 u8at(u32 a) {
        u8 v;
        h.read_ram(a, &v, 1);
        return v;
    }
    u32 u16at(u32 a) {
        u16 v;
        h.read_ram(a, &v, 2);
        return v;
    }
    RunReport frame(u32 count) {
        RunReport r = h.call(0x8005DE44u, {count});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.read_word(kCurrentActor), kOwner);
        return r;
    }
};

std::vector<u32> targets(const RunReport& r, u32 only = 0) {
    std::vector<u32> t;
    for (const GuestCall& c : r.calls)
        if (!only || c.target == only) t.push_back(c.target);
    return t;
}

TEST(GameActorHelpFlock, CrushedWithinFourHundred) {
    struct Case {
        i32 dx, dz;
        u32 player_speed, state, hold;
        bool crushed;
    } cases[] = {
        {300, 99, 10, 3, 0, true}, {300, 100, 10, 3, 0, false}, {10, 0, 0, 3, 0, false},
        {10, 0, 10, 5, 0, false},  {-200, 0, 10, 1, 7, true},
    };
    for (const Case& k : cases) {
        Swarm s(1);
        const u32 m = Swarm::member(0);
        s.h.write_word(kPlayer + 52, static_cast<u32>(1000 + k.dx));
        s.h.write_word(kPlayer + 60, static_cast<u32>(2000 + k.dz));
        s.h.write_word(m + 52, 1000);
        s.h.write_word(m + 60, 2000);
        s.put16(kPlayer + 194, k.player_speed);
        s.put8(m + 132, k.state);
        s.put16(m + 372, k.hold);
        s.put16(m + 364, 100);  // a leap in flight stays up
        RunReport r = s.frame(1);
        EXPECT_EQ(s.h.read_word(0x1F800000u), static_cast<u32>(std::abs(k.dx) + std::abs(k.dz)));
        EXPECT_EQ(s.u8at(m) == 0, k.crushed) << k.dx << "/" << k.dz;
        if (!k.crushed) continue;
        EXPECT_EQ(s.u8at(m + 132), 6u);
        EXPECT_EQ(s.h.read_word(0x1F80001Cu) & 0x00FFFFFFu, 0x00FF55DFu);
        EXPECT_EQ(targets(r, kQuadSetUp).size(), 1u);
        const std::vector<u32> spawns = targets(r, kSpawn);
        ASSERT_EQ(spawns.size(), 1u);
        for (const GuestCall& c : r.calls)
            if (c.target == kSpawn) {
                EXPECT_EQ(c.args[1], 10u);
                EXPECT_EQ(c.args[3], m + 32);
            }
        EXPECT_EQ(targets(r, kSound).size(), k.hold ? 0u : 1u);
        EXPECT_EQ(s.u16at(m + 372), k.hold ? k.hold - 1u : 45u);
        EXPECT_TRUE(targets(r, 0x8005DB20u).empty());
    }
}

TEST(GameActorHelpFlock, WanderStartDrawsInOrder) {
    for (u32 r3 : {2u, 3u}) {
        Swarm s(1);
        const u32 m = Swarm::member(0);
        s.put8(m + 132, 0);
        s.randoms = {0x47, 5, r3, 0x25};
        s.put16(m + 116, 0);
        s.frame(1);
        EXPECT_EQ(s.u16at(m + 196), (0x47u & 63) - 1u);  // counted down in the same frame
        EXPECT_EQ(static_cast<i16>(s.u16at(m + 364)), r3 & 1 ? -5 : 0);
        EXPECT_EQ(s.u16at(m + 194), 0x05u + 100u);
        EXPECT_EQ(s.u8at(m + 132), 1u);
        EXPECT_EQ(static_cast<i16>(s.u16at(m + 370)), -128);
        EXPECT_TRUE(s.randoms.empty());
    }
}

TEST(GameActorHelpFlock, LeapArcLandsAndStrikesOnce) {
    {
    Swarm s(1);
    const u32 m = Swarm::member(0);
    s.put8(m + 132, 4);
    s.h.write_word(m + 56, 0);
    s.h.write_word(kPlayer + 52, 5000);  // far: no strike
    s.randoms = {0, 0};                  // speed 140, vertical speed 100
    std::vector<i32> ys;
    for (int f = 0; f < 8; ++f) {
        s.frame(1);
        ys.push_back(static_cast<i32>(s.h.read_word(m + 56)));
    }
    EXPECT_EQ(ys, (std::vector<i32>{-100, -170, -210, -220, -200, -150, -70, 0}));
    EXPECT_EQ(s.u8at(m + 132), 2u);
    }
    struct Case {
        u32 hit, after;
    } cases[] = {{2, 1}, {3, 0}, {10, 7}};
    for (const Case& k : cases) {
        Swarm t(1);
        const u32 n = Swarm::member(0);
        t.put8(n + 132, 5);
        t.put16(n + 364, 100);
        t.put16(n + 194, 150);
        t.put16(kPlayer + 136, k.hit);
        t.put16(n + 116, 0);
        RunReport r = t.frame(1);
        EXPECT_EQ(t.u16at(kPlayer + 136), k.after);
        EXPECT_EQ(t.u8at(kPlayer + 134), 100u);
        EXPECT_EQ(t.u8at(kPlayer + 138), 1u);
        EXPECT_EQ(t.u16at(n + 368), 1u);
        EXPECT_EQ(t.u16at(n + 194), 90u);
        EXPECT_EQ(t.u16at(n + 116), 1024u);
        EXPECT_EQ(targets(r, kSpawn).size(), 1u);
        r = t.frame(1);
        EXPECT_TRUE(targets(r, kSpawn).empty());  // at most once a leap
        EXPECT_EQ(t.u16at(kPlayer + 136), k.after);
    }
}

TEST(GameActorHelpFlock, PassOverMembersAndCrushedStains) {
    {
    Swarm s(3);
    s.put8(Swarm::member(1), 0);  // crushed
    s.zone = 1;
    RunReport r = s.frame(3);
    EXPECT_EQ(targets(r, kZone).size(), 3u);
    EXPECT_EQ(targets(r, kQuadDraw).size(), 1u);
    EXPECT_EQ(targets(r, kSort).size(), 2u);
    EXPECT_EQ(targets(r, kBoxes).size(), 2u);
    for (const GuestCall& c : r.calls) {
        if (c.target == kQuadDraw) {
            EXPECT_EQ(c.args[1], Swarm::member(1) + 228);
        }
        if (c.target == kBoxes) {
            EXPECT_EQ(c.args[1], 33u);
        }
        if (c.target == kSort) {
            EXPECT_EQ(c.stack_args[1], 4u);
            EXPECT_EQ(c.args[3], 0x80122000u + 8u);
        }
    }
    }
    // Out of view: nothing drawn; the game stopping members: no step.
    Swarm o(1);
    o.zone = 0;
    o.put16(0x800CAB00u, 0);
    o.h.write_word(0x1F800000u, 0x12345u);
    RunReport r = o.frame(1);
    EXPECT_TRUE(targets(r, kSort).empty());
    EXPECT_TRUE(targets(r, kRotation).empty());
    EXPECT_EQ(targets(r, kBoxes).size(), 1u);
    EXPECT_EQ(o.h.read_word(0x1F800000u), 0x12345u);
    EXPECT_EQ(o.u8at(Swarm::member(0) + 3), 0u);
}

}  // namespace
