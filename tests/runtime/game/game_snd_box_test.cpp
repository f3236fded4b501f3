// The room's collision-box handlers: the rectangle's pushes, take-back and
// scratchpad words, the pillar's radial push (its zero-distance division)
// and the zone marker.
#include "game_snd_fixture.h"

namespace gsndtest {
namespace {

constexpr u32 kBox = 0x80140000u, kPoint = 0x80140100u, kPrev = 0x80140200u, kActor = 0x80160000u;
constexpr u32 kShape = 0x80161000u;

void put_box(GuestHarness& h, u32 xmax, u32 zmax, u32 xmin, u32 zmin, u32 radius) {
    put16(h, kBox + 0, xmax);
    put16(h, kBox + 2, zmax);
    put16(h, kBox + 4, xmin);
    put16(h, kBox + 6, zmin);
    h.write_word(kCurrentActor, kActor);
    h.write_word(kActor + 4, kShape);
    put16(h, kShape + 10, radius);
}
void put_point(GuestHarness& h, u32 x, u32 z, u32 px, u32 pz) {
    h.write_word(kPoint, x);
    h.write_word(kPoint + 8, z);
    put16(h, kPrev, px);
    put16(h, kPrev + 4, pz);
}

TEST(GameSndBox, RectanglePushes) {
    // Box x 1000..2000, z 1000..2000, radius 0: pushes to 2018 / 982.
    struct Case {
        const char* what;
        i32 x, z, px, pz;
        i32 dx, dz;  // expected movement of the actor
        bool along_z;
        bool taken_back;
    } cases[] = {
        {"entered across x near min", 1100, 1500, 900, 1500, -118, 0, false, false},
        {"moved toward the nearer x face", 1382, 1500, 1500, 1500, 0, 0, false, true},
        {"x push of 400 stays on x", 1382, 1617, 1282, 1617, -400, 0, false, false},
        {"x push of 401: axis choice, tie on z", 1383, 1617, 1283, 1617, 0, 401, true, false},
        {"entered across z only", 1500, 1900, 1500, 2100, 0, 118, true, false},
        {"both axes, smaller x", 1950, 1900, 2100, 2100, 68, 0, false, false},
        {"both axes, tie goes z", 1900, 1900, 2100, 2100, 0, 118, true, false},
        {"moved toward nearer faces", 1900, 1900, 1800, 1800, 0, 0, false, true},
    };
    for (const Case& k : cases) {
        GuestHarness h;
        Callees c;
        install(h, c);
        put_box(h, 2000, 2000, 1000, 1000, 0);
        put_point(h, k.x, k.z, k.px, k.pz);
        h.write_word(kActor + 52, 5000);
        h.write_word(kActor + 60, 6000);
        put8(h, kActor, k.along_z ? 0x01 : 0x11);
        RunReport r = h.call(kBoxRect, {kBox, kPoint, kPrev});
        expect_returned(r);
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(static_cast<i32>(h.read_word(kActor + 52)), 5000 + k.dx) << k.what;
        EXPECT_EQ(static_cast<i32>(h.read_word(kActor + 60)), 6000 + k.dz) << k.what;
        if (k.taken_back) {
            EXPECT_EQ(static_cast<i32>(h.read_word(kPoint)), k.px) << k.what;
            EXPECT_EQ(static_cast<i32>(h.read_word(kPoint + 8)), k.pz) << k.what;
        } else {
            EXPECT_EQ(get8(h, kActor), k.along_z ? 0x11u : 0x01u) << k.what;
        }
    }
}

TEST(GameSndBox, RectangleBoundsScratchAndStationaryPoint) {
    // |dx| 400 passes the bound, 401 goes to the axis choice (tie: z).
    for (u32 radius : {0u, 1u}) {
        GuestHarness h;
        Callees c;
        install(h, c);
        // x 1000..2000 grown by r; point at 1618 - r entered across x from
        // the right: push toward max = 2018 + r - x = 400 + 2r.
        put_box(h, 2000, 2000, 1000, 1000, radius);
        // Both faces equally far in z pushes toward max (tie): z at 1500.
        put_point(h, 1618 - radius, 1500, 1700, 1500);
        h.write_word(kActor + 52, 0);
        h.write_word(kActor + 60, 0);
        RunReport r = h.call(kBoxRect, {kBox, kPoint, kPrev});
        expect_returned(r);
        EXPECT_EQ(sp_word(h, 0), 400 + 2 * radius);
        EXPECT_EQ(sp_word(h, 0xC), 518 + radius);
        EXPECT_EQ(sp_word(h, 0x10), static_cast<u32>(-518 - static_cast<i32>(radius)));
        if (radius == 0) {
            EXPECT_EQ(h.read_word(kActor + 52), 400u);  // single-axis push along x
            EXPECT_EQ(h.read_word(kActor + 60), 0u);
        } else {
            EXPECT_EQ(h.read_word(kActor + 52), 402u);  // 402 < 519: x still smaller
        }
    }
    // Stationary point: scratch word 0x1C becomes 0; both pushes positive
    // means mask 0 and a take-back.
    GuestHarness h;
    Callees c;
    install(h, c);
    put_box(h, 2000, 2000, 1000, 1000, 0);
    h.write_word(0x1F80001Cu, 77);
    put_point(h, 1900, 1900, 1900, 1900);
    RunReport r = h.call(kBoxRect, {kBox, kPoint, kPrev});
    expect_returned(r);
    EXPECT_EQ(sp_word(h, 0x1C), 0u);
    EXPECT_EQ(sp_word(h, 0x08), 0u);  // the min-face pushes are never chosen here
    EXPECT_EQ(h.read_word(kPoint), 1900u);
}

TEST(GameSndBox, PillarPushesRadially) {
    struct Case {
        const char* what;
        i32 x, z;
        u32 v0;
        i32 dx, dz;
        u32 flags;
    } cases[] = {
        {"at the centre", 1500, 1500, 1, -1, -1, 0x00},
        {"distance equal to the radius", 2000, 1500, 0, 0, 0, 0x10},
        {"inside along x", 1900, 1500, 1, 100, 0, 0x00},
        {"inside along z", 1500, 1200, 1, 0, -200, 0x10},
        {"diagonal tie", 1800, 1800, 1, 53, 53, 0x00},
    };
    for (const Case& k : cases) {
        GuestHarness h;
        Callees c;
        install(h, c);
        put_box(h, 2000, 9999, 1000, 1000, 0);  // radius 500 around (1500, 1500)
        put_point(h, k.x, k.z, 0, 0);
        h.write_word(kActor + 52, 0);
        h.write_word(kActor + 60, 0);
        put8(h, kActor, 0x10);
        RunReport r = h.call(kBoxCircle, {kBox, kPoint, kPrev});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.v0) << k.what;
        EXPECT_EQ(static_cast<i32>(h.read_word(kActor + 52)), k.dx) << k.what;
        EXPECT_EQ(static_cast<i32>(h.read_word(kActor + 60)), k.dz) << k.what;
        EXPECT_EQ(get8(h, kActor), k.flags) << k.what;
        EXPECT_EQ(calls_to(r, kIsqrt).size(), 1u);
    }
}

TEST(GameSndBox, ZoneMarkerSetsItsBitOnly) {
    GuestHarness h;
    Callees c;
    install(h, c);
    h.write_word(kCurrentActor, kActor);
    put8(h, kActor + 220, 0x81);
    expect_returned(h.call(kBoxZone));
    expect_returned(h.call(kBoxZone));
    EXPECT_EQ(get8(h, kActor + 220), 0x89u);
}

}  // namespace
}  // namespace gsndtest
