// The line-of-sight test over one room's collision boxes on the real
// geometry unit and GTE, and the aim target choice and advance over the
// entity array with a scripted line of sight.
#include <gmock/gmock.h>

#include <set>

#include "game_hand_fixture.h"

namespace ghandtest {
namespace {

constexpr u32 kLos = 0x8003DA14u, kChoice = 0x8003D5B4u, kAdvance = 0x8003D860u;
constexpr u32 kRoom = 0x80100000u, kHeader = 0x80100100u, kBoxes = 0x80100200u;
constexpr u32 kOffset = 0x80100400u;

struct Box {
    u16 x1, z1, x2, z2, kind, flags;
};

struct Los : Unit {
    Los(i32 px, i32 pz, const std::vector<Box>& boxes) {
        h.write_word(kRoomData, kRoom);
        h.write_word(kRoom + 76u, kHeader);
        h.write_word(kHeader + 4u, kBoxes);
        h.write_word(kHeader + 20u, kBoxes + 12u * static_cast<u32>(boxes.size()));
        for (size_t i = 0; i < boxes.size(); ++i) h.write_ram(kBoxes + 12u * static_cast<u32>(i), &boxes[i], 12);
        h.write_word(P(kX), static_cast<u32>(px));
        h.write_word(P(kZ), static_cast<u32>(pz));
    }
    u32 test(i32 dx, i32 dz) {
        h.write_word(kOffset, static_cast<u32>(dx));
        h.write_word(kOffset + 4u, 0x12345u);
        h.write_word(kOffset + 8u, static_cast<u32>(dz));
        return call(kLos, {kOffset});
    }
};

TEST(GameHandLos, OneBoxCases) {
    struct Row {
        const char* what;
        i32 px, pz, dx, dz;
        u16 z1, kind, flags;
        u32 v0, flags_after;
    };
    const Row rows[] = {
        {"through the box", 0, 1350, 3600, 0, 900, 0, 0x300, 1, 0x300},
        {"below the box", 0, 0, 3600, 0, 900, 0, 0x300, 0, 0x300},
        {"along the edge through a corner", 0, 0, 3600, 0, 0, 0, 0x300, 1, 0x300},
        {"target short of the diagonals' crossing", 0, 1350, 1260, 0, 900, 0, 0x300, 0, 0x300},
        {"player inside", 1260, 1350, 3600, 0, 900, 0, 0x300, 1, 0x300},
        {"offset within one unit", 0, 1350, 17, -17, 900, 0, 0x300, 0, 0x300},
        {"bit 0x200 clear", 0, 1350, 3600, 0, 900, 0, 0x100, 0, 0x100},
        {"other flag bits dropped", 0, 1350, 3600, 0, 900, 0, 0xFF37, 1, 0x300},
        {"kind 4", 0, 1350, 3600, 0, 900, 4, 0x300, 0, 0x300},
        {"kind 5", 0, 1350, 3600, 0, 900, 5, 0x300, 0, 0x300},
        {"kind 6", 0, 1350, 3600, 0, 900, 6, 0x300, 1, 0x300},
    };
    for (const Row& r : rows) {
        Los t(r.px, r.pz, {{900, r.z1, 1800, 1800, r.kind, r.flags}});
        EXPECT_EQ(t.test(r.dx, r.dz), r.v0) << r.what;
        EXPECT_EQ(half(t.h, kBoxes + 10u), r.flags_after) << r.what;
        EXPECT_EQ(t.h.read_word(kSp2C), kBoxes + 12u) << r.what;
    }
}

TEST(GameHandLos, NoBoxesAndTheFirstBlockingBox) {
    {
        Los t(0, 1350, {});
        RunReport r;
        EXPECT_EQ(t.call(kLos, {kOffset}, &r), 0u);
        EXPECT_EQ(t.h.read_word(kSp2C), kBoxes);
        EXPECT_TRUE(r.calls.empty());
    }
    {
        // Two boxes across the line: the first answers, the second keeps its flags.
        Los t(0, 1350, {{900, 900, 1800, 1800, 0, 0xFF37}, {2000, 900, 2500, 1800, 0, 0xFF37}});
        EXPECT_EQ(t.test(3600, 0), 1u);
        EXPECT_EQ(half(t.h, kBoxes + 10u), 0x300u);
        EXPECT_EQ(half(t.h, kBoxes + 22u), 0xFF37u);
    }
}

// Entities for the target tests, placed by their offset from the player;
// the line of sight is scripted by the offset's x.
struct Ent {
    u32 slot;
    i32 dx, dz, y = -5;
    u32 type = 1, b2 = 0, b3 = 1;
    i32 value = 5;
    bool active = true;
};
constexpr i32 kPx = 1000, kPz = 2000;

struct Aim : Unit {
    std::set<i32> blocked;  // offsets x whose line is blocked
    Aim(const std::vector<Ent>& ents, u32 count, u32 weapon = 2) {
        for (const Ent& e : ents) {
            put_byte(h, E(e.slot, kFlags), e.active ? 1u : 0u);
            put_byte(h, E(e.slot, kType), e.type);
            put_byte(h, E(e.slot, kWeapon), e.b2);
            put_byte(h, E(e.slot, kFlags3), e.b3);
            put_half(h, E(e.slot, kHitValue), static_cast<u32>(e.value));
            h.write_word(E(e.slot, kX), static_cast<u32>(kPx + e.dx));
            h.write_word(E(e.slot, kY), static_cast<u32>(e.y));
            h.write_word(E(e.slot, kZ), static_cast<u32>(kPz + e.dz));
        }
        put_byte(h, kEntityCount, count);
        put_byte(h, P(kWeapon), weapon);
        h.write_word(P(kX), static_cast<u32>(kPx));
        h.write_word(P(kZ), static_cast<u32>(kPz));
        stub_ret(kFnSide, 0);
        h.stub(kLos, [this](CPUState& c) {
            const i32 dx = static_cast<i32>(h.read_word(c.gpr[4]));
            c.gpr[2] = blocked.count(dx) ? 0x101u : 0x100u;  // only the low byte counts
        });
    }
};

Ent ent(u32 slot, i32 dx, i32 y = -5, i32 dz = 0) { return Ent{slot, dx, dz, y}; }
template <class F>
Ent with(Ent n, F f) {
    f(n);
    return n;
}

TEST(GameHandAim, TargetChoice) {
    struct Row {
        const char* what;
        std::vector<Ent> ents;
        u32 count, weapon;
        std::set<i32> blocked;
        u32 v0, target;
    };
    const Row rows[] = {
        {"count 0", {ent(3, 5000)}, 0, 2, {}, 0, E(0, 0)},
        {"inactive slots pass", {with(ent(2, 4000), [](Ent& n) { n.active = false; }), ent(7, 9000)}, 1, 2, {}, 1, E(7, 0)},
        {"nearest", {ent(1, 6000), ent(2, -4000), ent(3, 5000)}, 3, 2, {}, 1, E(2, 0)},
        {"tie: the lower slot", {ent(4, 3000), ent(5, 0, -5, 3000)}, 2, 2, {}, 1, E(4, 0)},
        {"y <= 0 wins over a nearer y > 0", {ent(1, 3000, 10), ent(5, 9000, 0)}, 2, 2, {}, 1, E(5, 0)},
        {"weapon 1 takes the nearest", {ent(1, 3000, 10), ent(5, 9000, 0)}, 2, 1, {}, 1, E(1, 0)},
        {"only y > 0", {ent(1, 3000, 10), ent(2, 2500, 10)}, 2, 2, {}, 1, E(2, 0)},
        {"type 18 qualifies", {with(ent(1, 3000), [](Ent& n) { n.type = 18; })}, 1, 2, {}, 1, E(1, 0)},
        {"type 19 does not", {with(ent(1, 3000), [](Ent& n) { n.type = 19; })}, 1, 2, {}, 0, E(0, 0)},
        {"+136 = 0 qualifies", {with(ent(1, 3000), [](Ent& n) { n.value = 0; })}, 1, 2, {}, 1, E(1, 0)},
        {"+136 = -1 does not", {with(ent(1, 3000), [](Ent& n) { n.value = -1; })}, 1, 2, {}, 0, E(0, 0)},
        {"+2 0x40 excludes", {with(ent(1, 3000), [](Ent& n) { n.b2 = 0x40; })}, 1, 2, {}, 0, E(0, 0)},
        {"+2 0x3F does not", {with(ent(1, 3000), [](Ent& n) { n.b2 = 0x3F; })}, 1, 2, {}, 1, E(1, 0)},
        {"+3 = 0 excludes", {with(ent(1, 3000), [](Ent& n) { n.b3 = 0; })}, 1, 2, {}, 0, E(0, 0)},
        {"blocked nearest passed over", {ent(1, 3000), ent(2, 7000)}, 2, 2, {3000}, 1, E(2, 0)},
    };
    for (const Row& r : rows) {
        Aim t(r.ents, r.count, r.weapon);
        t.blocked = r.blocked;
        t.h.write_word(P(kTarget), 0xDEADu);
        EXPECT_EQ(t.call(kChoice), r.v0) << r.what;
        EXPECT_EQ(t.h.read_word(P(kTarget)), r.target) << r.what;
    }
}

TEST(GameHandAim, TargetAdvance) {
    struct Row {
        const char* what;
        std::vector<Ent> ents;
        u32 current, count;
        u32 v0, target;
    };
    const Row rows[] = {
        {"wraps after slot 29", {ent(2, 100), ent(29, 200)}, 29, 2, 1, E(2, 0)},
        {"from slot 0 starts at slot 1", {ent(0, 100), ent(1, 200), ent(5, 300)}, 0, 3, 1, E(1, 0)},
        {"only the current one qualifies", {ent(6, 100)}, 6, 1, 1, E(6, 0)},
        {"count 0", {ent(6, 100)}, 6, 0, 0, E(6, 0)},
        {"a failing entry uses up the count", {ent(1, 100), with(ent(3, 200), [](Ent& n) { n.b3 = 0; }), ent(4, 300)},
         1, 1, 0, E(1, 0)},
    };
    for (const Row& r : rows) {
        Aim t(r.ents, r.count);
        t.h.write_word(P(kTarget), E(r.current, 0));
        EXPECT_EQ(t.call(kAdvance), r.v0) << r.what;
        EXPECT_EQ(t.h.read_word(P(kTarget)), r.target) << r.what;
    }
}

TEST(GameHandAim, AdvanceFromAnAddressThatIsNoSlotNeverEnds) {
    // The slot search has no end but a match: it runs until the cycle budget.
    Aim t({ent(1, 100)}, 1);
    t.h.write_word(P(kTarget), 0x800C0000u);
    t.h.set_cycle_budget(300000);
    const RunReport r = t.h.call(kAdvance);
    EXPECT_EQ(r.stop, Stop::CycleBudget);
    EXPECT_GT(r.irq_check_count, 1000u);  // every pass ends at a block exit
    EXPECT_EQ(t.h.read_word(P(kTarget)), 0x800C0000u);
}

}  // namespace
}  // namespace ghandtest
