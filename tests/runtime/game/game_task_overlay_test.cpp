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

}  // namespace
}  // namespace gtasktest
