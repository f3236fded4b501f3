// Display and drawing environments and the GPU state words: the display
// ranges' clamps, the display-mode bits by width, the cache that keeps a
// repeated apply down to GP1 0x05; the DrawEnvPacket with its fill or
// rectangle clear, the applying routines and the current environment; the
// encoders in both layouts and the state primitives.
#include "gfx_fixture.h"

namespace gfxtest {
namespace {

constexpr u32 kGp1Stub = 0x8010B000u;
constexpr u32 kDisp = 0x8010C000u, kDraw = 0x8010D000u;
constexpr u32 kApplyDisp = 0x80064180u, kApplyDraw = 0x80063F28u;

struct DispEnv {
    i16 disp[4];
    i16 screen[4];
    u8 interlace, rgb24, mode, pad;
};
static_assert(sizeof(DispEnv) == 20);

// Display tests: slot +16 records the GP1 words; the cache starts all 0xFF.
struct DispRig {
    GuestHarness h;
    Rig rig;
    std::vector<u32> gp1;
    DispRig() {
        prepare(h, rig);
        h.write_word(kTable + 16, kGp1Stub);
        h.stub(kGp1Stub, [this](CPUState& c) { gp1.push_back(c.gpr[A0]); });
        for (u32 i = 0; i < 20; ++i) h.write_ram(kDispEnvCache + i, "\xFF", 1);
    }
    std::vector<u32> apply(const DispEnv& e) {
        gp1.clear();
        h.write_ram(kDisp, &e, sizeof e);
        EXPECT_EQ(run(h, kApplyDisp, {kDisp}), kDisp);
        return gp1;
    }
};

TEST(GfxDispEnv, ModeBitsByWidthAndRepeatedApply) {
    const std::pair<i16, u32> widths[] = {{280, 0},    {281, 1},    {352, 1},    {353, 0x40},
                                          {400, 0x40}, {401, 2},    {560, 2},    {561, 3}};
    for (const auto& [w, bits] : widths) {
        SCOPED_TRACE(w);
        DispRig d;
        DispEnv e{{0, 240, w, 240}, {0, 0, 0, 0}, 0, 0, 0, 0};
        EXPECT_EQ(d.apply(e), (std::vector<u32>{0x0503C000u, 0x06C60260u, 0x07040010u, 0x08000000u | bits}));
        EXPECT_EQ(d.apply(e), (std::vector<u32>{0x0503C000u}));
    }
}

TEST(GfxDispEnv, RangesClamp) {
    struct Case {
        i16 sx, sy, sw, sh;
        u32 video;
        u32 w06, w07;
    } cases[] = {{0, 0, 0, 0, 0, 0x06C60260u, 0x07040010u},   {0, 0, 0, 0, 1, 0x06C60260u, 0x07040C13u},
                 {-20, 0, 0, 0, 0, 0x06B981F4u, 0x07040010u}, {300, 0, 0, 0, 0, 0x06CDACDAu, 0x07040010u},
                 {0, 0, 10, 0, 0, 0x062C4260u, 0x07040010u},  {0, -30, 0, 0, 0, 0x06C60260u, 0x07038810u},
                 {0, 0, 0, 1, 0, 0x06C60260u, 0x07004810u},   {0, 250, 0, 0, 0, 0x06C60260u, 0x07040900u},
                 {0, 300, 0, 0, 1, 0x06C60260u, 0x0704E136u}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.sx << "," << k.sy << " " << k.sw << "x" << k.sh << " mode " << k.video);
        DispRig d;
        d.rig.video_mode = k.video;
        DispEnv e{{0, 0, 320, 240}, {k.sx, k.sy, k.sw, k.sh}, 0, 0, 0x55, 0};
        const std::vector<u32> gp1 = d.apply(e);
        ASSERT_EQ(gp1.size(), 4u);
        EXPECT_EQ(gp1[1], k.w06);
        EXPECT_EQ(gp1[2], k.w07);
        EXPECT_EQ(byte_at(d.h, kDisp + 18), k.video);
        EXPECT_EQ(byte_at(d.h, kDispEnvCache + 18), k.video);
    }
}

TEST(GfxDispEnv, ModeWordsAndWideStart) {
    struct Case {
        i16 w, hh;
        u8 interlace, rgb24, reverse;
        u32 video, type;
        u32 w05, w08;
    } cases[] = {
        {320, 240, 0, 0, 0, 0, 3, 0x05000000u, 0x08000001u}, {640, 480, 1, 0, 0, 0, 3, 0x05000000u, 0x08000027u},
        {256, 288, 0, 0, 0, 1, 3, 0x05000000u, 0x08000008u}, {256, 289, 0, 0, 0, 1, 3, 0x05000000u, 0x0800002Cu},
        {640, 512, 1, 1, 1, 1, 3, 0x05000000u, 0x080000BFu}, {320, 240, 0, 0, 1, 0, 1, 0x051002C0u, 0x08000081u},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.hh << " type " << k.type);
        DispRig d;
        d.rig.video_mode = k.video;
        const u8 type = static_cast<u8>(k.type);
        d.h.write_ram(kGpuType, &type, 1);
        d.h.write_ram(kReverse, &k.reverse, 1);
        DispEnv e{{0, static_cast<i16>(k.type == 1 ? 256 : 0), k.w, k.hh}, {0, 0, 0, 0}, k.interlace, k.rgb24, 0, 0};
        const std::vector<u32> gp1 = d.apply(e);
        ASSERT_EQ(gp1.size(), 4u);
        EXPECT_EQ(gp1[0], k.w05);
        EXPECT_EQ(gp1[3], k.w08);
    }
}

