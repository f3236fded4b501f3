// Room floor geometry through the dispatcher on prepared rooms: the floor
// rectangle lookup and common edges, the heading with its crossing point
// over a scripted box test, the area attribute, the angle helpers over an
// arctangent model, the route waypoint and the shortest-route search in
// both scan orders over a square-root model, and the room lights.
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "guest_bytes.h"
#include "runtime/core/compiled_unit.h"
#include "runtime/core/dispatch_table.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, S7 = 23, FP = 30, SP = 29 };

constexpr u32 kWaypoint = 0x8002B530u, kAscending = 0x8002B758u, kDescending = 0x8002BC18u;
constexpr u32 kHeading = 0x8002C0F0u, kCross = 0x8002C2D0u, kLookup = 0x8002C410u, kEdge = 0x8002C4D4u;
constexpr u32 kPointHit = 0x8002C630u, kAngle = 0x8002C69Cu, kActorAngle = 0x8002C73Cu, kArea = 0x8002C77Cu;
constexpr u32 kLights = 0x8002A8E4u;
constexpr u32 kRouteLo = 0x8002B530u, kRouteHi = 0x8002C7F0u, kLightLo = 0x8002A8E4u, kLightHi = 0x8002AAF0u;
constexpr u32 kBoxTest = 0x80050598u, kAtan = 0x8006BC10u, kSqrt = 0x8006BD74u, kSetLight = 0x80068068u;

constexpr u32 kRoomData = 0x800CAB10u, kCurrentActor = 0x800CAB14u;
constexpr u32 kRoom = 0x80100000u, kFloor = 0x80101000u, kAreas = 0x80102000u, kActor = 0x80103000u;
constexpr u32 kEdgeX = 0x1F800000u, kEdgeZ = 0x1F800004u;
constexpr u32 kPath = 0x1F800100u, kBest = 0x1F800110u, kPoints = 0x1F800120u;
constexpr u32 kOutX = 0x80104000u, kOutZ = 0x80104002u;

struct Rect {
    u32 x0, z0, x1, z1, adjoin, extra = 0;
};

// The arctangent model: the angle of ratio/4096 in 4096ths of a turn.
u32 atan_model(u32 ratio) {
    const double a = std::atan(static_cast<i32>(ratio) / 4096.0) * 4096.0 / (2.0 * M_PI);
    return static_cast<u32>(static_cast<i32>(std::lround(a)));
}
u32 isqrt(u32 v) {
    u32 r = static_cast<u32>(std::sqrt(static_cast<double>(v)));
    while (static_cast<u64>(r) * r > v) --r;
    while (static_cast<u64>(r + 1) * (r + 1) <= v) ++r;
    return r;
}

struct Room : gametest::GuestBytes<Room> {
    GuestHarness h;
    std::vector<u32> sqrt_args;

    Room() {
        h.load_text(kLightLo, std::vector<u8>(kRouteHi - kLightLo, 0));  // one reference text over both
        h.write_word(kRoomData, kRoom);
        h.write_word(kRoom + 88u, kFloor);
        h.write_word(kRoom + 92u, kAreas);
        h.write_word(kCurrentActor, kActor);
        h.stub(kAtan, [](CPUState& c) { c.gpr[V0] = atan_model(c.gpr[A0]); });
        h.stub(kSqrt, [this](CPUState& c) {
            sqrt_args.push_back(c.gpr[A0]);
            c.gpr[V0] = isqrt(c.gpr[A0]);
        });
        h.stub(kBoxTest, [](CPUState& c) { c.gpr[V0] = 0; });
    }
    void floor(const std::vector<Rect>& rs, u32 count) {
        put8(kFloor, count);
        for (u32 k = 0; k < rs.size(); ++k) {
            const u32 a = kFloor + 2u + 12u * k;
            put16(a, rs[k].x0);
            put16(a + 2u, rs[k].z0);
            put16(a + 4u, rs[k].x1);
            put16(a + 6u, rs[k].z1);
            put16(a + 8u, rs[k].extra);
            put16(a + 10u, rs[k].adjoin);
        }
    }
    void floor(const std::vector<Rect>& rs) { floor(rs, static_cast<u32>(rs.size())); }
    void actor(u32 x, u32 z) {
        h.write_word(kActor + 52u, x);
        h.write_word(kActor + 60u, z);
    }
    RunReport call(u32 fn, std::vector<u32> args = {}) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
    i32 v0() { return static_cast<i32>(h.cpu().gpr[V0]); }
};

