// The separation walk and player damping, the two facing sector tests and
// the root-motion anchor capture through the dispatcher, their callees
// stubbed.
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

constexpr u32 kCurrentActor = 0x800CAB14u, kPlayer = 0x800C5124u, kEntities = 0x800C52A4u;
constexpr u32 kPush = 0x800378B8u, kAim = 0x8002C73Cu, kCrossing = 0x800507F0u;
constexpr u32 kRotY = 0x8006D754u, kApplyLong = 0x8006C644u, kCross = 0x8006CFE0u;
constexpr u32 kRootOffset = 0x8002FEC0u, kApplyShort = 0x8006CB54u;

struct Sector {
    GuestHarness h;
    Sector() {
        h.load_text(0x8005B000u, std::vector<u8>(0x4000u, 0));
        h.cpu().gpr[SP] = GuestHarness::kStackTop;
    }
    RunReport run(u32 fn, std::vector<u32> args = {}) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        return r;
    }
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    void put16(u32 a, u32 v) {
        const u16 x = static_cast<u16>(v);
        h.write_ram(a, &x, 2);
    }
    u32 u16at(u32 a) {
        u16 v;
        h.read_ram(a, &v, 2);
        return v;
    }
};

std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> t;
    for (const GuestCall& c : r.calls) t.push_back(c.target);
    return t;
}

TEST(GameActorHelpSeparation, WalkVisitsTheCountedLiveSlots) {
    const u32 slot = 396u;
    {
    Sector s;
    s.put8(0x800C3022u, 2);
    s.put8(kEntities + 0 * slot, 1);
    s.put8(kEntities + 2 * slot, 1);
    s.put8(kEntities + 3 * slot, 1);  // beyond the count
    s.h.write_word(kCurrentActor, kPlayer);
    std::vector<u32> results = {0, 1};
    s.h.stub(kPush, [&](CPUState& c) {
        c.gpr[V0] = results.front();
        results.erase(results.begin());
    });
    RunReport r = s.run(0x8005CD64u);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].args[0], kEntities);
    EXPECT_EQ(r.calls[1].args[0], kEntities + 2 * slot);
    EXPECT_EQ(r.calls[1].args[1], kPlayer);
    EXPECT_EQ(s.h.cpu().gpr[V0], 1u);
    }
    {
    // The current actor's own slot is counted but not tested.
    Sector e;
    e.put8(0x800C3022u, 2);
    e.put8(kEntities, 1);
    e.put8(kEntities + slot, 1);
    e.h.write_word(kCurrentActor, kEntities + slot);
    e.h.stub(kPush, [](CPUState& c) { c.gpr[V0] = 0; });
    RunReport r = e.run(0x8005CD64u);
    EXPECT_EQ(targets(r), std::vector<u32>{kPush});
    }
    {
    // Count 0: no push test at all.
    Sector z;
    z.put8(kEntities, 1);
    z.h.stub(kPush);
    RunReport r = z.run(0x8005CD64u);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(z.h.cpu().gpr[V0], 0u);
    }
}