// Changing only the interlace flag sends 0x05 and 0x08; only the screen
// area, 0x05 to 0x07. The copy-out and the field report.
TEST(GfxDispEnv, OnlyChangedSettingsAndCopyOut) {
    DispRig d;
    DispEnv e{{0, 0, 320, 240}, {0, 0, 0, 0}, 0, 0, 0, 0};
    EXPECT_EQ(d.apply(e).size(), 4u);
    e.interlace = 1;
    EXPECT_EQ(d.apply(e), (std::vector<u32>{0x05000000u, 0x08000021u}));
    e.screen[0] = 4;
    EXPECT_EQ(d.apply(e), (std::vector<u32>{0x05000000u, 0x06C88288u, 0x07040010u}));
    const u32 dst = 0x8010C100u;
    EXPECT_EQ(run(d.h, 0x80064628u, {dst}), dst);
    for (u32 i = 0; i < 20; ++i) EXPECT_EQ(byte_at(d.h, dst + i), byte_at(d.h, kDisp + i)) << i;
    d.h.write_word(mailbox(GP1), 0x94000000u);
    EXPECT_EQ(run(d.h, 0x80064660u), 1u);
    d.h.write_word(mailbox(GP1), 0x14000000u);
    EXPECT_EQ(run(d.h, 0x80064660u), 0u);
}

struct DrawEnv {
    i16 clip[4];
    i16 ofs[2];
    i16 tw[4];
    u16 tpage;
    u8 dither, dfe, isbg, r, g, b;
    u32 packet[16];
};
static_assert(sizeof(DrawEnv) == 92);

