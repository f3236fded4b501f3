// The sprite quadrilateral sorter: packets for mirror and wrap cases, a
// negative position, the CLUT and texture-page halfwords and the command
// bits, the hidden bit and zero sizes, and two sprites at one depth linked
// through the graphics library's real link routine.
#include "xgfx_fixture.h"

namespace xgfxtest {
namespace {

constexpr u32 kHeader = 0x80110000u, kOt = 0x80110100u, kWork = 0x80112000u, kRec = 0x80111000u;

struct Sprite {
    u32 attr = 0;
    i16 x = 0, y = 0;
    u16 w = 16, h = 16, tpage = 0;
    u8 u = 0, v = 0;
    i16 clut_x = 0, clut_y = 0;
    u8 r = 0x80, g = 0x80, b = 0x80, pad = 0;
    i16 pivot_x = 0, pivot_y = 0;
};
static_assert(sizeof(Sprite) == 28);

void prepare_sort(GuestHarness& h, Rig& rig) {
    prepare(h, rig);
    h.write_word(kHeader + 4, kOt);
    h.write_word(kHeader + 8, 0);
    for (u32 i = 0; i < 16; ++i) h.write_word(kOt + 4 * i, i ? (kOt + 4 * (i - 1)) & 0xFFFFFFu : 0xFFFFFFu);
    h.write_word(kPacketPtr, kWork);
}

std::vector<u32> packet(GuestHarness& h, u32 at) {
    std::vector<u32> v;
    for (u32 i = 1; i < 10; ++i) v.push_back(h.read_word(at + 4 * i));
    return v;
}

TEST(XgfxSprite, PacketWords) {
    const struct {
        const char* name;
        Sprite s;
        i16 offset_x;
        std::vector<u32> want;
    } cases[] = {
        {"mirror left-right, u 0 w 16", {.attr = 0x00800000u, .x = 5, .y = 7, .w = 16, .h = 8, .u = 0, .v = 4},
         0,
         {0x2C808080u, 0x00070005u, 0x00000400u | 15u, 0x00070015u, 0x00000400u | 255u, 0x000F0005u, 0x0C00u | 15u,
          0x000F0015u, 0x0C00u | 255u}},
        {"plain, u 192 w 64 wraps", {.attr = 0, .w = 64, .h = 32, .u = 192, .v = 10}, 0,
         {0x2C808080u, 0, (10u << 8) | 192u, 64u, (10u << 8) | 0u, 32u << 16, (42u << 8) | 192u, (32u << 16) | 64u,
          (42u << 8)}},
        {"mirror top-bottom, v 32 h 32", {.attr = 0x00400000u, .w = 8, .h = 32, .u = 1, .v = 32}, 0,
         {0x2C808080u, 0, (63u << 8) | 1u, 8u, (63u << 8) | 9u, 32u << 16, (31u << 8) | 1u, (32u << 16) | 8u,
          (31u << 8) | 9u}},
        {"x 10 minus pivot 20", {.attr = 0, .x = 10, .w = 4, .h = 4, .pivot_x = 20}, 0,
         {0x2C808080u, 0xFFF6u, 0, 0xFFFAu, 4u, (4u << 16) | 0xFFF6u, 4u << 8, (4u << 16) | 0xFFFAu, (4u << 8) | 4u}},
    };
    for (const auto& c : cases) {
        GuestHarness h;
        Rig rig;
        prepare_sort(h, rig);
        put_half(h, kSortOffsetX, static_cast<u16>(c.offset_x));
        h.write_ram(kRec, &c.s, sizeof c.s);
        EXPECT_EQ(run(h, kSprite, {kRec, kHeader, 0x10003}), kWork + 40) << c.name;
        EXPECT_EQ(packet(h, kWork), c.want) << c.name;
        EXPECT_EQ(h.read_word(kWork), 0x09000000u | ((kOt + 8) & 0xFFFFFFu)) << c.name;
        EXPECT_EQ(h.read_word(kOt + 12), kWork & 0xFFFFFFu) << c.name;
        EXPECT_EQ(h.read_word(kPacketPtr), kWork + 40) << c.name;
    }
}

TEST(XgfxSprite, CommandClutAndTexturePage) {
    const struct {
        u32 attr, command, tpage_bits;
    } cases[] = {{0x40000040u, 0x2F, 0}, {0x30000000u, 0x2C, 3u << 5}, {0x02000000u, 0x2C, 2u << 7}};
    for (const auto& c : cases) {
        GuestHarness h;
        Rig rig;
        prepare_sort(h, rig);
        put_half(h, kSortOffsetY, 0xFFFF);
        Sprite s{.attr = c.attr, .y = 3, .tpage = 0xFFF5, .clut_x = 0x1F0, .clut_y = 480, .r = 1, .g = 2, .b = 3};
        h.write_ram(kRec, &s, sizeof s);
        run(h, kSprite, {kRec, kHeader, 1});
        EXPECT_EQ(h.read_word(kWork + 4), (c.command << 24) | 0x030201u) << std::hex << c.attr;
        EXPECT_EQ(h.read_word(kWork + 12) >> 16, 0x781Fu);
        EXPECT_EQ(h.read_word(kWork + 20) >> 16, 0x15u | c.tpage_bits);
        EXPECT_EQ(h.read_word(kWork + 8) >> 16, 2u);  // y 3 plus offset -1
    }
}

TEST(XgfxSprite, HiddenAndEmptySpritesBuildNothing) {
    for (const Sprite& s : {Sprite{.attr = 0x80000000u}, Sprite{.w = 0}, Sprite{.h = 0}}) {
        GuestHarness h;
        Rig rig;
        prepare_sort(h, rig);
        h.write_ram(kRec, &s, sizeof s);
        const RunReport r = run_report(h, kSprite, {kRec, kHeader, 2});
        EXPECT_EQ(h.read_word(kPacketPtr), kWork);
        for (const harness::ByteDiff& d : r.ram_diff) EXPECT_GE(d.addr, 0x801FF000u) << std::hex << d.addr;
    }
}

TEST(XgfxSprite, SameDepthSortedSecondIsDrawnFirst) {
    GuestHarness h;
    Rig rig;
    prepare_sort(h, rig);
    Sprite s{};
    h.write_ram(kRec, &s, sizeof s);
    run(h, kSprite, {kRec, kHeader, 5});
    run(h, kSprite, {kRec, kHeader, 5});
    EXPECT_EQ(h.read_word(kPacketPtr), kWork + 80);
    EXPECT_EQ(h.read_word(kOt + 20), (kWork + 40) & 0xFFFFFFu);
    EXPECT_EQ(h.read_word(kWork + 40), 0x09000000u | (kWork & 0xFFFFFFu));
    EXPECT_EQ(h.read_word(kWork), 0x09000000u | ((kOt + 16) & 0xFFFFFFu));
}

}  // namespace
}  // namespace xgfxtest
