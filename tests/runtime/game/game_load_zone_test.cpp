// The point-in-quadrilateral test and the view-switch zones, with the view
// change stubbed.
#include "game_load_fixture.h"

namespace gloadtest {
namespace {

using testing::ElementsAre;

constexpr u32 kQuad = 0x80017FF8u, kZoneTest = 0x80017EA4u, kSeek = 0x80017F8Cu, kViewChange = 0x80017AF8u;
constexpr u32 kViewZonePointer = 0x800CAB0Cu, kRoomDataPointer = 0x800CAB10u, kPlayer = 0x800C5158u;
constexpr u32 kPoint = 0x80100000u, kRecord = 0x80100100u;

TEST(GameLoadZone, PointInQuadrilateral) {
    struct Case {
        std::vector<u32> corners;
        i32 x, z;
        u32 inside;
    } cases[] = {
        {{0, 0, 0, 10, 10, 10, 10, 0}, 5, 5, 1},       {{0, 0, 0, 10, 10, 10, 10, 0}, 0, 5, 1},
        {{0, 0, 0, 10, 10, 10, 10, 0}, 10, 10, 1},     {{0, 0, 0, 10, 10, 10, 10, 0}, 5, 0, 1},
        {{0, 0, 0, 10, 10, 10, 10, 0}, 11, 5, 0},      {{0, 0, 0, 10, 10, 10, 10, 0}, 5, -1, 0},
        {{0, 0, 10, 0, 10, 10, 0, 10}, 5, 5, 0},       {{0, 0, 10, 0, 10, 10, 0, 10}, 0, 0, 0},
        {{0, 0, 0, 0, 0, 0, 0, 0}, -12345, 999, 1},    {{0xFFF0, 0, 0xFFF0, 10, 0xFFFF, 10, 0xFFFF, 0}, -16, 5, 0},
        {{0xFFF0, 0, 0xFFF0, 10, 0xFFFF, 10, 0xFFFF, 0}, 65520, 5, 1},
        {{0, 0, 0, 60000, 60000, 60000, 60000, 0}, 50000, 50000, 0},
        {{0, 0, 0, 60000, 60000, 60000, 60000, 0}, 30000, 30000, 1},
    };
    for (const Case& k : cases) {
        GuestHarness h;
        load_text(h);
        h.write_word(kPoint, static_cast<u32>(k.x));
        h.write_word(kPoint + 4, 0xDEADBEEF);
        h.write_word(kPoint + 8, static_cast<u32>(k.z));
        h.write_word(kRecord, 0x12345678);
        u32 i = 0;
        for (u32 c : k.corners) put16(h, kRecord + 4 + 2 * i++, c);
        RunReport r = h.call(kQuad, {kPoint, kRecord});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.inside) << k.corners[0] << "," << k.corners[3] << " " << k.x << "," << k.z;
        EXPECT_TRUE(r.calls.empty());
    }
}

// A zone list: view 0 (area, zone to 2 over x 0..10, zone to 1 over x
// 0..20), view 1 (area only), view 2 (area, zone to 0x0102), then a
// record of view 9 that ends the walk. The quadrilateral test is real.
constexpr u32 kList = 0x80110000u, kRoom = 0x80112000u;
void put_zones(GuestHarness& h) {
    struct Z {
        u32 target, owner;
        std::vector<u32> c;
    } zones[] = {{0, 0, {0, 0, 0, 99, 99, 99, 99, 0}},       {2, 0, {0, 0, 0, 10, 10, 10, 10, 0}},
                 {1, 0, {0, 0, 0, 10, 20, 10, 20, 0}},       {0, 1, {0, 0, 0, 99, 99, 99, 99, 0}},
                 {0, 2, {0, 0, 0, 99, 99, 99, 99, 0}},       {0x0102, 2, {0, 0, 0, 50, 50, 50, 50, 0}},
                 {0, 9, {0, 0, 0, 0, 0, 0, 0, 0}}};
    for (u32 i = 0; i < 7; ++i) {
        const u32 at = kList + 20 * i;
        put16(h, at, zones[i].target);
        put16(h, at + 2, zones[i].owner);
        for (u32 j = 0; j < 8; ++j) put16(h, at + 4 + 2 * j, zones[i].c[j]);
    }
    h.write_word(kRoomDataPointer, kRoom);
    h.write_word(kRoom + 72, kList);
}

struct ZoneRun {
    RunReport r;
    u32 view, pointer, flags;
};
ZoneRun zone_test(u32 view, i32 x, i32 z, u32 apply, u32 flags) {
    GuestHarness h;
    load_text(h);
    h.stub(kViewChange);
    put_zones(h);
    put8(h, kViewIndex, view);
    h.write_word(kViewZonePointer, kList + 20 * (view == 0 ? 0 : view == 1 ? 3 : 4));
    h.write_word(kPlayer, static_cast<u32>(x));
    h.write_word(kPlayer + 8, static_cast<u32>(z));
    h.write_word(kGameFlags0, flags);
    ZoneRun out;
    out.r = h.call(kZoneTest, {apply});
    expect_returned(out.r);
    out.view = get8(h, kViewIndex);
    out.pointer = h.read_word(kViewZonePointer);
    out.flags = h.read_word(kGameFlags0);
    return out;
}

TEST(GameLoadZone, ZoneTest) {
    // first hit wins: the player is in both zones of view 0
    ZoneRun z = zone_test(0, 5, 5, 0, 0);
    EXPECT_EQ(z.view, 2u);
    EXPECT_EQ(z.pointer, kList + 80);
    EXPECT_THAT(targets(z.r), ElementsAre(kViewChange));  // the seek's view change
    // only the second zone: view 1, whose group is its area alone
    z = zone_test(0, 15, 5, 0, 0);
    EXPECT_EQ(z.view, 1u);
    EXPECT_EQ(z.pointer, kList + 60);
    // no hit: nothing, or the current view's change with a0 = 1
    z = zone_test(0, 30, 5, 0, 0);
    EXPECT_EQ(z.view, 0u);
    EXPECT_TRUE(targets(z.r).empty());  // the quadrilateral test is compiled, not stubbed
    z = zone_test(0, 30, 5, 1, 0);
    EXPECT_THAT(targets(z.r), ElementsAre(kViewChange));
    z = zone_test(1, 5, 5, 0, 0);
    EXPECT_TRUE(z.r.calls.empty());
    z = zone_test(1, 5, 5, 1, 0);
    EXPECT_THAT(targets(z.r), ElementsAre(kViewChange));
    // a target of 0x0102 makes view 2 current
    z = zone_test(2, 5, 5, 0, 0);
    EXPECT_EQ(z.view, 2u);
    EXPECT_EQ(z.pointer, kList + 80);
    // deferred: view index changes, the flag is set, nothing else
    z = zone_test(0, 5, 5, 1, 0x80000004u);
    EXPECT_EQ(z.view, 2u);
    EXPECT_EQ(z.flags, 0x80000024u);
    EXPECT_EQ(z.pointer, kList);
    EXPECT_TRUE(z.r.calls.empty());
    // locked: nothing at all
    z = zone_test(0, 5, 5, 1, 0x100000u);
    EXPECT_EQ(z.view, 0u);
    EXPECT_TRUE(z.r.calls.empty());
}

TEST(GameLoadZone, SeekStoresEveryStep) {
    GuestHarness h;
    load_text(h);
    h.stub(kViewChange);
    put_zones(h);
    std::vector<u32> seen;
    h.script_irq_checks([&h, &seen](CPUState&, u32, u32) {
        const u32 p = h.read_word(kViewZonePointer);
        if (seen.empty() || seen.back() != p) seen.push_back(p);
    });
    h.write_word(kViewZonePointer, 0);
    put8(h, kViewIndex, 2);
    RunReport r = h.call(kSeek);
    expect_returned(r);
    EXPECT_EQ(h.read_word(kViewZonePointer), kList + 80);
    // every step's store is seen at the loop's interrupt check
    EXPECT_THAT(seen, ElementsAre(kList + 20, kList + 40, kList + 60, kList + 80));
    EXPECT_THAT(targets(r), ElementsAre(kViewChange));
    put8(h, kViewIndex, 0);
    expect_returned(h.call(kSeek));
    EXPECT_EQ(h.read_word(kViewZonePointer), kList);
}

}  // namespace
}  // namespace gloadtest