TEST(GfxDrawEnv, PacketBuildersAndClear) {
    struct Case {
        u32 fn;
        i16 clip[4];
        i16 ofs[2];
        u8 isbg;
        u32 count, w7, w8, w9;
    } cases[] = {
        {0x80064A30u, {0, 0, 320, 240}, {0, 0}, 0, 6, 0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu},
        {0x80064A30u, {0, 0, 320, 240}, {0, 0}, 1, 9, 0x02302010u, 0x00000000u, 0x00F00140u},
        {0x80064A30u, {0, 240, 320, 240}, {0, 240}, 1, 9, 0x02302010u, 0x00F00000u, 0x00F00140u},
        {0x80064818u, {0, 240, 320, 240}, {0, 240}, 1, 9, 0x60302010u, 0x00000000u, 0x00F00140u},
        {0x80064A30u, {16, 0, 320, 240}, {4, 2}, 1, 9, 0x60302010u, 0xFFFE000Cu, 0x00F00140u},
        {0x80064A30u, {0, 0, -5, 240}, {0, 0}, 1, 9, 0x02302010u, 0x00000000u, 0x00F00000u},
        {0x80064A30u, {0, 0, 1024, 240}, {0, 0}, 1, 9, 0x60302010u, 0x00000000u, 0x00F003FFu},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.fn << std::dec << " " << k.clip[0] << "," << k.clip[1] << " "
                                        << k.clip[2]);
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        const u8 type = 3;
        h.write_ram(kGpuType, &type, 1);
        DrawEnv e{};
        std::copy(k.clip, k.clip + 4, e.clip);
        std::copy(k.ofs, k.ofs + 2, e.ofs);
        e.tpage = 0x15;
        e.dither = 1;
        e.isbg = k.isbg;
        e.r = 0x10;
        e.g = 0x20;
        e.b = 0x30;
        for (u32& w : e.packet) w = 0xAAAAAAAAu;
        h.write_ram(kDraw, &e, sizeof e);
        EXPECT_EQ(run(h, k.fn, {kDraw + 28, kDraw}), k.count);
        DrawEnv out;
        h.read_ram(kDraw, &out, sizeof out);
        EXPECT_EQ(out.packet[0], (k.count << 24) | 0xAAAAAAu);
        EXPECT_EQ(out.packet[1] >> 24, 0xE3u);
        EXPECT_EQ(out.packet[2] >> 24, 0xE4u);
        EXPECT_EQ(out.packet[3] >> 24, 0xE5u);
        EXPECT_EQ(out.packet[4], 0xE1000215u);
        EXPECT_EQ(out.packet[5], 0xE2000000u);
        EXPECT_EQ(out.packet[6], 0xE6000000u);
        EXPECT_EQ(out.packet[7], k.w7);
        EXPECT_EQ(out.packet[8], k.w8);
        EXPECT_EQ(out.packet[9], k.w9);
        EXPECT_EQ(out.packet[10], 0xAAAAAAAAu);
    }
}

// Applying: the packet ends the list (or runs on into a list), one request
// of 64 bytes through the queue, the record kept as the current drawing
// environment; the copy-out returns it.
TEST(GfxDrawEnv, ApplyAloneAndInFrontOfAList) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    DrawEnv e{};
    e.clip[2] = 320;
    e.clip[3] = 240;
    h.write_ram(kDraw, &e, sizeof e);
    EXPECT_EQ(run(h, kApplyDraw, {kDraw}), kDraw);
    EXPECT_EQ(h.read_word(kDraw + 28), 0x06FFFFFFu);
    EXPECT_EQ(h.read_word(mailbox(MADR2)), kDraw + 28);  // run at once: list DMA on the record's packet
    EXPECT_EQ(h.read_word(mailbox(CHCR2)), 0x01000401u);
    for (u32 i = 0; i < 92; ++i) EXPECT_EQ(byte_at(h, kDrawEnvCurrent + i), byte_at(h, kDraw + i)) << i;
    const u32 dst = 0x8010D100u;
    EXPECT_EQ(run(h, 0x80064148u, {dst}), dst);
    for (u32 i = 0; i < 92; ++i) EXPECT_EQ(byte_at(h, dst + i), byte_at(h, kDraw + i)) << i;

    e.isbg = 1;
    h.write_ram(kDraw, &e, sizeof e);
    h.write_word(mailbox(CHCR2), 0);
    run(h, 0x8006402Cu, {0x800F1234u, kDraw});
    EXPECT_EQ(h.read_word(kDraw + 28), 0x090F1234u);
    EXPECT_EQ(h.cpu().gpr[V0], h.read_word(kDraw + 80));
    EXPECT_EQ(h.read_word(kDrawEnvCurrent + 28), 0x090F1234u);
    EXPECT_TRUE(calls_to(h.call(kApplyDraw, {kDraw}), kPrint).empty());
    const u8 level = 2;
    h.write_ram(kDebugLevel, &level, 1);
    RunReport r = run_report(h, kApplyDraw, {kDraw});
    ASSERT_EQ(calls_to(r, kPrint).size(), 1u);
    EXPECT_EQ(calls_to(r, kPrint)[0].args[0], 0x80011000u);
    EXPECT_EQ(calls_to(r, kPrint)[0].args[1], kDraw);
}

