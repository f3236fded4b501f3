// The room overlay sprites through the dispatcher: the draw walk with the
// sprite sorter stubbed (slots from the depth keys, the middle layer of
// the current buffer, disabled records and records past the count left
// out, nothing while a room change is requested), and group hide and show.
#include <gmock/gmock.h>

#include <array>

#include "game_task_fixture.h"

namespace gtasktest {
namespace {

constexpr u32 kDraw = 0x800376DCu, kHide = 0x800377C4u, kShow = 0x8003783Cu;
constexpr u32 kSprites = 0x800B7FC8u, kRoomBlock = 0x80120000u;

u32 sprite(u32 i) { return kSprites + 36u * i; }
u32 byte_at(GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}

struct Overlay : Unit {
    Overlay(u32 count) {
        h.write_word(0x800CAB10u, kRoomBlock);
        put_byte(h, kRoomBlock, count);
    }
    void record(u32 i, u32 enable, u32 id, u32 depth) {
        put_byte(h, sprite(i) + 32u, enable);
        put_byte(h, sprite(i) + 33u, id);
        put_half(h, sprite(i) + 34u, depth);
    }
};

TEST(GameTaskOverlay, DrawSortsEnabledRecordsBySlot) {
    Overlay o(6);
    const u32 depths[7] = {0, 4095, 4096, 65535, 8, 100, 200};
    for (u32 i = 0; i < 7; ++i) o.record(i, i == 5 ? 0 : 1, 1, depths[i]);  // 5 disabled, 6 past the count
    put_byte(o.h, 0x800C3010u, 1);
    std::vector<std::array<u32, 3>> sorted;
    o.h.stub(0x80066D14u, [&](CPUState& c) { sorted.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2]}); });
    o.call(kDraw);
    const u32 header = 0x800C88C8u + 20u;
    const std::vector<std::array<u32, 3>> want = {{sprite(0), header, 0},    {sprite(1), header, 1023},
                                                  {sprite(2), header, 1023}, {sprite(3), header, 1023},
                                                  {sprite(4), header, 2}};
    EXPECT_EQ(sorted, want);
    sorted.clear();
    o.h.write_word(0x800C3004u, 0x02000000u);
    o.call(kDraw);
    EXPECT_TRUE(sorted.empty());
}

TEST(GameTaskOverlay, HideAndShowSwitchAWholeGroup) {
    {
        Overlay o(4);
        const u32 ids[5] = {1, 3, 2, 3, 3};  // record 4 lies past the count
        for (u32 i = 0; i < 5; ++i) o.record(i, 1, ids[i], 0);
        o.call(kHide, {0x103});  // only the low byte counts
        std::vector<u32> enabled;
        for (u32 i = 0; i < 5; ++i) enabled.push_back(byte_at(o.h, sprite(i) + 32u));
        EXPECT_EQ(enabled, (std::vector<u32>{1, 0, 1, 0, 1}));
        o.call(kShow, {3});
        enabled.clear();
        for (u32 i = 0; i < 5; ++i) enabled.push_back(byte_at(o.h, sprite(i) + 32u));
        EXPECT_EQ(enabled, (std::vector<u32>{1, 1, 1, 1, 1}));
        o.call(kHide, {9});  // no record carries it
        EXPECT_EQ(byte_at(o.h, sprite(0) + 32u), 1u);
    }
    Overlay none(0);
    none.record(0, 1, 3, 0);
    none.call(kHide, {3});
    EXPECT_EQ(byte_at(none.h, sprite(0) + 32u), 1u);
}

