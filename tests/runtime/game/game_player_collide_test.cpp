// The mover-versus-room-object tests, the room-object collision pass and
// the player's engagement with room objects through the dispatcher, the
// pair tests running compiled inside the pass, the vector turn, the room
// boxes and the trigger probe stubbed.
#include <gmock/gmock.h>

#include "game_pctl_fixture.h"

namespace gpctltest {
namespace {

constexpr u32 kMoverTest = 0x80039A08u, kObjectTest = 0x80039BFCu, kProbeTest = 0x80039F70u;
constexpr u32 kPass = 0x800395E4u, kEngage = 0x80039DD0u;
constexpr u32 kTurnVector = 0x80037D6Cu, kRoomBoxes = 0x80050024u, kTriggerProbe = 0x80038DE0u;
constexpr u32 kMover = 0x80100000u, kParts = 0x80100200u, kOffsets = 0x80100300u;
constexpr u32 kObjA = 0x80110000u, kObjB = 0x80110100u, kRoomBlock = 0x80120000u;
constexpr u32 kObjectList = 0x800B88C8u, kPushed = 0x800BAD58u, kEngaged = 0x800BAF30u;
constexpr u32 kObjectCount = 0x800B899Cu;

i32 word_s(GuestHarness& h, u32 a) { return static_cast<i32>(h.read_word(a)); }

// A room object at (x, y, z) with half sizes hx, hy, hz (its box record
// at +136).
void put_object(GuestHarness& h, u32 o, u32 flags, i32 x, i32 y, i32 z, u32 hx, u32 hy, u32 hz) {
    put_byte(h, o, flags);
    h.write_word(o + 4u, o + 136u);
    h.write_word(o + 52u, static_cast<u32>(x));
    h.write_word(o + 56u, static_cast<u32>(y));
    h.write_word(o + 60u, static_cast<u32>(z));
    put_half(h, o + 108u, static_cast<u32>(x));
    put_half(h, o + 112u, static_cast<u32>(z));
    put_half(h, o + 136u, 0x8000);
    put_half(h, o + 138u, hx);
    put_half(h, o + 140u, hy);
    put_half(h, o + 142u, hz);
}

struct Part {
    i32 ox, oy, oz;   // unrotated offsets of the record
    u32 hh, radius;   // half-height, radius
    i32 bx, by, bz;   // the rotated offsets of the buffer
};

void put_mover(GuestHarness& h, u32 m, u32 flags, i32 x, i32 y, i32 z, std::vector<Part> parts) {
    put_byte(h, m, flags);
    h.write_word(m + 4u, kParts);
    h.write_word(m + 8u, kOffsets);
    h.write_word(m + 52u, static_cast<u32>(x));
    h.write_word(m + 56u, static_cast<u32>(y));
    h.write_word(m + 60u, static_cast<u32>(z));
    for (u32 i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        const u32 r = kParts + 12u * i, b = kOffsets + 6u * i;
        put_half(h, r, i + 1 == parts.size() ? 0xFFFFu : 0u);
        put_half(h, r + 2u, static_cast<u32>(p.ox));
        put_half(h, r + 4u, static_cast<u32>(p.oy));
        put_half(h, r + 6u, static_cast<u32>(p.oz));
        put_half(h, r + 8u, p.hh);
        put_half(h, r + 10u, p.radius);
        put_half(h, b, static_cast<u32>(p.bx));
        put_half(h, b + 2u, static_cast<u32>(p.by));
        put_half(h, b + 4u, static_cast<u32>(p.bz));
    }
}

TEST(GamePlayerCollide, MoverAgainstObject) {
    const Part one{0, 0, 0, 100, 100, 0, 0, 0};
    struct Case {
        const char* what;
        u32 mflags, oflags;
        std::vector<Part> parts;
        i32 ox, oy, oz;
        u32 mode, want;
        i32 mx_after, mz_after, ox_after, oz_after;
    };
    // Object box half sizes 200 (x), 100 (y), 200 (z); the mover at 0.
    const Case cases[] = {
        {"touching edge, object moved", 0, 1, {one}, 300, 0, 0, 1, 1, 0, 0, 300, 0},
        {"touching edge, mover moved", 0, 1, {one}, 300, 0, 0, 0, 0, 0, 0, 300, 0},
        {"overlap from the negative side", 0, 1, {one}, -250, 0, 0, 1, 1, 0, 0, -300, 0},
        {"mover out to the positive side", 0, 1, {one}, -250, 0, 0, 0, 0, 50, 0, -250, 0},
        {"dz = 0 and tie resolve along z", 0, 1, {one}, 0, 0, 0, 1, 1, 0, 0, 0, 300},
        {"tie with dx = dz", 0, 1, {one}, 100, 0, 100, 0, 0, 0, -200, 100, 100},
        {"one beyond the edge", 0, 1, {one}, 301, 0, 0, 1, 0, 0, 0, 301, 0},
        {"y apart", 0, 1, {one}, 100, 201, 0, 1, 0, 0, 0, 100, 0},
        {"mover flag 0x08", 8, 1, {one}, 100, 0, 0, 1, 0, 0, 0, 100, 0},
        {"object flag 0x02", 0, 3, {one}, 100, 0, 0, 1, 0, 0, 0, 100, 0},
        {"three parts, three pushes", 0, 1, {one, one, one}, 250, 0, 0, 1, 3, 0, 0, 300, 0},
        {"a far part does not count", 0, 1, {one, {0, 0, 0, 100, 100, 5000, 0, 0}, one}, 250, 0, 0, 1, 2, 0, 0,
         300, 0},
        // The second part's radius 900 plays no part: the first's 100 holds.
        {"first part's radius", 0, 1, {one, {0, 0, 0, 100, 900, 1000, 0, 0}}, 1800, 0, 0, 1, 0, 0, 0, 1800, 0},
        // The pushed object's x: mover x + the first record's own offset.
        {"offset of the first record", 0, 1, {{50, 0, 0, 100, 100, 50, 0, 0}}, 320, 0, 0, 1, 1, 0, 0, 350, 0},
    };
    for (const Case& c : cases) {
        Unit u;
        put_mover(u.h, kMover, c.mflags, 0, 0, 0, c.parts);
        put_object(u.h, kObjA, c.oflags, c.ox, c.oy, c.oz, 200, 100, 200);
        EXPECT_EQ(u.call(kMoverTest, {kMover, kObjA, c.mode}), c.want) << c.what;
        EXPECT_EQ(word_s(u.h, kMover + 52u), c.mx_after) << c.what;
        EXPECT_EQ(word_s(u.h, kMover + 60u), c.mz_after) << c.what;
        EXPECT_EQ(word_s(u.h, kObjA + 52u), c.ox_after) << c.what;
        EXPECT_EQ(word_s(u.h, kObjA + 60u), c.oz_after) << c.what;
    }
}

TEST(GamePlayerCollide, ObjectAgainstObject) {
    struct Case {
        const char* what;
        u32 aflags, bflags;
        i32 bx, by, bz;
        u32 want;
        i32 bx_after, bz_after;
    };
    const Case cases[] = {
        {"along x, one beyond contact", 1, 1, 150, 0, 0, 1, 201, 0},
        {"negative side", 1, 1, -150, 0, 20, 1, -201, 20},
        {"along z", 1, 1, 20, 0, -150, 1, 20, -201},
        {"y ranges apart still collide", 1, 1, 150, 100000, 0, 1, 201, 0},
        {"touching", 1, 1, 200, 0, 0, 1, 201, 0},
        {"apart", 1, 1, 201, 0, 0, 0, 201, 0},
        {"A flag 0x08", 9, 1, 150, 0, 0, 0, 150, 0},
        {"B flag 0x08", 1, 9, 150, 0, 0, 0, 150, 0},
    };
    for (const Case& c : cases) {
        Unit u;
        put_object(u.h, kObjA, c.aflags, 0, 0, 0, 100, 10, 100);
        put_object(u.h, kObjB, c.bflags, c.bx, c.by, c.bz, 100, 10, 100);
        EXPECT_EQ(u.call(kObjectTest, {kObjA, kObjB}), c.want) << c.what;
        EXPECT_EQ(word_s(u.h, kObjB + 52u), c.bx_after) << c.what;
        EXPECT_EQ(word_s(u.h, kObjB + 60u), c.bz_after) << c.what;
        EXPECT_EQ(word_s(u.h, kObjA + 52u), 0) << c.what;
    }
}

TEST(GamePlayerCollide, ProbeAheadWrapsTo16Bits) {
    struct Case {
        i32 px, ox;
        u32 want;
    };
    // The turn leaves (470, 0): the probe x is player x + 470.
    const Case cases[] = {{32700, -32366, 1}, {32700, 33170, 0}, {0, 670, 1}, {0, 671, 0}, {0, 269, 0}, {0, 270, 1}};
    for (const Case& c : cases) {
        Unit u;
        u.h.stub(kTurnVector);
        put_object(u.h, kObjA, 1, c.ox, 0, 0, 200, 0, 50);
        u.pw(kX, static_cast<u32>(c.px));
        u.ph(kFacing, 1234);
        RunReport r;
        EXPECT_EQ(u.call(kProbeTest, {kObjA}, &r), c.want) << c.px << " " << c.ox;
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].args[0], 1234u);
        EXPECT_EQ(r.calls[0].args[1], kSpVector);
        EXPECT_EQ(r.calls[0].args[2], kSpVector);
    }
}