bool dispatched(const RunReport& r, u32 addr) {
    for (u32 a : r.dispatches)
        if (a == addr) return true;
    return false;
}

// ---------------------------------------------------------------------------

TEST(GamePageRoute, LookupWalksDownAndWrapsTo16Bits) {
    struct Case {
        i32 x, z;
        u32 index;
    } cases[] = {
        {100, 50, 1},     // on the common edge x = 100: the high edge is exclusive
        {150, 150, 2},    // records 1 and 2 overlap: the higher index wins
        {65636, 50, 1},   // only the low 16 bits count
        {-5, 250, 3},     // -5 is 65531, inside record 3's wrapped range
        {500, 500, 255},  // no record
    };
    for (const Case& k : cases) {
        Room r;
        r.floor({{0, 0, 100, 100, 0, 0x11}, {100, 0, 200, 200, 0, 0x22}, {120, 120, 300, 300, 0x7, 0x33},
                 {65500, 200, 10, 300, 0, 0x44}});
        r.h.write_word(kEdgeX, 0xAAAA);
        r.h.write_word(kEdgeZ, 0xBBBB);
        r.call(kLookup, {static_cast<u32>(k.x), static_cast<u32>(k.z)});
        EXPECT_EQ(r.h.cpu().gpr[V0], k.index) << k.x << "," << k.z;
        const u32 extra[] = {0x11, 0x22, 0x33, 0x44};
        EXPECT_EQ(r.word(kEdgeX), k.index == 255 ? 0xAAAAu : extra[k.index]);
        EXPECT_EQ(r.word(kEdgeZ), k.index == 255 ? 0xBBBBu : (k.index == 2 ? 7u : 0u));
    }
}

TEST(GamePageRoute, LookupWithNoRecordsWalksTheSlotsBelowTheList) {
    // Slot -1 (list - 10 .. list + 1) holding x0 = 0, z0 = 0, x1 = z1 = 50:
    // a hit at the first step returns 255 but fills the scratchpad.
    {
        Room r;
        r.floor({}, 0);
        r.put16(kFloor - 10u, 0);
        r.put16(kFloor - 8u, 0);
        r.put16(kFloor - 6u, 50);
        r.put16(kFloor - 4u, 50);
        r.put16(kFloor - 2u, 0x1234);
        r.call(kLookup, {10, 10});
        EXPECT_EQ(r.h.cpu().gpr[V0], 255u);
        EXPECT_EQ(r.word(kEdgeX), 0x1234u);
    }
    // Slot -3 gives 253.
    Room r;
    r.floor({}, 0);
    r.put16(kFloor - 34u, 0);
    r.put16(kFloor - 32u, 0);
    r.put16(kFloor - 30u, 50);
    r.put16(kFloor - 28u, 50);
    r.call(kLookup, {10, 10});
    EXPECT_EQ(r.h.cpu().gpr[V0], 253u);
}

TEST(GamePageRoute, CommonEdgeMidpoints) {
    struct Case {
        Rect a, b;
        u32 x, z, result;
    } cases[] = {
        {{0, 0, 100, 100, 0}, {100, 20, 200, 60, 0}, 100, 40, 0},   // at x = 100, z overlap 20..60
        {{100, 0, 200, 100, 0}, {0, 50, 100, 150, 0}, 100, 75, 0},  // B.x1 = A.x0
        {{0, 0, 100, 100, 0}, {30, 100, 50, 200, 0}, 40, 100, 1},   // at z = 100
        {{0, 0, 10, 10, 0}, {10, 10, 20, 20, 0}, 10, 10, 0},        // touching at a corner
        {{0, 0, 10, 10, 0}, {20, 20, 30, 30, 0}, 15, 0xEEEE, 1},    // not touching: z unchanged
        {{10, 0, 10, 40, 0}, {10, 0, 10, 20, 0}, 10, 10, 0},        // both x equalities: A.x0
    };
    for (const Case& k : cases) {
        Room r;
        r.floor({k.a, k.b});
        r.h.write_word(kEdgeZ, 0xEEEE);
        r.call(kEdge, {0x10000u, 0x10001u});  // indices masked to 16 bits
        EXPECT_EQ(r.h.cpu().gpr[V0], k.result);
        EXPECT_EQ(r.word(kEdgeX), k.x);
        EXPECT_EQ(r.word(kEdgeZ), k.z);
    }
    Room r;  // one record with itself: the x centre, z unchanged
    r.floor({{0, 0, 100, 60, 0}});
    r.h.write_word(kEdgeZ, 0xEEEE);
    r.call(kEdge, {0, 0});
    EXPECT_EQ(r.h.cpu().gpr[V0], 1u);
    EXPECT_EQ(r.word(kEdgeX), 50u);
    EXPECT_EQ(r.word(kEdgeZ), 0xEEEEu);
}

