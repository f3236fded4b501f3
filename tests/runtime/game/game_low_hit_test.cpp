// The attack hit test, its radius and distance-flag tests, and the hit
// pass of the player's attacks, run through the dispatcher with their
// callees stubbed.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "game_low_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gamelowtest {
namespace {

// ---------------------------------------------------------------------------
// Attack hit test
// ---------------------------------------------------------------------------

struct HitTestCase {
    u32 entity0_type;
    u32 random1, random2;
    i32 hit_before, hit_after;
    u32 random_calls;
    bool status;
};

class HitTestPlayer : public testing::TestWithParam<HitTestCase> {};

TEST_P(HitTestPlayer, DamageStateAndStatus) {
    const HitTestCase& c = GetParam();
    GuestHarness h;
    prepare(h);
    put_actor(h, kPlayer, 0, 0, 1000, 2000, c.hit_before);
    put8(h, entity(0) + kType, c.entity0_type);
    u32 n = 0;
    h.stub(kRandom, [&](CPUState& cpu) { cpu.gpr[V0] = n++ == 0 ? c.random1 : c.random2; });
    h.stub(kBlocked, [](CPUState& cpu) { cpu.gpr[V0] = 0; });
    // The point 300, 400 away: distance 500 inside radius 501.
    const RunReport r = h.call(kHitTest, {501, 0x10000u + 700u, static_cast<u32>(1600)});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(calls_to(r, kRandom), c.random_calls);
    EXPECT_EQ(shalf(h, kPlayer + kHitValue), c.hit_after);
    EXPECT_EQ(byte(h, kPlayer + kHitByte), 1u);
    if (c.hit_after < 0) {
        EXPECT_EQ(h.read_word(kPlayer + kState), 3u);
    } else {
        EXPECT_EQ(byte(h, kPlayer + kState), 2u);
        EXPECT_EQ(byte(h, kPlayer + kState + 1), 0u);
        EXPECT_EQ(byte(h, kPlayer + kSub), 100u);
        EXPECT_EQ(byte(h, kPlayer + kSub + 1), 0u);
    }
    EXPECT_EQ(byte(h, kPlayer + 220), c.status ? 2u : 0u);
    EXPECT_EQ(byte(h, kPlayer + 372), c.status ? 150u : 0u);
    EXPECT_EQ(h.read_word(kSpBest), 501u);
    // The blocking test was given the player's position.
    ASSERT_EQ(calls_to(r, kBlocked), 1u);
    EXPECT_EQ(r.calls[1].args[0], kPlayer + kX);
}

INSTANTIATE_TEST_SUITE_P(Types, HitTestPlayer,
                         testing::Values(HitTestCase{0, 1, 1, 20, 15, 0, false},
                                         HitTestCase{3, 1, 3, 20, 10, 2, true},
                                         HitTestCase{4, 1, 2, 20, 8, 2, false},
                                         HitTestCase{4, 3, 5, 4, -8, 2, true},
                                         HitTestCase{7, 0, 0, 4, -1, 0, false}));

// Exactly at the radius is outside; the distance is planar (x, z).
TEST(HitTest, PointAtTheRadiusMisses) {
    GuestHarness h;
    prepare(h);
    put_actor(h, kPlayer, 0, 0, 1000, 2000, 20);
    h.stub(kBlocked, [](CPUState& cpu) { cpu.gpr[V0] = 0; });
    const RunReport r = h.call(kHitTest, {500, 700, 1600});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(calls_to(r, kBlocked), 0u);
    EXPECT_EQ(shalf(h, kPlayer + kHitValue), 20);
}

TEST(HitTest, HitByteSetReportsWithoutChange) {
    GuestHarness h;
    prepare(h);
    put_actor(h, kPlayer, 0, 0, 0, 0, 20);
    put8(h, kPlayer + kHitByte, 5);
    h.stub(kBlocked, [](CPUState& cpu) { cpu.gpr[V0] = 0; });
    const RunReport r = h.call(kHitTest, {600, 10, 10});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(shalf(h, kPlayer + kHitValue), 20);
    EXPECT_EQ(byte(h, kPlayer + kHitByte), 5u);
    EXPECT_EQ(h.read_word(kPlayer + kState), 0u);
}

struct EntityCase {
    u32 type, stage, room;
    bool blocked;
    i32 dx;
    i32 hit_before;
    u32 result;
    u32 state;
    i32 hit_after;
};

class HitTestEntity : public testing::TestWithParam<EntityCase> {};

// The player out of reach or blocked: entity 1 in stage 2 room 12.
TEST_P(HitTestEntity, SlotOneOfTypeNineteen) {
    const EntityCase& c = GetParam();
    GuestHarness h;
    prepare(h);
    put_actor(h, kPlayer, 0, 0, 0, 0, 20);
    put_actor(h, entity(1), 1, c.type, 5000 + c.dx, 0, c.hit_before);
    put8(h, kStage, c.stage);
    put8(h, kRoom, c.room);
    h.stub(kBlocked, [&](CPUState& cpu) { cpu.gpr[V0] = c.blocked; });
    // Radius 600 at (5000, 0): the player at distance 5000 is out of reach
    // unless blocked-case puts the point at the player.
    const u32 x = c.blocked ? 0u : 5000u;
    if (c.blocked) h.write_word(entity(1) + kX, static_cast<u32>(c.dx));
    const RunReport r = h.call(kHitTest, {600, x, 0});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], c.result);
    EXPECT_EQ(h.read_word(entity(1) + kState), c.state);
    EXPECT_EQ(shalf(h, entity(1) + kHitValue), c.hit_after);
    EXPECT_EQ(byte(h, entity(1) + kHitByte), c.state ? 9u : 0u);
    EXPECT_EQ(shalf(h, kPlayer + kHitValue), 20);
}