TEST(GameActorHelpSeparation, LargePlayerMovesAreDamped) {
    struct Case {
        i32 dx, dz;
        u32 type, flags;
        bool damped;
        i32 sx, sz;
    } cases[] = {
        {40, -600, 18, 0, true, 2, -38},
        {-1, 500, 13, 0, true, -1, 31},
        {450, 0, 13, 0, false, 0, 0},
        {451, 0, 13, 0, true, 28, 0},
        {-300, 151, 18, 0, true, -19, 9},
        {0, 600, 13, 2, false, 0, 0},
        {0, 600, 12, 0, false, 0, 0},
    };
    for (const Case& k : cases) {
        Sector s;
        s.h.write_word(kCurrentActor, kPlayer);
        s.put8(kPlayer, k.flags);
        s.put8(kEntities + 1, k.type);  // entry 0 not live
        s.put16(kPlayer + 108, 0xFF00);  // x0 = -256
        s.put16(kPlayer + 112, 1000);
        s.h.write_word(kPlayer + 52, static_cast<u32>(-256 + k.dx));
        s.h.write_word(kPlayer + 60, static_cast<u32>(1000 + k.dz));
        s.run(0x8005CD64u);
        const i32 x = static_cast<i32>(s.h.read_word(kPlayer + 52));
        const i32 z = static_cast<i32>(s.h.read_word(kPlayer + 60));
        if (k.damped) {
            EXPECT_EQ(x, -256 + k.sx) << k.dx << "/" << k.dz;
            EXPECT_EQ(z, 1000 + k.sz) << k.dx << "/" << k.dz;
            EXPECT_EQ(static_cast<i32>(s.h.read_word(0x1F800000u)), k.sx);
            EXPECT_EQ(static_cast<i32>(s.h.read_word(0x1F800004u)), k.sz);
        } else {
            EXPECT_EQ(x, -256 + k.dx);
            EXPECT_EQ(z, 1000 + k.dz);
            EXPECT_EQ(s.h.read_word(0x1F800000u), static_cast<u32>(std::abs(k.dx) + std::abs(k.dz)));
        }
    }
}

TEST(GameActorHelpSector, HalfAngleWindowThenThePathTest) {
    struct Case {
        u32 aim;
        bool tested;
    } cases[] = {{1100 + 1512, true}, {(1100 - 1512) & 0xFFF, true}, {1100 + 1513, false},
                 {(1100 - 1513) & 0xFFF, false}, {1100, true}};
    for (const Case& k : cases) {
        Sector s;
        const u32 actor = 0x80100000u;
        s.h.write_word(kCurrentActor, actor);
        s.put16(actor + 116, 1100);
        s.h.write_word(actor + 52, 10);
        s.h.write_word(actor + 60, 20);
        s.put8(actor + 356, 0x25);
        s.h.write_word(0x80101000u, 110);
        s.h.write_word(0x80101008u, 5);
        s.h.stub(kAim, [&k](CPUState& c) { c.gpr[V0] = k.aim; });
        std::vector<i32> d(3);
        s.h.stub(kCrossing, [&](CPUState& c) {
            s.h.read_ram(c.gpr[A0], d.data(), 12);
            c.gpr[V0] = 0x100;  // masked to 0
        });
        RunReport r = s.run(0x8005CB08u, {1512, 0x80101000u});
        EXPECT_EQ(r.calls.size(), k.tested ? 2u : 1u) << k.aim;
        EXPECT_EQ(s.h.cpu().gpr[V0], k.tested ? 0u : 1u);
        if (k.tested) {
            EXPECT_EQ(d, (std::vector<i32>{100, 0, -15}));
            EXPECT_EQ(r.calls[1].args[1], 0x25u);
        }
    }
}

