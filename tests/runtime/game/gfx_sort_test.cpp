// The 2-D sorters: the link at the head of an entry's chain, lines, boxes
// and fast sprites built at the work pointer with the sorter offsets, the
// hidden bit; the rotated sprite sorter's plain and polygon paths through
// the compiled geometry library; ordering-table preparation and drawing;
// the front end's queue mode, display mask and draw synchronisation.
#include "geom_fixture.h"
#include "gfx_fixture.h"

namespace gfxtest {
namespace {

constexpr u32 kHeader = 0x8010F000u, kOt = 0x8010F100u, kWork = 0x80110000u, kRec = 0x8010F800u;
constexpr u32 kLink = 0x800665A4u, kFlatLine = 0x800664CCu, kGouraudLine = 0x80066638u, kBox = 0x80066740u;
constexpr u32 kFastSprite = 0x80066D14u, kRotSprite = 0x80066818u;

void prepare_sort(GuestHarness& h, Rig& rig, u32 offset = 0) {
    prepare(h, rig);
    h.write_word(kHeader + 4, kOt);
    h.write_word(kHeader + 8, offset);
    for (u32 i = 0; i < 16; ++i) h.write_word(kOt + 4 * i, i ? (kOt + 4 * (i - 1)) & 0xFFFFFFu : 0xFFFFFFu);
    h.write_word(kWorkPtr, kWork);
}

void put_halves(GuestHarness& h, u32 addr, std::initializer_list<u16> v) {
    for (u16 x : v) {
        h.write_ram(addr, &x, 2);
        addr += 2;
    }
}

TEST(GfxSort, LinkAtTheHeadOfTheChain) {
    GuestHarness h;
    Rig rig;
    prepare_sort(h, rig);
    EXPECT_EQ(run(h, kLink, {kWork, kHeader, 0x10005, 0x105}), kWork + 24);
    EXPECT_EQ(h.read_word(kWork), 0x05000000u | ((kOt + 16) & 0xFFFFFFu));
    EXPECT_EQ(h.read_word(kOt + 20), kWork & 0xFFFFFFu);
    EXPECT_EQ(run(h, kLink, {kWork + 64, kHeader, 5, 2}), kWork + 76);
    EXPECT_EQ(h.read_word(kOt + 20), (kWork + 64) & 0xFFFFFFu);
    EXPECT_EQ(h.read_word(kWork + 64), 0x02000000u | (kWork & 0xFFFFFFu));
    EXPECT_TRUE(rig.prints.empty());
}

// Below the table's offset: the message, then the link before the array.
TEST(GfxSort, LinkBelowTheOffsetReportsThenWrites) {
    GuestHarness h;
    Rig rig;
    prepare_sort(h, rig, 2);
    h.write_word(kOt - 4, 0x00ABCDEFu);
    EXPECT_EQ(run(h, kLink, {kWork, kHeader, 1, 4}), kWork + 20);
    ASSERT_EQ(rig.prints.size(), 1u);
    EXPECT_EQ((std::vector<u32>(rig.prints[0].begin(), rig.prints[0].begin() + 4)),
              (std::vector<u32>{0x80011098u, kHeader, 1, 4}));
    EXPECT_EQ(h.read_word(kWork), 0x04ABCDEFu);
    EXPECT_EQ(h.read_word(kOt - 4), kWork & 0xFFFFFFu);
}

TEST(GfxSort, LinesAndBoxes) {
    GuestHarness h;
    Rig rig;
    prepare_sort(h, rig);
    put_halves(h, kSortOffsetX, {2});
    put_halves(h, kSortOffsetY, {0x10});
    // Flat line, semi-transparent mode 3.
    h.write_word(kRec, 0x70000000u);
    put_halves(h, kRec + 4, {0xFFFF, 5, 100, 50});
    h.write_word(kRec + 12, 0x00302010u);
    run(h, kFlatLine, {kRec, kHeader, 3});
    EXPECT_EQ(h.read_word(kWork + 4), 0xE1000260u);
    EXPECT_EQ(h.read_word(kWork + 8), 0x42302010u);
    EXPECT_EQ(h.read_word(kWork + 12), 0x00150001u);
    EXPECT_EQ(h.read_word(kWork + 16), 0x00420066u);
    EXPECT_EQ(h.read_word(kWork) >> 24, 4u);
    EXPECT_EQ(h.read_word(kOt + 12), kWork & 0xFFFFFFu);
    EXPECT_EQ(h.read_word(kWorkPtr), kWork + 20);
    // Gouraud line: byte 19 stays as the work area held it.
    h.write_word(kWork + 36, 0xEE000000u);
    h.write_word(kRec, 0);
    h.write_word(kRec + 12, 0x33302010u);
    h.write_word(kRec + 16, 0x00005040u);
    run(h, kGouraudLine, {kRec, kHeader, 3});
    EXPECT_EQ(h.read_word(kWork + 24), 0xE1000200u);
    EXPECT_EQ(h.read_word(kWork + 28), 0x50302010u);
    EXPECT_EQ(h.read_word(kWork + 36), 0xEE504033u);
    EXPECT_EQ(h.read_word(kWork + 40), 0x00420066u);
    EXPECT_EQ(h.read_word(kWork + 20) >> 24, 5u);
    EXPECT_EQ(h.read_word(kWork + 20) & 0xFFFFFFu, kWork & 0xFFFFFFu);
    EXPECT_EQ(h.read_word(kWorkPtr), kWork + 44);
    // Box: colour depth and semi-transparency into the draw mode; w 0 still built.
    h.write_word(kRec, 0x61000000u);
    put_halves(h, kRec + 4, {10, 20, 0, 7});
    run(h, kBox, {kRec, kHeader, 0});
    EXPECT_EQ(h.read_word(kWork + 48), 0xE10002C0u);
    EXPECT_EQ(h.read_word(kWork + 52) >> 24, 0x62u);
    EXPECT_EQ(h.read_word(kWork + 56), 0x0024000Cu);
    EXPECT_EQ(h.read_word(kWork + 60), 0x00070000u);
    EXPECT_EQ(h.read_word(kWorkPtr), kWork + 64);
    // Hidden: nothing changes.
    h.write_word(kRec, 0x80000000u);
    for (u32 fn : {kFlatLine, kGouraudLine, kBox, kFastSprite, kRotSprite}) {
        RunReport r = run_report(h, fn, {kRec, kHeader, 1});
        for (const harness::ByteDiff& d : r.ram_diff)
            EXPECT_GE(d.addr, GuestHarness::kStackTop - 176u) << std::hex << fn << " wrote " << d.addr;
    }
}

TEST(GfxSort, FastSprite) {
    GuestHarness h;
    Rig rig;
    prepare_sort(h, rig);
    put_halves(h, kSortOffsetX, {3});
    put_halves(h, kSortOffsetY, {4});
    h.write_word(kRec, 0x53000040u);
    put_halves(h, kRec + 4, {100, 60, 16, 32, 0x1E});
    h.write_ram(kRec + 14, "\x10\x20", 2);
    put_halves(h, kRec + 16, {256, 480});
    h.write_word(kRec + 20, 0x00808080u);
    run(h, kFastSprite, {kRec, kHeader, 0x10007});
    EXPECT_EQ(h.read_word(kWork), 0x05000000u | ((kOt + 24) & 0xFFFFFFu));
    EXPECT_EQ(h.read_word(kWork + 4), 0xE10003BEu);
    EXPECT_EQ(h.read_word(kWork + 8), 0x67808080u);
    EXPECT_EQ(h.read_word(kWork + 12), 0x00400067u);
    EXPECT_EQ(h.read_word(kWork + 16), 0x78102010u);
    EXPECT_EQ(h.read_word(kWork + 20), 0x00200010u);
    EXPECT_EQ(h.read_word(kOt + 28), kWork & 0xFFFFFFu);
    EXPECT_EQ(h.read_word(kWorkPtr), kWork + 24);
    for (u32 wh : {0x00050000u, 0x00000005u}) {
        h.write_word(kRec + 8, wh);
        RunReport r = run_report(h, kFastSprite, {kRec, kHeader, 1});
        EXPECT_TRUE(r.ram_diff.empty());
    }
}

struct Sprite {
    u32 attr;
    i16 x, y;
    u16 w, h, tpage;
    u8 u, v;
    i16 cx, cy;
    u8 r, g, b, pad;
    i16 px, py, sx, sy;
    i32 rot;
};
static_assert(sizeof(Sprite) == 36);

struct RotRig {
    GuestHarness h;
    Rig rig;
    RotRig() {
        prepare_sort(h, rig);
        geomtest::plant_tables(h);
        // The library matrix: the identity.
        const geomtest::Mat id{{4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 0, {0, 0, 0}};
        geomtest::put(h, 0x800B8B18u, id);
        h.cpu().gte_ctrl[24] = 160u << 16;
        h.cpu().gte_ctrl[25] = 120u << 16;
        h.cpu().gte_ctrl[26] = 256u;
    }
    void sort(const Sprite& s) {
        h.write_ram(kRec, &s, sizeof s);
        run(h, kRotSprite, {kRec, kHeader, 4});
    }
    u32 word(u32 i) { return h.read_word(kWork + 4 * i); }
    i16 angle() {
        i16 a;
        h.read_ram(GuestHarness::kStackTop - 176u + 76u, &a, 2);
        return a;
    }
};

Sprite base_sprite() {
    Sprite s{};
    s.attr = 0x41000000u;
    s.x = 100;
    s.y = 80;
    s.w = 32;
    s.h = 16;
    s.tpage = 0x17;
    s.u = 240;
    s.v = 8;
    s.cx = 320;
    s.cy = 500;
    s.r = 0x11;
    s.g = 0x22;
    s.b = 0x33;
    s.px = 16;
    s.py = 8;
    s.sx = 4096;
    s.sy = 4096;
    return s;
}

TEST(GfxRotSprite, PlainPathPlacedByThePivot) {
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        RotRig t;
        put_halves(t.h, kSortOffsetX, {5});
        put_halves(t.h, kSortOffsetY, {6});
        Sprite s = base_sprite();
        if (forced) {
            s.attr |= 0x08000000u;
            s.rot = 30 * 4096;
            s.sx = 8192;
        }
        t.sort(s);
        EXPECT_EQ(t.word(0) >> 24, 5u);
        EXPECT_EQ(t.word(1), 0xE1000200u | 0x17u | 0x80u);
        EXPECT_EQ(t.word(2), 0x66332211u);
        EXPECT_EQ(t.word(3), (u32(80 + 6 - 8) << 16) | u32(100 + 5 - 16));
        EXPECT_EQ(t.word(4), 240u | (8u << 8) | (20u << 16) | (500u << 22));
        EXPECT_EQ(t.word(5), 32u | (16u << 16));
        EXPECT_EQ(t.h.read_word(kWorkPtr), kWork + 24);
        EXPECT_EQ(t.h.read_word(kOt + 16), kWork & 0xFFFFFFu);
    }
}

// Mirrored left to right at rotation 0: the library matrix (the identity)
// places the corners at (x - pivot x, y - pivot y) and on, relative to the
// screen offset; u runs from the right.
TEST(GfxRotSprite, PolygonPathThroughTheGeometryLibrary) {
    {
    RotRig t;
    Sprite s = base_sprite();
    s.attr |= 0x00800000u;
    t.sort(s);
    auto xy = [](i32 x, i32 y) { return (u32(y) << 16) | (u32(x) & 0xFFFFu); };
    EXPECT_EQ(t.word(0) >> 24, 9u);
    EXPECT_EQ(t.word(1), 0x2E332211u);
    EXPECT_EQ(t.word(2), xy(160 + 100 - 16, 120 + 80 - 8));
    EXPECT_EQ(t.word(4), xy(160 + 100 + 16, 120 + 80 - 8));
    EXPECT_EQ(t.word(6), xy(160 + 100 - 16, 120 + 80 + 8));
    EXPECT_EQ(t.word(8), xy(160 + 100 + 16, 120 + 80 + 8));
    const u32 left = (240 + 32 - 1) & 0xFF, right = 240;
    EXPECT_EQ(t.word(3), left | (8u << 8) | (20u << 16) | (500u << 22));
    EXPECT_EQ(t.word(5), right | (8u << 8) | (0x17u << 16) | 0x00800000u);
    EXPECT_EQ(t.word(7), left | (23u << 8));
    EXPECT_EQ(t.word(9), right | (23u << 8));
    EXPECT_EQ(t.h.read_word(kWorkPtr), kWork + 40);
    }

    // A quarter turn about z: corner 0 at (x + pivot y, y - pivot x).
    RotRig q;
    Sprite s = base_sprite();
    s.rot = 90 * 4096;
    q.sort(s);
    EXPECT_EQ(q.angle(), 1024);
    const u32 c0 = q.word(2);
    const i32 cx = static_cast<i16>(c0 & 0xFFFF) - 260, cy = static_cast<i16>(c0 >> 16) - 200;
    EXPECT_EQ(std::abs(cx) + std::abs(cy), 24) << cx << "," << cy;
    EXPECT_NE(cx, -16);
}

TEST(GfxRotSprite, AngleIsRotationOver360) {
    const std::pair<i32, i16> cases[] = {{1, 0}, {359, 0}, {-359, 0}, {360, 1}, {360 * 4096, 4096}};
    for (const auto& [rot, angle] : cases) {
        SCOPED_TRACE(rot);
        RotRig t;
        Sprite s = base_sprite();
        s.rot = rot;
        t.sort(s);
        EXPECT_EQ(t.angle(), angle);
        EXPECT_EQ(t.word(0) >> 24, 9u);
    }
}

TEST(GfxOrderingTable, PrepareInReverseByDma6) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig, true);
    EXPECT_EQ(run(h, 0x80063DBCu, {kOt, 16}), kOt);
    EXPECT_EQ(h.read_word(kOt), 0x000A7538u);
    EXPECT_EQ(h.read_word(kOt + 60), (kOt + 56) & 0xFFFFFFu);
    EXPECT_EQ(run(h, 0x80063DBCu, {kOt + 0x100, 1}), kOt + 0x100);
    EXPECT_EQ(h.read_word(kOt + 0x100), 0x000A7538u);
}

