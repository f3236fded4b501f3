// The hit pass over three entities with the real forward band reach test,
// strip test and cross products, the real square root and random number
// of the libraries, the real vector turn on the geometry unit and the real
// grey-death hit routine; the blocking test, the allocator and the part
// paint (later game code) are stubbed.
#include <gmock/gmock.h>

#include "game_low_fixture.h"
#include "geom_fixture.h"

namespace gamelowtest {
namespace {

constexpr u32 kLibTextHi = 0x8007D000u;
constexpr u32 kGrey = 0x8001271Cu, kPaint = 0x8005D3ECu;
constexpr u32 kShape = 0x80100100u;

struct Obj {
    u32 type, sub, angle, frame;
    i32 x, y, z;
    bool operator==(const Obj&) const = default;
};

TEST(HitPassIntegration, BandTargetDamageAndGreyDeath) {
    GuestHarness h;
    // One reference text over this unit and the libraries it calls.
    h.load_text(kTextLo, std::vector<u8>(kLibTextHi - kTextLo, 0));
    geomtest::plant_tables(h);
    h.set_dispatch_budget(100000);
    // The distances as the library's square root gives them.
    auto root = [&h](u32 v) {
        expect_returned(h.call(kIsqrt, {v}));
        return h.cpu().gpr[V0];
    };
    const u32 d4 = root(800u * 800u + 400u * 400u), d1 = root(1000u * 1000u);
    h.stub(kBlocked, [](CPUState& c) { c.gpr[V0] = 0; });
    std::vector<Obj> objs;
    h.stub(kSpawn, [&](CPUState& c) {
        objs.push_back(Obj{c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3], static_cast<i32>(h.read_word(kSpOffset)),
                           static_cast<i32>(h.read_word(kSpOffset + 4)), static_cast<i32>(h.read_word(kSpOffset + 8))});
    });
    u32 paints = 0;
    h.stub(kPaint, [&](CPUState&) { ++paints; });

    // Attack kind 2: the band test, the grey death, reach 400.
    h.write_word(kAreaTests + 8, kBand);
    h.write_word(kHandlers + 8, kGrey);
    h.write_word(kReach + 8, 400);
    put_actor(h, kPlayer, 0x40, 0, 0, 0);
    put16(h, kShape + 10, 100);
    // Entity 1 ahead at 1000 (type 5), entity 4 ahead and aside at (800,
    // 400) (type 6, only in the wider second band), entity 7 nearest but
    // sharing no zone with the attack.
    struct E {
        u32 index, flags, type;
        i32 x, z, hit;
    };
    for (const E e : {E{1, 0x40, 5, 1000, 0, 50}, E{4, 0x60, 6, 800, 400, 20}, E{7, 0x01, 5, 700, 0, 50}}) {
        put_actor(h, entity(e.index), e.flags, e.type, e.x, e.z, e.hit);
        h.write_word(entity(e.index) + kShape, kShape);
        put8(h, entity(e.index) + 141, 2);
        h.write_word(entity(e.index) + kParts, 0x80140000u);
    }
    put8(h, kEntityCount, 3);
    // Responses of kind 2: type 6 kills with effect 14; type 5 has effect 1.
    const u32 r6 = kResponse + 120u * 6 + 24u, r5 = kResponse + 120u * 5 + 24u;
    put16(h, r6 + 2, static_cast<u32>(-200));
    put16(h, r6 + 6, 30);
    put8(h, r6 + 8, 14);
    put8(h, r6 + 9, 5);
    put8(h, r6 + 10, 1);
    put16(h, r5 + 6, 10);
    put8(h, r5 + 8, 1);

    RunReport r = h.call(kHitPass, {3});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    const u32 target = entity(4);
    EXPECT_EQ(h.read_word(kSpBest), d4);
    EXPECT_EQ(shalf(h, target + kHitValue), -10);
    EXPECT_EQ(byte(h, target + kHitByte), (1u + 2u) | (3u << 3));
    EXPECT_EQ(h.read_word(target + kState), 3u);
    EXPECT_EQ(shalf(h, entity(1) + kHitValue), 50);
    EXPECT_EQ(byte(h, entity(1) + kHitByte), 0u);
    const u32 a = 2048, f = target + 32;
    EXPECT_EQ(objs, (std::vector<Obj>{{14, 5, a, f, 0, -200, 0}, {9, 13, a, f, 0, -200, 0}, {14, 3, a, f, 0, -700, 0},
                                      {9, 13, a, f, 0, -700, 0}, {14, 6, a, f, -100, 0, -300}, {9, 13, a, f, -100, 0, -300},
                                      {14, 6, a, f, 100, 0, 300}, {9, 13, a, f, 100, 0, 300}}));
    EXPECT_EQ(paints, 2u);
    EXPECT_EQ(h.read_word(kCurrentActor), target);

    // The next pass: entity 4 is still reacting, entity 1 is hit.
    objs.clear();
    r = h.call(kHitPass, {3});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(h.read_word(kSpBest), d1);
    EXPECT_EQ(shalf(h, entity(1) + kHitValue), 40);
    EXPECT_EQ(byte(h, entity(1) + kHitByte), 2u | (3u << 3));
    EXPECT_EQ(h.read_word(entity(1) + kState), 2u);
    EXPECT_TRUE(objs.empty());
}

}  // namespace
}  // namespace gamelowtest