TEST(GamePageRoute, AnglesBetweenPoints) {
    struct Case {
        i32 x2, z2;
        bool atan_called;
        i32 ratio;
        u32 angle;
    } cases[] = {
        {0, 100, false, 0, 3072},
        {0, -100, false, 0, 1024},
        {0, 0, false, 0, 1024},
        {100, 0, true, 0, 0},
        {-100, 0, true, 0, 2048},
        {100, 100, true, 4096, (4096 - 512) & 0xFFF},
        {-100, 100, true, -4096, (2048 + 512) & 0xFFF},
        {3, 1, true, 1365, (4096 - atan_model(1365)) & 0xFFF},
        {-3, 1, true, -1365, (2048 - atan_model(static_cast<u32>(-1365))) & 0xFFF},
        {65541, 0, true, 0, 0},        // wraps to dx = 5
        {40000, 0, true, 0, 2048},     // dx = -25536: the 2048 branch
    };
    for (const Case& k : cases) {
        Room r;
        const RunReport rep = r.call(kAngle, {0, 0, static_cast<u32>(k.x2), static_cast<u32>(k.z2)});
        EXPECT_EQ(r.h.cpu().gpr[V0], k.angle) << k.x2 << "," << k.z2;
        ASSERT_EQ(rep.calls.size(), k.atan_called ? 1u : 0u);
        if (k.atan_called) { EXPECT_EQ(static_cast<i32>(rep.calls[0].args[0]), k.ratio); }
    }
    // From the current actor: only the low halves of its x and z count.
    Room r;
    r.actor(0x10000u, 0xFFFF0000u);
    r.call(kActorAngle, {0, 100});
    EXPECT_EQ(r.h.cpu().gpr[V0], 3072u);
}

TEST(GamePageRoute, PointCollisionAndAreaAttribute) {
    {
        Room r;
        std::vector<u32> seen;
        r.h.stub(kBoxTest, [&](CPUState& c) {
            u8 b[16];
            r.h.read_ram(c.gpr[A0], b, 16);
            for (u32 k = 0; k < 3; ++k) seen.push_back(b[4 * k] | (b[4 * k + 1] << 8) | (b[4 * k + 2] << 16) | (b[4 * k + 3] << 24));
            u8 o[6];
            r.h.read_ram(c.gpr[A1], o, 6);
            for (u8 x : o) seen.push_back(x);
            c.gpr[V0] = 0x30000u;  // only the low 16 bits count
        });
        r.h.write_word(0x1F8003DCu, 0x5A5A5A5Au);
        r.h.write_word(0x1F8003C8u, 0xFFFFFFFFu);
        r.h.write_word(0x1F8003CCu, 0xFFFFFFFFu);
        r.call(kPointHit, {70000, 0xFFFF8000u});
        EXPECT_EQ(r.h.cpu().gpr[V0], 0u);
        EXPECT_THAT(seen, ::testing::ElementsAre(4464u, 0u, 0xFFFF8000u, 0, 0, 0, 0, 0, 0));
        EXPECT_EQ(r.word(0x1F8003DCu), 0x5A5A5A5Au);
    }
    struct Case {
        i32 x, z;
        u32 attr;
    } cases[] = {{100, 100, 1}, {99, 100, 4}, {149, 100, 1}, {150, 100, 2}, {120, 120, 1}, {-1, 5, 0}};
    for (const Case& k : cases) {
        Room a;
        const u32 recs[][5] = {{100, 100, 50, 50, 1}, {100, 100, 80, 80, 2}, {150, 0, 100, 200, 2}, {0, 0, 0xFFFF, 0xFFFF, 4}};
        for (u32 i = 0; i < 4; ++i) {
            const u32 base = kAreas + 2u + 10u * i;
            for (u32 f = 0; f < 4; ++f) a.put16(base + 2u * f, recs[i][f]);
            a.put8(base + 8u, recs[i][4]);
        }
        if (k.x < 0) {
            // A negative coordinate is in no area: the walk has no bound and
            // goes on through memory until the budget stops it.
            a.h.set_cycle_budget(2000000);
            EXPECT_EQ(a.h.call(kArea, {static_cast<u32>(k.x), static_cast<u32>(k.z)}).stop, Stop::CycleBudget);
            continue;
        }
        a.call(kArea, {static_cast<u32>(k.x), static_cast<u32>(k.z)});
        EXPECT_EQ(a.h.cpu().gpr[V0], k.attr) << k.x << "," << k.z;
    }
}

