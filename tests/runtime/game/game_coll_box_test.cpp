// The room collision boxes through the dispatcher: the room-entry set-up,
// the outcode and box tests, the quadrant code, the current actor against
// the boxes, a room object's turned probe points and the point tests, with
// the box routines and the geometry routines stubbed by their descriptions.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "game_coll_fixture.h"

namespace gcolltest {
namespace {

using testing::ElementsAre;

TEST(GameCollBox, SetUpTurnsCountsIntoRuns) {
    Unit t;
    t.h.write_word(kSp0, 0xDEAD);
    t.room(0, 0, {{{}, {}}, {}, {{}, {}, {}}, {{}}});
    EXPECT_EQ(t.h.read_word(kCollBlock + 4u), kCollBlock + 24u);
    EXPECT_EQ(t.h.read_word(kCollBlock + 8u), kCollBlock + 48u);
    EXPECT_EQ(t.h.read_word(kCollBlock + 12u), kCollBlock + 48u);
    EXPECT_EQ(t.h.read_word(kCollBlock + 16u), kCollBlock + 84u);
    EXPECT_EQ(t.h.read_word(kCollBlock + 20u), kCollBlock + 96u);
    EXPECT_EQ(t.h.read_word(kSp0), 4u);
    EXPECT_EQ(t.h.read_word(kHandlerTable + 0u), 0u);
    EXPECT_EQ(t.h.read_word(kHandlerTable + 4u), kFnPush);
    EXPECT_EQ(t.h.read_word(kHandlerTable + 8u), 0u);
    EXPECT_EQ(t.h.read_word(kHandlerTable + 12u), kFnCircle);
    EXPECT_EQ(t.h.read_word(kHandlerTable + 16u), kFnMarker);
    EXPECT_EQ(t.h.read_word(kHandlerTable + 20u), kFnPush);
}

TEST(GameCollBox, BoxTestsAndOutcode) {
    struct Row {
        const char* what;
        i32 x, z;
        Box box;
        u32 margin;
        u32 type_result, flags_result;
    };
    const Row rows[] = {
        {"inside", 50, 50, {100, 100, 10, 10, 3, 0, 0, 0x01}, 0, 3, 0x100},
        {"on x max", 100, 50, {100, 100, 10, 10, 3, 0, 0, 0}, 0, 3, 0},
        {"on x min and z min", 10, 10, {100, 100, 10, 10, 3}, 0, 3, 0},
        {"on z max", 50, 100, {100, 100, 10, 10, 3}, 0, 3, 0},
        {"beyond x max", 101, 50, {100, 100, 10, 10, 3}, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"below z min", 50, 9, {100, 100, 10, 10, 3}, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"margin 0x10005 acts as 5", 105, 50, {100, 100, 10, 10, 1}, 0x10005, 1, 0},
        {"margin 0x10005, one further", 106, 50, {100, 100, 10, 10, 1}, 0x10005, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"x min 10, margin 20: edge at -10", -10, 50, {100, 100, 10, 10, 1}, 20, 1, 0},
        {"x min 10, margin 20: -11 outside", -11, 50, {100, 100, 10, 10, 1}, 20, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"flags 0xFE", 50, 50, {100, 100, 10, 10, 5, 0, 0, 0xFE}, 0, 5, 0xFFFFFE00u},
        {"edges from 0x8000 are large", 34000, 34000, {0x9000, 0x9000, 0x8000, 0x8000, 7, 0, 0, 0x02}, 0, 7, 0x200},
    };
    for (const Row& r : rows) {
        Unit t;
        t.room(0, 0, {{r.box}});
        // The probe: base (x - 7, z + 9) plus the offset (7, -9).
        t.h.write_word(kProbeBase + 0u, static_cast<u32>(r.x - 7));
        t.h.write_word(kProbeBase + 8u, static_cast<u32>(r.z + 9));
        put_half(t.h, kProbeOffset + 0u, 7);
        put_half(t.h, kProbeOffset + 4u, static_cast<u32>(-9));
        EXPECT_EQ(t.call(kFnBoxType, {kProbeOffset, Unit::box_addr(0), r.margin}), r.type_result) << r.what;
        EXPECT_EQ(t.call(kFnBoxFlags, {kProbeOffset, Unit::box_addr(0), r.margin}), r.flags_result) << r.what;
    }
    // The outcode's four bits, each side on its own.
    Unit t;
    const u32 sp = GuestHarness::kStackTop;
    struct Side {
        i32 x, z;
        u32 code;
    };
    for (const Side& s : {Side{5, 5, 0}, Side{5, 11, 0x80000000u}, Side{5, -1, 0x40000000u},
                          Side{11, 5, 0x20000000u}, Side{-1, 5, 0x10000000u}, Side{11, 11, 0xA0000000u}}) {
        t.h.cpu().gpr[29] = sp;
        t.h.write_word(sp + 16u, 0);
        t.h.write_word(kProbeBase + 0u, static_cast<u32>(s.x));
        t.h.write_word(kProbeBase + 8u, static_cast<u32>(s.z));
        t.h.write_word(kProbeOffset, 0);
        put_half(t.h, kProbeOffset + 4u, 0);
        EXPECT_EQ(t.call(kFnOutcode, {kProbeOffset, 10, 10, 0}), s.code) << s.x << "," << s.z;
    }
}

TEST(GameCollBox, QuadrantCode) {
    struct Row {
        i32 x, z;
        u32 q;
    };
    for (const Row& r : {Row{100, 100, 0}, Row{99, 100, 1}, Row{100, 99, 2}, Row{99, 99, 3}, Row{-5000, 200, 1}}) {
        Unit t;
        t.h.write_word(0x80140000u + 0u, static_cast<u32>(r.x - 3));
        t.h.write_word(0x80140000u + 8u, static_cast<u32>(r.z + 2));
        put_half(t.h, 0x80140010u + 0u, 3);
        put_half(t.h, 0x80140010u + 4u, static_cast<u32>(-2));
        EXPECT_EQ(t.call(kFnQuadrant, {0x80140000u, 0x80140010u, 100, 100}), r.q) << r.x << "," << r.z;
    }
}

// --------------------------------------------------------------------------
// The current actor against the room boxes.
// --------------------------------------------------------------------------

struct ActorCase : Unit {
    std::vector<u32> pushes;  // boxes handed to the push routine
    ActorCase() {
        h.write_word(kActor + 52u, 1000);
        h.write_word(kActor + 56u, 0x12345);
        h.write_word(kActor + 60u, 1000);
        h.write_word(kActor + 64u, 77);
        put_half(h, kActor + 108u, 997);
        put_half(h, kActor + 112u, 996);
        put_half(h, kParams + 10u, 8);
        h.write_word(kSpDistance, 0xAAAA);
        h.write_word(kSpDetail, 0xBBBB);
        h.stub(kFnMarker, [this](CPUState&) { put_byte(h, kActor + 220u, byte_at(h, kActor + 220u) | 8u); });
        h.stub(kFnCircle, [](CPUState&) {});
    }
    // The push stand-in moves the actor's x to `to` on its first call.
    void push_to(i32 to) {
        h.stub(kFnPush, [this, to](CPUState& c) {
            pushes.push_back(c.gpr[4]);
            EXPECT_EQ(c.gpr[5], kActor + 52u);
            EXPECT_EQ(c.gpr[6], kActor + 108u);
            if (pushes.size() == 1) h.write_word(kActor + 52u, static_cast<u32>(to));
        });
    }
    u32 run() { return call(kFnActor, {kActor + 52u, 0x10008u}); }
};

TEST(GameCollActor, CollisionOffChangesOnlyTheMarkerBit) {
    ActorCase t;
    t.room(0, 0, {{{2000, 2000, 0, 0, 1, 0, 0, 3}}});
    put_byte(t.h, kActor + 0u, 4);
    put_byte(t.h, kActor + 220u, 0xFF);
    EXPECT_EQ(t.run(), 0u);
    EXPECT_EQ(byte_at(t.h, kActor + 220u), 0xF7u);
    EXPECT_EQ(t.h.read_word(kSpDistance), 0xAAAAu);
    EXPECT_EQ(t.h.read_word(kSpDetail), 0xBBBBu);
    EXPECT_EQ(half(t.h, kActor + 108u), 997u);
    EXPECT_TRUE(t.pushes.empty());
}

TEST(GameCollActor, Outcomes) {
    struct Row {
        const char* what;
        std::vector<Box> run;
        u32 mode;
        i32 push_to;
        u32 result;
        i32 x_after;       // actor x afterwards
        u32 distance;      // 0x1F800018
        u32 detail;        // 0x1F80001C
        u32 pushes;
    };
    const Row rows[] = {
        {"empty run: distance of (3, 4)", {}, 0, 0, 0, 1000, 5, 0, 0},
        {"type 4 only", {{1100, 1100, 900, 900, 4}}, 0, 0, 0, 1000, 5, 0, 0},
        {"push clears", {{1100, 1100, 900, 900, 1, 0, 0, 1}}, 0, 1200, 1, 1200, 203, 0, 1},
        {"push into a second box", {{1100, 1100, 900, 900, 1, 0, 0, 1}, {2100, 1100, 1900, 900, 1, 0, 0, 2}}, 0,
         2000, 2, 997, 0, 0, 1},
        {"second box without blocking bits", {{1100, 1100, 900, 900, 1, 0, 0, 1}, {2100, 1100, 1900, 900, 1}}, 0,
         2000, 1, 2000, 1003, 0, 1},
        {"type 5 ignored with mode 0x10", {{1100, 1100, 900, 900, 5, 0, 0, 3}}, 0x10, 1200, 0, 1000, 5, 0, 0},
        {"type 5 handled otherwise", {{1100, 1100, 900, 900, 5, 0, 0, 3}}, 0, 1200, 1, 1200, 203, 0, 1},
        {"still inside a blocking type 3", {{1100, 1100, 900, 900, 3, 0, 0, 1}}, 0, 0, 0, 1000, 5, 1, 0},
        {"restricted: level -1499", {{1100, 1100, 900, 900, 1, 0x81, 5, 0x02}, {10, 10, 0, 0, 1, 0, 0, 1}}, 4, 0,
         3, 1000, 5, 0xFFFFFA25u, 0},
        {"restricted: level 1", {{10, 10, 0, 0, 1, 0x01, 5, 0x02}}, 4, 0, 3, 1000, 5, 1, 0},
        {"restricted: solid box pushes", {{1100, 1100, 900, 900, 1, 0, 0, 1}}, 4, 1200, 1, 1200, 203, 0, 1},
    };
    for (const Row& r : rows) {
        ActorCase t;
        t.push_to(r.push_to);
        put_byte(t.h, kActor + 220u, r.mode | 8u);
        t.room(0, 0, {r.run});
        EXPECT_EQ(t.run(), r.result) << r.what;
        EXPECT_EQ(static_cast<i32>(t.h.read_word(kActor + 52u)), r.x_after) << r.what;
        EXPECT_EQ(t.h.read_word(kSpDistance), r.distance) << r.what;
        EXPECT_EQ(t.h.read_word(kSpDetail), r.detail) << r.what;
        EXPECT_EQ(t.pushes.size(), r.pushes) << r.what;
        const bool type4 = !r.run.empty() && r.run[0].type == 4;
        EXPECT_EQ(byte_at(t.h, kActor + 220u), r.mode | (type4 ? 8u : 0u)) << r.what;
        if (r.result == 2) {
            EXPECT_EQ(t.h.read_word(kActor + 60u), 996u) << r.what;
            EXPECT_EQ(half(t.h, kActor + 108u), 997u) << r.what;
        } else {
            EXPECT_EQ(shalf(t.h, kActor + 108u), r.x_after) << r.what;
            EXPECT_EQ(half(t.h, kActor + 112u), 1000u) << r.what;
        }
        EXPECT_EQ(half(t.h, kActor + 110u), 0x2345u) << r.what;
    }
}

// The probe base of the first pass is the position at entry; the margin
// grows every box (the box edge at x max + margin still counts).
TEST(GameCollActor, MarginAndProbe) {
    for (const auto& [xmax, pushes] : {std::pair<u16, size_t>{992, 1}, {991, 0}}) {
        ActorCase t;
        t.push_to(1000);
        t.room(0, 0, {{{xmax, 1100, 900, 900, 1}}});
        EXPECT_EQ(t.run(), 0u) << xmax;
        EXPECT_EQ(t.pushes.size(), pushes) << xmax;
        EXPECT_EQ(t.h.read_word(kProbeBase + 12u), 77u);
        EXPECT_EQ(t.h.read_word(kProbeOffset), 0u);
    }
}

// The type routine of types 1 and 5 rewrites box halfword +10 to its
// blocking bits on every visit, so a later restricted-mode level read from
// that box sees h = 0: 1000 k + 0 instead of 1000 k + 100 h.
TEST(GameCollActor, LevelAfterThePushRoutineRewroteTheBox) {
    ActorCase t;
    t.h.stub(kFnPush, [&t](CPUState& c) { put_half(t.h, c.gpr[4] + 10u, half(t.h, c.gpr[4] + 10u) & 0x300u); });
    t.room(0, 0, {{{1100, 1100, 900, 900, 1, 0x81, 5, 0x02}}});
    t.run();
    EXPECT_EQ(half(t.h, Unit::box_addr(0) + 10u), 0x200u);
    put_byte(t.h, kActor + 220u, 4);
    EXPECT_EQ(t.run(), 3u);
    EXPECT_EQ(t.h.read_word(kSpDetail), static_cast<u32>(-999));
}

// Every box type is called through its table slot as stored, without a
// check: type 2 through slot 2 (which set-up leaves 0) and type 7 through
// the word behind the table.
TEST(GameCollActor, TypesCallTheirSlotAsStored) {
    for (u32 type : {2u, 7u}) {
        ActorCase t;
        t.room(0, 0, {{{1100, 1100, 900, 900, static_cast<u8>(type), 0, 0, 0}}});
        EXPECT_EQ(t.h.read_word(kHandlerTable + 8u), 0u);
        t.h.write_word(kHandlerTable + 4u * type, 0x80170000u);
        t.h.stub(0x80170000u);
        RunReport r;
        EXPECT_EQ(t.call(kFnActor, {kActor + 52u, 8}, &r), 0u);
        ASSERT_EQ(r.calls.size(), 2u) << type;
        EXPECT_EQ(r.calls[0].target, 0x80170000u);
        EXPECT_EQ(r.calls[0].args[0], Unit::box_addr(0));
        EXPECT_EQ(r.calls[1].target, kFnIsqrt);
    }
}

// --------------------------------------------------------------------------
// A room object's two turned probe points.
// --------------------------------------------------------------------------

constexpr u32 kIdentity = 0x800B8B18u;
constexpr u32 kObj = kActor;

struct ObjectCase : Unit {
    struct Seen {
        u32 box;
        i32 px, pz;
        i32 qx, qz;
    };
    std::vector<Seen> seen;
    std::function<void(const Seen&)> on_push = [](const Seen&) {};
    ObjectCase() {
        geometry();
        const i16 id[16] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 0, 0, 0, 0, 0, 0, 0};
        h.write_ram(kIdentity, id, sizeof id);
        h.write_word(kObj + 52u, 5000);
        h.write_word(kObj + 56u, 0x10077);
        h.write_word(kObj + 60u, 5000);
        put_half(h, kObj + 108u, 4990);
        put_half(h, kObj + 112u, 4980);
        put_half(h, kParams + 10u, 0);
        h.stub(kFnPush, [this](CPUState& c) {
            Seen s{c.gpr[4], static_cast<i32>(h.read_word(c.gpr[5])), static_cast<i32>(h.read_word(c.gpr[5] + 8u)),
                   shalf(h, c.gpr[6]), shalf(h, c.gpr[6] + 4u)};
            seen.push_back(s);
            on_push(s);
        });
    }
    void offsets(i16 x0, i16 z0, i16 x1, i16 z1) {
        put_half(h, kObj + 148u, static_cast<u16>(x0));
        put_half(h, kObj + 152u, static_cast<u16>(z0));
        put_half(h, kObj + 156u, static_cast<u16>(x1));
        put_half(h, kObj + 160u, static_cast<u16>(z1));
    }
    u32 run(RunReport* r = nullptr) { return call(kFnObject, {kObj + 148u, kObj + 156u}, r); }
};

TEST(GameCollObject, FlagBitTwoTestsNothing) {
    ObjectCase t;
    put_byte(t.h, kObj + 0u, 4);
    t.room(0, 0, {{{6000, 6000, 4000, 4000, 1, 0, 0, 3}}});
    RunReport r;
    EXPECT_EQ(t.run(&r), 0u);
    EXPECT_TRUE(r.calls.empty());
    for (const auto& d : r.ram_diff) EXPECT_TRUE(d.addr >= GuestHarness::kStackTop - 112u && d.addr < GuestHarness::kStackTop) << std::hex << d.addr;
}

TEST(GameCollObject, QuarterTurnCarriesOffsetsIntoTheWorld) {
    ObjectCase t;
    t.cos_sin = [](i32 a) { return a == 1024 ? std::make_pair(0, 4096) : std::make_pair(4096, 0); };
    put_half(t.h, kObj + 116u, 1024);
    put_half(t.h, kObj + 126u, 0);
    t.offsets(0, 0, 100, 0);
    // A box around probe 1 at (5000, 4900) only; blocking bit 0.
    t.room(0, 0, {{{5010, 4910, 4990, 4890, 1, 0, 0, 1}}});
    RunReport r;
    EXPECT_EQ(t.run(&r), 1u);
    ASSERT_EQ(t.seen.size(), 1u);
    EXPECT_EQ(t.seen[0].px, 5000);
    EXPECT_EQ(t.seen[0].pz, 4900);
    // Q1: the offset unturned (saved facing 0) plus the saved position.
    EXPECT_EQ(t.seen[0].qx, 5090);
    EXPECT_EQ(t.seen[0].qz, 4980);
    EXPECT_THAT(targets(r), ElementsAre(kFnRotY, kFnApply, kFnApply, kFnRotY, kFnApplyShort, kFnApplyShort, kFnPush));
    // Accepted: the position and facing become the saved ones.
    EXPECT_EQ(half(t.h, kObj + 108u), 5000u);
    EXPECT_EQ(half(t.h, kObj + 110u), 0x0077u);
    EXPECT_EQ(half(t.h, kObj + 126u), 1024u);
}

TEST(GameCollObject, Results) {
    struct Row {
        const char* what;
        std::vector<Box> run;
        u32 result;
        bool reverted;
    };
    // Probe 0 at (4900, 5000), probe 1 at (5100, 5000).
    const Box p0_block{4910, 5010, 4890, 4990, 1, 0, 0, 1};
    const Box p1_bit0{5110, 5010, 5090, 4990, 1, 0, 0, 1};
    const Box p1_bit1{5120, 5020, 5080, 4980, 1, 0, 0, 2};
    const Box p1_free{5110, 5010, 5090, 4990, 1};
    const Box p1_marker{5110, 5010, 5090, 4990, 4, 0, 0, 3};
    const Row rows[] = {
        {"free", {}, 0, false},
        {"probe 1 in two boxes, one bit each", {p1_bit0, p1_bit1}, 3, false},
        {"probe 0 blocked, probe 1 free", {p0_block, p1_free}, 1, false},
        {"both blocked", {p0_block, p1_bit0}, 0x80, true},
        {"types 4 and 5 are never tested", {p1_marker, Box{5110, 5010, 5090, 4990, 5, 0, 0, 3}}, 0, false},
    };
    for (const Row& r : rows) {
        ObjectCase t;
        put_half(t.h, kObj + 116u, 0);
        put_half(t.h, kObj + 126u, 16);
        t.offsets(-100, 0, 100, 0);
        t.room(0, 0, {r.run});
        EXPECT_EQ(t.run(), r.result) << r.what;
        if (r.reverted) {
            EXPECT_EQ(t.h.read_word(kObj + 52u), 4990u) << r.what;
            EXPECT_EQ(t.h.read_word(kObj + 60u), 4980u) << r.what;
            EXPECT_EQ(half(t.h, kObj + 116u), 16u) << r.what;
            EXPECT_EQ(half(t.h, kObj + 108u), 4990u) << r.what;
        } else {
            EXPECT_EQ(half(t.h, kObj + 108u), 5000u) << r.what;
            EXPECT_EQ(half(t.h, kObj + 112u), 5000u) << r.what;
            EXPECT_EQ(half(t.h, kObj + 126u), 0u) << r.what;
        }
        EXPECT_EQ(half(t.h, kObj + 110u), 0x0077u) << r.what;
        EXPECT_EQ(t.h.read_word(kObj + 56u), 0x10077u) << r.what;
    }
}

TEST(GameCollObject, ProbeOnePushShiftsProbeZero) {
    ObjectCase t;
    put_half(t.h, kObj + 116u, 0);
    put_half(t.h, kObj + 126u, 0);
    t.offsets(-100, 0, 100, 0);
    // Probe 1's box pushes the object 300 along x; probe 0 then lies at
    // (5200, 5000), inside the second box only.
    t.on_push = [&t](const ObjectCase::Seen& s) {
        if (s.box == Unit::box_addr(0)) t.h.write_word(kObj + 52u, 5300);
    };
    t.room(0, 0, {{{5110, 5010, 5090, 4990, 1}, {5210, 5010, 5190, 4990, 1}}});
    EXPECT_EQ(t.run(), 0u);
    ASSERT_EQ(t.seen.size(), 2u);
    EXPECT_EQ(t.seen[0].px, 5100);
    EXPECT_EQ(t.seen[1].box, Unit::box_addr(1));
    EXPECT_EQ(t.seen[1].px, 5200);
    EXPECT_EQ(half(t.h, kObj + 108u), 5300u);
}

// --------------------------------------------------------------------------
// Point tests.
// --------------------------------------------------------------------------

TEST(GameCollPoint, BlockingBits) {
    struct Row {
        const char* what;
        std::vector<Box> run;
        u32 margin;
        u32 with_margin, without;
    };
    const Box a{110, 110, 90, 90, 1, 0, 0, 0x01};
    const Box b{110, 110, 90, 90, 1, 0, 0, 0x02};
    const Box both{110, 110, 90, 90, 1, 0, 0, 0x03};
    const Box none{110, 110, 90, 90, 1, 0, 0, 0xFC};
    const Box near{103, 110, 90, 90, 1, 0, 0, 0x03};  // reached with margin 4 only
    const Row rows[] = {
        {"empty run", {}, 0, 0, 0},
        {"both bits after one", {a, both, b}, 0, 1, 1},
        {"one bit each", {a, b}, 0, 0x300, 0x300},
        {"neither bit", {none}, 0, 0, 0},
        {"margin 0x10004 acts as 4", {near}, 0x10004, 1, 0},
        {"other quadrant only", {}, 0, 0, 0},
    };
    for (const Row& r : rows) {
        for (bool margin : {true, false}) {
            Unit t;
            const bool other = std::string(r.what) == "other quadrant only";
            t.room(50, 50, other ? std::vector<std::vector<Box>>{{}, {both}, {both}, {both}}
                                 : std::vector<std::vector<Box>>{r.run});
            // The point: position (100, 7, 100, 9) plus the offset (7, 0, 0).
            const u32 pos = 0x80140000u, off = 0x80140010u;
            t.h.write_word(pos + 0u, 100);
            t.h.write_word(pos + 4u, 7);
            t.h.write_word(pos + 8u, 100);
            t.h.write_word(pos + 12u, 9);
            put_half(t.h, off + 0u, 7);
            put_half(t.h, off + 4u, 0);
            RunReport rep;
            const u32 v = margin ? t.call(kFnPointMargin, {pos, off, r.margin}, &rep) : t.call(kFnPoint, {pos, off}, &rep);
            EXPECT_EQ(v, margin ? r.with_margin : r.without) << r.what << (margin ? " (margin)" : "");
            EXPECT_EQ(t.h.read_word(kProbeBase + 4u), 7u);
            EXPECT_EQ(t.h.read_word(kProbeBase + 12u), 9u);
        }
    }
}

}  // namespace
}  // namespace gcolltest