INSTANTIATE_TEST_SUITE_P(Cases, HitTestEntity,
                         testing::Values(EntityCase{19, 2, 12, false, 1099, 50, 1, 2, 45},
                                         EntityCase{19, 2, 12, false, 1100, 50, 0, 0, 50},
                                         EntityCase{19, 2, 12, true, 300, 3, 1, 3, -2},
                                         EntityCase{18, 2, 12, false, 0, 50, 0, 0, 50},
                                         EntityCase{19, 3, 12, false, 0, 50, 0, 0, 50},
                                         EntityCase{19, 2, 11, false, 0, 50, 0, 0, 50}));

// Distance-flag tests: the bit only below the threshold (unsigned), the
// distance returned always.
TEST(DistanceFlags, BitBelowThresholdOnly) {
    struct Case {
        u32 fn, threshold, bit;
    };
    for (const Case c : {Case{kFlag20, 501, 0x20}, Case{kFlag20, 500, 0}, Case{kFlag20, 0, 0},
                         Case{kFlag80, 501, 0x80}, Case{kFlag80, 0xFFFFFFFFu, 0x80}}) {
        GuestHarness h;
        prepare(h);
        put_actor(h, kPlayer, 0, 0, 100, 200);
        put_actor(h, entity(4), 0x01, 2, 400, 600);
        h.write_word(kCurrentActor, entity(4));
        const RunReport r = h.call(c.fn, {c.threshold});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 500u);
        EXPECT_EQ(byte(h, entity(4)), 0x01u | c.bit) << std::hex << c.fn << " " << c.threshold;
    }
}

// ---------------------------------------------------------------------------
// Hit pass
// ---------------------------------------------------------------------------

constexpr u32 kAreaStub = 0x80090000u, kAreaStubK3 = 0x80090010u;
constexpr u32 kHandlerStub = 0x80090020u, kHandlerStubK3 = 0x80090030u;

struct Pass {
    GuestHarness h;
    std::vector<u32> offered;
    std::vector<u32> accept;  // entity addresses the area test accepts
    u32 blocked = 0;