// The pass over one object ahead of the player: the player walks into it
// frame by frame (x 250 before every pass, touching at 200).
struct Room {
    Unit u;
    u32 box_result = 0;
    Room(u32 oflags) {
        u.h.stub(kTurnVector);
        u.h.stub(kRoomBoxes, [this](CPUState& cpu) { cpu.gpr[V0] = box_result; });
        u.h.stub(kTriggerProbe);
        u.h.write_word(kRoomDataPointer, kRoomBlock);
        put_byte(u.h, kRoomBlock + 2u, 1);
        u.h.write_word(kObjectList, kObjA);
        put_object(u.h, kObjA, oflags, 600, 0, 0, 200, 500, 200);
        put_mover(u.h, kPlayer, 0, 200, 0, 0, {{0, 0, 0, 500, 200, 0, 0, 0}});
        put_half(u.h, kMappedHeld, 1);
        u.ph(kFacing, 300);
    }
    RunReport frame() {
        u.pw(kX, 250);
        RunReport r;
        u.call(kPass, {}, &r);
        return r;
    }
    u32 counter() { return half(u.h, kObjA + 134u); }
};

TEST(GamePlayerCollide, PushFiresOnTheNinthFrame) {
    struct Case {
        const char* what;
        u32 oflags, action, hit, boxes;
        u32 counter, facing, pushed, flag40, control40;
        i32 obj_x;
    };
    const Case cases[] = {
        {"kept in the push state", 1, 16, 0, 0, 8, 0, kObjA, 0x40, 0x40, 650},
        {"kept while hit", 1, 0, 1, 0, 8, 0, kObjA, 0x40, 0x40, 650},
        {"undone before the push state", 1, 0, 0, 0, 8, 0, kObjA, 0x40, 0, 600},
        {"blocked by the room boxes", 1, 16, 0, 1, 10, 300, 0, 0, 0x40, 600},
        {"never pushed (0x20)", 0x21, 16, 0, 0, 9, 300, 0, 0, 0x40, 600},
    };
    for (const Case& c : cases) {
        Room room(c.oflags);
        room.box_result = c.boxes;
        room.u.pb(kAction, c.action);
        room.u.pb(kHit, c.hit);
        put_half(room.u.h, kControlFlags, 0x40);
        for (u32 f = 1; f <= 8; ++f) {
            room.frame();
            EXPECT_EQ(room.counter(), f) << c.what;
            EXPECT_EQ(word_s(room.u.h, kObjA + 52u), 600) << c.what << " frame " << f;
            EXPECT_EQ(room.u.gw(kX), 200u) << c.what;
        }
        const RunReport r = room.frame();
        EXPECT_EQ(room.counter(), c.counter) << c.what;
        EXPECT_EQ(room.u.gh(kFacing), c.facing) << c.what;
        EXPECT_EQ(room.u.h.read_word(kPushed), c.pushed) << c.what;
        EXPECT_EQ(room.u.h.read_word(kGameFlags0) & 0x40u, c.flag40) << c.what;
        EXPECT_EQ(half(room.u.h, kControlFlags) & 0x40u, c.control40) << c.what;
        EXPECT_EQ(word_s(room.u.h, kObjA + 52u), c.obj_x) << c.what;
        EXPECT_EQ(shalf(room.u.h, kObjA + 108u), c.obj_x) << c.what;
        EXPECT_EQ(room.u.h.read_word(kCurrentActorPointer), c.oflags == 1 ? kObjA : 0u) << c.what;
        // The probe runs for the object with kind mask 4.
        ASSERT_FALSE(r.calls.empty());
        EXPECT_EQ(r.calls.back().target, kTriggerProbe);
        EXPECT_EQ(r.calls.back().args[0], kObjA);
        EXPECT_EQ(r.calls.back().args[1], 4u);
    }
}