TEST(GameActorHelpSector, DistanceAndTurnedEdges) {
    struct Case {
        u32 limit;
        i32 y1, y2;
        bool geometry;
        u32 result;
    } cases[] = {
        {130, 5, -5, true, 1},     // |dx| + |dz| = 130: proceeds
        {129, 5, -5, false, 0},    // one short: no geometry
        {0xFFFF, 5, -5, false, 0}, // negative limit
        {130, 0, -1, true, 1},     // on the first edge: inside
        {130, 5, 0, true, 0},      // on the second edge: outside
        {130, -1, -5, true, 0},
    };
    for (const Case& k : cases) {
        Sector s;
        const u32 actor = 0x80100000u;
        s.h.write_word(kCurrentActor, actor);
        s.put16(actor + 116, 0xFFF0);
        s.h.write_word(actor + 52, 100);
        s.h.write_word(actor + 60, 200);
        s.h.write_word(0x80101000u, 200);
        s.h.write_word(0x80101004u, 0x7777);
        s.h.write_word(0x80101008u, 170);
        std::vector<u32> angles;
        s.h.stub(kRotY, [&](CPUState& c) { angles.push_back(c.gpr[A0]); });
        s.h.stub(kApplyLong);
        std::deque<i32> ys = {k.y1, k.y2};
        s.h.stub(kCross, [&](CPUState& c) {
            i32 d[3];
            s.h.read_ram(c.gpr[A1], d, 12);
            EXPECT_EQ(d[0], 100);
            EXPECT_EQ(d[1], 0);
            EXPECT_EQ(d[2], -30);
            s.h.write_word(c.gpr[A2] + 4u, static_cast<u32>(ys.front()));
            ys.pop_front();
        });
        RunReport r = s.run(0x8005CBBCu, {0x10200, k.limit, 0x80101000u});
        EXPECT_EQ(s.h.cpu().gpr[V0], k.result) << k.limit << "/" << k.y1 << "/" << k.y2;
        if (!k.geometry) {
            EXPECT_TRUE(r.calls.empty());
            continue;
        }
        EXPECT_EQ(targets(r), (std::vector<u32>{kRotY, kApplyLong, kRotY, kApplyLong, kCross, kCross}));
        EXPECT_EQ(angles, (std::vector<u32>{0xFFFFFDF0u, 0x400u}));  // facing -16 - 512, then 2 x 512
        EXPECT_EQ(r.calls[1].args[2] + 16u, r.calls[3].args[2]);
    }
}

TEST(GameActorHelpAnchor, CaptureAndCopy) {
    struct Case {
        i32 x, z;
        i16 off[3];
        u32 ax, az;
    } cases[] = {{70000, 5, {0, 9, 0}, 4464, 5}, {100, 200, {10, 3, -20}, 90, 220}, {0, 0, {1, 0, 1}, 0xFFFF, 0xFFFF}};
    for (const Case& k : cases) {
        Sector s;
        const u32 actor = 0x80100000u, other = 0x80100400u;
        s.h.write_word(kCurrentActor, actor);
        s.h.write_word(actor + 52, static_cast<u32>(k.x));
        s.h.write_word(actor + 60, static_cast<u32>(k.z));
        s.h.write_word(actor + 144, 0x80120000u);
        s.h.write_word(actor + 148, 0x80130000u);
        s.h.stub(kRootOffset, [&](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], actor);
            EXPECT_EQ(c.gpr[A1], 0x80120000u);
            EXPECT_EQ(c.gpr[A2], 0x80130000u);
            EXPECT_EQ(c.gpr[A3], 0u);
            s.h.write_ram(0x1F8003C8u, k.off, 6);
        });
        s.h.stub(kRotY);
        s.h.stub(kApplyShort);  // facing 0: the offset stays as it is
        RunReport r = s.run(0x8005CEA4u, {other});
        EXPECT_EQ(targets(r), (std::vector<u32>{kRootOffset, kRotY, kApplyShort}));
        EXPECT_EQ(s.u16at(actor + 198), k.ax);
        EXPECT_EQ(s.u16at(actor + 200), k.az);
        EXPECT_EQ(s.u16at(other + 198), k.ax);
        EXPECT_EQ(s.u16at(other + 200), k.az);
        EXPECT_EQ(s.h.cpu().gpr[V0], k.az);
    }
}

}  // namespace