    Pass() {
        prepare(h);
        for (u32 k = 0; k < 10; ++k) {
            h.write_word(kAreaTests + 4u * k, k == 3 ? kAreaStubK3 : kAreaStub);
            h.write_word(kHandlers + 4u * k, k == 3 ? kHandlerStubK3 : kHandlerStub);
            h.write_word(kReach + 4u * k, 1000u + k);
            h.write_word(kReach + 40u + 4u * k, 2000u + k);
        }
        auto area = [this](CPUState& c) {
            offered.push_back(c.gpr[A1]);
            c.gpr[V0] = 0;
            for (u32 a : accept) c.gpr[V0] |= a == c.gpr[A1];
        };
        h.stub(kAreaStub, area);
        h.stub(kAreaStubK3, area);
        h.stub(kHandlerStub);
        h.stub(kHandlerStubK3);
        h.stub(kBlocked, [this](CPUState& c) { c.gpr[V0] = blocked; });
        put8(h, kPlayer + kFlags, 0x40);
    }
    // Entry of type t and kind k of table `table` (0, 1, 2).
    u32 entry(u32 t, u32 k, u32 table = 0) { return kResponse + 2400u * table + 120u * t + 12u * k; }
    void response(u32 t, u32 k, i16 x, i16 y, i16 z, u32 effect, u32 sub, u32 base) {
        put16(h, entry(t, k) + 0, static_cast<u16>(x));
        put16(h, entry(t, k) + 2, static_cast<u16>(y));
        put16(h, entry(t, k) + 4, static_cast<u16>(z));
        put8(h, entry(t, k) + 8, effect);
        put8(h, entry(t, k) + 9, sub);
        put8(h, entry(t, k) + 10, base);
    }
    void damage(u32 t, u32 k, u32 d1, u32 d2, u32 d3) {
        put16(h, entry(t, k, 0) + 6, d1);
        put16(h, entry(t, k, 1) + 6, d2);
        put16(h, entry(t, k, 2) + 6, d3);
    }
    void active(std::initializer_list<u32> ids, u32 flags = 0x40, u32 type = 2) {
        for (u32 i : ids) put_actor(h, entity(i), flags, type, 0, 0, 100);
        put8(h, kEntityCount, static_cast<u32>(ids.size()));
    }
};

TEST(HitPass, CountZeroTouchesNothing) {
    Pass p;
    p.h.write_word(kSpBest, 1234);
    const RunReport r = p.h.call(kHitPass, {1});
    expect_returned(r);
    EXPECT_EQ(p.h.cpu().gpr[V0], 0u);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_TRUE(r.ram_diff.empty() || std::all_of(r.ram_diff.begin(), r.ram_diff.end(), [](const harness::ByteDiff& d) {
        return d.addr >= 0x80000000u && d.addr < 0x80200000u && d.addr >= GuestHarness::kStackTop - 80u;
    }));
    EXPECT_EQ(p.h.read_word(kSpBest), 1234u);
}

// Active 2, 5 and 9 are offered in the order 9, 2, 5; the last accepted
// candidate is the target.
TEST(HitPass, ScanOrderAndLastAcceptedWins) {
    Pass p;
    p.active({2, 5, 9});
    p.accept = {entity(2), entity(5)};
    p.response(2, 0, 10, -20, 30, 7, 8, 1);
    p.damage(2, 0, 15, 0, 0);
    const RunReport r = p.h.call(kHitPass, {1});
    expect_returned(r);
    EXPECT_EQ(p.h.cpu().gpr[V0], 1u);
    EXPECT_EQ(p.offered, (std::vector<u32>{entity(9), entity(2), entity(5)}));
    EXPECT_EQ(shalf(p.h, entity(5) + kHitValue), 85);
    EXPECT_EQ(shalf(p.h, entity(2) + kHitValue), 100);
    EXPECT_EQ(p.h.read_word(entity(5) + kState), 2u);
    // Reach of row 0 (player type byte even), kind 0.
    EXPECT_EQ(r.calls[0].args[0], 1000u);
    EXPECT_EQ(p.h.read_word(kSpBest), 0x7FFFFFFFu);
    // Scratchpad hit words as the handler saw them, and the handler's a0.
    EXPECT_EQ(r.calls.back().target, kHandlerStub);
    EXPECT_EQ(r.calls.back().args[0], entity(5));
    EXPECT_EQ(p.h.read_word(kSpType), 2u);
    EXPECT_EQ(p.h.read_word(kSpKind), 0u);
    EXPECT_EQ(p.h.read_word(kSpEffect), 7u);
    EXPECT_EQ(p.h.read_word(kSpSub), 8u);
    EXPECT_EQ(p.h.read_word(kSpBefore), 100u);
    EXPECT_EQ(p.h.read_word(kSpNumber), 1u);
    EXPECT_EQ(p.h.read_word(kSpOffset), 10u);
    EXPECT_EQ(p.h.read_word(kSpOffset + 4), 0xFFFFFFECu);
    EXPECT_EQ(p.h.read_word(kSpOffset + 8), 30u);
    // Hit byte: base 1 + zone 2, OR 1 << 3.
    EXPECT_EQ(byte(p.h, entity(5) + kHitByte), 11u);
}