TEST(GamePlayerCollide, CounterResetsAndFlagHandsBack) {
    Room room(1);
    room.frame();
    room.frame();
    EXPECT_EQ(room.counter(), 2u);
    put_half(room.u.h, kMappedHeld, 0);  // the walk bit released
    room.frame();
    EXPECT_EQ(room.counter(), 0u);
    // A pass without a push clears the frame flag and sets the control bit.
    room.u.h.write_word(kGameFlags0, 0x41);
    put_half(room.u.h, kControlFlags, 0);
    room.frame();
    EXPECT_EQ(room.u.h.read_word(kGameFlags0), 0x01u);
    EXPECT_EQ(half(room.u.h, kControlFlags), 0x40u);
    // With the flag clear nothing changes.
    put_half(room.u.h, kControlFlags, 0);
    room.frame();
    EXPECT_EQ(half(room.u.h, kControlFlags), 0u);
    // A room without objects runs only the flag step.
    put_byte(room.u.h, kRoomBlock + 2u, 0);
    room.u.h.write_word(kGameFlags0, 0x40);
    RunReport r = room.frame();
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(room.u.h.read_word(kGameFlags0), 0u);
}

TEST(GamePlayerCollide, EntitiesPushedOutAndStopThePush) {
    Room room(1);
    room.u.pb(kAction, 16);
    // Entity 1 inactive, entity 2 active, standing in the object's way.
    const u32 e2 = kEntityArray + kEntityBytes;
    put_byte(room.u.h, kEntityCount, 1);
    put_mover(room.u.h, e2, 1, 1000, 0, 0, {{0, 0, 0, 500, 200, 0, 0, 0}});
    for (u32 f = 1; f <= 8; ++f) room.frame();
    // Each pass pushed the entity out to the touching distance.
    EXPECT_EQ(word_s(room.u.h, e2 + 52u), 1000);
    room.frame();
    // The entity was in the way: counter 10, the object stays pushed.
    EXPECT_EQ(room.counter(), 10u);
    EXPECT_EQ(room.u.h.read_word(kPushed), kObjA);
    EXPECT_EQ(word_s(room.u.h, kObjA + 52u), 600);
}

