// The per-frame entity pass and the carry-over of entities between rooms.
#include "game_ent28_fixture.h"

namespace gent28test {
namespace {

constexpr u32 kTable = 0x80100000u;
constexpr u32 kBehaviour = 0x80101000u;  // type t runs at kBehaviour + 16 t
constexpr u32 kRoom = 0x80102000u;

// A pass harness: every type's behaviour records the current actor.
struct Pass {
    GuestHarness h;
    std::vector<u32> ran;
    Pass() {
        prepare(h);
        h.write_word(kBehaviourPtr, kTable);
        for (u32 t = 0; t < 48; ++t) {
            h.write_word(kTable + 4 * t, kBehaviour + 16 * t);
            h.stub(kBehaviour + 16 * t, [this](CPUState&) { ran.push_back(h.read_word(kCurrentActor)); });
        }
        h.write_word(kRoomData, kRoom);
    }
    void active(u32 i, u32 type = 3) {
        put8(h, slot(i), 1);
        put8(h, slot(i) + 1, type);
    }
};

TEST(GameEnt28Pass, WalkCountsActiveSlotsAndLeavesThePointerPastTheLast) {
    struct Case {
        std::vector<u32> active;
        u32 count;
        std::vector<u32> ran;
        u32 end_slot;
    } cases[] = {
        {{}, 0, {}, 0},
        {{0, 2, 5}, 3, {0, 2, 5}, 6},
        {{0, 1, 2, 3, 4}, 2, {0, 1}, 2},
    };
    for (const Case& k : cases) {
        Pass p;
        for (u32 i : k.active) p.active(i, i);
        put8(p.h, kEntityCount, k.count);
        RunReport r = p.h.call(kPass);
        expect_returned(r);
        std::vector<u32> want;
        for (u32 i : k.ran) want.push_back(slot(i));
        EXPECT_EQ(p.ran, want);
        EXPECT_EQ(p.h.read_word(kCurrentActor), slot(k.end_slot));
        for (size_t j = 0; j < r.calls.size(); ++j) EXPECT_EQ(r.calls[j].target, kBehaviour + 16 * k.ran[j]);
    }
}

TEST(GameEnt28Pass, MirrorTestAndDrawFollowTheFlagWord) {
    for (u32 visible : {0u, 1u}) {
        Pass p;
        p.active(4);
        put8(p.h, kEntityCount, 1);
        p.h.write_word(kGameFlags, 3);  // mirrors on, plane at a constant x
        put8(p.h, kViewIndex, 2);
        p.h.stub(kMirrorTest, [visible](CPUState& c) { c.gpr[V0] = visible; });
        p.h.stub(kMirrorDraw);
        RunReport r = p.h.call(kPass);
        expect_returned(r);
        if (visible)
            EXPECT_THAT(targets(r), testing::ElementsAre(kBehaviour + 48, kMirrorTest, kMirrorDraw));
        else
            EXPECT_THAT(targets(r), testing::ElementsAre(kBehaviour + 48, kMirrorTest));
        EXPECT_THAT(r.calls[1].args, testing::ElementsAre(kRoom + 156 + 88, 1u, slot(4) + 52, testing::_));
        EXPECT_EQ(p.h.read_word(kCurrentActor), slot(5));
    }
    Pass p;
    p.active(0);
    put8(p.h, kEntityCount, 1);
    p.h.write_word(kGameFlags, 2);
    RunReport r = p.h.call(kPass);
    expect_returned(r);
    EXPECT_THAT(targets(r), testing::ElementsAre(kBehaviour + 48));
}

TEST(GameEnt28Pass, CountRaisedDuringThePassRunsALaterSlot) {
    Pass p;
    p.active(0, 1);
    p.active(3, 2);
    put8(p.h, kSlot * 3 + kEntities, 0);  // slot 3 waits inactive
    put8(p.h, kEntityCount, 1);
    p.h.stub(kBehaviour + 16, [&p](CPUState&) {
        p.ran.push_back(p.h.read_word(kCurrentActor));
        put8(p.h, slot(3), 1);
        put8(p.h, kEntityCount, 2);
    });
    expect_returned(p.h.call(kPass));
    EXPECT_THAT(p.ran, testing::ElementsAre(slot(0), slot(3)));
    EXPECT_EQ(p.h.read_word(kCurrentActor), slot(4));
}

// An entity in the save: flags, variant, key, hit value, flag id, state,
// position and facing.
struct Ent {
    u32 flags, variant, key, hit, flag_id;
};
void put_entity(GuestHarness& h, u32 i, const Ent& e, u32 x = 0, u32 y = 0, u32 z = 0, u32 facing = 0) {
    put8(h, slot(i), e.flags);
    put8(h, slot(i) + 2, e.variant);
    put8(h, slot(i) + 353, e.key);
    put16(h, slot(i) + 136, e.hit);
    put8(h, slot(i) + 355, e.flag_id);
    put8(h, slot(i) + 132, 0x42);
    h.write_word(slot(i) + 52, x);
    h.write_word(slot(i) + 56, y);
    h.write_word(slot(i) + 60, z);
    put16(h, slot(i) + 116, facing);
}

void room_change(GuestHarness& h, u32 from, u32 previous, u32 destination) {
    constexpr u32 kExit = 0x80103000u;
    put8(h, kRoomNumber, from);
    put8(h, kPreviousRoom, previous);
    h.write_word(kRoomExit, kExit);
    put8(h, kExit + 13, destination);
}

TEST(GameEnt28CarryOver, SaveWritesRecordsSkipsAndClearsTheSlots) {
    GuestHarness h;
    prepare(h);
    room_change(h, 7, 3, 9);
    put8(h, record(0) + 20, 2);  // live: the first entity takes record 1
    put_entity(h, 0, {0x93, 0x15, 0x21, 10, 255}, 0x12345, 0x10, 0x18000, 0x1234);
    put_entity(h, 1, {0x01, 0x00, 0x22, 0xFFFF, 255});  // negative hit, no flag id: saved with flags 0
    put_entity(h, 2, {0x01, 0x00, 0x23, 0xFFFF, 6});    // negative hit with a flag id: not saved
    put_entity(h, 3, {0x01, 0x00, 0x84, 0, 255});       // key bit 7: never saved
    put_entity(h, 4, {0x01, 0x00, 0x25, 0, 255});       // past the count: not examined
    put8(h, slot(29), 1);
    put8(h, kEntityCount, 4);
    RunReport r = h.call(kSave);
    expect_returned(r);
    EXPECT_EQ(get8(h, record(0) + 20), 1u);  // aged
    const u32 a = record(1), b = record(2);
    EXPECT_EQ(get8(h, a + 0), 0x03u);
    EXPECT_EQ(get8(h, a + 1), 0x15u);
    EXPECT_EQ(get8(h, a + 2), 7u);
    EXPECT_EQ(get8(h, a + 3), 0x21u);
    EXPECT_EQ(h.read_word(a + 4), 0x42u);
    EXPECT_EQ(get16(h, a + 8), 0x2345u);
    EXPECT_EQ(get16(h, a + 10), 0x10u);
    EXPECT_EQ(get16(h, a + 12), 0x8000u);
    EXPECT_EQ(get16(h, a + 16), 0x1234u);
    EXPECT_EQ(get8(h, a + 20), 5u);
    EXPECT_EQ(get8(h, b + 0), 0u);
    EXPECT_EQ(get8(h, b + 3), 0x22u);
    EXPECT_EQ(get8(h, b + 20), 5u);
    for (u32 i = 3; i < 16; ++i) EXPECT_EQ(get8(h, record(i) + 20), 0u) << i;
    EXPECT_EQ(get8(h, record(3) + 3), 0u);  // the skipped entities left record 3 free
    EXPECT_EQ(get8(h, kEntityCount), 0u);
    for (u32 i = 0; i < 30; ++i) EXPECT_EQ(get8(h, slot(i)), 0u) << i;
    EXPECT_EQ(get8(h, slot(0) + 2), 0x15u);  // only the flag bytes are cleared
    EXPECT_EQ(h.read_word(kCurrentActor), slot(4));
    EXPECT_EQ(h.read_word(kCursor), record(3));
}

TEST(GameEnt28CarryOver, RestoreTakesTheFirstLiveRecordOfTheRoomAndKey) {
    GuestHarness h;
    prepare(h);
    put8(h, kRoomNumber, 3);
    auto rec = [&h](u32 i, u32 life, u32 room, u32 key, u32 variant) {
        put8(h, record(i) + 0, 0x05);
        put8(h, record(i) + 1, variant);
        put8(h, record(i) + 2, room);
        put8(h, record(i) + 3, key);
        put16(h, record(i) + 8, 0x8000);
        put16(h, record(i) + 10, 0xFFF0);
        put16(h, record(i) + 12, 0x0123);
        put16(h, record(i) + 16, 0x0456 + i);
        put8(h, record(i) + 20, life);
    };
    rec(0, 0, 3, 9, 0x10);  // free
    rec(1, 2, 4, 9, 0x10);  // other room
    rec(2, 2, 3, 8, 0x10);  // other key
    rec(3, 1, 3, 9, 0x10);  // restored
    rec(4, 5, 3, 9, 0x00);  // same room and key, later
    h.write_word(kCurrentActor, slot(6));
    h.write_word(slot(6) + 56, 777);
    RunReport r = h.call(kRestore, {0x109});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(get8(h, slot(6)), 0x05u);
    EXPECT_EQ(get8(h, slot(6) + 2), 0x10u);
    EXPECT_EQ(h.read_word(slot(6) + 52), 0xFFFF8000u);
    EXPECT_EQ(h.read_word(slot(6) + 56), 0xFFFFFFF0u);
    EXPECT_EQ(h.read_word(slot(6) + 60), 0x123u);
    EXPECT_EQ(get16(h, slot(6) + 116), 0x459u);
    EXPECT_EQ(get8(h, record(3) + 20), 0u);
    EXPECT_EQ(get8(h, record(4) + 20), 5u);
    EXPECT_EQ(h.read_word(kCursor), record(3));
    // The later record: its variant has none of the bits 0x70, y stays.
    h.write_word(slot(6) + 56, 777);
    expect_returned(h.call(kRestore, {9}));
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(h.read_word(slot(6) + 56), 777u);
    // Nothing left: 0, the cursor one record past the table.
    expect_returned(h.call(kRestore, {9}));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(h.read_word(kCursor), record(16));
}

TEST(GameEnt28CarryOver, RecordsAgeOnlyOnChangesAwayFromThePreviousRoom) {
    GuestHarness h;
    prepare(h);
    // Room 1: an entity is saved on leaving for room 2.
    room_change(h, 1, 0, 2);
    put_entity(h, 0, {0x01, 0x10, 0x30, 0, 255}, 100, 200, 300, 64);
    put8(h, kEntityCount, 1);
    expect_returned(h.call(kSave));
    EXPECT_EQ(get8(h, record(0) + 20), 5u);
    // Room 2 back to room 1 (its previous room): no ageing.
    room_change(h, 2, 1, 1);
    expect_returned(h.call(kSave));
    EXPECT_EQ(get8(h, record(0) + 20), 5u);
    // Room 1 on to room 4 (previous room 2): ages.
    room_change(h, 1, 2, 4);
    expect_returned(h.call(kSave));
    EXPECT_EQ(get8(h, record(0) + 20), 4u);
    // Restored back in room 1 into slot 5.
    put8(h, kRoomNumber, 1);
    h.write_word(kCurrentActor, slot(5));
    expect_returned(h.call(kRestore, {0x30}));
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(get8(h, slot(5)), 1u);
    EXPECT_EQ(h.read_word(slot(5) + 52), 100u);
    EXPECT_EQ(h.read_word(slot(5) + 56), 200u);
    EXPECT_EQ(get16(h, slot(5) + 116), 64u);
    EXPECT_EQ(get8(h, record(0) + 20), 0u);
}

TEST(GameEnt28Rows, EveryResumeRowResumes) {
    GuestHarness h;
    prepare(h);
    h.write_word(kBehaviourPtr, kTable);
    h.write_word(kRoomExit, 0x80103000u);
    h.write_word(kCurrentActor, slot(0));
    h.write_word(kCurrentContext, context(0));
    h.write_word(context(0) + 8, 0x80104000u);
    h.write_word(kScriptTablePtr, 0x80105000u);
    EXPECT_THAT(rows_missed(h, kUnitLo, kUnitHi), testing::IsEmpty());
}

}  // namespace
}  // namespace gent28test

namespace gent28test {
namespace {

TEST(GameEnt28Palette, EveryPrimitiveTakesTheColumn) {
    constexpr u32 kObj = 0x80106000u, kPrims = 0x80106100u;
    for (u32 n : {0u, 3u}) {
        GuestHarness h;
        prepare(h);
        h.write_word(kObj + 16, kPrims);
        h.write_word(kObj + 20, n);
        for (u32 i = 0; i < 4; ++i) put16(h, kPrims + 28 * i + 6, 0x7FFF - i);
        expect_returned(h.call(0x800257E4u, {kObj, 64 + 5}));
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_EQ(h.read_word(0x1F800000u), 0xFFFFFFFFu);
        for (u32 i = 0; i < 4; ++i)
            EXPECT_EQ(get16(h, kPrims + 28 * i + 6), i < n ? ((0x7FFF - i) & 0xFFC0u) | 5u : 0x7FFF - i) << n << i;
    }
}

}  // namespace
}  // namespace gent28test
