// The hit reaction handlers: effect objects at the hit entity, death rows,
// grey and olive paints and the red tint, with the allocator and the part
// routines stubbed.
#include <gmock/gmock.h>

#include <array>
#include <ostream>

#include "game_low_fixture.h"

namespace gamelowtest {
namespace {

constexpr u32 kGrey = 0x8001271Cu, kRed = 0x80012C20u, kOlive = 0x8001305Cu, kGreyRed = 0x8001338Cu;
constexpr u32 kPaint = 0x8005D3ECu, kTint = 0x8005D1DCu;
constexpr u32 kPartList = 0x8008B1C4u;
constexpr u32 kBlock = 0x80140000u;
constexpr u32 kPrevActor = 0x800C5800u;

struct Obj {
    u32 type, sub;
    i32 x, y, z;
    bool operator==(const Obj&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Obj& b) {
    return o << "(" << b.type << "," << b.sub << " @" << b.x << "," << b.y << "," << b.z << ")";
}

struct Handler {
    GuestHarness h;
    std::vector<Obj> objs;
    std::vector<std::array<u32, 4>> paints;
    std::vector<u32> tints;
    u32 ent = entity(6);
    u32 type;

    Handler(u32 type_, i32 hit_value, u32 effect, u32 parts = 3) : type(type_) {
        prepare(h);
        h.stub(kSpawn, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A2], 2048u + 1000u - 400u);
            EXPECT_EQ(c.gpr[A3], ent + 32u);
            EXPECT_EQ(h.read_word(c.gpr[SP] + 16), kSpOffset);
            objs.push_back(Obj{c.gpr[A0], c.gpr[A1], static_cast<i32>(h.read_word(kSpOffset)),
                               static_cast<i32>(h.read_word(kSpOffset + 4)),
                               static_cast<i32>(h.read_word(kSpOffset + 8))});
        });
        h.stub(kPaint, [this](CPUState& c) { paints.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}); });
        h.stub(kTint, [this](CPUState& c) {
            EXPECT_EQ(h.read_word(kCurrentActor), ent);
            EXPECT_EQ((std::array<u32, 3>{c.gpr[A1], c.gpr[A2], c.gpr[A3]}), (std::array<u32, 3>{30, 2, 3}));
            tints.push_back(c.gpr[A0]);
        });
        put_actor(h, kPlayer, 0, 0, 0, 0);
        put16(h, kPlayer + kFacing, 1000);
        put_actor(h, ent, 0x40, type, 0, 0, hit_value);
        put16(h, ent + kFacing, 400);
        put8(h, ent + 141, parts);
        h.write_word(ent + kParts, kBlock);
        h.write_word(kCurrentActor, kPrevActor);
        h.write_word(kSpType, type);
        h.write_word(kSpKind, 2);
        h.write_word(kSpEffect, effect);
        h.write_word(kSpSub, 5);
        h.write_word(kSpOffset, 10);
        h.write_word(kSpOffset + 4, 20);
        h.write_word(kSpOffset + 8, 30);
    }
    u32 entry() const { return kResponse + 120u * type + 24u; }
    void entry_x(i16 x) { put16(h, entry(), static_cast<u16>(x)); }
    RunReport run(u32 fn) { return h.call(fn, {ent}); }
    u32 part(i32 i) const { return kBlock + static_cast<u32>(i) * 124u; }
};

// Every handler does nothing at all for effect code 1.
TEST(HitHandlers, EffectCodeOneDoesNothing) {
    for (const u32 fn : {kGrey, kRed, kOlive, kGreyRed}) {
        Handler t(6, -5, 1);
        const RunReport r = t.run(fn);
        expect_returned(r);
        EXPECT_TRUE(r.calls.empty()) << std::hex << fn;
        EXPECT_EQ(t.h.read_word(kCurrentActor), kPrevActor);
        EXPECT_EQ(t.h.read_word(kSpCounter), 0u);
    }
}

struct GreyCase {
    u32 type;
    i32 hit;
    u32 effect;
    i16 entry_x;
    std::vector<Obj> objs;
    bool painted;
};

class GreyDeath : public testing::TestWithParam<GreyCase> {};

TEST_P(GreyDeath, ObjectsAndPaint) {
    const GreyCase& c = GetParam();
    Handler t(c.type, c.hit, c.effect);
    t.entry_x(c.entry_x);
    const RunReport r = t.run(kGrey);
    expect_returned(r);
    EXPECT_EQ(t.objs, c.objs);
    EXPECT_EQ(t.paints.size(), c.painted ? 3u : 0u);
    EXPECT_EQ(t.h.read_word(kCurrentActor), c.painted ? t.ent : kPrevActor);
}