namespace {

// A part with its model record and packet area, and its twin.
struct Parts {
    Sector s;
    static constexpr u32 kActorRec = 0x80100000u, kArray = 0x80104000u, kArray2 = 0x80108000u;
    static constexpr u32 kModel = 0x80110000u, kModel2 = 0x80110100u, kArea = 0x80111000u, kArea2 = 0x80112000u;
    static constexpr u32 kPart = kArray + 124u, kTwin = kArray2 + 124u;
    Parts(u32 triangles, u32 mirrored, u32 type = 2) {
        s.h.write_word(kCurrentActor, kActorRec);
        s.put8(kActorRec + 1, type);
        s.h.write_word(kActorRec + 152, kArray);
        s.h.write_word(kActorRec + 172, kArray2);
        s.h.write_word(0x800C3000u, mirrored);
        for (auto [part, model, area] : {std::tuple{kPart, kModel, kArea}, std::tuple{kTwin, kModel2, kArea2}}) {
            s.put8(part, 0x01);
            s.h.write_word(part + 20, model);
            s.h.write_word(part + 24, area);
            s.h.write_word(model + 20, triangles);
            for (u32 j = 0; j < 2 * triangles + 1; ++j)
                for (u32 w = 0; w < 10; ++w) s.h.write_word(area + 8 + 40 * j + 4 * w, 0x36000000u | (j << 8) | w);
        }
        s.h.write_word(0x1F800018u, 0xAAAAAAAAu);
        s.h.stub(0x80062E78u, [this](CPUState& c) {
            s.put8(c.gpr[A0] + 3, 9);
            s.put8(c.gpr[A0] + 7, 0x34);
        });
    }
    u32 u8at(u32 a) {
        u8 v;
        s.h.read_ram(a, &v, 1);
        return v;
    }
};

TEST(GameActorHelpColour, FixedColoursKeepTheTopBytes) {
    for (u32 mirrored : {0u, 1u}) {
        Parts p(2, mirrored);
        p.s.run(0x8005D3ECu, {Parts::kPart, 0xFF112233u, 0x00445566u, 0x12778899u});
        for (u32 area : {Parts::kArea, Parts::kArea2}) {
            const bool changed = area == Parts::kArea || mirrored;
            for (u32 j = 0; j < 4; ++j) {
                const u32 pk = area + 8 + 40 * j;
                EXPECT_EQ(p.s.h.read_word(pk + 4), changed ? 0x36112233u : (0x36000000u | (j << 8) | 1u)) << j;
                EXPECT_EQ(p.s.h.read_word(pk + 16), changed ? 0x36445566u : (0x36000000u | (j << 8) | 4u));
                EXPECT_EQ(p.s.h.read_word(pk + 28), changed ? 0x36778899u : (0x36000000u | (j << 8) | 7u));
                EXPECT_EQ(p.s.h.read_word(pk + 8), 0x36000000u | (j << 8) | 2u);
            }
            EXPECT_EQ(p.s.h.read_word(area + 8 + 40 * 4 + 4), 0x36000401u);  // past the 2N packets
        }
        EXPECT_EQ(p.u8at(Parts::kPart), 0x81u);
        EXPECT_EQ(p.u8at(Parts::kTwin), mirrored ? 0x81u : 0x01u);
        EXPECT_EQ(p.s.h.read_word(0x1F800018u), mirrored ? Parts::kTwin : 0xAAAAAAAAu);
        EXPECT_EQ(p.s.h.read_word(0x1F800000u), 4u);
    }
    Parts z(0, 0);
    z.s.run(0x8005D3ECu, {Parts::kPart, 1, 2, 3});
    EXPECT_EQ(z.u8at(Parts::kPart), 0x81u);
    EXPECT_EQ(z.s.h.read_word(0x1F800000u), 0u);
    EXPECT_EQ(z.s.h.read_word(Parts::kArea + 12), 0x36000001u);
}

TEST(GameActorHelpColour, ShatterStart) {
    struct Case {
        u32 type, mirrored, counter;
        u8 rgb[3];
    } cases[] = {{3, 0, 0, {24, 48, 24}}, {4, 1, 0, {24, 48, 24}}, {2, 1, 0, {96, 40, 40}}, {5, 0, 0, {96, 40, 40}},
                 {2, 1, 128, {0, 0, 0}}};
    for (const Case& k : cases) {
        Parts p(1, k.mirrored, k.type);
        p.s.put8(Parts::kPart + 2, k.counter);
        p.s.put8(Parts::kTwin + 2, 0x80);  // the twin's counter is not tested
        RunReport r = p.s.run(0x8005D1DCu, {Parts::kPart, 300, 0x12345, 0xFFFF0003u});
        if (k.counter & 0x80) {
            EXPECT_TRUE(r.calls.empty());
            EXPECT_EQ(p.u8at(Parts::kPart), 0x01u);
            EXPECT_EQ(p.u8at(Parts::kPart + 3), 0u);
            continue;
        }
        for (u32 part : {Parts::kPart, Parts::kTwin}) {
            const bool changed = part == Parts::kPart || k.mirrored;
            const u32 area = part == Parts::kPart ? Parts::kArea : Parts::kArea2;
            EXPECT_EQ(p.u8at(part), changed ? 0x28u : 0x01u);
            EXPECT_EQ(p.u8at(part + 3), changed ? 44u : 0u);
            EXPECT_EQ(p.s.u16at(part + 112), changed ? 0x2345u : 0u);
            EXPECT_EQ(p.s.u16at(part + 114), changed ? 3u : 0u);
            for (u32 j = 0; j < 2; ++j) {
                const u32 pk = area + 8 + 40 * j;
                if (!changed) {
                    EXPECT_EQ(p.u8at(pk + 7), 0x36u);
                    continue;
                }
                EXPECT_EQ(p.u8at(pk + 3), 9u);
                EXPECT_EQ(p.u8at(pk + 7), 0x34u);
                for (u32 v = 0; v < 3; ++v)
                    for (u32 c = 0; c < 3; ++c) EXPECT_EQ(p.u8at(pk + 4 + 12 * v + c), k.rgb[c]) << k.type;
                EXPECT_EQ(p.u8at(pk + 4 + 3), 0x34u);
            }
        }
        EXPECT_EQ(r.calls.size(), k.mirrored ? 4u : 2u);
    }
}

TEST(GameActorHelpColour, ShatterOfAPartNotWholeOnlyStoresTheParameters) {
    Parts p(1, 0);
    p.s.put8(Parts::kPart, 0x20);
    p.s.h.write_word(0x1F800000u, 77);
    RunReport r = p.s.run(0x8005D1DCu, {Parts::kPart, 9, 8, 7});
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(p.u8at(Parts::kPart), 0x20u);
    EXPECT_EQ(p.u8at(Parts::kPart + 3), 9u);
    EXPECT_EQ(p.s.h.read_word(0x1F800000u), 77u);
    EXPECT_EQ(p.u8at(Parts::kArea + 8 + 7), 0x36u);
}

}  // namespace