TEST(GameTaskOverlay, SetUpBuildsTheViewsRecords) {
    Overlay o(9);
    constexpr u32 kList = 0x80121000u, kPicture = 0x80122000u;
    put_byte(o.h, 0x800C8662u, 1);  // view 1
    o.h.write_word(kRoomBlock + 148u + 44u, kList);
    o.h.write_word(kRoomBlock + 152u + 44u, kPicture);
    put_byte(o.h, 0x800CAB04u, 10);  // texture page slot
    put_byte(o.h, 0x800CAB05u, 3);   // CLUT row slot
    // Three groups: 2 sprites, none, 1 sprite.
    o.h.write_word(kList, 3);
    const u32 groups[3][4] = {{2, 0x45, 150, 0}, {0, 0, 0, 0}, {1, 2, 200, 130}};
    for (u32 g = 0; g < 3; ++g)
        for (u32 f = 0; f < 4; ++f) put_half(o.h, kList + 4u + 8u * g + 2u * f, groups[g][f]);
    const u32 entries = kList + 4u + 24u;
    const u8 e0[8] = {1, 2, 10, 0, 0xFF, 0x0F, 0x23, 0x31};  // code 3, page 3, rate 1, mode 2, bits 10-11 0
    const u8 e1[12] = {5, 6, 0, 7, 0x00, 0x40, 0x00, 0x0C, 40, 0, 16, 0};  // long form, bits 10-11 set
    const u8 e2[8] = {9, 9, 1, 1, 8, 0, 0x00, 0x10};
    o.h.write_ram(entries, e0, 8);
    o.h.write_ram(entries + 8u, e1, 12);
    o.h.write_ram(entries + 20u, e2, 8);
    o.h.write_word(sprite(0), 0x1);  // bits of an earlier view stay
    RunReport r;
    o.h.stub(0x8005A7C4u);
    o.call(0x800373ECu, {}, &r);
    EXPECT_EQ(byte_at(o.h, kRoomBlock), 3u);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].args[0], kPicture);
    struct Want {
        u32 attr, x, y, w, h, page, u, v, clut_x, clut_y, enable, id, depth;
    };
    const Want want[3] = {
        {0x1u | 0x40u | 0x02000000u | 0x08000000u | 0x10000000u, 0, 0xFF88u, 24, 24, 13, 1, 2, 0x50, 483, 1, 1, 0x0FFF},
        {0x40u, 0xFFF6u, 0xFF8Fu, 40, 16, 10, 5, 6, 0x50, 483, 1, 1, 0x4000},
        {0x40u | 0x08000000u, 41, 11, 8, 8, 10, 9, 9, 0x20, 483, 1, 3, 8},
    };
    for (u32 i = 0; i < 3; ++i) {
        const u32 a = sprite(i);
        EXPECT_EQ(o.h.read_word(a), want[i].attr) << i;
        EXPECT_EQ(half(o.h, a + 4u), want[i].x) << i;
        EXPECT_EQ(half(o.h, a + 6u), want[i].y) << i;
        EXPECT_EQ(half(o.h, a + 8u), want[i].w) << i;
        EXPECT_EQ(half(o.h, a + 10u), want[i].h) << i;
        EXPECT_EQ(half(o.h, a + 12u), want[i].page) << i;
        EXPECT_EQ(byte_at(o.h, a + 14u), want[i].u) << i;
        EXPECT_EQ(byte_at(o.h, a + 15u), want[i].v) << i;
        EXPECT_EQ(half(o.h, a + 16u), want[i].clut_x) << i;
        EXPECT_EQ(half(o.h, a + 18u), want[i].clut_y) << i;
        EXPECT_EQ(byte_at(o.h, a + 32u), want[i].enable) << i;
        EXPECT_EQ(byte_at(o.h, a + 33u), want[i].id) << i;
        EXPECT_EQ(half(o.h, a + 34u), want[i].depth) << i;
    }
}

TEST(GameTaskOverlay, SetUpOfAnEmptyListUploadsNothing) {
    Overlay o(5);
    o.h.write_word(kRoomBlock + 148u, 0x80121000u);
    o.h.write_word(0x80121000u, 0);
    o.h.stub(0x8005A7C4u);
    RunReport r;
    o.call(0x800373ECu, {}, &r);
    EXPECT_EQ(byte_at(o.h, kRoomBlock), 0u);
    EXPECT_TRUE(r.calls.empty());
}

}  // namespace
}  // namespace gtasktest
