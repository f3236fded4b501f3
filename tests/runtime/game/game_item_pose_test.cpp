// The examine pose check and its window test through the dispatcher, on
// planted pose tables, with the flag routines and the message start as
// recording stubs (the flag test answers from a planted word).
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kCheck = 0x8002F37Cu, kWindow = 0x8002F624u;
constexpr u32 kItemLo = 0x8002CD78u, kItemHi = 0x8002FD7Cu;
constexpr u32 kCursor = 0x800B8BFCu, kSubState = 0x800B8C32u;
constexpr u32 kFlagSet = 0x80048F00u, kFlagTest = 0x80048F54u, kMessage = 0x80035428u;

struct Pose {
    GuestHarness h;
    u32 event_word = 0;
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    void put16(u32 a, u32 v) {
        const u16 x = static_cast<u16>(v);
        h.write_ram(a, &x, 2);
    }
    u32 u8at(u32 a) {
        u8 x;
        h.read_ram(a, &x, 1);
        return x;
    }
    void window(u32 record, u32 axis, i32 half, i32 centre) {
        const u32 at = 0x8008EA00u + 12u * record + 4u * axis;
        put16(at, static_cast<u32>(half));
        put16(at + 2u, static_cast<u32>(centre));
    }
    Pose() {
        h.load_text(kItemLo, std::vector<u8>(kItemHi - kItemLo, 0));
        h.stub(kFlagSet);
        h.stub(kMessage);
        h.stub(kFlagTest, [this](CPUState& c) { c.gpr[V0] = (event_word >> c.gpr[A1]) & 1u; });
    }
    // Item n with examine byte e; angles x, y, z.
    void item(u32 n, u32 e, i32 x, i32 y, i32 z) {
        put8(0x800B8C03u, n);
        put8(0x8008E8A4u + 4u * (n - 1u) + 3u, e);
        put16(0x800B8C4Cu, static_cast<u32>(x));
        put16(0x800B8C4Eu, static_cast<u32>(y));
        put16(0x800B8C50u, static_cast<u32>(z));
        put8(kSubState, 0x55);
    }
    u32 call(u32 fn, std::vector<u32> args, RunReport* out = nullptr) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        if (out) *out = r;
        return h.cpu().gpr[V0];
    }
};

TEST(GameItemPose, WindowBounds) {
    struct Case {
        i32 half, centre, angle;
        u32 result;
    } cases[] = {
        {200, 4000, 3800, 4}, {200, 4000, 104, 4}, {200, 4000, 105, 0}, {200, 4000, 3799, 0},
        {0, 1234, 99, 4},     {2048, 0, 2048, 4},  {-1, 0, 0, 0},
    };
    for (const Case& k : cases) {
        Pose p;
        p.put16(0x80120000u, static_cast<u32>(k.half));
        p.put16(0x80120002u, static_cast<u32>(k.centre));
        p.h.write_word(kCursor, 0x80120000u);
        EXPECT_EQ(p.call(kWindow, {static_cast<u32>(k.angle), 0x104}), k.result) << k.half << " " << k.angle;
        EXPECT_EQ(p.h.read_word(kCursor), 0x80120004u);
    }
}

TEST(GameItemPose, RecordsTriedInOrder) {
    // Code 3: two records from record 1; record 1 fails on x only.
    struct Case {
        i32 x;
        u32 result, cursor;
    } cases[] = {{500, 1, 0x8008EA18u}, {100, 1, 0x8008EA24u}, {900, 0, 0x8008EA24u}};
    for (const Case& k : cases) {
        Pose p;
        p.put8(0x8008EA30u + 3u, 0x21);
        p.put8(0x8008E9F0u + 3u, 77);
        p.window(1, 0, 50, 500);
        p.window(1, 1, 0, 0);
        p.window(1, 2, 0, 0);
        p.window(2, 0, 50, 100);
        p.window(2, 1, 0, 0);
        p.window(2, 2, 0, 0);
        p.item(30, 3, k.x, 7, 9);
        RunReport r;
        EXPECT_EQ(p.call(kCheck, {}, &r), k.result) << k.x;
        EXPECT_EQ(p.h.read_word(kCursor), k.cursor) << k.x;
        if (k.result) {
            EXPECT_EQ(p.u8at(kSubState), 2u);
            ASSERT_EQ(r.calls.size(), 2u);
            EXPECT_EQ(r.calls[0].target, kFlagSet);
            EXPECT_EQ(r.calls[0].args[0], 0x800C86FCu);
            EXPECT_EQ(r.calls[0].args[1], 3u);
            EXPECT_EQ(r.calls[1].target, kMessage);
            EXPECT_EQ(r.calls[1].args[0], 77u);
            EXPECT_EQ(r.calls[1].args[1], 0u);
        } else {
            EXPECT_EQ(p.u8at(kSubState), 0x55u);
            EXPECT_TRUE(r.calls.empty());
        }
    }
}

TEST(GameItemPose, ItemsThatOpen) {
    struct Case {
        u32 item;
        i32 vector1_y;
        u32 index, sub_state;
    } cases[] = {{62, 0, 0x10, 1}, {62, 5, 0x10, 2}, {63, 5, 0x10, 1}, {64, 0, 0x10, 1},
                 {61, 0, 0x10, 2}, {65, 0, 0x10, 2}, {63, 0, 0x00, 2}};  // index 0: no pose test
    for (const Case& k : cases) {
        Pose p;
        p.put8(0x8008EA30u + 4u, k.index);  // code 4: record 0, windows of half width 0
        p.put16(0x800B8C46u, static_cast<u32>(k.vector1_y));
        p.item(k.item, 4, 0, 0, 0);
        p.put8(0x800B8D6Cu, 9);
        EXPECT_EQ(p.call(kCheck, {}), 1u);
        EXPECT_EQ(p.u8at(kSubState), k.sub_state) << k.item << " " << k.vector1_y;
        EXPECT_EQ(p.u8at(0x800B8D6Cu), k.sub_state == 1 ? 0u : 9u);
    }
}

TEST(GameItemPose, SpecialItems) {
    struct Case {
        u32 item, amount, events, result, message;
    } cases[] = {
        {5, 3, 0, 1, 239}, {9, 0x80, 0, 1, 239}, {7, 0, 0, 0, 0},
        {19, 0, 0x80000, 1, 240}, {19, 0, 0x1, 1, 240}, {19, 0, 0, 0, 0}, {6, 3, 1, 0, 0},
    };
    for (const Case& k : cases) {
        Pose p;
        p.h.write_word(0x800BAC20u, 0x800C8784u);
        p.put8(0x800B8C0Bu, 12);  // cell of list entry 2
        p.put8(0x800C8784u + 5u, k.amount);
        p.event_word = k.events;
        p.item(k.item, 0x80, 0, 0, 0);
        RunReport r;
        EXPECT_EQ(p.call(kCheck, {}, &r), k.result) << k.item;
        if (!k.result) {
            EXPECT_EQ(p.u8at(kSubState), 0x55u);
            continue;
        }
        EXPECT_EQ(p.u8at(kSubState), 2u);
        EXPECT_EQ(r.calls.back().target, kMessage);
        EXPECT_EQ(r.calls.back().args[0], k.message);
        if (k.item != 19) { EXPECT_EQ(p.u8at(0x800C8666u), k.item + 9u); }
    }
}

}  // namespace