namespace {

// Identity geometry: the rotation builders record their angles, the
// products leave the vectors as they are (BaseMatrix and facing 0).
struct Flight {
    Sector s;
    static constexpr u32 kActorRec = 0x80100000u, kPart = 0x80104000u;
    std::vector<std::vector<i32>> tumbles;
    u32 rotations = 0;
    Flight() {
        s.h.write_word(kCurrentActor, kActorRec);
        s.h.stub(0x8006D234u, [this](CPUState& c) {
            i16 a[3];
            s.h.read_ram(c.gpr[A0], a, 6);
            tumbles.push_back({a[0], a[1], a[2]});
            const i16 ident[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
            s.h.write_ram(c.gpr[A1], ident, sizeof ident);
        });
        s.h.stub(0x8006C8E4u, [this](CPUState&) { ++rotations; });
        s.h.stub(0x8006D754u);
        s.h.stub(0x8006CB54u, [this](CPUState& c) {
            i16 v[3];
            s.h.read_ram(c.gpr[A1], v, 6);
            s.h.write_ram(c.gpr[A2], v, 6);
        });
    }
    i32 word(u32 a) { return static_cast<i32>(s.h.read_word(a)); }
};

TEST(GameActorHelpFlight, JumpArcLandsOnTheFloor) {
    Flight f;
    f.s.h.write_word(Flight::kActorRec + 52, 10);
    f.s.h.write_word(Flight::kActorRec + 56, 0);
    std::vector<i32> ys;
    u32 result = 0;
    for (int k = 0; k < 10 && result == 0; ++k) {
        f.s.run(0x8005C140u, {5, 100, 0xFFE2u, 0});
        result = f.s.h.cpu().gpr[V0];
        ys.push_back(f.word(Flight::kActorRec + 56));
    }
    EXPECT_EQ(ys, (std::vector<i32>{-100, -170, -210, -220, -200, -150, -70, 0}));
    EXPECT_EQ(result, 0xFFFFFF92u);  // the landing call's step: 100 - 30 x 7
    EXPECT_EQ(f.word(Flight::kActorRec + 52), 10 + 5 * 8);
    EXPECT_EQ(f.s.u16at(Flight::kActorRec + 188) & 0xFFu, 7u);  // not raised on landing
    EXPECT_EQ(f.tumbles[0], (std::vector<i32>{0, 0, 0}));
}

TEST(GameActorHelpFlight, ArcCountWrapsAndAZeroStepLandsSilently) {
    Flight f;
    f.s.put8(Flight::kActorRec + 188, 255);
    f.s.h.write_word(Flight::kActorRec + 56, 0xFFFFF000u);
    f.s.run(0x8005C140u, {0, 0, 0, 0});
    EXPECT_EQ(f.s.h.cpu().gpr[V0], 0u);
    EXPECT_EQ(f.s.u16at(Flight::kActorRec + 188) & 0xFFu, 0u);
    // A step of 0x10000 is 0 in 16 bits: a landing with result 0.
    f.s.h.write_word(Flight::kActorRec + 56, 5);
    f.s.run(0x8005C140u, {0, 0x10000u, 0, 0});
    EXPECT_EQ(f.s.h.cpu().gpr[V0], 0u);
    EXPECT_EQ(f.word(Flight::kActorRec + 56), 0);
}

TEST(GameActorHelpFlight, PartFliesBouncesAndRests) {
    for (u32 type : {0u, 17u, 2u}) {
        Flight f;
        const u32 p = Flight::kPart, next = p + 124;
        f.s.put8(Flight::kActorRec + 1, type);
        f.s.put8(p, 0x07);
        f.s.put8(next, 0x07);
        f.s.h.write_word(next + 92, 0xFFFFF000u);  // far from the part: tumbles after the bounce
        u32 landings = 0;
        int calls = 0;
        std::vector<i32> after_landing;
        while (calls < 200 && !(f.s.u16at(p + 2) & 0x0100u)) {
            // The drawing routine re-sets the vector before every call.
            f.s.put16(p + 4, 0xFFEC);
            f.s.put16(p + 6, 200);
            f.s.put16(p + 8, 0);
            const u32 flags_before = f.s.u16at(p + 2) >> 8;
            f.s.run(0x8005C25Cu, {p, 0xFFDDu, 0xFF9Cu, 1});
            EXPECT_EQ(f.s.h.cpu().gpr[V0], 0u);
            const u32 flight = f.s.u16at(p + 2) >> 8;
            if (flight == 0x80 && flags_before != 0x80) {
                ++landings;
                after_landing.push_back(f.word(p + 92));
                EXPECT_EQ(f.s.u16at(p + 2) & 0xFFu, 4u);
                EXPECT_EQ(f.s.h.read_word(0x1F800000u), type);
            }
            ++calls;
        }
        EXPECT_EQ(landings, 1u);
        ASSERT_EQ(after_landing.size(), 1u);
        EXPECT_EQ(after_landing[0], -350);
        EXPECT_EQ(f.word(p + 92), -100);  // the second landing: on the floor, flags stay 0x80
        EXPECT_EQ(f.s.u16at(p + 2) >> 8, 0x81u);
        const u32 cleared = type == 2 ? 0x07u : 0x04u;
        u8 b;
        f.s.h.read_ram(p, &b, 1);
        EXPECT_EQ(b, cleared);
        f.s.h.read_ram(next, &b, 1);
        EXPECT_EQ(b, cleared);
        EXPECT_EQ(f.tumbles.front(), (std::vector<i32>{16, 128, 0}));
        EXPECT_EQ(f.tumbles.back(), (std::vector<i32>{-48, -128, 0}));
        EXPECT_EQ(f.word(p + 88), -20 * (calls - 1));
        // At rest: nothing moves, no geometry.
        const size_t before = f.tumbles.size();
        RunReport r = f.s.run(0x8005C25Cu, {p, 0xFFDDu, 0xFF9Cu, 1});
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(f.tumbles.size(), before);
    }
}

TEST(GameActorHelpFlight, BouncedPartNearItsReferenceDoesNotTumble) {
    for (auto [ref, tumbles] : std::vector<std::pair<i32, size_t>>{{-500 + 200, 0}, {-500 - 200, 0}, {-500 + 201, 1}}) {
        Flight f;
        const u32 p = Flight::kPart;
        f.s.put8(p + 3, 0x80);
        f.s.h.write_word(p + 92, static_cast<u32>(-500));
        f.s.h.write_word(p + 124 * 2 + 92, static_cast<u32>(ref));
        f.s.run(0x8005C25Cu, {p, 0, 0xFF9Cu, 2});
        EXPECT_EQ(f.tumbles.size(), tumbles) << ref;
        EXPECT_EQ(f.rotations, tumbles);
    }
}

}  // namespace

namespace {

struct Shatter {
    Sector s;
    static constexpr u32 kPart = 0x80104000u, kModel = 0x80105000u, kVerts = 0x80106000u;
    static constexpr u32 kPrims = 0x80107000u, kArea = 0x80108000u, kOt = 0x80109000u;
    u32 zone = 1, depth = 100;
    std::vector<u32> composed_at;  // triangle index when a piece transform was made
    std::vector<std::vector<i32>> pushes;
    std::vector<u32> projected, links, entries;
    Shatter(u32 n, u32 m, u32 c, u32 limit, u32 buffer = 1) {
        s.put8(kPart, 0x2A);
        s.put8(kPart + 2, c);
        s.put8(kPart + 3, limit);
        s.h.write_word(kPart + 20, kModel);
        s.h.write_word(kPart + 24, kArea);
        s.put16(kPart + 112, 5);
        s.put16(kPart + 114, m);
        s.h.write_word(kPart + 92, 100);
        s.h.write_word(kModel + 0, kVerts);
        s.h.write_word(kModel + 16, kPrims);
        s.h.write_word(kModel + 20, n);
        for (u32 t = 0; t < n; ++t) {
            s.put16(kPrims + 28 * t + 18, t);
            s.put16(kPrims + 28 * t + 22, t + 1);
            s.put16(kPrims + 28 * t + 26, t + 2);
            s.put16(kVerts + 8 * t, 16 * (t + 1));
            s.put16(kVerts + 8 * t + 2, static_cast<u16>(-32));
            s.put16(kVerts + 8 * t + 4, 0);
        }
        s.put8(0x800C3010u, buffer);
        s.h.write_word(0x800C88CCu + 20 * buffer, kOt);
        s.h.stub(0x80017FF8u, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], kPart + 88);
            c.gpr[V0] = zone;
        });
        s.h.stub(0x80067C68u, [this](CPUState& c) {
            if (c.gpr[A2] == 0x1F8003E0u) {
                composed_at.push_back(s.h.read_word(0x1F800004u));
                i32 t[3];
                s.h.read_ram(c.gpr[A1] + 20, t, 12);
                pushes.push_back({t[0], t[1], t[2]});
            }
        });
        s.h.stub(0x8006CDA4u);
        s.h.stub(0x8006CD14u);
        s.h.stub(0x8006D104u, [this](CPUState& c) {
            projected.push_back((c.gpr[A0] - kVerts) / 8);
            const u32 packet = c.gpr[A3] - 8;
            EXPECT_EQ(s.h.read_word(c.gpr[SP] + 16), packet + 20);
            EXPECT_EQ(s.h.read_word(c.gpr[SP] + 20), packet + 32);
            c.gpr[V0] = depth;
        });
        s.h.stub(0x80062D38u, [this](CPUState& c) {
            entries.push_back(c.gpr[A0]);
            links.push_back(c.gpr[A1]);
        });
    }
};