TEST(GamePageRoute, HeadingCrossesTheCommonEdge) {
    // A = [0, 1000) x [0, 1000), B = [1000, 2000) x [200, 800): the edge lies
    // at x = 1000 from z 200 to 800, margin 715.
    struct Case {
        i32 x, z;
        bool low_blocked, high_blocked;
        u32 own;
        i32 cz;
    } cases[] = {
        {500, 100, false, false, 0, 200},
        {500, 500, false, false, 0, 500},
        {500, 100, true, true, 0, 500},
        {500, 100, true, false, 0, 857},
        {500, 100, false, false, 0x80, 200},  // own record looked up
        {500, 100, false, false, 16, 200},    // 16 & 15 = record 0
    };
    for (const Case& k : cases) {
        Room r;
        r.floor({{0, 0, 1000, 1000, 2}, {1000, 200, 2000, 800, 1}});
        std::vector<std::pair<i32, i32>> tested;
        r.h.stub(kBoxTest, [&](CPUState& c) {
            const i32 x = static_cast<i32>(r.word(c.gpr[A0])), z = static_cast<i32>(r.word(c.gpr[A0] + 8u));
            tested.emplace_back(x, z);
            c.gpr[V0] = (z == 200 && k.low_blocked) || (z == 800 && k.high_blocked) ? 1u : 0u;
        });
        r.call(kHeading, {static_cast<u32>(k.x), static_cast<u32>(k.z), 1, k.own});
        EXPECT_EQ(static_cast<i32>(r.word(kEdgeX)), 1000);
        EXPECT_EQ(static_cast<i32>(r.word(kEdgeZ)), k.cz);
        EXPECT_THAT(tested, ::testing::ElementsAre(std::make_pair(1000, 200), std::make_pair(1000, 800)));
        const u32 expect = (4096 - atan_model(static_cast<u32>((k.cz - k.z) * 4096 / (1000 - k.x)))) & 0xFFF;
        EXPECT_EQ(r.h.cpu().gpr[V0], expect);
    }
    // Own record given as 1 (a3 = 17), neighbour 0 beside it at a constant z.
    Room r;
    r.floor({{0, 0, 100, 100, 2}, {40, 100, 60, 200, 1}});
    r.call(kHeading, {50, 150, 0, 17});
    EXPECT_EQ(r.word(kEdgeX), 50u);
    EXPECT_EQ(r.word(kEdgeZ), 100u);
    EXPECT_EQ(r.h.cpu().gpr[V0], 1024u);
}

TEST(GamePageRoute, CrossingPointMarginOverflowsInto16Bits) {
    // lo = 32100, hi = 32700, low end blocked: 32100 + 715 turns negative,
    // so L < H still holds and the position stays where it is.
    Room r;
    r.h.stub(kBoxTest, [&](CPUState& c) { c.gpr[V0] = r.word(c.gpr[A0] + 8u) == 32100u ? 1u : 0u; });
    r.call(kCross, {32400, 100, 32100, 32700});
    EXPECT_EQ(r.h.cpu().gpr[V0], 32400u);
}

// Four rectangles around a square: 0 on the left, 1 and 2 in the middle
// (top and bottom), 3 on the right. The two routes 0-1-3 and 0-2-3 are
// equally long from (50, 100) to (250, 100).
std::vector<Rect> diamond() {
    return {{0, 0, 100, 200, 0x6}, {100, 0, 200, 100, 0x9}, {100, 100, 200, 200, 0x9}, {200, 0, 300, 200, 0x6}};
}