TEST(GfxOrderingTable, PrepareForwardAndDraw) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    EXPECT_EQ(run(h, 0x80063D04u, {0x80100000u + 0x8000u, 3}), 0x80108008u);
    EXPECT_EQ(h.read_word(0x80108000u), 0x00108004u);
    EXPECT_EQ(h.read_word(0x80108004u), 0x00108008u);
    EXPECT_EQ(h.read_word(0x80108008u), 0x000A7538u);
    EXPECT_EQ(run(h, 0x80063D04u, {0x80108100u, 1}), 0x80108100u);
    EXPECT_EQ(h.read_word(0x80108100u), 0x000A7538u);
    // Drawing a list: one list-DMA request keeping the list address.
    h.write_word(mailbox(CHCR2), 0);
    EXPECT_EQ(run(h, 0x80063EB4u, {kOt + 60}), 0u);
    EXPECT_EQ(h.read_word(mailbox(MADR2)), kOt + 60);
    EXPECT_EQ(h.read_word(mailbox(CHCR2)), 0x01000401u);
    const u8 level = 2;
    h.write_ram(kDebugLevel, &level, 1);
    const u8 one = 1;
    h.write_ram(kQueueMode, &one, 1);
    RunReport r = run_report(h, 0x80063EB4u, {kOt + 60});
    EXPECT_EQ(h.cpu().gpr[V0], 1u);  // queued behind the busy channel
    EXPECT_EQ(h.read_word(kQueue + 4), kOt + 60);
    ASSERT_EQ(calls_to(r, kPrint).size(), 1u);
    EXPECT_EQ(calls_to(r, kPrint)[0].args[0], 0x80010FECu);
}