TEST(GameActorHelpShatter, PiecesOfThreeFromTheLastTriangle) {
    Shatter sh(7, 3, 2, 10);
    sh.s.run(0x8005D558u, {Shatter::kPart});
    EXPECT_EQ(sh.projected, (std::vector<u32>{6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(sh.composed_at, (std::vector<u32>{6, 3, 0}));
    // Triangle 6's vertex 0 is (112, -32, 0): (v >> 1) x 2 + (v >> 4) x 8.
    EXPECT_EQ(sh.pushes[0], (std::vector<i32>{112 + 56, -32 - 16, 0}));
    for (u32 k = 0; k < 7; ++k) EXPECT_EQ(sh.links[k], Shatter::kArea + 8 + 40 + 80 * (6 - k));
    EXPECT_EQ(sh.entries[0], Shatter::kOt + 4 * (100 >> 4));
    EXPECT_EQ(sh.s.h.read_word(Shatter::kPart + 92), 110u);  // 100 + 2 x 5
    EXPECT_EQ(sh.s.u16at(Shatter::kPart + 2) & 0xFFu, 3u);
    EXPECT_EQ(sh.s.h.read_word(0x1F800004u), 0xFFFFFFFFu);
}

TEST(GameActorHelpShatter, PieceSizeZeroAndDepthSlots) {
    Shatter sh(3, 0, 0, 10);
    sh.depth = 4079;
    sh.s.run(0x8005D558u, {Shatter::kPart});
    EXPECT_EQ(sh.composed_at, std::vector<u32>{0});  // r = i for m = 0
    EXPECT_EQ(sh.projected.size(), 3u);
    EXPECT_EQ(sh.entries[0], Shatter::kOt + 4 * 254);
}

TEST(GameActorHelpShatter, DeepTrianglesLandInTheLastSlot) {
    for (u32 depth : {4080u, 0xFFFFu}) {
        Shatter sh(1, 1, 0, 10, 0);
        sh.depth = depth;
        sh.s.run(0x8005D558u, {Shatter::kPart});
        ASSERT_EQ(sh.entries.size(), 1u);
        EXPECT_EQ(sh.entries[0], Shatter::kOt + 4 * 255);
        EXPECT_EQ(sh.links[0], Shatter::kArea + 8);
    }
}

TEST(GameActorHelpShatter, ZoneMissFallClampAndEnd) {
    struct Case {
        u32 zone, c, limit;
        i32 y0, step;
        i32 y;
        u32 counter, flags;
    } cases[] = {
        {0, 3, 10, 100, 5, 115, 4, 0x2A},
        {1, 11, 10, 100, 5, 155, 0x80, 0x0A},
        {0, 255, 255, 100, 5, 1375, 0, 0x2A},
        {0, 1, 10, 9995, 5, 10000, 2, 0x2A},
        {0, 2, 10, 9995, 5, 10000, 3, 0x2A},
        {0, 2, 10, -50000, -100, -50200, 3, 0x2A},
    };
    for (const Case& k : cases) {
        Shatter sh(2, 1, k.c, k.limit);
        sh.zone = k.zone;
        sh.s.h.write_word(Shatter::kPart + 92, static_cast<u32>(k.y0));
        sh.s.put16(Shatter::kPart + 112, static_cast<u32>(k.step));
        sh.s.run(0x8005D558u, {Shatter::kPart});
        EXPECT_EQ(static_cast<i32>(sh.s.h.read_word(Shatter::kPart + 92)), k.y) << k.c;
        EXPECT_EQ(sh.s.u16at(Shatter::kPart + 2) & 0xFFu, k.counter) << k.c;
        u8 flags;
        sh.s.h.read_ram(Shatter::kPart, &flags, 1);
        EXPECT_EQ(flags, k.flags);
        EXPECT_EQ(sh.projected.size(), k.zone ? 2u : 0u);
    }
}

}  // namespace