const Obj kFirst{14, 5, 10, 20, 30}, kSmoke{9, 13, 10, 20, 30};
const Obj kLow{14, 3, 10, -480, 30}, kLowSmoke{9, 13, 10, -480, 30};

INSTANTIATE_TEST_SUITE_P(
    Cases, GreyDeath,
    testing::Values(GreyCase{5, 0, 14, 0, {kFirst, kSmoke, kLow, kLowSmoke}, false},
                    GreyCase{7, 0, 14, 0, {kFirst, kSmoke}, false},
                    GreyCase{7, -1, 14, 0, {kFirst, kSmoke}, true},
                    GreyCase{5, -1, 9, 0, {kFirst, kSmoke, kLow, kLowSmoke}, false},
                    GreyCase{8, -1, 14, 0,
                             {kFirst, kSmoke, {14, 6, -100, 0, -300}, {9, 13, -100, 0, -300}, {14, 6, 100, 0, 300},
                              {9, 13, 100, 0, 300}},
                             true},
                    GreyCase{6, -1, 14, 150,
                             {kFirst, kSmoke, kLow, kLowSmoke, {14, 6, -100, 0, -300}, {9, 13, -100, 0, -300},
                              {14, 6, 100, 0, 300}, {9, 13, 100, 0, 300}, {14, 6, -100, -1000, -300},
                              {9, 13, -100, -1000, -300}, {14, 6, 100, -1000, 300}, {9, 13, 100, -1000, 300}},
                             true}));

// The offset adjustment: entry x 150 with the player's zone bit 0x20.
TEST(HitHandlers, OffsetAdjustment) {
    struct Case {
        i16 entry_x;
        u32 flags;
        i32 part1_y, y;
    };
    for (const Case c : {Case{150, 0x20, -1000, 1020}, Case{150, 0x20, -999, -300}, Case{150, 0x40, -1000, 20},
                         Case{149, 0x20, -1000, 20}}) {
        Handler t(5, 10, 14);
        t.entry_x(c.entry_x);
        put8(t.h, kPlayer + kFlags, c.flags);
        t.h.write_word(kBlock + 216, static_cast<u32>(c.part1_y));
        t.h.write_word(kSpOffset, static_cast<u32>(c.entry_x));
        expect_returned(t.run(kGrey));
        ASSERT_FALSE(t.objs.empty());
        EXPECT_EQ(t.objs[0].y, c.y) << c.entry_x << " " << c.flags << " " << c.part1_y;
    }
}

TEST(HitHandlers, PaintOrderAndEntityTypeZero) {
    {
        Handler t(0, -1, 14, 2);
        expect_returned(t.run(kGrey));
        using P = std::array<u32, 4>;
        EXPECT_EQ(t.paints, (std::vector<P>{P{t.part(1), 0x202020, 0x101010, 0x303030}, P{t.part(1), 0x202020, 0x101010, 0x0A0A0A},
                                            P{t.part(0), 0x202020, 0x101010, 0x303030}, P{t.part(0), 0x202020, 0x101010, 0x0A0A0A}}));
        EXPECT_EQ(t.h.read_word(kSpCounter), 0xFFFFFFFFu);
    }
    Handler none(7, -1, 14, 0);
    expect_returned(none.run(kGrey));
    EXPECT_TRUE(none.paints.empty());
    EXPECT_EQ(none.h.read_word(kCurrentActor), none.ent);
    EXPECT_EQ(none.h.read_word(kSpCounter), 0xFFFFFFFFu);
}

TEST(HitHandlers, OliveDeath) {
    struct Case {
        u32 type;
        i32 hit;
        u32 effect;
        size_t objs;
        bool painted;
    };
    for (const Case c : {Case{6, 0, 9, 3, false}, Case{6, -1, 14, 3, false}, Case{6, -1, 9, 7, true},
                         Case{8, -1, 9, 3, true}}) {
        Handler t(c.type, c.hit, c.effect);
        expect_returned(t.run(kOlive));
        ASSERT_EQ(t.objs.size(), c.objs);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(t.objs[i], (Obj{9, 0, 10, 20, 30}));
        if (c.objs == 7) {
            EXPECT_EQ(std::vector<Obj>(t.objs.begin() + 3, t.objs.end()),
                      (std::vector<Obj>{{9, 0, -100, 0, -300}, {9, 1, -100, 0, -300}, {9, 0, 100, 0, 300}, {9, 1, 100, 0, 300}}));
        }
        EXPECT_EQ(t.paints.size(), c.painted ? 3u : 0u);
        if (c.painted) { EXPECT_EQ(t.paints[0], (std::array<u32, 4>{t.part(2), 0x004040, 0x001010, 0x003030})); }
        if (!c.painted) { EXPECT_EQ(t.h.read_word(kSpCounter), 0xFFFFFFFFu); }
    }
}