void prime_search(Room& r, u32 start, i32 x, i32 z, u32 cursor) {
    r.put8(kPath, start);
    r.put8(kPath + 1u, cursor);
    r.put8(kBest, start);
    r.put16(kPoints, static_cast<u32>(x));
    r.put16(kPoints + 2u, static_cast<u32>(z));
}

TEST(GamePageRoute, TieIsBrokenByTheScanOrder) {
    for (u32 fn : {kAscending, kDescending}) {
        Room r;
        r.floor(diamond());
        prime_search(r, 0, 50, 100, fn == kAscending ? 255u : 4u);
        r.h.cpu().gpr[S0] = 0x5050u;
        r.h.cpu().gpr[S7] = 0x7070u;
        r.h.cpu().gpr[FP] = 0xF0F0u;
        r.call(fn, {0, 3, 250, 100});
        EXPECT_EQ(r.h.cpu().gpr[V0], fn == kAscending ? 1u : 2u);
        EXPECT_EQ(r.get8(kBest + 2u), 3u);
        // The saved registers come back.
        EXPECT_EQ(r.h.cpu().gpr[S0], 0x5050u);
        EXPECT_EQ(r.h.cpu().gpr[S7], 0x7070u);
        EXPECT_EQ(r.h.cpu().gpr[FP], 0xF0F0u);
        // Two complete routes, each measured in three legs and backed out.
        EXPECT_EQ(r.sqrt_args.size(), 12u);
    }
}

TEST(GamePageRoute, SearchFindsTheShorterDetour) {
    // 0 -> 3 through 1 (short) or through 2 then 4 (long); 3 lies beyond.
    // Rectangles: 0 [0,100)x[0,100); 1 [100,200)x[0,100); 2 [0,100)x[100,200);
    // 4 [100,200)x[100,200); 3 [200,300)x[0,200).
    Room r;
    r.floor({{0, 0, 100, 100, 0x6}, {100, 0, 200, 100, 0x9}, {0, 100, 100, 200, 0x11}, {200, 0, 300, 200, 0x12},
             {100, 100, 200, 200, 0xC}});
    prime_search(r, 0, 50, 50, 5);
    r.call(kDescending, {0, 3, 250, 50});
    EXPECT_EQ(r.h.cpu().gpr[V0], 1u);
    EXPECT_EQ(r.get8(kBest + 1u), 1u);
    EXPECT_EQ(r.get8(kBest + 2u), 3u);
}

TEST(GamePageRoute, UnreachableTargetWalksTheWholeTree) {
    Room r;
    r.floor({{0, 0, 100, 100, 0x2}, {100, 0, 200, 100, 0x5}, {200, 0, 300, 100, 0x2}, {400, 0, 500, 100, 0}});
    prime_search(r, 0, 50, 50, 255);
    r.put8(kBest + 1u, 0x77);
    r.call(kAscending, {0, 3, 450, 50});
    EXPECT_EQ(static_cast<i32>(r.h.cpu().gpr[V0]), -1);
    EXPECT_EQ(r.get8(kBest + 1u), 0x77u);  // the best route keeps what it held
}

TEST(GamePageRoute, WaypointTowardATarget) {
    // Ten rectangles in a row, each adjoining its neighbours.
    std::vector<Rect> row;
    for (u32 k = 0; k < 10; ++k) {
        u32 m = 0;
        if (k > 0) m |= 1u << (k - 1);
        if (k < 9) m |= 1u << (k + 1);
        row.push_back({100 * k, 0, 100 * k + 100, 100, m});
    }
    struct Case {
        u32 s, t;
        u32 searcher;  // 0: none
        i32 result;
        u32 out_x, out_z;
    } cases[] = {
        {3, 3, 0, 0x13, 350, 60},            // one record: k | 0x10, the target point
        {2, 3, kDescending, 3, 300, 50},     // adjoining: the edge midpoint
        {2, 8, kAscending, 3, 300, 50},      // F = 6 > 5: ascending
        {8, 2, kDescending, 7, 800, 50},     // F = 4: descending
        {0, 3, kAscending, 1, 100, 50},      // F = 3, flipped by S = 0
        {2, 11, 0, -1, 0x1111, 0x2222},      // target outside every record
    };
    for (const Case& k : cases) {
        Room r;
        r.floor(row);
        r.actor(100 * k.s + 50, 40);
        r.put16(kOutX, 0x1111);
        r.put16(kOutZ, 0x2222);
        const u32 tx = k.t == 11 ? 1150u : 100 * k.t + 50;
        const RunReport rep = r.call(kWaypoint, {tx, 60, kOutX, kOutZ});
        EXPECT_EQ(r.v0(), k.result) << k.s << "->" << k.t;
        EXPECT_EQ(r.get16(kOutX), k.out_x);
        EXPECT_EQ(r.get16(kOutZ), k.out_z);
        if (k.searcher) {
            EXPECT_TRUE(dispatched(rep, k.searcher));
            EXPECT_FALSE(dispatched(rep, k.searcher == kAscending ? kDescending : kAscending));
        }
        if (k.s != k.t) {
            EXPECT_EQ(r.get8(kPath), k.s);
            EXPECT_EQ(r.get16(kPoints), 100 * k.s + 50);
            EXPECT_EQ(r.get16(kPoints + 2u), 40u);
        }
    }
    // Record mode (z = 0): the centre of the record named by a0.
    Room r;
    r.floor(row);
    r.actor(450, 40);
    r.call(kWaypoint, {4, 0, kOutX, kOutZ});
    EXPECT_EQ(r.v0(), 0x14);
    EXPECT_EQ(r.get16(kOutX), 450u);
    EXPECT_EQ(r.get16(kOutZ), 50u);
}

