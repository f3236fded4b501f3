// The geometry unit end to end with the real GTE, DMA, GPU and software
// renderer: start-up, a rotation built from angles (0, 0, 1024), the
// register setters, a projection, then the object sorter handing a group of
// unlit one-colour triangles to the gouraud triangle emitter at depth H (one of them back-facing) linked into
// an ordering table, which a linked-list DMA on channel 2 sends to the
// GPU. The packets equal what the test computes, and VRAM holds the colour
// inside each front triangle and nothing outside them.
#include <gmock/gmock.h>

#include "geom_fixture.h"
#include "runtime/core/memory.h"
#include "runtime/devices/dma.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"

namespace geomtest {
namespace {

constexpr u32 kAngles = 0x80100000u, kMat = 0x80100020u, kVerts = 0x80101000u, kRecords = 0x80102000u;
constexpr u32 kHandle = 0x80106000u, kObject = 0x80106020u, kGroup = 0x80103000u;
constexpr u32 kPackets = 0x80103008u, kOtHeader = 0x80104000u, kOt = 0x80104100u, kWork = 0x80105000u;
constexpr i32 kH = 1000, kOfx = 160, kOfy = 120, kShift = 4;
constexpr u32 kEntries = 256;
constexpr u32 kEnd = 0x00FFFFFFu;

// Screen position of the model point (x, y, 0): a quarter turn about z,
// at depth H, so the offset plus the rotated x and y exactly.
i32 sx(i16 x, i16 y) { return kOfx - y; }
i32 sy(i16 x, i16 y) { return kOfy + x; }
u32 sxy(i16 x, i16 y) { return (static_cast<u32>(sx(x, y)) & 0xFFFFu) | (static_cast<u32>(sy(x, y)) << 16); }

struct Tri {
    i16 v[3][2];
    u32 rgb;
    bool front;
};

TEST(GeomIntegration, TrianglesThroughTheGteIntoVram) {
    GuestHarness h;
    prepare(h);
    gr_set_backend(0);
    sw_renderer_set_scale(1);
    gpu_init();
    h.stub(0x80077F50u);
    // Start-up, the builder, the setters.
    expect_returned(h.call(0x8006BCECu));
    const i16 angles[3] = {0, 0, 1024};
    h.write_ram(kAngles, angles, sizeof angles);
    expect_returned(h.call(0x8006D234u, {kAngles, kMat}));
    h.write_word(kMat + 20, 0);
    h.write_word(kMat + 24, 0);
    h.write_word(kMat + 28, kH);
    expect_returned(h.call(0x8006CD14u, {kMat}));
    expect_returned(h.call(0x8006CDA4u, {kMat}));
    expect_returned(h.call(0x8006CE14u, {kOfx, kOfy}));
    expect_returned(h.call(0x8006CE34u, {kH}));
    // One projection.
    const i16 probe[4] = {25, -15, 0, 0};
    h.write_ram(kVerts, probe, sizeof probe);
    expect_returned(h.call(0x8006D054u, {kVerts, kWork + 0x100, kWork + 0x104, kWork + 0x108}));
    EXPECT_EQ(h.read_word(kWork + 0x100), sxy(25, -15));

    // Three triangles: two front-facing on screen, one back-facing.
    const Tri tris[3] = {{{{0, 0}, {40, 0}, {0, 40}}, 0xFF0000u, true},
                         {{{-60, -60}, {-20, -60}, {-60, -20}}, 0x00FF00u, true},
                         {{{50, 50}, {50, 90}, {90, 50}}, 0x0000FFu, false}};
    for (u32 t = 0; t < 3; ++t) {
        for (u32 k = 0; k < 3; ++k) {
            const i16 v[4] = {tris[t].v[k][0], tris[t].v[k][1], 0, 0};
            h.write_ram(kVerts + 8 * (3 * t + k), v, sizeof v);
        }
        const u32 r = kRecords + 24 * t;  // face-normal records
        h.write_word(r, 0x30000000u);
        for (u32 k = 0; k < 3; ++k) h.write_word(r + 4 + 4 * k, tris[t].rgb | (k == 0 ? 0x30000000u : 0));
        const u16 idx[4] = {0, static_cast<u16>(3 * t), static_cast<u16>(3 * t + 1), static_cast<u16>(3 * t + 2)};
        h.write_ram(r + 16, idx, sizeof idx);
        // The template's colour words, as the packet builder leaves them.
        for (u32 k = 0; k < 3; ++k) h.write_word(kPackets + 56 * t + 4 + 8 * k, tris[t].rgb | (k == 0 ? 0x30000000u : 0));
    }
    // The ordering table, cleared as a reverse chain ending at entry 0.
    h.write_word(kOtHeader + 4, kOt);
    for (u32 i = 0; i < kEntries; ++i) h.write_word(kOt + 4 * i, i == 0 ? kEnd : ((kOt + 4 * (i - 1)) & kEnd));
    // The object: one group of three one-colour triangles (type 0x20, kind 0
    // in this test's tables) drawn by the buffer-0 template loop, whose
    // handler word for lighting column 0 names the unlit face-normal
    // emitter (the emitters take the handlers' lit argument form).
    for (u32 i = 0; i < 30; ++i) h.write_word(0x80011300u + 4 * i, 0x8006AA9Cu);
    h.write_word(0x80011300u, 0x8006A5D8u);
    h.write_word(0x800A75A4u, 0x8006B95Cu);
    h.write_word(kHandle + 8, kObject);
    h.write_word(kHandle + 12, kGroup);
    h.write_word(kObject + 0, kVerts);
    h.write_word(kObject + 16, kRecords);
    h.write_word(kGroup, 0);
    h.write_word(kGroup + 4, 3);
    h.write_word(kRecords, 0x20000000u);
    // The template loop does not write the handler's eighth argument: the
    // emitter takes the scratch record from the word an earlier work-area
    // call from this stack depth left there.
    h.write_word(GuestHarness::kStackTop - 0x60u + 28u, kWork);
    expect_returned(h.call(0x80069E6Cu, {kHandle, kOtHeader, kShift, kWork}));
    // The packets as the test computes them: positions, tags, links.
    const u32 index = ((341u * 3u * kH) >> 12) >> kShift;
    u32 expected_head = (kOt + 4 * (index - 1)) & kEnd;
    for (u32 t = 0; t < 3; ++t) {
        const u32 p = kPackets + 56 * t;
        if (!tris[t].front) {
            EXPECT_EQ(h.read_word(p), 0u) << t;  // untouched
            continue;
        }
        for (u32 k = 0; k < 3; ++k) EXPECT_EQ(h.read_word(p + 8 + 8 * k), sxy(tris[t].v[k][0], tris[t].v[k][1])) << t << k;
        EXPECT_EQ(h.read_word(p), 0x06000000u | expected_head) << t;
        expected_head = p & kEnd;
    }
    EXPECT_EQ(h.read_word(kOt + 4 * index), expected_head);

    // The drawing area, then the table through DMA channel 2.
    for (u32 w : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}) gpu_write_gp0(w);
    psx_write_word(0x1F801814u, 0x04000002u);
    psx_write_word(0x1F8010F0u, psx_read_word(0x1F8010F0u) | 0x800u);
    psx_write_word(0x1F8010A0u, (kOt + 4 * (kEntries - 1)) & kEnd);
    psx_write_word(0x1F8010A4u, 0);
    psx_write_word(0x1F8010A8u, 0x01000401u);
    for (int i = 0; i < 1000 && (dma_channel(DMA_GPU)->chcr & 0x01000000u); ++i) dma_advance(1000);
    ASSERT_EQ(dma_channel(DMA_GPU)->chcr & 0x01000000u, 0u);