// Engagement: the object's footprint holds the probe point (player at 0,
// probe at 470).
struct Engage {
    Unit u;
    Engage() {
        u.h.stub(kTurnVector);
        u.h.write_word(kObjectList, kObjA);
        u.h.write_word(kObjectList + 4u, kObjB);
        put_object(u.h, kObjA, 0x41, 470, 0, 0, 100, 0, 100);
        put_object(u.h, kObjB, 0x01, 470, 0, 0, 100, 0, 100);
        put_byte(u.h, kObjectCount, 2);
    }
};

TEST(GamePlayerCollide, EngagesTheObjectItFaces) {
    struct Case {
        u32 player, object, want;
        i32 counter;
    };
    const Case cases[] = {
        {1749, 0, 1, 1}, {1748, 0, 0, 0}, {2347, 0, 1, 1}, {2348, 0, 0, 0}, {2100, 4090, 1, 1}, {3584, 1536, 1, -1},
    };
    for (const Case& c : cases) {
        Engage e;
        put_half(e.u.h, kObjA + 116u, c.object);
        e.u.ph(kFacing, c.player);
        e.u.pb(kFlags3, 0x30);
        EXPECT_EQ(e.u.call(kEngage), c.want) << c.player;
        EXPECT_EQ(e.u.h.read_word(kEngaged), c.want ? kObjA : 0u) << c.player;
        EXPECT_EQ(e.u.h.read_word(kGameFlags0), c.want ? 0x80u : 0u) << c.player;
        EXPECT_EQ(e.u.gb(kFlags3), c.want ? 0x20u : 0x30u) << c.player;
        EXPECT_EQ(e.u.gs(kCounter), c.counter) << c.player;
    }
}

TEST(GamePlayerCollide, EngagementScanOrder) {
    {
        Engage e;
        put_byte(e.u.h, kObjB, 0x41);
        put_half(e.u.h, kObjB + 116u, 0);
        e.u.ph(kFacing, 2048);
        EXPECT_EQ(e.u.call(kEngage), 1u);
        EXPECT_EQ(e.u.h.read_word(kEngaged), kObjB);
    }
    // No objects: 0, nothing written.
    Engage none;
    put_byte(none.u.h, kObjectCount, 0);
    RunReport r;
    EXPECT_EQ(none.u.call(kEngage, {}, &r), 0u);
    EXPECT_TRUE(r.calls.empty());
}

TEST(GamePlayerCollide, EngagedObjectReFacing) {
    struct Case {
        u32 player, want;
    };
    for (const Case& c : {Case{1323, 1}, Case{1324, 0}, Case{725, 1}, Case{724, 0}}) {
        Engage e;
        e.u.h.write_word(kEngaged, kObjA);
        put_half(e.u.h, kObjA + 116u, 1024);
        e.u.h.write_word(kGameFlags0, 0x81);
        e.u.ph(kFacing, c.player);
        e.u.ph(kCounter, 77);
        RunReport r;
        EXPECT_EQ(e.u.call(kEngage, {}, &r), c.want) << c.player;
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(e.u.h.read_word(kGameFlags0), c.want ? 0x01u : 0x81u) << c.player;
        EXPECT_EQ(e.u.gb(kFlags3), c.want ? 0x10u : 0u) << c.player;
        EXPECT_EQ(e.u.gs(kCounter), c.want ? -1 : 77) << c.player;
    }
}

}  // namespace
}  // namespace gpctltest