struct RedCase {
    u32 type;
    i32 hit;
    u32 effect;
    u32 row0;
    u32 flags, flags2, damage;
    u32 parts;
    size_t objs;
    std::vector<i32> tinted;  // part indices, or row bytes when negative below -100
};

TEST(HitHandlers, RedTint) {
    const u8 row[6] = {4, 9, 3, 8, 2, 7};
    for (const RedCase& c : {RedCase{8, -1, 0, 4, 0, 0, 0, 7, 3, {}}, RedCase{6, 0, 0, 4, 0, 0, 0, 7, 6, {}},
                             RedCase{6, -1, 1, 4, 0, 0, 0, 7, 0, {}}, RedCase{6, -1, 0, 0, 0, 0, 0, 7, 6, {}},
                             RedCase{6, -1, 0, 4, 0, 0, 0, 7, 9, {7, 2, 8, 3, 9, 4}},
                             RedCase{6, -1, 0, 4, 0x20, 0, 0, 7, 9, {6, 5, 4, 3, 2}},
                             RedCase{6, -1, 0, 4, 0x20, 2, 1, 7, 9, {7, 2, 8, 3, 9, 4}},
                             RedCase{6, -1, 0, 4, 0x20, 2, 2, 7, 9, {6, 5, 4, 3, 2}},
                             RedCase{6, -1, 0, 4, 0x20, 0, 0, 3, 9, {2, 1, 0, -1, -2}}}) {
        Handler t(c.type, c.hit, c.effect, c.parts);
        u8 r6[6];
        std::copy(row, row + 6, r6);
        r6[0] = static_cast<u8>(c.row0 ? row[0] : 0);
        t.h.write_ram(kPartList + 6 * c.type, r6, 6);
        put8(t.h, kPlayer + kFlags, c.flags);
        put8(t.h, t.ent + 2, c.flags2);
        put16(t.h, t.entry() + 6, c.damage);
        const RunReport r = t.run(kRed);
        expect_returned(r);
        ASSERT_EQ(t.objs.size(), c.objs) << c.type << " " << c.flags;
        if (c.objs >= 3) {
            EXPECT_EQ(std::vector<Obj>(t.objs.begin(), t.objs.begin() + 3),
                      (std::vector<Obj>{{14, 7, 10, 20, 30}, {9, 13, 10, 20, 30}, {9, 13, 10, 20, 30}}));
        }
        if (c.objs >= 6) { EXPECT_EQ(t.objs[5], (Obj{9, 13, 10, -180, 30})); }
        if (c.objs == 9) { EXPECT_EQ(t.objs[8], (Obj{9, 13, 10, -500, 30})); }
        std::vector<u32> want;
        for (i32 i : c.tinted) want.push_back(t.part(i));
        EXPECT_EQ(t.tints, want);
        EXPECT_EQ(t.h.read_word(kCurrentActor), kPrevActor);
        if (!c.tinted.empty()) {
            EXPECT_EQ(t.h.read_word(kSpBefore), (c.damage & 1) * (c.flags2 & 2));
        }
    }
}

// Effect code 2 on a killing hit: no death rows nor grey paint, then the
// red tint routine's every-hit objects; effect code 0: both death paths.
TEST(HitHandlers, GreyThenRed) {
    {
        Handler t(6, -1, 2);
        expect_returned(t.run(kGreyRed));
        EXPECT_EQ(t.objs.size(), 4u + 6u);
        EXPECT_EQ(t.objs[4], (Obj{14, 7, 10, -480, 30}));
        EXPECT_TRUE(t.paints.empty());
        EXPECT_TRUE(t.tints.empty());
    }
    {
        Handler t(6, 5, 0);
        expect_returned(t.run(kGreyRed));
        EXPECT_EQ(t.objs.size(), 4u + 6u);
        EXPECT_TRUE(t.paints.empty());
    }
    {
        Handler t(6, -1, 0);
        const u8 row[6] = {1, 2, 0, 1, 2, 0};
        t.h.write_ram(kPartList + 36, row, 6);
        expect_returned(t.run(kGreyRed));
        EXPECT_EQ(t.objs.size(), 4u + 4u + 9u);
        EXPECT_EQ(t.objs[8], (Obj{14, 7, 100, 0, 300}));
        EXPECT_EQ(t.paints.size(), 3u);
        EXPECT_EQ(t.tints.size(), 6u);
        EXPECT_EQ(t.h.read_word(kCurrentActor), t.ent);
    }
}

}  // namespace
}  // namespace gamelowtest