TEST(GfxOrderingTable, OnePacketAtOnce) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig, true);
    const u32 pkt = 0x80108200u;
    h.write_word(pkt, 0x02123456u);
    h.write_word(pkt + 4, 0xE1000123u);
    h.write_word(pkt + 8, 0xE6000000u);
    RunReport r = run_report(h, 0x80063E54u, {pkt});
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(writes_to(r, 0x1F801810u), (std::vector<u32>{0xE1000123u, 0xE6000000u}));
}

TEST(GfxFront, QueueModeDisplayMaskAndSync) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u8 one = 1;
    h.write_ram(kQueueMode, &one, 1);
    h.write_word(kWriteIndex, 3);
    RunReport r = run_report(h, 0x800636F0u, {1});
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_TRUE(rig.dma_callbacks.empty());
    EXPECT_EQ(h.read_word(kWriteIndex), 3u);
    r = run_report(h, 0x800636F0u, {0x101});  // compared as 32 bits: a change
    EXPECT_EQ(h.read_word(kWriteIndex), 0u);
    EXPECT_EQ(rig.dma_callbacks, (std::vector<std::pair<u32, u32>>{{2, 0}}));
    EXPECT_EQ(byte_at(h, kQueueMode), 1u);
    EXPECT_EQ(run(h, 0x800636F0u, {0}), 1u);
    EXPECT_EQ(byte_at(h, kQueueMode), 0u);

    EXPECT_EQ(run(h, 0x800637BCu, {0x80120000u}), 0u);
    EXPECT_EQ(run(h, 0x800637BCu, {0}), 0x80120000u);
    const u8 type = 3;
    h.write_ram(kGpuType, &type, 1);
    EXPECT_EQ(run(h, 0x8006379Cu), 3u);
    EXPECT_EQ(run(h, 0x800637ACu), 0u);

    h.write_word(kDispEnvCache, 0x12345678u);
    EXPECT_EQ(run(h, 0x80063818u, {7}), 3u);
    EXPECT_EQ(h.read_word(mailbox(GP1)), 0x03000000u);
    EXPECT_EQ(h.read_word(kDispEnvCache), 0x12345678u);
    EXPECT_EQ(run(h, 0x80063818u, {0}), 3u);
    EXPECT_EQ(h.read_word(mailbox(GP1)), 0x03000001u);
    for (u32 i = 0; i < 20; ++i) EXPECT_EQ(byte_at(h, kDispEnvCache + i), 0xFFu) << i;

    h.write_word(mailbox(GP1), 0x14000000u);
    EXPECT_EQ(run(h, 0x800638B4u, {1}), 0u);
}

}  // namespace
}  // namespace gfxtest
