// The item box page's graphics loading and the direction icons through the
// dispatcher, their callees as recording stubs (the sprite sorter records
// the sprite record as it was at each call).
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

constexpr u32 kPageGraphics = 0x8002D8D4u, kIcons = 0x8002F23Cu;
constexpr u32 kItemLo = 0x8002CD78u, kItemHi = 0x8002FD7Cu;
constexpr u32 kFileRead = 0x8002ADB8u, kTextureUpload = 0x8005A7C4u, kSleep = 0x800368A0u;
constexpr u32 kBoxIcon = 0x8005A954u, kSortSprite = 0x80066E90u;

struct View {
    GuestHarness h;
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
    View() {
        h.load_text(kItemLo, std::vector<u8>(kItemHi - kItemLo, 0));
        for (u32 fn : {kFileRead, kSleep, kBoxIcon}) h.stub(fn);
    }
    RunReport call(u32 fn) {
        RunReport r = h.call(fn, {});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

TEST(GameItemView, PageGraphicsInOrder) {
    for (u32 first : {0u, 7u}) {
        View v;
        v.put8(0x800C8724u, first);
        v.put8(0x8008E8A4u + 4u * 6u + 1u, 31);  // item 7: image 30
        v.put8(0x800CAB04u, 3);
        v.put8(0x800CAB05u, 4);
        for (u32 a : {0x800B8C0Cu, 0x800B8C05u, 0x800B8C04u}) v.put8(a, 0x55);
        u32 slot_at_upload = 0, row_at_upload = 0;
        v.h.stub(kTextureUpload, [&v, &slot_at_upload, &row_at_upload](CPUState&) {
            slot_at_upload = v.u8at(0x800CAB04u);
            row_at_upload = v.u8at(0x800CAB05u);
            v.put8(0x800CAB04u, 22);  // the upload advances the slot
        });
        const RunReport r = v.call(kPageGraphics);
        std::vector<u32> order;
        for (const GuestCall& c : r.calls) order.push_back(c.target);
        std::vector<u32> want = {kFileRead, kTextureUpload, kSleep, kFileRead};
        if (first) want.push_back(kBoxIcon);
        EXPECT_EQ(order, want) << first;
        EXPECT_EQ(r.calls[0].args[0], 12u);
        EXPECT_EQ(r.calls[0].args[1], 0x801D10ECu);
        EXPECT_EQ(r.calls[1].args[0], 0x801D10ECu);
        EXPECT_EQ(r.calls[2].args[0], 1u);
        EXPECT_EQ(r.calls[3].args[0], 13u);
        EXPECT_EQ(slot_at_upload, 21u);
        EXPECT_EQ(row_at_upload, 28u);
        EXPECT_EQ(v.u8at(0x800CAB04u), 22u);
        if (first) {
            EXPECT_EQ(r.calls[4].args[0], 30u);
            EXPECT_EQ(r.calls[4].args[1], 0u);
        }
        for (u32 a : {0x800B8C0Cu, 0x800B8C05u, 0x800B8C04u}) EXPECT_EQ(v.u8at(a), 0u);
    }
}

TEST(GameItemView, DirectionIconsLitWhileHeld) {
    for (u32 held : {0x0000u, 0xF000u, 0x2000u}) {
        View v;
        for (u32 i = 0; i < 4; ++i) {
            v.put16(0x8008E574u + 2u * i, 100u + i);
            v.put16(0x8008E57Cu + 2u * i, 200u + i);
        }
        v.put16(0x800CF84Cu, held);
        v.put8(0x800C3010u, 1);
        struct Seen {
            u32 attr, x, y, w, h, page, u, v, clut_x, clut_y, ot, depth;
        };
        std::vector<Seen> seen;
        v.h.stub(kSortSprite, [&v, &seen](CPUState& c) {
            u8 s[20];
            v.h.read_ram(c.gpr[A0], s, sizeof s);
            auto h16 = [&s](int o) { return static_cast<u32>(s[o] | (s[o + 1] << 8)); };
            seen.push_back({v.h.read_word(c.gpr[A0]), h16(4), h16(6), h16(8), h16(10), h16(12), s[14], s[15],
                            h16(16), h16(18), c.gpr[A1], c.gpr[A2]});
        });
        v.call(kIcons);
        ASSERT_EQ(seen.size(), 4u);
        for (u32 n = 0; n < 4; ++n) {
            const u32 i = 3u - n;
            const Seen& s = seen[n];
            EXPECT_EQ(s.attr, 0x01000040u);
            EXPECT_EQ(s.x, 100u + i);
            EXPECT_EQ(s.y, 200u + i);
            EXPECT_EQ(s.w, 9u);
            EXPECT_EQ(s.h, 9u);
            EXPECT_EQ(s.page, 28u);
            EXPECT_EQ(s.u, (held & (0x1000u << i)) ? 128u : 140u) << held << " " << i;
            EXPECT_EQ(s.v, 88u + 12u * i);
            EXPECT_EQ(s.clut_x, 0u);
            EXPECT_EQ(s.clut_y, 484u);
            EXPECT_EQ(s.ot, 0x800C88A0u + 20u);
            EXPECT_EQ(s.depth, 4u);
        }
        EXPECT_EQ(v.u8at(0x1F80038Fu), 76u);
    }
}

}  // namespace