TEST(HitPass, ZoneAndHitByteSkips) {
    Pass p;
    p.active({0, 1, 2});
    put8(p.h, entity(0) + kFlags, 0x21);  // no zone in common
    put8(p.h, entity(1) + kHitByte, 3);    // already reacting
    p.accept = {entity(0), entity(1), entity(2)};
    const RunReport r = p.h.call(kHitPass, {1});
    expect_returned(r);
    EXPECT_EQ(p.offered, (std::vector<u32>{entity(2)}));
    EXPECT_EQ(p.h.cpu().gpr[V0], 1u);
}

TEST(HitPass, NoTargetReturnsZero) {
    Pass p;
    p.active({3});
    const RunReport r = p.h.call(kHitPass, {2});
    expect_returned(r);
    EXPECT_EQ(p.h.cpu().gpr[V0], 0u);
    EXPECT_EQ(calls_to(r, kBlocked), 0u);
    EXPECT_EQ(p.h.read_word(kSpKind), 1u);
    EXPECT_EQ(p.h.read_word(kSpNumber), 2u);
}

// A blocked target is missed by attack numbers 1 to 5 and hit by 6 to 10;
// a target type of 20 or more is never hit.
TEST(HitPass, BlockedAndTypeLimits) {
    struct Case {
        u32 n, blocked, type, result;
    };
    for (const Case c : {Case{5, 1, 2, 0}, Case{6, 1, 2, 1}, Case{10, 1, 19, 1}, Case{1, 0, 20, 0}}) {
        Pass p;
        p.active({4}, 0x40, c.type);
        p.accept = {entity(4)};
        p.blocked = c.blocked;
        p.damage(c.type < 20 ? c.type : 0, c.n - 1, 5, 0, 0);
        const RunReport r = p.h.call(kHitPass, {c.n});
        expect_returned(r);
        EXPECT_EQ(p.h.cpu().gpr[V0], c.result) << c.n << " " << c.type;
        EXPECT_EQ(calls_to(r, kHandlerStub), c.result);
        EXPECT_EQ(shalf(p.h, entity(4) + kHitValue), c.result ? 95 : 100);
        EXPECT_EQ(byte(p.h, entity(4) + kHitByte), c.result ? ((c.n << 3) | 2u) : 0u);
        EXPECT_EQ(p.h.read_word(entity(4) + kState), c.result ? 2u : 0u);
        EXPECT_EQ(r.calls[1].args[0], entity(4) + kX);
    }
}

TEST(HitPass, DamageTableByFlagBits) {
    struct Case {
        u32 flags;
        i32 hit_after;
    };
    for (const Case c : {Case{0, 90}, Case{0x40000, 80}, Case{0x60000, 80}, Case{0x20000, 70}, Case{0x30000, 90},
                         Case{0x10000, 90}}) {
        Pass p;
        p.active({0});
        p.accept = {entity(0)};
        p.damage(2, 0, 10, 20, 30);
        p.h.write_word(kFlagWord1, c.flags);
        const RunReport r = p.h.call(kHitPass, {1});
        expect_returned(r);
        EXPECT_EQ(shalf(p.h, entity(0) + kHitValue), c.hit_after) << std::hex << c.flags;
        EXPECT_EQ(calls_to(r, kRandom), 0u);
    }
}