    const u16* vram = gpu_get_vram();
    auto px = [&](int x, int y) { return vram[y * 1024 + x]; };
    auto rgb15 = [](u32 rgb) { return static_cast<u16>(((rgb & 0xFF) >> 3) | (((rgb >> 8) & 0xFF) >> 3) << 5 | (((rgb >> 16) & 0xFF) >> 3) << 10); };
    int lit = 0;
    for (const Tri& t : tris) {
        // A point well inside: the centroid.
        const int cx = (sx(t.v[0][0], t.v[0][1]) + sx(t.v[1][0], t.v[1][1]) + sx(t.v[2][0], t.v[2][1])) / 3;
        const int cy = (sy(t.v[0][0], t.v[0][1]) + sy(t.v[1][0], t.v[1][1]) + sy(t.v[2][0], t.v[2][1])) / 3;
        EXPECT_EQ(px(cx, cy), t.front ? rgb15(t.rgb) : 0u) << std::hex << t.rgb;
    }
    // Nothing drawn outside the front triangles' bounding boxes.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x) {
            if (!px(x, y)) continue;
            bool inside = false;
            for (const Tri& t : tris) {
                if (!t.front) continue;
                int x0 = 1 << 20, x1 = -(1 << 20), y0 = 1 << 20, y1 = -(1 << 20);
                for (const auto& v : t.v) {
                    x0 = std::min(x0, sx(v[0], v[1]));
                    x1 = std::max(x1, sx(v[0], v[1]));
                    y0 = std::min(y0, sy(v[0], v[1]));
                    y1 = std::max(y1, sy(v[0], v[1]));
                }
                inside |= x >= x0 && x <= x1 && y >= y0 && y <= y1;
            }
            EXPECT_TRUE(inside) << x << "," << y;
            ++lit;
            if (!inside) return;
        }
    EXPECT_GT(lit, 0);
}

}  // namespace
}  // namespace geomtest
