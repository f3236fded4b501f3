// The condition opcodes: the item count condition over an ItemList with
// the total seeded in a2 and the game's rule and comparison tables, the
// contact counter condition over counters and selectors, and the
// distance, facing and held-button conditions.
#include <gmock/gmock.h>

#include <vector>

#include "game_room_fixture.h"

namespace groomtest {
namespace {

constexpr u32 kItemCond = 0x8004743Cu, kCounterCond = 0x80048398u;
constexpr u32 kHeldCond = 0x800484ECu, kDistCond = 0x800486CCu, kFacingCond = 0x800487F8u;
constexpr u32 kScript = 0x80120000u;

// Runs a handler on the instruction; returns v0 (script pointer checked).
u32 run(GuestHarness& h, u32 fn, const std::vector<u8>& insn, std::vector<u32> args = {}) {
    put_bytes(h, kScript, insn);
    h.write_word(kScriptPtr, kScript);
    const RunReport r = h.call(fn, std::move(args));
    expect_returned(r);
    EXPECT_EQ(h.read_word(kScriptPtr), kScript + insn.size());
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    return h.cpu().gpr[V0];
}

TEST(ItemCountCondition, RulesComparisonsAndSeededTotal) {
    constexpr u32 kList = 0x80150000u;
    constexpr u32 rules[9] = {0x800474CCu, 0x800474D8u, 0x800474E4u, 0x80047504u, 0x80047510u,
                              0x80047544u, 0x8004754Cu, 0x800474CCu, 0x800474D8u};
    constexpr u32 cmps[6] = {0x800475A0u, 0x800475ACu, 0x800475B4u, 0x800475C0u, 0x800475C8u, 0x800475D4u};
    struct Case {
        const char* what;
        std::vector<u8> items;  // id, count pairs
        u8 kind;
        u32 a2;
        u8 sel, v;
        u32 result;
    };
    const Case cases[] = {
        {"empty list, not equal", {}, 10, 0, 5, 0, 0},
        {"empty list, less than", {}, 10, 0, 3, 9, 0},
        {"id 2 added onto the entered a2", {2, 5, 3, 7, 2, 1}, 10, 100, 0, 106, 1},
        {"id 2 sum greater", {2, 5, 3, 7, 2, 1}, 10, 100, 1, 105, 1},
        {"id 2 sum not greater", {2, 5, 3, 7, 2, 1}, 10, 100, 1, 106, 0},
        {"match K replaces the total", {2, 5, 10, 40, 2, 1}, 10, 0, 0, 41, 1},
        {"match K - 11 replaces the total", {6, 3, 2, 9, 6, 4}, 13, 0, 2, 13, 1},
        {"ids 4 and 5", {4, 1, 5, 2, 6, 4}, 12, 0, 4, 3, 1},
        {"ids 7 to 9", {7, 1, 8, 2, 9, 4, 10, 8}, 14, 0, 0, 7, 1},
        {"every entry: the last count", {1, 7, 2, 8, 3, 9}, 15, 0, 0, 9, 1},
        {"rule counting nothing", {1, 7, 2, 8}, 16, 0, 5, 3, 0},
        {"kind below 10 counts nothing", {9, 3, 2, 3}, 9, 0, 5, 0, 0},
        {"kind above 18 counts nothing", {19, 3, 8, 3}, 19, 0, 5, 0, 0},
        {"selector 6", {2, 5}, 10, 0, 6, 5, 0},
        {"32-bit total greater than 255", {2, 200, 2, 200}, 10, 0, 1, 255, 1},
        {"32-bit total not its low byte", {2, 200, 2, 200}, 10, 0, 0, 144, 0},
        {"not equal", {3, 5}, 11, 0, 5, 4, 1},
        {"at most", {3, 5}, 18, 0, 4, 5, 1},
        {"less than", {3, 5}, 18, 0, 3, 5, 0},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        prepare(h);
        for (u32 k = 0; k < 9; ++k) h.write_word(0x80010738u + 4 * k, rules[k]);
        for (u32 k = 0; k < 6; ++k) h.write_word(0x80010760u + 4 * k, cmps[k]);
        put_bytes(h, kList, c.items);
        h.write_word(0x800BAC20u, kList);
        put8(h, 0x800C8667u, static_cast<u32>(c.items.size() / 2));
        EXPECT_EQ(run(h, kItemCond, {0x30, c.kind, c.sel, c.v}, {0, 0, c.a2, 0}), c.result) << c.what;
    }
}

TEST(ContactCounterCondition, CountersBySelector) {
    constexpr u32 kRec = 0x80112000u;
    const u32 cmps[6] = {0x800483E8u, 0x80048414u, 0x8004843Cu, 0x80048460u, 0x80048488u, 0x800484B4u};
    struct Case {
        u32 counter;
        u8 v;
        u32 results[7];  // selectors 0 to 6
    };
    for (const Case c : {Case{0, 0, {1, 0, 1, 0, 1, 0, 0}}, Case{300, 255, {0, 1, 1, 0, 0, 1, 0}},
                         Case{300, 44, {0, 1, 1, 0, 0, 1, 0}}, Case{5, 9, {0, 0, 0, 1, 1, 1, 0}},
                         Case{9, 9, {1, 0, 1, 0, 1, 0, 0}}}) {
        GuestHarness h;
        prepare(h);
        for (u32 k = 0; k < 6; ++k) h.write_word(0x800107D8u + 4 * k, cmps[k]);
        h.write_word(kObjList + 4 * 4, kRec);
        put16(h, kRec + 134, c.counter);
        for (u8 sel = 0; sel < 7; ++sel)
            EXPECT_EQ(run(h, kCounterCond, {0x31, 4, sel, c.v}), c.results[sel]) << c.counter << " " << int(sel);
    }
}

TEST(PlayerConditions, Distance) {
    constexpr u32 kIsqrt = 0x8006BD74u;
    struct Case {
        u8 kind, t;
        i32 tx, tz, ty;
        u16 limit;
        u32 result;
    };
    const Case cases[] = {
        {0, 2, 1000, 2000, 0, 0, 1},      // on the player
        {0, 2, 1003, 2004, 0, 5, 1},      // root 5 = D
        {0, 2, 1003, 2004, 0, 4, 0},      // root D + 1
        {0, 0, 997, 1996, -9000, 5, 1},   // entry 0, height ignored
        {1, 3, 1000, 2000 - 300, 0, 300, 1},
        {2, 1, 1000 + 400, 2000, 0, 399, 0},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        prepare(h);
        h.write_word(kPlayer + 52, 1000);
        h.write_word(kPlayer + 56, 77);
        h.write_word(kPlayer + 60, 2000);
        u32 x_at = 0;
        if (c.kind == 0) {
            x_at = kEntities + 52 + kActorSize * c.t;
        } else {
            const u32 rec = 0x80112000u + 0x100u * c.t;
            h.write_word((c.kind == 1 ? kObjList : kObjList2) + 4 * c.t, rec);
            x_at = rec + 52;
        }
        h.write_word(x_at, static_cast<u32>(c.tx));
        h.write_word(x_at + 4, static_cast<u32>(c.ty));
        h.write_word(x_at + 8, static_cast<u32>(c.tz));
        u32 squared = 0;
        h.stub(kIsqrt, [&](CPUState& cpu) {
            EXPECT_EQ(h.read_word(kScriptPtr), kScript + 6);
            squared = cpu.gpr[A0];
            u32 r = 0;
            while ((r + 1) * (r + 1) <= squared) ++r;
            cpu.gpr[V0] = r;
        });
        EXPECT_EQ(run(h, kDistCond, {0x32, 0xEE, c.kind, c.t, u8(c.limit), u8(c.limit >> 8)}), c.result)
            << int(c.kind) << " " << c.limit;
        const i64 dx = 1000 - c.tx, dz = 2000 - c.tz;
        EXPECT_EQ(squared, static_cast<u32>(dx * dx + dz * dz));
    }
    // A kind of 3 or more reads the point the a1 it was entered with
    // addresses; the squares and their sum wrap in 32 bits.
    GuestHarness h;
    prepare(h);
    h.write_word(kPlayer + 52, 0x7FFFFFFFu);
    h.write_word(kPlayer + 60, 0);
    h.write_word(0x80160000u, 0x80000000u);
    h.write_word(0x80160008u, 0x10000u);
    u32 squared = 0;
    h.stub(kIsqrt, [&](CPUState& cpu) {
        squared = cpu.gpr[A0];
        cpu.gpr[V0] = 0;
    });
    EXPECT_EQ(run(h, kDistCond, {0x32, 0, 3, 0, 0, 0}, {0, 0x80160000u}), 1u);
    EXPECT_EQ(squared, 1u);  // (-1)^2 + 2^32 mod 2^32
}

TEST(PlayerConditions, FacingRange) {
    struct Case {
        u16 l, hi, facing;
        u32 result;
    };
    for (const Case c : {Case{1024, 2048, 1024, 1}, Case{1024, 2048, 2048, 1}, Case{1024, 2048, 1023, 0},
                         Case{1024, 2048, 2049, 0}, Case{3000, 1000, 3000, 0}, Case{3000, 1000, 500, 0},
                         Case{700, 700, 700, 1}, Case{700, 700, 701, 0}, Case{0, 0xFFFF, 0x8000, 1}}) {
        GuestHarness h;
        prepare(h);
        put16(h, kPlayer + 116, c.facing);
        EXPECT_EQ(run(h, kFacingCond, {0x33, 0xEE, u8(c.l), u8(c.l >> 8), u8(c.hi), u8(c.hi >> 8)}), c.result)
            << c.l << " " << c.hi << " " << c.facing;
    }
}

TEST(PlayerConditions, HeldButtons) {
    struct Case {
        u8 invert;
        u16 mask, held;
        u32 result;
    };
    for (const Case c : {Case{0, 0x30, 0x30, 0x30}, Case{0, 0x30, 0x11, 0x10}, Case{0, 0x30, 0x0F, 0},
                         Case{1, 0x30, 0x0F, 1}, Case{0x80, 0x30, 0x20, 0}, Case{0xFF, 0x30, 0x40, 1},
                         Case{0, 0, 0xFFFF, 0}, Case{1, 0, 0xFFFF, 1}}) {
        GuestHarness h;
        prepare(h);
        put16(h, 0x800C8680u, c.held);
        EXPECT_EQ(run(h, kHeldCond, {0x34, c.invert, u8(c.mask), u8(c.mask >> 8)}), c.result)
            << int(c.invert) << " " << c.mask << " " << c.held;
    }
}

}  // namespace
}  // namespace groomtest