TEST(GamePageRoute, RoomLightsForAPosition) {
    Room r;
    // Light 0 positional: range 1000, colour (200, 100, 40), 150 along x and
    // 200 along z from the position, 5000 above it (ignored for the fade).
    // Light 1 directional. Light 2 positional with range 0.
    auto light = [&](u32 n, i32 x, i32 y, i32 z, u32 red, u32 green, u32 blue, u32 kind, u32 range) {
        const u32 a = kRoom + 12u + 20u * n;
        r.h.write_word(a, static_cast<u32>(x));
        r.h.write_word(a + 4u, static_cast<u32>(y));
        r.h.write_word(a + 8u, static_cast<u32>(z));
        r.put8(a + 12u, red);
        r.put8(a + 13u, green);
        r.put8(a + 14u, blue);
        r.put16(a + 16u, kind);
        r.put16(a + 18u, range);
    };
    light(0, 850, 5000, 800, 200, 100, 40, 0, 1000);
    light(1, 1, 2, 3, 9, 9, 9, 1, 0);
    light(2, 0, 0, 0, 200, 200, 200, 0, 0);
    const u32 pos = 0x80105000u;
    r.h.write_word(pos, 1000);
    r.h.write_word(pos + 4u, 0);
    r.h.write_word(pos + 8u, 1000);
    struct Set {
        u32 n, addr;
        std::vector<u32> record;
    };
    std::vector<Set> sets;
    r.h.stub(kSetLight, [&](CPUState& c) {
        Set s{c.gpr[A0], c.gpr[A1], {}};
        for (u32 k = 0; k < 3; ++k) s.record.push_back(r.word(c.gpr[A1] + 4u * k));
        for (u32 k = 0; k < 3; ++k) s.record.push_back(r.get8(c.gpr[A1] + 12u + k));
        sets.push_back(s);
    });
    r.call(kLights, {pos});
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(r.sqrt_args, (std::vector<u32>{150 * 150 + 200 * 200, 1000 * 1000 + 1000 * 1000}));
    EXPECT_EQ(sets[0].n, 0u);
    EXPECT_THAT(sets[0].record, ::testing::ElementsAre(150u, static_cast<u32>(-5000), 200u, 150u, 75u, 30u));
    EXPECT_EQ(sets[1].addr, kRoom + 32u);
    EXPECT_THAT(sets[1].record, ::testing::ElementsAre(1u, 2u, 3u, 9u, 9u, 9u));
    EXPECT_EQ(sets[2].n, 2u);
    EXPECT_THAT(sets[2].record, ::testing::ElementsAre(1000u, 0u, 1000u, 0u, 0u, 0u));

}

TEST(GamePageRoute, EveryRowResumesItsBlock) {
    Room r;
    r.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    r.h.cpu().gpr[31] = GuestHarness::kSentinel;
    const auto missed = harness::rows_not_resumed(r.h, k_psx_game_tables, [](u32 a) {
        return (a >= kRouteLo && a < kRouteHi) || (a >= kLightLo && a < kLightHi);
    });
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
}

}  // namespace