TEST(GfxStateWords, EncodersInBothLayouts) {
    struct Case {
        u32 fn;
        std::vector<u32> args;
        u32 standard, wide;
    } cases[] = {
        {0x80064CC0u, {1, 1, 0x300}, 0xE1000700u, 0xE1001B00u},
        {0x80064CC0u, {0, 0, 0xFFFF}, 0xE10009FFu, 0xE10027FFu},
        {0x80064D18u, {2000, 0xFFFFFFFBu}, 0xE30003FFu, 0xE30003FFu},
        {0x80064D18u, {2000, 700}, 0xE307FFFFu, 0xE31FF3FFu},
        {0x80064DE4u, {319, 239}, 0xE403BD3Fu, 0xE40EF13Fu},
        {0x80064DE4u, {0xFFFFFFFFu, 0xFFFFFFFFu}, 0xE4000000u, 0xE4000000u},
        {0x80064EB0u, {0xFFFFFFF8u, 0xFFFFFFFCu}, 0xE53FE7F8u, 0xE5FFCFF8u},
        {0x80064EB0u, {1024, 0}, 0xE5000400u, 0xE5000400u},
    };
    for (const Case& k : cases)
        for (u8 type : {u8(3), u8(1)}) {
            SCOPED_TRACE(testing::Message() << std::hex << k.fn << " type " << int(type));
            GuestHarness h;
            Rig rig;
            prepare(h, rig);
            h.write_ram(kGpuType, &type, 1);
            EXPECT_EQ(run(h, k.fn, k.args), type == 1 ? k.wide : k.standard);
        }
}

TEST(GfxStateWords, TextureWindowDisplayStartAndPrimitives) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 rect = 0x8010E000u, prim = 0x8010E100u;
    const i16 tw[4] = {64, 32, 32, 16};
    h.write_ram(rect, tw, 8);
    EXPECT_EQ(run(h, 0x80064EF4u, {rect}), 0xE20223DCu);
    EXPECT_EQ(run(h, 0x80064EF4u, {0}), 0u);

    const struct {
        u8 type, reverse;
        i16 x, w;
        u32 start;
    } starts[] = {{1, 1, 0, 320, 704}, {2, 1, 0, 640, 704}, {2, 0, 641, 0, 320}, {2, 0, -3, 0, 0xFFFFFFFFu},
                  {0, 1, 77, 320, 77}, {3, 1, 77, 320, 77}};
    for (const auto& s : starts) {
        h.write_ram(kGpuType, &s.type, 1);
        h.write_ram(kReverse, &s.reverse, 1);
        const i16 disp[4] = {s.x, 0, s.w, 240};
        h.write_ram(rect, disp, 8);
        EXPECT_EQ(run(h, 0x80064F78u, {rect}), s.start) << int(s.type) << " " << s.x;
    }
    const u8 standard = 3;
    h.write_ram(kGpuType, &standard, 1);

    h.write_word(prim, 0x00ABCDEFu);
    run(h, 0x80064794u, {prim, 1, 0});
    EXPECT_EQ(h.read_word(prim), 0x02ABCDEFu);
    EXPECT_EQ(h.read_word(prim + 4), 0xE6000002u);
    EXPECT_EQ(h.read_word(prim + 8), 0u);
    run(h, 0x80064794u, {prim, 0, 1});
    EXPECT_EQ(h.read_word(prim + 4), 0xE6000001u);

    const i16 area[4] = {0, 0, 320, 240};
    h.write_ram(rect, area, 8);
    run(h, 0x800646CCu, {prim, rect});
    EXPECT_EQ(h.read_word(prim + 4), 0xE3000000u);
    EXPECT_EQ(h.read_word(prim + 8), 0xE403BD3Fu);
    const i16 point[2] = {-8, -4};
    h.write_ram(rect, point, 4);
    run(h, 0x80064750u, {prim, rect});
    EXPECT_EQ(h.read_word(prim + 4), 0xE53FE7F8u);
    EXPECT_EQ(h.read_word(prim + 8), 0u);
    h.write_ram(rect, tw, 8);
    run(h, 0x80064690u, {prim, rect});
    EXPECT_EQ(h.read_word(prim + 4), 0xE20223DCu);
    EXPECT_EQ(h.read_word(prim + 8), 0u);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.write_word(GuestHarness::kStackTop + 16, rect);
    run(h, 0x800647C0u, {prim, 0, 1, 0x10015});
    EXPECT_EQ(h.read_word(prim + 4), 0xE1000215u);
    EXPECT_EQ(h.read_word(prim + 8), 0xE20223DCu);
    EXPECT_EQ(h.read_word(prim), 0x02ABCDEFu);
}

}  // namespace
}  // namespace gfxtest