// Attack number 2 with bit 0x20000 and a nonzero switch byte becomes kind
// 3 (number 4) with kind 1's reach; with the byte 0 it stays.
TEST(HitPass, RandomSwitch) {
    for (const u32 switched : {0u, 1u}) {
        Pass p;
        p.active({0});
        p.accept = {entity(0)};
        p.h.write_word(kFlagWord1, 0x20000);
        p.h.stub(kRandom, [](CPUState& c) { c.gpr[V0] = 0x1235; });
        put8(p.h, kRandomSwitch + 5, switched);
        p.response(2, 1, 0, 0, 0, 0, 0, 1);
        p.response(2, 3, 0, 0, 0, 0, 0, 1);
        p.damage(2, 1, 5, 0, 6);
        p.damage(2, 3, 7, 0, 8);
        const RunReport r = p.h.call(kHitPass, {2});
        expect_returned(r);
        EXPECT_EQ(calls_to(r, kRandom), 1u);
        EXPECT_EQ(calls_to(r, kAreaStubK3), switched);
        EXPECT_EQ(calls_to(r, kHandlerStubK3), switched);
        EXPECT_EQ(r.calls[1].args[0], 1001u);  // kind 1's reach either way
        EXPECT_EQ(shalf(p.h, entity(0) + kHitValue), switched ? 92 : 94);
        EXPECT_EQ(byte(p.h, entity(0) + kHitByte), switched ? (4u << 3 | 3u) : (2u << 3 | 3u));
        EXPECT_EQ(p.h.read_word(kSpKind), switched ? 3u : 1u);
    }
    // Kind 1 with the bit clear: no random call.
    Pass p;
    p.active({0});
    const RunReport r = p.h.call(kHitPass, {2});
    expect_returned(r);
    EXPECT_EQ(calls_to(r, kRandom), 0u);
}

// Hit byte: base 1, zone 2, number 3 gives 27; zone 1 gives 25. Reach row
// 1 for an odd player type byte.
TEST(HitPass, HitByteAndReachRow) {
    for (const u32 zone : {2u, 1u}) {
        Pass p;
        p.active({0}, 0xE0);
        put8(p.h, kPlayer + kFlags, zone << 5);
        put8(p.h, kPlayer + kType, 1);
        p.accept = {entity(0)};
        p.response(2, 2, 0, 0, 0, 0, 0, 1);
        const RunReport r = p.h.call(kHitPass, {3});
        expect_returned(r);
        EXPECT_EQ(byte(p.h, entity(0) + kHitByte), zone == 2 ? 27u : 25u);
        EXPECT_EQ(r.calls[0].args[0], 2002u);
    }
}

// The state word after the handler: 2 at hit value 0, 3 at -1.
TEST(HitPass, StateByHitValueAfterTheHandler) {
    for (const i32 after : {0, -1}) {
        Pass p;
        p.active({0});
        p.accept = {entity(0)};
        p.damage(2, 0, static_cast<u32>(100 - after), 0, 0);
        const RunReport r = p.h.call(kHitPass, {1});
        expect_returned(r);
        EXPECT_EQ(p.h.read_word(entity(0) + kState), after < 0 ? 3u : 2u);
    }
}

// More entities counted than active: list position 0 stays as the stack
// had it, and the byte there is scanned first as an entity index.
TEST(HitPass, UnfilledListPositionScansStackByte) {
    Pass p;
    p.active({2, 6});
    put8(p.h, kEntityCount, 3);
    put_actor(p.h, entity(11), 0x40, 2, 0, 0);
    // The pass's frame is 80 bytes below the caller's sp; the list at +16.
    put8(p.h, GuestHarness::kStackTop - 80u + 16u, 11);
    p.accept = {entity(11)};
    const RunReport r = p.h.call(kHitPass, {1});
    expect_returned(r);
    EXPECT_EQ(p.offered, (std::vector<u32>{entity(11), entity(2), entity(6)}));
    EXPECT_EQ(p.h.read_word(entity(11) + kState), 2u);
}

}  // namespace
}  // namespace gamelowtest
